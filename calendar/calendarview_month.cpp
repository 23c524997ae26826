#include "calendarview_month.h"

#include "calendarview_pattern.h"

#include <string>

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

HeaderNames headerNames(int firstWeekday, int length, const QLocale &locale,
                        const QFontMetricsF &metrics, qreal room)
{
    HeaderNames shown;
    for (shown.length = length; shown.length >= 0; --shown.length) {
        bool fit = true;
        for (int c = 0; c < Columns; ++c) {
            shown.names[c] = weekdayName(weekdayInColumn(c, firstWeekday), shown.length, locale);
            shown.reach[c] = extent(shown.names[c], metrics);
            fit = fit && shown.reach[c].width() <= room;
        }
        if (fit)
            return shown;
    }
    shown.length = 0;
    shown.cut = true;
    for (int c = 0; c < Columns; ++c) {
        if (shown.reach[c].width() > room) {
            shown.names[c] = metrics.elidedText(shown.names[c], Qt::ElideRight, room);
            shown.reach[c] = extent(shown.names[c], metrics);
        }
    }
    return shown;
}

QRectF extent(const QString &text, const QFontMetricsF &metrics)
{
    const QRectF advance(0, 0, metrics.horizontalAdvance(text), metrics.height());
    const QRectF ink = metrics.boundingRect(text);
    return QRectF(QPointF(qMin(advance.left(), ink.left()), 0),
                  QPointF(qMax(advance.right(), ink.right()), metrics.height()));
}

qreal nameGap(const QFontMetricsF &metrics)
{
    return 2 * metrics.horizontalAdvance(QLatin1Char(' '));
}

namespace {
// A name as the view shows it. Most locales name their months capitalised already; the
// locale's own case mapping loads the system's Unicode library, so it is asked only where it
// has work to do.
QString capitalised(const QString &name, const QLocale &locale)
{
    if (name.isEmpty() || name.at(0).isUpper())
        return name;
    return locale.toUpper(name.left(1)) + name.mid(1);
}

// One field of an ICU date pattern, `count` letters `letter`: a year (y, or Y, the week's year,
// which one locale's short form names), or a month as a number (M, MM), a short name (MMM),
// a full name (MMMM) or a narrow one (MMMMM); L is the month standing alone, as in a title.
QString field(QChar letter, qsizetype count, QDate date, const QLocale &locale)
{
    if (letter == u'y' || letter == u'Y') {
        if (count == 2)
            return number(date.year() % 100, locale, 2);
        return number(date.year(), locale, int(count));
    }
    if (letter == u'M' || letter == u'L') {
        if (count <= 2)
            return number(date.month(), locale, int(count));
        const QLocale::FormatType format = count == 3   ? QLocale::ShortFormat
                                           : count == 4 ? QLocale::LongFormat
                                                        : QLocale::NarrowFormat;
        return capitalised(letter == u'L' ? locale.standaloneMonthName(date.month(), format)
                                          : locale.monthName(date.month(), format),
                           locale);
    }
    return {}; // no other field names a part of a month and its year
}
} // namespace

QString monthName(int month, int length, const QLocale &locale)
{
    return capitalised(locale.standaloneMonthName(
                           month, length == 0 ? QLocale::ShortFormat : QLocale::LongFormat),
                       locale);
}

QString number(int value, const QLocale &locale, int width)
{
    const QString western = QString::number(value).rightJustified(width, QLatin1Char('0'));
    const QString zero = locale.zeroDigit();
    if (zero == QLatin1String("0"))
        return western;
    // A zero digit beyond the Basic Multilingual Plane (Chakma's) is two UTF-16 units.
    const char32_t zeroPoint = zero.toUcs4().value(0, U'0');
    std::u32string digits;
    for (const QChar c : western)
        digits += c >= u'0' && c <= u'9' ? char32_t(zeroPoint + char32_t(c.unicode() - u'0'))
                                         : char32_t(c.unicode());
    return QString::fromStdU32String(digits);
}

QString title(QDate date, int monthNameLength, const QLocale &locale)
{
    return formatted(YearMonthPattern::pattern(locale, monthNameLength != 0), date, locale);
}

QString formatted(const QString &pattern, QDate date, const QLocale &locale)
{
    QString out;
    bool quoted = false; // quoted text is taken as it stands
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        qsizetype count = 1;
        if (c == u'\'') {
            // A doubled quote is one quote, inside quoted text or out; a single one opens or
            // closes it.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                out += c;
                count = 2;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
            while (i + count < pattern.size() && pattern.at(i + count) == c)
                ++count;
            out += field(c, count, date, locale);
        } else {
            out += c;
        }
        i += count;
    }
    return out;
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
