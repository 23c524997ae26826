/*
 * Does the calendar page's date arithmetic and naming without any state, so each result depends on
 * the arguments alone. Everything about the grid rests on finding the date in the top left cell:
 * cellDate() counts forward from it and cellIndex() counts back to it, which makes them inverses
 * on the page. Weekday numbers starting at Sunday are turned into Qt's before they are used.
 */
#include "calendarview_month.h"

namespace CalendarMonth {

Qt::DayOfWeek weekday(int firstWeekday)
{
    // 1 Sunday ... 7 Saturday onto Qt's 1 Monday ... 7 Sunday.
    return Qt::DayOfWeek((firstWeekday + 5) % 7 + 1);
}

Qt::DayOfWeek weekdayInColumn(int column, int firstWeekday)
{
    return Qt::DayOfWeek((int(weekday(firstWeekday)) - 1 + column) % 7 + 1);
}

namespace {
QDate firstCell(QDate month, int firstWeekday)
{
    const QDate first(month.year(), month.month(), 1);
    // Adding 7 keeps the remainder from going negative. March 2025 starts on a Saturday; with
    // weeks from Monday that is (6 - 1 + 7) % 7 = 5 days back, to 24 February.
    const int offset = (first.dayOfWeek() - int(weekday(firstWeekday)) + 7) % 7;
    return first.addDays(-offset);
}
} // namespace

QDate cellDate(QDate month, int firstWeekday, int index)
{
    return firstCell(month, firstWeekday).addDays(index);
}

int cellIndex(QDate month, int firstWeekday, QDate date)
{
    // Negative for a date before the page, 42 or more for one after it.
    const qint64 index = firstCell(month, firstWeekday).daysTo(date);
    return index >= 0 && index < Cells ? int(index) : -1;
}

QString weekdayName(Qt::DayOfWeek day, int length, const QLocale &locale)
{
    const QLocale::FormatType format = length == 0   ? QLocale::NarrowFormat
                                       : length == 1 ? QLocale::ShortFormat
                                                     : QLocale::LongFormat;
    return locale.standaloneDayName(int(day), format);
}

QString monthName(int month, int length, const QLocale &locale)
{
    const QString name = locale.standaloneMonthName(
        month, length == 0 ? QLocale::ShortFormat : QLocale::LongFormat);
    // Most locales name their months capitalised already; the locale's own case mapping
    // loads the system's Unicode library, so it is asked only where it has work to do.
    if (name.isEmpty() || name.at(0).isUpper())
        return name;
    return locale.toUpper(name.left(1)) + name.mid(1);
}

QString title(QDate date, int monthNameLength, const QLocale &locale)
{
    return monthName(date.month(), monthNameLength, locale) + QLatin1Char(' ')
           + QString::number(date.year());
}

QDate navigated(QDate from, int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Left: return from.addDays(-1);
    case Qt::Key_Right: return from.addDays(1);
    case Qt::Key_Up: return from.addDays(-7);
    case Qt::Key_Down: return from.addDays(7);
    // addMonths() and addYears() hold the day to the target month's length: 31 March goes back to
    // the last day of February.
    case Qt::Key_PageUp: return ctrl ? from.addYears(-1) : from.addMonths(-1);
    case Qt::Key_PageDown: return ctrl ? from.addYears(1) : from.addMonths(1);
    case Qt::Key_Home: return QDate(from.year(), from.month(), 1);
    case Qt::Key_End: return QDate(from.year(), from.month(), from.daysInMonth());
    default: return {};
    }
}

QDate withMonth(QDate from, int year, int month)
{
    const QDate first(year, month, 1);
    return QDate(year, month, qMin(from.day(), first.daysInMonth()));
}

} // namespace CalendarMonth
