#pragma once

// The options dialog's pending settings: what its controls record while it is open, applied
// to the month view on OK. They belong to whoever outlives the dialog, so a value survives
// every unload; each is empty until something first stores into it.

#include <QString>
#include <QVariant>

class CalendarView;

struct PendingSettings
{
    QVariant Lang;       // the copy of TLang that OK accepted
    QVariant TLang;      // qint16: 1 English, 2 Russian, 3 Turkish (the dialog's own captions)
    QVariant CalStyle;   // qint16: a StyleCode
    QVariant DateSelect; // qint16: 1 show the month and year selectors, 0 hide them
    QVariant FirstDay;   // QString: "1 Monday" ... "7 Sunday"
    QVariant DayLen;     // QString: "Short", "Medium" or "Full"
    QVariant DaySize;    // double: 8 ... 72
    QVariant DayCol;     // qint32: colour 0x00BBGGRR
    QVariant MonLen;     // QString: "Short" or "Full"
    QVariant MonSize;    // double: 8 ... 72
    QVariant MonCol;     // qint32: colour 0x00BBGGRR
};

// Grid and cell style codes held in CalStyle.
namespace StyleCode {
inline constexpr qint16 HorizontalGrid = 1; // flat cells, horizontal lines only
inline constexpr qint16 VerticalGrid = 2;   // flat cells, vertical lines only
inline constexpr qint16 BothGrids = 3;      // flat cells, both kinds of lines
inline constexpr qint16 Pressed = 4;        // pressed cells, grid lines as they are
inline constexpr qint16 Raised = 5;         // raised cells, grid lines as they are
} // namespace StyleCode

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

// What OK does to the view: accepts the language, then writes the month-name length, the
// date selectors, the cell style and grid lines, both colours and the day-name length.
void apply(PendingSettings &pending, CalendarView &view);

} // namespace Pending
