#pragma once

// The tips file: its bytes held once, where every 64th line starts, and the decoding of one
// tip at a time. Plain C++ without Qt, so that the fuzzer can build it on its own.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TipsFile
{
public:
    enum class Status { Read, NotFound, Unreadable };
    enum class Encoding { Utf8, Windows1252 };

    struct Outcome
    {
        Status status = Status::NotFound;
        std::string reason; // why an existing file could not be read: one English sentence
    };

    // Bytes asked of each read(); the scan follows the reads, so the bytes are still in cache.
    static constexpr std::size_t ReadChunk = std::size_t{1} << 20;
    // One index entry per this many lines keeps the index far smaller than the file.
    static constexpr std::size_t LinesPerCheckpoint = 64;

    TipsFile();
    ~TipsFile();
    TipsFile(const TipsFile &) = delete;
    TipsFile &operator=(const TipsFile &) = delete;

    // Reads the regular file at `path` in place of what was held; refuses anything else
    // (folder, FIFO, device) without opening it in a way that could block.
    Outcome read(const std::string &path);

    // Takes `bytes` as the file's content, scanned in reads of `chunk` bytes.
    void assign(std::string_view bytes, std::size_t chunk = ReadChunk);

    // The number of tips: lines, where a terminator at the very end starts no further line.
    std::size_t count() const { return m_count; }

    // UTF-8 (with or without BOM) unless the file is not valid UTF-8 and has no BOM.
    Encoding encoding() const;

    // Tip `index` (0-based, below count()) as the file's bytes, without its terminator.
    std::string_view line(std::size_t index) const;

    // Tip `index` decoded for display in at most `maxUnits` UTF-16 units; a longer tip is cut
    // and ends in "…" (one unit more). Control characters come out as visible symbols.
    std::u16string text(std::size_t index, std::size_t maxUnits) const;

    // The bytes held (the whole file, BOM included).
    std::size_t size() const { return m_size; }

private:
    void clear();
    void reserve(std::size_t capacity);
    bool readInParallel(int fd, std::size_t size);
    void scan(bool atEnd);
    void endLine(std::size_t nextStart);
    std::size_t lineStart(std::size_t index) const;

    char *m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_mapped = false; // large buffers come from mmap, small ones from the heap

    bool m_started = false; // the BOM test has been made
    std::size_t m_bom = 0;
    bool m_validUtf8 = true;
    std::size_t m_scanned = 0;   // where the scan goes on
    std::size_t m_lineStart = 0; // start of the line not yet ended
    std::size_t m_count = 0;
    std::vector<std::size_t> m_checkpoints; // start of line k * LinesPerCheckpoint
};
