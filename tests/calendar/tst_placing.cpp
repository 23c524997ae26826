// The main window's start-up placing, replayed: each window manager's real sequence of events
// (recorded with tests/realwindow/record_placing.sh) and the edge cases, through the machine
// alone, with what it answers held to the rules of placing.

#include "placingtrace.h"

#include <QFile>
#include <QTest>

using namespace Placing;
using Kind = Event::Kind;

class tst_Placing : public QObject
{
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
    void traceText_data();
    void traceText();
    void refusesWhatIsNoEvent_data();
    void refusesWhatIsNoEvent();
};

namespace {

QString recorded(const char *name)
{
    QFile file(QStringLiteral(PLACING_TRACES "/%1.trace").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("no trace %s", name);
    return QString::fromUtf8(file.readAll());
}

// The outer rectangle, `frame` around a client of `size` at `place`, lies in the middle of
// `screen` to a pixel: twice the centre is compared, so that half pixels count.
bool isCentred(QRect screen, QMarginsF frame, QPoint place, QSize size)
{
    const qreal outerX = place.x() - frame.left(), outerY = place.y() - frame.top();
    const qreal outerW = size.width() + frame.left() + frame.right();
    const qreal outerH = size.height() + frame.top() + frame.bottom();
    return qAbs(2 * outerX + outerW - 2 * screen.x() - screen.width()) <= 2
        && qAbs(2 * outerY + outerH - 2 * screen.y() - screen.height()) <= 2;
}

bool isPlacing(const Action &a)
{
    switch (a.kind) {
    case Action::Kind::SizeFor:
    case Action::Kind::PlaceClient:
    case Action::Kind::Nudge:
    case Action::Kind::PlatformGeometry:
    case Action::Kind::StartTimer:
        return true;
    default:
        return false;
    }
}

// The window as the trace's events tell it and the machine's actions make it.
struct Window
{
    QRect screen;
    QMarginsF frame;
    QSize size;
    QSize placedSize; // the size it was last sized for a frame
    QSize platformSize;
    std::optional<QPoint> onServer; // where the server has the client
    QMarginsF sizedFor;             // the frame it was last sized for
    bool viewable = false, framed = false, normal = true, shown = false;
    bool sizing = false;            // a SizeFor awaits its Sized

    void see(const Event &e);
    void take(const Action &a);
};

void Window::see(const Event &e)
{
    switch (e.kind) {
    case Kind::Begin: screen = e.screen; frame = e.frame; break;
    case Kind::Sized: placedSize = size = e.size; sizing = false; break;
    case Kind::Shown: shown = true; break;
    case Kind::Resized: size = e.size; break;
    case Kind::Moved:
        if (e.fromServer)
            onServer = e.place;
        break;
    case Kind::State: normal = e.state == WindowState::Normal; break;
    case Kind::Frame: frame = e.frame; break;
    case Kind::Tick:
        platformSize = e.view.platformSize;
        if (e.view.place) {
            onServer = e.view.place;
            viewable = e.view.viewable;
            framed = e.view.framed;
        }
        break;
    case Kind::TimeUp: break;
    }
}

void Window::take(const Action &a)
{
    switch (a.kind) {
    case Action::Kind::SizeFor: sizing = true; sizedFor = a.frame; break;
    case Action::Kind::PlaceClient: onServer = a.place; break;
    case Action::Kind::PlatformGeometry: onServer = a.place; platformSize = a.size; break;
    default: break;
    }
}

} // namespace

namespace {

// What no recording holds.
void addEdgeRows()
{
    const QString timeUp = QStringLiteral("time-up settle");
    const QString placed = QStringLiteral(R"(
        begin screen 0,0 1280x1024 frame 1,20,1,5 size 382x233
        sized 382x242
        resized 382x242
        shown
        tick 382x242 at 449,399 viewable framed x3
        time-up settle
    )");
    QTest::newRow("frame changes after placing ended: laid out only")
        << placed + QStringLiteral("frame 0,19,0,0\nframe 1,20,1,5\ntick 382x242 at 449,399 viewable framed\n")
        << timeUp;
    QTest::newRow("a resize by someone else before the window shows")
        << QStringLiteral("begin screen 0,0 1280x1024 frame 1,20,1,5 size 382x233\nsized 382x242\nresized 600x500\n"
                          "shown\ntick 600x500 at 0,0 x3\nmoved 1,20 server\n")
        << QStringLiteral("resized 600x500");
    QTest::newRow("a multi-screen desktop: centred on the window's own screen")
        << QStringLiteral("begin screen 1280,0 1920x1080 frame 1,20,1,5 size 382x233\nsized 382x242\nshown\n"
                          "tick 382x242 at 449,399 viewable framed\ntick 382x242 at 449,399 viewable framed x2\n"
                          "moved 20,40 server\ntick 382x242 at 20,40 viewable framed\ntime-up settle\n")
        << timeUp;
    QTest::newRow("off X: no place from the server, the window manager's move settles it")
        << QStringLiteral("begin screen 0,0 1280x1024 frame 0,0,0,0 size 382x233\nsized 382x267\nshown\ntick 382x267 x5\n"
                          "frame 0,37,0,0\nresized 382x233\nsized 382x233\nmoved 10,10 server\n"
                          "tick 382x233 x100\ntime-up settle\n")
        << timeUp;
}

} // namespace

void tst_Placing::replay_data()
{
    QTest::addColumn<QString>("trace");
    QTest::addColumn<QString>("endsAt"); // the event that ends placing

    const QString timeUp = QStringLiteral("time-up settle");
    const QString resizedByUser = QStringLiteral("resized 500x400 server");
    // One row for each recorded start-up: the window manager, then what happened meanwhile.
    // clang-format off
    struct Recorded { const char *row; const char *file; QString endsAt; };
    const Recorded rows[] = {
        {"openbox",                               "openbox-plain",        timeUp},
        {"openbox, Noto Sans",                    "openbox-plain-noto",   timeUp},
        // Mapped late, by its own policy and unframed first; then replays the unframed size.
        {"openbox busy: frame late, mapped aside, old size replayed", "openbox-busy", timeUp},
        // Reports the size the window was created with once it shows, then maps it aside.
        {"openbox busy: created size reported late", "openbox-busy-created-size", timeUp},
        // The same at 1.5: the created size comes back rounded, a pixel narrower.
        {"openbox busy, scaled: created size reported late, rounded", "openbox-busy-created-size-scaled", timeUp},
        {"openbox: resized by another client",    "openbox-resize",       resizedByUser},
        // Busy as well: the size the window was created with comes first, and is no resize.
        {"openbox: maximized at once",            "openbox-maximize",     QStringLiteral("state maximized")},
        {"xfwm4",                                 "xfwm4-plain",          timeUp},
        {"xfwm4 busy: frame late",                "xfwm4-busy",           timeUp},
        {"metacity",                              "metacity-plain",       timeUp},
        {"metacity busy: frame late",             "metacity-busy",        timeUp},
        {"mutter",                                "mutter-plain",         timeUp},
        {"mutter busy: frame late",               "mutter-busy",          timeUp},
        {"mutter, Wayland session",               "mutter-wayland-plain", timeUp},
        {"mutter, Wayland session, busy",         "mutter-wayland-busy",  timeUp},
        // No frame before mapping: the frame comes late, and the window is mapped aside.
        {"kwin: frame late, mapped aside",        "kwin_x11-plain",       timeUp},
        {"kwin, Noto Sans: moved aside twice",    "kwin_x11-plain-noto",  timeUp},
        {"kwin busy",                             "kwin_x11-busy",        timeUp},
        // Replays the size from before the frame, then another client resizes the window.
        {"kwin: old size replayed, then resized", "kwin_x11-resize",      resizedByUser},
        {"kwin: maximized at once",               "kwin_x11-maximize",    QStringLiteral("state maximized")},
        // weston's window manager publishes no frame and places windows itself.
        {"weston's XWayland",                     "weston-plain",         timeUp},
        {"no window manager: no frame ever",      "none-plain",           QStringLiteral("time-up mapping")},
        // Asked at each of the server's notifications, not at a poll: a tick for each change.
        {"openbox busy, ticks at notifications",  "openbox-busy-notified", timeUp},
        {"kwin busy, ticks at notifications",     "kwin_x11-busy-notified", timeUp},
        {"mutter busy, ticks at notifications",   "mutter-busy-notified", timeUp},
    };
    // clang-format on
    for (const Recorded &r : rows)
        QTest::newRow(r.row) << recorded(r.file) << r.endsAt;

    addEdgeRows();
}

namespace {

// Placed to the end: sized for the last frame it had, whatever came late, and centred with
// it where the server has it (a window manager that draws no frame places it itself).
void checkPlacedToTheEnd(const Window &atEnd, bool serverAnswers)
{
    QCOMPARE(atEnd.sizedFor, atEnd.frame);
    // A pixel apart at a fractional scale, the window system's rounding.
    QVERIFY2(near(atEnd.size, atEnd.placedSize),
             qPrintable(QStringLiteral("ended at %1x%2").arg(atEnd.size.width()).arg(atEnd.size.height())));
    QVERIFY(atEnd.onServer);
    if (atEnd.framed || !serverAnswers)
        QVERIFY2(isCentred(atEnd.screen, atEnd.frame, *atEnd.onServer, atEnd.size),
                 qPrintable(QStringLiteral("ended at %1,%2").arg(atEnd.onServer->x()).arg(atEnd.onServer->y())));
}

} // namespace

void tst_Placing::replay()
{
    QFETCH(QString, trace);
    QFETCH(QString, endsAt);
    QString refused;
    const QList<Event> events = parseTrace(trace, &refused);
    QVERIFY2(!events.isEmpty(), qPrintable(QStringLiteral("not an event: ") + refused));

    StartupPlacing machine;
    Window w;
    int endings = 0;
    QString endedAt;
    Window atEnd;
    bool serverAnswers = false; // the X server tells where it has the window
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Event &e = events[i];
        const QString where = QStringLiteral("event %1, \"%2\"").arg(i).arg(toText(e));
        const QMarginsF frameBefore = w.frame;
        w.see(e);
        serverAnswers = serverAnswers || (e.kind == Kind::Tick && e.view.place);
        const QList<Action> actions = machine.handle(e);
        for (const Action &a : actions) {
            QVERIFY2(endings == 0 || !isPlacing(a),
                     qPrintable(where + QStringLiteral(": after placing ended, ") + toText(a)));
            QVERIFY2(a.kind != Action::Kind::LayOut || endings > 0,
                     qPrintable(where + QStringLiteral(": laid out while placing, not sized anew")));
            w.take(a);
            if (a.kind == Action::Kind::Ended) {
                ++endings;
                endedAt = toText(e);
                atEnd = w;
            }
        }
        // Once placing has ended, a new frame is laid out, and nothing else happens.
        if (endings > 0 && e.kind == Kind::Frame && e.frame != frameBefore)
            QVERIFY2(actions.size() == 1 && actions[0].kind == Action::Kind::LayOut, qPrintable(where));
        if (endings > 0 || !w.shown || !w.normal || w.sizing)
            continue;
        // While it is being placed the window keeps the size it was given for its frame...
        if (e.kind == Kind::Tick && w.platformSize.isValid())
            QVERIFY2(near(w.platformSize, w.placedSize),
                     qPrintable(where + QStringLiteral(": left at a size not asked for")));
        // ... and, once the window manager has framed it on the screen, the centre.
        if (w.framed && w.viewable && w.onServer && near(w.size, w.placedSize))
            QVERIFY2(isCentred(w.screen, w.frame, *w.onServer, w.size),
                     qPrintable(where + QStringLiteral(": left off the centre")));
    }
    QCOMPARE(endings, 1);
    QCOMPARE(endedAt, endsAt);
    QCOMPARE(machine.phase(), StartupPlacing::Phase::Ended);
    QVERIFY(!machine.placing());
    if (endsAt == QLatin1String("time-up settle"))
        checkPlacedToTheEnd(atEnd, serverAnswers);
}

void tst_Placing::traceText_data()
{
    QTest::addColumn<QString>("line");
    // clang-format off
    const char *lines[] = {
        "begin screen 1280,-20 1920x1080 frame 1.33333333333,20,1,5.5 size 382x236",
        "begin screen 0,0 1280x800 frame 1,20,1,5 size 382x233",
        "sized 382x242",
        "shown",
        "resized 382x233",
        "resized 382x267 server",
        "moved -4,399",
        "moved 450,457 server",
        "state normal", "state minimized", "state maximized", "state fullscreen",
        "frame 0,41,0,0",
        "tick 382x242",
        "tick 382x242 at 449,399",
        "tick 382x242 at 449,399 viewable framed",
        "tick 382x242 at 0,0 framed",
        "time-up settle", "time-up mapping",
    };
    // clang-format on
    for (const char *line : lines)
        QTest::newRow(line) << QString::fromLatin1(line);
}

void tst_Placing::traceText()
{
    // What the start-up trace writes is what a row reads back, unchanged.
    QFETCH(QString, line);
    const auto event = fromText(line);
    QVERIFY(event);
    QCOMPARE(toText(*event), line);
    QCOMPARE(parseTrace(line + QStringLiteral(" x3\n# a remark\n")), QList<Event>(3, *event));
}

void tst_Placing::refusesWhatIsNoEvent_data()
{
    QTest::addColumn<QString>("line");
    // clang-format off
    const char *lines[] = {
        "placed 382x242", "sized", "sized 382", "sized 382x242 server", "shown now",
        "moved 1,2 user", "state sideways", "frame 1,2,3", "tick", "tick 382x242 at",
        "tick 382x242 sideways", "time-up never", "time-up poll", "begin screen 0,0 1280x1024",
        "begin screen 0,0 1280x1024 frame 1,20,1,5",
        "begin screen 0,0 1280x1024 frame 1,20,1,5 size",
        "begin screen 0,0 1280x1024 frame 1,20,1,5 382x233",
    };
    // clang-format on
    for (const char *line : lines)
        QTest::newRow(line) << QString::fromLatin1(line);
}

void tst_Placing::refusesWhatIsNoEvent()
{
    QFETCH(QString, line);
    QVERIFY(!fromText(line));
    QString refused;
    QVERIFY(parseTrace(QStringLiteral("shown\n") + line, &refused).isEmpty());
    QCOMPARE(refused, line);
}

QTEST_GUILESS_MAIN(tst_Placing)
#include "tst_placing.moc"
