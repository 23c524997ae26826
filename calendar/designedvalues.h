#pragma once

// The designed choices for the month view's settings, one row per value: the caption a
// menu or list shows, the code the options dialog records, and the value the view takes.
// The first-day menu, the dialog's lists, its load and its OK all read these rows, so a
// value is added or changed here and nowhere else.

#include "menus.h"
#include "viewproperty.h"

#include <QtGlobal>

namespace Designed {

// ---- First weekdays ----------------------------------------------------------------------

struct Weekday
{
    Menus::Item menuItem; // Configuration > 1st day
    const char *entry;    // the options dialog's first-day list; sorted, item data 0
    qint16 firstWeekday;  // FirstWeekday: 1 Sunday ... 7 Saturday
};
// Monday first, in the menu's and the list's order and the order the load tests them in.
inline constexpr Weekday kWeekdays[] = {
    {Menus::Item::Mon, "1 Monday",    2},
    {Menus::Item::Tue, "2 Tuesday",   3},
    {Menus::Item::Wed, "3 Wednesday", 4},
    {Menus::Item::Thu, "4 Thursday",  5},
    {Menus::Item::Fri, "5 Friday",    6},
    {Menus::Item::Sat, "6 Saturday",  7},
    {Menus::Item::Sun, "7 Sunday",    1},
};

// ---- Day-name and month-name lengths -----------------------------------------------------

struct NameLength
{
    const char *entry; // the list entry, which is also what the pending setting holds
    qint16 viewValue;  // DayNameLength or MonthNameLength
};
inline constexpr NameLength kDayNameLengths[] = {{"Short", 0}, {"Medium", 1}, {"Full", 2}};
inline constexpr NameLength kMonthNameLengths[] = {{"Short", 0}, {"Full", 2}};

// ---- Cell styles -------------------------------------------------------------------------

enum class Lines { Unchanged, Hidden, Shown };

struct CellStyle
{
    qint16 code;              // what CalStyle holds
    CellEffect::Value effect; // written to CellEffect
    Lines horizontal;         // written to HorizontalGrid unless unchanged
    Lines vertical;           // written to VerticalGrid unless unchanged
};
// In the order OK tests the codes.
inline constexpr CellStyle kCellStyles[] = {
    {5, CellEffect::Raised,  Lines::Unchanged, Lines::Unchanged},
    {4, CellEffect::Pressed, Lines::Unchanged, Lines::Unchanged},
    {3, CellEffect::Flat,    Lines::Shown,     Lines::Shown},
    {2, CellEffect::Flat,    Lines::Hidden,    Lines::Shown},
    {1, CellEffect::Flat,    Lines::Shown,     Lines::Hidden},
};

// The code of the raised or pressed style.
constexpr qint16 cellStyleCode(CellEffect::Value effect)
{
    for (const CellStyle &style : kCellStyles)
        if (style.effect == effect)
            return style.code;
    return 0;
}

// The flat style with these grid lines; none when neither kind is shown.
constexpr const CellStyle *gridStyle(bool horizontal, bool vertical)
{
    const auto shown = [](bool on) { return on ? Lines::Shown : Lines::Hidden; };
    for (const CellStyle &style : kCellStyles)
        if (style.effect == CellEffect::Flat && style.horizontal == shown(horizontal)
            && style.vertical == shown(vertical))
            return &style;
    return nullptr;
}

// ---- Interface languages of the options dialog -------------------------------------------

struct InterfaceLanguage
{
    qint16 code;         // what TLang holds
    const char *frame;   // the captions the choice gives Frame1 and Option1 to Option3
    const char *english;
    const char *russian;
    const char *turkish;
};
// Option1 to Option3 in order; the first row is also the dialog's designed captions.
inline constexpr InterfaceLanguage kInterfaceLanguages[] = {
    {1, "Interface", "&English",   "&Russian",  "&Turkish"},
    {2, "Интерфейс", "&Англ.",     "&Русский",  "&Туркский"},
    {3, "Interfeys", "&Ingilizce", "&Rusca",    "&Tъrkce"},
};

} // namespace Designed
