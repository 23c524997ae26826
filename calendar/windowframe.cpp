#include "windowframe.h"

#include "desktopwindow.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>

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

namespace {

// Puts the client at `place`. A window created before it was placed would map without a
// position of its own in its size hints, which leaves its place to the window manager's
// policy; giving the platform window the place as well states it.
void placeClient(QWidget *window, QPoint place)
{
    const QRect client(place, window->size());
    window->setGeometry(client);
    if (QWindow *handle = window->windowHandle(); handle && !window->isVisible())
        handle->setGeometry(client);
}

} // namespace

void keepFramePosition(QWidget *window)
{
    const QMarginsF frame = margins(window);
    placeClient(window, (QPointF(window->pos()) + QPointF(frame.left(), frame.top())).toPoint());
}

QPoint centredPlace(const QWidget *window)
{
    return centredPlace(window, window->size());
}

QPoint centredPlace(const QWidget *window, QSize client)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return window->geometry().topLeft();
    const QRectF area = screen->geometry();
    const QMarginsF frame = margins(window);
    const QSizeF outer = QSizeF(client).grownBy(frame);
    // The client's own place, so that the result does not hang on how Qt or the window
    // manager count the frame in a move.
    return QPointF(area.x() + (area.width() - outer.width()) / 2 + frame.left(),
                   area.y() + (area.height() - outer.height()) / 2 + frame.top())
        .toPoint();
}

void centreOnScreen(QWidget *window)
{
    placeClient(window, centredPlace(window));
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

// How long after the window manager first places the window it is still the program's to
// place: it frames it within milliseconds, long before a user could take it over; a busy
// machine may take seconds to get there at all, so the time counts from then.
constexpr int PlacingTime = 2000;
// The poll after the window shows: its frame for a bounded number of ticks where no frame
// extents come as events, its place on the server while it is being placed.
constexpr int PollInterval = 20;
constexpr int FramePolls = 100;

// Sizes a pixel apart are the same: the scale's rounding.
bool near(QSize a, QSize b)
{
    return qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1;
}

} // namespace

FrameWatch::FrameWatch(QWidget *window, QMarginsF known, std::function<void(bool)> changed,
                       Placing placing)
    : QObject(window)
    , m_window(window)
    , m_changed(std::move(changed))
    , m_last(known)
    , m_placing(placing == Placing::Centred)
    , m_keepingCentred(m_placing)
    , m_placedSize(window->size())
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
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        startPolling();
        break;
    case QEvent::Resize:
        // A size the program did not ask for is the user's (or the window manager's) to
        // keep. One it asked for before it knew the frame is a late report of that request,
        // which the poll corrects.
        if (!m_placingAnew && !near(m_window->size(), m_placedSize) && !m_askedSizes.contains(m_window->size()))
            m_placing = false;
        break;
    case QEvent::Move:
        if (!m_placing || !m_window->isVisible())
            break;
        if (!m_placingEnds && event->spontaneous()) {
            m_placingEnds = true;
            QTimer::singleShot(PlacingTime, this, [this] { m_placing = false; });
        }
        // A window manager that maps the window where its own policy says (a busy openbox
        // may) is overruled while the window is still being placed.
        if (m_window->windowState() == Qt::WindowNoState
            && (m_window->geometry().topLeft() - WindowFrame::centredPlace(m_window)).manhattanLength() > 1)
            WindowFrame::centreOnScreen(m_window);
        break;
    case QEvent::WindowStateChange:
        // Whatever the user does with the window's state, it is theirs from then on.
        m_placing = false;
        break;
    default:
        break;
    }
    return false;
}

void FrameWatch::startPolling()
{
    if (m_poll)
        return;
    m_framePolls = FramePolls;
    m_poll = new QTimer(this);
    m_poll->setInterval(PollInterval);
    connect(m_poll, &QTimer::timeout, this, &FrameWatch::poll);
    m_poll->start();
}

void FrameWatch::poll()
{
    // Where the window manager publishes no extents, Qt learns the frame from the window tree
    // a little after the mapping.
    if (m_framePolls > 0) {
        --m_framePolls;
        check();
    }
    // A window manager that framed the window late may apply the size and place the window
    // had before (kwin may, as it takes the window on) after the ones it was placed with.
    // Qt then keeps the geometry it asked for as the widget's, so a move of the widget would
    // change nothing: the platform window's last reported size is the one compared, and the
    // platform window is given its size and place again.
    QWindow *handle = m_window->windowHandle();
    if (m_placing && handle && !near(handle->size(), m_placedSize)
        && m_window->windowState() == Qt::WindowNoState)
        handle->setGeometry(QRect(WindowFrame::centredPlace(m_window, m_placedSize), m_placedSize));
    if (m_keepingCentred)
        m_keepingCentred = keepCentred();
    // Nothing more to poll once the frame's while is over and placing has ended, or placing
    // waits for a window manager that has not placed the window yet.
    if (m_framePolls == 0 && (!m_placing || !m_placingEnds)) {
        m_poll->stop();
        m_poll->deleteLater();
        m_poll = nullptr;
    }
}

bool FrameWatch::keepCentred()
{
    // A busy window manager may map the window where its own policy says and never tell the
    // client, so Qt keeps the place it asked for and a move there would change nothing. The
    // server's own answer is compared with the centre, and a window put elsewhere is moved
    // again, first a pixel aside so that the move is not taken as none. Only the size and
    // state say whether the window is still the program's here: a late report of the size
    // it had before it was placed may end placing meanwhile.
    QWindow *handle = m_window->windowHandle();
    const auto real = DesktopWindow::clientPosition(handle);
    // Maximized or minimized, the window is the user's.
    if (!real || m_window->windowState() != Qt::WindowNoState)
        return false;
    // A size between states is the window manager's, which a move with it would undo; and
    // only a window manager that has framed the window is overruled: one that publishes no
    // frame (a compositor's) places windows by its own rules.
    if (!near(m_window->size(), m_placedSize) || !DesktopWindow::frameExtents(handle)
        || !DesktopWindow::isViewable(handle))
        return true;
    const QPoint wanted = WindowFrame::centredPlace(m_window);
    const QPoint now = (QPointF(*real) / handle->devicePixelRatio()).toPoint();
    // Placed: watched on while it is still being placed, since a late replay of an earlier
    // request may still move it away.
    if ((now - wanted).manhattanLength() <= 1)
        return m_placing;
    m_window->move(wanted + QPoint(1, 0));
    WindowFrame::centreOnScreen(m_window);
    return true;
}

void FrameWatch::check()
{
    const QMarginsF now = WindowFrame::margins(m_window);
    if (now == m_last)
        return;
    m_last = now;
    // The sizes the window is given meanwhile are the program's own.
    m_placingAnew = true;
    m_changed(m_placing);
    m_placingAnew = false;
    if (m_placing) {
        m_askedSizes.append(m_placedSize);
        m_placedSize = m_window->size();
    }
}
