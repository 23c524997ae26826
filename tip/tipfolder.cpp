#include "tipfolder.h"

#include "bytescan.h"

#include <unicode/uchar.h>

#include <memory>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tips::Byte;
using tips::utf8Length;

// `name` decoded and folded code point by code point; nothing when it is not valid UTF-8.
// Simple folding maps every code point to one, never by the locale's rules.
std::optional<std::u32string> foldedName(std::string_view name)
{
    std::u32string out;
    const auto *b = reinterpret_cast<const Byte *>(name.data());
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t len = utf8Length(b + i, name.size() - i);
        if (len == 0)
            return std::nullopt;
        UChar32 c = b[i] & (len == 1 ? 0x7F : 0xFF >> (len + 1));
        for (std::size_t k = 1; k < len; ++k)
            c = c << 6 | (b[i + k] & 0x3F);
        out += static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
        i += len;
    }
    return out;
}

struct DirCloser
{
    void operator()(DIR *dir) const { ::closedir(dir); }
};


} // namespace

std::optional<std::string> programFolder(const char *exeLink)
{
    std::string target(256, '\0');
    for (;;) {
        const ssize_t got = ::readlink(exeLink, target.data(), target.size());
        if (got < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(got) < target.size()) {
            target.resize(static_cast<std::size_t>(got));
            break;
        }
        target.resize(target.size() * 2);
    }
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    return slash == 0 ? std::string("/") : target.substr(0, slash);
}

std::optional<std::string> findIgnoringCase(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::optional<std::u32string> wanted = foldedName(name);
    if (!wanted || wanted->empty())
        return std::nullopt;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent *entry = ::readdir(dir.get())) {
        const std::string_view candidate(entry->d_name);
        // Of several, the first in byte order of the names, whatever order the folder lists.
        if (best && candidate >= *best)
            continue;
        // Folded code point for code point, so a match has as many, of one to four bytes each.
        if (candidate.size() < wanted->size() || candidate.size() > 4 * wanted->size()
            || foldedName(candidate) != wanted)
            continue;
        // Only what the exact name would be read as: a regular file, or a link to one.
        struct stat st;
        if (::fstatat(::dirfd(dir.get()), entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        best = candidate;
    }
    if (!best)
        return std::nullopt;
    return path.substr(0, slash == std::string::npos ? 0 : slash + 1) + *best;
}
