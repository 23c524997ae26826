#include "tipsfile.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Byte = unsigned char;

// A CR LF or a whole UTF-8 sequence is judged with this many bytes after its first one.
constexpr std::size_t Lookahead = 3;
// Below this the heap serves (and the sanitizers see overruns); above it, whole pages.
constexpr std::size_t MapThreshold = std::size_t{1} << 21;
// From this size on, two threads read the two halves while this one scans behind them.
constexpr std::size_t ParallelThreshold = std::size_t{8} << 20;

// The first CR or LF (or, when `high`, byte of 0x80 and up) in [p, limit), else limit.
std::size_t findSpecial(const Byte *b, std::size_t p, std::size_t limit, bool high)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (limit - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + p));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        if (high)
            hit = _mm_or_si128(hit, v); // the sign bit is what movemask reads
        if (const int mask = _mm_movemask_epi8(hit))
            return p + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
        p += 16;
    }
#endif
    for (; p < limit; ++p) {
        const Byte c = b[p];
        if (c == '\n' || c == '\r' || (high && c >= 0x80))
            return p;
    }
    return limit;
}

// One bit per byte of b[0..63] that is CR or LF (or, when `high`, 0x80 and up).
std::uint64_t specialMask(const Byte *b, bool high)
{
    std::uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 16 * k));
        __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
        if (high)
            hit = _mm_or_si128(hit, v);
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(hit))} << (16 * k);
    }
#else
    for (unsigned k = 0; k < 64; ++k)
        if (b[k] == '\n' || b[k] == '\r' || (high && b[k] >= 0x80))
            mask |= std::uint64_t{1} << k;
#endif
    return mask;
}

// Where the line after a terminator found at `t` starts (CR LF counts as one terminator).
std::size_t afterTerminator(const Byte *b, std::size_t t, std::size_t size)
{
    if (t >= size)
        return size;
    if (b[t] == '\r' && t + 1 < size && b[t + 1] == '\n')
        return t + 2;
    return t + 1;
}

// Length of the well-formed UTF-8 sequence at b (1 to 4), or 0 when it is not one.
std::size_t utf8Length(const Byte *b, std::size_t avail)
{
    const Byte c = b[0];
    if (c < 0x80)
        return 1;
    std::size_t len;
    Byte lo = 0x80, hi = 0xBF; // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0; // no overlong forms
        else if (c == 0xED)
            hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (avail < len || b[1] < lo || b[1] > hi)
        return 0;
    for (std::size_t i = 2; i < len; ++i)
        if ((b[i] & 0xC0) != 0x80)
            return 0;
    return len;
}

char32_t utf8Decode(const Byte *b, std::size_t len)
{
    switch (len) {
    case 1:
        return b[0];
    case 2:
        return (char32_t(b[0] & 0x1F) << 6) | (b[1] & 0x3F);
    case 3:
        return (char32_t(b[0] & 0x0F) << 12) | (char32_t(b[1] & 0x3F) << 6) | (b[2] & 0x3F);
    default:
        return (char32_t(b[0] & 0x07) << 18) | (char32_t(b[1] & 0x3F) << 12)
            | (char32_t(b[2] & 0x3F) << 6) | (b[3] & 0x3F);
    }
}

// Windows-1252 from 0x80 to 0x9F; the rest of the code page is Latin-1. Its five unassigned
// bytes become U+FFFD.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// What the tip area shows for a code point: control characters as their visible symbols
// (C0 and DEL have pictures of their own, C1 has none), so nothing unseen reaches the layout.
char32_t shown(char32_t cp)
{
    if (cp < 0x20 && cp != U'\t')
        return 0x2400 + cp;
    if (cp == 0x7F)
        return 0x2421;
    if (cp >= 0x80 && cp <= 0x9F)
        return 0xFFFD;
    return cp;
}

std::string errnoReason(int error)
{
    std::string reason = std::strerror(error);
    reason += '.';
    return reason;
}

std::string kindReason(mode_t mode)
{
    if (S_ISDIR(mode))
        return "It is a folder, not a file.";
    if (S_ISFIFO(mode))
        return "It is a pipe (FIFO), not a regular file.";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "It is a device, not a regular file.";
    if (S_ISSOCK(mode))
        return "It is a socket, not a regular file.";
    return "It is not a regular file.";
}

struct FdCloser
{
    int fd;
    ~FdCloser() { ::close(fd); }
};

} // namespace

TipsFile::TipsFile() = default;

TipsFile::~TipsFile()
{
    clear();
}

void TipsFile::clear()
{
    if (m_mapped)
        ::munmap(m_data, m_capacity);
    else
        delete[] m_data;
    m_data = nullptr;
    m_size = m_capacity = 0;
    m_mapped = false;
    m_started = false;
    m_bom = 0;
    m_validUtf8 = true;
    m_scanned = m_lineStart = m_count = 0;
    m_checkpoints.clear();
}

void TipsFile::reserve(std::size_t capacity)
{
    if (capacity <= m_capacity)
        return;
    char *data = nullptr;
    bool mapped = false;
    if (capacity >= MapThreshold) {
        void *map = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                           -1, 0);
        if (map == MAP_FAILED)
            throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
        // Large pages fault in a fraction of the time that 4 KiB pages take.
        ::madvise(map, capacity, MADV_HUGEPAGE);
#endif
        data = static_cast<char *>(map);
        mapped = true;
    } else {
        data = new char[capacity];
    }
    if (m_size)
        std::memcpy(data, m_data, m_size);
    if (m_mapped)
        ::munmap(m_data, m_capacity);
    else
        delete[] m_data;
    m_data = data;
    m_capacity = capacity;
    m_mapped = mapped;
}

TipsFile::Outcome TipsFile::read(const std::string &path)
{
    clear();
    if (path.empty())
        return {Status::NotFound, {}};

    // Look first, so that no FIFO or device is ever opened.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {Status::NotFound, {}};
        return {Status::Unreadable, errnoReason(errno)};
    }
    if (!S_ISREG(st.st_mode))
        return {Status::Unreadable, kindReason(st.st_mode)};

    // Non-blocking in case a FIFO took the file's place since the look-up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return {Status::Unreadable, errnoReason(errno)};
    const FdCloser closer{fd};
    if (::fstat(fd, &st) != 0)
        return {Status::Unreadable, errnoReason(errno)};
    if (!S_ISREG(st.st_mode))
        return {Status::Unreadable, kindReason(st.st_mode)};

    try {
        // Files that report no size (as in /proc) still have bytes to give.
        const auto reported = static_cast<std::size_t>(st.st_size);
        reserve(std::max<std::size_t>(reported, 1));
        if (reported >= ParallelThreshold) {
            const bool whole = readInParallel(fd, reported);
            if (!whole) { // it changed under the reads, or threads were refused: once more, plainly
                clear();
                reserve(reported);
            }
            if (::lseek(fd, static_cast<off_t>(m_size), SEEK_SET) < 0)
                return {Status::Unreadable, errnoReason(errno)};
        }
        for (;;) {
            // Full at the size reported means the end, or a file that has grown: a small
            // probe tells which before the buffer grows.
            char probe[4096];
            const bool full = m_size == m_capacity;
            char *into = full ? probe : m_data + m_size;
            const std::size_t want = full ? sizeof probe : std::min(ReadChunk, m_capacity - m_size);
            const ssize_t got = ::read(fd, into, want);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                const int error = errno;
                clear();
                return {Status::Unreadable, errnoReason(error)};
            }
            if (got == 0)
                break;
            if (full) {
                reserve(m_capacity + std::max(m_capacity / 2, ReadChunk));
                std::memcpy(m_data + m_size, probe, static_cast<std::size_t>(got));
            }
            m_size += static_cast<std::size_t>(got);
            scan(false);
        }
        scan(true);
    } catch (const std::bad_alloc &) {
        clear();
        return {Status::Unreadable, "There is not enough memory to hold it."};
    }
    return {Status::Read, {}};
}

bool TipsFile::readInParallel(int fd, std::size_t size)
{
    struct Part
    {
        std::size_t filled;
        std::size_t end;
        bool done = false;
        bool whole = false;
    };
    Part parts[2] = {{0, size / 2}, {size / 2, size}};
    std::mutex lock;
    std::condition_variable progress;
    const auto readPart = [&](Part &part) {
        std::size_t at = part.filled;
        while (at < part.end) {
            const ssize_t got = ::pread(fd, m_data + at, std::min(ReadChunk, part.end - at),
                                        static_cast<off_t>(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // a read error, or the file shrank: the caller starts over
            at += static_cast<std::size_t>(got);
            {
                const std::lock_guard<std::mutex> guard(lock);
                part.filled = at;
            }
            progress.notify_all();
        }
        {
            const std::lock_guard<std::mutex> guard(lock);
            part.done = true;
            part.whole = at == part.end;
        }
        progress.notify_all();
    };

    try {
        std::jthread first(readPart, std::ref(parts[0]));
        std::jthread second(readPart, std::ref(parts[1]));
        bool whole = true;
        for (Part &part : parts) {
            for (;;) {
                std::unique_lock<std::mutex> guard(lock);
                progress.wait(guard, [&] { return part.done || part.filled > m_size; });
                const bool done = part.done;
                whole = whole && (!done || part.whole);
                if (whole)
                    m_size = part.filled;
                guard.unlock();
                if (!whole)
                    break;
                scan(false);
                if (done)
                    break;
            }
            if (!whole)
                break;
        }
        // The threads end with their parts; jthread joins them here.
        return whole;
    } catch (const std::system_error &) {
        return false;
    }
}

void TipsFile::assign(std::string_view bytes, std::size_t chunk)
{
    clear();
    chunk = std::max<std::size_t>(chunk, 1);
    reserve(std::max<std::size_t>(bytes.size(), 1));
    while (m_size < bytes.size()) {
        const std::size_t piece = std::min(chunk, bytes.size() - m_size);
        std::memcpy(m_data + m_size, bytes.data() + m_size, piece);
        m_size += piece;
        scan(false);
    }
    scan(true);
}

void TipsFile::scan(bool atEnd)
{
    const auto *b = reinterpret_cast<const Byte *>(m_data);
    if (!m_started) {
        if (m_size < 3 && !atEnd)
            return;
        m_started = true;
        if (m_size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
            m_bom = 3;
        m_scanned = m_lineStart = m_bom;
        m_checkpoints.push_back(m_bom);
    }

    // Short of the end, stop early enough that every CR and sequence has its next bytes.
    const std::size_t limit = atEnd ? m_size : (m_size > Lookahead ? m_size - Lookahead : 0);
    std::size_t p = m_scanned;
    // Handles the byte at q that the search stopped at; returns where the search goes on.
    const auto step = [&](std::size_t q) {
        const Byte c = b[q];
        if (c == '\n' || c == '\r') {
            const std::size_t next = afterTerminator(b, q, m_size);
            endLine(next);
            return next;
        }
        if (!m_validUtf8)
            return q + 1; // found by a mask made while the file still looked like UTF-8
        if (const std::size_t len = utf8Length(b + q, m_size - q))
            return q + len;
        m_validUtf8 = false;
        return q + 1;
    };
    while (p < limit) {
        if (limit - p >= 64) {
            // A block at a time: one mask, then only the bytes that matter.
            const std::size_t base = p;
            for (std::uint64_t mask = specialMask(b + base, m_validUtf8); mask; mask &= mask - 1) {
                const std::size_t q = base + static_cast<std::size_t>(std::countr_zero(mask));
                if (q >= p) // not inside a CR LF or a sequence already taken
                    p = step(q);
            }
            p = std::max(p, base + 64);
        } else {
            const std::size_t q = findSpecial(b, p, limit, m_validUtf8);
            if (q >= limit) {
                p = limit;
                break;
            }
            p = step(q);
        }
    }
    m_scanned = std::max(p, m_scanned);

    if (atEnd && m_lineStart < m_size)
        endLine(m_size); // the last line, without a terminator
}

void TipsFile::endLine(std::size_t nextStart)
{
    ++m_count;
    m_lineStart = nextStart;
    if (m_count % LinesPerCheckpoint == 0)
        m_checkpoints.push_back(nextStart);
}

TipsFile::Encoding TipsFile::encoding() const
{
    return (m_bom || m_validUtf8) ? Encoding::Utf8 : Encoding::Windows1252;
}

std::size_t TipsFile::lineStart(std::size_t index) const
{
    const auto *b = reinterpret_cast<const Byte *>(m_data);
    std::size_t p = m_checkpoints[index / LinesPerCheckpoint];
    for (std::size_t skip = index % LinesPerCheckpoint; skip > 0; --skip)
        p = afterTerminator(b, findSpecial(b, p, m_size, false), m_size);
    return p;
}

std::string_view TipsFile::line(std::size_t index) const
{
    if (index >= m_count)
        return {};
    const std::size_t start = lineStart(index);
    const std::size_t end = findSpecial(reinterpret_cast<const Byte *>(m_data), start, m_size, false);
    return {m_data + start, end - start};
}

std::u16string TipsFile::text(std::size_t index, std::size_t maxUnits) const
{
    if (index >= m_count)
        return {};
    const auto *b = reinterpret_cast<const Byte *>(m_data);
    const bool utf8 = encoding() == Encoding::Utf8;

    // Decodes up to the terminator or the bound, whichever comes first, so that a line of
    // many megabytes costs no more than its shown start.
    std::u16string out;
    std::size_t p = lineStart(index);
    while (p < m_size && b[p] != '\n' && b[p] != '\r') {
        char32_t cp;
        if (!utf8) {
            cp = b[p] >= 0x80 && b[p] <= 0x9F ? Cp1252High[b[p] - 0x80] : b[p];
            ++p;
        } else if (const std::size_t len = utf8Length(b + p, m_size - p)) {
            cp = utf8Decode(b + p, len);
            p += len;
        } else {
            cp = 0xFFFD; // only a file that declares UTF-8 by its BOM gets here
            ++p;
        }
        cp = shown(cp);
        const std::size_t units = cp >= 0x10000 ? 2 : 1;
        if (out.size() + units > maxUnits) {
            out += u'\u2026';
            break;
        }
        if (units == 2) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}
