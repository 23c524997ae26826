#pragma once

// The locale's own order of a month and its year ("MMMM y", "y年M月", "LLLL y 'г'."), as ICU's
// date-time pattern generator gives it for the skeletons yMMMM and yMMM in the Gregorian
// calendar. Qt's locale data holds no such form. The build writes the generator's patterns
// for every locale ICU knows into a table (calendarview_patterns_gen.cpp), which is all the
// program reads.

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace YearMonthPattern {

// The locale of the table that `locale` takes its patterns from, by ICU's name: the most
// particular one it holds of the locale's language, script and territory, with the language's
// usual script left out as ICU's names leave it (ja_JP, pt_PT; sr_Latn_RS, zh_Hant_TW), then
// fewer of them, then root. Qt's C locale is ICU's POSIX English.
QByteArray icuLocale(const QLocale &locale);

// The pattern of `locale` for the month's full name (yMMMM) or its short one (yMMM), in ICU's
// pattern syntax.
QString pattern(const QLocale &locale, bool fullMonth);

// The pattern the table holds for ICU's locale `icuLocale`, or an empty string where it holds
// none.
QString pattern(const QByteArray &icuLocale, bool fullMonth);

} // namespace YearMonthPattern
