#pragma once
// Saving the drawing on the canvas as a PNG, SVG or PDF file, and copying it
// to the clipboard as an image. What is saved is what is on screen: title,
// axes, legend, labels and the current view range.
#include <QString>
#include <QStringList>

class PlotCanvas;

enum class PlotFileFormat { Png, Svg, Pdf };

struct PlotExportOptions {
    PlotFileFormat format = PlotFileFormat::Png;
    int png_scale = 1;               // 1, 2 or 3: pixels per screen pixel
    bool white_background = false;   // dark text and lines on white, for print
    QStringList provenance;          // lines written into the SVG/PDF metadata
};

// The format that a file name's extension names (.png, .svg, .pdf, any case);
// PNG for any other name.
PlotFileFormat plot_format_for(const QString& path);

// Writes the canvas's drawing to `path` through a temporary file in the same
// folder, renamed into place only when complete. Returns an empty string on
// success, otherwise the system's reason. The canvas looks as before afterwards.
QString export_plot(PlotCanvas& canvas, const QString& path, const PlotExportOptions& options);

// Puts the drawing on the clipboard as an image.
void copy_plot_to_clipboard(PlotCanvas& canvas);
