#pragma once

// The tips file as it was when it was opened: a file of up to a few MiB is held in memory; a
// larger one is kept as an index of where its lines start, and each tip is read through the
// descriptor opened then when it is shown. Tips are decoded through ICU. Plain C++ without Qt,
// so that the fuzzer can build it on its own. The bytes come from a TipSource, the lines from a
// LineIndex over them, and the text from a TipDecoder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "lineindex.h"
#include "tipdecoder.h"
#include "tipfolder.h" // finds the file that this reads
#include "tipsource.h"

class TipsFile
{
public:
    using Status = TipsStatus;
    using Outcome = TipsOutcome;
    using Encoding = TipEncoding;
    using GoOn = LineIndex::GoOn;

    // Bytes asked of each read.
    static constexpr std::size_t ReadChunk = std::size_t{1} << 20;
    // The units a tip shows before it is cut, unless the reader is told otherwise.
    static constexpr std::size_t DefaultMaxUnits = 50000;
    // Files up to this size are held whole, so that no later change to them is ever seen:
    // far above any tips file people write, and a quarter of what the program takes anyway.
    static constexpr std::uint64_t DefaultHeldLimit = std::uint64_t{8} << 20;
    // Larger files are refused unread. Text goes through the index at 7 to 14 GB a second at
    // best (four threads, from the page cache), so this is one to two and a half seconds of
    // reading at best; and at the bound a file of empty lines, the index's worst case, takes
    // 1.5 GiB of memory.
    static constexpr std::uint64_t DefaultSizeLimit = std::uint64_t{16} << 30;

    // Tips are shown in at most `maxUnits` UTF-16 units; a longer one is cut and ends in "…".
    // A file of at most `heldLimit` bytes is held in memory; one of more than `sizeLimit`
    // bytes is not read.
    explicit TipsFile(std::size_t maxUnits = DefaultMaxUnits, std::uint64_t heldLimit = DefaultHeldLimit,
                      std::uint64_t sizeLimit = DefaultSizeLimit);
    ~TipsFile();
    TipsFile(const TipsFile &) = delete;
    TipsFile &operator=(const TipsFile &) = delete;

    // Reads the regular file at `path` in place of what was read before, up to the size it has
    // when opened; refuses anything else (folder, FIFO, device) without blocking on it. The
    // path is never looked up again: a file removed, renamed or replaced later still reads
    // as it was.
    Outcome read(const std::string &path);

    // read() in two steps, so that a large file can be indexed on another thread: open()
    // looks the file up and opens it, and holds its bytes when it is small (see held());
    // after an open() that read it, index() counts its lines for as long as `goOn` (when
    // given) says so, and leaves nothing read when it stops. Nothing else may be asked of
    // this object while index() runs.
    Outcome open(const std::string &path);
    Outcome index(const GoOn &goOn = {});

    // Takes `bytes` as the file's content, read in pieces of `chunk` bytes by `parts` threads
    // at once (0: as read() would), so that tests can place the seams anywhere; held or kept
    // in an anonymous file as read() would hold or index a file of that size.
    Outcome assign(std::string_view bytes, std::size_t chunk = ReadChunk, unsigned parts = 0);

    // The number of tips: lines, where a terminator at the very end starts no further line.
    std::uint64_t count() const { return m_index.count(); }

    Encoding encoding() const { return m_decoder.encoding(); }

    // ICU's name of the code page of lines that are not UTF-8 (when encoding() is PerLine).
    const std::string &codePage() const { return m_decoder.codePage(); }

    // Tip `index` (0-based, below count()) as shown: control characters come out as visible
    // symbols. Nothing when a file too large to hold was rewritten in place since it was read,
    // so no wrong or torn tip is ever shown.
    std::optional<std::u16string> text(std::uint64_t index) const;

    // The bytes indexed (the size at open, BOM included; set by open()).
    std::uint64_t size() const { return m_source.size(); }

    // Whether the bytes are held in memory rather than read from the file as tips are shown.
    bool held() const { return m_source.held(); }

    // Memory the index takes, in bytes.
    std::size_t indexBytes() const { return m_index.memory(); }

private:
    void clear();
    Outcome build(std::size_t chunk, unsigned parts, const GoOn &goOn);

    TipDecoder m_decoder;
    std::uint64_t m_heldLimit;
    std::uint64_t m_sizeLimit;
    TipSource m_source;
    LineIndex m_index;
};
