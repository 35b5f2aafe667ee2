#pragma once
// The splash screen and the application icon, both painted at run time in
// one visual language: dark background, amber accent, a stepped profile line.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;
class QSplashScreen;

// Splash size in pixels and the colours of both drawings (earlier names in
// the comments: _W, _H, _ACCENT, ...; a leading underscore before a capital
// letter is reserved for the implementation, so the names carry SPLASH_).
inline constexpr int SPLASH_W = 640;                        // _W
inline constexpr int SPLASH_H = 340;                        // _H
inline const QColor SPLASH_ACCENT{0xff, 0xb7, 0x03};        // _ACCENT
inline const QColor SPLASH_BG_TOP{0x13, 0x16, 0x1e};        // _BG_TOP
inline const QColor SPLASH_BG_BOT{0x0b, 0x0e, 0x14};        // _BG_BOT
inline const QColor SPLASH_TEXT_MAIN{0xe8, 0xea, 0xf0};     // _TEXT_MAIN
inline const QColor SPLASH_TEXT_DIM{0x88, 0x92, 0xa0};      // _TEXT_DIM
inline const QColor SPLASH_TEXT_DIM2{0x50, 0x58, 0x64};     // _TEXT_DIM2
inline const QColor SPLASH_ICON_BG{0x1c, 0x1f, 0x26};       // _ICON_BG

// The product name in the splash title: an accent initial, then the rest.
inline const char* const SPLASH_TITLE_FIRST_RUN = "Q";      // _TITLE_FIRST_RUN
inline const char* const SPLASH_TITLE_SECOND_RUN = "uarnel";  // _TITLE_SECOND_RUN
inline constexpr int SPLASH_TITLE_GAP = 10;                 // _TITLE_GAP

// A splash screen on top of other windows; the caller shows and finishes it.
QSplashScreen* create_splash();
// The drawn icon at the sizes 16, 32, 48, 128 and 256 pixels.
QIcon create_app_icon();

QPixmap _make_splash_pixmap();
QPixmap _make_icon_pixmap(int size);
void _draw_icon_background(QPainter& painter, int size);
void _draw_icon_profile_line(QPainter& painter, int size, double base_ratio = 0.82);
void _draw_sld_profile(QPainter& painter, const QRectF& rect);
