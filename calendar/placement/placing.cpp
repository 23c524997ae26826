#include "placing.h"

#include <QPointF>

#include <algorithm>

namespace Placing {

// --- the machine ----------------------------------------------------------------------------

QPoint centred(QRect screen, QMarginsF frame, QSize client)
{
    const QSizeF outer = QSizeF(client).grownBy(frame);
    // The client's own place, so that the result does not hang on how Qt or the window
    // manager count the frame in a move.
    return QPointF(screen.x() + (screen.width() - outer.width()) / 2 + frame.left(),
                   screen.y() + (screen.height() - outer.height()) / 2 + frame.top())
        .toPoint();
}

bool near(QSize a, QSize b)
{
    return qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1;
}

namespace {

Action timerAction(Action::Kind kind, Timer timer, int ms = 0)
{
    return {.kind = kind, .timer = timer, .ms = ms};
}

Action placeAction(Action::Kind kind, QPoint place, QSize size = {})
{
    return {.kind = kind, .place = place, .size = size};
}

} // namespace

bool StartupPlacing::placing() const
{
    return m_phase != Phase::Idle && m_phase != Phase::Ended;
}

QList<Action> StartupPlacing::handle(const Event &event)
{
    switch (event.kind) {
    case Event::Kind::Begin: return onBegin(event);
    case Event::Kind::Sized: return onSized(event.size);
    case Event::Kind::Shown: return onShown();
    case Event::Kind::Resized: return onResized(event.size);
    case Event::Kind::Moved: return onMoved(event);
    case Event::Kind::State: return onState(event.state);
    case Event::Kind::Frame: return onFrame(event.frame);
    case Event::Kind::Tick: return onTick(event.view);
    case Event::Kind::TimeUp: return onTimeUp(event.timer);
    }
    return {};
}

QPoint StartupPlacing::centre(QSize client) const
{
    return centred(m_screen, m_frame, client);
}

QList<Action> StartupPlacing::onBegin(const Event &event)
{
    if (m_phase != Phase::Idle)
        return {};
    m_phase = Phase::Hidden;
    m_screen = event.screen;
    m_frame = event.frame;
    // The size the window was created with is the program's too: a busy window manager may
    // report it after the window shows (openbox does), which is no one else's resize.
    if (event.size.isValid())
        m_askedSizes.append(event.size);
    m_sizing = true;
    return {{.kind = Action::Kind::SizeFor, .frame = m_frame}};
}

QList<Action> StartupPlacing::onSized(QSize size)
{
    if (!placing() || !m_sizing)
        return {};
    m_sizing = false;
    if (m_placedSize.isValid())
        m_askedSizes.append(m_placedSize);
    m_placedSize = size;
    m_size = size;
    return {placeAction(Action::Kind::PlaceClient, centre(size))};
}

QList<Action> StartupPlacing::onShown()
{
    if (m_phase != Phase::Hidden)
        return {};
    m_phase = Phase::Mapping;
    return {timerAction(Action::Kind::StartTimer, Timer::Mapping, MappingTime)};
}

QList<Action> StartupPlacing::onResized(QSize size)
{
    m_size = size;
    // A size the program did not ask for is the user's (or the window manager's) to keep.
    // One it asked for before it knew the frame is a late report of that request, which the
    // next tick corrects; at a fractional scale it comes back rounded, a pixel off.
    const auto asked = [size](QSize a) { return near(size, a); };
    if (placing() && !m_sizing && !asked(m_placedSize)
        && std::none_of(m_askedSizes.begin(), m_askedSizes.end(), asked))
        return end(Ending::Resized);
    return {};
}

QList<Action> StartupPlacing::onMoved(const Event &event)
{
    // Moves before the window shows are the program's own placing.
    if (m_phase != Phase::Mapping && m_phase != Phase::Settling)
        return {};
    QList<Action> actions;
    if (event.fromServer)
        settle(actions);
    // A window manager that maps the window where its own policy says (a busy openbox may)
    // is overruled while the window is still being placed.
    const QPoint wanted = centre(m_size);
    if (m_normal && (event.place - wanted).manhattanLength() > 1)
        actions.append(placeAction(Action::Kind::PlaceClient, wanted));
    return actions;
}

void StartupPlacing::settle(QList<Action> &actions)
{
    if (m_phase != Phase::Mapping)
        return;
    m_phase = Phase::Settling;
    actions.append(timerAction(Action::Kind::StopTimer, Timer::Mapping));
    actions.append(timerAction(Action::Kind::StartTimer, Timer::Settle, SettleTime));
}

QList<Action> StartupPlacing::onState(WindowState state)
{
    m_normal = state == WindowState::Normal;
    // Whatever the user does with the window's state, it is theirs from then on.
    return placing() ? end(Ending::StateChanged) : QList<Action>{};
}

QList<Action> StartupPlacing::onFrame(QMarginsF frame)
{
    if (frame == m_frame)
        return {};
    m_frame = frame;
    // A frame that comes late or differs sizes and places the window anew while it is the
    // program's; later it only lays it out (a maximized window loses its border).
    m_sizing = placing();
    return {{.kind = m_sizing ? Action::Kind::SizeFor : Action::Kind::LayOut, .frame = frame}};
}

QList<Action> StartupPlacing::onTick(const ServerView &view)
{
    if (m_phase != Phase::Mapping && m_phase != Phase::Settling)
        return {};
    QList<Action> actions;
    // The window manager has placed the window once it reports it moved, or once the server
    // has it framed on the screen (openbox need not report a place it did not change).
    if (view.viewable && view.framed)
        settle(actions);
    // A window manager that framed the window late may apply the size and place the window
    // had before (kwin may, as it takes the window on) after the ones it was placed with. Qt
    // then keeps the geometry it asked for as the widget's, so a move of the widget would
    // change nothing: the platform window is given its size and place again.
    if (m_normal && view.platformSize.isValid() && !near(view.platformSize, m_placedSize))
        actions.append(placeAction(Action::Kind::PlatformGeometry, centre(m_placedSize), m_placedSize));
    if (m_keepingCentred)
        keepCentred(view, actions);
    return actions;
}

void StartupPlacing::keepCentred(const ServerView &view, QList<Action> &actions)
{
    // A busy window manager may map the window where its own policy says and never tell the
    // client, so Qt keeps the place it asked for and a move there would change nothing. The
    // server's own answer is compared with the centre, and a window put elsewhere is moved
    // again, first a pixel aside so that the move is not taken as none. Off X there is no
    // such answer, and the compositor places the window.
    if (!view.place || !m_normal) {
        m_keepingCentred = false;
        return;
    }
    // A size between states is the window manager's, which a move with it would undo; and
    // only a window manager that has framed the window is overruled: one that publishes no
    // frame (a compositor's) places windows by its own rules.
    if (!near(m_size, m_placedSize) || !view.framed || !view.viewable)
        return;
    const QPoint wanted = centre(m_size);
    if ((*view.place - wanted).manhattanLength() <= 1)
        return; // watched on while it is being placed: a late replay may still move it away
    actions.append(placeAction(Action::Kind::Nudge, wanted + QPoint(1, 0)));
    actions.append(placeAction(Action::Kind::PlaceClient, wanted));
}

QList<Action> StartupPlacing::onTimeUp(Timer timer)
{
    if (timer == Timer::Settle && m_phase == Phase::Settling)
        return end(Ending::TimeUp);
    if (timer == Timer::Mapping && m_phase == Phase::Mapping)
        return end(Ending::NeverPlaced);
    return {};
}

QList<Action> StartupPlacing::end(Ending ending)
{
    // The one place where placing ends.
    const bool shown = m_phase == Phase::Mapping || m_phase == Phase::Settling;
    const bool settling = m_phase == Phase::Settling;
    m_phase = Phase::Ended;
    m_sizing = false;
    QList<Action> actions;
    if (shown)
        actions.append(timerAction(Action::Kind::StopTimer, settling ? Timer::Settle : Timer::Mapping));
    actions.append({.kind = Action::Kind::Ended, .ending = ending});
    return actions;
}

// --- the events -----------------------------------------------------------------------------

// Each names only what its kind carries; the rest keeps the defaults.
Event Event::begin(QRect screen, QMarginsF frame, QSize size)
{
    return {.kind = Kind::Begin, .screen = screen, .frame = frame, .size = size};
}
Event Event::sized(QSize size) { return {.kind = Kind::Sized, .size = size}; }
Event Event::shown() { return {.kind = Kind::Shown}; }
Event Event::resized(QSize size, bool fromServer)
{
    return {.kind = Kind::Resized, .size = size, .fromServer = fromServer};
}
Event Event::moved(QPoint place, bool fromServer)
{
    return {.kind = Kind::Moved, .place = place, .fromServer = fromServer};
}
Event Event::stateChanged(WindowState state) { return {.kind = Kind::State, .state = state}; }
Event Event::frameChanged(QMarginsF frame) { return {.kind = Kind::Frame, .frame = frame}; }
Event Event::tick(ServerView view) { return {.kind = Kind::Tick, .view = view}; }
Event Event::timeUp(Timer timer) { return {.kind = Kind::TimeUp, .timer = timer}; }

} // namespace Placing
