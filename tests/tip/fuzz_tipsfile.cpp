// libFuzzer target for the tips file reader. The first byte picks the size of the reads the
// bytes arrive in; the rest is the file. Every result is checked against a plain, byte-by-byte
// reading of the same bytes, and every displayed text against what the tip area may show.

#include "tipsfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Reference
{
    std::vector<std::string_view> lines;
    bool utf8 = true;
};

// UTF-8 validity by decoding each code point and judging its value.
bool validUtf8(const unsigned char *b, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = b[i];
        std::size_t len;
        char32_t cp, min;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        else return false;
        if (i + len > n)
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

Reference readPlainly(std::string_view bytes)
{
    Reference ref;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    const bool bom = n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
    std::size_t i = bom ? 3 : 0, start = i;
    while (i < n) {
        if (b[i] == '\n' || b[i] == '\r') {
            ref.lines.push_back(bytes.substr(start, i - start));
            i += (b[i] == '\r' && i + 1 < n && b[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        ref.lines.push_back(bytes.substr(start));
    ref.utf8 = bom || validUtf8(b, n);
    return ref;
}

void checkShown(const std::u16string &text, std::size_t maxUnits, std::size_t lineBytes, bool utf8)
{
    check(text.size() <= maxUnits + 1);
    const bool cut = !text.empty() && text.size() == maxUnits + 1;
    if (cut)
        check(text.back() == u'\u2026');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        check(u >= 0x20 || u == u'\t');
        check(u < 0x7F || u > 0x9F);
        if (u >= 0xD800 && u <= 0xDBFF) {
            check(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF);
            ++i; // the pair's second half
        } else {
            check(u < 0xDC00 || u > 0xDFFF);
        }
    }
    if (!utf8 && !cut)
        check(text.size() == lineBytes); // one character a byte
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = data[0] < 240 ? static_cast<std::size_t>(data[0] % 19) + 1 : TipsFile::ReadChunk;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);

    TipsFile file;
    file.assign(bytes, chunk);
    const Reference ref = readPlainly(bytes);

    check(file.size() == bytes.size());
    check(file.count() == ref.lines.size());
    check((file.encoding() == TipsFile::Encoding::Utf8) == ref.utf8);
    for (std::size_t i = 0; i < ref.lines.size(); ++i) {
        check(file.line(i) == ref.lines[i]);
        checkShown(file.text(i, static_cast<std::size_t>(-2)), static_cast<std::size_t>(-2),
                   ref.lines[i].size(), ref.utf8);
        const auto small = static_cast<std::size_t>(data[0] % 7);
        checkShown(file.text(i, small), small, ref.lines[i].size(), ref.utf8);
    }
    check(file.line(ref.lines.size()).empty());
    return 0;
}
