#include "pendingsettings.h"

#include "calendarview.h"
#include "units.h"

#include <cmath>

namespace Pending {

namespace {

using P = CalendarView::Property;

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

void apply(PendingSettings &pending, CalendarView &view)
{
    pending.Lang = pending.TLang;

    if (equalsText(pending.MonLen, QStringLiteral("Full")))
        view.set(P::MonthNameLength, int16(2));
    if (equalsText(pending.MonLen, QStringLiteral("Short")))
        view.set(P::MonthNameLength, int16(0));

    if (equalsNumber(pending.DateSelect, 0))
        view.set(P::DateSelectors, boolean(false));
    if (equalsNumber(pending.DateSelect, 1))
        view.set(P::DateSelectors, boolean(true));

    if (equalsNumber(pending.CalStyle, StyleCode::Raised))
        view.set(P::CellEffect, int32(1));
    if (equalsNumber(pending.CalStyle, StyleCode::Pressed))
        view.set(P::CellEffect, int32(2));
    if (equalsNumber(pending.CalStyle, StyleCode::BothGrids)) {
        view.set(P::CellEffect, int32(0));
        view.set(P::HorizontalGrid, boolean(true));
        view.set(P::VerticalGrid, boolean(true));
    }
    if (equalsNumber(pending.CalStyle, StyleCode::VerticalGrid)) {
        view.set(P::CellEffect, int32(0));
        view.set(P::HorizontalGrid, boolean(false));
        view.set(P::VerticalGrid, boolean(true));
    }
    if (equalsNumber(pending.CalStyle, StyleCode::HorizontalGrid)) {
        view.set(P::CellEffect, int32(0));
        view.set(P::HorizontalGrid, boolean(true));
        view.set(P::VerticalGrid, boolean(false));
    }

    view.set(P::MonthColor, int32(toColour(pending.MonCol)));
    view.set(P::DayColor, int32(toColour(pending.DayCol)));

    if (equalsText(pending.DayLen, QStringLiteral("Short")))
        view.set(P::DayNameLength, int16(0));
    else if (equalsText(pending.DayLen, QStringLiteral("Medium")))
        view.set(P::DayNameLength, int16(1));
    else if (equalsText(pending.DayLen, QStringLiteral("Full")))
        view.set(P::DayNameLength, int16(2));
}

} // namespace Pending
