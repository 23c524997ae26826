// Started by tst_tipsfile from a folder of its choosing: prints the folder the program finds
// for itself and the first tip of the TIPOFDAY.TXT there, as raw bytes, one to a line.
#include "tipsfile.h"

#include <cstdio>
#include <string>

int main()
{
    const std::optional<std::string> folder = programFolder();
    if (!folder) {
        std::puts("no folder");
        return 1;
    }
    std::fwrite(folder->data(), 1, folder->size(), stdout);
    std::putchar('\n');
    TipsFile tips;
    if (tips.read(*folder + "/TIPOFDAY.TXT").status != TipsFile::Status::Read || tips.count() == 0)
        return 2;
    for (const char16_t c : tips.text(0).value_or(u"?"))
        std::putchar(c < 0x80 ? static_cast<char>(c) : '?');
    std::putchar('\n');
    return 0;
}
