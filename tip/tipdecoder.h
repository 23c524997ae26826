#pragma once

// How a tips file's lines become what the tip area shows, through ICU: the encoding a byte
// order mark names, or for each line UTF-8 when it is valid UTF-8 and otherwise the code page
// detected once for the file; control characters as visible symbols; a long tip cut.

#include "lineend.h"

#include <cstddef>
#include <string>
#include <string_view>

// A byte order mark decides; without one each line is UTF-8 when it is valid UTF-8 and
// otherwise in the code page detected once for the file.
enum class TipEncoding { PerLine, Utf8Bom, Utf16LE, Utf16BE };

class TipDecoder
{
public:
    // Tips are shown in at most `maxUnits` UTF-16 units; a longer one is cut and ends in "…".
    explicit TipDecoder(std::size_t maxUnits);

    // Back to a file without a byte order mark and no code page detected.
    void clear();

    // Takes the encoding that a byte order mark at the start of `head` (the file's first
    // bytes, up to three) names; returns the mark's length, 0 when there is none.
    std::size_t takeByteOrderMark(std::string_view head);

    // Judges the code page of the lines that are not UTF-8 from `sample`, bytes of such lines.
    void detectCodePage(const std::string &sample);

    TipEncoding encoding() const { return m_encoding; }
    const std::string &codePage() const { return m_codePage; }
    tips::UnitLayout layout() const;

    // The most bytes of a line that a tip is decoded from: four a shown unit, and a little more.
    std::size_t mostBytes() const { return 4 * (m_maxUnits + 2); }

    // What the tip area shows for `line`, a line's bytes without its end; `ended`: the bytes
    // reach the end of the line, so an unfinished sequence at their end is an error.
    std::u16string decode(std::string_view line, bool ended) const;

private:
    std::u16string convert(std::string_view bytes, bool whole) const;

    std::size_t m_maxUnits;
    TipEncoding m_encoding = TipEncoding::PerLine;
    std::string m_codePage;
};
