// libFuzzer target for the tips file reader. The first byte picks the size of the reads and
// how many parts are indexed at once, the second how many units a tip shows and which byte
// changes afterwards; the rest is the file. The line count is checked against a plain,
// unit-by-unit reading of the same bytes, every tip against what the tip area may show (and
// valid UTF-8 and UTF-16 lines against their plain decoding), the file read from disk against
// the same bytes given at once, and after one byte of the file has changed, every tip is
// either what it was or refused.

#include "tipsfile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

struct Reference
{
    std::vector<std::string_view> lines; // the bytes of each line, without its terminator
    std::size_t unit = 1;
    bool bigEndian = false;
    bool bom8 = false;
};

Reference readPlainly(std::string_view bytes)
{
    Reference ref;
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        ref.bom8 = true;
        i = 3;
    } else if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
        ref.unit = 2;
        ref.bigEndian = b[0] == 0xFE;
        i = 2;
    }
    const std::size_t u = ref.unit;
    const auto unitAt = [&](std::size_t at) -> unsigned {
        if (u == 1)
            return b[at];
        return ref.bigEndian ? (unsigned{b[at]} << 8 | b[at + 1]) : (unsigned{b[at + 1]} << 8 | b[at]);
    };
    std::size_t start = i;
    while (i + u <= n) {
        const unsigned c = unitAt(i);
        if (c == '\n' || c == '\r') {
            ref.lines.push_back(bytes.substr(start, i - start));
            i += (c == '\r' && i + 2 * u <= n && unitAt(i + u) == '\n') ? 2 * u : u;
            start = i;
        } else {
            i += u;
        }
    }
    if (start < n)
        ref.lines.push_back(bytes.substr(start));
    return ref;
}

// The line decoded plainly when it is valid UTF-8 (or UTF-16 without lone halves), control
// characters shown as the reader shows them; nothing when it is not.
std::optional<std::u16string> decodePlainly(std::string_view line, const Reference &ref)
{
    const auto *b = reinterpret_cast<const unsigned char *>(line.data());
    const std::size_t n = line.size();
    std::u16string out;
    const auto put = [&](char32_t cp) {
        if (cp < 0x20 && cp != U'\t')
            cp += 0x2400;
        else if (cp == 0x7F)
            cp = 0x2421;
        else if (cp >= 0x80 && cp <= 0x9F)
            cp = 0xFFFD;
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    };
    if (ref.unit == 2) {
        if (n % 2)
            return std::nullopt;
        for (std::size_t i = 0; i < n; i += 2) {
            const char16_t c = static_cast<char16_t>(ref.bigEndian ? (b[i] << 8 | b[i + 1]) : (b[i + 1] << 8 | b[i]));
            if (c >= 0xD800 && c <= 0xDFFF) {
                if (c > 0xDBFF || i + 3 >= n)
                    return std::nullopt;
                const char16_t d = static_cast<char16_t>(ref.bigEndian ? (b[i + 2] << 8 | b[i + 3]) : (b[i + 3] << 8 | b[i + 2]));
                if (d < 0xDC00 || d > 0xDFFF)
                    return std::nullopt;
                put(0x10000 + ((char32_t(c) - 0xD800) << 10) + (d - 0xDC00));
                i += 2;
            } else {
                put(c);
            }
        }
        return out;
    }
    for (std::size_t i = 0; i < n;) {
        const unsigned c = b[i];
        std::size_t len;
        char32_t cp, min;
        if (c < 0x80) { put(c); ++i; continue; }
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
        else return std::nullopt;
        if (i + len > n)
            return std::nullopt;
        for (std::size_t k = 1; k < len; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        put(cp);
        i += len;
    }
    return out;
}

void checkShown(const std::u16string &text, std::size_t maxUnits)
{
    check(text.size() <= maxUnits + 1);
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
}

// What the reader shows for a line decoded in full: cut to `maxUnits` with "…".
std::u16string cut(std::u16string text, std::size_t maxUnits)
{
    if (text.size() <= maxUnits)
        return text;
    std::size_t keep = maxUnits;
    if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF)
        --keep;
    text.resize(keep);
    return text + u'\u2026';
}

// A scratch file that is removed at once, so that nothing is left in /tmp however the fuzzer
// ends; the reader opens it by its name under /proc.
struct Scratch
{
    int fd = -1;
    std::string path;
};

const Scratch &scratch()
{
    static const Scratch file = [] {
        char name[] = "/tmp/fuzz_tipsfile-XXXXXX";
        Scratch s;
        s.fd = ::mkstemp(name);
        check(s.fd >= 0);
        ::unlink(name);
        s.path = "/proc/self/fd/" + std::to_string(s.fd);
        return s;
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t chunk = data[0] < 240 ? static_cast<std::size_t>(data[0] % 19) + 1 : TipsFile::ReadChunk;
    const unsigned parts = data[0] % 4 + 1;
    const std::size_t maxUnits = data[1] % 8 == 0 ? TipsFile::DefaultMaxUnits : data[1] % 8 + 1u;
    const std::string_view bytes(reinterpret_cast<const char *>(data + 2), size - 2);
    const Reference ref = readPlainly(bytes);

    // Held in memory, or kept in an anonymous file and read back through its descriptor.
    TipsFile given(maxUnits, data[1] & 0x80 ? TipsFile::DefaultHeldLimit : 0);
    check(given.assign(bytes, chunk, parts).status == TipsFile::Status::Read);
    check(given.size() == bytes.size());
    check(given.count() == ref.lines.size());
    std::vector<std::u16string> shown;
    for (std::size_t i = 0; i < ref.lines.size(); ++i) {
        const std::optional<std::u16string> text = given.text(i);
        check(text.has_value());
        checkShown(*text, maxUnits);
        // Valid lines read as what they are; the others in the detected code page.
        if (const std::optional<std::u16string> expected = decodePlainly(ref.lines[i], ref))
            check(*text == cut(*expected, maxUnits));
        shown.push_back(*text);
    }
    check(given.text(ref.lines.size()) == std::u16string());

    // The same bytes from a file on disk, then one of its bytes changed under the reader.
    const int fd = scratch().fd;
    check(::ftruncate(fd, 0) == 0);
    check(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
    // A file too large to hold is read through its descriptor and may show nothing after
    // the change; one that is held shows what it held.
    TipsFile fromDisk(maxUnits, 0);
    TipsFile heldFromDisk(maxUnits);
    check(fromDisk.read(scratch().path).status == TipsFile::Status::Read);
    check(heldFromDisk.read(scratch().path).status == TipsFile::Status::Read);
    check(fromDisk.count() == given.count() && heldFromDisk.count() == given.count());
    for (std::size_t i = 0; i < shown.size(); ++i)
        check(fromDisk.text(i) == shown[i] && heldFromDisk.text(i) == shown[i]);
    // An index given up leaves nothing of the file, and the same reader reads it again whole.
    TipsFile stopped(maxUnits, 0);
    check(stopped.open(scratch().path).status == TipsFile::Status::Read);
    std::atomic<unsigned> asked{0};
    const unsigned allowed = data[1] >> 5 & 1u;
    const TipsFile::Outcome given_up = stopped.index([&] { return asked++ < allowed; });
    check(given_up.status == TipsFile::Status::Read || given_up.status == TipsFile::Status::Stopped);
    if (given_up.status == TipsFile::Status::Stopped)
        check(stopped.count() == 0 && stopped.size() == 0 && stopped.text(0) == std::u16string());
    else
        check(stopped.count() == given.count());
    check(stopped.read(scratch().path).status == TipsFile::Status::Read && stopped.count() == given.count());
    if (!bytes.empty()) {
        const std::size_t at = data[1] * 7919u % bytes.size();
        const char changed = static_cast<char>(bytes[at] ^ 0x5A);
        check(::pwrite(fd, &changed, 1, static_cast<off_t>(at)) == 1);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const std::optional<std::u16string> text = fromDisk.text(i);
            check(!text || *text == shown[i]);
            check(heldFromDisk.text(i) == shown[i]);
        }
    }
    return 0;
}
