#pragma once
// The mouse wheel changes a value only where the user meant it to: over a
// combo box, spin box or slider that does not have the keyboard focus, the
// wheel scrolls the panel (the scroll area around it) instead, and it never
// gives such a control the focus. One filter on the application does this for
// every window and panel.
class QApplication;

// Installs the filter on the application; a second call does nothing.
void install_wheel_guard(QApplication& app);
