#pragma once

// Today's date. Every reader of the clock goes through a TodayFn, so that tests can fix the
// day; clockToday() is the program's one call of the system clock.

#include <QDate>

#include <functional>

using TodayFn = std::function<QDate()>;

QDate clockToday();
