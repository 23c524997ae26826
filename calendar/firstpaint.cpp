#include "firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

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
        if (event->type() != QEvent::Expose || watched != m_window->windowHandle())
            return false;
        // The window paints through its own handling first, so that its picture does not
        // wait for the work, which then runs before the next event of any kind.
        watched->event(event);
        if (m_window->windowHandle()->isExposed())
            fire();
        return true; // handled above, once
    }

private:
    void fire()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        const std::function<void()> run = std::move(m_run);
        deleteLater();
        run();
    }

    QWidget *m_window;
    std::function<void()> m_run;
};

} // namespace

QObject *afterFirstPaint(QWidget *window, std::function<void()> run)
{
    return new FirstPaintWatch(window, std::move(run));
}
