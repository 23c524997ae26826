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
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'+' || text[end] == u'-'))
        ++end;
    const qsizetype digitsFrom = end;
    while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
        ++end;
    qsizetype digits = end - digitsFrom;
    if (end < text.size() && text[end] == u'.') {
        const qsizetype fractionFrom = ++end;
        while (end < text.size() && text[end].isDigit() && text[end].unicode() < 128)
            ++end;
        digits += end - fractionFrom;
    }
    if (digits == 0)
        return 0;
    QString number = text.left(end);
    if (number.endsWith(u'.'))
        number.chop(1);
    // "-.5" and "+.5" read as the fraction they are.
    if (number.size() > 1 && number[1] == u'.')
        number.insert(1, u'0');
    else if (number.startsWith(u'.'))
        number.prepend(u'0');
    return std::fabs(number.toDouble());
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
