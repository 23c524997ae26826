#pragma once

// The bytes of a tips file as they were when it was opened: held in memory, or read through
// the descriptor opened then, as they are asked for.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Stopped: the index was given up half-way, when asked to.
enum class TipsStatus { Read, NotFound, Unreadable, Stopped };

struct TipsOutcome
{
    TipsStatus status = TipsStatus::NotFound;
    std::string reason; // why an existing file could not be read: one English sentence
};

// Why a read failed with `error`, 0 meaning the file was shorter than when it was opened.
std::string readFailure(int error);

// A size in bytes as people read it, in binary units whatever the locale: "9.3 GiB", "1 PiB".
std::string sizeText(std::uint64_t bytes);

class TipSource
{
public:
    TipSource() = default;
    ~TipSource();
    TipSource(const TipSource &) = delete;
    TipSource &operator=(const TipSource &) = delete;

    // Opens the regular file at `path` in place of what was open, and holds its bytes when
    // there are at most `heldLimit` of them; refuses anything else (folder, FIFO, device)
    // without blocking on it, and a file of more than `sizeLimit` bytes without reading it.
    TipsOutcome open(const std::string &path, std::uint64_t heldLimit, std::uint64_t sizeLimit);

    // Takes `bytes` as the file: held, or kept in an anonymous file when there are more than
    // `heldLimit` of them, as open() would do with a file of that size.
    TipsOutcome assign(std::string_view bytes, std::uint64_t heldLimit);

    // Closes the file and lets go of its bytes.
    void clear();

    // The file's size when it was opened.
    std::uint64_t size() const { return m_size; }

    // Whether the bytes are held in memory rather than read through the descriptor.
    bool held() const { return m_fd < 0; }

    // The bytes held in memory; empty when they are not held.
    std::string_view heldView() const { return m_held; }

    // Copies `bytes` bytes from `offset` on into `into`; false with `error` (0 when the file
    // has become shorter) when they cannot be read.
    bool fetch(char *into, std::size_t bytes, std::uint64_t offset, int &error) const;

private:
    int m_fd = -1; // open only while the bytes are not held
    std::string m_held;
    std::uint64_t m_size = 0;
};
