#pragma once

// The calendar's own accessible interfaces: their factories, and what they tell assistive
// technology, which goes through here so that tests can watch it (offscreen, Qt delivers no
// accessibility event at all).

#include "childlessaccessible.h"

#include <QAccessible>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace Accessibility {

// Installs `factory` the first time; later calls with it do nothing.
void installFactory(QAccessible::InterfaceFactory factory);

// Whether anything listens: assistive technology, or a test's watcher.
bool heard();

// Sends `event` to assistive technology and to the watcher.
void send(QAccessibleEvent &event);

// Tests watch every event sent; an empty function stops watching.
void setWatcher(std::function<void(QAccessibleEvent *)> watcher);

// A part of a widget without an object of its own (a day cell, a tab): it has no children
// and no text to set, and belongs to the widget and its window.
class WidgetPart : public ChildlessAccessible
{
public:
    explicit WidgetPart(QWidget *owner)
        : m_owner(owner)
    {}

    bool isValid() const override { return !m_owner.isNull(); }
    QWindow *window() const override
    {
        return m_owner ? m_owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_owner);
    }

protected:
    QPointer<QWidget> m_owner;
};

} // namespace Accessibility
