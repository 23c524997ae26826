#include "calendarview_pattern.h"

#include <QHash>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/ures.h>

#include <memory>
#include <optional>

namespace YearMonthPattern {
namespace {

struct CloseBundle
{
    void operator()(UResourceBundle *bundle) const { ures_close(bundle); }
};
using Bundle = std::unique_ptr<UResourceBundle, CloseBundle>;

QString fromIcu(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), qsizetype(length));
}

// The skeleton's entry among the Gregorian calendar's formats of `locale`, with `actual` set
// to the locale whose bundle ICU opened for it. Only the top level of a bundle falls back to
// the parent locales by itself: a bundle with a calendar table of its own that lacks the
// entry gives nothing here, and the caller goes on to its parent.
std::optional<QString> entry(const QByteArray &locale, const char *skeleton, QByteArray *actual)
{
    UErrorCode status = U_ZERO_ERROR;
    const Bundle top(ures_open(nullptr, locale.constData(), &status));
    if (U_FAILURE(status))
        return std::nullopt;
    *actual = ures_getLocaleByType(top.get(), ULOC_ACTUAL_LOCALE, &status);
    // Each call does nothing once the status has failed.
    const Bundle calendar(ures_getByKey(top.get(), "calendar", nullptr, &status));
    const Bundle gregorian(ures_getByKey(calendar.get(), "gregorian", nullptr, &status));
    const Bundle formats(ures_getByKey(gregorian.get(), "availableFormats", nullptr, &status));
    int32_t length = 0;
    const UChar *text = ures_getStringByKey(formats.get(), skeleton, &length, &status);
    if (U_FAILURE(status) || !text)
        return std::nullopt;
    return fromIcu(text, length);
}

// The locale ICU falls back to from `locale`: the parent its data names (en_GB's is en_001),
// else the name less its last part; root last, and nothing after root.
QByteArray parentOf(const QByteArray &locale)
{
    if (locale.isEmpty() || locale == "root")
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const Bundle own(ures_openDirect(nullptr, locale.constData(), &status));
    int32_t length = 0;
    const UChar *parent = ures_getStringByKey(own.get(), "%%Parent", &length, &status);
    if (U_SUCCESS(status) && parent)
        return fromIcu(parent, length).toLatin1();
    const qsizetype cut = locale.lastIndexOf('_');
    return cut < 0 ? QByteArray("root") : locale.left(cut);
}

std::optional<QString> lookedUp(const QByteArray &locale, const char *skeleton)
{
    QByteArray name = locale;
    // A chain is a few links long (zh_Hant_HK, zh_Hant, root); the bound only ends a loop in
    // data that names a locale its own parent.
    for (int link = 0; link < 8 && !name.isEmpty(); ++link) {
        QByteArray actual = name;
        if (const auto found = entry(name, skeleton, &actual))
            return found;
        name = parentOf(actual);
    }
    return std::nullopt;
}

QString generated(const QByteArray &locale, const char *skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    // The view's dates are Gregorian whatever calendar the locale prefers (Persian for fa).
    const icu::Locale gregorian((locale + "@calendar=gregorian").constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(gregorian, status));
    if (U_FAILURE(status))
        return {};
    const icu::UnicodeString best =
        generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(best.getBuffer(), best.length());
}

} // namespace

QByteArray icuLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QByteArrayLiteral("en_US_POSIX");
    QByteArray name = QLocale::languageToCode(locale.language()).toLatin1();
    if (locale.script() != QLocale::AnyScript)
        name += '_' + QLocale::scriptToCode(locale.script()).toLatin1();
    if (locale.territory() != QLocale::AnyTerritory)
        name += '_' + QLocale::territoryToCode(locale.territory()).toLatin1();
    return name;
}

QString pattern(const QByteArray &icuLocale, bool fullMonth)
{
    static QHash<QByteArray, QString> known;
    const QByteArray key = icuLocale + (fullMonth ? "|yMMMM" : "|yMMM");
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const char *skeleton = fullMonth ? "yMMMM" : "yMMM";
    QString found = lookedUp(icuLocale, skeleton).value_or(QString());
    if (found.isEmpty())
        found = generated(icuLocale, skeleton);
    // Without ICU's data, the English order.
    if (found.isEmpty())
        found = fullMonth ? QStringLiteral("MMMM y") : QStringLiteral("MMM y");
    known.insert(key, found);
    return found;
}

} // namespace YearMonthPattern
