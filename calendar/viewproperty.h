#pragma once

// The month view's numbered properties, apart from the widget, so that code which only
// decides what to write (the options dialog's pending settings) needs no widget.

#include <QtGlobal>

enum class ViewProperty : int {
    MonthColor = 2,       // 32-bit colour: the title's text (month and year)
    DayColor = 4,         // 32-bit colour: the weekday names in the header
    DateSelectors = 5,    // Boolean: month list and year selector shown
    HorizontalGrid = 7,   // Boolean
    VerticalGrid = 9,     // Boolean
    Value = 12,           // date: the month shown and the day selected
    DayNameLength = 18,   // 16-bit: 0 short, 1 medium, 2 full weekday names
    FirstWeekday = 19,    // 16-bit: 1 Sunday, 2 Monday ... 7 Saturday
    CellEffect = 20,      // 32-bit: 0 flat, 1 raised, 2 pressed day cells
    MonthNameLength = 21, // 16-bit: 0 short, 2 full month name in the title
};

// The values of CellEffect.
namespace CellEffect {
enum Value : qint32 { Flat = 0, Raised = 1, Pressed = 2 };
} // namespace CellEffect
