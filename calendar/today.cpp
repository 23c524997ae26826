#include "today.h"

#include "calendarview_values.h"

QDate clockToday()
{
    // A clock set, or faked, outside the years the view shows gives the nearest day it does,
    // so that the title, the year selector and the cells show one date.
    return CalendarValues::nearestInRange(QDate::currentDate());
}

QTime clockTimeOfDay()
{
    return QTime::currentTime();
}

int msecsToNextDayCheck(QTime now)
{
    constexpr int Day = 24 * 60 * 60 * 1000;
    constexpr int Minute = 60 * 1000;
    constexpr int PastMidnight = 10; // a check that comes a hair early looks once more
    const int toMidnight = Day - (now.isValid() ? now.msecsSinceStartOfDay() : 0);
    return qMin(Minute, toMidnight + PastMidnight);
}
