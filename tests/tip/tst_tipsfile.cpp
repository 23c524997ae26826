#include "tipsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Encoding = TipsFile::Encoding;
using Status = TipsFile::Status;

Q_DECLARE_METATYPE(TipsFile::Encoding)

class tst_TipsFile : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void manyLinesAcrossIndexEntries();
    void longTipIsCut_data();
    void longTipIsCut();
    void readsFiles_data();
    void readsFiles();
    void largeFileReadsLikeItsBytes();
    void fileWithoutReadPermission();
};

namespace {

QStringList texts(const TipsFile &tips)
{
    QStringList out;
    for (std::size_t i = 0; i < tips.count(); ++i)
        out << QString::fromStdU16String(tips.text(i, 1000));
    return out;
}

std::string_view view(const QByteArray &bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

void tst_TipsFile::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("tips");
    QTest::addColumn<Encoding>("encoding");

    const auto u = [](const char16_t *s) { return QString::fromUtf16(s); };
    const Encoding utf8 = Encoding::Utf8;
    const Encoding cp1252 = Encoding::Windows1252;

    QTest::newRow("empty file") << QByteArray() << QStringList() << utf8;
    QTest::newRow("one line without terminator") << QByteArray("abc") << QStringList{"abc"} << utf8;
    QTest::newRow("one line with CR LF") << QByteArray("abc\r\n") << QStringList{"abc"} << utf8;
    QTest::newRow("final CR LF starts no tip") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"} << utf8;
    QTest::newRow("no final terminator") << QByteArray("a\r\nb") << QStringList{"a", "b"} << utf8;
    QTest::newRow("empty lines are tips") << QByteArray("\r\n\r\na\r\n\r\n")
                                          << QStringList{"", "", "a", ""} << utf8;
    QTest::newRow("only a terminator") << QByteArray("\r\n") << QStringList{""} << utf8;
    QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"} << utf8;
    QTest::newRow("CR only") << QByteArray("a\rb\r") << QStringList{"a", "b"} << utf8;
    QTest::newRow("lone CR at the end") << QByteArray("a\r") << QStringList{"a"} << utf8;
    QTest::newRow("mixed terminators") << QByteArray("a\r\nb\nc\rd")
                                       << QStringList{"a", "b", "c", "d"} << utf8;
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"} << utf8;
    QTest::newRow("LF CR is two terminators") << QByteArray("a\n\rb")
                                              << QStringList{"a", "", "b"} << utf8;
    QTest::newRow("BOM is not part of the tip") << QByteArray("\xEF\xBB\xBFTip\r\n")
                                                << QStringList{"Tip"} << utf8;
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << QStringList() << utf8;
    QTest::newRow("BOM and a terminator") << QByteArray("\xEF\xBB\xBF\r\n") << QStringList{""} << utf8;
    QTest::newRow("UTF-8 without BOM")
        << QByteArray("\xD0\x9A\xD0\xB8\xD1\x80\r\n\xC3\xA7\xE2\x82\xAC")
        << QStringList{u(u"Кир"), u(u"ç€")} << utf8;
    QTest::newRow("UTF-8 outside the BMP") << QByteArray("\xF0\x9F\x92\xA1 idea")
                                           << QStringList{u(u"💡 idea")} << utf8;
    QTest::newRow("invalid UTF-8 is Windows-1252")
        << QByteArray("caf\xE9 \x80 \x93q\x94\r\nok") << QStringList{u(u"café € “q”"), "ok"}
        << cp1252;
    QTest::newRow("one bad byte decides the whole file")
        << QByteArray("\xC3\xA9\n\xE9") << QStringList{u(u"Ã©"), u(u"é")} << cp1252;
    QTest::newRow("unassigned Windows-1252 byte") << QByteArray("a\x81z")
                                                  << QStringList{u(u"a\uFFFDz")} << cp1252;
    QTest::newRow("overlong form is not UTF-8") << QByteArray("\xC0\xAF")
                                                << QStringList{u(u"À¯")} << cp1252;
    QTest::newRow("surrogate is not UTF-8") << QByteArray("\xED\xA0\x80")
                                            << QStringList{u(u"í\u00A0€")} << cp1252;
    QTest::newRow("sequence cut by the end of file") << QByteArray("ab\xE2\x82")
                                                     << QStringList{u(u"abâ‚")} << cp1252;
    QTest::newRow("sequence cut by a terminator") << QByteArray("\xE2\x82\nx")
                                                  << QStringList{u(u"â‚"), "x"} << cp1252;
    QTest::newRow("BOM keeps a bad file UTF-8") << QByteArray("\xEF\xBB\xBF" "a\xFF" "b")
                                                << QStringList{u(u"a\uFFFDb")} << utf8;
    QTest::newRow("NUL bytes") << QByteArray("a\0b\r\n\0", 6) << QStringList{u(u"a␀b"), u(u"␀")}
                               << utf8;
    QTest::newRow("control characters made visible")
        << QByteArray("\x01\x1B\x7F\tx\xC2\x85") << QStringList{u(u"␁␛␡\tx\uFFFD")} << utf8;
    QTest::newRow("binary junk") << QByteArray("\xFF\xFE\0\r\x80\n\x9D", 7)
                                 << QStringList{u(u"ÿþ␀"), u(u"€"), u(u"\uFFFD")} << cp1252;
}

void tst_TipsFile::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, tips);
    QFETCH(Encoding, encoding);

    // Reads deliver the bytes in pieces; a CR LF or a sequence split between two reads must
    // come out as it would from one read.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5},
                                    TipsFile::ReadChunk}) {
        TipsFile file;
        file.assign(view(bytes), chunk);
        QCOMPARE(texts(file), tips);
        QCOMPARE(file.encoding(), encoding);
        QCOMPARE(file.size(), static_cast<std::size_t>(bytes.size()));
    }
}

void tst_TipsFile::manyLinesAcrossIndexEntries()
{
    const char *const terminators[] = {"\r\n", "\n", "\r"};
    QByteArray bytes;
    QStringList expected;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray tip = i % 97 == 0 ? QByteArray() : "tip " + QByteArray::number(i);
        bytes += tip + terminators[i % 3];
        expected << QString::fromLatin1(tip);
    }
    TipsFile file;
    file.assign(view(bytes), 7);
    QCOMPARE(file.count(), std::size_t{1000});
    QCOMPARE(texts(file), expected);
    QCOMPARE(file.line(999), std::string_view("tip 999"));
    QCOMPARE(file.line(1000), std::string_view()); // past the end: nothing
}

void tst_TipsFile::longTipIsCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxUnits");
    QTest::addColumn<QString>("shown");

    QTest::newRow("fits exactly") << QByteArray("abcdefghij") << 10 << "abcdefghij";
    QTest::newRow("one too many") << QByteArray("abcdefghijk") << 10 << QString::fromUtf16(u"abcdefghij…");
    QTest::newRow("pair not split") << QByteArray("abcdefghi\xF0\x9F\x92\xA1") << 10
                                    << QString::fromUtf16(u"abcdefghi…");
    QTest::newRow("Windows-1252 cut") << QByteArray("\xE9\xE9\xE9\xE9") << 2 << QString::fromUtf16(u"éé…");
}

void tst_TipsFile::longTipIsCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxUnits);
    QFETCH(QString, shown);
    TipsFile file;
    file.assign(view(bytes));
    QCOMPARE(QString::fromStdU16String(file.text(0, static_cast<std::size_t>(maxUnits))), shown);
}

void tst_TipsFile::readsFiles_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<Status>("status");
    QTest::addColumn<QString>("reasonPart");
    QTest::addColumn<int>("count");

    QTest::newRow("regular file") << "file" << Status::Read << "" << 2;
    QTest::newRow("empty regular file") << "empty" << Status::Read << "" << 0;
    QTest::newRow("no such file") << "missing" << Status::NotFound << "" << 0;
    QTest::newRow("empty path") << "empty path" << Status::NotFound << "" << 0;
    QTest::newRow("a file in place of the folder") << "not a folder" << Status::NotFound << "" << 0;
    QTest::newRow("a folder of that name") << "folder" << Status::Unreadable << "folder" << 0;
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
        QVERIFY(QFile::link("/dev/zero", path)); // looked up through the link, as any path is
    } else if (setup == "link") {
        write(dir.filePath("real.txt"), "one\ntwo");
        QVERIFY(QFile::link(dir.filePath("real.txt"), path));
    }

    TipsFile file;
    const TipsFile::Outcome outcome = file.read(QFile::encodeName(path).toStdString());
    QCOMPARE(outcome.status, status);
    QVERIFY2(QString::fromStdString(outcome.reason).contains(reasonPart), outcome.reason.c_str());
    QCOMPARE(outcome.reason.empty(), status != Status::Unreadable);
    QCOMPARE(file.count(), static_cast<std::size_t>(count));
}

void tst_TipsFile::largeFileReadsLikeItsBytes()
{
    // Large enough to be read in two halves at once, with a CR LF across a read boundary,
    // another across the halves, and a UTF-8 sequence across a second read boundary.
    const qsizetype chunk = static_cast<qsizetype>(TipsFile::ReadChunk);
    const qsizetype size = 9 * chunk + 2;
    QByteArray bytes;
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "tip number " + QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
    bytes.truncate(size);
    bytes[chunk - 1] = '\r';
    bytes[chunk] = '\n';
    bytes[size / 2 - 1] = '\r';
    bytes[size / 2] = '\n';
    bytes.replace(2 * chunk - 1, 3, "\xE2\x82\xAC");

    QTemporaryDir dir;
    const QString path = dir.filePath("TIPOFDAY.TXT");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TipsFile fromFile;
    QCOMPARE(fromFile.read(QFile::encodeName(path).toStdString()).status, Status::Read);
    TipsFile fromBytes;
    fromBytes.assign(view(bytes), static_cast<std::size_t>(chunk) * 4);
    QCOMPARE(fromFile.size(), static_cast<std::size_t>(bytes.size()));
    QCOMPARE(fromFile.count(), fromBytes.count());
    QCOMPARE(fromFile.encoding(), Encoding::Utf8);
    for (std::size_t i = 0; i < fromFile.count(); ++i)
        QCOMPARE(fromFile.line(i), fromBytes.line(i));
}

void tst_TipsFile::fileWithoutReadPermission()
{
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir dir;
    const QString path = dir.filePath("TIPOFDAY.TXT");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("secret\n");
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    TipsFile file;
    const TipsFile::Outcome outcome = file.read(QFile::encodeName(path).toStdString());
    QCOMPARE(outcome.status, Status::Unreadable);
    QVERIFY(!outcome.reason.empty());
}

QTEST_GUILESS_MAIN(tst_TipsFile)
#include "tst_tipsfile.moc"
