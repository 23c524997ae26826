/*
 * Turns a path or a block of bytes into a readable source and every failure into a status with an
 * English sentence. Both ways in, open() and assign(), first drop the previous contents, then end
 * in one of two states that fetch() tells apart by the descriptor: bytes in memory with none open,
 * or a descriptor kept open for reads at an offset. The held limit picks the state.
 */
#include "tipsource.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Loops because pread may return fewer bytes than asked for. It takes an explicit offset and
// leaves the descriptor's own position alone, so it works on a file that has just been written to
// its end. On failure `into` may already be partly filled.
bool readFully(int fd, char *into, std::size_t bytes, std::uint64_t offset, int &error)
{
    while (bytes > 0) {
        const ssize_t got = ::pread(fd, into, bytes, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0; // 0: the file is shorter than it was
            return false;
        }
        into += got;
        bytes -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool writeFully(int fd, std::string_view bytes, int &error)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            error = errno;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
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

// Bytes in groups of three, where the sizes round alike: "17,179,869,185 bytes".
std::string exactSize(std::uint64_t bytes)
{
    std::string digits = std::to_string(bytes);
    // Works from the right, so a comma never shifts the positions still to come: 17179869185 gets
    // one at 8, then 5, then 2.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits + " bytes";
}

std::string tooLarge(std::uint64_t size, std::uint64_t limit)
{
    // One byte over a 16 GiB limit would read "16 GiB" on both sides; exact byte counts then show
    // the difference.
    const bool alike = sizeText(size) == sizeText(limit);
    return "It is too large to read: " + (alike ? exactSize(size) : sizeText(size))
        + ", where Tip of the Day reads tips files of up to " + (alike ? exactSize(limit) : sizeText(limit)) + ".";
}

TipsOutcome unreadable(std::string reason)
{
    return {TipsStatus::Unreadable, std::move(reason)};
}

} // namespace

std::string readFailure(int error)
{
    return error ? errnoReason(error) : "It changed while it was being read.";
}

std::string sizeText(std::uint64_t bytes)
{
    static constexpr const char *units[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    std::size_t unit = 0;
    // Stops at EiB, so the shift is at most 60 and stays below the 64 bits of the type.
    while (unit + 1 < std::size(units) && bytes >> (10 * (unit + 1)) > 0)
        ++unit;
    if (unit == 0)
        return std::to_string(bytes) + ' ' + units[0];
    // Tenths of the unit, rounded, in integers: no locale's decimal sign in an English text.
    const unsigned shift = 10 * static_cast<unsigned>(unit);
    const std::uint64_t rest = bytes & ((std::uint64_t{1} << shift) - 1);
    // Adding half a unit before the shift rounds to the nearest tenth. For 1536 bytes, rest is 512
    // and (5120 + 512) >> 10 is 5, so tenths is 15 and the text "1.5 KiB". Only the remainder is
    // multiplied before shifting, which cannot overflow even at EiB.
    const std::uint64_t tenths = (bytes >> shift) * 10 + ((rest * 10 + (std::uint64_t{1} << (shift - 1))) >> shift);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10)
        text += '.' + std::to_string(tenths % 10);
    return text + ' ' + units[unit];
}

TipSource::~TipSource()
{
    clear();
}

void TipSource::clear()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_held = {};
    m_size = 0;
}

TipsOutcome TipSource::open(const std::string &path, std::uint64_t heldLimit, std::uint64_t sizeLimit)
{
    clear();
    if (path.empty())
        return {TipsStatus::NotFound, {}};

    // The reason is built before this runs, so closing the descriptor cannot disturb the errno it
    // came from. Clearing also resets the size, so a refused file leaves nothing behind.
    const auto refuse = [this](std::string reason) {
        clear();
        return unreadable(std::move(reason));
    };
    // Look first, so that no FIFO or device is ever opened.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {TipsStatus::NotFound, {}};
        return unreadable(errnoReason(errno));
    }
    if (!S_ISREG(st.st_mode))
        return unreadable(kindReason(st.st_mode));

    // Non-blocking in case a FIFO took the file's place since the look-up.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        return unreadable(errnoReason(errno));
    // Checks the opened descriptor itself, since the path may name something else by now.
    if (::fstat(m_fd, &st) != 0)
        return refuse(errnoReason(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(kindReason(st.st_mode));
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The size at open is all that is read: a file still being written is not followed.
    m_size = static_cast<std::uint64_t>(st.st_size);
    if (m_size > sizeLimit)
        return refuse(tooLarge(m_size, sizeLimit));
    // The descriptor stays open here, and fetch() reads through it later.
    if (m_size > heldLimit)
        return {TipsStatus::Read, {}};
    try {
        m_held.resize(static_cast<std::size_t>(m_size));
    } catch (const std::bad_alloc &) {
        return refuse("There is not enough memory to read it.");
    }
    int error = 0;
    if (!readFully(m_fd, m_held.data(), m_held.size(), 0, error))
        return refuse(readFailure(error));
    // Nothing is read through the descriptor again: what is held is the file as it was.
    ::close(m_fd);
    m_fd = -1;
    return {TipsStatus::Read, {}};
}

TipsOutcome TipSource::assign(std::string_view bytes, std::uint64_t heldLimit)
{
    clear();
    m_size = bytes.size();
    if (bytes.size() <= heldLimit) {
        m_held.assign(bytes);
        return {TipsStatus::Read, {}};
    }
    m_fd = ::memfd_create("tips", MFD_CLOEXEC);
    int error = 0;
    if (m_fd < 0)
        error = errno;
    // The error is saved in a local before clear() closes the descriptor.
    if (m_fd < 0 || !writeFully(m_fd, bytes, error)) {
        clear();
        return unreadable(errnoReason(error));
    }
    return {TipsStatus::Read, {}};
}

bool TipSource::fetch(char *into, std::size_t bytes, std::uint64_t offset, int &error) const
{
    if (m_fd >= 0)
        return readFully(m_fd, into, bytes, offset, error);
    // Subtracting after the offset check avoids the overflow that offset + bytes could have.
    if (offset > m_held.size() || bytes > m_held.size() - offset) {
        error = 0;
        return false;
    }
    std::memcpy(into, m_held.data() + offset, bytes);
    return true;
}
