#pragma once

// Where the lines of a tips file start: an entry every so many lines, each with a hash of the
// bytes its tips are read from, made by up to four threads at once; and a line's bytes found
// through it.

#include "lineend.h"
#include "tipsource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LineIndex
{
public:
    // An entry every this many lines, and at the first line that starts this many bytes after
    // the last entry: finding a line never reads more than that before it.
    static constexpr std::uint64_t LinesPerEntry = 256;
    static constexpr std::size_t BytesPerEntry = std::size_t{1} << 16;

    struct Entry
    {
        std::uint64_t line;   // the first line of the entry
        std::uint64_t offset; // where it starts in the file
        std::uint64_t hash;   // of the bytes a line of this entry is read from
    };

    // What the file's text is made of, for counting its lines.
    struct Text
    {
        std::size_t bom = 0; // the byte order mark's bytes, before the first line
        tips::UnitLayout units;
        bool sample = false; // note where bytes that are not UTF-8 are, for the code page
    };

    // A line's bytes, without its end; `ended`: they reach the end of the line.
    struct Line
    {
        std::string_view bytes;
        bool ended = false;
    };

    // Asked on each indexing thread before each piece it reads, by several threads at once:
    // false gives the index up.
    using GoOn = std::function<bool()>;

    enum class Built { Done, Unreadable, Stopped };

    // `lineBytes`: the most bytes of a line that are ever asked for.
    explicit LineIndex(std::size_t lineBytes);

    // Indexes the lines of `source` in place of what was indexed, read in pieces of `chunk`
    // bytes by `parts` threads at once (0: as many as the file's size calls for) for as long
    // as `goOn` (when given) says so; Unreadable with `error` (0 when the file has become
    // shorter) when its bytes could not be read. Throws std::bad_alloc when memory runs out.
    Built build(const TipSource &source, const Text &text, std::size_t chunk, unsigned parts, const GoOn &goOn,
                int &error);

    void clear();

    // The number of lines, where a line end at the very end starts no further line.
    std::uint64_t count() const { return m_count; }

    // The memory the entries take, in bytes.
    std::size_t memory() const { return m_entries.capacity() * sizeof(Entry); }

    // Appends to `into` the first blocks of the file that hold bytes that are not UTF-8, as
    // noted when the index was built with Text::sample; false with `error` when unreadable.
    bool sample(const TipSource &source, std::string &into, int &error) const;

    // Line `index` (below count()) of `source`, read into `buffer` unless its bytes are held.
    // Nothing when they are no longer the bytes that were indexed.
    std::optional<Line> line(const TipSource &source, std::uint64_t index, std::string &buffer) const;

private:
    std::uint64_t windowEnd(std::size_t entry) const;

    std::size_t m_window; // bytes hashed from each entry's start
    Text m_text;
    std::uint64_t m_size = 0;
    std::uint64_t m_count = 0;
    std::vector<Entry> m_entries;
    std::vector<std::uint64_t> m_sampleBlocks; // in file order
};
