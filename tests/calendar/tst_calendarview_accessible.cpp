// The month view as a screen reader reads it, through QAccessible.

#include "accessibility.h"
#include "calendarview.h"

#include <QAccessible>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include <memory>

using P = CalendarView::Property;

namespace {

// Records the accessibility events the month view sends and checks them, along with the names,
// states and rectangles its QAccessible interfaces report. A watcher installed once for the run
// copies each event into one file-wide log, which the tests then filter by event type and reduce
// to names. Each test gets a fresh view on 22 December 2026 and an empty log, so a check on the
// log sees what happened since the view was shown. Tests that need the focus first wait for it and
// empty the log again, so that just the move under test is left in it.
struct Seen
{
    QAccessible::Event type;
    // An index among the view's children, as child() takes it, or -1 when the event is for the
    // view itself.
    int child;
    QString name; // of the child the event is for, or of the view
};

// At file scope because the watcher is a plain function with no test object to reach. It grows
// until cleared, so a test that counts events must clear it just before the step it measures.
QList<Seen> seen;

// Copies what it needs while the event is being delivered. The name is read now, not when a test
// looks, so an entry keeps the name the child had at that moment even if a later page change
// renames it. With no interface the name is a null string.
void record(QAccessibleEvent *event)
{
    QAccessibleInterface *iface = event->accessibleInterface();
    seen.append({event->type(), event->child(), iface ? iface->text(QAccessible::Name) : QString()});
}

// Keeps the order of arrival, which the selection checks rely on. The result is a copy, so it
// outlives a later seen.clear().
QList<Seen> seenOf(QAccessible::Event type)
{
    QList<Seen> of;
    for (const Seen &s : std::as_const(seen))
        if (s.type == type)
            of.append(s);
    return of;
}

QStringList namesOf(const QList<Seen> &events)
{
    QStringList names;
    for (const Seen &s : events)
        names << s.name;
    return names;
}

// The header children come before the cells, so the cell at a row and column is child Headers +
// row * 7 + column. For row 3, column 1 that is 7 + 21 + 1 = 29.
constexpr int Headers = 7;

} // namespace

class tst_CalendarViewAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableNamesAndHeaders_data();
    void tableNamesAndHeaders();
    void cellStates();
    void cellDescriptions_data();
    void cellDescriptions();
    void geometry();
    void selectorsKeepTheirNames();
    void keyboardMoveIsHeard_data();
    void keyboardMoveIsHeard();
    void mouseMoveIsHeard();
    void focusEnteringIsHeard();
    void newPageRenamesTheCells();
    void settingsRenameWhatTheyChange_data();
    void settingsRenameWhatTheyChange();

private:
    // Qt keeps the interface and owns it, so it must not be deleted. It belongs to the current
    // view and is asked for anew in each test, since cleanup() destroys that view.
    QAccessibleInterface *table() const { return QAccessible::queryAccessibleInterface(m_view.get()); }
    // Rows and columns count from 0 and leave the header row out: cell(0, 0) is the first date,
    // not a weekday name.
    QAccessibleInterface *cell(int row, int column) const
    {
        return table()->tableInterface()->cellAt(row, column);
    }
    // Null both when no cell is selected and when several are, so a non-null result also proves
    // that the selection is a single date.
    QAccessibleInterface *selectedCell() const
    {
        const auto cells = table()->tableInterface()->selectedCells();
        return cells.size() == 1 ? cells.front() : nullptr;
    }

    std::unique_ptr<CalendarView> m_view;
};

void tst_CalendarViewAccessible::initTestCase()
{
    Accessibility::setWatcher(record);
}

// Leaves the first weekday at its default, which the tests with fixed positions take to be Monday:
// 30 November is then cell 0 and 22 December is cell 22, at row 3, column 1.
void tst_CalendarViewAccessible::init()
{
    m_view = std::make_unique<CalendarView>();
    // Fixes the names to English, whatever the locale of the machine running the test.
    m_view->setLocale(QLocale::c());
    // A fixed today keeps the "today" description on a known cell, whatever day the test runs.
    m_view->setTodaySource([] { return QDate(2026, 12, 22); });
    m_view->set(P::Value, QDate(2026, 12, 22));
    m_view->resize(420, 260);
    m_view->show();
    // Focus and screen coordinates need a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Drops the events sent while the view was set up and shown.
    seen.clear();
}

// The view goes first, so that events sent during its destruction are cleared too and do not reach
// the next test.
void tst_CalendarViewAccessible::cleanup()
{
    m_view.reset();
    seen.clear();
}

// First weekdays run from 1 for Sunday to 7 for Saturday. An empty cell name stands for a date
// outside the years 1 to 9999.
void tst_CalendarViewAccessible::tableNamesAndHeaders_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("value");
    QTest::addColumn<int>("firstWeekday");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstHeader");
    QTest::addColumn<QString>("lastHeader");
    QTest::addColumn<QString>("firstCell");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("lastCell");

    // The name is the full month whatever the title shows; the cells follow the first day.
    QTest::newRow("English, December 2026 from Monday")
        << QLocale::c() << QDate(2026, 12, 22) << 2 << "December 2026" << "Monday" << "Sunday"
        << "Monday, 30 November 2026" << "Tuesday, 22 December 2026"
        << "Sunday, 10 January 2027";
    QTest::newRow("English, December 2026 from Sunday")
        << QLocale::c() << QDate(2026, 12, 22) << 1 << "December 2026" << "Sunday"
        << "Saturday" << "Sunday, 29 November 2026" << "Tuesday, 22 December 2026"
        << "Saturday, 9 January 2027";
    // 1 February is itself a Monday, so no day of January comes before it, and cell 41 is 41 days
    // later, 14 March.
    QTest::newRow("English, February 2021 from Monday starts on its first day")
        << QLocale::c() << QDate(2021, 2, 28) << 2 << "February 2021" << "Monday" << "Sunday"
        << "Monday, 1 February 2021" << "Sunday, 28 February 2021"
        << "Sunday, 14 March 2021";
    // The selected day sits in the last column of the first row: 24 February is cell 0 and 1 March
    // is cell 6, which makes it child 7 + 0 + 6 = 13.
    QTest::newRow("English, March 2024 from Saturday")
        << QLocale::c() << QDate(2024, 3, 1) << 7 << "March 2024" << "Saturday" << "Friday"
        << "Saturday, 24 February 2024" << "Friday, 1 March 2024"
        << "Friday, 5 April 2024";
    QTest::newRow("Russian, December 2026 from Monday")
        << QLocale(QLocale::Russian) << QDate(2026, 12, 22) << 2 << "Декабрь 2026\u202Fг."
        << "понедельник" << "воскресенье" << "понедельник, 30 ноября 2026 г."
        << "вторник, 22 декабря 2026 г." << "воскресенье, 10 января 2027 г.";
    // 1 January of year 1 is a Monday, so with weeks from Sunday cell 0 falls on the day before it
    // and has no date to name. Cell 41 is then 40 days after 1 January, 10 February.
    QTest::newRow("January of the first year: the days before it are empty")
        << QLocale::c() << QDate(1, 1, 3) << 1 << "January 1" << "Sunday" << "Saturday" << ""
        << "Wednesday, 3 January 0001" << "Saturday, 10 February 0001";
    // 29 November is cell 0, so 31 December is cell 32 and the cells after it have no date.
    QTest::newRow("December of the last year: the days after it are empty")
        << QLocale::c() << QDate(9999, 12, 31) << 2 << "December 9999" << "Monday" << "Sunday"
        << "Monday, 29 November 9999" << "Friday, 31 December 9999" << "";
    QTest::newRow("Russian, January 2027 from Wednesday")
        << QLocale(QLocale::Russian) << QDate(2027, 1, 1) << 4 << "Январь 2027\u202Fг." << "среда"
        << "вторник" << "среда, 30 декабря 2026 г." << "пятница, 1 января 2027 г."
        << "вторник, 9 февраля 2027 г.";
}

void tst_CalendarViewAccessible::tableNamesAndHeaders()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, value);
    QFETCH(int, firstWeekday);
    m_view->setLocale(locale);
    m_view->set(P::FirstWeekday, firstWeekday);
    m_view->set(P::Value, value);
    // The two shortest lengths are set to show that what is read does not follow what is drawn:
    // the full names are still expected below.
    m_view->set(P::DayNameLength, 0);   // drawn as one letter
    m_view->set(P::MonthNameLength, 0); // drawn as "Dec"

    QAccessibleInterface *t = table();
    QVERIFY(t);
    QCOMPARE(t->role(), QAccessible::Table);
    QTEST(t->text(QAccessible::Name), "title");
    QAccessibleTableInterface *grid = t->tableInterface();
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 6);
    QCOMPARE(grid->columnCount(), 7);
    QTEST(grid->columnDescription(0), "firstHeader");
    QTEST(grid->columnDescription(6), "lastHeader");

    // The header a cell reports is the one a screen reader says with it.
    const auto headers = cell(3, 6)->tableCellInterface()->columnHeaderCells();
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.front()->role(), QAccessible::ColumnHeader);
    QTEST(headers.front()->text(QAccessible::Name), "lastHeader");
    // Children 0 to 6 are the headers, so a header reached as a child and one reached through the
    // table must agree.
    QCOMPARE(t->child(0)->text(QAccessible::Name), grid->columnDescription(0));

    QCOMPARE(cell(0, 0)->role(), QAccessible::Cell);
    QTEST(cell(0, 0)->text(QAccessible::Name), "firstCell");
    QTEST(cell(5, 6)->text(QAccessible::Name), "lastCell");
    QVERIFY(selectedCell());
    QTEST(selectedCell()->text(QAccessible::Name), "selected");
    // Ties the two ways to address a cell together: its child index must follow from its row and
    // column, past the headers.
    QCOMPARE(t->indexOfChild(selectedCell()), Headers
             + selectedCell()->tableCellInterface()->rowIndex() * 7
             + selectedCell()->tableCellInterface()->columnIndex());
}

void tst_CalendarViewAccessible::cellStates()
{
    QAccessibleInterface *selected = cell(3, 1); // Tuesday 22 December
    QAccessibleInterface *other = cell(3, 2);
    // Compares pointers: the same cell must come back as the same interface however it is reached.
    // The tests on childAt() and focusChild() count on this too.
    QCOMPARE(selected, selectedCell());
    QVERIFY(selected->state().selected);
    QVERIFY(selected->state().selectable);
    QVERIFY(selected->state().focusable);
    QVERIFY(!selected->state().focused); // the view does not have the focus yet
    QVERIFY(!other->state().selected);
    QVERIFY(other->state().selectable);
    QVERIFY(selected->tableCellInterface()->isSelected());
    QVERIFY(!other->tableCellInterface()->isSelected());

    m_view->setFocus();
    // Focus arrives through the event loop, so it is waited for rather than read straight after
    // setFocus().
    QTRY_VERIFY(m_view->hasFocus());
    // The interface fetched before the focus came is used again, so its state must be worked out
    // when asked for, not when it was made.
    QVERIFY(selected->state().focused);
    QVERIFY(!other->state().focused);
    // The table and its selected cell both report the focus; focusChild() tells which cell has it.
    QVERIFY(table()->state().focused);
    QCOMPARE(table()->focusChild(), selected);
}

// The value stays on 22 December in each row, so the page is the same and just today and the
// locale vary.
void tst_CalendarViewAccessible::cellDescriptions_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("description");

    // December 2026 from Monday: 30 November in the first cell, 10 January in the last.
    const QLocale en = QLocale::c();
    const QLocale ru(QLocale::Russian);
    const QLocale tr(QLocale::Turkish);
    QTest::newRow("today") << en << QDate(2026, 12, 22) << 3 << 1 << "today";
    QTest::newRow("a day of the month") << en << QDate(2026, 12, 22) << 3 << 2 << "";
    QTest::newRow("previous month") << en << QDate(2026, 12, 22) << 0 << 0 << "previous month";
    QTest::newRow("next month") << en << QDate(2026, 12, 22) << 5 << 6 << "next month";
    // Both descriptions apply to the last cell, 10 January: today comes first, then the month,
    // joined by a comma.
    QTest::newRow("today in the next month")
        << en << QDate(2027, 1, 10) << 5 << 6 << "today, next month";
    QTest::newRow("Russian today") << ru << QDate(2026, 12, 22) << 3 << 1 << "сегодня";
    QTest::newRow("Russian previous month") << ru << QDate(2026, 12, 22) << 0 << 0
                                            << "предыдущий месяц";
    // Row 5, column 0 is cell 35, which is 4 January.
    QTest::newRow("Turkish next month") << tr << QDate(2026, 12, 22) << 5 << 0 << "sonraki ay";
    QTest::newRow("another language says it in English")
        << QLocale(QLocale::German) << QDate(2026, 12, 22) << 3 << 1 << "today";
}

void tst_CalendarViewAccessible::cellDescriptions()
{
    QFETCH(QLocale, locale);
    QFETCH(QDate, today);
    QFETCH(int, row);
    QFETCH(int, column);
    m_view->setLocale(locale);
    // Captured by value because the view keeps the source after this function has returned, until
    // cleanup() destroys it.
    m_view->setTodaySource([today] { return today; });
    QTEST(cell(row, column)->text(QAccessible::Description), "description");
}

void tst_CalendarViewAccessible::geometry()
{
    // Each cell lies where it is drawn, so a screen reader's pointer finds the date under it.
    for (int row : {0, 2, 5}) {
        // The corners, the edge middles and one inner cell: an offset or a wrong cell size would
        // show in at least one of them.
        for (int column : {0, 3, 6}) {
            QAccessibleInterface *c = cell(row, column);
            const QRect drawn = m_view->cellRect(row * 7 + column);
            // cellRect() is in the view's coordinates while accessible rectangles are in the
            // screen's, so the corner is mapped and the size kept.
            QCOMPARE(c->rect(), QRect(m_view->mapToGlobal(drawn.topLeft()), drawn.size()));
            const QPoint centre = c->rect().center();
            QCOMPARE(table()->childAt(centre.x(), centre.y()), c);
        }
    }
    // Column 4 counted from Monday is Friday.
    const QRect header = m_view->headerRect(4);
    const QPoint at = m_view->mapToGlobal(header.center());
    QCOMPARE(table()->childAt(at.x(), at.y())->text(QAccessible::Name), QStringLiteral("Friday"));
}

void tst_CalendarViewAccessible::selectorsKeepTheirNames()
{
    // The interface's words, whatever the view's language; the month on view is the month
    // list's value.
    m_view->setLocale(QLocale(QLocale::Russian));
    QAccessibleInterface *t = table();
    // The two selectors come after the headers and cells: 7 + 42 puts the month list at 49 and the
    // year at 50, of 51 children.
    QCOMPARE(t->childCount(), Headers + 42 + 2);
    QAccessibleInterface *month = t->child(Headers + 42);
    QAccessibleInterface *year = t->child(Headers + 42 + 1);
    QCOMPARE(month->role(), QAccessible::ComboBox);
    QCOMPARE(month->text(QAccessible::Name), QStringLiteral("Month"));
    QCOMPARE(month->text(QAccessible::Value), QStringLiteral("Декабрь"));
    QCOMPARE(year->text(QAccessible::Name), QStringLiteral("Year"));
    QCOMPARE(month->parent(), t);
    auto *list = m_view->findChild<QComboBox *>(QStringLiteral("monthList"));
    // The month list is a widget with an interface of its own. Looked up from the widget, it must
    // still be found at the same place in the table.
    QCOMPARE(t->indexOfChild(QAccessible::queryAccessibleInterface(list)), Headers + 42);
}

// Each move stays within December 2026, which the check for no renamed cells depends on.
void tst_CalendarViewAccessible::keyboardMoveIsHeard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    QTest::newRow("Right") << int(Qt::Key_Right) << "Tuesday, 22 December 2026"
                           << "Wednesday, 23 December 2026";
    QTest::newRow("Up a week") << int(Qt::Key_Up) << "Tuesday, 22 December 2026"
                               << "Tuesday, 15 December 2026";
    QTest::newRow("Home") << int(Qt::Key_Home) << "Tuesday, 22 December 2026"
                          << "Tuesday, 1 December 2026";
}

void tst_CalendarViewAccessible::keyboardMoveIsHeard()
{
    QFETCH(int, key);
    m_view->setFocus();
    QTRY_VERIFY(m_view->hasFocus());
    // Lets events still queued from gaining the focus arrive before the log is cleared; otherwise
    // they would be counted as part of the key's move.
    QTest::qWait(0);
    seen.clear();
    QTest::keyClick(m_view.get(), Qt::Key(key));

    // The old cell reports it is no longer selected, the new one that it is, and the focus
    // moves to it: what a screen reader speaks.
    const QList<Seen> selection = seenOf(QAccessible::Selection);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The order matters as well as the names: the old date comes first, then the new one.
    QCOMPARE(namesOf(selection), QStringList({from, to}));
    QCOMPARE(namesOf(seenOf(QAccessible::Focus)), QStringList{to});
    QCOMPARE(selectedCell()->text(QAccessible::Name), to);
    QVERIFY(selectedCell()->state().focused);
    QVERIFY(seenOf(QAccessible::NameChanged).isEmpty()); // the same page
}

void tst_CalendarViewAccessible::mouseMoveIsHeard()
{
    m_view->setFocus();
    QTRY_VERIFY(m_view->hasFocus());
    QTest::qWait(0);
    seen.clear();
    // Row 4, column 3 is cell 31, which is 31 December and so on the same page. The click takes
    // the view's own coordinates, so nothing is mapped to the screen.
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, m_view->cellRect(4 * 7 + 3).center());
    QCOMPARE(namesOf(seenOf(QAccessible::Selection)),
             QStringList({"Tuesday, 22 December 2026", "Thursday, 31 December 2026"}));
    QCOMPARE(namesOf(seenOf(QAccessible::Focus)), QStringList{"Thursday, 31 December 2026"});

    // Without the focus the selection still says it moved; the focus is the mouse's to give.
    m_view->clearFocus();
    // Cleared after the focus is given up, so that what follows comes from set() alone.
    seen.clear();
    m_view->set(P::Value, QDate(2026, 12, 24));
    QCOMPARE(namesOf(seenOf(QAccessible::Selection)),
             QStringList({"Thursday, 31 December 2026", "Thursday, 24 December 2026"}));
    QVERIFY(seenOf(QAccessible::Focus).isEmpty());
}

void tst_CalendarViewAccessible::focusEnteringIsHeard()
{
    // After the view's own focus event, the selected cell's: the date follows the table's name.
    m_view->setFocus();
    // Waits on the log rather than on hasFocus(), since the event is what is being tested.
    QTRY_VERIFY(!seenOf(QAccessible::Focus).isEmpty());
    const QList<Seen> focus = seenOf(QAccessible::Focus);
    QCOMPARE(focus.back().name, QStringLiteral("Tuesday, 22 December 2026"));
    // Child 29 is the cell of 22 December, not the view itself.
    QCOMPARE(focus.back().child, Headers + 3 * 7 + 1);
}

void tst_CalendarViewAccessible::newPageRenamesTheCells()
{
    m_view->setFocus();
    QTRY_VERIFY(m_view->hasFocus());
    QTest::qWait(0);
    seen.clear();
    // Moves by a month and keeps the day, from 22 December to 22 January, so the table's own name
    // changes as well as the cells'.
    QTest::keyClick(m_view.get(), Qt::Key_PageDown);
    QCOMPARE(table()->text(QAccessible::Name), QStringLiteral("January 2027"));
    const QStringList renamed = namesOf(seenOf(QAccessible::NameChanged));
    QVERIFY(renamed.contains(QStringLiteral("January 2027")));
    QVERIFY(renamed.contains(QStringLiteral("Monday, 28 December 2026"))); // the first cell
    QCOMPARE(namesOf(seenOf(QAccessible::Focus)), QStringList{"Friday, 22 January 2027"});
    // The old date is not on the new page, so only the new cell reports its selection.
    QCOMPARE(namesOf(seenOf(QAccessible::Selection)), QStringList{"Friday, 22 January 2027"});
}

// All values are whole numbers, so one column serves the different properties. With weeks from
// Thursday, cell 0 goes back to 26 November.
void tst_CalendarViewAccessible::settingsRenameWhatTheyChange_data()
{
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("firstHeader");
    QTest::addColumn<QString>("firstCell");

    QTest::newRow("first weekday Sunday")
        << int(P::FirstWeekday) << 1 << "Sunday" << "Sunday, 29 November 2026";
    QTest::newRow("first weekday Thursday")
        << int(P::FirstWeekday) << 5 << "Thursday" << "Thursday, 26 November 2026";
    QTest::newRow("short day names are still read in full")
        << int(P::DayNameLength) << 0 << "Monday" << "Monday, 30 November 2026";
    QTest::newRow("short month name, the table still full")
        << int(P::MonthNameLength) << 0 << "Monday" << "Monday, 30 November 2026";
}

void tst_CalendarViewAccessible::settingsRenameWhatTheyChange()
{
    QFETCH(int, property);
    QFETCH(int, value);
    QVERIFY(m_view->set(P(property), value));
    QTEST(table()->tableInterface()->columnDescription(0), "firstHeader");
    QTEST(cell(0, 0)->text(QAccessible::Name), "firstCell");
    QCOMPARE(table()->text(QAccessible::Name), QStringLiteral("December 2026"));
    // Every name is told again, so a screen reader that keeps names reads the new ones.
    const QList<Seen> renamed = seenOf(QAccessible::NameChanged);
    // One event for the table, 7 for the headers and 42 for the cells, 50 in all. The month and
    // year selectors are not among them, as their names stay the same.
    QCOMPARE(renamed.size(), 1 + Headers + 42);
    QFETCH(QString, firstHeader);
    // The table's own event comes first, so entry 1 is the first header. The size check above
    // returns from the test if it fails, which keeps this index in range.
    QCOMPARE(renamed[1].name, firstHeader);

    seen.clear();
    m_view->setLocale(QLocale(QLocale::Russian));
    // A new language renames the same 50, counted from an empty log.
    QCOMPARE(seenOf(QAccessible::NameChanged).size(), 1 + Headers + 42);
    QCOMPARE(table()->text(QAccessible::Name), QStringLiteral("Декабрь 2026\u202Fг."));
}

QTEST_MAIN(tst_CalendarViewAccessible)
#include "tst_calendarview_accessible.moc"
