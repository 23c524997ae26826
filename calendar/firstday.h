#pragma once

// Configuration > 1st day: the only writer of the view's first weekday. Its single check
// mark comes from the design at start and from the last choice afterwards; it never reads
// the view.

#include "menus.h"

#include <QObject>

class CalendarView;

class FirstDayMenu : public QObject
{
    Q_OBJECT

public:
    FirstDayMenu(const MainMenus &menus, CalendarView &view, QObject *parent = nullptr);

    // Makes `day` (Mon ... Sun) the first column and moves the mark to it.
    void choose(Menus::Item day);

    // The FirstWeekday value (1 Sunday ... 7 Saturday) an item writes; 0 for other items.
    static qint16 weekdayValue(Menus::Item day);

private:
    const MainMenus &m_menus;
    CalendarView &m_view;
};
