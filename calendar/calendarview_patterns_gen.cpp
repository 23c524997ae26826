// Writes the month view's table of year-and-month patterns: for every locale ICU knows, and
// its root, the pattern ICU's date-time pattern generator gives for the skeletons yMMMM and
// yMMM in the Gregorian calendar. Run by the build; the program reads the table, so that its
// start-up sets up no part of ICU (which would add over a MiB to its memory before the first
// picture).
//
//   calendarview_patterns_gen OUTPUT

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/uclean.h>
#include <unicode/uloc.h>
#include <unicode/uversion.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// `text` as the inside of a C++ u"" literal.
std::string literal(const icu::UnicodeString &text)
{
    std::string out;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        char buffer[16];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            std::snprintf(buffer, sizeof buffer, c > 0xffff ? "\\U%08X" : "\\u%04X",
                          unsigned(c));
            out += buffer;
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::vector<std::string> locales{"root"};
    for (int32_t i = 0; i < uloc_countAvailable(); ++i)
        locales.emplace_back(uloc_getAvailable(i));
    // The program looks a locale up by a binary search of these names.
    std::sort(locales.begin(), locales.end());

    // The patterns once each, the locales by their index: a table of whole arrays, which the
    // loader has nothing to relocate in (pointers, a relocation each, were most of the
    // program's).
    std::vector<icu::UnicodeString> patterns;
    const auto indexOf = [&patterns](const icu::UnicodeString &pattern) {
        const auto at = std::find(patterns.begin(), patterns.end(), pattern);
        if (at != patterns.end())
            return std::size_t(at - patterns.begin());
        patterns.push_back(pattern);
        return patterns.size() - 1;
    };
    std::string rows;
    std::size_t longestLocale = 0;
    for (const std::string &locale : locales) {
        UErrorCode status = U_ZERO_ERROR;
        // The view's dates are Gregorian whatever calendar a locale prefers (Persian for fa).
        const icu::Locale gregorian((locale + "@calendar=gregorian").c_str());
        const std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(gregorian, status));
        const icu::UnicodeString full =
            U_SUCCESS(status) ? generator->getBestPattern(u"yMMMM", status) : u"";
        const icu::UnicodeString shortened =
            U_SUCCESS(status) ? generator->getBestPattern(u"yMMM", status) : u"";
        if (U_FAILURE(status)) {
            std::fprintf(stderr, "%s: ICU has no patterns for %s: %s\n", argv[0], locale.c_str(),
                         u_errorName(status));
            return 1;
        }
        longestLocale = std::max(longestLocale, locale.size());
        rows += "    {\"" + locale + "\", " + std::to_string(indexOf(full)) + ", "
                + std::to_string(indexOf(shortened)) + "},\n";
    }
    int32_t longestPattern = 0;
    for (const icu::UnicodeString &pattern : patterns)
        longestPattern = std::max(longestPattern, pattern.length());

    std::string table = "// Written by calendarview_patterns_gen from the data of ICU "
                        U_ICU_VERSION ": each locale's yMMMM and yMMM patterns.\n";
    table += "constexpr std::size_t LocaleSize = " + std::to_string(longestLocale + 1) + ";\n";
    table += "constexpr std::size_t PatternSize = " + std::to_string(longestPattern + 1) + ";\n";
    table += "constexpr char16_t kPatternTexts[][PatternSize] = {\n";
    for (const icu::UnicodeString &pattern : patterns)
        table += "    u\"" + literal(pattern) + "\",\n";
    table += "};\n";
    table += "struct Row\n{\n    char locale[LocaleSize];\n    unsigned short full, shortened;\n};\n";
    table += "// Sorted by locale name.\nconstexpr Row kPatterns[] = {\n" + rows + "};\n";
    u_cleanup(); // ICU's caches freed, for a leak checker run on the generator

    FILE *out = std::fopen(argv[1], "w");
    if (!out || std::fputs(table.c_str(), out) < 0 || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
