/*
 * Presents the headers and day cells that the calendar paints itself to assistive technology, as
 * numbered children of a table interface. A Table registers one Cell per header and day for as
 * long as it lives, and numbers the view's real child widgets after them. A Cell keeps only its
 * child number and works out its date, texts, place and state from the view at each query. The
 * free functions go the other way: they turn a move of selection, today, names or focus into
 * events that carry the same child numbers. Those that report a move take the old date as an
 * argument and read the new one from the view, so the view must have changed before they are
 * called.
 */
#include "calendarview_accessible.h"

#include "accessibility.h"
#include "calendarview.h"
#include "calendarview_month.h"
#include "calendarview_values.h"

#include <QAccessibleWidget>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <array>

namespace CalendarViewAccessible {
namespace {

using CalendarMonth::Cells;
using CalendarMonth::Columns;
using CalendarMonth::Rows;

// The table's children: the weekday headers, then the day cells, then the view's own child
// widgets (the month list and the year selector).
constexpr int FirstCell = Columns;
// 7 headers and 42 days make children 0 to 48; the view's own widgets start at 49.
constexpr int OwnChildren = Columns + Cells;

QDate value(const CalendarView *view)
{
    return view->get(CalendarView::Property::Value).toDate();
}

int firstWeekday(const CalendarView *view)
{
    return view->get(CalendarView::Property::FirstWeekday).toInt();
}

// A weekday header (child 0 to 6) or a day cell (child 7 to 48); it reads the view afresh on
// every call, so a new month or first weekday needs no new interfaces.
class Cell : public Accessibility::WidgetPart, public QAccessibleTableCellInterface
{
public:
    Cell(CalendarView *view, int child)
        : WidgetPart(view)
        , m_child(child)
    {}

    bool isHeader() const { return m_child < FirstCell; }
    int cellIndex() const { return m_child - FirstCell; }
    // For day cells of a live view only: a header's cell index is negative, and the view is read
    // without a null check. Callers test view() and isHeader() first.
    QDate date() const { return CalendarMonth::cellDate(value(view()), firstWeekday(view()), cellIndex()); }

    QAccessible::Role role() const override
    {
        return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell;
    }

    QString text(QAccessible::Text t) const override
    {
        // view() can be null, so each query that reads the view has to check it before anything
        // else.
        if (!view())
            return {};
        const QLocale locale = view()->locale();
        if (isHeader()) {
            if (t != QAccessible::Name)
                return {};
            // Length 2 asks for the full weekday name, whatever shorter form the view may be
            // drawing.
            return CalendarMonth::weekdayName(
                CalendarMonth::weekdayInColumn(m_child, firstWeekday(view())), 2, locale);
        }
        const QDate day = date();
        if (t == QAccessible::Name)
            // Days past the supported years are drawn empty, and so they read.
            return CalendarValues::inRange(day) ? locale.toString(day, QLocale::LongFormat)
                                                : QString();
        if (t != QAccessible::Description)
            return {};
        QStringList said;
        if (day == view()->today())
            said << phrase(Phrase::Today, locale);
        const QDate shown = value(view());
        // Counting in whole months keeps the sign right across a year's end: with January 2025
        // shown, 30 December 2024 gives (2024 - 2025) * 12 + 12 - 1 = -1, the previous month.
        const int months = (day.year() - shown.year()) * 12 + day.month() - shown.month();
        if (months < 0)
            said << phrase(Phrase::PreviousMonth, locale);
        else if (months > 0)
            said << phrase(Phrase::NextMonth, locale);
        // Both parts can apply, as when today lies in the trailing days of the page: "today, next
        // month".
        return said.join(QStringLiteral(", "));
    }

    QRect rect() const override
    {
        if (!view())
            return {};
        const QRect r = isHeader() ? view()->headerRect(m_child) : view()->cellRect(cellIndex());
        // The view answers in its own coordinates, while accessibility clients expect screen
        // coordinates; only the corner needs mapping, as the size stays the same.
        return QRect(view()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!view())
            return s;
        if (!view()->isVisible())
            s.invisible = true;
        if (!view()->isEnabled())
            s.disabled = true;
        // Headers stop here, so they never report themselves as selectable or focusable.
        if (isHeader())
            return s;
        s.selectable = true;
        s.focusable = true;
        s.selected = isSelected();
        // The keyboard focus really belongs to the view as a whole; the selected cell stands in
        // for it, so that a screen reader has one day to speak.
        s.focused = s.selected && view()->hasFocus();
        return s;
    }

    // The cast has to come before the conversion to void*: the table cell base sits at a different
    // address from the first base, and the caller turns the bare pointer straight back into the
    // interface type.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface *>(this)
                   : nullptr;
    }

    // Headers take part as cells of no row, so that asking any child for its column works.
    bool isSelected() const override { return !isHeader() && view() && date() == value(view()); }
    // Defined after Table, whose complete type it needs.
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    // Day cells count row by row: cell 16 is in column 16 % 7 = 2 and row 16 / 7 = 2, both from
    // zero.
    int columnIndex() const override { return isHeader() ? m_child : cellIndex() % Columns; }
    int rowIndex() const override { return isHeader() ? -1 : cellIndex() / Columns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    // The cast holds because the constructor accepts nothing but a CalendarView as owner.
    CalendarView *view() const { return static_cast<CalendarView *>(m_owner.data()); }

    int m_child;
};

// The interface for the view itself. It holds its cells by accessibility id rather than by
// pointer, and is responsible for removing them again.
class Table : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit Table(CalendarView *view)
        : QAccessibleWidget(view, QAccessible::Table)
    {
        // Registering hands the Cell to Qt's interface cache, which returns the same object for an
        // id each time; indexOfChild() depends on that when it compares pointers.
        for (int i = 0; i < OwnChildren; ++i)
            m_ids[size_t(i)] = QAccessible::registerAccessibleInterface(new Cell(view, i));
    }

    ~Table() override
    {
        // The cache would otherwise keep the cells after their table has gone, as they are
        // registered separately from it.
        for (QAccessible::Id id : m_ids)
            QAccessible::deleteAccessibleInterface(id);
    }

    CalendarView *view() const { return static_cast<CalendarView *>(widget()); }
    QAccessibleInterface *own(int child) const
    {
        return QAccessible::accessibleInterface(m_ids[size_t(child)]);
    }
    QAccessibleInterface *header(int column) const { return own(column); }
    QAccessibleInterface *dayCell(int index) const { return own(FirstCell + index); }

    // The selected date's cell, which is always on the page.
    int selectedIndex() const
    {
        // The selected date serves both as the month shown and as the day looked for. At most 6
        // days precede the 1st, so the 31st is at index 36 at the latest, within the 42 cells.
        return CalendarMonth::cellIndex(value(view()), firstWeekday(view()), value(view()));
    }

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins; without one the table is called by its full month name
        // and year, such as "December 2024".
        if (t == QAccessible::Name && view()->accessibleName().isEmpty())
            return CalendarMonth::title(value(view()), 2, view()->locale());
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return OwnChildren + QAccessibleWidget::childCount(); }

    QAccessibleInterface *child(int index) const override
    {
        if (index < 0)
            return nullptr;
        // Child 49 is the base class's child 0; an index past the last widget is left for the base
        // class to answer.
        return index < OwnChildren ? own(index) : QAccessibleWidget::child(index - OwnChildren);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < OwnChildren; ++i)
            if (own(i) == child)
                return i;
        const int widgetChild = QAccessibleWidget::indexOfChild(child);
        // The base class's -1 must not be shifted: -1 + 49 would be 48, the last day cell.
        return widgetChild < 0 ? -1 : OwnChildren + widgetChild;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Headers and days are tested in view coordinates. A point on none of them goes to the
        // base class with the original screen coordinates, which it maps for itself.
        const QPoint at = view()->mapFromGlobal(QPoint(x, y));
        for (int c = 0; c < Columns; ++c)
            if (view()->headerRect(c).contains(at))
                return header(c);
        for (int i = 0; i < Cells; ++i)
            if (view()->cellRect(i).contains(at))
                return dayCell(i);
        return QAccessibleWidget::childAt(x, y);
    }

    QAccessibleInterface *focusChild() const override
    {
        // When the view lacks the focus, one of its child widgets may have it, and the base class
        // looks for that.
        if (!view()->hasFocus())
            return QAccessibleWidget::focusChild();
        const int selected = selectedIndex();
        return selected < 0 ? nullptr : dayCell(selected);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        // Other types must reach the base class, or the interfaces that it offers for every widget
        // would be lost.
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override
    {
        // Both bounds matter: row 0, column 7 would otherwise give index 7, the first cell of row
        // 1. Headers belong to no row and cannot be reached from here.
        if (row < 0 || row >= Rows || column < 0 || column >= Columns)
            return nullptr;
        return dayCell(row * Columns + column);
    }
    int selectedCellCount() const override { return selectedIndex() < 0 ? 0 : 1; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        const int selected = selectedIndex();
        if (selected < 0)
            return {};
        return {dayCell(selected)};
    }
    QString columnDescription(int column) const override
    {
        // The header cell supplies the text, so a column's description and its header's name
        // cannot differ.
        return column >= 0 && column < Columns ? header(column)->text(QAccessible::Name)
                                               : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Columns; }
    int rowCount() const override { return Rows; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // One day is selected at a time; whole rows and columns are not.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override {}

private:
    std::array<QAccessible::Id, OwnChildren> m_ids{};
};

// A day finds its header through the view's table: day cell 16 is in column 2 and gets child 2.
// The cast relies on factory() below having made the view's interface.
QList<QAccessibleInterface *> Cell::columnHeaderCells() const
{
    if (isHeader() || !view())
        return {};
    auto *table = static_cast<Table *>(QAccessible::queryAccessibleInterface(view()));
    return {table->header(columnIndex())};
}

// Qt offers each factory the object's class name and tries elsewhere on null, so other classes
// must get null here. The widget check comes before the cast to a view.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String(CalendarView::staticMetaObject.className())
        && object->isWidgetType())
        return new Table(static_cast<CalendarView *>(object));
    return nullptr;
}

// The event names the view and a child number; Qt finds the cell by asking the view's interface
// for that child, so the numbers must match Table::child().
void send(CalendarView *view, QAccessible::Event type, int child)
{
    QAccessibleEvent event(view, type);
    event.setChild(child);
    Accessibility::send(event);
}

} // namespace

void install()
{
    Accessibility::installFactory(factory);
}

void selectionMoved(CalendarView *view, QDate from)
{
    if (!Accessibility::heard())
        return;
    const QDate to = value(view);
    const int first = firstWeekday(view);
    // A page's first cell lies at most six days before the 1st, so two different months never
    // share it; comparing first cells therefore shows whether the page changed.
    if (CalendarMonth::cellDate(from, first, 0) != CalendarMonth::cellDate(to, first, 0))
        namesChanged(view);
    // The old day is looked up on the new page, where it may sit elsewhere or be missing. Going
    // from 31 January to 28 February 2025 with weeks from Sunday, the page begins on 26 January,
    // so the old day is cell 5, child 12.
    const int old = CalendarMonth::cellIndex(to, first, from);
    if (old >= 0)
        send(view, QAccessible::Selection, FirstCell + old);
    const int now = CalendarMonth::cellIndex(to, first, to);
    send(view, QAccessible::Selection, FirstCell + now);
    if (view->hasFocus())
        send(view, QAccessible::Focus, FirstCell + now);
}

void todayMoved(CalendarView *view, QDate from)
{
    if (!Accessibility::heard())
        return;
    const QDate shown = value(view);
    const int first = firstWeekday(view);
    for (const QDate day : {from, view->today()}) {
        // An invalid date has to be caught first: QDate::daysTo() returns 0 for it, which
        // cellIndex() would take for the first cell.
        const int index = day.isValid() ? CalendarMonth::cellIndex(shown, first, day) : -1;
        if (index >= 0)
            send(view, QAccessible::DescriptionChanged, FirstCell + index);
    }
}

void namesChanged(CalendarView *view)
{
    if (!Accessibility::heard())
        return;
    // Without a child number this event is about the table itself, whose title may have changed;
    // the loop then covers headers and days but not the child widgets.
    QAccessibleEvent table(view, QAccessible::NameChanged);
    Accessibility::send(table);
    for (int i = 0; i < OwnChildren; ++i)
        send(view, QAccessible::NameChanged, i);
}

void focusEntered(CalendarView *view)
{
    // After the view's own focus event, which Qt sends once this handler has returned.
    QTimer::singleShot(0, view, [view] {
        // The focus may have moved on before the timer fires, so it is checked again here. With
        // the view as the timer's context, the call is dropped if the view is destroyed first.
        if (!Accessibility::heard() || !view->hasFocus())
            return;
        const QDate selected = value(view);
        const int index = CalendarMonth::cellIndex(selected, firstWeekday(view), selected);
        if (index >= 0)
            send(view, QAccessible::Focus, FirstCell + index);
    });
}

QString phrase(Phrase which, const QLocale &locale)
{
    struct Row
    {
        QLocale::Language language;
        const char *today, *previous, *next;
    };
    // clang-format off
    static constexpr Row kPhrases[] = {
        {QLocale::English, "today",   "previous month",   "next month"},
        {QLocale::Russian, "сегодня", "предыдущий месяц", "следующий месяц"},
        {QLocale::Turkish, "bugün",   "önceki ay",        "sonraki ay"},
    };
    // clang-format on
    const Row *row = &kPhrases[0]; // English where the view's language has none of its own
    // Only the language is compared, so a locale's territory makes no difference.
    for (const Row &r : kPhrases)
        if (r.language == locale.language())
            row = &r;
    const char *text = which == Phrase::Today           ? row->today
                       : which == Phrase::PreviousMonth ? row->previous
                                                        : row->next;
    // The table holds UTF-8 bytes, including Cyrillic and Turkish letters that a Latin-1
    // conversion would garble.
    return QString::fromUtf8(text);
}

} // namespace CalendarViewAccessible
