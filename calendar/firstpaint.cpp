#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *window, std::function<void()> run)
        : QObject(window)
        , m_window(window)
        , m_run(std::move(run))
    {
        // Every object's events, so that no input, shortcuts included, slips past.
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->isInputEvent()) {
            fire();
            return false; // served as it would have been, after the work
        }
        if (m_painted || event->type() != QEvent::Expose || watched != m_window->windowHandle())
            return false;
        // The window paints through its own handling first, so that its picture does not
        // wait for the work.
        watched->event(event);
        if (m_window->windowHandle()->isExposed()) {
            m_painted = true;
            // On X the map brings an expose of the server's own, queued behind the one Qt
            // made of the map, and the window flushes its picture again for it; queued
            // behind both, the work no longer comes between the two flushes.
            QMetaObject::invokeMethod(this, &FirstPaintWatch::fire, Qt::QueuedConnection);
        }
        return true; // handled above, once
    }

private:
    void fire()
    {
        if (!m_run)
            return; // input came first
        QCoreApplication::instance()->removeEventFilter(this);
        const std::function<void()> run = std::exchange(m_run, nullptr);
        deleteLater();
        run();
    }

    QWidget *m_window;
    std::function<void()> m_run;
    bool m_painted = false;
};

} // namespace

QObject *afterFirstPaint(QWidget *window, std::function<void()> run)
{
    return new FirstPaintWatch(window, std::move(run));
}
