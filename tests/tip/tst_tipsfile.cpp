/*
 * Tests a reader of tips files, in which each line is one tip, along with the two free functions
 * that find such a file: findIgnoringCase, which matches a name in another case, and
 * programFolder, which gives the folder a link or a running program points at. Tables feed it
 * bytes in memory or real files in a temporary folder, and the tests compare tip texts, counts,
 * encodings and outcomes. Bytes go in through assign, files through read or through open followed
 * by index; after that count and text answer from the index. Some cases change the file between
 * those two stages, drop privileges in a forked child or start a helper program, so the order of
 * setup steps matters there.
 */
#include "../localeswitch.h"
#include "tipsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cwctype>
#include <limits>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Encoding = TipsFile::Encoding;
using Status = TipsFile::Status;

// Test table columns go through Qt's meta-type system, so the enum is declared to it before the
// tables below use it as a column type.
Q_DECLARE_METATYPE(TipsFile::Encoding)

class tst_TipsFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not
    // a test: it fills the table for the slot of the same name without the suffix, which then runs
    // once for each row, so the two must be renamed together.
    void reader_data();
    void reader();
    void corpus_data();
    void corpus();
    void manyLinesAcrossIndexEntries();
    void longTipIsCut_data();
    void longTipIsCut();
    void readsFiles_data();
    void readsFiles();
    void largeFileReadsLikeItsBytes();
    void indexIsSmallBesideTheFile_data();
    void indexIsSmallBesideTheFile();
    void fileChangedAfterTheIndex_data();
    void fileChangedAfterTheIndex();
    void fileWithoutReadPermission_data();
    void fileWithoutReadPermission();
    void sizeText_data();
    void sizeText();
    void tooLargeIsRefusedUnread_data();
    void tooLargeIsRefusedUnread();
    void indexStopsWhenAsked_data();
    void indexStopsWhenAsked();
    void nameInAnotherCase_data();
    void nameInAnotherCase();
    void programFolder_data();
    void programFolder();
};

namespace {

// Gives all tips as one list, so that a single comparison covers both their number and their
// texts. A tip that text() cannot deliver turns into a marker string, and the mismatch then shows
// up in the test output instead of ending in an exception.
QStringList texts(const TipsFile &tips)
{
    QStringList out;
    for (std::uint64_t i = 0; i < tips.count(); ++i)
        out << QString::fromStdU16String(tips.text(i).value_or(u"(could not be read)"));
    return out;
}

// Builds a UTF-16 file image with its BOM: the letter H, U+0048, becomes 48 00 in little-endian
// order and 00 48 in big-endian. The loop ends at the first zero unit, so a test that needs a NUL
// inside the text has to append the raw bytes itself.
QByteArray utf16(const char16_t *s, bool bigEndian)
{
    QByteArray out(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (; *s; ++s) {
        const char hi = static_cast<char>(*s >> 8), lo = static_cast<char>(*s & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// Removes a tree by the bytes of its names, which QTemporaryDir cannot do for a name that
// is not valid text.
void removeTree(const QByteArray &top)
{
    ::nftw(top.constData(), [](const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); },
           16, FTW_DEPTH | FTW_PHYS);
}

// The view borrows the array's memory, so the array must outlive it and stay unchanged meanwhile.
// Passing the size explicitly keeps NUL bytes inside the data from ending it early.
std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The bytes this process has read through read() and its kin so far.
std::uint64_t bytesReadSoFar()
{
    // The kernel's rchar counter covers bytes passed through read calls, whether they came from
    // the disk or the cache. Reading this file counts too, so two calls in a row differ by a small
    // amount. Where the file cannot be opened the result is 0.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    // The line has the form "rchar: 12345". The prefix is six characters long, and trimming takes
    // off the space before the number.
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toULongLong();
    return 0;
}

} // namespace

void tst_TipsFile::reader_data()
{
    // Each row is a complete file image, the tips it must yield, and the encoding reported for the
    // file as a whole. PerLine stands for a file without a BOM, in which one line can be UTF-8 and
    // the next in a code page.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tips");
    QTest::addColumn<Encoding>("encoding");

    const auto u = [](const char16_t *s) { return QString::fromUtf16(s); };
    const Encoding perLine = Encoding::PerLine;
    const Encoding bom8 = Encoding::Utf8Bom;
    const Encoding le = Encoding::Utf16LE;
    const Encoding be = Encoding::Utf16BE;

    QTest::newRow("empty file") << QByteArray() << QStringList() << perLine;
    QTest::newRow("one line without terminator") << QByteArray("abc") << QStringList{"abc"} << perLine;
    QTest::newRow("one line with CR LF") << QByteArray("abc\r\n") << QStringList{"abc"} << perLine;
    QTest::newRow("final CR LF starts no tip") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"} << perLine;
    QTest::newRow("no final terminator") << QByteArray("a\r\nb") << QStringList{"a", "b"} << perLine;
    // Four terminators give four tips. A terminator closes the tip before it and opens none after
    // the last, so this ends in one empty tip, not two.
    QTest::newRow("empty lines are tips") << QByteArray("\r\n\r\na\r\n\r\n")
                                          << QStringList{"", "", "a", ""} << perLine;
    QTest::newRow("only a terminator") << QByteArray("\r\n") << QStringList{""} << perLine;
    QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"} << perLine;
    QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{"a", "b"} << perLine;
    QTest::newRow("lone CR at the end") << QByteArray("a\r") << QStringList{"a"} << perLine;
    QTest::newRow("mixed terminators") << QByteArray("a\r\nb\nc\rd")
                                       << QStringList{"a", "b", "c", "d"} << perLine;
    // The first CR ends "a". The second pairs with the LF and ends an empty tip, so a CR must not
    // be taken as a terminator of its own until the next byte is known.
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"} << perLine;
    // The two bytes pair only in the order CR LF. Here the LF ends "a" and the CR ends an empty
    // tip.
    QTest::newRow("LF CR is two terminators") << QByteArray("a\n\rb")
                                              << QStringList{"a", "", "b"} << perLine;
    QTest::newRow("BOM is not part of the tip") << QByteArray("\xEF\xBB\xBFTip\r\n")
                                                << QStringList{"Tip"} << bom8;
    // The encoding is known from the BOM even though there is no tip to show. With a terminator
    // after it, as in the next row, there is one empty tip.
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << QStringList() << bom8;
    QTest::newRow("BOM and a terminator") << QByteArray("\xEF\xBB\xBF\r\n") << QStringList{""} << bom8;
    QTest::newRow("UTF-8 without BOM")
        << QByteArray("\xD0\x9A\xD0\xB8\xD1\x80\r\n\xC3\xA7\xE2\x82\xAC")
        << QStringList{u(u"Кир"), u(u"ç€")} << perLine;
    QTest::newRow("UTF-8 outside the BMP") << QByteArray("\xF0\x9F\x92\xA1 idea")
                                           << QStringList{u(u"💡 idea")} << perLine;
    // Each line is what it is: one bad byte no longer turns the good lines around it. The
    // lines that are not UTF-8 share the code page detected for the file.
    const QByteArray french("Le caf\xE9 est tr\xE8s bon, la cr\xE8me br\xFBl\xE9" "e aussi.");
    // The French sentence is added to rows whose other line is too short to tell much about a code
    // page. The short line is then expected to come out in Windows-1252 as well, since the page is
    // chosen for the whole file.
    const QString frenchShown = u(u"Le café est très bon, la crème brûlée aussi.");
    QTest::newRow("one invalid byte leaves the valid lines UTF-8")
        << QByteArray("Good \xC3\xA9 line\r\nBad \xE9 byte\r\nGood \xE2\x82\xAC again")
        << QStringList{u(u"Good é line"), u(u"Bad é byte"), u(u"Good € again")} << perLine;
    QTest::newRow("Windows-1252 throughout")
        << QByteArray("\x93Quoted\x94 \x80 5, na\xEFve r\xE9sum\xE9\r\n") + french
        << QStringList{u(u"“Quoted” € 5, naïve résumé"), frenchShown} << perLine;
    // C0 AF would be "/" to a decoder that took a two-byte form where one byte is enough. UTF-8
    // forbids that, so the line falls back to the code page, where the bytes are À and ¯.
    QTest::newRow("overlong form is not UTF-8") << QByteArray("\xC0\xAF\n") + french
                                                << QStringList{u(u"À¯"), frenchShown} << perLine;
    // The euro sign is E2 82 AC in UTF-8. Its third byte is missing and the LF must still end the
    // line, so the two bytes left are shown by the code page as â and a low quotation mark.
    QTest::newRow("sequence cut by a terminator") << QByteArray("\xE2\x82\n") + french
                                                  << QStringList{u(u"â‚"), frenchShown} << perLine;
    QTest::newRow("sequence cut by the end of file") << french + "\nab\xE2\x82"
                                                     << QStringList{frenchShown, u(u"abâ‚")} << perLine;
    QTest::newRow("Windows-1251 beside UTF-8")
        << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xCD\xE0\xE6\xEC\xE8\xF2\xE5 F1, \xF7\xF2\xEE\xE1\xFB "
                      "\xF3\xE7\xED\xE0\xF2\xFC \xE1\xEE\xEB\xFC\xF8\xE5.\r\n\xD0\x9C\xD0\xB8\xD1\x80")
        << QStringList{u(u"Привет, мир! Нажмите F1, чтобы узнать больше."), u(u"Мир")} << perLine;
    // With a BOM there is no fallback to a code page: FF becomes U+FFFD and its neighbours stay.
    // The literal is split because a and b are hexadecimal digits, which the escapes before them
    // would otherwise swallow.
    QTest::newRow("BOM keeps a bad line UTF-8") << QByteArray("\xEF\xBB\xBF" "a\xFF" "b")
                                                << QStringList{u(u"a\uFFFDb")} << bom8;
    // The length is given because a QByteArray made from a plain C string would end at the first
    // NUL. The six bytes are a, NUL, b, CR, LF, NUL, and the last one makes a second tip with no
    // terminator. NUL is shown as its picture, U+2400.
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n\0", 6) << QStringList{u(u"a␀b"), u(u"␀")}
                               << perLine;
    // C0 controls and DEL get their control pictures, while a tab is left as it is. C2 85 is valid
    // UTF-8 for the control U+0085, which is shown as U+FFFD.
    QTest::newRow("control characters made visible")
        << QByteArray("\x01\x1B\x7F\tx\xC2\x85") << QStringList{u(u"␁␛␡\tx\uFFFD")} << perLine;

    // UTF-16: the BOM decides, and lines end at whole units of CR and LF.
    QTest::newRow("UTF-16 LE with BOM") << utf16(u"Hello\r\nWorld\r\n", false)
                                        << QStringList{"Hello", "World"} << le;
    QTest::newRow("UTF-16 BE with BOM") << utf16(u"Hello\r\nWorld\r\n", true)
                                        << QStringList{"Hello", "World"} << be;
    // The same pairing rule as for single bytes, now by units: "c", CR, CR, "d" gives an empty tip
    // between the two, and so does LF followed by CR.
    QTest::newRow("UTF-16 LE terminators") << utf16(u"a\rb\nc\r\rd\n\re", false)
                                           << QStringList{"a", "b", "c", "", "d", "", "e"} << le;
    QTest::newRow("UTF-16 BE terminators") << utf16(u"a\rb\nc\r\rd\n\re", true)
                                           << QStringList{"a", "b", "c", "", "d", "", "e"} << be;
    // U+0A0D is the bytes CR LF in little-endian order, U+0D0A in big-endian: no line ends.
    QTest::newRow("UTF-16 LE unit made of CR LF bytes") << utf16(u"x\u0A0Dy\u0D0Az", false)
                                                        << QStringList{u(u"x\u0A0Dy\u0D0Az")} << le;
    QTest::newRow("UTF-16 BE unit made of CR LF bytes") << utf16(u"x\u0A0Dy\u0D0Az", true)
                                                        << QStringList{u(u"x\u0A0Dy\u0D0Az")} << be;
    QTest::newRow("UTF-16 Cyrillic and a pair") << utf16(u"Привет 💡\r\nмир", false)
                                                << QStringList{u(u"Привет 💡"), u(u"мир")} << le;
    // U+D800 is the first half of a pair with no second half after it, so that one unit is
    // replaced and the "b" behind it survives. The literal is split for the same reason as above:
    // b is a hexadecimal digit.
    QTest::newRow("UTF-16 lone surrogate") << utf16(u"a\xD800" u"b", true)
                                           << QStringList{u(u"a\uFFFDb")} << be;
    // Eight raw bytes follow "a", four little-endian units: NUL, b, ESC and DEL. They are appended
    // here because the helper would have stopped at the zero unit.
    QTest::newRow("UTF-16 NUL and controls") << utf16(u"a", false).append("\0\0b\0\x1B\0\x7F\0", 8)
                                             << QStringList{u(u"a␀b␛␡")} << le;
    // The trailing "e" is half a unit. It is not dropped in silence but shown as one U+FFFD at the
    // end of the last tip.
    QTest::newRow("UTF-16 odd last byte") << utf16(u"ab\ncd", false).append('e')
                                          << QStringList{"ab", u(u"cd\uFFFD")} << le;
    QTest::newRow("UTF-16 BOM only") << utf16(u"", false) << QStringList() << le;
}

void tst_TipsFile::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tips);
    QFETCH(Encoding, encoding);

    // The bytes arrive in pieces and in parts indexed at once; a CR LF, a UTF-16 unit or a
    // UTF-8 sequence split between two must come out as from one read.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                    TipsFile::ReadChunk}) {
        // Five piece sizes by three part counts make fifteen readings of each row. With pieces of
        // one byte, any sequence longer than a byte is split at each place it can be.
        for (const unsigned parts : {1u, 2u, 3u}) {
            TipsFile file;
            QCOMPARE(file.assign(view(bytes), chunk, parts).status, Status::Read);
            QCOMPARE(texts(file), tips);
            QCOMPARE(file.encoding(), encoding);
            QCOMPARE(file.size(), static_cast<std::uint64_t>(bytes.size()));
        }
    }
}

void tst_TipsFile::corpus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("codePage"); // for the files without a BOM that are not UTF-8

    // Three languages in four Unicode forms make twelve rows. Their code page column stays empty,
    // which tells the test not to ask for one.
    for (const QString language : {"en", "ru", "tr"})
        for (const QString form : {"utf8", "utf8-bom", "utf16le", "utf16be"})
            QTest::newRow(qPrintable(language + " " + form)) << language + "." + form + ".txt" << language << "";
    QTest::newRow("en Windows-1252") << "en.windows-1252.txt" << "en" << "windows-1252";
    QTest::newRow("ru Windows-1251") << "ru.windows-1251.txt" << "ru" << "windows-1251";
    QTest::newRow("ru KOI8-R") << "ru.koi8-r.txt" << "ru" << "KOI8-R";
    QTest::newRow("tr Windows-1254") << "tr.windows-1254.txt" << "tr" << "windows-1254";
    // The file is in ISO 8859-9 but the page expected is windows-1254. The two agree on the
    // printable characters from A0 to FF and differ in 80 to 9F, where ISO 8859-9 has control
    // codes, so the text reads the same.
    QTest::newRow("tr ISO 8859-9") << "tr.iso-8859-9.txt" << "tr" << "windows-1254";
}

void tst_TipsFile::corpus()
{
    QFETCH(QString, file);
    QFETCH(QString, language);
    QFETCH(QString, codePage);

    // TIPS_CORPUS has to be a string literal supplied by the build, as QStringLiteral takes
    // nothing else.
    const QDir corpus(QStringLiteral(TIPS_CORPUS));
    QFile expectedFile(corpus.filePath(language + ".txt"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    // The expected text is one UTF-8 file for each language, shared by all of its encoded forms.
    // Splitting at LF leaves an empty piece after the final one; without that final LF the next
    // step would drop a real tip.
    QStringList expected = QString::fromUtf8(expectedFile.readAll()).split('\n');
    expected.removeLast(); // after the last LF

    TipsFile tips;
    QCOMPARE(tips.read(QFile::encodeName(corpus.filePath(file)).toStdString()).status, Status::Read);
    QCOMPARE(texts(tips), expected);
    if (!codePage.isEmpty())
        QCOMPARE(QString::fromStdString(tips.codePage()), codePage);
}

void tst_TipsFile::manyLinesAcrossIndexEntries()
{
    // The order matters. A line ended by a lone CR is followed by one ended by CR LF, so even when
    // that next line is empty the CR meets another CR. Were LF next, CR and LF would merge into
    // one terminator and the count would fall short.
    const char *const terminators[] = {"\r\n", "\n", "\r"};
    QByteArray bytes;
    QStringList expected;
    for (int i = 0; i < 1000; ++i) { // several index entries of 256 lines
        const QByteArray tip = i % 97 == 0 ? QByteArray() : "tip " + QByteArray::number(i);
        bytes += tip + terminators[i % 3];
        expected << QString::fromLatin1(tip);
    }
    // One part, an even split and seven parts must number the lines alike. Pieces of seven bytes
    // are about the length of a line, which moves the seams to a different place in nearly each
    // line.
    for (const unsigned parts : {1u, 2u, 7u}) {
        TipsFile file;
        file.assign(view(bytes), 7, parts);
        QCOMPARE(file.count(), std::uint64_t{1000});
        QCOMPARE(texts(file), expected);
        // The optional holds an empty string here and is not empty itself, for a missing optional
        // means that a tip could not be read.
        QCOMPARE(file.text(1000), std::u16string()); // past the end: nothing
    }
}

void tst_TipsFile::longTipIsCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxUnits");
    QTest::addColumn<QString>("shown");

    QTest::newRow("fits exactly") << QByteArray("abcdefghij") << 10 << "abcdefghij";
    QTest::newRow("one too many") << QByteArray("abcdefghijk") << 10 << QString::fromUtf16(u"abcdefghij…");
    // Nine letters and a surrogate pair are eleven units, one over the limit. Cutting at ten would
    // leave half a pair, so the cut moves back to nine before the ellipsis is added.
    QTest::newRow("pair not split") << QByteArray("abcdefghi\xF0\x9F\x92\xA1") << 10
                                    << QString::fromUtf16(u"abcdefghi…");
    // The limit counts decoded UTF-16 units, not bytes, and the ellipsis comes on top of it: four
    // units of text and then the mark.
    QTest::newRow("Windows-1252 cut") << QByteArray("caf\xE9 cr\xE8me br\xFBl\xE9" "e") << 4
                                      << QString::fromUtf16(u"café…");
    QTest::newRow("UTF-16 cut") << utf16(u"abcdef\r\n", false) << 3 << QString::fromUtf16(u"abc…");
    QTest::newRow("UTF-16 fits") << utf16(u"abc\r\n", true) << 3 << QStringLiteral("abc");
}

void tst_TipsFile::longTipIsCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxUnits);
    QFETCH(QString, shown);
    // The first constructor argument is the limit on the units of a tip shown.
    TipsFile file(static_cast<std::size_t>(maxUnits));
    file.assign(view(bytes));
    QCOMPARE(QString::fromStdU16String(file.text(0).value()), shown);
}

void tst_TipsFile::readsFiles_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Status>("status");
    // Looked for inside the reason given. An empty part is found in any text, so the rows without
    // one rely on the separate check of whether there is a reason at all.
    QTest::addColumn<QString>("reasonPart");
    QTest::addColumn<int>("count");

    QTest::newRow("regular file") << "file" << Status::Read << "" << 2;
    QTest::newRow("empty regular file") << "empty" << Status::Read << "" << 0;
    QTest::newRow("no such file") << "missing" << Status::NotFound << "" << 0;
    QTest::newRow("empty path") << "empty path" << Status::NotFound << "" << 0;
    // Here a component of the path is a regular file. That too must count as not found rather than
    // as a file that cannot be read.
    QTest::newRow("a file in place of the folder") << "not a folder" << Status::NotFound << "" << 0;
    QTest::newRow("a folder of that name") << "folder" << Status::Unreadable << "folder" << 0;
    // Opening a FIFO for reading normally waits for a writer. There is none in this test, so a
    // reader that opened it that way would hang here instead of failing.
    QTest::newRow("a FIFO does not block") << "fifo" << Status::Unreadable << "FIFO" << 0;
    QTest::newRow("a device") << "device" << Status::Unreadable << "device" << 0;
    QTest::newRow("link to a file") << "link" << Status::Read << "" << 2;
}

Q_DECLARE_METATYPE(TipsFile::Status)

void tst_TipsFile::readsFiles()
{
    QFETCH(QString, setup);
    QFETCH(Status, status);
    QFETCH(QString, reasonPart);
    QFETCH(int, count);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = dir.filePath(QStringLiteral("TIPOFDAY.TXT"));
    // A failed check inside the lambda marks the test as failed but returns from the lambda alone.
    // The file is closed when the lambda ends, so its bytes are written out before the reader
    // comes to it.
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    if (setup == "file") {
        write(path, "one\r\ntwo\r\n");
    } else if (setup == "empty") {
        write(path, {});
    } else if (setup == "empty path") {
        path.clear();
    } else if (setup == "not a folder") {
        write(dir.filePath("plain"), "x");
        path = dir.filePath("plain/TIPOFDAY.TXT");
    } else if (setup == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("TIPOFDAY.TXT"));
    } else if (setup == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (setup == "device") {
        // Reads from /dev/zero have no end, so the reader must refuse it by its kind and not wait
        // for the end of the file.
        QVERIFY(QFile::link("/dev/zero", path)); // looked up through the link, as any path is
    } else if (setup == "link") {
        write(dir.filePath("real.txt"), "one\ntwo");
        QVERIFY(QFile::link(dir.filePath("real.txt"), path));
    }

    TipsFile file;
    const TipsFile::Outcome outcome = file.read(QFile::encodeName(path).toStdString());
    QCOMPARE(outcome.status, status);
    QVERIFY2(QString::fromStdString(outcome.reason).contains(reasonPart), outcome.reason.c_str());
    // The rule in both directions: a reason is given exactly when the status is Unreadable. A
    // missing file has no reason text.
    QCOMPARE(outcome.reason.empty(), status != Status::Unreadable);
    QCOMPARE(file.count(), static_cast<std::uint64_t>(count));
}

void tst_TipsFile::largeFileReadsLikeItsBytes()
{
    // Large enough to be read in two halves at once, with a CR LF across a read boundary,
    // another across the halves, and a UTF-8 sequence across a second read boundary.
    const qsizetype chunk = static_cast<qsizetype>(TipsFile::ReadChunk);
    // Nine pieces and two bytes more, so the file does not end on a piece boundary.
    const qsizetype size = 9 * chunk + 2;
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "tip number " + QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
    // The loop runs past the wanted size, and the cut brings the array to exactly that size. The
    // seams below are computed from it, so this has to come first.
    bytes.truncate(size);
    bytes[chunk - 1] = '\r';
    bytes[chunk] = '\n';
    bytes[size / 2 - 1] = '\r';
    bytes[size / 2] = '\n';
    // Three bytes replace three, so the length and the seams set above stay put. The first byte of
    // the euro sign is the last of the second piece, and the other two open the third.
    bytes.replace(2 * chunk - 1, 3, "\xE2\x82\xAC");

    QTemporaryDir dir;
    const QString path = dir.filePath("TIPOFDAY.TXT");
    {
        // The inner scope closes the file, and with that flushes it, before it is read back.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TipsFile fromFile;
    QCOMPARE(fromFile.read(QFile::encodeName(path).toStdString()).status, Status::Read);
    // Read through the descriptor beside the same bytes held in memory.
    QVERIFY(!fromFile.held());
    // With the highest possible limit on what may be held in memory, this object keeps the bytes
    // instead of going through a descriptor.
    TipsFile fromBytes(TipsFile::DefaultMaxUnits, std::numeric_limits<std::uint64_t>::max());
    // Pieces four times as long and a single part put the planted seams inside a piece, so this
    // reading serves as the reference for the other one.
    fromBytes.assign(view(bytes), static_cast<std::size_t>(chunk) * 4, 1);
    QVERIFY(fromBytes.held());
    QCOMPARE(fromFile.size(), static_cast<std::uint64_t>(bytes.size()));
    QCOMPARE(fromFile.count(), fromBytes.count());
    QCOMPARE(fromFile.encoding(), Encoding::PerLine);
    // Every line near a seam, and a spread of the others.
    const std::uint64_t n = fromFile.count();
    for (std::uint64_t i = 0; i < n; i += (i % 997 == 0 || i + 2000 > n || (i > n / 2 - 2000 && i < n / 2 + 2000)) ? 1 : 997)
        QCOMPARE(fromFile.text(i), fromBytes.text(i));
}

void tst_TipsFile::indexIsSmallBesideTheFile_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("manyEntries"); // lines so short that entries go by their count

    QTest::newRow("empty lines, LF") << QByteArray("\n") << true;
    QTest::newRow("empty lines, CR LF") << QByteArray("\r\n") << true;
    QTest::newRow("tip-like lines") << QByteArray("Press F1 to see who made the calendar and how to reach them.\r\n") << true;
    QTest::newRow("long lines") << QByteArray(300000, 'x').append('\n') << false;
}

void tst_TipsFile::indexIsSmallBesideTheFile()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, manyEntries);
    // Each file comes to about 16 MiB whatever its line: 16777216 lines of a bare LF, but 55 of
    // the 300001-byte lines. Whole lines are repeated, so the count must be exactly the size
    // divided by the line length.
    const QByteArray bytes = line.repeated(std::max<qsizetype>(1, (16 << 20) / line.size()));
    TipsFile file;
    QCOMPARE(file.assign(view(bytes), TipsFile::ReadChunk, 2).status, Status::Read);
    QCOMPARE(file.count(), static_cast<std::uint64_t>(bytes.size() / line.size()));
    // Offsets, not bytes: at most a fifth of the file, whatever its lines.
    QVERIFY2(file.indexBytes() * 5 <= file.size(),
             qPrintable(QStringLiteral("%1 bytes of index for %2").arg(file.indexBytes()).arg(file.size())));
    // Few long lines may need no index memory at all, so an empty index is accepted in that row
    // and nowhere else.
    QVERIFY(file.indexBytes() > 0 || !manyEntries);
    const std::uint64_t last = file.count() - 1;
    // One unit more than the limit is kept before the terminators are removed, so a line beyond
    // the limit is still recognisable as such.
    const QString expected = QString::fromLatin1(line.left(std::min<qsizetype>(line.size(), TipsFile::DefaultMaxUnits + 1)))
                                 .remove('\r').remove('\n');
    QString lastShown = QString::fromStdU16String(file.text(last).value());
    QCOMPARE(lastShown.left(expected.size()).size(), std::min<qsizetype>(expected.size(), lastShown.size()));
    // A line over the limit ends in an ellipsis when shown, so no more than the units within the
    // limit are compared.
    QVERIFY(lastShown.startsWith(expected.left(TipsFile::DefaultMaxUnits)));
}

void tst_TipsFile::fileChangedAfterTheIndex_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("held"); // the file is small enough to be held in memory
    QTest::addColumn<bool>("stillShown"); // every tip as read at first

    // What happens to the path or past the bytes read is never seen; a file too large to be
    // held shows no tip of a rewrite in place.
    const struct
    {
        const char *name, *change;
        // True for changes to the bytes of the very file that was opened. The others leave those
        // bytes as they were: they add to the end, or alter names in a folder.
        bool seenWhenIndexed;
    } changes[] = {
        {"unchanged", "none", false},
        {"appended to", "append", false},
        {"rewritten in place, same size", "rewrite", true},
        {"cut in half", "truncate", true},
        {"cut to nothing", "empty", true},
        {"removed", "remove", false},
        {"replaced by a file renamed over it", "replace", false},
        {"its folder moved", "move", false},
    };
    // Each change is tried twice. A file held in memory must still show every tip, while one read
    // through its descriptor shows them unless the change touched the bytes it had indexed.
    for (const auto &c : changes) {
        QTest::addRow("held, %s", c.name) << c.change << true << true;
        QTest::addRow("indexed, %s", c.name) << c.change << false << !c.seenWhenIndexed;
    }
}

void tst_TipsFile::fileChangedAfterTheIndex()
{
    QFETCH(QString, change);
    QFETCH(bool, held);
    QFETCH(bool, stillShown);

    QTemporaryDir top;
    QVERIFY(QDir(top.path()).mkdir("tips"));
    QString path = top.filePath("tips/TIPOFDAY.TXT");
    QByteArray bytes;
    for (int i = 0; i < 2000; ++i)
        bytes += "tip " + QByteArray::number(i) + "\r\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The file is 18890 bytes long, well over 1024, so the lower limit forces the reader to go
    // back to the descriptor for each tip.
    TipsFile file(TipsFile::DefaultMaxUnits, held ? TipsFile::DefaultHeldLimit : 1024);
    QCOMPARE(file.read(QFile::encodeName(path).toStdString()).status, Status::Read);
    QCOMPARE(file.held(), held);
    QCOMPARE(file.count(), std::uint64_t{2000});

    QFile f(path);
    if (change == "append") {
        QVERIFY(f.open(QIODevice::Append));
        f.write("a tip written later\r\n");
    } else if (change == "rewrite") {
        // ReadWrite does not empty the file as WriteOnly would, so the same file is overwritten
        // from its start and never passes through another size.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray other = bytes;
        // Both words have the same length, so each line start in the index still fits the new
        // contents. Offsets and size alone cannot reveal this change.
        other.replace("tip ", "pit ");
        f.write(other);
    } else if (change == "truncate") {
        QVERIFY(f.resize(bytes.size() / 2));
    } else if (change == "empty") {
        QVERIFY(f.resize(0));
    } else if (change == "remove") {
        // On a POSIX system a removed file lives on while a descriptor to it is open, so the tips
        // can still be read.
        QVERIFY(f.remove());
    } else if (change == "replace") {
        QFile other(top.filePath("tips/new.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(QByteArray(bytes).replace("tip ", "new "));
        other.close();
        // The C call replaces an existing file, which QFile::rename refuses to do. The path then
        // leads to a new file, while the reader's descriptor still belongs to the old one.
        QCOMPARE(::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(path).constData()), 0);
    } else if (change == "move") {
        QVERIFY(QDir(top.path()).rename("tips", "moved"));
        path = top.filePath("moved/TIPOFDAY.TXT");
    }
    // Buffered writes reach the file here. The tips are asked for only after this, so the change
    // is complete by then.
    f.close();

    QCOMPARE(file.count(), std::uint64_t{2000}); // what was read is all there is
    for (const std::uint64_t i : {std::uint64_t{0}, std::uint64_t{1500}, std::uint64_t{1999}}) {
        const std::optional<std::u16string> shown = file.text(i);
        if (stillShown)
            QCOMPARE(QString::fromStdU16String(shown.value_or(u"(could not be read)")), QStringLiteral("tip %1").arg(i));
        else if (change != "truncate" || i >= 1000) // a file cut in half still holds its first half
            QVERIFY2(!shown, qPrintable(QString::fromStdU16String(shown.value_or(u""))));
    }
}

void tst_TipsFile::fileWithoutReadPermission_data()
{
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("the exact name") << QByteArray("TIPOFDAY.TXT");
    // Found by its name in another case, then refused as the exact name would be.
    QTest::newRow("the name in lower case") << QByteArray("tipofday.txt");
}

void tst_TipsFile::fileWithoutReadPermission()
{
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray path = folder + '/' + name;
    {
        QFile f(QFile::decodeName(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("secret\n");
    }
    // Write permission for the owner and nothing else: looking the file up still works, but
    // opening it for reading does not.
    QVERIFY(QFile::setPermissions(QFile::decodeName(path), QFileDevice::WriteOwner));
    // What another user would see: the file is there, but its bytes are not theirs.
    const auto lookUpAndRead = [&]() -> int {
        // The result doubles as the exit code of a child process: 0 as expected, 1 when no name
        // matched, 2 when another path was found, 3 when the file was not refused with a reason.
        const std::string wanted = (folder + "/TIPOFDAY.TXT").toStdString();
        std::string found = wanted;
        TipsFile file;
        TipsFile::Outcome outcome = file.read(wanted);
        // The search in another case follows NotFound alone. A file with the exact name that
        // cannot be read has to be reported as such, not passed over for a similar name.
        if (outcome.status == Status::NotFound) {
            const std::optional<std::string> other = findIgnoringCase(wanted);
            if (!other)
                return 1;
            found = *other;
            outcome = file.read(found);
        }
        if (found != path.toStdString())
            return 2;
        return outcome.status == Status::Unreadable && !outcome.reason.empty() ? 0 : 3;
    };
    if (::geteuid() != 0) {
        QCOMPARE(lookUpAndRead(), 0);
        return;
    }
    // Root reads every file: the look-up runs in a child as the user nobody.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther));
    // The privileges are dropped in a child because the change cannot be undone: the test process
    // itself still has to remove the folder and run the remaining tests as root.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, since after the change of user the process may no longer change
        // its group. Exit code 126 stands apart from the look-up's own 0 to 3. Leaving by _exit
        // skips static destructors and exit handlers, which belong to the parent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(126);
        ::_exit(lookUpAndRead());
    }
    QVERIFY(pid > 0);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    // The exit code means something only if the child ended by itself and was not killed by a
    // signal.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
}

void tst_TipsFile::sizeText_data()
{
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("nothing") << quint64{0} << "0 bytes";
    QTest::newRow("just under a KiB") << quint64{1023} << "1023 bytes";
    QTest::newRow("a KiB") << quint64{1024} << "1 KiB";
    QTest::newRow("a KiB and a half") << quint64{1536} << "1.5 KiB";
    // 1075 divided by 1024 is 1.0498, which rounds to 1.0 and is shown without the zero decimal.
    // One byte more gives 1.0508 and so 1.1.
    QTest::newRow("rounded to a tenth") << quint64{1075} << "1 KiB"; // 1.0498
    QTest::newRow("rounded up to a tenth") << quint64{1076} << "1.1 KiB";
    // The units are powers of 1024: ten thousand million bytes are 9.31 times 2 to the power of
    // 30.
    QTest::newRow("the 10 GB file") << quint64{10000000000} << "9.3 GiB";
    QTest::newRow("the bound") << quint64{TipsFile::DefaultSizeLimit} << "16 GiB";
    QTest::newRow("a PiB") << (quint64{1} << 50) << "1 PiB";
    // This is one byte short of 16 EiB and rounds up to it, so EiB must be among the units.
    QTest::newRow("the most there is") << std::numeric_limits<quint64>::max() << "16 EiB";
}

void tst_TipsFile::sizeText()
{
    QFETCH(quint64, bytes);
    QFETCH(QString, text);
    // The leading colons reach the free function. Inside this class the plain name means the test
    // slot.
    QCOMPARE(QString::fromStdString(::sizeText(bytes)), text);
}

void tst_TipsFile::tooLargeIsRefusedUnread_data()
{
    QTest::addColumn<quint64>("size");
    QTest::addColumn<quint64>("limit");
    QTest::addColumn<QString>("reason"); // empty: read

    const quint64 bound = TipsFile::DefaultSizeLimit;
    // The limit itself is still allowed; the row after it, one byte larger, is refused.
    QTest::newRow("at a bound of its own") << quint64{3000} << quint64{3000} << "";
    // Rounded, both sizes would read 2.9 KiB and the sentence would explain nothing, so exact byte
    // counts are expected. At 64 GiB against 16 GiB the short forms already differ and are used.
    QTest::newRow("a byte over a bound of its own") << quint64{3001} << quint64{3000}
        << "It is too large to read: 3,001 bytes, where Tip of the Day reads tips files of up to 3,000 bytes.";
    // Sparse: these take no room on the disk.
    QTest::newRow("a byte over the bound") << bound + 1 << bound
        << "It is too large to read: 17,179,869,185 bytes, where Tip of the Day reads tips files of up to "
           "17,179,869,184 bytes.";
    QTest::newRow("64 GiB") << (quint64{64} << 30) << bound
        << "It is too large to read: 64 GiB, where Tip of the Day reads tips files of up to 16 GiB.";
}

void tst_TipsFile::tooLargeIsRefusedUnread()
{
    QFETCH(quint64, size);
    QFETCH(quint64, limit);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TIPOFDAY.TXT"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Growing a file by resize leaves a hole instead of written blocks where the file system
    // supports it. Where it refuses such a size the row is skipped, not failed.
    if (!f.resize(static_cast<qint64>(size)))
        QSKIP(qPrintable(QStringLiteral("no sparse file of %1 bytes here: %2").arg(size).arg(f.errorString())));
    f.close();

    // The second argument keeps anything over 1024 bytes out of memory, and the third is the size
    // limit under test.
    TipsFile file(TipsFile::DefaultMaxUnits, 1024, limit);
    // Taken right before the read, so that the difference afterwards covers little else. Fetching
    // the counter adds some bytes of its own, which is why the bound below is 4096 and not zero.
    const std::uint64_t before = bytesReadSoFar();
    const TipsFile::Outcome outcome = file.read(QFile::encodeName(path).toStdString());
    if (reason.isEmpty()) {
        QCOMPARE(outcome.status, Status::Read);
        QCOMPARE(file.size(), size);
        return;
    }
    QCOMPARE(outcome.status, Status::Unreadable);
    QCOMPARE(QString::fromStdString(outcome.reason), reason);
    QCOMPARE(file.count(), std::uint64_t{0});
    // Told at once: not a byte of the file was read.
    QVERIFY2(bytesReadSoFar() - before < 4096, qPrintable(QString::number(bytesReadSoFar() - before)));
}

void tst_TipsFile::indexStopsWhenAsked_data()
{
    QTest::addColumn<int>("allowed"); // pieces read before the index is stopped; -1: all
    QTest::addColumn<bool>("held");

    for (const bool held : {false, true}) {
        const char *how = held ? "held" : "through the descriptor";
        QTest::addRow("%s, stopped at once", how) << 0 << held;
        QTest::addRow("%s, stopped after a piece", how) << 1 << held;
        QTest::addRow("%s, never stopped", how) << -1 << held;
    }
}

void tst_TipsFile::indexStopsWhenAsked()
{
    // Several pieces in two parts; a stopped index leaves nothing half-read behind, and the
    // same object reads the file again in full.
    QFETCH(int, allowed);
    QFETCH(bool, held);
    QByteArray bytes;
    // At least 9 MiB of short lines. The size has to stay above DefaultHeldLimit for the rows
    // through the descriptor and below the 16 MiB given for the held ones.
    for (int i = 0; bytes.size() < (9 << 20); ++i)
        bytes += "tip " + QByteArray::number(i) + "\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TIPOFDAY.TXT"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TipsFile file(TipsFile::DefaultMaxUnits, held ? 16 << 20 : TipsFile::DefaultHeldLimit);
    const std::string name = QFile::encodeName(path).toStdString();
    // Opening and indexing are separate steps here, so that the index can be given a callback.
    // Whether the bytes are held is settled once the file is open, before anything is indexed.
    QCOMPARE(file.open(name).status, Status::Read);
    QCOMPARE(file.held(), held);
    // Atomic because parts indexed at once may ask from different threads.
    std::atomic<int> asked{0};
    // The callback returns true to go on. With 0 allowed the first question is already answered
    // no; with 1 the first gets 0 < 1 and the second 1 < 1. A negative value answers yes without
    // counting.
    const TipsFile::Outcome outcome = file.index([&] { return allowed < 0 || asked++ < allowed; });
    if (allowed >= 0) {
        QCOMPARE(outcome.status, Status::Stopped);
        QCOMPARE(file.count(), std::uint64_t{0});
        // After a stop the object acts like one without tips: a number past the end gives an empty
        // string, not a missing value.
        QCOMPARE(file.text(0), std::u16string());
        QCOMPARE(file.read(name).status, Status::Read);
    } else {
        QCOMPARE(outcome.status, Status::Read);
    }
    // Each line ends in CR LF, so the LF bytes count the tips. Numbering starts at 0, so the last
    // tip carries the count less one.
    QCOMPARE(file.count(), static_cast<std::uint64_t>(bytes.count('\n')));
    QCOMPARE(file.text(file.count() - 1).value(), std::u16string(u"tip ") + QString::number(file.count() - 1).toStdU16String());
}

void tst_TipsFile::nameInAnotherCase_data()
{
    // Entries made in this order: a name ending in "/" is a folder, in "|" a FIFO, in "@" a
    // link to a regular file elsewhere, in "!" a link to nothing; any other a regular file.
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<QByteArray>("wanted");
    QTest::addColumn<QByteArray>("found"); // empty: nothing
    QTest::addColumn<QByteArray>("locale");

    const struct
    {
        const char *name;
        QByteArrayList entries;
        const char *wanted, *found;
    } rows[] = {
        {"the exact name", {"TIPOFDAY.TXT"}, "TIPOFDAY.TXT", "TIPOFDAY.TXT"},
        {"lower case", {"tipofday.txt"}, "TIPOFDAY.TXT", "tipofday.txt"},
        {"mixed case", {"TipOfDay.txt"}, "TIPOFDAY.TXT", "TipOfDay.txt"},
        // Simple folding leaves U+0130 as it is (only the Turkic and full foldings lower it),
        // and the dotless i is a letter of its own.
        {"dotted capital I is no I", {"T\xC4\xB0POFDAY.TXT"}, "TIPOFDAY.TXT", ""},
        {"dotless small i is no i", {"t\xC4\xB1pofday.txt"}, "TIPOFDAY.TXT", ""},
        {"Turkish letters beside the lower case", {"t\xC4\xB1pofday.txt", "T\xC4\xB0POFDAY.TXT", "tipofday.txt"},
         "TIPOFDAY.TXT", "tipofday.txt"},
        // Whatever order the folder lists them in, the first in byte order: "T" before "t".
        {"two candidates, lower case made first", {"tipofday.txt", "TipOfDay.txt"}, "TIPOFDAY.TXT", "TipOfDay.txt"},
        {"two candidates, mixed case made first", {"TipOfDay.txt", "tipofday.txt"}, "TIPOFDAY.TXT", "TipOfDay.txt"},
        {"three candidates", {"tIPOFDAY.TXT", "tipofday.txt", "TipOfDay.Txt"}, "TIPOFDAY.TXT", "TipOfDay.Txt"},
        {"a folder is no match", {"tipofday.txt/"}, "TIPOFDAY.TXT", ""},
        {"a folder first in byte order leaves the file", {"TipOfDay.txt/", "tipofday.txt"}, "TIPOFDAY.TXT", "tipofday.txt"},
        {"a FIFO is no match", {"tipofday.txt|"}, "TIPOFDAY.TXT", ""},
        {"a link to a file counts", {"tipofday.txt@"}, "TIPOFDAY.TXT", "tipofday.txt"},
        {"a link to nothing is no match", {"TipOfDay.txt!", "tipofday.txt"}, "TIPOFDAY.TXT", "tipofday.txt"},
        // C1 B4 would be "t" to a decoder that took overlong forms.
        {"a name that is not UTF-8 is no match", {"\xC1\xB4ipofday.txt", "TIPOFDAY.TX\xFF"}, "TIPOFDAY.TXT", ""},
        {"a name that is not UTF-8 beside one that is", {"\xC1\xB4ipofday.txt", "tipofday.txt", "TIPOFDAY.TX\xFF"},
         "TIPOFDAY.TXT", "tipofday.txt"},
        {"names that are only alike", {"tipofday.txt.bak", "tipofday.tx", "_tipofday.txt", "tipofday txt"}, "TIPOFDAY.TXT", ""},
        {"an empty folder", {}, "TIPOFDAY.TXT", ""},
        // Beyond ASCII: the Kelvin sign folds to "k" under simple folding.
        {"a sign that folds to a letter", {"\xE2\x84\xAA" "EYS.TXT"}, "keys.txt", "\xE2\x84\xAA" "EYS.TXT"},
        {"a wanted name that is not UTF-8", {"tipofday.txt"}, "TIPOFDAY.TX\xFF", ""},
    };
    // Every case of the eight letters, made last first: a folder that lists names by a hash
    // of them, or newest first, gives almost never the first in byte order first.
    QByteArrayList everyCase;
    // Bit 7 stands for the first letter and bit 0 for the eighth, and a set bit makes a capital.
    // So 255 gives TIPOFDAY, 128 Tipofday and 0 tipofday. Capitals sort before small letters in
    // bytes, which makes the name for 255 the expected match.
    for (int bits = 255; bits >= 0; --bits) {
        QByteArray name("tipofday.txt");
        for (int k = 0; k < 8; ++k)
            if (bits & (1 << k))
                name[7 - k] = static_cast<char>(name[7 - k] - 'a' + 'A');
        everyCase << name;
    }
    // Each row runs under both locales with the same expected result, which is what shows that the
    // locale has no say in the match.
    for (const char *locale : {"C.UTF-8", "tr_TR.UTF-8"}) {
        for (const auto &row : rows)
            QTest::addRow("%s, %s", locale, row.name) << row.entries << QByteArray(row.wanted)
                                                    << QByteArray(row.found) << QByteArray(locale);
        QTest::addRow("%s, 256 candidates", locale) << everyCase << QByteArray("TIPOFDAY.TXT")
                                                    << QByteArray("TIPOFDAY.txt") << QByteArray(locale);
    }
}

void tst_TipsFile::nameInAnotherCase()
{
    QFETCH(QByteArrayList, entries);
    QFETCH(QByteArray, wanted);
    QFETCH(QByteArray, found);
    QFETCH(QByteArray, locale);

    // The C library's and Qt's rules of the locale, which must not decide.
    const LocaleSwitch inLocale(locale);
    // A system without this locale skips the row and gives the reason.
    if (!inLocale.unavailable().isEmpty())
        QSKIP(qPrintable(inLocale.unavailable()));
    // Makes sure that the Turkish rules are really in force in both libraries. Otherwise the rows
    // could pass without having tested anything about them.
    if (locale.startsWith("tr_TR")) {
        // Under these rules "I" lowers to a dotless i, so they would not find "tipofday.txt".
        QCOMPARE(static_cast<unsigned>(std::towlower(L'I')), 0x131u);
        QCOMPARE(QLocale().toLower(QStringLiteral("I")), QStringLiteral("\u0131"));
    }

    QTemporaryDir top;
    // The searched folder sits one level below the temporary one, so the link target beside it
    // cannot turn up as a candidate.
    QVERIFY(QDir(top.path()).mkdir("tips"));
    const QByteArray folder = QFile::encodeName(top.path()) + "/tips";
    const QByteArray elsewhere = QFile::encodeName(top.path()) + "/elsewhere.txt";
    // If open fails it returns -1, close then fails on that, and the one comparison catches both.
    QCOMPARE(::close(::open(elsewhere.constData(), O_WRONLY | O_CREAT, 0600)), 0);
    // Declared after the temporary folder and so run before its destructor, which then finds no
    // undecodable names left. It also runs when a check below returns early.
    const auto cleanUp = qScopeGuard([&] { removeTree(folder); });
    for (QByteArray entry : entries) {
        // Needs an entry of at least one character. The last one is a mark just when it is one of
        // the four signs; any other belongs to the name and stays.
        const char kind = entry.back();
        if (kind == '/' || kind == '|' || kind == '@' || kind == '!')
            entry.chop(1);
        // The path is kept in bytes and handed to system calls, because some names are not valid
        // UTF-8 and would not survive a trip through QString.
        const QByteArray path = folder + '/' + entry;
        if (kind == '/')
            QCOMPARE(::mkdir(path.constData(), 0700), 0);
        else if (kind == '|')
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == '@')
            QCOMPARE(::symlink(elsewhere.constData(), path.constData()), 0);
        else if (kind == '!')
            QCOMPARE(::symlink((folder + "/nothing").constData(), path.constData()), 0);
        else
            QCOMPARE(::close(::open(path.constData(), O_WRONLY | O_CREAT, 0600)), 0);
    }

    // The search takes a full path and returns one. The folder part must come back unchanged, with
    // the name as it is spelled on the disk.
    const std::optional<std::string> match = findIgnoringCase((folder + '/' + wanted).toStdString());
    QCOMPARE(match.has_value(), !found.isEmpty());
    if (match)
        QCOMPARE(QByteArray::fromStdString(*match), folder + '/' + found);
}

void tst_TipsFile::programFolder_data()
{
    QTest::addColumn<QByteArray>("folder"); // under the test's own folder
    QTest::addColumn<bool>("viaProgram");   // a copy of a real program, started from elsewhere

    QTest::newRow("plain folder, link") << QByteArray("plain") << false;
    QTest::newRow("name that is not UTF-8, link") << QByteArray("bad\xFFname") << false;
    QTest::newRow("plain folder, program") << QByteArray("plain") << true;
    QTest::newRow("name that is not UTF-8, program") << QByteArray("bad\xFFname") << true;
    QTest::newRow("name with a newline and spaces, program") << QByteArray("two\nlines and spaces") << true;
}

void tst_TipsFile::programFolder()
{
    QFETCH(QByteArray, folder);
    QFETCH(bool, viaProgram);

    QTemporaryDir dir;
    const QByteArray top = QFile::encodeName(dir.path());
    // Covers the whole temporary folder, as the folder with the undecodable name lies directly in
    // it.
    const auto cleanUp = qScopeGuard([&] { removeTree(top); });
    const QByteArray home = top + '/' + folder;
    QCOMPARE(::mkdir(home.constData(), 0700), 0);
    const auto writeTo = [](const QByteArray &path, const QByteArray &bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        // The write must take all the bytes at once. The descriptor is closed afterwards, which
        // also matters for the program copied below: Linux refuses to run a file that is still
        // open for writing.
        QCOMPARE(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
        ::close(fd);
    };
    writeTo(home + "/TIPOFDAY.TXT", "the tip beside the program\r\n");

    if (!viaProgram) {
        // The lookup takes the link's target as bytes and keeps its folder.
        QCOMPARE(::symlink((home + "/tip").constData(), (top + "/exe").constData()), 0);
        const std::optional<std::string> found = ::programFolder((top + "/exe").constData());
        QVERIFY(found);
        QCOMPARE(QByteArray::fromStdString(*found), home);
        // A link that is not there gives no folder at all, not an empty string.
        QVERIFY(!::programFolder((top + "/no such link").constData()));
        return;
    }

    // A program in that folder, started from another folder that holds a tips file of its own.
    QFile probe(QCoreApplication::applicationDirPath() + QStringLiteral("/" TIP_LOOKUP_PROBE_NAME));
    QVERIFY(probe.open(QIODevice::ReadOnly));
    // The program is copied byte by byte and created with mode 0600, so the execute permission has
    // to be added before it can be started.
    writeTo(home + "/probe", probe.readAll());
    QCOMPARE(::chmod((home + "/probe").constData(), 0700), 0);
    const QByteArray elsewhere = top + "/elsewhere";
    QCOMPARE(::mkdir(elsewhere.constData(), 0700), 0);
    // A decoy: a look-up that went by the current folder instead of the program's own would print
    // this tip.
    writeTo(elsewhere + "/TIPOFDAY.TXT", "a tip of the current folder\r\n");

    int out[2];
    QCOMPARE(::pipe(out), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        // The folder changes in the child alone. If that or the start of the program fails, the
        // child leaves with 127, which the check of its exit status catches.
        if (::chdir(elsewhere.constData()) == 0)
            ::execl((home + "/probe").constData(), "probe", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    QVERIFY(pid > 0);
    ::close(out[1]);
    QByteArray printed;
    char buffer[4096];
    // The loop ends when every write end of the pipe is closed, which is why the parent closes its
    // own copy first. Reading comes before waiting, as a child facing a full pipe would never
    // finish.
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, got);
    ::close(out[0]);
    int status = 0;
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, printed.constData());
    // The folder comes first and then the tip, each followed by a newline. The output is compared
    // as a whole and not split into lines, because one of the folder names contains a newline
    // itself.
    QCOMPARE(printed, home + "\nthe tip beside the program\n");
}

// Runs the tests with a QCoreApplication and no display; the application object is what
// applicationDirPath needs above. The moc output is included after it because the class with
// Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(tst_TipsFile)
#include "tst_tipsfile.moc"
