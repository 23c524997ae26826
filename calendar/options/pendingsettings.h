#pragma once

// The options dialog's pending settings: what its controls record while it is open, applied
// to the month view on OK. They belong to whoever outlives the dialog, so a value survives
// every unload; each is empty until something first stores into it.

#include "viewproperty.h"

#include <QList>
#include <QString>
#include <QVariant>

struct PendingSettings
{
    QVariant Lang;       // the copy of TLang that OK accepted
    QVariant TLang;      // qint16: 1 English, 2 Russian, 3 Turkish (the dialog's own captions)
    QVariant CalStyle;   // qint16: a cell style code (Designed::kCellStyles)
    QVariant DateSelect; // qint16: 1 show the month and year selectors, 0 hide them
    QVariant FirstDay;   // QString: "1 Monday" ... "7 Sunday"
    QVariant DayLen;     // QString: "Short", "Medium" or "Full"
    QVariant DaySize;    // double: 8 ... 72
    QVariant DayCol;     // qint32: colour 0x00BBGGRR
    QVariant MonLen;     // QString: "Short" or "Full"
    QVariant MonSize;    // double: 8 ... 72
    QVariant MonCol;     // qint32: colour 0x00BBGGRR
};

// One write of OK to the month view: the property and the value as its type.
struct PropertyWrite
{
    ViewProperty property;
    QVariant value;
};

namespace Pending {

// True when `value` is the number `number`: an empty value is 0, any width of number
// compares by value, and a text is never a number.
bool equalsNumber(const QVariant &value, double number);

// True when `value` is exactly `text`, letter case included; an empty value equals only
// the empty text.
bool equalsText(const QVariant &value, const QString &text);

// The decimal number `text` begins with, made non-negative; 0 when it begins with none.
double leadingNumber(const QString &text);

// A pending colour as the 32-bit value the view takes; empty gives 0.
qint32 toColour(const QVariant &value);

// What OK does: accepts the language, then returns the writes to the view in their order:
// the month-name length, the date selectors, the cell style and grid lines, both colours
// and the day-name length.
QList<PropertyWrite> apply(PendingSettings &pending);

} // namespace Pending
