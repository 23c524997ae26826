#include "firstday.h"

#include "calendarview.h"

#include <QAction>

using Menus::Item;

namespace {

struct DayRow
{
    Item item;
    qint16 firstWeekday;
};

// Menu order, Monday first; the view counts from Sunday.
constexpr DayRow kDays[] = {
    {Item::Mon, 2}, {Item::Tue, 3}, {Item::Wed, 4}, {Item::Thu, 5},
    {Item::Fri, 6}, {Item::Sat, 7}, {Item::Sun, 1},
};

} // namespace

FirstDayMenu::FirstDayMenu(const MainMenus &menus, CalendarView &view, QObject *parent)
    : QObject(parent)
    , m_menus(menus)
    , m_view(view)
{
    for (const DayRow &day : kDays) {
        connect(menus.action(day.item), &QAction::triggered, this,
                [this, item = day.item] { choose(item); });
    }
}

qint16 FirstDayMenu::weekdayValue(Item day)
{
    for (const DayRow &row : kDays) {
        if (row.item == day)
            return row.firstWeekday;
    }
    return 0;
}

void FirstDayMenu::choose(Item day)
{
    m_view.set(CalendarView::Property::FirstWeekday, weekdayValue(day));
    // Every mark is set, since the click has already toggled the chosen one, maybe off.
    for (const DayRow &row : kDays)
        m_menus.action(row.item)->setChecked(row.item == day);
}
