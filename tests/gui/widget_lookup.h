#pragma once
// Finds a panel's widget by its object name, the way a user-level test reaches
// what the panel keeps to itself. A missing widget or one of another type
// stops the run with the name, rather than failing later on a null pointer.
#include <QByteArray>
#include <QObject>
#include <QtGlobal>

template <class W>
W* widget(const QObject& panel, const char* name) {
    W* found = panel.findChild<W*>(QLatin1String(name));
    if (!found)
        qFatal("%s has no %s named \"%s\"", panel.metaObject()->className(), W::staticMetaObject.className(), name);
    return found;
}
