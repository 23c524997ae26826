#include "placingwatch.h"

#include "desktopwindow.h"
#include "windowframe.h"
#include "xwindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

PlacingWatch::Recorder recorder = {};

} // namespace

void PlacingWatch::setRecorder(Recorder r)
{
    recorder = r;
}

void Placement::showCentred(QWidget *window, std::function<void()> sizeForFrame,
                            std::function<void()> layOut)
{
    // The frame first, where the window manager tells it before mapping, so that the window
    // appears at its designed outer size and place.
    WindowFrame::learnBeforeMapping(window);
    auto *placing = new PlacingWatch(window, std::move(sizeForFrame), std::move(layOut));
    placing->begin();
    window->show();
}

PlacingWatch::PlacingWatch(QWidget *window, std::function<void()> sizeForFrame,
                           std::function<void()> layOut)
    : QObject(window)
    , m_window(window)
    , m_sizeForFrame(std::move(sizeForFrame))
    , m_layOut(std::move(layOut))
{
    for (const Placing::Timer which : {Placing::Timer::Settle, Placing::Timer::Mapping}) {
        auto *t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, which] { feed(Placing::Event::timeUp(which)); });
        m_timers[int(which)] = t;
    }
}

PlacingWatch::~PlacingWatch()
{
    delete m_server;
}

QTimer *PlacingWatch::timer(Placing::Timer which) const
{
    return m_timers[int(which)];
}

void PlacingWatch::begin()
{
    const QMarginsF frame = WindowFrame::margins(m_window);
    // The calendar starts on the primary monitor, the one the desktop puts first; wherever
    // the window was created, the machine centres it there.
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Late frames and frames that change (a maximized window loses its border) come to the
    // machine from the frame watch.
    new FrameWatch(m_window, frame, [this](QMarginsF now) {
        feed(Placing::Event::frameChanged(now));
    });
    m_window->installEventFilter(this);
    // The platform window's own events tell of its size and exposure on any platform; on X
    // the server tells besides of the window manager's frame around it.
    m_window->windowHandle()->installEventFilter(this);
    m_server = new XWindow::Watch(m_window->windowHandle(), true, [this] { askServer(); });
    // The window's size as it was created, before the machine sizes it for the frame.
    feed(Placing::Event::begin(screen ? screen->geometry() : m_window->geometry(), frame,
                               m_window->size()));
}

namespace {

Placing::WindowState stateOf(const QWidget *window)
{
    const Qt::WindowStates state = window->windowState();
    if (state & Qt::WindowMinimized)
        return Placing::WindowState::Minimized;
    if (state & Qt::WindowFullScreen)
        return Placing::WindowState::FullScreen;
    if (state & Qt::WindowMaximized)
        return Placing::WindowState::Maximized;
    return Placing::WindowState::Normal;
}

} // namespace

bool PlacingWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window->windowHandle()) {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Resize:
        case QEvent::Move:
            askServer();
            break;
        default:
            break;
        }
        return false;
    }
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        feed(Placing::Event::shown());
        break;
    case QEvent::Resize:
        feed(Placing::Event::resized(m_window->size(), event->spontaneous()));
        break;
    case QEvent::Move:
        feed(Placing::Event::moved(m_window->geometry().topLeft(), event->spontaneous()));
        break;
    case QEvent::WindowStateChange:
        feed(Placing::Event::stateChanged(stateOf(m_window)));
        break;
    default:
        break;
    }
    return false;
}

void PlacingWatch::askServer()
{
    // Once for each batch of the window system's events, from the event loop, while the
    // window is shown and being placed.
    using Phase = Placing::StartupPlacing::Phase;
    const Phase phase = m_machine.phase();
    if (m_asking || (phase != Phase::Mapping && phase != Phase::Settling))
        return;
    m_asking = true;
    QMetaObject::invokeMethod(this, [this] {
        m_asking = false;
        if (m_machine.placing())
            feed(Placing::Event::tick(serverView()));
    }, Qt::QueuedConnection);
}

Placing::ServerView PlacingWatch::serverView() const
{
    Placing::ServerView view;
    const QWindow *handle = m_window->windowHandle();
    if (!handle)
        return view;
    view.platformSize = handle->size();
    // The X server's own answers only while the machine compares them.
    if (!m_machine.watchingServer())
        return view;
    if (const auto answer = XWindow::ask(handle)) {
        if (answer->place) {
            // Qt scales each screen about its own top left corner, which it keeps in the
            // server's pixels: a monitor right of another is not at half its place at 2x.
            const QPoint origin = handle->screen() ? handle->screen()->geometry().topLeft() : QPoint();
            view.place = (QPointF(*answer->place - origin) / handle->devicePixelRatio()
                          + QPointF(origin)).toPoint();
        }
        view.viewable = answer->viewable;
        view.framed = answer->framed;
    }
    return view;
}

void PlacingWatch::feed(const Placing::Event &event)
{
    if (recorder.event)
        recorder.event(event);
    const QList<Placing::Action> actions = m_machine.handle(event);
    for (const Placing::Action &action : actions) {
        if (recorder.answer)
            recorder.answer(action);
        apply(action);
    }
}

void PlacingWatch::apply(const Placing::Action &action)
{
    using Kind = Placing::Action::Kind;
    switch (action.kind) {
    case Kind::SizeFor:
        m_sizeForFrame();
        feed(Placing::Event::sized(m_window->size()));
        break;
    case Kind::PlaceClient:
        WindowFrame::placeClient(m_window, action.place);
        break;
    case Kind::Nudge:
        m_window->move(action.place);
        break;
    case Kind::PlatformGeometry:
        if (QWindow *handle = m_window->windowHandle())
            handle->setGeometry(QRect(action.place, action.size));
        break;
    case Kind::LayOut:
        m_layOut();
        break;
    case Kind::StartTimer:
        timer(action.timer)->start(action.ms);
        break;
    case Kind::StopTimer:
        timer(action.timer)->stop();
        break;
    case Kind::Ended:
        // The server need tell no more than the frame, which the frame watch follows.
        delete m_server;
        break;
    }
}
