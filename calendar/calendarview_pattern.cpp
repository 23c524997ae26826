/*
 * Finds the year-and-month pattern for a Qt locale in the generated table. The QLocale is first
 * turned into a name the table holds, trying the most particular form first, and that name is then
 * looked up for the index of its full or short pattern. The table is constant and must stay sorted
 * by name, since each lookup is a binary search.
 */
#include "calendarview_pattern.h"

#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>

namespace YearMonthPattern {
namespace {

#include "calendarview_patterns.inc"

const Row *find(const QByteArray &locale)
{
    const auto at = std::lower_bound(std::begin(kPatterns), std::end(kPatterns), locale,
                                     [](const Row &row, const QByteArray &name) {
                                         return std::strcmp(row.locale, name.constData()) < 0;
                                     });
    // For an absent name the search stops at the next greater row or at the end, so the name is
    // compared again before the row is returned.
    return at != std::end(kPatterns) && locale == at->locale ? at : nullptr;
}

QByteArray code(const QString &part)
{
    return part.toLatin1();
}

} // namespace

QByteArray icuLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US_POSIX");
    const QByteArray language = code(QLocale::languageToCode(locale.language()));
    const QByteArray script = locale.script() == QLocale::AnyScript
                                  ? QByteArray()
                                  : '_' + code(QLocale::scriptToCode(locale.script()));
    const QByteArray territory = locale.territory() == QLocale::AnyTerritory
                                     ? QByteArray()
                                     : '_' + code(QLocale::territoryToCode(locale.territory()));
    // ICU names a locale in the language's usual script without it (ja_JP), and some in
    // another script with it (sr_Latn_RS); the usual one is Qt's likely script for the pair.
    const bool usualScript =
        QLocale(locale.language(), QLocale::AnyScript, locale.territory()).script()
        == locale.script();
    // The first name found wins, so the order matters: Japanese in Japan tries ja_Jpan_JP, ja_JP,
    // ja_Jpan, then ja.
    QList<QByteArray> names{language + script + territory};
    if (usualScript)
        names << language + territory;
    names << language + script << language;
    for (const QByteArray &name : std::as_const(names))
        if (find(name))
            return name;
    return QByteArrayLiteral("root");
}

QString pattern(const QLocale &locale, bool fullMonth)
{
    return pattern(icuLocale(locale), fullMonth);
}

QString pattern(const QByteArray &icuLocale, bool fullMonth)
{
    const Row *row = find(icuLocale);
    if (!row)
        return {};
    // Each array has room for the longest pattern and a terminating zero, which is where fromUtf16
    // stops reading.
    return QString::fromUtf16(kPatternTexts[fullMonth ? row->full : row->shortened]);
}

} // namespace YearMonthPattern
