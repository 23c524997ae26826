#pragma once

// Start-up placing of the main window as a machine of its own: events from the window system
// in, actions for it out, no widget and no timer inside, so that each window manager's real
// sequence of events can be replayed through it.
//
// The window is sized for the frame it will get and centred with that frame before it maps.
// Until placing ends, a frame that comes late or differs sizes and centres it anew, and a
// window manager that puts it elsewhere (openbox, busy, maps it where its own policy says
// without telling the client; kwin replays the size it had before) is overruled. Placing
// ends, once: when anything but the program resizes the window or changes its state, a while
// after the window manager first places it, or when no window manager places it at all.

#include <QList>
#include <QMarginsF>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace Placing {

enum class Timer { Settle, Mapping };

// How long after the window manager first places the window it is still the program's to
// place: it frames it within milliseconds, long before a user could take it over; a busy
// machine may take seconds to get there at all, so the time counts from then.
constexpr int SettleTime = 2000;
// How long a shown window waits for a window manager to place it; none may ever come (a bare
// X server).
constexpr int MappingTime = 10000;

enum class WindowState { Normal, Minimized, Maximized, FullScreen };

enum class Ending { TimeUp, Resized, StateChanged, NeverPlaced };

// What the window system says of the window at a tick: asked whenever it tells of a change
// while the window is being placed.
struct ServerView
{
    QSize platformSize;          // the platform window's last reported size
    std::optional<QPoint> place; // the client's place as the X server has it; none off X
    bool viewable = false;       // mapped on the screen
    bool framed = false;         // the window manager publishes a frame for it

    bool operator==(const ServerView &) const = default;
};

struct Event
{
    enum class Kind {
        Begin,   // placing starts: the screen, the frame known before mapping, and the
                 // `size` the window has before it is sized for that frame
        Sized,   // the window was sized for its frame, as a SizeFor asked: `size`
        Shown,   // the window was shown for the first time
        Resized, // the window's client now has `size`
        Moved,   // the window's client is now at `place`
        State,   // the window's state changed to `state`
        Frame,   // the frame around the window is now `frame`
        Tick,    // what the window system says now, `view`
        TimeUp,  // `timer` ran out
    };
    Kind kind = Kind::Shown;
    QRect screen{};
    QMarginsF frame{};
    QSize size{};
    QPoint place{};
    bool fromServer = false; // Resized, Moved: the window system's report, not the program's
    WindowState state = WindowState::Normal;
    ServerView view{};
    Timer timer = Timer::Settle;

    static Event begin(QRect screen, QMarginsF frame, QSize size = {});
    static Event sized(QSize size);
    static Event shown();
    static Event resized(QSize size, bool fromServer);
    static Event moved(QPoint place, bool fromServer);
    static Event stateChanged(WindowState state);
    static Event frameChanged(QMarginsF frame);
    static Event tick(ServerView view);
    static Event timeUp(Timer timer);

    bool operator==(const Event &) const = default;
};

struct Action
{
    enum class Kind {
        SizeFor,          // size the window for `frame` (and lay it out); answer with Sized
        PlaceClient,      // put the client at `place`
        Nudge,            // move the window to `place` first, so that the next place is a move
        PlatformGeometry, // give the platform window `place` and `size` again
        LayOut,           // lay the window out anew for its frame
        StartTimer,       // start `timer` for `ms`
        StopTimer,
        Ended,            // placing has ended, for `ending`
    };
    Kind kind = Kind::LayOut;
    QMarginsF frame{};
    QPoint place{};
    QSize size{};
    Timer timer = Timer::Settle;
    int ms = 0;
    Ending ending = Ending::TimeUp;

    bool operator==(const Action &) const = default;
};

// Where the client goes for its outer rectangle, `frame` around `client`, to lie in the
// middle of `screen`.
QPoint centred(QRect screen, QMarginsF frame, QSize client);

// Sizes a pixel apart are the same: the scale's rounding.
bool near(QSize a, QSize b);

class StartupPlacing
{
public:
    enum class Phase {
        Idle,     // not begun
        Hidden,   // sized and centred, not yet shown
        Mapping,  // shown, waiting for the window manager to place it
        Settling, // the window manager has placed it: kept there a while
        Ended,
    };

    // What the machine does about `event`, in order.
    QList<Action> handle(const Event &event);

    Phase phase() const { return m_phase; }
    bool placing() const;
    // Whether a tick needs the server's place of the window, not just its platform size.
    bool watchingServer() const { return placing() && m_keepingCentred; }

private:
    QList<Action> onBegin(const Event &event);
    QList<Action> onSized(QSize size);
    QList<Action> onShown();
    QList<Action> onResized(QSize size);
    QList<Action> onMoved(const Event &event);
    QList<Action> onState(WindowState state);
    QList<Action> onFrame(QMarginsF frame);
    QList<Action> onTick(const ServerView &view);
    QList<Action> onTimeUp(Timer timer);
    void settle(QList<Action> &actions);
    void keepCentred(const ServerView &view, QList<Action> &actions);
    QList<Action> end(Ending ending);
    QPoint centre(QSize client) const;

    Phase m_phase = Phase::Idle;
    QRect m_screen;
    QMarginsF m_frame;          // the frame the window is sized and placed for
    QSize m_size;               // the client's size now
    QSize m_placedSize;         // the size the window was placed with
    QList<QSize> m_askedSizes;  // the sizes it was created or placed with before: a late report of one is ours
    bool m_sizing = false;      // a SizeFor awaits its Sized: the sizes meanwhile are ours
    bool m_normal = true;
    bool m_keepingCentred = true; // the server's place is compared with the centre
};

} // namespace Placing
