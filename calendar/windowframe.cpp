#include "windowframe.h"

#include <QTimer>
#include <QWidget>

void centreAgainWhenFramed(QWidget *window, std::function<void()> centre)
{
    // The window manager may still be placing the window as the frame arrives, so keep it
    // centred for a short while after; a move to where it already is does nothing.
    constexpr int Interval = 10, GiveUp = 100, KeepFramed = 30;
    auto *watch = new QTimer(window);
    watch->setInterval(Interval);
    QObject::connect(watch, &QTimer::timeout, window,
                     [window, watch, centre = std::move(centre), ticks = 0, framedTicks = 0]() mutable {
                         if (window->frameGeometry().size() != window->size()) {
                             centre();
                             ++framedTicks;
                         }
                         if (framedTicks == KeepFramed || ++ticks == GiveUp) {
                             watch->stop();
                             watch->deleteLater();
                         }
                     });
    watch->start();
}
