// The day marked as today follows the clock while the program runs: past midnight, after a
// suspend, a clock set back or a time-zone change, the picture and what a screen reader hears
// move together, and the selected day stays where it was.

#include "accessibility.h"
#include "calendarview.h"
#include "calendarview_values.h"
#include "today.h"

#include <QAccessible>
#include <QComboBox>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <memory>

using P = CalendarView::Property;

namespace {

constexpr int Headers = 7; // the accessible table's first children; the day cells follow
constexpr int Cells = 42;
constexpr int Minute = 60 * 1000;

const CalendarView *watched = nullptr;
QList<int> described; // the day cells whose description changed, as told to screen readers
int otherEvents = 0;  // anything else told about the watched view's cells

void record(QAccessibleEvent *event)
{
    if (event->object() != watched)
        return;
    if (event->type() == QAccessible::DescriptionChanged && event->child() >= Headers)
        described.append(event->child() - Headers);
    else if (event->child() >= 0)
        ++otherEvents;
}

// What the offscreen screen holds of the view's window: what a user sees, stale or not.
QImage onScreen(CalendarView &v)
{
    return v.screen()->grabWindow(v.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A view built on `today`, showing `selected`, as it draws itself at `size`.
QImage drawnFresh(QDate today, QDate selected, QSize size)
{
    CalendarView fresh;
    fresh.setLocale(QLocale::c());
    fresh.setTodaySource([today] { return today; });
    fresh.set(P::Value, selected);
    fresh.resize(size);
    return fresh.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The day cells whose pixels differ between two pictures of the view.
QList<int> changedCells(const CalendarView &v, const QImage &a, const QImage &b)
{
    QList<int> changed;
    for (int i = 0; i < Cells; ++i) {
        const QRect r = v.cellRect(i);
        if (a.copy(r) != b.copy(r))
            changed.append(i);
    }
    return changed;
}

// The day cells that a screen reader hears are today.
QList<int> saidToday(CalendarView &v)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&v);
    QList<int> today;
    for (int i = 0; i < Cells; ++i) {
        const QString said = table->child(Headers + i)->text(QAccessible::Description);
        if (said.split(QStringLiteral(", ")).contains(QStringLiteral("today")))
            today.append(i);
    }
    return today;
}

QList<int> onPage(std::initializer_list<int> cells)
{
    QList<int> on;
    for (int c : cells)
        if (c >= 0 && !on.contains(c))
            on.append(c);
    std::sort(on.begin(), on.end());
    return on;
}

} // namespace

class tst_CalendarViewToday : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void nextLook_data();
    void nextLook();
    void followsTheClock_data();
    void followsTheClock();
    void activationLooksAtOnce();
    void theSystemClockShowsOneDate();
};

void tst_CalendarViewToday::initTestCase()
{
    Accessibility::setWatcher(record);
}

void tst_CalendarViewToday::init()
{
    described.clear();
    otherEvents = 0;
}

void tst_CalendarViewToday::nextLook_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<int>("toMidnight"); // -1: more than a minute away

    QTest::newRow("noon waits a minute") << QTime(12, 0) << -1;
    QTest::newRow("just after midnight waits a minute") << QTime(0, 0) << -1;
    QTest::newRow("a minute to midnight waits a minute") << QTime(23, 59) << Minute;
    QTest::newRow("ten seconds to midnight") << QTime(23, 59, 50) << 10000;
    QTest::newRow("a moment to midnight") << QTime(23, 59, 59, 999) << 1;
}

void tst_CalendarViewToday::nextLook()
{
    QFETCH(QTime, now);
    QFETCH(int, toMidnight);
    const int wait = msecsToNextDayCheck(now);
    if (toMidnight < 0 || toMidnight >= Minute) {
        QCOMPARE(wait, Minute); // a suspend or a clock change shows within a minute
    } else {
        // Just past midnight: not so soon that the old day is read, nor a noticeable while late.
        QVERIFY2(wait > toMidnight && wait <= toMidnight + 100, qPrintable(QString::number(wait)));
    }
}

void tst_CalendarViewToday::followsTheClock_data()
{
    QTest::addColumn<QDate>("selected");
    QTest::addColumn<QDate>("before");
    QTest::addColumn<int>("beforeCell");
    QTest::addColumn<QDate>("after");
    QTest::addColumn<int>("afterCell");

    // December 2026 from Monday: 30 November in cell 0, 1 December in cell 1 ... 31 December
    // in cell 31, 1 January in cell 32, 10 January in the last; -1 is off the page.
    const QDate mid(2026, 12, 15);
    QTest::newRow("midnight into the next month's days")
        << mid << QDate(2026, 12, 31) << 31 << QDate(2027, 1, 1) << 32;
    QTest::newRow("midnight leaves the selected day")
        << QDate(2026, 12, 22) << QDate(2026, 12, 22) << 22 << QDate(2026, 12, 23) << 23;
    QTest::newRow("midnight onto the selected day")
        << QDate(2026, 12, 23) << QDate(2026, 12, 22) << 22 << QDate(2026, 12, 23) << 23;
    QTest::newRow("a suspend of two weeks")
        << mid << QDate(2026, 12, 10) << 10 << QDate(2026, 12, 24) << 24;
    QTest::newRow("a suspend past the page")
        << mid << QDate(2026, 12, 28) << 28 << QDate(2027, 1, 20) << -1;
    QTest::newRow("the clock set back two days")
        << mid << QDate(2026, 12, 22) << 22 << QDate(2026, 12, 20) << 20;
    QTest::newRow("the clock set right from a year ahead")
        << mid << QDate(2027, 12, 22) << -1 << QDate(2026, 12, 22) << 22;
    QTest::newRow("a time zone behind the date line")
        << mid << QDate(2027, 1, 1) << 32 << QDate(2026, 12, 31) << 31;
    QTest::newRow("the same day") << mid << QDate(2026, 12, 22) << 22 << QDate(2026, 12, 22) << 22;
}

void tst_CalendarViewToday::followsTheClock()
{
    QFETCH(QDate, selected);
    QFETCH(QDate, before);
    QFETCH(int, beforeCell);
    QFETCH(QDate, after);
    QFETCH(int, afterCell);

    QDate clock = before;
    auto v = std::make_unique<CalendarView>();
    watched = v.get();
    v->setLocale(QLocale::c());
    v->setTodaySource([&clock] { return clock; });
    v->set(P::Value, selected);
    v->resize(420, 260);
    v->show();
    QVERIFY(QTest::qWaitForWindowExposed(v.get()));
    v->clearFocus(); // no focus mark, so that the picture compares with a fresh view's
    auto *look = v->findChild<QTimer *>(QStringLiteral("todayCheck"));
    QVERIFY(look);
    QVERIFY(look->isActive());
    QVERIFY(look->interval() > 0 && look->interval() <= Minute);

    const QImage was = onScreen(*v);
    QCOMPARE(was, drawnFresh(before, selected, v->size()));
    QCOMPARE(saidToday(*v), onPage({beforeCell}));
    init();

    // The clock has moved, the view not yet looked: picture and screen reader agree on the
    // day they showed.
    clock = after;
    QCOMPARE(v->today(), before);
    QCOMPARE(saidToday(*v), onPage({beforeCell}));
    QCOMPARE(onScreen(*v), was);

    look->stop(); // as a single-shot timer is when it fires
    QVERIFY(QMetaObject::invokeMethod(look, "timeout"));
    QCOMPARE(v->today(), after);
    QCOMPARE(v->get(P::Value).toDate(), selected); // the user's day stays
    const QImage now = onScreen(*v);
    QCOMPARE(now, drawnFresh(after, selected, v->size()));
    const QList<int> moved = before == after ? QList<int>() : onPage({beforeCell, afterCell});
    QCOMPARE(changedCells(*v, was, now), moved);
    QCOMPARE(saidToday(*v), onPage({afterCell}));
    std::sort(described.begin(), described.end());
    QCOMPARE(described, moved); // told of both cells, and of nothing else
    QCOMPARE(otherEvents, 0);
    QVERIFY(look->isActive()); // and looks again
    QVERIFY(look->interval() > 0 && look->interval() <= Minute);
}

void tst_CalendarViewToday::activationLooksAtOnce()
{
    // Back at the window after a suspend, the user need not wait for the timer.
    QDate clock(2026, 12, 22);
    CalendarView v;
    v.setLocale(QLocale::c());
    v.setTodaySource([&clock] { return clock; });
    v.set(P::Value, clock);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    clock = clock.addDays(3);
    QCOMPARE(v.today(), QDate(2026, 12, 22));
    v.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&v));
    QCOMPARE(v.today(), QDate(2026, 12, 25));
    QCOMPARE(saidToday(v), QList<int>{25});
    QCOMPARE(v.get(P::Value).toDate(), QDate(2026, 12, 22));
}

// The view on the system's clock, as the program starts it, with the main window's load step
// selecting the view's today: the title's date, the year selector, the month list and the
// selected cell show one day. CTest runs this under libfaketime, too, with the clock far
// past the last supported year and before the first: today is then the nearest day the view
// has.
void tst_CalendarViewToday::theSystemClockShowsOneDate()
{
    const QDate clock = QDate::currentDate();
    QDate expected = clock;
    if (clock.year() > CalendarValues::LastYear)
        expected = QDate(CalendarValues::LastYear, 12, 31);
    else if (clock.year() < CalendarValues::FirstYear)
        expected = QDate(CalendarValues::FirstYear, 1, 1);
    QVERIFY(clock.isValid());
    qInfo("the clock's date: %d-%02d-%02d", clock.year(), clock.month(), clock.day());

    CalendarView view;
    view.setLocale(QLocale::c());
    view.set(P::Value, view.today());
    QCOMPARE(view.today(), expected);
    QCOMPARE(view.get(P::Value).toDate(), expected);
    QCOMPARE(view.findChild<QSpinBox *>("yearSelector")->value(), expected.year());
    QCOMPARE(view.findChild<QComboBox *>("monthList")->currentIndex(), expected.month() - 1);
    const QList<QAccessibleInterface *> selected =
        QAccessible::queryAccessibleInterface(&view)->tableInterface()->selectedCells();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->text(QAccessible::Name), QLocale::c().toString(expected, QLocale::LongFormat));
}

QTEST_MAIN(tst_CalendarViewToday)
#include "tst_calendarview_today.moc"
