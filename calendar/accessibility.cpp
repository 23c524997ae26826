/*
 * Keeps one watcher for the whole program, which sees an event before Qt does, and hands a given
 * factory to Qt only once.
 */
#include "accessibility.h"

#include <QList>

namespace Accessibility {
namespace {
std::function<void(QAccessibleEvent *)> &watcher()
{
    // Created at the first call, so it is ready even during static initialisation.
    static std::function<void(QAccessibleEvent *)> w;
    return w;
}
} // namespace

void installFactory(QAccessible::InterfaceFactory factory)
{
    static QList<QAccessible::InterfaceFactory> installed;
    if (installed.contains(factory))
        return;
    installed.append(factory);
    QAccessible::installFactory(factory);
}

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

} // namespace Accessibility
