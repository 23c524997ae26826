/*
 * Tests a calendar control from the outside: through set() and get(), through keys and clicks, and
 * by measuring the pixels it paints. Most pixel tests make a shown view with makeView(), grab it
 * with shot(), and look for rows, columns or areas of a known palette colour. seenGrid() rebuilds
 * the month grid from its painted lines, and selectedCell() uses that grid to tell which day is
 * filled, so the painted page is checked against the value. These two need both grids switched on.
 * The last tests call the CalendarMonth functions directly with fixed dates and locales.
 */
#include "../darkdesktop.h"
#include "calendarview.h"
#include "calendarview_month.h"
#include "twips.h"
#include "units.h"

#include <QComboBox>
#include <QPainter>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using P = CalendarView::Property;

// Lets the property enum be a column of test data, as in addColumn<P>("id"). It has to stand at
// global scope, outside any namespace.
Q_DECLARE_METATYPE(CalendarView::Property)

class tst_CalendarView : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
    // first to fill its rows. A new test needs its declaration here, or it is not run.
    void initialValues_data();
    void initialValues();
    void setReadsBack_data();
    void setReadsBack();
    void refused_data();
    void refused();

    void gridLines_data();
    void gridLines();
    void bevels_data();
    void bevels();
    void evenAtEveryScale_data();
    void evenAtEveryScale();
    void selectors_data();
    void selectors();
    void selectorsChangeTheMonth();
    void colours_data();
    void colours();
    void headerTextLength();
    void titleTextLength();
    void fullNamesStayInTheirColumns();
    void firstWeekdayComesFirst_data();
    void firstWeekdayComesFirst();
    void valueShowsMonthAndDay_data();
    void valueShowsMonthAndDay();
    void keyboard_data();
    void keyboard();
    void clickSelectsDay();
    void todayIsFramedNotFilled();
    void readsOnEitherDesktop_data();
    void readsOnEitherDesktop();
    void pickedColoursAsPicked();
    void fillsItsSize_data();
    void fillsItsSize();

    void texts_data();
    void texts();
    void cells_data();
    void cells();
};

namespace {

// At 15 twips a pixel the designed size is 377 by 200 pixels, the numbers behind the worked
// examples below.
constexpr int DesignedWidth = 5655;
constexpr int DesignedHeight = 3000;
// A Wednesday. With the week starting on Monday the page begins on 30 November, so this day is in
// column 2 of row 1, both counted from 0.
const QDate Shown(2026, 12, 9);

// A view at a given size in twips, showing `Shown`, with today off the page so its frame
// does not mix with the selection.
std::unique_ptr<CalendarView> makeView(int widthTwips = DesignedWidth,
                                       int heightTwips = DesignedHeight)
{
    auto v = std::make_unique<CalendarView>();
    // The view asks this function for today instead of the clock, so the pixels do not depend on
    // the day the tests run.
    v->setTodaySource([] { return QDate(2001, 1, 1); });
    v->set(P::Value, Shown);
    v->setWidthTwips(float(widthTwips));
    v->setHeightTwips(float(heightTwips));
    v->show();
    // A warning and not QVERIFY, which returns without a value and so cannot stand in a function
    // that returns the view.
    if (!QTest::qWaitForWindowExposed(v.get()))
        qWarning("view not exposed");
    return v;
}

// A view of the designed size with cells of `effect` (0 flat, 1 raised, 2 pressed) and both
// grids on or off.
std::unique_ptr<CalendarView> makeStyledView(int effect, bool grid)
{
    auto v = makeView();
    // The grid tests below may need a flat or bevelled view, so a refused style is reported here;
    // the caller's pixel checks would otherwise fail with no hint of the cause.
    if (!v->set(P::CellEffect, effect) || !v->set(P::HorizontalGrid, grid)
        || !v->set(P::VerticalGrid, grid))
        qWarning("styles refused");
    return v;
}

QImage shot(CalendarView &v)
{
    // One fixed format makes pixels comparable between shots and leaves no transparency to account
    // for. The grab includes the child widgets, so the selectors are in the picture too.
    return v.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor paletteColour(const CalendarView &v, quint32 value)
{
    // Resolved against the view's own palette and not the application's, so a test that changes
    // the view's palette still looks for the colour that view paints.
    return Colour::toQColor(value, v.palette());
}

// Close to `c`, allowing for the edges of anti-aliased text.
bool near(QRgb px, const QColor &c, int tolerance = 48)
{
    // Each channel is tested by itself: with the default of 48, a green pixel of (40, 215, 40)
    // passes for pure green and (60, 255, 0) does not.
    return qAbs(qRed(px) - c.red()) <= tolerance && qAbs(qGreen(px) - c.green()) <= tolerance
           && qAbs(qBlue(px) - c.blue()) <= tolerance;
}

using Match = std::function<bool(QRgb)>;

Match exactly(const QColor &c)
{
    // Alpha is masked off on both sides, so only red, green and blue decide. The colour is copied
    // into the function, which may outlive `c`.
    return [rgb = c.rgb() & 0xFFFFFFu](QRgb px) { return (px & 0xFFFFFFu) == rgb; };
}

// Image rows (y from `from` on) in which at least `fraction` of the pixels match.
QList<int> rowsWhere(const QImage &img, const Match &match, double fraction, int from)
{
    // Rows come out in ascending order, as runs() needs. At 377 pixels wide, a share of 0.9 means
    // at least 340 matching pixels, which text or a selector's edge does not reach by chance.
    QList<int> rows;
    for (int y = from; y < img.height(); ++y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += match(img.pixel(x, y)) ? 1 : 0;
        if (n >= fraction * img.width())
            rows.append(y);
    }
    return rows;
}

// Image columns in which at least `fraction` of the pixels of rows from..to-1 match.
QList<int> columnsWhere(const QImage &img, const Match &match, double fraction, int from,
                        int to)
{
    // `from` must be below `to`: over an empty range the test is 0 >= 0 and each column would
    // match.
    QList<int> columns;
    for (int x = 0; x < img.width(); ++x) {
        int n = 0;
        for (int y = from; y < to; ++y)
            n += match(img.pixel(x, y)) ? 1 : 0;
        if (n >= fraction * (to - from))
            columns.append(x);
    }
    return columns;
}

QRect boundsWhere(const QImage &img, const Match &match, QRect area = {})
{
    // The default QRect is null and stands for the whole image.
    if (area.isNull())
        area = img.rect();
    // Starts null, and uniting a null rectangle with a pixel gives that pixel. With no match the
    // result stays null, so callers can test isEmpty().
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (match(img.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

int countWhere(const QImage &img, const Match &match, QRect area = {})
{
    // As in boundsWhere(), a null area is the whole image.
    if (area.isNull())
        area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(img.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

// Runs of consecutive numbers, as [first, last] pairs.
QList<QPair<int, int>> runs(const QList<int> &values)
{
    // The values must be ascending. For example 3, 4, 7 gives [3, 4] and [7, 7], so a line two
    // pixels thick counts as one line.
    QList<QPair<int, int>> out;
    for (int v : values) {
        if (!out.isEmpty() && out.last().second == v - 1)
            out.last().second = v;
        else
            out.append({v, v});
    }
    return out;
}

// The month grid as the pixels show it, found from the grid lines: the header's rule and
// the lines between rows and between columns (both grids on).
struct SeenGrid
{
    // With both grids on there are six of these: the rule and five lines between six rows. The
    // columns have six lines between seven columns and none at the outer edges.
    QList<int> rowLines; // the header's rule first
    QList<int> columnLines;

    // Row and column of a point, counting the lines above and left of it.
    QPoint cellOf(QPoint p) const
    {
        // Starts at -1 because the header's rule counts as a line: a point just below it gets row
        // 0, and one in the header gets -1. A point on a line belongs to the cell before it.
        int row = -1;
        for (int y : rowLines)
            row += p.y() > y ? 1 : 0;
        int column = 0;
        for (int x : columnLines)
            column += p.x() > x ? 1 : 0;
        return {column, row};
    }
    QPoint centreOf(int column, int row, QSize size) const
    {
        // The first and last columns, and the last row, have no line on their outer side, so the
        // view's edge stands in for it. Columns run 0 to 6 and rows 0 to 5; the line lists must be
        // complete, since they are indexed unchecked.
        const int left = column == 0 ? 0 : columnLines[column - 1];
        const int right = column == 6 ? size.width() : columnLines[column];
        const int top = rowLines[row];
        const int bottom = row == 5 ? size.height() : rowLines[row + 1];
        return {(left + right) / 2, (top + bottom) / 2};
    }
};

SeenGrid seenGrid(CalendarView &v)
{
    const QImage img = shot(v);
    const Match line = exactly(paletteColour(v, Colour::ButtonShadow));
    SeenGrid g;
    g.rowLines = rowsWhere(img, line, 0.9, 0);
    // The rule must be found first: the columns are measured from just below it, so that the title
    // and header do not count against the 0.9 share. Without any line this is 0 and the lists are
    // left short for the caller to notice.
    const int top = g.rowLines.value(0);
    g.columnLines = columnsWhere(img, line, 0.9, top + 1, img.height());
    return g;
}

// The selection's fill: the palette's highlight, deepened as far as its white number needs
// to read at 5:1.
QColor selectionFill(const CalendarView &v)
{
    return DesignedFace::readable(v.palette().color(QPalette::Highlight),
                                  v.palette().color(QPalette::HighlightedText), 5.0);
}

// The selected day's cell, seen as the selection's fill below the header.
QPoint selectedCell(CalendarView &v)
{
    const QImage img = shot(v);
    const SeenGrid grid = seenGrid(v);
    // Starts below the rule, which keeps a highlight inside the selectors or the title row out of
    // the search.
    const QRect days(QPoint(0, grid.rowLines.value(0) + 1), img.rect().bottomRight());
    // The day's number leaves holes in the fill, but the bounding box spans them, so its centre
    // lies in the cell. Both grids must be on, or cellOf() has too few lines to count.
    const QRect fill = boundsWhere(img, exactly(selectionFill(v)), days);
    return grid.cellOf(fill.center());
}

} // namespace

void tst_CalendarView::initialValues_data()
{
    QTest::addColumn<P>("id");
    QTest::addColumn<QVariant>("expected");
    // Each value is written with its exact type, since the test compares types as well as values:
    // 16 bits for weekday and lengths, 32 for the effect, unsigned for colours.
    QTest::newRow("FirstWeekday Monday") << P::FirstWeekday << QVariant::fromValue(qint16(2));
    QTest::newRow("DayNameLength medium") << P::DayNameLength << QVariant::fromValue(qint16(1));
    QTest::newRow("MonthNameLength full") << P::MonthNameLength
                                          << QVariant::fromValue(qint16(2));
    QTest::newRow("CellEffect flat") << P::CellEffect << QVariant::fromValue(qint32(0));
    QTest::newRow("DateSelectors on") << P::DateSelectors << QVariant(true);
    QTest::newRow("HorizontalGrid on") << P::HorizontalGrid << QVariant(true);
    QTest::newRow("VerticalGrid on") << P::VerticalGrid << QVariant(true);
    // A colour number keeps red in its lowest byte and blue in the third, the reverse of QRgb, so
    // 0x00FF0000 is blue.
    QTest::newRow("MonthColor blue") << P::MonthColor << QVariant::fromValue(0x00FF0000u);
    QTest::newRow("DayColor black") << P::DayColor << QVariant::fromValue(0x00000000u);
}

void tst_CalendarView::initialValues()
{
    QFETCH(P, id);
    QFETCH(QVariant, expected);
    // Read before the view is made and compared as a range below, so the test holds when midnight
    // passes in between.
    const QDate before = QDate::currentDate();
    CalendarView v;
    const QVariant got = v.get(id);
    // Compared by itself because QVariant equality converts between number types: an int 2 would
    // equal a 16-bit 2.
    QCOMPARE(got.metaType(), expected.metaType());
    QCOMPARE(got, expected);

    // Until the window sets it, the view shows today.
    const QDate value = v.get(P::Value).toDate();
    QVERIFY(value >= before && value <= QDate::currentDate());
}

void tst_CalendarView::setReadsBack_data()
{
    QTest::addColumn<P>("id");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");

    // Shorthands for the three stored number types. In the rows, the first value may have another
    // type than the second: set() converts, and get() gives the property's own type.
    const auto s = [](int n) { return QVariant::fromValue(qint16(n)); };
    const auto i = [](int n) { return QVariant::fromValue(qint32(n)); };
    const auto c = [](quint32 n) { return QVariant::fromValue(n); };

    QTest::newRow("Value date") << P::Value << QVariant(QDate(2027, 2, 28))
                                << QVariant(QDate(2027, 2, 28));
    // The time of day is dropped: 2 January 2030 at 10:00 reads back as the date alone.
    QTest::newRow("Value date and time") << P::Value
                                         << QVariant(QDateTime(QDate(2030, 1, 2), QTime(10, 0)))
                                         << QVariant(QDate(2030, 1, 2));
    QTest::newRow("Value ISO text") << P::Value << QVariant(QStringLiteral("2024-02-29"))
                                    << QVariant(QDate(2024, 2, 29));
    QTest::newRow("FirstWeekday Sunday") << P::FirstWeekday << s(1) << s(1);
    QTest::newRow("FirstWeekday Saturday as int") << P::FirstWeekday << QVariant(7) << s(7);
    QTest::newRow("FirstWeekday as text") << P::FirstWeekday << QVariant(QStringLiteral("4"))
                                          << s(4);
    // A double without a fraction is taken as its whole number; 2.5 is among the refused values
    // further down.
    QTest::newRow("FirstWeekday whole double") << P::FirstWeekday << QVariant(3.0) << s(3);
    QTest::newRow("DayNameLength short") << P::DayNameLength << s(0) << s(0);
    QTest::newRow("DayNameLength full") << P::DayNameLength << s(2) << s(2);
    QTest::newRow("MonthNameLength short") << P::MonthNameLength << s(0) << s(0);
    QTest::newRow("MonthNameLength full") << P::MonthNameLength << QVariant(2u) << s(2);
    QTest::newRow("CellEffect raised") << P::CellEffect << i(1) << i(1);
    QTest::newRow("CellEffect pressed as short") << P::CellEffect << s(2) << i(2);
    QTest::newRow("DateSelectors false") << P::DateSelectors << QVariant(false) << QVariant(false);
    // A number other than 0 reads as true, -1 included, and get() then returns a bool and not the
    // number that was set.
    QTest::newRow("DateSelectors -1 is true") << P::DateSelectors << s(-1) << QVariant(true);
    QTest::newRow("HorizontalGrid 0 is false") << P::HorizontalGrid << s(0) << QVariant(false);
    QTest::newRow("VerticalGrid 1 is true") << P::VerticalGrid << QVariant(1) << QVariant(true);
    QTest::newRow("VerticalGrid false") << P::VerticalGrid << QVariant(false) << QVariant(false);
    QTest::newRow("MonthColor red") << P::MonthColor << c(0x000000FFu) << c(0x000000FFu);
    // With the top bit set this is negative as a signed int; the same 32 bits must come back as
    // unsigned.
    QTest::newRow("MonthColor system as signed") << P::MonthColor
                                                 << QVariant(qint32(0x80000010u))
                                                 << c(0x80000010u);
    QTest::newRow("DayColor white as int") << P::DayColor << QVariant(0x00FFFFFF)
                                           << c(0x00FFFFFFu);
    QTest::newRow("DayColor system 8") << P::DayColor << c(0x80000008u) << c(0x80000008u);
}

void tst_CalendarView::setReadsBack()
{
    QFETCH(P, id);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    CalendarView v;
    // The view is never shown here: setting and reading properties must work without a window.
    QVERIFY(v.set(id, value));
    const QVariant got = v.get(id);
    QCOMPARE(got.metaType(), expected.metaType());
    QCOMPARE(got, expected);
}

void tst_CalendarView::refused_data()
{
    QTest::addColumn<P>("id");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("Value empty") << P::Value << QVariant();
    QTest::newRow("Value invalid date") << P::Value << QVariant(QDate());
    QTest::newRow("Value bad text") << P::Value << QVariant(QStringLiteral("soon"));
    QTest::newRow("Value a number") << P::Value << QVariant(45000);
    // QDate itself accepts this year, so the refusal has to come from the view's own range of
    // years 1 to 9999, with the next row for the upper end.
    QTest::newRow("Value before year 1") << P::Value << QVariant(QDate(-5, 1, 1));
    QTest::newRow("Value after 9999") << P::Value << QVariant(QDate(10000, 1, 1));
    QTest::newRow("FirstWeekday 0") << P::FirstWeekday << QVariant(0);
    QTest::newRow("FirstWeekday 8") << P::FirstWeekday << QVariant(8);
    // 65538 is 65536 + 2: cut to 16 bits it would become 2, a valid weekday, so the range has to
    // be checked before the value is narrowed.
    QTest::newRow("FirstWeekday beyond 16 bits") << P::FirstWeekday << QVariant(65538);
    QTest::newRow("FirstWeekday fraction") << P::FirstWeekday << QVariant(2.5);
    QTest::newRow("FirstWeekday text") << P::FirstWeekday << QVariant(QStringLiteral("Monday"));
    // Converted to a number, true would be 1 and thus a valid weekday; a Boolean is refused by its
    // type.
    QTest::newRow("FirstWeekday Boolean") << P::FirstWeekday << QVariant(true);
    QTest::newRow("FirstWeekday date") << P::FirstWeekday << QVariant(QDate(2026, 1, 1));
    QTest::newRow("DayNameLength 3") << P::DayNameLength << QVariant(3);
    QTest::newRow("DayNameLength -1") << P::DayNameLength << QVariant(-1);
    // The month's name has only the lengths 0 and 2, although 1 is valid for the weekday names.
    QTest::newRow("MonthNameLength 1") << P::MonthNameLength << QVariant(1);
    QTest::newRow("MonthNameLength empty") << P::MonthNameLength << QVariant();
    QTest::newRow("CellEffect 3") << P::CellEffect << QVariant(3);
    QTest::newRow("CellEffect -1") << P::CellEffect << QVariant(-1);
    QTest::newRow("DateSelectors text") << P::DateSelectors << QVariant(QStringLiteral("yes"));
    QTest::newRow("HorizontalGrid empty") << P::HorizontalGrid << QVariant();
    QTest::newRow("VerticalGrid date") << P::VerticalGrid << QVariant(QDate(2026, 1, 1));
    // The top byte must be 0 for a plain colour; system colours have 0x80 there, and the next row
    // shows their index has to fit the lowest byte.
    QTest::newRow("MonthColor top byte") << P::MonthColor << QVariant(0x01000000);
    QTest::newRow("MonthColor system index too wide") << P::MonthColor
                                                      << QVariant(0x80000100u);
    QTest::newRow("MonthColor -1") << P::MonthColor << QVariant(-1);
    // This is 2 to the power 32: cut to 32 bits it would be 0, a valid black.
    QTest::newRow("MonthColor beyond 32 bits") << P::MonthColor
                                               << QVariant(qint64(0x100000000));
    QTest::newRow("DayColor text") << P::DayColor << QVariant(QStringLiteral("red"));
}

void tst_CalendarView::refused()
{
    QFETCH(P, id);
    QFETCH(QVariant, value);
    auto v = makeView();
    const QVariant before = v->get(id);
    // Taken before the refused set(), so the comparison at the end shows that a refused value
    // changes neither the stored property nor anything painted.
    const QImage pixels = shot(*v);
    QVERIFY(!v->set(id, value));
    QCOMPARE(v->get(id), before);
    QCOMPARE(shot(*v), pixels);
}

void tst_CalendarView::gridLines_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // Two sizes, 377 by 200 and 800 by 500 pixels, each with the four combinations of the grids:
    // eight rows.
    for (const auto &[name, w, h] : {std::tuple{"designed", DesignedWidth, DesignedHeight},
                                     std::tuple{"large", 12000, 7500}}) {
        QTest::addRow("%s, both", name) << w << h << true << true;
        QTest::addRow("%s, horizontal only", name) << w << h << true << false;
        QTest::addRow("%s, vertical only", name) << w << h << false << true;
        QTest::addRow("%s, none", name) << w << h << false << false;
    }
}

void tst_CalendarView::gridLines()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    auto v = makeView(width, height);
    QVERIFY(v->set(P::HorizontalGrid, horizontal));
    QVERIFY(v->set(P::VerticalGrid, Boolean::encode(vertical)));

    const QImage img = shot(*v);
    const Match line = exactly(paletteColour(*v, Colour::ButtonShadow));
    // The header's rule is always there; below it, five lines between six rows.
    const QList<int> rowLines = rowsWhere(img, line, 0.9, 0);
    // Checked before the count so that first() below has a line to return, whatever the horizontal
    // grid is.
    QVERIFY(!rowLines.isEmpty());
    QCOMPARE(rowLines.size(), horizontal ? 6 : 1);
    // Looked for below the rule only, where a column line must run nearly the full height to
    // count.
    const QList<int> columnLines = columnsWhere(img, line, 0.9, rowLines.first() + 1,
                                                img.height());
    QCOMPARE(columnLines.size(), vertical ? 6 : 0);
    // The expected places are whole-number divisions: at 377 pixels wide they are 53, 107, 161,
    // 215, 269 and 323.
    if (vertical) {
        // Evenly spread: every column is within a pixel of a seventh of the width.
        for (int i = 0; i < 6; ++i)
            QVERIFY(qAbs(columnLines[i] - (i + 1) * img.width() / 7) <= 1);
    }
}

void tst_CalendarView::bevels_data()
{
    QTest::addColumn<int>("effect");
    // Bevels are tried with and without the grid because the grid's lines lie between the cells,
    // just where one cell's lit edge meets the next one's dark edge.
    QTest::addColumn<bool>("grid");
    QTest::newRow("raised, no grid") << 1 << false;
    QTest::newRow("raised, with grid") << 1 << true;
    QTest::newRow("pressed, no grid") << 2 << false;
    QTest::newRow("pressed, with grid") << 2 << true;
    QTest::newRow("flat") << 0 << true;
}

void tst_CalendarView::bevels()
{
    QFETCH(int, effect);
    QFETCH(bool, grid);
    auto v = makeStyledView(effect, grid);

    const QImage img = shot(*v);
    const QPalette &pal = v->palette();
    const Match light = exactly(pal.color(QPalette::Light));
    const QColor dark = pal.color(QPalette::Dark);
    const QColor shadow = pal.color(QPalette::Shadow);
    // The dark side of a bevel has two steps, one in each of these colours, so either counts as
    // the dark edge here and both merge into one run.
    const Match darkEdge = [dark, shadow](QRgb px) {
        return exactly(dark)(px) || exactly(shadow)(px);
    };
    // The lower half holds whole rows of cells, clear of the title and header.
    const int from = img.height() / 2;
    // Half the pixels is enough, where a grid line needs 0.9: an edge seen along a whole row is
    // pieced together from seven separate cells.
    const auto lightRows = runs(rowsWhere(img, light, 0.5, from));
    const auto darkRows = runs(rowsWhere(img, darkEdge, 0.5, from));
    const auto lightColumns = runs(columnsWhere(img, light, 0.5, from, img.height()));
    const auto darkColumns = runs(columnsWhere(img, darkEdge, 0.5, from, img.height()));
    // Flat cells must show no lit edge. The dark runs are left unchecked, since the grid's own
    // lines may fall among them.
    if (effect == 0) {
        QVERIFY(lightRows.isEmpty());
        QVERIFY(lightColumns.isEmpty());
        return;
    }
    // Makes sure there is something to check, as the loop below would pass with no lit edges at
    // all. The lower half holds at least two rows of cells, and seven columns cross it.
    QVERIFY(lightRows.size() >= 2);
    QVERIFY(lightColumns.size() >= 6);

    // A cell's lit edge faces its own dark edge across the cell and meets the neighbour's
    // dark edge across a line: top-left lit when raised, bottom-right lit when pressed.
    const auto check = [effect](const QList<QPair<int, int>> &lit,
                                const QList<QPair<int, int>> &darkRuns, const char *what) {
        for (const auto &l : lit) {
            // Far-off values that mean no dark run on that side. The conditions below test for
            // them, so that a cell at the view's edge, which has no neighbour there, still passes.
            int before = -1000000;
            int after = 1000000;
            // Finds the nearest dark run on each side of the lit one; a run that overlaps it
            // counts for neither side.
            for (const auto &dr : darkRuns) {
                if (dr.second < l.first)
                    before = qMax(before, dr.second);
                if (dr.first > l.second)
                    after = qMin(after, dr.first);
            }
            const int gapAfter = after - l.second;
            const int gapBefore = l.first - before;
            // For instance, lit at 100 to 101 with dark runs ending at 98 and starting at 150: the
            // gap before is 2, the neighbour's edge, and the gap after is 49, the cell's own far
            // edge.
            if (effect == 1 && !(gapAfter > 8 && (gapBefore <= 2 || before < 0))) {
                qWarning("%s: lit edge at %d, dark %d before, %d after", what, l.first,
                         gapBefore, gapAfter);
                return false;
            }
            // The mirror of the raised case: the wide gap lies before the lit edge and the narrow
            // one after it.
            if (effect == 2 && !(gapBefore > 8 && (gapAfter <= 2 || after > 100000))) {
                qWarning("%s: lit edge at %d, dark %d before, %d after", what, l.first,
                         gapBefore, gapAfter);
                return false;
            }
        }
        return true;
    };
    QVERIFY(check(lightRows, darkRows, "rows"));
    QVERIFY(check(lightColumns, darkColumns, "columns"));
}

void tst_CalendarView::evenAtEveryScale_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("grid");
    // The fractional scales matter most: there a pixel of the design is no whole number of device
    // pixels, and rounding each line by itself would make some wider than others.
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        QTest::addRow("%g, flat grid", scale) << scale << 0 << true;
        QTest::addRow("%g, raised, with grid", scale) << scale << 1 << true;
        QTest::addRow("%g, pressed, no grid", scale) << scale << 2 << false;
    }
}

// At every scale factor each kind of line is one width, a pixel of the design in whole device
// pixels, and the cells between the lines differ by a device pixel at most. The view is drawn
// into a picture at that scale a menu bar's height below its top, as in the window, where its
// origin falls between device pixels.
void tst_CalendarView::evenAtEveryScale()
{
    QFETCH(double, scale);
    QFETCH(int, effect);
    QFETCH(bool, grid);
    auto v = makeStyledView(effect, grid);
    // At 1.25 this puts the view's top at 26.25 device pixels and at 1.75 at 36.75; at 1 and 2 it
    // falls on a whole pixel.
    constexpr int Below = 21;
    // Marks what the view did not paint, so it must be a colour that the view itself does not use
    // at its edges.
    const QColor outside(255, 0, 255);
    // Rounded up so the last partly covered pixel fits: at 1.25, 377 pixels become 471.25 and the
    // picture is 472 wide.
    QImage picture(qCeil(v->width() * scale), qCeil((v->height() + Below) * scale),
                   QImage::Format_RGB32);
    // With the ratio set, the painter and render() work in the design's pixels and the scaling
    // happens underneath, as on a scaled screen.
    picture.setDevicePixelRatio(scale);
    picture.fill(outside);
    {
        // The block ends the painter before the picture is read and copied.
        QPainter p(&picture);
        v->render(&p, QPoint(0, Below));
    }
    // From here on the picture is measured in device pixels.
    picture.setDevicePixelRatio(1);
    // The view's own pixels: what it painted of the picture.
    const QImage img = picture.copy(boundsWhere(picture, [&outside](QRgb px) {
        return !exactly(outside)(px);
    }));
    // The width expected of a line: 1 at scales 1 and 1.25, and 2 at 1.5, 1.75 and 2, as
    // qRound(1.5) is 2.
    const int line = qMax(1, qRound(scale));
    const QPalette &pal = v->palette();
    const Match gridLine = exactly(paletteColour(*v, Colour::ButtonShadow));
    // The default of -1 makes a missing rule fail the next check instead of passing for a rule at
    // row 0.
    const int rule = rowsWhere(img, gridLine, 0.9, 0).value(0, -1);
    QVERIFY(rule > 0);
    const int below = rule + line; // the first row of cells
    const auto widths = [](const QList<QPair<int, int>> &spans) {
        QList<int> w;
        for (const auto &[first, last] : spans)
            w.append(last - first + 1);
        return w;
    };
    // An empty list fails on purpose: std::all_of is true for no values, and a view without lines
    // would then pass.
    const auto allOf = [](const QList<int> &values, int expected) {
        return !values.isEmpty() && std::all_of(values.begin(), values.end(),
                                                [expected](int x) { return x == expected; });
    };
    const auto even = [](const QList<int> &cells) {
        // The list must not be empty, as both iterators are read. between() appends at least the
        // last cell, so its results qualify.
        const auto [least, most] = std::minmax_element(cells.begin(), cells.end());
        return *most - *least <= 1;
    };
    // The cells between the lines, and between the outer lines and the view's edges.
    const auto between = [](const QList<QPair<int, int>> &lines, int from, int to) {
        // Lines at [10, 11] and [22, 23] from 0 to 34 give cells of 12 - 2 = 10, then 10 and 10:
        // the lines' own pixels belong to no cell.
        QList<int> cells;
        int start = from;
        for (const auto &[first, last] : lines) {
            cells.append(first - start);
            start = last + 1;
        }
        cells.append(to - start);
        return cells;
    };
    if (effect == 0) {
        const auto rows = runs(rowsWhere(img, gridLine, 0.9, 0));
        const auto columns = runs(columnsWhere(img, gridLine, 0.9, below, img.height()));
        QCOMPARE(rows.size(), 6); // the rule and five lines
        QCOMPARE(columns.size(), 6);
        QVERIFY2(allOf(widths(rows), line), qPrintable(QDebug::toString(widths(rows))));
        QVERIFY2(allOf(widths(columns), line), qPrintable(QDebug::toString(widths(columns))));
        // The first run is the header's rule. It is left out because the cells start below it, at
        // `below`.
        const QList<int> cellRows = between(rows.mid(1), below, img.height());
        const QList<int> cellColumns = between(columns, 0, img.width());
        QVERIFY2(even(cellRows), qPrintable(QDebug::toString(cellRows)));
        QVERIFY2(even(cellColumns), qPrintable(QDebug::toString(cellColumns)));
        return;
    }
    // A cell's two steps of edge, each a line wide: lit twice on one side, on the other
    // its shadow and, within, the dark step; the grid's lines between cells are dark too.
    const int from = (below + img.height()) / 2; // whole rows of cells, clear of the header
    // Each colour is measured alone, with its expected width beside it: at scale 1.5, with lines
    // of 2, the lit run is 4 device pixels and the shadow and dark runs are 2 each.
    const QList<QPair<Match, int>> edges{{exactly(pal.color(QPalette::Light)), 2 * line},
                                         {exactly(pal.color(QPalette::Shadow)), line},
                                         {exactly(pal.color(QPalette::Dark)), line}};
    for (const auto &[edge, width] : edges) {
        auto rowRuns = runs(rowsWhere(img, edge, 0.5, from));
        if (!rowRuns.isEmpty() && rowRuns.first().first == from)
            rowRuns.removeFirst(); // cut by where the look starts
        const QList<int> across = widths(rowRuns);
        // The columns need no such trimming: the look spans the view's full width and cuts no run
        // short.
        const QList<int> down = widths(runs(columnsWhere(img, edge, 0.5, from, img.height())));
        QVERIFY2(allOf(across, width) && allOf(down, width),
                 qPrintable(QDebug::toString(across) + QDebug::toString(down)));
    }
}

void tst_CalendarView::selectors_data()
{
    QTest::addColumn<QVariant>("shown");
    QTest::addColumn<bool>("expected");
    QTest::newRow("shown") << QVariant(true) << true;
    QTest::newRow("hidden") << QVariant(false) << false;
    QTest::newRow("shown as -1") << QVariant(-1) << true;
    QTest::newRow("hidden as 0") << QVariant(0) << false;
}

void tst_CalendarView::selectors()
{
    QFETCH(QVariant, shown);
    QFETCH(bool, expected);
    auto v = makeView();
    // The opposite is set first, so that the second set() has to make the change; the selectors
    // start out shown, and a set() that did nothing would otherwise pass for true.
    QVERIFY(v->set(P::DateSelectors, !expected));
    QVERIFY(v->set(P::DateSelectors, shown));
    QCOMPARE(v->get(P::DateSelectors), QVariant(expected));

    auto *month = v->findChild<QComboBox *>(QStringLiteral("monthList"));
    auto *year = v->findChild<QSpinBox *>(QStringLiteral("yearSelector"));
    QVERIFY(month && year);
    QCOMPARE(month->isVisible(), expected);
    QCOMPARE(year->isVisible(), expected);

    // The title moves aside for the selectors and is centred without them.
    QVERIFY(v->set(P::MonthColor, 0x000000FFu));
    const QImage img = shot(*v);
    // Pure red, set just above, is used nowhere else in the view, so its bounds are the title's.
    // near() takes in the smoothed edges of the letters.
    const QRect title = boundsWhere(img, [](QRgb px) { return near(px, Qt::red); });
    QVERIFY(!title.isEmpty());
    if (expected) {
        QVERIFY(v->rect().contains(month->geometry()));
        QVERIFY(v->rect().contains(year->geometry()));
        QVERIFY(title.right() < month->geometry().left());
        QVERIFY(month->geometry().right() < year->geometry().left());
        QVERIFY(title.left() < 12);
        // The selectors sit in the title row, above the weekday names.
        QVERIFY(year->geometry().bottom() < seenGrid(*v).rowLines.first());
    } else {
        // At 377 pixels wide the middle is 188; eight pixels are allowed for the uneven space
        // around the letters.
        QVERIFY(qAbs(title.center().x() - img.width() / 2) <= 8);
    }
}

void tst_CalendarView::selectorsChangeTheMonth()
{
    auto v = makeView();
    auto *month = v->findChild<QComboBox *>(QStringLiteral("monthList"));
    auto *year = v->findChild<QSpinBox *>(QStringLiteral("yearSelector"));
    QVERIFY(month && year);
    QVERIFY(v->set(P::Value, QDate(2027, 1, 31)));
    QCOMPARE(month->currentIndex(), 0);
    QCOMPARE(year->value(), 2027);

    month->setCurrentIndex(1); // the day is held to February's end
    QCOMPARE(v->get(P::Value).toDate(), QDate(2027, 2, 28));
    // 2028 is a leap year, yet the day stays the 28th: the 31st chosen at first is not remembered
    // once February has cut it.
    year->setValue(2028);
    QCOMPARE(v->get(P::Value).toDate(), QDate(2028, 2, 28));

    // And from the keyboard.
    QTest::keyClick(month, Qt::Key_Down);
    QCOMPARE(v->get(P::Value).toDate(), QDate(2028, 3, 28));
    QTest::keyClick(year, Qt::Key_Up);
    QCOMPARE(v->get(P::Value).toDate(), QDate(2029, 3, 28));
    // The page of March 2029 starts on Monday 26 February, so the 28th is 30 days on: 30 / 7 is
    // row 4, and the remainder 2 is the column.
    QCOMPARE(selectedCell(*v), QPoint(2, 4)); // Wednesday 28 March 2029

    // A typed year takes effect once, at Enter.
    year->selectAll();
    QTest::keyClicks(year, QStringLiteral("1999"));
    // Four digits are typed and nothing has changed yet. If each keystroke counted, the view would
    // pass through the years 1, 19 and 199 on the way.
    QCOMPARE(v->get(P::Value).toDate(), QDate(2029, 3, 28));
    QTest::keyClick(year, Qt::Key_Return);
    QCOMPARE(v->get(P::Value).toDate(), QDate(1999, 3, 28));
}

void tst_CalendarView::colours_data()
{
    QTest::addColumn<quint32>("monthColour");
    QTest::addColumn<quint32>("dayColour");
    QTest::newRow("red title, green days") << 0x000000FFu << 0x0000FF00u;
    QTest::newRow("green title, red days") << 0x0000FF00u << 0x000000FFu;
    // These two are looked up in the palette, unlike the fixed colours of the other rows, which is
    // why the test gives the view a palette of its own.
    QTest::newRow("system colours") << 0x80000008u << 0x80000017u;
}

void tst_CalendarView::colours()
{
    QFETCH(quint32, monthColour);
    QFETCH(quint32, dayColour);
    auto v = makeView();
    // Give the system colours used here their own hues, to tell them apart.
    QPalette pal = v->palette();
    // The two hues differ by 120 in green and 200 in blue, more than twice the tolerance of 48, so
    // no pixel can pass for both the title and the weekday names.
    pal.setColor(QPalette::Text, QColor(200, 0, 200));
    pal.setColor(QPalette::ToolTipText, QColor(230, 120, 0));
    v->setPalette(pal);
    QVERIFY(v->set(P::MonthColor, monthColour));
    QVERIFY(v->set(P::DayColor, dayColour));

    const QImage img = shot(*v);
    const QColor month = paletteColour(*v, monthColour);
    const QColor day = paletteColour(*v, dayColour);
    const Match isMonth = [month](QRgb px) { return near(px, month); };
    const Match isDay = [day](QRgb px) { return near(px, day); };
    const QRect title = boundsWhere(img, isMonth);
    const QRect header = boundsWhere(img, isDay);
    // More than a few pixels are asked for, so that stray smoothed edges cannot stand in for a
    // painted text.
    QVERIFY(countWhere(img, isMonth) > 30);
    QVERIFY(countWhere(img, isDay) > 30);
    // The title's text lies above the weekday names, which lie above the days.
    QVERIFY(title.bottom() < header.top());
    // The default grid is still on, so the first line found is the header's rule, and the weekday
    // names must end above it.
    const int rule = seenGrid(*v).rowLines.first();
    QVERIFY(header.bottom() < rule);
    // One line each, and each spreads across: "December 2026" and seven names.
    QVERIFY(title.height() < 16);
    QVERIFY(header.height() < 16);
    // At 377 pixels wide the names must span more than 282, which one or two names in the middle
    // would not.
    QVERIFY(header.width() > img.width() * 3 / 4);
}

void tst_CalendarView::headerTextLength()
{
    // 800 pixels wide, about 114 a column, so that the full names have room and the ink grows with
    // the length.
    auto v = makeView(12000, 6000);
    QVERIFY(v->set(P::DayColor, 0x0000FF00u));
    const auto inkOf = [&v](int length) {
        // QVERIFY cannot be used in a lambda that returns a number. A refused length gives -1,
        // which breaks the growing order checked below.
        if (!v->set(P::DayNameLength, length))
            return -1;
        const QImage img = shot(*v);
        return countWhere(img, [](QRgb px) { return near(px, Qt::green); });
    };
    const int narrow = inkOf(0);
    const int medium = inkOf(1);
    const int full = inkOf(2);
    QVERIFY(narrow > 0);
    QVERIFY2(narrow < medium && medium < full,
             qPrintable(QStringLiteral("%1 %2 %3").arg(narrow).arg(medium).arg(full)));
}

void tst_CalendarView::titleTextLength()
{
    for (bool selectors : {true, false}) {
        auto v = makeView();
        QVERIFY(v->set(P::DateSelectors, selectors));
        const auto widthOf = [&v](int length) {
            if (!v->set(P::MonthNameLength, length))
                return -1;
            const QImage img = shot(*v);
            // The title is found by its initial blue, so this test leaves MonthColor unset.
            return boundsWhere(img, [](QRgb px) { return near(px, Qt::blue); }).width();
        };
        const int full = widthOf(2);
        const int shortName = widthOf(0);
        // "December 2026" against "Dec 2026": five characters narrower.
        QVERIFY2(full - shortName > 30, qPrintable(QString::number(full - shortName)));
    }
}

void tst_CalendarView::fullNamesStayInTheirColumns()
{
    // A column is about 53 pixels here.
    auto v = makeView(); // too narrow for "Wednesday" in full
    QVERIFY(v->set(P::DayNameLength, 2));
    QVERIFY(v->set(P::DayColor, 0x0000FF00u));
    const QImage img = shot(*v);
    const SeenGrid grid = seenGrid(*v);
    const int rule = grid.rowLines.first();
    const QRect header(0, rule - 20, img.width(), 20);
    for (int x : grid.columnLines) {
        // Three pixels wide, the line and one on each side. The doubled tolerance of 96 also
        // catches the faint edge of a letter that reaches the line.
        const QRect around(x - 1, header.top(), 3, header.height());
        QCOMPARE(countWhere(img, [](QRgb px) { return near(px, Qt::green, 96); }, around), 0);
    }
}

void tst_CalendarView::firstWeekdayComesFirst_data()
{
    QTest::addColumn<int>("firstWeekday");
    QTest::addColumn<int>("column"); // of Tuesday 1 December 2026
    // The column is (3 - firstWeekday + 7) % 7, with Tuesday as 3 when Sunday is 1: for a week
    // starting on Wednesday, 4, that is 6, the last column.
    QTest::newRow("Sunday") << 1 << 2;
    QTest::newRow("Monday") << 2 << 1;
    QTest::newRow("Tuesday") << 3 << 0;
    QTest::newRow("Wednesday") << 4 << 6;
    QTest::newRow("Thursday") << 5 << 5;
    QTest::newRow("Friday") << 6 << 4;
    QTest::newRow("Saturday") << 7 << 3;
}

void tst_CalendarView::firstWeekdayComesFirst()
{
    QFETCH(int, firstWeekday);
    QFETCH(int, column);
    auto v = makeView();
    QVERIFY(v->set(P::Value, QDate(2026, 12, 1)));
    QVERIFY(v->set(P::FirstWeekday, qint16(firstWeekday)));
    QCOMPARE(v->get(P::FirstWeekday), QVariant::fromValue(qint16(firstWeekday)));
    // The first of the month is always in row 0, whatever the week starts with, so only the column
    // moves.
    QCOMPARE(selectedCell(*v), QPoint(column, 0));
    QCOMPARE(CalendarMonth::weekdayInColumn(column, firstWeekday), Qt::Tuesday);
}

void tst_CalendarView::valueShowsMonthAndDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QPoint>("cell"); // column, row; the week starts on Monday
    QTest::newRow("first of a month") << QDate(2026, 12, 1) << QPoint(1, 0);
    QTest::newRow("last of a month") << QDate(2026, 12, 31) << QPoint(3, 4);
    // February 2027 has 28 days and starts on a Monday, so it fills rows 0 to 3 exactly and the
    // last day ends row 3.
    QTest::newRow("month starting on Monday") << QDate(2027, 2, 28) << QPoint(6, 3);
    QTest::newRow("leap day") << QDate(2024, 2, 29) << QPoint(3, 4);
    // August 2026 starts on a Saturday, which pushes the 31st into the sixth row, the last the
    // page has.
    QTest::newRow("sixth row") << QDate(2026, 8, 31) << QPoint(0, 5);
    QTest::newRow("year 1") << QDate(1, 1, 1) << QPoint(0, 0);
    QTest::newRow("year 9999") << QDate(9999, 12, 31) << QPoint(4, 4);
}

void tst_CalendarView::valueShowsMonthAndDay()
{
    QFETCH(QDate, date);
    QFETCH(QPoint, cell);
    auto v = makeView();
    QVERIFY(v->set(P::Value, date));
    QCOMPARE(v->get(P::Value), QVariant(date));
    // The painted cell is checked beside the property, so a value stored without turning the page
    // would fail.
    QCOMPARE(selectedCell(*v), cell);
    auto *month = v->findChild<QComboBox *>(QStringLiteral("monthList"));
    auto *year = v->findChild<QSpinBox *>(QStringLiteral("yearSelector"));
    QCOMPARE(month->currentIndex(), date.month() - 1);
    QCOMPARE(year->value(), date.year());
}

void tst_CalendarView::keyboard_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QDate>("to");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Left") << QDate(2026, 12, 9) << int(Qt::Key_Left) << none
                          << QDate(2026, 12, 8);
    QTest::newRow("Right into next year") << QDate(2026, 12, 31) << int(Qt::Key_Right) << none
                                          << QDate(2027, 1, 1);
    QTest::newRow("Up a week") << QDate(2026, 12, 3) << int(Qt::Key_Up) << none
                               << QDate(2026, 11, 26);
    QTest::newRow("Down a week") << QDate(2026, 12, 9) << int(Qt::Key_Down) << none
                                 << QDate(2026, 12, 16);
    // 31 March has no counterpart in February, so the day is held to the 28th, as when the month
    // list changes the month.
    QTest::newRow("Page Up holds the day") << QDate(2027, 3, 31) << int(Qt::Key_PageUp) << none
                                           << QDate(2027, 2, 28);
    QTest::newRow("Page Down") << QDate(2026, 12, 9) << int(Qt::Key_PageDown) << none
                               << QDate(2027, 1, 9);
    QTest::newRow("Ctrl+Page Down a year") << QDate(2024, 2, 29) << int(Qt::Key_PageDown)
                                           << ctrl << QDate(2025, 2, 28);
    QTest::newRow("Ctrl+Page Up a year") << QDate(2026, 12, 9) << int(Qt::Key_PageUp) << ctrl
                                         << QDate(2025, 12, 9);
    QTest::newRow("Home") << QDate(2026, 12, 9) << int(Qt::Key_Home) << none
                          << QDate(2026, 12, 1);
    QTest::newRow("End") << QDate(2026, 2, 9) << int(Qt::Key_End) << none
                         << QDate(2026, 2, 28);
    // The first date the view accepts: a step before it is ignored. The next row does the same at
    // the other end, where a month later would be year 10000.
    QTest::newRow("Left at the first day stays") << QDate(1, 1, 1) << int(Qt::Key_Left) << none
                                                 << QDate(1, 1, 1);
    QTest::newRow("Page Down at the end stays") << QDate(9999, 12, 9) << int(Qt::Key_PageDown)
                                                << none << QDate(9999, 12, 9);
    QTest::newRow("other key does nothing") << QDate(2026, 12, 9) << int(Qt::Key_A) << none
                                            << QDate(2026, 12, 9);
}

void tst_CalendarView::keyboard()
{
    QFETCH(QDate, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QDate, to);
    auto v = makeView();
    QVERIFY(v->set(P::Value, from));
    // Sent straight to the view, so the selectors do not get the key first.
    QTest::keyClick(v.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(v->get(P::Value).toDate(), to);
    QCOMPARE(v->findChild<QComboBox *>(QStringLiteral("monthList"))->currentIndex(),
             to.month() - 1);
    // For 16 December 2026 the column is Wednesday, 3 - 1 = 2, and the index counted from 30
    // November is 16, so 16 / 7 gives row 2. The week starts on Monday, 2, the view's initial
    // setting.
    const QPoint cell(int(to.dayOfWeek()) - 1,
                      CalendarMonth::cellIndex(to, 2, to) / CalendarMonth::Columns);
    QCOMPARE(selectedCell(*v), cell);
}

void tst_CalendarView::clickSelectsDay()
{
    auto v = makeView();
    v->activateWindow();
    // A widget has the focus only in the active window, so without this wait hasFocus() below
    // could fail on a correct view.
    QVERIFY(QTest::qWaitForWindowActive(v.get()));
    const SeenGrid grid = seenGrid(*v);
    // centreOf() indexes the lines without checking, so their number is settled first.
    QCOMPARE(grid.rowLines.size(), 6);
    QCOMPARE(grid.columnLines.size(), 6);

    auto *year = v->findChild<QSpinBox *>(QStringLiteral("yearSelector"));
    // The focus is put elsewhere first; otherwise the view might have had it before the click and
    // the check would prove nothing.
    year->setFocus();
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, grid.centreOf(4, 2, v->size()));
    // Row 2 starts on Monday 14 December, and four columns on is Friday the 18th.
    QCOMPARE(v->get(P::Value).toDate(), QDate(2026, 12, 18));
    QVERIFY(v->hasFocus()); // so the keys go on from the clicked day

    // A greyed day of the next month turns the page to it.
    QTest::mouseClick(v.get(), Qt::LeftButton, {}, grid.centreOf(6, 5, v->size()));
    // The last cell is 41 days after 30 November, which is 10 January. The page then starts on 28
    // December, and the 10th is the Sunday of row 1.
    QCOMPARE(v->get(P::Value).toDate(), QDate(2027, 1, 10));
    QCOMPARE(v->findChild<QComboBox *>(QStringLiteral("monthList"))->currentIndex(), 0);
    QCOMPARE(selectedCell(*v), QPoint(6, 1));
}

void tst_CalendarView::todayIsFramedNotFilled()
{
    auto v = makeView();
    // Changed after the view is shown; the grab that follows paints the view anew with this day.
    v->setTodaySource([] { return QDate(2026, 12, 22); }); // Tuesday, fourth row
    const QImage img = shot(*v);
    const SeenGrid grid = seenGrid(*v);
    const QPoint centre = grid.centreOf(1, 3, v->size());
    // The inside of the cell, a pixel clear of the grid line on each side, so the lines and the
    // neighbours stay out of the search.
    const QRect cell(QPoint(grid.columnLines[0] + 1, grid.rowLines[3] + 1),
                     QPoint(grid.columnLines[1] - 1, grid.rowLines[4] - 1));
    const Match highlight = exactly(v->palette().color(QPalette::Highlight));
    const QRect frame = boundsWhere(img, highlight, cell);
    QVERIFY(frame.width() > cell.width() / 2);
    QVERIFY(frame.height() > cell.height() / 2);
    // Three pixels below the frame's top is already inside it, and there the highlight must be
    // gone: a frame and not a fill.
    QVERIFY(!highlight(img.pixel(centre.x(), frame.top() + 3)));
    const QPoint ninth = grid.centreOf(2, 1, v->size()); // the selection, filled
    // Six pixels above the centre, to meet the fill and not a stroke of the number.
    QVERIFY(exactly(selectionFill(*v))(img.pixel(ninth.x(), ninth.y() - 6)));

    // On the selected day the frame shows inside the fill.
    QVERIFY(v->set(P::Value, QDate(2026, 12, 22)));
    const QImage both = shot(*v);
    const Match framed = exactly(v->palette().color(QPalette::HighlightedText));
    // The day's number is painted in this colour as well, so a few such pixels prove nothing; the
    // frame has to add enough to pass one cell's width.
    QVERIFY(countWhere(both, framed, cell) > cell.width());
}

void tst_CalendarView::readsOnEitherDesktop_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

// Every text of the view reads at 4.5:1 or better, measured as the real-window check does,
// and the designed blue title and black weekday names are painted as designed.
void tst_CalendarView::readsOnEitherDesktop()
{
    QFETCH(bool, dark);
    // Made before the view, so that the view is created and painted under the chosen desktop.
    const DarkDesktop desktop(dark);
    auto v = makeView();
    const QImage img = shot(*v);
    const auto *month = v->findChild<QComboBox *>(QStringLiteral("monthList"));
    struct Text
    {
        QString what;
        QRect box;
        QColor colour; // as designed; invalid where the palette gives it
    };
    // The title's box stops at the month list and above the weekday names, so that no other text
    // takes part in its measurement.
    QList<Text> texts{{QStringLiteral("title"), QRect(0, 0, month->x(), v->headerRect(0).top()),
                       QColor(0, 0, 255)}};
    for (int c = 0; c < CalendarMonth::Columns; ++c)
        texts.append({QStringLiteral("weekday %1").arg(c), v->headerRect(c), QColor(Qt::black)});
    // Other months' days are dimmed and the ninth selected; each still reads.
    for (int i = 0; i < CalendarMonth::Cells; ++i)
        texts.append({QStringLiteral("cell %1").arg(i), v->cellRect(i), QColor()});
    for (const Text &text : texts) {
        const TextContrast seen = textContrast(img, text.box);
        QVERIFY2(seen.ratio >= DesignedFace::ReadableRatio,
                 qPrintable(QStringLiteral("%1: %2 on %3, %4:1").arg(text.what, seen.text.name(),
                     seen.background.name()).arg(seen.ratio)));
        // The days have no fixed colour to compare: dimmed, selected and plain ones differ, so
        // contrast alone is checked for them.
        if (text.colour.isValid())
            QCOMPARE(seen.text, text.colour);
    }
    // The selectors share the view's face.
    QCOMPARE(month->palette().color(QPalette::Base), v->palette().color(QPalette::Base));
    // The view keeps its light face under the dark desktop too, and so the designed blue and black
    // stay readable on it.
    QCOMPARE(DesignedFace::isDark(v->palette()), false);
}

// A colour the user picks is painted exactly as picked, on a dark desktop too.
void tst_CalendarView::pickedColoursAsPicked()
{
    const DarkDesktop desktop;
    auto v = makeView();
    QVERIFY(v->set(P::MonthColor, 0x00FFFFFFu)); // white
    QVERIFY(v->set(P::DayColor, 0x0000FFFFu));   // yellow
    const QImage img = shot(*v);
    const auto *month = v->findChild<QComboBox *>(QStringLiteral("monthList"));
    const QRect title(0, 0, month->x(), v->headerRect(0).top());
    // The header's last row is its rule.
    const QRect names = (v->headerRect(0) | v->headerRect(6)).adjusted(0, 0, 0, -1);
    // Whole pixels of the picked colours, not colours made to read: white reads on the
    // light face at 1.1:1, yellow at 1.1:1, as the user chose.
    QVERIFY(countWhere(img, exactly(Qt::white), title) > 10);
    QVERIFY(countWhere(img, exactly(Qt::yellow), names) > 10);
}

void tst_CalendarView::fillsItsSize_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("designed") << DesignedWidth << DesignedHeight;
    QTest::newRow("large") << 15000 << 9000;
    QTest::newRow("wide and low") << 12000 << 3000;
}

void tst_CalendarView::fillsItsSize()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // Made small, 67 pixels each way, and resized while shown, so the layout has to follow a
    // change and not just the first size.
    auto v = makeView(1000, 1000);
    v->setWidthTwips(float(width));
    v->setHeightTwips(float(height));
    QCOMPARE(v->width(), Twips::toPixels(float(width)));
    QCOMPARE(v->height(), Twips::toPixels(float(height)));
    // The sizes are multiples of 15, for example 5655 = 377 * 15, so converting to pixels and back
    // loses nothing.
    QCOMPARE(v->widthTwips(), float(width));
    QCOMPARE(v->heightTwips(), float(height));

    const QImage img = shot(*v);
    QCOMPARE(img.size(), v->size());
    const SeenGrid grid = seenGrid(*v);
    QCOMPARE(grid.rowLines.size(), 6);
    QCOMPARE(grid.columnLines.size(), 6);
    // Six even rows down to the bottom edge, the selectors at the right edge.
    const int rowHeight = grid.rowLines[2] - grid.rowLines[1];
    QVERIFY(qAbs((img.height() - grid.rowLines[5]) - rowHeight) <= 1);
    QVERIFY(qAbs((grid.rowLines[1] - grid.rowLines[0]) - rowHeight) <= 1);
    auto *year = v->findChild<QSpinBox *>(QStringLiteral("yearSelector"));
    QVERIFY(v->width() - year->geometry().right() < 10);
    // Fonts keep their size: the header band is as high at every size.
    QVERIFY(grid.rowLines[0] < 60);
}

void tst_CalendarView::texts_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<QString>("title");
    QTest::newRow("short") << 0 << QStringLiteral("M") << QStringLiteral("Dec 2026");
    // No title here: the month's name has no medium length, and the test skips an empty one.
    QTest::newRow("medium") << 1 << QStringLiteral("Mon") << QString();
    QTest::newRow("full") << 2 << QStringLiteral("Monday") << QStringLiteral("December 2026");
}

void tst_CalendarView::texts()
{
    QFETCH(int, length);
    QFETCH(QString, weekday);
    QFETCH(QString, title);
    // A fixed locale, so the expected words do not depend on the machine that runs the tests.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(CalendarMonth::weekdayName(Qt::Monday, length, english), weekday);
    if (!title.isEmpty())
        QCOMPARE(CalendarMonth::title(QDate(2026, 12, 9), length, english), title);

    // The system's language, in the view's selectors too.
    CalendarView v;
    // Set after the view is made: the month list was filled in the first language and must be
    // filled again. Item 11 is December, as the list counts from 0.
    v.setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    auto *month = v.findChild<QComboBox *>(QStringLiteral("monthList"));
    QCOMPARE(month->itemText(11), QString::fromUtf8("Декабрь"));
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    // The expected text has a narrow no-break space, U+202F, before the last word; an ordinary
    // space there would fail.
    QCOMPARE(CalendarMonth::title(QDate(2026, 12, 9), 2, russian),
             QString::fromUtf8("Декабрь 2026\u202Fг."));
}

void tst_CalendarView::cells_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("firstWeekday");
    QTest::addColumn<QDate>("topLeft");
    QTest::addColumn<QDate>("bottomRight");
    QTest::newRow("Monday week, December 2026")
        << QDate(2026, 12, 9) << 2 << QDate(2026, 11, 30) << QDate(2027, 1, 10);
    QTest::newRow("Sunday week, December 2026")
        << QDate(2026, 12, 9) << 1 << QDate(2026, 11, 29) << QDate(2027, 1, 9);
    // A month that starts on the week's first day begins at cell 0, with no row of the month
    // before it.
    QTest::newRow("month begins the page") << QDate(2027, 2, 1) << 2 << QDate(2027, 2, 1)
                                           << QDate(2027, 3, 14);
    QTest::newRow("Saturday week, six rows") << QDate(2026, 8, 31) << 7 << QDate(2026, 8, 1)
                                             << QDate(2026, 9, 11);
}

void tst_CalendarView::cells()
{
    QFETCH(QDate, month);
    QFETCH(int, firstWeekday);
    QFETCH(QDate, topLeft);
    QFETCH(QDate, bottomRight);
    QCOMPARE(CalendarMonth::cellDate(month, firstWeekday, 0), topLeft);
    // Both corners are checked because the page always has 42 cells: from 30 November, cell 41 is
    // 10 January.
    QCOMPARE(CalendarMonth::cellDate(month, firstWeekday, CalendarMonth::Cells - 1),
             bottomRight);
    QCOMPARE(CalendarMonth::cellIndex(month, firstWeekday, topLeft), 0);
    // cellIndex() undoes cellDate() within the page and gives -1 for the day just before it and
    // the day just after.
    QCOMPARE(CalendarMonth::cellIndex(month, firstWeekday, topLeft.addDays(-1)), -1);
    QCOMPARE(CalendarMonth::cellIndex(month, firstWeekday, bottomRight.addDays(1)), -1);
    // Every day of the month is on its page.
    const QDate first(month.year(), month.month(), 1);
    QVERIFY(CalendarMonth::cellIndex(month, firstWeekday, first) >= 0);
    QVERIFY(CalendarMonth::cellIndex(month, firstWeekday,
                                     first.addDays(first.daysInMonth() - 1))
            >= 0);
}

// The include after it brings in the generated code for the Q_OBJECT class, which is needed
// because that class is declared in a .cpp file and not in a header.
QTEST_MAIN(tst_CalendarView)
#include "tst_calendarview.moc"
