#pragma once

// Where the tips file is: the program's own folder, and the file's name in another letter case.

#include <optional>
#include <string>

// The folder of the running program, from the bytes of `exeLink`'s target (not a decoded
// name), or nothing when it cannot be found.
std::optional<std::string> programFolder(const char *exeLink = "/proc/self/exe");

// The regular file in the folder of `path` whose name equals the last name of `path` under
// Unicode's simple case folding, whatever the locale (a Turkish one would lower "I" to a
// dotless "ı"), for a tips file copied from a system whose names ignore case. A name that is
// not valid UTF-8 matches nothing. Of several, the first in byte order of their names;
// nothing when no such file is there.
std::optional<std::string> findIgnoringCase(const std::string &path);
