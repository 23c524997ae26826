#pragma once

// What the calendar's own accessible interfaces tell assistive technology goes through here,
// so that tests can watch it: offscreen, Qt delivers no accessibility event at all.

#include <QAccessible>

#include <functional>

namespace AccessibleEvents {

// Whether anything listens: assistive technology, or a test's watcher.
bool heard();

// Sends `event` to assistive technology and to the watcher.
void send(QAccessibleEvent &event);

// Tests watch every event sent; an empty function stops watching.
void setWatcher(std::function<void(QAccessibleEvent *)> watcher);

} // namespace AccessibleEvents
