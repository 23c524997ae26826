#pragma once

// Today's date. Every reader of the clock goes through a TodayFn, so that tests can fix the
// day; clockToday() is the program's one call of the system clock for the date, kept within
// the years the view shows, and clockTimeOfDay() the one for the time, which only aims the
// next look at the date.

#include <QDate>
#include <QTime>

#include <functional>

using TodayFn = std::function<QDate()>;

QDate clockToday();
QTime clockTimeOfDay();

// How long to wait, at `now` (local time), before reading the date again: just past the
// next midnight, but never more than a minute, so that a day changed by a suspend or by a
// clock or time-zone change shows within one.
int msecsToNextDayCheck(QTime now);
