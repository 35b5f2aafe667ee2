#pragma once
// The splash screen and the application icon, both painted at run time in
// one visual language: dark background, amber accent, a stepped profile line.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;
class QSplashScreen;

inline constexpr int _W = 640;
inline constexpr int _H = 340;
inline const QColor _ACCENT{0xff, 0xb7, 0x03};
inline const QColor _BG_TOP{0x13, 0x16, 0x1e};
inline const QColor _BG_BOT{0x0b, 0x0e, 0x14};
inline const QColor _TEXT_MAIN{0xe8, 0xea, 0xf0};
inline const QColor _TEXT_DIM{0x88, 0x92, 0xa0};
inline const QColor _TEXT_DIM2{0x50, 0x58, 0x64};
inline const QColor _ICON_BG{0x1c, 0x1f, 0x26};

// The product name in the splash title: an accent initial, then the rest.
inline const char* const _TITLE_FIRST_RUN = "Q";
inline const char* const _TITLE_SECOND_RUN = "uarnel";
inline constexpr int _TITLE_GAP = 10;

// A splash screen on top of other windows; the caller shows and finishes it.
QSplashScreen* create_splash();
// The drawn icon at the sizes 16, 32, 48, 128 and 256 pixels.
QIcon create_app_icon();

QPixmap _make_splash_pixmap();
QPixmap _make_icon_pixmap(int size);
void _draw_icon_background(QPainter& painter, int size);
void _draw_icon_profile_line(QPainter& painter, int size, double base_ratio = 0.82);
void _draw_sld_profile(QPainter& painter, const QRectF& rect);
