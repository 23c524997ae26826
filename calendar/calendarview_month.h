#pragma once

// The month page as dates and texts, apart from the widget: which date sits in which cell,
// the names in the header and title, and where the keys move the selection.

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QRectF>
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

// The header's seven names as they fit their columns: at the length asked for where every
// name fits `room` (a column's width less the gap that keeps names apart), else at the next
// shorter length where all do (full, then medium, then short), so the row keeps one form;
// names too wide even when short are cut with an ellipsis.
struct HeaderNames
{
    QString names[Columns];
    QRectF reach[Columns]; // each name's extent()
    int length = 0;        // the length shown
    bool cut = false;
};
HeaderNames headerNames(int firstWeekday, int length, const QLocale &locale,
                        const QFontMetricsF &metrics, qreal room);

// Where `text` reaches when drawn at 0 in `metrics`, horizontally: its advance or its ink,
// whichever reaches further on each side, so that a glyph that overhangs keeps its distance.
QRectF extent(const QString &text, const QFontMetricsF &metrics);

// The least gap between two weekday names: two spaces of the font, wider than any space
// within a name, so that two names never read as one (Hebrew's "יום א׳" holds a space).
qreal nameGap(const QFontMetricsF &metrics);

// A month's name as it stands alone, short (length 0) or full, with a capital first
// letter, since some languages write month names in lower case.
QString monthName(int month, int length, const QLocale &locale);

// A number in the locale's own digits (Arabic-Indic ones in ar_EG), as its other numbers and
// dates are written: without group separators, zero-padded to `width` digits.
QString number(int value, const QLocale &locale, int width = 1);

// `date`'s month and year written as ICU's `pattern` has them ("LLLL 'de' y"): years (y, and
// Y as one locale's data has it) and months, as numbers or as names; quoted text as it stands.
QString formatted(const QString &pattern, QDate date, const QLocale &locale);

// The title: the month and its year in the locale's own order and words, the month named in
// full (length 2: "December 2026", "2026年12月", "Декабрь 2026 г.") or short (length 0: "Dec
// 2026"); month names with a capital first letter, as monthName() gives them.
QString title(QDate date, int monthNameLength, const QLocale &locale);

// The date a navigation key moves the selection to from `from`, or an invalid date for a
// key that does not navigate. Arrows move by a day or a week, Page Up and Page Down by a
// month (with Ctrl by a year), Home and End to the month's first and last day.
QDate navigated(QDate from, int key, Qt::KeyboardModifiers modifiers);

// `from`'s day in another month, held to that month's last day (31 January to February).
QDate withMonth(QDate from, int year, int month);

} // namespace CalendarMonth
