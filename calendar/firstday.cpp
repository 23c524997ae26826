/*
 * Each weekday item's trigger runs choose(), which finds the item's row in kWeekdays, writes that
 * row's number to the view and then moves the check mark.
 */
#include "firstday.h"

#include "calendarview.h"
#include "designedvalues.h"

#include <QAction>

using Menus::Item;

FirstDayMenu::FirstDayMenu(const MainMenus &menus, CalendarView &view, QObject *parent)
    : QObject(parent)
    , m_menus(menus)
    , m_view(view)
{
    for (const Designed::Weekday &day : Designed::kWeekdays) {
        // The item is copied into the lambda, since the slot runs long after the loop variable is
        // gone.
        connect(menus.action(day.menuItem), &QAction::triggered, this,
                [this, item = day.menuItem] { choose(item); });
    }
}

qint16 FirstDayMenu::weekdayValue(Item day)
{
    for (const Designed::Weekday &row : Designed::kWeekdays) {
        if (row.menuItem == day)
            return row.firstWeekday;
    }
    return 0;
}

void FirstDayMenu::choose(Item day)
{
    m_view.set(CalendarView::Property::FirstWeekday, weekdayValue(day));
    // The items share one exclusive group, so marking the choice clears the other six.
    m_menus.action(day)->setChecked(true);
}
