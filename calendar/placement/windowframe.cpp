#include "windowframe.h"

#include "desktopwindow.h"
#include "xwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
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
        const auto extents = XWindow::frameExtents(handle);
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

QRectF outerRect(const QWidget *window)
{
    return QRectF(window->geometry()).marginsAdded(margins(window));
}

QScreen *screenOf(const QWidget *window)
{
    if (!window)
        return QGuiApplication::primaryScreen();
    if (QScreen *under = QGuiApplication::screenAt(outerRect(window).center().toPoint()))
        return under;
    return window->screen();
}

bool learnBeforeMapping(QWidget *window)
{
    window->winId();
    // Long enough for a busy window manager; a frame that comes later is watched for.
    return XWindow::learnFrameBeforeMapping(window->windowHandle(), std::chrono::milliseconds(250));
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

void attachDialog(QWidget *window, QWidget *owner)
{
    window->winId();
    if (owner && owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
    DesktopWindow::skipTaskbar(window->windowHandle());
}

namespace {

// Places a box each time its platform window is about to map: Qt sends the window its show
// event then, after the box's own (where a message box takes its size) and before the X
// server is asked to map it, so that the box appears where it belongs from its first frame.
class BoxCentring : public QObject
{
public:
    BoxCentring(QWidget *box, QWidget *owner, Centring centring)
        : QObject(box)
        , m_box(box)
        , m_owner(owner)
        , m_centring(std::move(centring))
    {
        box->winId();
        box->windowHandle()->installEventFilter(this);
        box->installEventFilter(this);
    }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == m_box->windowHandle())
            aboutToMap();
        // A box that grows while it shows (a message given a line more) grows about its
        // centre: it stays centred, or where the user moved it.
        if (event->type() == QEvent::Resize && watched == m_box && m_placed
            && m_box->isVisible() && !event->spontaneous()) {
            const auto *resize = static_cast<const QResizeEvent *>(event);
            if (resize->oldSize().isValid()) {
                const QSize grown = resize->size() - resize->oldSize();
                placeClient(m_box, m_box->geometry().topLeft()
                                       - QPoint(grown.width() / 2, grown.height() / 2));
            }
        }
        return false;
    }

    void aboutToMap()
    {
        learnBeforeMapping(m_box);
        QMarginsF frame = margins(m_box);
        // Not told before mapping: the frame of a window the same window manager framed.
        if (frame.isNull() && m_owner)
            frame = margins(m_owner);
        place(frame);
        m_placed = true;
        if (!m_watch) {
            m_watch = new FrameWatch(m_box, frame, [this](QMarginsF now) {
                if (m_box->isVisible())
                    place(now);
            });
        }
    }

    void place(QMarginsF frame)
    {
        const QPointF corner = m_centring(QSizeF(m_box->size()).grownBy(frame));
        placeClient(m_box, (corner + QPointF(frame.left(), frame.top())).toPoint());
    }

    QWidget *m_box;
    QPointer<QWidget> m_owner;
    Centring m_centring;
    FrameWatch *m_watch = nullptr;
    bool m_placed = false; // placed for its first showing
};

} // namespace

void centreBox(QWidget *box, QWidget *owner, Centring centring)
{
    new BoxCentring(box, owner, std::move(centring));
}

void centreOnOwner(QWidget *box)
{
    QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
    centreBox(box, owner, [owner = QPointer<QWidget>(owner), box](QSizeF outer) {
        const QRectF over = owner ? outerRect(owner) : QRectF(screenOf(box)->geometry());
        QPointF corner = over.center() - QPointF(outer.width(), outer.height()) / 2;
        // Within reach: a box larger than the monitor keeps its top left corner on it.
        const QRectF area = screenOf(owner ? owner.data() : box)->availableGeometry();
        corner.setX(qMax(area.left(), qMin(corner.x(), area.left() + area.width() - outer.width())));
        corner.setY(qMax(area.top(), qMin(corner.y(), area.top() + area.height() - outer.height())));
        return corner;
    });
}

} // namespace WindowFrame

namespace {

// Off X, Qt learns the frame of its own drawing (Wayland's decorations) a little after the
// mapping, and tells no change of it: polled for two seconds after the window shows.
constexpr int PollInterval = 20;
constexpr int Polls = 100;

} // namespace

FrameWatch::FrameWatch(QWidget *window, QMarginsF known, std::function<void(QMarginsF)> changed)
    : QObject(window)
    , m_window(window)
    , m_changed(std::move(changed))
    , m_last(known)
{
    window->winId();
    // On X the window manager tells each change of the extents it publishes.
    if (DesktopWindow::onX11()) {
        m_told = new XWindow::Watch(window->windowHandle(), false, [this] { check(); });
        return;
    }
    window->installEventFilter(this);
    if (window->isVisible())
        startPoll();
}

FrameWatch::~FrameWatch()
{
    delete m_told;
}

bool FrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Show)
        startPoll();
    return false;
}

void FrameWatch::startPoll()
{
    if (m_poll)
        return;
    m_polls = Polls;
    m_poll = new QTimer(this);
    m_poll->setInterval(PollInterval);
    connect(m_poll, &QTimer::timeout, this, &FrameWatch::poll);
    m_poll->start();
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
