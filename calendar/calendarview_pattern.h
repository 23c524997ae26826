#pragma once

// The locale's own order of a month and its year ("MMMM y", "y年M月", "LLLL y 'г'."), as ICU's
// date-time pattern generator gives it for the skeletons yMMMM and yMMM in the Gregorian
// calendar. Qt's locale data holds no such form.

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace YearMonthPattern {

// ICU's name of `locale`: its language, script and territory; Qt's C locale is ICU's POSIX
// English.
QByteArray icuLocale(const QLocale &locale);

// The pattern of `icuLocale` for the month's full name (yMMMM) or its short one (yMMM), in
// ICU's pattern syntax. Read from the locale's own data along ICU's chain of parent locales,
// which is where the generator finds these two skeletons, at a hundredth of the cost of
// setting a generator up; the generator only where the data holds no entry. Kept once worked
// out, so each locale costs one look-up.
QString pattern(const QByteArray &icuLocale, bool fullMonth);

} // namespace YearMonthPattern
