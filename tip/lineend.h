#pragma once

// Where a line of the tips file ends: the one rule that the index follows as it counts the
// lines and the reader follows as it finds a tip among them.

#include "bytescan.h"

#include <cstddef>

namespace tips {

// How the text is cut into code units: single bytes, or pairs in either byte order.
struct UnitLayout
{
    std::size_t width = 1;
    bool bigEndian = false;
};

// A line ends at a LF unit, at a CR unit, or at a CR LF, which ends a single line.
constexpr bool endsLine(unsigned unit)
{
    return unit == '\n' || unit == '\r';
}

// Bytes seen as code units; the first byte starts a unit.
class Units
{
public:
    Units(const Byte *bytes, std::size_t size, UnitLayout layout)
        : m_bytes(bytes)
        , m_size(size)
        , m_layout(layout)
    {
    }

    std::size_t width() const { return m_layout.width; }
    std::size_t size() const { return m_size; }

    // Whether a whole unit starts at byte `at`.
    bool has(std::size_t at) const { return at + m_layout.width <= m_size; }

    // The unit that starts at byte `at`, where has() one.
    unsigned at(std::size_t at) const
    {
        if (m_layout.width == 1)
            return m_bytes[at];
        return m_layout.bigEndian ? (unsigned{m_bytes[at]} << 8 | m_bytes[at + 1])
                                  : (unsigned{m_bytes[at + 1]} << 8 | m_bytes[at]);
    }

    // The first byte of the unit that holds byte `at`.
    std::size_t unitOf(std::size_t at) const { return m_layout.width == 1 ? at : at & ~std::size_t{1}; }

    // The first unit at or after byte `from` (a unit's first) that ends a line, else size().
    std::size_t findLineEnd(std::size_t from) const
    {
        if (m_layout.width == 1)
            return findSpecial(m_bytes, from, m_size, false);
        for (std::size_t at = from; has(at); at += m_layout.width)
            if (endsLine(this->at(at)))
                return at;
        return m_size;
    }

    // Where the next line starts after the unit at `at`, which ends a line: past a CR LF
    // whole, once its LF is among these bytes.
    std::size_t nextLineStart(std::size_t at) const
    {
        const std::size_t next = at + m_layout.width;
        return this->at(at) == '\r' && has(next) && this->at(next) == '\n' ? next + m_layout.width : next;
    }

private:
    const Byte *m_bytes;
    std::size_t m_size;
    UnitLayout m_layout;
};

} // namespace tips
