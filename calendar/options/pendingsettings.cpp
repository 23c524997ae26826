/*
 * Turns the values the dialog recorded into an ordered list of typed writes, leaving it to the
 * caller to carry them out. apply() walks the Designed tables, tests each pending value with
 * equalsNumber() or equalsText(), and appends a write where an entry matches. An unset value
 * counts as 0 or as the empty text, so it can still match.
 */
#include "pendingsettings.h"

#include "designedvalues.h"
#include "units.h"

#include <cmath>

namespace Pending {

namespace {

using P = ViewProperty;

// fromValue keeps the 16-bit type; a plain QVariant(value) would promote it to int.
QVariant int16(qint16 value)
{
    return QVariant::fromValue(value);
}

QVariant int32(qint32 value)
{
    return QVariant::fromValue(value);
}

QVariant boolean(bool value)
{
    return int16(Boolean::encode(value));
}

} // namespace

bool equalsNumber(const QVariant &value, double number)
{
    if (!value.isValid())
        return number == 0;
    if (value.typeId() == QMetaType::QString)
        return false;
    bool ok = false;
    const double held = value.toDouble(&ok);
    return ok && held == number;
}

bool equalsText(const QVariant &value, const QString &text)
{
    if (!value.isValid())
        return text.isEmpty();
    return value.typeId() == QMetaType::QString && value.toString() == text;
}

// Scans an optional sign, digits and one decimal point, and stops at the first character that does
// not fit: "12.5 pt" gives 12.5, "1e5" gives 1, and "-" or "." gives 0.
double leadingNumber(const QString &text)
{
    const auto decimalDigit = [&text](qsizetype i) {
        return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
    };
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-'))
        ++end;
    qsizetype digits = 0;
    for (; decimalDigit(end); ++end)
        ++digits;
    if (end < text.size() && text[end] == u'.')
        for (++end; decimalDigit(end); ++end)
            ++digits;
    if (digits == 0)
        return 0;
    // What was read is a plain decimal ("-.5" and "3." included), which toDouble takes.
    return std::fabs(text.left(end).toDouble());
}

qint32 toColour(const QVariant &value)
{
    // Keep the low 32 bits, so that a system colour held unsigned survives the trip.
    return qint32(quint32(quint64(value.toLongLong())));
}

QList<PropertyWrite> apply(PendingSettings &pending)
{
    pending.Lang = pending.TLang;
    QList<PropertyWrite> writes;

    for (const Designed::NameLength &length : Designed::kMonthNameLengths)
        if (equalsText(pending.MonLen, QString::fromUtf8(length.entry)))
            writes.append({P::MonthNameLength, int16(length.viewValue)});

    // An unset value equals 0 and so hides the selectors; a number other than 0 and 1 writes
    // nothing.
    if (equalsNumber(pending.DateSelect, 0))
        writes.append({P::DateSelectors, boolean(false)});
    if (equalsNumber(pending.DateSelect, 1))
        writes.append({P::DateSelectors, boolean(true)});

    const auto writeLines = [&writes](P id, Designed::Lines lines) {
        if (lines != Designed::Lines::Unchanged)
            writes.append({id, boolean(lines == Designed::Lines::Shown)});
    };
    for (const Designed::CellStyle &style : Designed::kCellStyles) {
        if (!equalsNumber(pending.CalStyle, style.code))
            continue;
        writes.append({P::CellEffect, int32(style.effect)});
        writeLines(P::HorizontalGrid, style.horizontal);
        writeLines(P::VerticalGrid, style.vertical);
    }

    // Both colours are written unconditionally, so an unset one goes out as 0, which is black.
    writes.append({P::MonthColor, int32(toColour(pending.MonCol))});
    writes.append({P::DayColor, int32(toColour(pending.DayCol))});

    for (const Designed::NameLength &length : Designed::kDayNameLengths) {
        if (equalsText(pending.DayLen, QString::fromUtf8(length.entry))) {
            writes.append({P::DayNameLength, int16(length.viewValue)});
            break;
        }
    }
    return writes;
}

} // namespace Pending
