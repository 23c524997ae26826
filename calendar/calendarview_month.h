#pragma once

// The month page as dates and texts, apart from the widget: which date sits in which cell,
// the names in the header and title, and where the keys move the selection.

#include <QDate>
#include <QLocale>
#include <QString>

namespace CalendarMonth {

inline constexpr int Columns = 7;
inline constexpr int Rows = 6;
inline constexpr int Cells = Columns * Rows;

// Qt's weekday for a first weekday passed as 1 Sunday, 2 Monday ... 7 Saturday.
Qt::DayOfWeek weekday(int firstWeekday);

// The weekday shown in `column` when the week starts on `firstWeekday` (1 Sunday ...).
Qt::DayOfWeek weekdayInColumn(int column, int firstWeekday);

// The date in cell `index` (row by row from the top left) of the page showing `month`'s
// month; the page starts with the month's first day in the first row.
QDate cellDate(QDate month, int firstWeekday, int index);

// The cell of `date` on the page showing `month`'s month, or -1 when it is not on it.
int cellIndex(QDate month, int firstWeekday, QDate date);

// A weekday's header text: length 0 short ("M"), 1 medium ("Mon"), 2 full ("Monday").
QString weekdayName(Qt::DayOfWeek day, int length, const QLocale &locale);

// A month's name as it stands alone, short (length 0) or full, with a capital first
// letter, since some languages write month names in lower case.
QString monthName(int month, int length, const QLocale &locale);

// The title: the month name, short (length 0, "Dec") or full ("December"), and the year.
QString title(QDate date, int monthNameLength, const QLocale &locale);

// The date a navigation key moves the selection to from `from`, or an invalid date for a
// key that does not navigate. Arrows move by a day or a week, Page Up and Page Down by a
// month (with Ctrl by a year), Home and End to the month's first and last day.
QDate navigated(QDate from, int key, Qt::KeyboardModifiers modifiers);

// `from`'s day in another month, held to that month's last day (31 January to February).
QDate withMonth(QDate from, int year, int month);

} // namespace CalendarMonth
