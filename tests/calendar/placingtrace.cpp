/*
 * Turns the placing machine's events into lines of text and back, and its actions into text one
 * way. Both directions share the word tables below: writing indexes a table with the enum's value,
 * and reading finds the word's index and casts it back to the enum. parseTrace() splits a whole
 * trace into lines, drops blanks and remarks, takes off a repeat count and hands the rest to
 * fromText(), which picks a parser by the first word. Readers are strict: a missing, extra or
 * malformed word gives no event, and one such line makes the whole trace fail.
 */
#include "placingtrace.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Placing {

namespace {

// clang-format off
constexpr const char *KindWords[] = {
    "begin", "sized", "shown", "resized", "moved", "state", "frame", "tick", "time-up"};
// The position of each word is the number of its enum value, in this table as in the others.
// Reordering an enum without its table would silently write and read the wrong word.
constexpr const char *StateWords[] = {"normal", "minimized", "maximized", "fullscreen"};
constexpr const char *TimerWords[] = {"settle", "mapping"};
constexpr const char *EndingWords[] = {"time-up", "resized", "state", "never-placed"};
// clang-format on

template <std::size_t N>
int wordIndex(const char *const (&words)[N], QStringView word)
{
    // The array's length comes from its type, so a word added to a table is searched without
    // another change here.
    for (std::size_t i = 0; i < N; ++i)
        if (word == QLatin1String(words[i]))
            return int(i);
    return -1;
}

QString number(qreal value)
{
    // Twelve significant digits without trailing zeros: 4.0 is written as "4" and 1.25 as "1.25",
    // so whole margins stay short and fractions survive.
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
    // Empty parts are kept, so "640x" splits into "640" and "" and fails in toInt(), while "1x2x3"
    // has three parts and fails the count.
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
    // The size always comes first, since parseView() expects it right after the line's first word;
    // the optional parts follow and may be read in another order.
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
    // words[0] is the line's own word, so the size is words[1] and the optional parts start at
    // index 2.
    if (words.size() < 2 || !parseSize(words[1]))
        return std::nullopt;
    view.platformSize = *parseSize(words[1]);
    for (qsizetype i = 2; i < words.size(); ++i) {
        // "at" takes the next word with it by ++i. An "at" that ends the line or has no valid
        // place after it matches none of the branches and refuses the line.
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

QString toText(const Event &event)
{
    // The binding has to name each member of Event in declaration order, so a member added there
    // stops this from compiling until it is looked at here.
    [[maybe_unused]] const auto &[kind, screen, frame, size, place, fromServer, state, view, timer] = event;
    using Kind = Event::Kind;
    QString text = QLatin1String(KindWords[int(kind)]);
    const QString server = fromServer ? QStringLiteral(" server") : QString();
    switch (kind) {
    case Kind::Begin:
        text += QStringLiteral(" screen %1 %2 frame %3")
                    .arg(pointText(screen.topLeft()), sizeText(screen.size()), frameText(frame));
        return text + QStringLiteral(" size ") + sizeText(size);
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

// "begin screen PLACE SIZE frame FRAME size SIZE".
std::optional<Event> parseBegin(const QList<QStringView> &w)
{
    // Eight words exactly: three fixed labels at 1, 4 and 6, and values at 2, 3, 5 and 7. The
    // count is tested first, so the indexes below stay in range.
    if (w.size() != 8 || w[1] != u"screen" || w[4] != u"frame" || w[6] != u"size")
        return std::nullopt;
    const auto at = parsePoint(w[2]);
    const auto size = parseSize(w[3]);
    const auto frame = parseFrame(w[5]);
    const auto own = parseSize(w[7]);
    if (!at || !size || !frame || !own)
        return std::nullopt;
    return Event::begin(QRect(*at, *size), *frame, *own);
}

// "resized SIZE [server]" and "moved PLACE [server]".
bool serverFlag(const QList<QStringView> &w, bool *ok)
{
    *ok = w.size() == 2 || (w.size() == 3 && w[2] == u"server");
    // Three words give true even when the third is not "server"; the callers must look at `ok`
    // before they use the result.
    return w.size() == 3;
}

} // namespace

std::optional<Event> fromText(QStringView line)
{
    using Kind = Event::Kind;
    using E = Event;
    // Several blanks between words count as one, so a trace may be aligned by hand.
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
            return E::sized(*s);
        return std::nullopt;
    case Kind::Shown: return w.size() == 1 ? std::optional(E::shown()) : std::nullopt;
    case Kind::Resized: {
        // serverFlag() has to come before w[1] is read: a bare "resized" has one word, leaves `ok`
        // false and so never reaches the index.
        const bool server = serverFlag(w, &ok);
        const auto s = ok ? parseSize(w[1]) : std::nullopt;
        return s ? std::optional(E::resized(*s, server)) : std::nullopt;
    }
    case Kind::Moved: {
        const bool server = serverFlag(w, &ok);
        const auto p = ok ? parsePoint(w[1]) : std::nullopt;
        return p ? std::optional(E::moved(*p, server)) : std::nullopt;
    }
    case Kind::State: {
        const int s = w.size() == 2 ? wordIndex(StateWords, w[1]) : -1;
        return s >= 0 ? std::optional(E::stateChanged(WindowState(s))) : std::nullopt;
    }
    case Kind::Frame: {
        const auto f = w.size() == 2 ? parseFrame(w[1]) : std::nullopt;
        return f ? std::optional(E::frameChanged(*f)) : std::nullopt;
    }
    case Kind::Tick: {
        // parseView() checks the number of words itself, unlike the one-value kinds here.
        const auto v = parseView(w);
        return v ? std::optional(E::tick(*v)) : std::nullopt;
    }
    case Kind::TimeUp: {
        const int t = w.size() == 2 ? wordIndex(TimerWords, w[1]) : -1;
        return t >= 0 ? std::optional(E::timeUp(Timer(t))) : std::nullopt;
    }
    }
    return std::nullopt;
}

QString toText(const Action &action)
{
    using Kind = Action::Kind;
    // As in the event's toText(), each member is named in declaration order.
    [[maybe_unused]] const auto &[kind, frame, place, size, timer, ms, ending] = action;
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
    // A blank is required before the count, so "tick 640x480 x5" is five ticks of 640x480, while
    // "tick 640x480" alone is not taken for a repeat.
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
        const auto event = fromText(line);
        if (!event) {
            // The line is reported trimmed and without its repeat count. Events read before it are
            // dropped, so a caller tells a bad trace from an empty one by `error`.
            if (error)
                *error = line.toString();
            return {};
        }
        // "x0" adds nothing, though its line must still be a valid event to get this far.
        std::fill_n(std::back_inserter(events), count, *event);
    }
    return events;
}

} // namespace Placing
