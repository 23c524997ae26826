// Compares ICU's charset detector with uchardet on the tips corpus: for each file, what each
// one names and whether decoding by that name gives the file's text.
//   tip_detectors CORPUS_DIR      (built and run by bench/tip_detectors.sh)
#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <uchardet.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string slurp(const std::filesystem::path &path)
{
    // Binary mode keeps CRs and UTF-16 bytes as they are on disk; a file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The bytes decoded by `name` and encoded again as UTF-8, or "" when ICU has no such converter.
std::string toUtf8(const std::string &bytes, const char *name)
{
    UErrorCode status = U_ZERO_ERROR;
    // This first call has no room to write and only measures, so the overflow error is the
    // expected outcome and n is the UTF-8 length. The single windows-1252 byte E9 gives n = 2.
    const int32_t n = ucnv_convert("UTF-8", name, nullptr, 0, bytes.data(),
                                   static_cast<int32_t>(bytes.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    // One byte more than the text leaves room for the terminating NUL that ICU writes; the resize
    // below drops it again.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    status = U_ZERO_ERROR;
    ucnv_convert("UTF-8", name, out.data(), n + 1, bytes.data(),
                 static_cast<int32_t>(bytes.size()), &status);
    out.resize(static_cast<std::size_t>(n));
    return U_FAILURE(status) ? std::string() : out;
}

std::string stripped(std::string s) // without BOM and CRs, as the expected texts are kept
{
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    if (s.rfind("\xEF\xBB\xBF", 0) == 0)
        s.erase(0, 3);
    std::erase(s, '\r');
    return s;
}

// The first `lines` lines (all when 0), each with its LF; UTF-16 counts its LF units.
std::string firstLines(const std::string &s, int lines, bool utf16)
{
    if (lines == 0)
        return s;
    std::size_t at = 0;
    for (int k = 0; k < lines && at < s.size(); ++k) {
        if (utf16) {
            // The first pass steps over the two bytes of the BOM; later passes start just after an
            // LF.
            at += at == 0 ? 2 : 0;
            // Moves by whole two-byte units and accepts LF in either byte order. With FF FE 41 00
            // 0A 00 and one line, at goes 2, 4, stops on the LF and ends at 6.
            while (at + 1 < s.size() && !(s[at] == '\n' && s[at + 1] == 0) && !(s[at] == 0 && s[at + 1] == '\n'))
                at += 2;
            at += 2;
        } else {
            const std::size_t lf = s.find('\n', at);
            at = lf == std::string::npos ? s.size() : lf + 1;
        }
    }
    // The UTF-16 branch can step past the end when no LF is left, hence the clamp.
    return s.substr(0, std::min(at, s.size()));
}

// What ICU's detector names first, and what uchardet names.
std::string icuName(const std::string &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    // The detector refers to these bytes without copying them, so they must outlive its use.
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch *match = ucsdet_detect(detector, &status);
    // The match and its name belong to the detector, so the name is copied before the close.
    const std::string name = match ? ucsdet_getName(match, &status) : "(none)";
    ucsdet_close(detector);
    return name;
}

std::string uchardetName(const std::string &bytes)
{
    uchardet_t chardet = uchardet_new();
    uchardet_handle_data(chardet, bytes.data(), bytes.size());
    // Ends the input, which lets uchardet settle on an answer; the name is asked for only after
    // this.
    uchardet_data_end(chardet);
    const std::string name = uchardet_get_charset(chardet);
    uchardet_delete(chardet);
    return name.empty() ? "(none)" : name;
}

// ICU as the tips reader takes it: no Unicode form or EBCDIC (only a BOM says UTF-16), and
// Windows-1252 where it ties with another code page.
std::string icuAsTheReaderTakesIt(const std::string &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector *detector = ucsdet_open(&status);
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    int32_t found = 0;
    // The matches come in falling order of confidence, which the early exits of the loop rely on.
    const UCharsetMatch **matches = ucsdet_detectAll(detector, &found, &status);
    // Stays the answer when no candidate is left after the skips below.
    std::string name = "windows-1252";
    int32_t best = -1;
    for (int32_t i = 0; U_SUCCESS(status) && i < found; ++i) {
        const std::string candidate = ucsdet_getName(matches[i], &status);
        const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
        if (candidate.rfind("UTF-", 0) == 0 || candidate.rfind("IBM", 0) == 0)
            continue;
        // A lower confidence ends the tie. With ISO-8859-2 at 40 and ISO-8859-1 at 40 the second
        // replaces the first as windows-1252; with ISO-8859-1 at 30 the loop stops here and
        // ISO-8859-2 stands. Skipped candidates never set best, so they take no part in this.
        if (best >= 0 && confidence < best)
            break;
        const bool western = candidate == "ISO-8859-1" || candidate == "windows-1252";
        if (best < 0 || western)
            name = western ? "windows-1252" : candidate;
        best = confidence;
        if (western)
            break;
    }
    ucsdet_close(detector);
    return name;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tip_detectors CORPUS_DIR\n");
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(argv[1]))
        if (const std::string name = entry.path().filename().string();
            std::count(name.begin(), name.end(), '.') == 2) // en.txt is the expected text
            files.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the rows in the same order from run to run.
    std::sort(files.begin(), files.end());
    int icuRight = 0, uchardetRight = 0;
    std::printf("| file | ICU names | right? | uchardet names | right? |\n|---|---|---|---|---|\n");
    int cases = 0;
    for (const auto &path : files)
    for (const int lines : {1, 3, 0}) {
        const std::string name = path.filename().string() + (lines ? ", first " + std::to_string(lines) + " lines" : "");
        const std::string bytes = firstLines(slurp(path), lines, name.find("utf16") != std::string::npos);
        // The first two characters of the file name pick the expected text, which is cut to the
        // same number of lines so that both sides cover the same passage.
        const std::string expected = firstLines(slurp(std::filesystem::path(argv[1]) / (name.substr(0, 2) + ".txt")), lines, false);
        ++cases;

        const std::string icu = icuName(bytes), uc = uchardetName(bytes);
        // The decoded text decides, not the name: ISO-8859-1 counts as right for a windows-1252
        // file until a byte such as 0x93, a curly quote, decodes differently. A failed conversion
        // gives an empty string, which does not match a text with content.
        const bool icuOk = stripped(toUtf8(bytes, icu.c_str())) == expected;
        const bool ucOk = uc != "(none)" && stripped(toUtf8(bytes, uc.c_str())) == expected;
        icuRight += icuOk;
        uchardetRight += ucOk;
        std::printf("| %s | %s | %s | %s | %s |\n", name.c_str(), icu.c_str(), icuOk ? "yes" : "no",
                    uc.c_str(), ucOk ? "yes" : "no");
    }
    std::printf("\nright: ICU %d of %d, uchardet %d of %d\n", icuRight, cases, uchardetRight, cases);

    // One line at a time, as a file with a single line in a code page gives the detector.
    int lines = 0, icuLines = 0, uchardetLines = 0, readerLines = 0;
    for (const auto &path : files) {
        const std::string name = path.filename().string();
        // The search for single LF bytes below suits code pages, not two-byte units.
        if (name.find("utf") != std::string::npos)
            continue;
        const std::string bytes = slurp(path);
        const std::string text = slurp(std::filesystem::path(argv[1]) / (name.substr(0, 2) + ".txt"));
        // Two positions are needed because the same line can differ in length: é is one byte in
        // windows-1252 and two in UTF-8.
        std::size_t at = 0, textAt = 0;
        while (at < bytes.size()) {
            const std::size_t lf = bytes.find('\n', at), textLf = text.find('\n', textAt);
            const std::string line = bytes.substr(at, lf - at + 1);
            const std::string expected = text.substr(textAt, textLf - textAt + 1);
            // Both positions move before the ASCII check, so a skipped line still leaves the two
            // files in step.
            at = lf + 1;
            textAt = textLf + 1;
            // Where char is signed, 0xE9 would be negative and pass as ASCII without the cast.
            if (std::all_of(line.begin(), line.end(), [](char c) { return (unsigned char)c < 0x80; }))
                continue; // plain ASCII reads the same in every code page
            ++lines;
            const std::string icu = icuName(line), uc = uchardetName(line);
            const bool icuOk = stripped(toUtf8(line, icu.c_str())) == expected;
            const bool ucOk = uc != "(none)" && stripped(toUtf8(line, uc.c_str())) == expected;
            const std::string taken = icuAsTheReaderTakesIt(line);
            const bool takenOk = stripped(toUtf8(line, taken.c_str())) == expected;
            icuLines += icuOk;
            uchardetLines += ucOk;
            readerLines += takenOk;
            if (!takenOk)
                std::printf("- %s, line \"%.40s…\": ICU as the reader takes it: %s (wrong)\n", name.c_str(), expected.c_str(), taken.c_str());
            if (!icuOk || !ucOk)
                std::printf("- %s, line \"%.40s…\": ICU %s (%s), uchardet %s (%s)\n", name.c_str(),
                            expected.c_str(), icu.c_str(), icuOk ? "right" : "wrong", uc.c_str(),
                            ucOk ? "right" : "wrong");
        }
    }
    // The three scores share one total, which leaves out the ASCII lines.
    std::printf("single lines with letters outside ASCII: ICU right on %d of %d, uchardet on %d of %d, "
                "ICU as the reader takes it on %d of %d\n", icuLines, lines, uchardetLines, lines, readerLines, lines);
}
