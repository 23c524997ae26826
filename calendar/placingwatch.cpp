#include "placingwatch.h"

#include "desktopwindow.h"
#include "windowframe.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

PlacingWatch::Recorder recorder = nullptr;

} // namespace

void PlacingWatch::setRecorder(Recorder r)
{
    recorder = r;
}

PlacingWatch::PlacingWatch(QWidget *window, std::function<void()> sizeForFrame,
                           std::function<void()> layOut)
    : QObject(window)
    , m_window(window)
    , m_sizeForFrame(std::move(sizeForFrame))
    , m_layOut(std::move(layOut))
{
    for (const Placing::Timer which : {Placing::Timer::Poll, Placing::Timer::Settle, Placing::Timer::Mapping}) {
        auto *t = new QTimer(this);
        t->setSingleShot(which != Placing::Timer::Poll);
        connect(t, &QTimer::timeout, this, [this, which] {
            feed(which == Placing::Timer::Poll ? Placing::Event::tick(serverView())
                                               : Placing::Event::timeUp(which));
        });
        m_timers[int(which)] = t;
    }
}

// Defined here, where Trace is complete, since the unique_ptr must be able to delete it.
PlacingWatch::~PlacingWatch() = default;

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
    // The window's size as it was created, before the machine sizes it for the frame.
    feed(Placing::Event::begin(screen ? screen->geometry() : m_window->geometry(), frame,
                               m_window->size()));
}

namespace {

Placing::WindowState stateOf(const QWidget *window)
{
    // The states are flags and can be set together, so the order decides: a maximized window that
    // is then minimized carries both and counts as Minimized.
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
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        feed(Placing::Event::shown());
        break;
    case QEvent::Resize:
        // A spontaneous event comes from the window system, which is how the machine tells outside
        // changes from the program's own.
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
    // The filter only observes; the window still handles each event itself.
    return false;
}

Placing::ServerView PlacingWatch::serverView() const
{
    Placing::ServerView view;
    const QWindow *handle = m_window->windowHandle();
    if (!handle)
        return view;
    view.platformSize = handle->size();
    // The X server's own answers only while the machine compares them: a few round trips.
    if (!m_machine.watchingServer())
        return view;
    if (const auto real = DesktopWindow::clientPosition(handle)) {
        // Qt scales each screen about its own top left corner, which it keeps in the
        // server's pixels: a monitor right of another is not at half its place at 2x.
        const QPoint origin = handle->screen() ? handle->screen()->geometry().topLeft() : QPoint();
        view.place = (QPointF(*real - origin) / handle->devicePixelRatio() + QPointF(origin)).toPoint();
    }
    view.viewable = DesktopWindow::isViewable(handle);
    view.framed = DesktopWindow::frameExtents(handle).has_value();
    return view;
}

void PlacingWatch::feed(const Placing::Event &event)
{
    if (recorder)
        recorder(event.toText());
    const QList<Placing::Action> actions = m_machine.handle(event);
    for (const Placing::Action &action : actions) {
        if (recorder)
            recorder(QStringLiteral("# ") + action.toText());
        apply(action);
    }
}

void PlacingWatch::apply(const Placing::Action &action)
{
    using Kind = Placing::Action::Kind;
    switch (action.kind) {
    case Kind::SizeFor:
        m_sizeForFrame();
        // Fed even if the size did not change, as the machine counts sizes as its own until this
        // answer comes.
        feed(Placing::Event::sized(m_window->size()));
        break;
    case Kind::PlaceClient:
        WindowFrame::placeClient(m_window, action.place);
        break;
    case Kind::Nudge:
        m_window->move(action.place);
        break;
    case Kind::PlatformGeometry:
        // This goes to the platform window directly, past the widget; before that window exists
        // there is nothing to set.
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
    // No timer is stopped here; the poll runs on until its own StopTimer arrives.
    case Kind::Ended:
        break;
    }
}
