#include "lineindex.h"

#include "bytescan.h"
#include "tiphash.h"

#include <algorithm>
#include <bit>
#include <system_error>
#include <thread>

namespace {

using tips::Byte;
using Entry = LineIndex::Entry;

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

// A stretch of the file that one thread indexes: the lines that start in it.
struct Part
{
    std::uint64_t begin = 0, end = 0;
    std::vector<Entry> entries; // lines counted from the part's first
    std::uint64_t count = 0;
    std::vector<std::uint64_t> sampleBlocks; // in file order
    bool failed = false;
    bool stopped = false;
    int error = 0;
};

// Counts the lines that start in one part, makes its entries and hashes their bytes, reading
// a piece of the part at a time.
class PartScanner
{
public:
    PartScanner(const TipSource &source, const LineIndex::Text &text, std::size_t window, Part &part,
                std::size_t chunk, const LineIndex::GoOn &goOn)
        : m_source(source)
        , m_text(text)
        , m_window(window)
        , m_part(part)
        , m_chunk(chunk)
        , m_goOn(goOn)
        // Held bytes are scanned where they are; others are read a piece at a time, into room
        // for a piece no longer than the part.
        , m_storage(source.held() ? 0
                                  : static_cast<std::size_t>(std::min<std::uint64_t>(chunk, part.end - part.begin))
                                        + Lookahead)
        , m_bytes(reinterpret_cast<const Byte *>(m_storage.data()))
        , m_pos(part.begin)
        , m_resume(part.begin)
        , m_sampling(text.sample)
    {
    }

    void run();

private:
    bool judgeStart();
    bool load(std::uint64_t pieceEnd);
    void scanPiece(std::size_t length);
    std::size_t step(const tips::Units &units, std::size_t q);
    std::size_t sampleFrom(std::size_t q);
    void lineStarts(std::uint64_t start);
    void hashUpTo(std::uint64_t to);

    const TipSource &m_source;
    const LineIndex::Text &m_text;
    const std::size_t m_window;
    Part &m_part;
    const std::size_t m_chunk;
    const LineIndex::GoOn &m_goOn;
    std::vector<char> m_storage;
    const Byte *m_bytes;
    std::uint64_t m_pos;     // the file offset of m_bytes[0]
    std::size_t m_avail = 0; // bytes there: the piece and what can be read past it
    std::uint64_t m_resume;  // the next byte to judge, past a whole UTF-8 sequence or CR LF
    bool m_startsLine = false;
    bool m_sampling;
    tips::Hasher m_hasher;
    std::uint64_t m_hashedTo = 0, m_windowLimit = 0;
    std::uint64_t m_lines = 0;
};

void PartScanner::run()
{
    if (!judgeStart()) {
        m_part.failed = true;
        return;
    }
    while (m_pos < m_part.end) {
        if (m_goOn && !m_goOn()) {
            m_part.stopped = true;
            return;
        }
        const std::uint64_t pieceEnd = std::min(m_part.end, m_pos + m_chunk);
        if (!load(pieceEnd)) {
            m_part.failed = true;
            return;
        }
        if (m_pos == m_part.begin && m_startsLine)
            lineStarts(m_pos);
        scanPiece(static_cast<std::size_t>(pieceEnd - m_pos));
        hashUpTo(pieceEnd);
        m_pos = pieceEnd;
    }
    if (!m_part.entries.empty())
        m_part.entries.back().hash = m_hasher.done();
    m_part.count = m_lines;
}

// Whether the part's first byte starts a line: the file's first after the BOM does; any other
// where the line end just before it puts the next line's start.
bool PartScanner::judgeStart()
{
    m_startsLine = m_part.begin == m_text.bom;
    if (m_startsLine)
        return true;
    // Up to three bytes before the part and three in it: the unit before, and a UTF-8
    // sequence that the part before judges.
    const std::size_t u = m_text.units.width;
    const std::size_t back = u == 1 ? static_cast<std::size_t>(std::min<std::uint64_t>(3, m_part.begin)) : u;
    const std::size_t ahead =
        static_cast<std::size_t>(std::min<std::uint64_t>(u == 1 ? 3 : u, m_source.size() - m_part.begin));
    Byte around[6] = {};
    if (!m_source.fetch(reinterpret_cast<char *>(around), back + ahead, m_part.begin - back, m_part.error))
        return false;
    const tips::Units units(around, back + ahead, m_text.units);
    m_startsLine = tips::endsLine(units.at(back - u)) && units.nextLineStart(back - u) == back;
    for (std::size_t k = 1; u == 1 && k <= back; ++k)
        if (const std::size_t n = tips::utf8Length(around + back - k, k + ahead); n > k) {
            m_resume = m_part.begin + (n - k);
            break;
        }
    return true;
}

bool PartScanner::load(std::uint64_t pieceEnd)
{
    m_avail = static_cast<std::size_t>(std::min(pieceEnd + Lookahead, m_source.size()) - m_pos);
    if (m_source.held()) {
        m_bytes = reinterpret_cast<const Byte *>(m_source.heldView().data()) + m_pos;
        return true;
    }
    return m_source.fetch(m_storage.data(), m_avail, m_pos, m_part.error);
}

void PartScanner::scanPiece(std::size_t length)
{
    const tips::Units units(m_bytes, m_avail, m_text.units);
    std::size_t p = static_cast<std::size_t>(std::max(m_resume, m_pos) - m_pos);
    m_sampling = m_sampling && m_pos - m_part.begin < SampleScan;
    const bool high = m_sampling;
    while (p < length) {
        if (length - p >= 64) {
            // A block at a time: one mask, then only the bytes that matter.
            const std::size_t base = p;
            for (std::uint64_t mask = tips::specialMask(m_bytes + base, high && m_sampling); mask; mask &= mask - 1) {
                const std::size_t q = base + static_cast<std::size_t>(std::countr_zero(mask));
                if (q >= p) // not inside a CR LF or a sequence already taken
                    p = step(units, q);
            }
            p = std::max(p, base + 64);
        } else {
            const std::size_t q = tips::findSpecial(m_bytes, p, length, high && m_sampling);
            if (q >= length) {
                p = length;
                break;
            }
            p = step(units, q);
        }
    }
    m_resume = m_pos + p;
}

// Handles the byte at q that the search stopped at; returns where the search goes on.
inline std::size_t PartScanner::step(const tips::Units &units, std::size_t q)
{
    // For UTF-16, only a whole unit of CR or LF, not a byte of another unit.
    if (const std::size_t at = units.unitOf(q); units.has(at) && tips::endsLine(units.at(at))) {
        const std::size_t next = units.nextLineStart(at);
        lineStarts(m_pos + next);
        return next;
    }
    if (units.width() == 2 || !m_sampling)
        return q + 1; // a byte of another unit, or found by a mask made while sampling
    return sampleFrom(q);
}

// Past the UTF-8 sequence at q; where there is none, q's block goes into the sample.
std::size_t PartScanner::sampleFrom(std::size_t q)
{
    if (const std::size_t n = tips::utf8Length(m_bytes + q, m_avail - q))
        return q + n;
    const std::uint64_t block = (m_pos + q) / SampleBlock;
    if (m_part.sampleBlocks.empty() || m_part.sampleBlocks.back() != block)
        m_part.sampleBlocks.push_back(block);
    m_sampling = m_part.sampleBlocks.size() < SampleBlocks;
    return q + 1;
}

void PartScanner::lineStarts(std::uint64_t start)
{
    if (start >= m_part.end)
        return; // the next part's
    const std::uint64_t line = m_lines++;
    std::vector<Entry> &entries = m_part.entries;
    if (!entries.empty() && line - entries.back().line < LineIndex::LinesPerEntry
        && start - entries.back().offset < LineIndex::BytesPerEntry)
        return;
    if (!entries.empty()) {
        hashUpTo(start);
        entries.back().hash = m_hasher.done();
    }
    entries.push_back({line, start, 0});
    m_hasher = {};
    m_hashedTo = start;
    m_windowLimit = start + m_window;
}

void PartScanner::hashUpTo(std::uint64_t to)
{
    to = std::min(to, m_windowLimit);
    if (!m_part.entries.empty() && to > m_hashedTo) {
        m_hasher.add(m_bytes + (m_hashedTo - m_pos), static_cast<std::size_t>(to - m_hashedTo));
        m_hashedTo = to;
    }
}

// The parts, each starting at a whole unit: as many as are asked for (0: as many as the
// file's size calls for), fewer where the file is too small for them.
std::vector<Part> splitParts(const LineIndex::Text &text, std::uint64_t size, unsigned parts)
{
    if (parts == 0)
        parts = size >= WideThreshold ? 4 : size >= ParallelThreshold ? 2 : 1;
    std::vector<Part> split;
    const std::size_t unit = text.units.width;
    const std::uint64_t body = size - text.bom;
    std::uint64_t from = text.bom;
    for (unsigned k = 1; k <= parts; ++k) {
        const std::uint64_t to = k == parts ? size : text.bom + body / parts * k / unit * unit;
        if (to > from) {
            split.push_back({});
            split.back().begin = from;
            split.back().end = to;
            from = to;
        }
    }
    return split;
}

// Each part but the first on a thread of its own, the first on this one.
void scanAll(const TipSource &source, const LineIndex::Text &text, std::size_t window,
             std::vector<Part> &parts, std::size_t chunk, const LineIndex::GoOn &goOn)
{
    const auto scan = [&](Part &part) { PartScanner(source, text, window, part, chunk, goOn).run(); };
    std::vector<std::jthread> helpers;
    try {
        for (std::size_t k = 1; k < parts.size(); ++k)
            helpers.emplace_back([&, k] { scan(parts[k]); });
    } catch (const std::system_error &) {
        // Refused a thread: the parts that have none are indexed here, one after another.
    }
    if (!parts.empty())
        scan(parts[0]);
    for (std::size_t k = helpers.size() + 1; k < parts.size(); ++k)
        scan(parts[k]);
} // the helpers join

} // namespace

LineIndex::LineIndex(std::size_t lineBytes)
    // Enough for the lines before a tip within its entry and the most bytes of the tip's own
    // line, its terminator included.
    : m_window(BytesPerEntry + lineBytes + 8)
{
}

void LineIndex::clear()
{
    m_text = {};
    m_size = m_count = 0;
    m_entries = {};
    m_sampleBlocks = {};
}

LineIndex::Built LineIndex::build(const TipSource &source, const Text &text, std::size_t chunk, unsigned parts,
                                  const GoOn &goOn, int &error)
{
    clear();
    m_text = text;
    m_size = source.size();
    std::vector<Part> stretches = splitParts(text, m_size, parts);
    const std::size_t unit = text.units.width;
    scanAll(source, m_text, m_window, stretches, std::max(chunk / unit * unit, unit), goOn);

    const auto giveUp = [this](Built why) {
        clear();
        return why;
    };
    if (std::any_of(stretches.begin(), stretches.end(), [](const Part &part) { return part.stopped; }))
        return giveUp(Built::Stopped);
    std::size_t entries = 0;
    for (const Part &part : stretches) {
        if (part.failed) {
            error = part.error;
            return giveUp(Built::Unreadable);
        }
        entries += part.entries.size();
    }
    // Into one block of the right size, each part's entries let go once copied: the index is
    // held twice at most, not three times over while a growing copy moves.
    m_entries.reserve(entries);
    std::vector<std::size_t> partLast; // each part's last entry, where its window may grow
    for (Part &part : stretches) {
        for (Entry e : part.entries) {
            e.line += m_count;
            m_entries.push_back(e);
        }
        if (!part.entries.empty())
            partLast.push_back(m_entries.size() - 1);
        std::vector<Entry>().swap(part.entries);
        m_count += part.count;
        for (const std::uint64_t block : part.sampleBlocks)
            if (m_sampleBlocks.size() < SampleBlocks && (m_sampleBlocks.empty() || m_sampleBlocks.back() != block))
                m_sampleBlocks.push_back(block);
    }
    // A part hashed its last entry up to its own end; the window may reach further.
    for (const std::size_t e : partLast) {
        std::string bytes(static_cast<std::size_t>(windowEnd(e) - m_entries[e].offset), '\0');
        if (!source.fetch(bytes.data(), bytes.size(), m_entries[e].offset, error))
            return giveUp(Built::Unreadable);
        m_entries[e].hash = tips::hashOf(bytes.data(), bytes.size());
    }
    return Built::Done;
}

bool LineIndex::sample(const TipSource &source, std::string &into, int &error) const
{
    for (const std::uint64_t block : m_sampleBlocks) {
        const std::uint64_t at = block * SampleBlock;
        const auto bytes = static_cast<std::size_t>(std::min(SampleBlock, m_size - at));
        into.resize(into.size() + bytes);
        if (!source.fetch(into.data() + into.size() - bytes, bytes, at, error))
            return false;
    }
    return true;
}

std::uint64_t LineIndex::windowEnd(std::size_t entry) const
{
    const std::uint64_t next = entry + 1 < m_entries.size() ? m_entries[entry + 1].offset : m_size;
    return std::min(next, m_entries[entry].offset + m_window);
}

std::optional<LineIndex::Line> LineIndex::line(const TipSource &source, std::uint64_t index,
                                               std::string &buffer) const
{
    const auto entry = static_cast<std::size_t>(
        std::upper_bound(m_entries.begin(), m_entries.end(), index,
                         [](std::uint64_t i, const Entry &e) { return i < e.line; })
        - m_entries.begin() - 1);
    const Entry &e = m_entries[entry];
    const std::uint64_t end = windowEnd(entry);
    const auto length = static_cast<std::size_t>(end - e.offset);
    std::string_view window;
    if (source.held()) {
        window = source.heldView().substr(static_cast<std::size_t>(e.offset), length);
    } else {
        // Only a file read through its descriptor can have been rewritten in place since.
        buffer.resize(length);
        int error = 0;
        if (!source.fetch(buffer.data(), buffer.size(), e.offset, error) || tips::hashOf(buffer.data(), buffer.size()) != e.hash)
            return std::nullopt;
        window = buffer;
    }

    // The entry's lines up to this one, and where this one ends.
    const tips::Units units(reinterpret_cast<const Byte *>(window.data()), window.size(), m_text.units);
    std::size_t start = 0;
    for (std::uint64_t skip = index - e.line; skip > 0; --skip) {
        const std::size_t t = units.findLineEnd(start);
        if (!units.has(t))
            return std::nullopt; // the index does not fit these bytes
        start = units.nextLineStart(t);
    }
    const std::size_t stop = units.findLineEnd(start);
    return Line{window.substr(start, stop - start), units.has(stop) || end == m_size};
}
