#include "quarnel/gui/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// A control whose value the wheel changes. A scroll bar is a slider too, but
// scrolling is what its wheel is for.
bool holds_a_value(const QWidget* widget) {
    if (qobject_cast<const QScrollBar*>(widget)) return false;
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

bool has_focus_within(const QWidget* widget) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Polish) {
            // A control that takes the focus on a wheel turn would take it
            // from the turn that only meant to scroll past it.
            if (holds_a_value(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !holds_a_value(widget) || has_focus_within(widget)) return false;
        // The turn goes to the scroll area the control sits in, if any; the
        // control itself never sees it.
        for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(above);
            if (!area) continue;
            const auto* wheel = static_cast<QWheelEvent*>(event);
            QWidget* viewport = area->viewport();
            const QPointF at = viewport->mapFromGlobal(wheel->globalPosition());
            QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                               wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                               Qt::MouseEventNotSynthesized, wheel->pointingDevice());
            QCoreApplication::sendEvent(viewport, &passed);
            break;
        }
        return true;
    }
};

}  // namespace

void install_wheel_guard(QApplication& app) {
    static const char* const name = "quarnel_wheel_guard";
    if (app.findChild<QObject*>(QLatin1String(name), Qt::FindDirectChildrenOnly)) return;
    auto* guard = new WheelGuard(&app);
    guard->setObjectName(QLatin1String(name));
    app.installEventFilter(guard);
}
