#include "windowframe.h"

#include "desktopwindow.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <utility>

namespace WindowFrame {

QMarginsF margins(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (DesktopWindow::onX11()) {
        // On X only what the window manager publishes: the frame window that Qt would
        // measure instead may hold an invisible shadow (weston's is 32 px wide), and a
        // window manager that publishes nothing is taken to draw no frame.
        const auto extents = handle && handle->handle() ? DesktopWindow::frameExtents(handle)
                                                        : std::nullopt;
        return extents ? QMarginsF(*extents) / handle->devicePixelRatio() : QMarginsF();
    }
    // Elsewhere the frame is Qt's own (Wayland's decorations), known to its platform window.
    return handle && handle->handle() ? QMarginsF(handle->frameMargins()) : QMarginsF();
}

QSizeF outerSize(const QWidget *window)
{
    const QMarginsF frame = margins(window);
    return QSizeF(window->size()).grownBy(frame);
}

bool learnBeforeMapping(QWidget *window)
{
    window->winId();
    // Long enough for a busy window manager; a frame that comes later is watched for.
    return DesktopWindow::learnFrameBeforeMapping(window->windowHandle(),
                                                  std::chrono::milliseconds(250));
}

// A window created before it was placed would map without a
// position of its own in its size hints, which leaves its place to the window manager's
// policy; giving the platform window the place as well states it.
void placeClient(QWidget *window, QPoint place)
{
    const QRect client(place, window->size());
    window->setGeometry(client);
    if (QWindow *handle = window->windowHandle(); handle && !window->isVisible())
        handle->setGeometry(client);
}

void keepFramePosition(QWidget *window)
{
    const QMarginsF frame = margins(window);
    placeClient(window, (QPointF(window->pos()) + QPointF(frame.left(), frame.top())).toPoint());
}

void attachDialog(QWidget *window, QWidget *owner)
{
    window->winId();
    if (owner && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
    DesktopWindow::skipTaskbar(window->windowHandle());
}

} // namespace WindowFrame

// Sees the window manager's changes of the frame extents as they come.
class FrameWatch::Filter : public QAbstractNativeEventFilter
{
public:
    explicit Filter(FrameWatch &watch) : m_watch(watch) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !m_watch.m_window->windowHandle())
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->window == m_watch.m_window->windowHandle()->winId()
            && notify->atom == extentsAtom()) {
            // Laid out from the event loop, not from inside Qt's event handling.
            QMetaObject::invokeMethod(&m_watch, [w = &m_watch] { w->check(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static xcb_atom_t extentsAtom()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return DesktopWindow::detail::atom(x11->connection(), "_NET_FRAME_EXTENTS");
    }

    FrameWatch &m_watch;
};

namespace {

// Where the window manager publishes no frame extents as events, Qt learns the frame from the
// window tree a little after the mapping: polled for two seconds after the window shows.
constexpr int PollInterval = 20;
constexpr int Polls = 100;

} // namespace

FrameWatch::FrameWatch(QWidget *window, QMarginsF known, std::function<void(QMarginsF)> changed)
    : QObject(window)
    , m_window(window)
    , m_changed(std::move(changed))
    , m_last(known)
{
    if (DesktopWindow::onX11()) {
        m_filter = new Filter(*this);
        QCoreApplication::instance()->installNativeEventFilter(m_filter);
    }
    window->installEventFilter(this);
}

FrameWatch::~FrameWatch()
{
    if (m_filter) {
        QCoreApplication::instance()->removeNativeEventFilter(m_filter);
        delete m_filter;
    }
}

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show && !m_poll) {
        m_polls = Polls;
        m_poll = new QTimer(this);
        m_poll->setInterval(PollInterval);
        connect(m_poll, &QTimer::timeout, this, &FrameWatch::poll);
        m_poll->start();
    }
    return false;
}

void FrameWatch::poll()
{
    check();
    if (--m_polls == 0)
        m_poll->stop();
}

void FrameWatch::check()
{
    const QMarginsF now = WindowFrame::margins(m_window);
    if (now == m_last)
        return;
    m_last = now;
    m_changed(now);
}
