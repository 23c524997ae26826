/*
 * Passes events to one program-wide watcher, if set, and then to Qt; callers can ask first whether
 * either listens and spare themselves building an event.
 */
#include "accessibleevents.h"

namespace AccessibleEvents {
namespace {
std::function<void(QAccessibleEvent *)> &watcher()
{
    static std::function<void(QAccessibleEvent *)> w;
    return w;
}
} // namespace

bool heard()
{
    return QAccessible::isActive() || watcher();
}

void send(QAccessibleEvent &event)
{
    if (watcher())
        watcher()(&event);
    QAccessible::updateAccessibility(&event);
}

void setWatcher(std::function<void(QAccessibleEvent *)> w)
{
    watcher() = std::move(w);
}

} // namespace AccessibleEvents
