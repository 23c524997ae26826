#include "placing.h"

#include <QPointF>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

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
    return {timerAction(Action::Kind::StartTimer, Timer::Poll, PollInterval),
            timerAction(Action::Kind::StartTimer, Timer::Mapping, MappingTime)};
}

QList<Action> StartupPlacing::onResized(QSize size)
{
    m_size = size;
    // A size the program did not ask for is the user's (or the window manager's) to keep.
    // One it asked for before it knew the frame is a late report of that request, which the
    // poll corrects.
    if (placing() && !m_sizing && !near(size, m_placedSize) && !m_askedSizes.contains(size))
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
    if (shown) {
        actions.append(timerAction(Action::Kind::StopTimer, Timer::Poll));
        actions.append(timerAction(Action::Kind::StopTimer, settling ? Timer::Settle : Timer::Mapping));
    }
    actions.append({.kind = Action::Kind::Ended, .ending = ending});
    return actions;
}

// --- the text form --------------------------------------------------------------------------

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

namespace {

// clang-format off
constexpr const char *KindWords[] = {
    "begin", "sized", "shown", "resized", "moved", "state", "frame", "tick", "time-up"};
constexpr const char *StateWords[] = {"normal", "minimized", "maximized", "fullscreen"};
constexpr const char *TimerWords[] = {"poll", "settle", "mapping"};
constexpr const char *EndingWords[] = {"time-up", "resized", "state", "never-placed"};
// clang-format on

template <std::size_t N>
int wordIndex(const char *const (&words)[N], QStringView word)
{
    for (std::size_t i = 0; i < N; ++i)
        if (word == QLatin1String(words[i]))
            return int(i);
    return -1;
}

QString number(qreal value)
{
    return QString::number(value, 'g', 12);
}

QString sizeText(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString pointText(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}

// Left, top, right, bottom.
QString frameText(QMarginsF m)
{
    return QStringList{number(m.left()), number(m.top()), number(m.right()), number(m.bottom())}
        .join(u',');
}

// Two whole numbers with `separator` between them.
std::optional<std::pair<int, int>> parsePair(QStringView text, QChar separator)
{
    const auto parts = text.split(separator);
    if (parts.size() != 2)
        return std::nullopt;
    bool first = false, second = false;
    const std::pair values(parts[0].toInt(&first), parts[1].toInt(&second));
    return first && second ? std::optional(values) : std::nullopt;
}

std::optional<QSize> parseSize(QStringView text)
{
    const auto pair = parsePair(text, u'x');
    return pair ? std::optional(QSize(pair->first, pair->second)) : std::nullopt;
}

std::optional<QPoint> parsePoint(QStringView text)
{
    const auto pair = parsePair(text, u',');
    return pair ? std::optional(QPoint(pair->first, pair->second)) : std::nullopt;
}

std::optional<QMarginsF> parseFrame(QStringView text)
{
    const auto parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    qreal v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QMarginsF(v[0], v[1], v[2], v[3]);
}

QString viewText(const ServerView &view)
{
    QString text = sizeText(view.platformSize);
    if (view.place)
        text += QStringLiteral(" at ") + pointText(*view.place);
    if (view.viewable)
        text += QStringLiteral(" viewable");
    if (view.framed)
        text += QStringLiteral(" framed");
    return text;
}

std::optional<ServerView> parseView(const QList<QStringView> &words)
{
    ServerView view;
    if (words.size() < 2 || !parseSize(words[1]))
        return std::nullopt;
    view.platformSize = *parseSize(words[1]);
    for (qsizetype i = 2; i < words.size(); ++i) {
        if (words[i] == u"at" && i + 1 < words.size() && parsePoint(words[i + 1]))
            view.place = parsePoint(words[++i]);
        else if (words[i] == u"viewable")
            view.viewable = true;
        else if (words[i] == u"framed")
            view.framed = true;
        else
            return std::nullopt;
    }
    return view;
}

} // namespace

QString Event::toText() const
{
    QString text = QLatin1String(KindWords[int(kind)]);
    const QString server = fromServer ? QStringLiteral(" server") : QString();
    switch (kind) {
    case Kind::Begin:
        text += QStringLiteral(" screen %1 %2 frame %3")
                    .arg(pointText(screen.topLeft()), sizeText(screen.size()), frameText(frame));
        return size.isValid() ? text + QStringLiteral(" size ") + sizeText(size) : text;
    case Kind::Sized: return text + u' ' + sizeText(size);
    case Kind::Shown: return text;
    case Kind::Resized: return text + u' ' + sizeText(size) + server;
    case Kind::Moved: return text + u' ' + pointText(place) + server;
    case Kind::State: return text + u' ' + QLatin1String(StateWords[int(state)]);
    case Kind::Frame: return text + u' ' + frameText(frame);
    case Kind::Tick: return text + u' ' + viewText(view);
    case Kind::TimeUp: return text + u' ' + QLatin1String(TimerWords[int(timer)]);
    }
    return text;
}

namespace {

// "begin screen PLACE SIZE frame FRAME [size SIZE]": traces recorded before the window's own
// size was written have none.
std::optional<Event> parseBegin(const QList<QStringView> &w)
{
    const bool sized = w.size() == 8 && w[6] == u"size";
    if ((w.size() != 6 && !sized) || w[1] != u"screen" || w[4] != u"frame")
        return std::nullopt;
    const auto at = parsePoint(w[2]);
    const auto size = parseSize(w[3]);
    const auto frame = parseFrame(w[5]);
    const auto own = sized ? parseSize(w[7]) : std::optional(QSize());
    if (!at || !size || !frame || !own)
        return std::nullopt;
    return Event::begin(QRect(*at, *size), *frame, *own);
}

// "resized SIZE [server]" and "moved PLACE [server]".
bool serverFlag(const QList<QStringView> &w, bool *ok)
{
    *ok = w.size() == 2 || (w.size() == 3 && w[2] == u"server");
    return w.size() == 3;
}

} // namespace

std::optional<Event> Event::fromText(QStringView line)
{
    const QList<QStringView> w = line.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (w.isEmpty())
        return std::nullopt;
    const int kind = wordIndex(KindWords, w[0]);
    if (kind < 0)
        return std::nullopt;
    bool ok = true;
    switch (Kind(kind)) {
    case Kind::Begin: return parseBegin(w);
    case Kind::Sized:
        if (const auto s = w.size() == 2 ? parseSize(w[1]) : std::nullopt)
            return sized(*s);
        return std::nullopt;
    case Kind::Shown: return w.size() == 1 ? std::optional(shown()) : std::nullopt;
    case Kind::Resized: {
        const bool server = serverFlag(w, &ok);
        const auto s = ok ? parseSize(w[1]) : std::nullopt;
        return s ? std::optional(resized(*s, server)) : std::nullopt;
    }
    case Kind::Moved: {
        const bool server = serverFlag(w, &ok);
        const auto p = ok ? parsePoint(w[1]) : std::nullopt;
        return p ? std::optional(moved(*p, server)) : std::nullopt;
    }
    case Kind::State: {
        const int s = w.size() == 2 ? wordIndex(StateWords, w[1]) : -1;
        return s >= 0 ? std::optional(stateChanged(WindowState(s))) : std::nullopt;
    }
    case Kind::Frame: {
        const auto f = w.size() == 2 ? parseFrame(w[1]) : std::nullopt;
        return f ? std::optional(frameChanged(*f)) : std::nullopt;
    }
    case Kind::Tick: {
        const auto v = parseView(w);
        return v ? std::optional(tick(*v)) : std::nullopt;
    }
    case Kind::TimeUp: {
        const int t = w.size() == 2 ? wordIndex(TimerWords, w[1]) : -1;
        return t >= 0 ? std::optional(timeUp(Timer(t))) : std::nullopt;
    }
    }
    return std::nullopt;
}

QString Action::toText() const
{
    switch (kind) {
    case Kind::SizeFor: return QStringLiteral("size for ") + frameText(frame);
    case Kind::PlaceClient: return QStringLiteral("place ") + pointText(place);
    case Kind::Nudge: return QStringLiteral("nudge ") + pointText(place);
    case Kind::PlatformGeometry:
        return QStringLiteral("platform %1 at %2").arg(sizeText(size), pointText(place));
    case Kind::LayOut: return QStringLiteral("lay out");
    case Kind::StartTimer:
        return QStringLiteral("start %1 %2").arg(QLatin1String(TimerWords[int(timer)])).arg(ms);
    case Kind::StopTimer: return QStringLiteral("stop ") + QLatin1String(TimerWords[int(timer)]);
    case Kind::Ended: return QStringLiteral("ended ") + QLatin1String(EndingWords[int(ending)]);
    }
    return {};
}

QList<Event> parseTrace(QStringView text, QString *error)
{
    static const QRegularExpression repeat(QStringLiteral("^(.*\\S)\\s+x(\\d+)$"));
    QList<Event> events;
    for (QStringView line : text.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        int count = 1;
        if (const auto m = repeat.match(line); m.hasMatch()) {
            line = m.capturedView(1);
            count = m.capturedView(2).toInt();
        }
        const auto event = Event::fromText(line);
        if (!event) {
            if (error)
                *error = line.toString();
            return {};
        }
        std::fill_n(std::back_inserter(events), count, *event);
    }
    return events;
}

} // namespace Placing
