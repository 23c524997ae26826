/*
 * Converts loosely typed property values to the one type each property keeps, and moves them into
 * and out of a Settings. A value passes through canonical(), which picks the converter for the
 * property and returns nothing when the value is refused. store() makes no checks of its own, so
 * it must be given what canonical() returned for the same property; read() is its counterpart. The
 * range functions at the end of the date path compare whole years only.
 */
#include "calendarview_values.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace CalendarValues {

namespace {

using Property = ViewProperty;

// Whole numbers in any numeric type or as text; a Boolean is not a number here.
std::optional<qint64> integerOf(const QVariant &value)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return qint64(value.toULongLong());
    case QMetaType::ULongLong: {
        const qulonglong n = value.toULongLong();
        // A larger value would wrap to a negative number in the cast: 2^63 would become -2^63.
        if (n > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // 2.0 is a whole number; 2.5 is not one to round silently.
        const double x = value.toDouble();
        // The bound lies just below 2^53, up to which a double holds each whole number exactly; it
        // also keeps the cast to qint64 in range. NaN and the infinities are refused first.
        if (!std::isfinite(x) || x != std::trunc(x) || std::fabs(x) > 9.0e15)
            return std::nullopt;
        return qint64(x);
    }
    case QMetaType::QString: {
        // Read as decimal with outer spaces dropped: " 12 " gives 12, while "2.5" and "0x10" are
        // refused.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        // A Boolean ends here too, so true is not taken for 1 as a weekday or a length.
        return std::nullopt;
    }
}

std::optional<QVariant> boolean(const QVariant &value)
{
    // Tested before the numbers because integerOf() refuses a Boolean.
    if (value.typeId() == QMetaType::Bool)
        return QVariant(value.toBool());
    if (const auto n = integerOf(value))
        return QVariant(Boolean::decode(*n));
    return std::nullopt;
}

std::optional<QVariant> shortIn(const QVariant &value, std::initializer_list<qint64> allowed)
{
    const auto n = integerOf(value);
    if (!n)
        return std::nullopt;
    for (qint64 a : allowed) {
        // Compared at 64 bits and narrowed only after a match: 65537 cut to 16 bits first would
        // pass as 1.
        if (*n == a)
            return QVariant::fromValue(qint16(a));
    }
    return std::nullopt;
}

// A colour may arrive signed (system colours are negative as qint32) or unsigned.
std::optional<QVariant> colour(const QVariant &value)
{
    const auto n = integerOf(value);
    // The limits span signed and unsigned 32-bit values together, so that both spellings of a
    // colour get through.
    if (!n || *n < std::numeric_limits<qint32>::min() || *n > qint64(0xFFFFFFFFu))
        return std::nullopt;
    // A negative number keeps its bit pattern: -2147483633 becomes 0x8000000F.
    const quint32 c = *n < 0 ? quint32(qint32(*n)) : quint32(*n);
    const bool plain = (c & 0xFF000000u) == 0;
    // Only the low byte may vary beside the flag.
    const bool system = (c & 0xFFFFFF00u) == Colour::SystemFlag;
    if (!plain && !system)
        return std::nullopt;
    return QVariant::fromValue(c);
}

std::optional<QVariant> date(const QVariant &value)
{
    QDate d;
    switch (value.typeId()) {
    case QMetaType::QDate: d = value.toDate(); break;
    // The time of day is dropped.
    case QMetaType::QDateTime: d = value.toDateTime().date(); break;
    case QMetaType::QString: d = QDate::fromString(value.toString().trimmed(), Qt::ISODate); break;
    default: return std::nullopt;
    }
    // Text that does not parse, or names no real day such as 2026-02-30, leaves an invalid date,
    // which is refused here along with years out of range.
    if (!inRange(d))
        return std::nullopt;
    return QVariant(d);
}

} // namespace

bool inRange(QDate d)
{
    return d.isValid() && d.year() >= FirstYear && d.year() <= LastYear;
}

// An invalid date comes back unchanged, so a caller cannot take the result as in range without
// knowing that the input was valid.
QDate nearestInRange(QDate d)
{
    if (d.isValid() && d.year() < FirstYear)
        return QDate(FirstYear, 1, 1);
    if (d.isValid() && d.year() > LastYear)
        return QDate(LastYear, 12, 31);
    return d;
}

std::optional<QVariant> canonical(Property id, const QVariant &value)
{
    switch (id) {
    case Property::Value: return date(value);
    case Property::FirstWeekday: return shortIn(value, {1, 2, 3, 4, 5, 6, 7});
    case Property::DayNameLength: return shortIn(value, {0, 1, 2});
    // There is no medium month name, so 1 is refused here though it is a valid weekday name
    // length.
    case Property::MonthNameLength: return shortIn(value, {0, 2});
    case Property::CellEffect: {
        const auto n = integerOf(value);
        if (!n || *n < CellEffect::Flat || *n > CellEffect::Pressed)
            return std::nullopt;
        return QVariant::fromValue(qint32(*n));
    }
    case Property::DateSelectors:
    case Property::HorizontalGrid:
    case Property::VerticalGrid: return boolean(value);
    case Property::MonthColor:
    case Property::DayColor: return colour(value);
    }
    // Reached by an id that matches no case, which is refused like a bad value.
    return std::nullopt;
}

void store(Settings &s, Property id, const QVariant &v)
{
    switch (id) {
    case Property::Value: s.value = v.toDate(); break;
    case Property::FirstWeekday: s.firstWeekday = v.value<qint16>(); break;
    case Property::DayNameLength: s.dayNameLength = v.value<qint16>(); break;
    case Property::MonthNameLength: s.monthNameLength = v.value<qint16>(); break;
    case Property::CellEffect: s.cellEffect = v.value<qint32>(); break;
    case Property::DateSelectors: s.dateSelectors = v.toBool(); break;
    case Property::HorizontalGrid: s.horizontalGrid = v.toBool(); break;
    case Property::VerticalGrid: s.verticalGrid = v.toBool(); break;
    case Property::MonthColor: s.monthColor = v.value<quint32>(); break;
    case Property::DayColor: s.dayColor = v.value<quint32>(); break;
    }
}

QVariant read(const Settings &s, Property id)
{
    switch (id) {
    case Property::Value: return QVariant(s.value);
    // fromValue() takes the variant's type from the field, so the field's declaration decides what
    // type the caller gets.
    case Property::FirstWeekday: return QVariant::fromValue(s.firstWeekday);
    case Property::DayNameLength: return QVariant::fromValue(s.dayNameLength);
    case Property::MonthNameLength: return QVariant::fromValue(s.monthNameLength);
    case Property::CellEffect: return QVariant::fromValue(s.cellEffect);
    case Property::DateSelectors: return QVariant(s.dateSelectors);
    case Property::HorizontalGrid: return QVariant(s.horizontalGrid);
    case Property::VerticalGrid: return QVariant(s.verticalGrid);
    case Property::MonthColor: return QVariant::fromValue(s.monthColor);
    case Property::DayColor: return QVariant::fromValue(s.dayColor);
    }
    return {};
}

} // namespace CalendarValues
