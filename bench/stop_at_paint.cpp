// stop_at_paint: preloaded into a Qt program (LD_PRELOAD), ends it once its first window has
// been painted and flushed, so that callgrind counts the start-up and nothing after it. It
// works on every platform plugin, offscreen included, where no outside observer sees a paint.
// The program's own code is untouched: the hook is a start-up routine Qt runs when the
// application object is created.

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <cstdlib>

namespace {

class PaintWatch : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The first paint of a top-level: its children paint and the window is flushed in
        // the same pass, so the first event after it finds the window on screen.
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            QMetaObject::invokeMethod(this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watchFirstPaint()
{
    QCoreApplication::instance()->installEventFilter(new PaintWatch);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)
