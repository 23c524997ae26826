#pragma once

// The settings behind the view's numbered properties: their initial values, and the
// conversion of a caller's value to the property's type, refusing what does not fit.

#include "units.h"
#include "viewproperty.h"

#include <QDate>
#include <QVariant>

#include <optional>

namespace CalendarValues {

// Supported years; the year selector offers exactly these.
inline constexpr int FirstYear = 1;
inline constexpr int LastYear = 9999;

// The colours the view paints with that no property sets.
inline constexpr quint32 Background = Colour::MenuBackground;
inline constexpr quint32 GridLines = Colour::ButtonShadow;

struct Settings
{
    // Initial values; Value has none of its own, the view starts on today.
    QDate value;
    qint16 firstWeekday = 2;    // Monday
    qint16 dayNameLength = 1;   // medium, "Mon"
    qint16 monthNameLength = 2; // full, "December"
    qint32 cellEffect = 0;      // flat
    bool dateSelectors = true;
    bool horizontalGrid = true;
    bool verticalGrid = true;
    quint32 monthColor = 0x00FF0000u; // blue
    quint32 dayColor = 0x00000000u;   // black
};

// `value` as the property's canonical type, or nothing when it does not convert or lies
// outside the property's values.
std::optional<QVariant> canonical(ViewProperty id, const QVariant &value);

// Stores a canonical value (from canonical()) into `settings`.
void store(Settings &settings, ViewProperty id, const QVariant &value);

// The property as its canonical type: QDate, qint16, qint32, bool, or quint32 for colours.
QVariant read(const Settings &settings, ViewProperty id);

// Whether `date` lies in the supported years.
bool inRange(QDate date);

// The supported day nearest `date`: the first day of the first year for a date before it,
// the last day of the last year for one after it; an invalid date stays invalid.
QDate nearestInRange(QDate date);

} // namespace CalendarValues
