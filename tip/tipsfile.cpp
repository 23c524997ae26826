#include "tipsfile.h"

#include "bytescan.h"
#include "lineend.h"
#include "tiphash.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

namespace {

using tips::Byte;
using tips::findSpecial;
using tips::hashOf;
using tips::Hasher;
using tips::specialMask;
using tips::utf8Length;

// Bytes read past a piece: a CR's next unit and a UTF-8 sequence's last bytes.
constexpr std::size_t Lookahead = 4;
// From this size on, two threads index the two halves at once; from the second, four
// threads the four quarters.
constexpr std::uint64_t ParallelThreshold = std::uint64_t{8} << 20;
constexpr std::uint64_t WideThreshold = std::uint64_t{256} << 20;
// What the code-page detector is given: the first blocks of the file that hold bytes that are
// not UTF-8, on a fixed grid so that the sample does not depend on how the file was read;
// looked for in the first part of the file only, so that a large valid file costs no extra pass.
constexpr std::uint64_t SampleBlock = 256;
constexpr std::size_t SampleBlocks = 64;
constexpr std::uint64_t SampleScan = std::uint64_t{64} << 20;

} // namespace

struct TipsFile::Part
{
    std::uint64_t begin = 0, end = 0;
    std::vector<Entry> entries; // lines counted from the part's first
    std::uint64_t count = 0;
    std::vector<std::uint64_t> sampleBlocks; // in file order
    bool failed = false;
    int error = 0;
};

TipsFile::TipsFile(std::size_t maxUnits, std::uint64_t heldLimit)
    : m_decoder(maxUnits)
    , m_heldLimit(heldLimit)
    // Enough for the lines before a tip within its entry and the most bytes its shown units
    // can take (four a unit), its terminator included.
    , m_window(BytesPerEntry + m_decoder.mostBytes() + 8)
{
}

TipsFile::~TipsFile()
{
    clear();
}

void TipsFile::clear()
{
    m_source.clear();
    m_count = 0;
    m_bom = 0;
    m_layout = {};
    m_decoder.clear();
    m_entries = {};
}

TipsFile::Outcome TipsFile::read(const std::string &path)
{
    clear();
    const Outcome opened = m_source.open(path, m_heldLimit);
    return opened.status == Status::Read ? index(ReadChunk, 0) : opened;
}

TipsFile::Outcome TipsFile::assign(std::string_view bytes, std::size_t chunk, unsigned parts)
{
    clear();
    const Outcome taken = m_source.assign(bytes, m_heldLimit);
    return taken.status == Status::Read ? index(std::max<std::size_t>(chunk, 1), parts) : taken;
}

TipsFile::Outcome TipsFile::index(std::size_t chunk, unsigned parts)
{
    const std::uint64_t size = m_source.size();
    const auto failed = [this](int error) {
        clear();
        return Outcome{Status::Unreadable, readFailure(error)};
    };
    char head[3] = {};
    int error = 0;
    if (!m_source.fetch(head, static_cast<std::size_t>(std::min<std::uint64_t>(size, 3)), 0, error))
        return failed(error);
    m_bom = m_decoder.takeByteOrderMark({head, static_cast<std::size_t>(std::min<std::uint64_t>(size, 3))});
    m_layout = m_decoder.layout();

    // Parts start at whole units; each counts the lines that start inside it.
    if (parts == 0)
        parts = size >= WideThreshold ? 4 : size >= ParallelThreshold ? 2 : 1;
    std::vector<Part> split;
    const std::size_t unit = m_layout.width;
    const std::uint64_t body = size - m_bom;
    std::uint64_t from = m_bom;
    for (unsigned k = 1; k <= parts; ++k) {
        std::uint64_t to = k == parts ? size : m_bom + body / parts * k / unit * unit;
        if (to > from) {
            split.push_back({});
            split.back().begin = from;
            split.back().end = to;
            from = to;
        }
    }
    chunk = std::max(chunk / unit * unit, unit);

    try {
        std::vector<std::jthread> helpers;
        try {
            for (std::size_t k = 1; k < split.size(); ++k)
                helpers.emplace_back([&, k] { scanPart(split[k], chunk); });
        } catch (const std::system_error &) {
            // Refused a thread: the parts that have none are indexed here, one after another.
        }
        if (!split.empty())
            scanPart(split[0], chunk);
        for (std::size_t k = helpers.size() + 1; k < split.size(); ++k)
            scanPart(split[k], chunk);
        helpers.clear(); // joins

        std::vector<std::uint64_t> sampleBlocks;
        std::vector<std::size_t> partLast; // each part's last entry, where its window may grow
        for (Part &part : split) {
            if (part.failed)
                return failed(part.error);
            for (Entry e : part.entries) {
                e.line += m_count;
                m_entries.push_back(e);
            }
            if (!part.entries.empty())
                partLast.push_back(m_entries.size() - 1);
            m_count += part.count;
            for (const std::uint64_t block : part.sampleBlocks)
                if (sampleBlocks.size() < SampleBlocks && (sampleBlocks.empty() || sampleBlocks.back() != block))
                    sampleBlocks.push_back(block);
        }
        // A part hashed its last entry up to its own end; the window may reach further.
        for (const std::size_t e : partLast) {
            const Entry &entry = m_entries[e];
            const std::uint64_t end = windowEnd(e);
            std::string bytes(static_cast<std::size_t>(end - entry.offset), '\0');
            if (!m_source.fetch(bytes.data(), bytes.size(), entry.offset, error))
                return failed(error);
            m_entries[e].hash = hashOf(bytes.data(), bytes.size());
        }
        m_entries.shrink_to_fit();
        if (m_decoder.encoding() == Encoding::PerLine) {
            std::string sample;
            for (const std::uint64_t block : sampleBlocks) {
                const std::uint64_t at = block * SampleBlock;
                const auto bytes = static_cast<std::size_t>(std::min(SampleBlock, m_source.size() - at));
                sample.resize(sample.size() + bytes);
                if (!m_source.fetch(sample.data() + sample.size() - bytes, bytes, at, error))
                    return failed(error);
            }
            m_decoder.detectCodePage(sample);
        }
    } catch (const std::bad_alloc &) {
        clear();
        return {Status::Unreadable, "There is not enough memory to index it."};
    }
    return {Status::Read, {}};
}

void TipsFile::scanPart(Part &part, std::size_t chunk) const
{
    const std::size_t u = m_layout.width;
    // Held bytes are scanned where they are; others are read a piece at a time.
    std::vector<char> storage(held() ? 0 : chunk + Lookahead);
    const Byte *b = reinterpret_cast<const Byte *>(storage.data());

    // Whether the part's first byte starts a line: the file's first after the BOM does; any
    // other where the line end just before it puts the next line's start.
    bool startsLine = part.begin == m_bom;
    std::uint64_t resume = part.begin; // the next byte to judge, past a whole UTF-8 sequence
    if (!startsLine) {
        // Up to three bytes before the part and three in it: the unit before, and a UTF-8
        // sequence that the part before judges.
        const std::size_t back = u == 1 ? static_cast<std::size_t>(std::min<std::uint64_t>(3, part.begin)) : u;
        const std::size_t ahead = static_cast<std::size_t>(std::min<std::uint64_t>(u == 1 ? 3 : u, m_source.size() - part.begin));
        Byte around[6] = {};
        if (!m_source.fetch(reinterpret_cast<char *>(around), back + ahead, part.begin - back, part.error)) {
            part.failed = true;
            return;
        }
        const tips::Units units(around, back + ahead, m_layout);
        startsLine = tips::endsLine(units.at(back - u)) && units.nextLineStart(back - u) == back;
        for (std::size_t k = 1; u == 1 && k <= back; ++k)
            if (const std::size_t n = utf8Length(around + back - k, k + ahead); n > k) {
                resume = part.begin + (n - k);
                break;
            }
    }

    bool sampling = m_decoder.encoding() == Encoding::PerLine;
    Hasher hasher;
    std::uint64_t hashedTo = 0, windowLimit = 0;
    std::uint64_t lines = 0;
    std::uint64_t pos = part.begin; // the file offset of b[0]

    const auto hashUpTo = [&](std::uint64_t to) {
        to = std::min(to, windowLimit);
        if (!part.entries.empty() && to > hashedTo) {
            hasher.add(b + (hashedTo - pos), static_cast<std::size_t>(to - hashedTo));
            hashedTo = to;
        }
    };
    const auto lineStarts = [&](std::uint64_t t) {
        if (t >= part.end)
            return; // the next part's
        const std::uint64_t line = lines++;
        if (!part.entries.empty() && line - part.entries.back().line < LinesPerEntry
            && t - part.entries.back().offset < BytesPerEntry)
            return;
        if (!part.entries.empty()) {
            hashUpTo(t);
            part.entries.back().hash = hasher.done();
        }
        part.entries.push_back({line, t, 0});
        hasher = {};
        hashedTo = t;
        windowLimit = t + m_window;
    };

    while (pos < part.end) {
        const std::uint64_t pieceEnd = std::min(part.end, pos + chunk);
        const auto len = static_cast<std::size_t>(pieceEnd - pos);
        const auto avail = static_cast<std::size_t>(std::min(pieceEnd + Lookahead, m_source.size()) - pos);
        if (held()) {
            b = reinterpret_cast<const Byte *>(m_source.heldView().data()) + pos;
        } else if (!m_source.fetch(storage.data(), avail, pos, part.error)) {
            part.failed = true;
            return;
        }
        if (pos == part.begin && startsLine)
            lineStarts(pos);

        // Handles the byte at q that the search stopped at; returns where the search goes on.
        const tips::Units units(b, avail, m_layout);
        const auto step = [&](std::size_t q) -> std::size_t {
            // For UTF-16, only a whole unit of CR or LF, not a byte of another unit.
            if (const std::size_t at = units.unitOf(q); units.has(at) && tips::endsLine(units.at(at))) {
                const std::size_t next = units.nextLineStart(at);
                lineStarts(pos + next);
                return next;
            }
            if (u == 2 || !sampling)
                return q + 1; // a byte of another unit, or found by a mask made while sampling
            if (const std::size_t n = utf8Length(b + q, avail - q))
                return q + n;
            const std::uint64_t block = (pos + q) / SampleBlock;
            if (part.sampleBlocks.empty() || part.sampleBlocks.back() != block)
                part.sampleBlocks.push_back(block);
            sampling = part.sampleBlocks.size() < SampleBlocks;
            return q + 1;
        };

        std::size_t p = static_cast<std::size_t>(std::max(resume, pos) - pos);
        sampling = sampling && pos - part.begin < SampleScan;
        const bool high = sampling;
        while (p < len) {
            if (len - p >= 64) {
                // A block at a time: one mask, then only the bytes that matter.
                const std::size_t base = p;
                for (std::uint64_t mask = specialMask(b + base, high && sampling); mask; mask &= mask - 1) {
                    const std::size_t q = base + static_cast<std::size_t>(std::countr_zero(mask));
                    if (q >= p) // not inside a CR LF or a sequence already taken
                        p = step(q);
                }
                p = std::max(p, base + 64);
            } else {
                const std::size_t q = findSpecial(b, p, len, high && sampling);
                if (q >= len) {
                    p = len;
                    break;
                }
                p = step(q);
            }
        }
        resume = pos + p;
        hashUpTo(pieceEnd);
        pos = pieceEnd;
    }
    if (!part.entries.empty())
        part.entries.back().hash = hasher.done();
    part.count = lines;
}

std::uint64_t TipsFile::windowEnd(std::size_t entry) const
{
    const std::uint64_t next = entry + 1 < m_entries.size() ? m_entries[entry + 1].offset : m_source.size();
    return std::min(next, m_entries[entry].offset + m_window);
}

std::optional<std::u16string> TipsFile::text(std::uint64_t index) const
{
    if (index >= m_count)
        return std::u16string();
    const auto entry = static_cast<std::size_t>(
        std::upper_bound(m_entries.begin(), m_entries.end(), index,
                         [](std::uint64_t i, const Entry &e) { return i < e.line; })
        - m_entries.begin() - 1);
    const Entry &e = m_entries[entry];
    const std::uint64_t end = windowEnd(entry);
    const auto length = static_cast<std::size_t>(end - e.offset);
    std::string_view window;
    std::string read;
    if (held()) {
        window = m_source.heldView().substr(static_cast<std::size_t>(e.offset), length);
    } else {
        // Only a file read through its descriptor can have been rewritten in place since.
        read.resize(length);
        int error = 0;
        if (!m_source.fetch(read.data(), read.size(), e.offset, error) || hashOf(read.data(), read.size()) != e.hash)
            return std::nullopt;
        window = read;
    }

    // Lines and their ends, in whole units of the file's encoding.
    const tips::Units units(reinterpret_cast<const Byte *>(window.data()), window.size(), m_layout);
    const std::size_t u = units.width();
    std::size_t start = 0;
    for (std::uint64_t skip = index - e.line; skip > 0; --skip) {
        const std::size_t t = units.findLineEnd(start);
        if (!units.has(t))
            return std::nullopt; // the index does not fit these bytes
        start = units.nextLineStart(t);
    }
    const std::size_t stop = units.findLineEnd(start);
    const bool ended = stop + u <= window.size() || end == m_source.size();
    return m_decoder.decode({window.data() + start, stop - start}, ended);
}
