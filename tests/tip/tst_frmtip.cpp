#include "../darkdesktop.h"
#include "../localeswitch.h"
#include "frmtip.h"
#include "picturebox.h"
#include "tipannouncer.h"
#include "tiptextlabel.h"
#include "twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QTextLayout>

#include <QAccessible>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <stop_token>
#include <thread>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using State = frmTip::State;
// Gives State a meta type, which the data tables need to store it in a column and fetch it again.
// The macro has to stand outside any namespace and come before the first use of such a column.
Q_DECLARE_METATYPE(frmTip::State)

class tst_frmTip : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void designedPlaces_data();
    void designedPlaces();
    void focusAndTabOrder();
    void states_data();
    void states();
    void notFoundMessageShowsAnEmptyLine();
    void nextTipShowsEachPick();
    void oneLineFileAlwaysShowsIt();
    void clockSeededPicksReachEveryTip();
    void keys_data();
    void keys();
    void tipIsPlainText();
    void longTipScrollsFromTheKeyboard();
    void overlongLineShowsItsStart();
    void piecesWrapAsOneText_data();
    void piecesWrapAsOneText();
    void slowGlyphsScrollToTheEnd_data();
    void slowGlyphsScrollToTheEnd();
    void heightFollowsWhatPaintsLayOut();
    void fileChangedWhileOpen_data();
    void fileChangedWhileOpen();
    void largeFileIsReadOffTheWindowsThread_data();
    void largeFileIsReadOffTheWindowsThread();
    void keysWhileReading_data();
    void keysWhileReading();
    void tipsComeFromTheProgramsFolder();
    void nameInAnotherCase_data();
    void nameInAnotherCase();
    void pictureIsTheBulbOnWhite();
    void textsReadOnEitherDesktop_data();
    void textsReadOnEitherDesktop();
};

namespace {

// Takes whole twips, as the QRect tables hold them, and rounds to the nearest pixel as the
// design's places do: 5415 twips are 361 pixels.
int px(int twips)
{
    return Twips::toPixels(static_cast<float>(twips));
}

// A folder with (or without) a tips file, and picks taken from a script, recorded as asked.
struct Fixture
{
    QTemporaryDir dir;
    // Zero-based line numbers handed out in turn, the first of them while the window is built.
    // Left empty, every pick is 0, the first tip.
    QList<quint64> script;
    // The number of tips the window said it had at each pick, so a test can see both how often it
    // asked and with what range.
    QList<quint64> counts;
    // Only grows; the index is taken modulo the script's size, so a script that runs out starts
    // over.
    qsizetype next = 0;

    // The file is closed, and so flushed, when f goes out of scope, before a window can read it. A
    // failed QVERIFY leaves only this function, not the test that called it.
    void write(const QByteArray &bytes)
    {
        QFile f(dir.filePath(QStringLiteral("TIPOFDAY.TXT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The function returned holds a pointer to this fixture, so the fixture must outlive the
    // window. The tests declare the fixture first, which destroys it last.
    frmTip::PickFn picks()
    {
        return [this](quint64 count) {
            counts << count;
            return script.isEmpty() ? 0 : script[next++ % script.size()];
        };
    }

    std::unique_ptr<frmTip> open(bool show = true)
    {
        auto w = std::make_unique<frmTip>(picks(), dir.path());
        // A large file indexed a little longer than the window waits, on a busy machine.
        if (!QTest::qWaitFor([&] { return w->state() != State::Reading; }, 60000))
            qWarning("the tips file is still being read");
        if (show) {
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w.get()))
                qWarning("window not active");
        }
        return w;
    }
};

// Lines "tip 0", "tip 1" and so on, past the size that is held in memory: a file that is
// indexed on threads of its own.
QByteArray largeTips(qsizetype *count)
{
    QByteArray bytes;
    qsizetype n = 0;
    while (bytes.size() <= static_cast<qsizetype>(TipsFile::DefaultHeldLimit))
        bytes += "tip " + QByteArray::number(n++) + "\r\n";
    *count = n;
    return bytes;
}

// Holds the reading of a large tips file before each piece until the test lets it go, and
// notes the threads that read and whether they were asked to stop.
class ReadGate
{
public:
    frmTip::ReadGate gate()
    {
        return [this](std::stop_token stop) {
            std::unique_lock lock(m_lock);
            m_readers.insert(std::this_thread::get_id());
            m_open.wait(lock, stop, [this] { return m_letGo; });
            m_stopSeen = m_stopSeen || stop.stop_requested();
        };
    }
    void letGo()
    {
        {
            const std::lock_guard lock(m_lock);
            m_letGo = true;
        }
        m_open.notify_all();
    }
    std::set<std::thread::id> readers()
    {
        const std::lock_guard lock(m_lock);
        return m_readers;
    }
    bool stopSeen()
    {
        const std::lock_guard lock(m_lock);
        return m_stopSeen;
    }

private:
    std::mutex m_lock;
    std::condition_variable_any m_open;
    bool m_letGo = false;
    bool m_stopSeen = false;
    std::set<std::thread::id> m_readers;
};

// Searches the whole tree below w, not just its direct children. A wrong name or type gives a
// warning and null, which the callers use without a check, so the warning is the clue to the crash
// that follows.
template <typename T>
T *child(const QWidget &w, const char *name)
{
    auto *found = w.findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

// Reads caption(), not text(): the caption keeps the tip as it was given, line ends included,
// while text() holds "\n" where the caption has "\r\n".
QString shownTip(const frmTip &w)
{
    return child<TipTextLabel>(w, "lblTipText")->caption();
}

} // namespace

void tst_frmTip::window()
{
    Fixture f;
    f.write("a tip\r\n");
    auto w = f.open();
    QCOMPARE(w->objectName(), QStringLiteral("frmTip"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Tip of the Day"));
    // A fixed frame: no minimize, no maximize, the close box kept. A window of its own, not a
    // dialog, which GNOME would show in the task bar for want of a window to belong to.
    const Qt::WindowFlags flags = w->windowFlags();
    // The type is compared whole under the mask, since the bit of Qt::Window is also part of
    // Qt::Dialog and testing that bit alone would accept a dialog.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // 5415 by 2805 twips come to 361 by 187 pixels.
    QCOMPARE(w->size(), QSize(px(5415), px(2805)));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // The client area at its designed place, not centred.
    QCOMPARE(w->geometry().topLeft(), QPoint(px(2355), px(2385)));
    const QIcon icon = w->windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    QVERIFY(icon.availableSizes().contains(QSize(16, 16)));
    QCOMPARE(child<QLabel>(*w, "Label1")->text(), QStringLiteral("Did you know..."));
    QCOMPARE(child<QPushButton>(*w, "cmdNextTip")->text(), QStringLiteral("&Next Tip"));
    QCOMPARE(child<QPushButton>(*w, "cmdOK")->text(), QStringLiteral("&Close"));
    QVERIFY(child<QPushButton>(*w, "cmdOK")->isDefault());
}

// Positions are relative to the named container, not to the window, so a widget given another
// parent fails even if it looks right on screen.
void tst_frmTip::designedPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("twips");

    QTest::newRow("cmdNextTip") << "cmdNextTip" << "frmTip" << QRect(4080, 120, 1215, 375);
    QTest::newRow("cmdOK") << "cmdOK" << "frmTip" << QRect(4080, 600, 1215, 375);
    QTest::newRow("Picture1") << "Picture1" << "frmTip" << QRect(120, 120, 3735, 2535);
    QTest::newRow("Label1") << "Label1" << "Picture1" << QRect(540, 180, 2655, 255);
    QTest::newRow("lblTipText") << "lblTipText" << "Picture1" << QRect(180, 720, 3255, 1515);
}

void tst_frmTip::designedPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, twips);

    Fixture f;
    f.write("short\n");
    auto w = f.open();
    QWidget *widget = w->findChild<QWidget *>(name);
    QVERIFY(widget);
    // The tip label sits in a scroll area, which holds the designed place.
    QWidget *placed = name == "lblTipText" ? child<QScrollArea>(*w, "tipScroller") : widget;
    QCOMPARE(placed->parentWidget()->objectName(), container);
    // The four numbers are converted one by one: 4080, 120, 1215, 375 become 272, 8, 81, 25.
    const QRect expected(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
    QCOMPARE(placed->geometry(), expected);
    if (placed != widget) // a short tip needs no scroll bar, so the label fills the place
        QCOMPARE(widget->size(), expected.size());
}

void tst_frmTip::focusAndTabOrder()
{
    Fixture f;
    f.write("tip\n");
    auto w = f.open();
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
    QStringList visited;
    // Three presses go once round and end where they began, which shows that neither the scroll
    // area nor the tip label is a stop of its own.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"Picture1", "cmdNextTip", "cmdOK"}));
}

void tst_frmTip::states_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("captionPart");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("tips") << "tips" << State::ShowingTips << "second" << true;
    QTest::newRow("empty list") << "empty" << State::EmptyList << "" << true;
    QTest::newRow("file missing") << "missing" << State::FileMissing << "was not found?" << false;
    QTest::newRow("unreadable: a folder") << "folder" << State::Unreadable << "It is a folder" << false;
    QTest::newRow("unreadable: a FIFO") << "fifo" << State::Unreadable << "FIFO" << false;
    QTest::newRow("unreadable: too large") << "too large" << State::Unreadable
        << "It is too large to read: 17,179,869,185 bytes, where Tip of the Day reads tips files of up to "
           "17,179,869,184 bytes." << false;
}

void tst_frmTip::states()
{
    QFETCH(QString, setup);
    QFETCH(State, state);
    QFETCH(QString, captionPart);
    QFETCH(bool, loaded);

    Fixture f;
    const QString path = f.dir.filePath("TIPOFDAY.TXT");
    if (setup == "tips")
        f.write("first\r\nsecond\r\n");
    else if (setup == "empty")
        f.write({});
    else if (setup == "folder")
        QVERIFY(QDir(f.dir.path()).mkdir("TIPOFDAY.TXT"));
    else if (setup == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (setup == "too large") {
        f.write({});
        if (!QFile::resize(path, static_cast<qint64>(TipsFile::DefaultSizeLimit) + 1)) // sparse: no room taken
            QSKIP("no sparse file of that size here");
    }
    f.script = {1, 0};
    auto w = f.open();

    QCOMPARE(w->state(), state);
    const QString atStart = shownTip(*w);
    QVERIFY2(atStart.contains(captionPart), qPrintable(atStart));
    if (state == State::FileMissing)
        QCOMPARE(atStart, frmTip::notFoundMessage());
    if (state == State::Unreadable)
        QVERIFY(atStart.contains(QDir::toNativeSeparators(path)));
    if (state == State::EmptyList)
        QVERIFY(atStart.isEmpty());
    QCOMPARE(w->tipIndex(), loaded ? (state == State::ShowingTips ? 2 : 1) : 0);
    QCOMPARE(child<QLabel>(*w, "Label1")->isVisible(), true);

    // Next Tip picks again; where there is nothing to pick, nothing visible changes.
    QTest::mouseClick(child<QPushButton>(*w, "cmdNextTip"), Qt::LeftButton);
    QCOMPARE(shownTip(*w), state == State::ShowingTips ? QStringLiteral("first") : atStart);
    QCOMPARE(w->tipIndex(), 1);
    const QList<quint64> asked = state == State::ShowingTips ? QList<quint64>{2, 2} : QList<quint64>();
    QCOMPARE(f.counts, asked);

    // Close works in every state.
    QSignalSpy finished(w.get(), &QDialog::finished);
    QTest::mouseClick(child<QPushButton>(*w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(finished.size(), 1);
    QVERIFY(!w->isVisible());
}

void tst_frmTip::notFoundMessageShowsAnEmptyLine()
{
    QCOMPARE(frmTip::notFoundMessage(),
             QStringLiteral("That the TIPOFDAY.TXT file was not found? \r\n\r\nTIPOFDAY.TXT was "
                            "deleted or moved. Find it and place it in the same directory as the "
                            "application. "));
    Fixture f;
    auto w = f.open();
    auto *label = child<TipTextLabel>(*w, "lblTipText");
    QCOMPARE(label->caption(), frmTip::notFoundMessage());
    QCOMPARE(label->text(), QString(frmTip::notFoundMessage()).replace("\r\n", "\n"));

    // On screen: text, a gap of at least one empty line, then more text.
    const QImage image = label->grab().toImage();
    // Counts blank pixel rows between rows with ink. Rows above the first ink are ignored, and
    // those below the last are not compared because no ink follows them.
    int widestGap = 0, gap = 0;
    bool inkSeen = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        if (ink) {
            if (inkSeen)
                widestGap = std::max(widestGap, gap);
            inkSeen = true;
            gap = 0;
        } else {
            ++gap;
        }
    }
    const int lineHeight = label->fontMetrics().height();
    QVERIFY2(widestGap >= lineHeight,
             qPrintable(QStringLiteral("gap %1, line %2").arg(widestGap).arg(lineHeight)));
    // With a line height of 15 the gap must be at least 15 and below 37 pixels (30 + 7). Treating
    // "\r" and "\n" as separate breaks would open a wider gap.
    QVERIFY(widestGap < 2 * lineHeight + lineHeight / 2); // one empty line, not two
}

void tst_frmTip::nextTipShowsEachPick()
{
    Fixture f;
    f.write("one\ntwo\nthree\n");
    // The first pick is spent on opening and the other three on the clicks, which is why four
    // counts of 3 are expected below. The repeated 0 makes the same tip come twice running.
    f.script = {2, 0, 0, 1};
    auto w = f.open();
    QStringList shown{shownTip(*w)};
    QList<qint64> indexes{w->tipIndex()};
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(child<QPushButton>(*w, "cmdNextTip"), Qt::LeftButton);
        shown << shownTip(*w);
        indexes << w->tipIndex();
    }
    // The same tip may come twice in a row: every pick is a fresh draw over all tips.
    QCOMPARE(shown, (QStringList{"three", "one", "one", "two"}));
    QCOMPARE(indexes, (QList<qint64>{3, 1, 1, 2}));
    QCOMPARE(f.counts, (QList<quint64>{3, 3, 3, 3}));
}

void tst_frmTip::oneLineFileAlwaysShowsIt()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("TIPOFDAY.TXT"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // No line end follows, so this also checks that an unterminated last line counts as a tip.
    file.write("the only tip");
    file.close();
    // An empty pick function makes the window use its own generator. The window is not shown: the
    // tip is already there when the constructor returns.
    frmTip w({}, dir.path()); // the program's own generator
    QCOMPARE(shownTip(w), QStringLiteral("the only tip"));
    for (int i = 0; i < 5; ++i) {
        QTest::mouseClick(child<QPushButton>(w, "cmdNextTip"), Qt::LeftButton);
        QCOMPARE(shownTip(w), QStringLiteral("the only tip"));
    }
}

void tst_frmTip::clockSeededPicksReachEveryTip()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("TIPOFDAY.TXT"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("1\n2\n3\n4\n5\n");
    file.close();
    frmTip w({}, dir.path());
    QSet<qint64> seen;
    // Each round checks the present tip before asking for the next, so 300 picks are looked at,
    // counting the one made at opening. A given tip is absent from all of them with a chance of
    // 0.8 to the power 300.
    for (int i = 0; i < 300; ++i) {
        QVERIFY(w.tipIndex() >= 1 && w.tipIndex() <= 5);
        // Every line of the file is its own number, so text and index can be checked against each
        // other without knowing the pick.
        QCOMPARE(shownTip(w), QString::number(w.tipIndex()));
        seen << w.tipIndex();
        QTest::mouseClick(child<QPushButton>(w, "cmdNextTip"), Qt::LeftButton);
    }
    QCOMPARE(seen.size(), 5); // each missed with odds of about 1 in 10^29
}

// An empty focusOn leaves the focus on the Close button, where the window puts it. Key and
// modifiers travel as int and are turned back into Qt's types in the test.
void tst_frmTip::keys_data()
{
    QTest::addColumn<QString>("focusOn");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Enter at start") << "" << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("keypad Enter at start") << "" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Esc at start") << "" << int(Qt::Key_Escape) << 0 << true;
    QTest::newRow("Esc on Next Tip") << "cmdNextTip" << int(Qt::Key_Escape) << 0 << true;
    QTest::newRow("Enter on the tip area") << "Picture1" << int(Qt::Key_Return) << 0 << true;
    // A focused button takes Enter for itself, ahead of the default button that closes the window
    // from elsewhere.
    QTest::newRow("Enter on Next Tip picks") << "cmdNextTip" << int(Qt::Key_Return) << 0 << false;
    QTest::newRow("Alt+N picks") << "" << int(Qt::Key_N) << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+C closes") << "Picture1" << int(Qt::Key_C) << int(Qt::AltModifier) << true;
}

void tst_frmTip::keys()
{
    QFETCH(QString, focusOn);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);

    Fixture f;
    f.write("one\ntwo\n");
    // "one" is shown at opening, so "two" can only appear if the key caused a pick.
    f.script = {0, 1};
    auto w = f.open();
    if (!focusOn.isEmpty())
        w->findChild<QWidget *>(focusOn)->setFocus();
    QSignalSpy finished(w.get(), &QDialog::finished);
    // Through the window, as the platform delivers keys, so that shortcuts apply.
    QTest::keyClick(w->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // An access key clicks its button the way a mouse would, a moment after the key.
    if (closes)
        QTRY_COMPARE(finished.size(), 1);
    else
        QTRY_COMPARE(shownTip(*w), QStringLiteral("two"));
    QCOMPARE(finished.size(), closes ? 1 : 0);
    QCOMPARE(w->isVisible(), !closes);
    // Also catches a key that does both: a row that closes must not have picked another tip on the
    // way.
    QCOMPARE(shownTip(*w), closes ? QStringLiteral("one") : QStringLiteral("two"));
}

void tst_frmTip::tipIsPlainText()
{
    Fixture f;
    f.write("<b>bold</b> & <img src=\"x.png\">\n");
    auto w = f.open();
    auto *label = child<TipTextLabel>(*w, "lblTipText");
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // With Qt's automatic format detection the tags would be taken as rich text, and a tip could
    // load an image; here tags and ampersand have to stay as characters.
    QCOMPARE(label->text(), QStringLiteral("<b>bold</b> & <img src=\"x.png\">"));
}

void tst_frmTip::longTipScrollsFromTheKeyboard()
{
    QByteArray words;
    for (int i = 0; i < 1500; ++i)
        words += "word" + QByteArray::number(i) + ' ';
    Fixture f;
    f.write(words + "\nshort\n");
    f.script = {0, 1, 0};
    auto w = f.open();
    QScrollBar *bar = child<QScrollArea>(*w, "tipScroller")->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    auto *label = child<TipTextLabel>(*w, "lblTipText");
    // The label must be as tall as its wrapped text, or the scroll bar's range would end before
    // the last line.
    QCOMPARE(label->height(), label->heightForWidth(label->width()));

    auto *picture = child<PictureBox>(*w, "Picture1");
    // Keys go to the picture box because it is the stop in the tab order; it has to pass them on
    // to the scroll bar of the area inside it.
    picture->setFocus();
    QTest::keyClick(picture, Qt::Key_PageDown);
    QVERIFY(bar->value() > 0);
    QTest::keyClick(picture, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    QTest::keyClick(picture, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    // Leaves the long tip at its end, so that the next pick has a scroll position to undo.
    QTest::keyClick(picture, Qt::Key_End);

    // Every tip reads from its start; a short one needs no scrolling.
    QTest::mouseClick(child<QPushButton>(*w, "cmdNextTip"), Qt::LeftButton);
    QCOMPARE(shownTip(*w), QStringLiteral("short"));
    QApplication::processEvents(); // the scroll area follows the label's new size
    QCOMPARE(bar->maximum(), 0);
    QTest::mouseClick(child<QPushButton>(*w, "cmdNextTip"), Qt::LeftButton);
    QCOMPARE(bar->value(), 0);
}

void tst_frmTip::overlongLineShowsItsStart()
{
    // One word longer than the bound: it is cut, and it breaks inside the label's width.
    Fixture f;
    f.write(QByteArray(static_cast<qsizetype>(frmTip::LongTipBound) + 500, 'x'));
    auto w = f.open();
    const QString shown = shownTip(*w);
    // The bound's worth of characters, plus one for the ellipsis that marks the cut.
    QCOMPARE(shown.size(), static_cast<qsizetype>(frmTip::LongTipBound) + 1);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(shown.startsWith(QStringLiteral("xxxx")));
    auto *label = child<TipTextLabel>(*w, "lblTipText");
    // The text has no space to break at, so wrapping at words alone would leave it one line high.
    QVERIFY(label->heightForWidth(label->width()) > 100 * label->fontMetrics().height());
}

void tst_frmTip::piecesWrapAsOneText_data()
{
    QTest::addColumn<QString>("text");
    QString words, cjk, mixed;
    for (int i = 0; i < 900; ++i) {
        // The multiplier scatters the numbers so that neighbouring words differ in length and the
        // lines break at varied places: i = 0, 1, 2 give 0, 919, 838.
        words += QStringLiteral("word%1 ").arg(i * 7919 % 1000);
        cjk += QChar(0x4E00 + i * 37 % 2000);
        // Every fifth item is control pictures with an ideograph, so a single line may need glyphs
        // from more than one font, with differing heights.
        mixed += i % 5 ? QStringLiteral("ab ") : QStringLiteral("\u2400\u2401\u65E5 ");
    }
    QTest::newRow("Latin words") << words;
    QTest::newRow("one long word") << QString(3000, QLatin1Char('x'));
    QTest::newRow("CJK") << cjk;
    QTest::newRow("words, CJK and control pictures") << mixed;
    QTest::newRow("line breaks") << QStringLiteral("first\nsecond line of it\n\nafter an empty line\n").repeated(60);
}

void tst_frmTip::piecesWrapAsOneText()
{
    // Laid out piece by piece, the text breaks into the lines that one layout of it gives.
    QFETCH(QString, text);
    TipTextLabel label;
    // 217 pixels are the designed width of the tip area, 3255 twips.
    label.resize(217, 100);
    label.setCaption(text);
    // Each failed look grabs the label, which paints it and so moves the layout on; the comma then
    // yields false so that the polling continues.
    QTRY_VERIFY(label.isLaidOut() || (label.grab(), false));

    QString laidOut = text;
    // QTextLayout lays out one paragraph and breaks at the line separator, not at "\n".
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout whole(laidOut, label.font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    whole.setTextOption(option);
    qreal height = 0;
    whole.beginLayout();
    for (QTextLine line = whole.createLine(); line.isValid(); line = whole.createLine()) {
        // The width decides how much text the line takes, so it must be set before the next
        // createLine() starts where this line ended.
        line.setLineWidth(label.width());
        height += line.height();
    }
    whole.endLayout();
    // Only the sum is rounded up. Three lines of 14.4 make 43.2 and so 44, where rounding line by
    // line would give 45.
    QCOMPARE(label.heightForWidth(label.width()), static_cast<int>(std::ceil(height)));
}

void tst_frmTip::slowGlyphsScrollToTheEnd_data()
{
    QTest::addColumn<QByteArray>("line");
    QByteArray cjk;
    // Each of these ideographs takes three bytes in UTF-8, 180000 in all, and 5000 different ones
    // keep the glyph cache from making the layout quick.
    for (int i = 0; i < 60000; ++i)
        cjk += QString(QChar(0x4E00 + i % 5000)).toUtf8();
    QTest::newRow("CJK") << cjk;
    QTest::newRow("NUL bytes") << QByteArray(200000, '\0');
    QByteArray controls;
    // Runs through the bytes 1 to 8 and stops short of 9, the tab, and 10, which would end the
    // line.
    for (int i = 0; i < 200000; ++i)
        controls += static_cast<char>(1 + i % 8);
    QTest::newRow("control bytes") << controls;
}

void tst_frmTip::slowGlyphsScrollToTheEnd()
{
    // Cut at the bound and laid out as it is needed, the tip still scrolls to its last line.
    QFETCH(QByteArray, line);
    Fixture f;
    f.write(line + "\r\n");
    auto w = f.open();
    auto *label = child<TipTextLabel>(*w, "lblTipText");
    QCOMPARE(shownTip(*w).size(), static_cast<qsizetype>(frmTip::LongTipBound) + 1);
    QTRY_VERIFY_WITH_TIMEOUT(label->isLaidOut(), 20000);
    QScrollBar *bar = child<QScrollArea>(*w, "tipScroller")->verticalScrollBar();
    QTRY_COMPARE(label->height(), label->heightForWidth(label->width()));
    // The bar's range is what does not fit in view: a label of 1000 pixels in a view of 101
    // scrolls to 899.
    QCOMPARE(bar->maximum(), label->height() - bar->pageStep());

    auto *picture = child<PictureBox>(*w, "Picture1");
    picture->setFocus();
    QTest::keyClick(picture, Qt::Key_End);
    QCOMPARE(bar->value(), bar->maximum());
    // The last line, with the "…" that ends a cut tip, has ink at the bottom of the view.
    const QImage image = child<QScrollArea>(*w, "tipScroller")->viewport()->grab().toImage();
    bool ink = false;
    // Looks only at the lowest line's height of the view: with a view of 101 and a line of 15,
    // rows 86 to 100. Ink higher up would not prove that the end was reached.
    for (int y = image.height() - label->fontMetrics().height(); y < image.height() && !ink; ++y)
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 160;
    QVERIFY(ink);
}

void tst_frmTip::heightFollowsWhatPaintsLayOut()
{
    // A paint lays out what comes into view, and a piece on; what it lays out counts towards
    // the height as what the idle slices lay out does, however little it leaves them. Short
    // lines first, so that the height estimated early on is far from the real one.
    QScrollArea area;
    // Lets the area size the label from its height for the width, so the label's height shows what
    // the area last heard from it.
    area.setWidgetResizable(true);
    area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area.resize(220, 100);
    auto *label = new TipTextLabel;
    area.setWidget(label);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    QString text = QStringLiteral("\u65E5\n").repeated(300);
    for (int i = 0; i < 20000; ++i)
        text += QChar(0x4E00 + i % 5000);
    label->setCaption(text);
    QApplication::processEvents(); // the scroll area takes an early estimate
    // Delivers any layout request still waiting, so that the height noted next is the one the area
    // took from the early estimate.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int estimated = label->height();
    // repaint() paints at once without returning to the event loop, so idle work cannot run in
    // between. The limit of 1000 ends the loop if the layout never completes, and the check after
    // it then fails.
    for (int i = 0; i < 1000 && !label->isLaidOut(); ++i)
        label->repaint(); // no event between: what is left is laid out by paints alone
    QVERIFY(label->isLaidOut());
    // If the estimate happened to be right, the comparison below would pass without the label ever
    // having been resized.
    QVERIFY(label->heightForWidth(label->width()) != estimated);
    QTRY_COMPARE(label->height(), label->heightForWidth(label->width()));
    QScrollBar *bar = area.verticalScrollBar();
    QCOMPARE(bar->maximum(), label->height() - bar->pageStep());
}

void tst_frmTip::fileChangedWhileOpen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("large"); // too large to be held in memory
    QTest::addColumn<bool>("seen");  // Next Tip says the file changed

    for (const char *change : {"rewrite", "empty", "append", "replace", "remove", "move"}) {
        QTest::addRow("small file, %s", change) << change << false << false;
        // Only these two alter bytes that the open descriptor still reads. An append leaves the
        // indexed lines alone, and after a replace, remove or move the descriptor still refers to
        // the old file.
        const bool inPlace = qstrcmp(change, "rewrite") == 0 || qstrcmp(change, "empty") == 0;
        QTest::addRow("large file, %s", change) << change << true << inPlace;
    }
}

void tst_frmTip::fileChangedWhileOpen()
{
    // The tips are the file as it was when the window loaded, however it is edited later;
    // a file too large to hold says so when it was rewritten in place, and never shows a
    // tip it did not read.
    QFETCH(QString, change);
    QFETCH(bool, large);
    QFETCH(bool, seen);
    Fixture f;
    QByteArray bytes("first\r\nsecond\r\n");
    // The added line has 27 bytes and is repeated a sixteenth of the limit's number of times,
    // which makes the file about 1.7 times the limit.
    if (large)
        bytes += QByteArray("a tip that fills the file\r\n").repeated(TipsFile::DefaultHeldLimit / 16);
    f.write(bytes);
    // The first pick is for opening, the other three for the clicks. Only the first two lines are
    // picked, even in the large file.
    f.script = {0, 1, 0, 1};
    auto w = f.open();
    QCOMPARE(shownTip(*w), QStringLiteral("first"));

    QString path = f.dir.filePath("TIPOFDAY.TXT");
    QFile file(path);
    if (change == "rewrite") {
        // ReadWrite does not truncate, and the new text has the same 15 bytes as the old, so
        // neither the size nor the line ends move: the change has to be noticed some other way.
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write("FIRST\r\nSECOND\r\n");
    } else if (change == "empty") {
        QVERIFY(file.resize(0));
    } else if (change == "append") {
        QVERIFY(file.open(QIODevice::Append));
        file.write("third\r\n");
    } else if (change == "replace") {
        QFile saved(f.dir.filePath("TIPOFDAY.TXT.new"));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.write("FIRST\r\nSECOND\r\n");
        saved.close();
        // QFile::rename() does not overwrite, so the old file has to go first. The new one is a
        // different file under the same name.
        QVERIFY(QFile::remove(path));
        QVERIFY(saved.rename(path));
    } else if (change == "remove") {
        QVERIFY(file.remove());
    }
    // Flushes what was written above; without it the change might still sit in the buffer when
    // Next Tip is clicked.
    file.close();
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath("moved");
    if (change == "move") {
        QVERIFY(QDir().rename(f.dir.path(), moved));
        path = moved + QStringLiteral("/TIPOFDAY.TXT");
    }
    // Declared after both temporary folders, so it runs before either is removed, also when a
    // check fails and returns early.
    const auto moveBack = qScopeGuard([&] { // for the fixture to remove
        if (change == "move")
            QDir().rename(moved, f.dir.path());
    });

    const QStringList expected{"second", "first", "second"};
    // Where the change is seen, the list only sets the number of clicks: the refusal has to repeat
    // each time, not give way to a tip.
    for (const QString &tip : expected) {
        QTest::mouseClick(child<QPushButton>(*w, "cmdNextTip"), Qt::LeftButton);
        if (seen) {
            QCOMPARE(w->state(), State::Unreadable);
            QVERIFY2(shownTip(*w).startsWith(QStringLiteral("The tips file could not be read:")), qPrintable(shownTip(*w)));
            QVERIFY(shownTip(*w).contains(QDir::toNativeSeparators(path)));
            QVERIFY(shownTip(*w).contains(QStringLiteral("Start the program again to read the new tips.")));
        } else {
            QCOMPARE(w->state(), State::ShowingTips);
            QCOMPARE(shownTip(*w), tip);
        }
    }
    // The count stays that of the load, even after the file was emptied or refused.
    QCOMPARE(w->tipCount(), std::size_t(large ? 2 + TipsFile::DefaultHeldLimit / 16 : 2));
}

void tst_frmTip::largeFileIsReadOffTheWindowsThread_data()
{
    QTest::addColumn<bool>("cut"); // the file is cut short while it is read

    QTest::newRow("read to its end") << false;
    QTest::newRow("cut short while read") << true;
}

void tst_frmTip::largeFileIsReadOffTheWindowsThread()
{
    // The window shows and says the file is being read while threads of its own read it;
    // once they have read it all, the first pick is made among every tip, and said.
    QFETCH(bool, cut);
    Fixture f;
    qsizetype count = 0;
    const QByteArray bytes = largeTips(&count);
    f.write(bytes);
    f.script = {7};
    ReadGate reading;
    auto w = std::make_unique<frmTip>(f.picks(), f.dir.path(), reading.gate());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));

    QCOMPARE(w->state(), State::Reading);
    const QString message = frmTip::readingMessage(static_cast<std::uint64_t>(bytes.size()));
    QCOMPARE(message, QStringLiteral("Reading the tips file (8 MiB)\u2026"));
    QCOMPARE(shownTip(*w), message);
    QCOMPARE(child<PictureBox>(*w, "Picture1")->accessibleDescription(), message);
    QVERIFY(!child<QPushButton>(*w, "cmdNextTip")->isEnabled());
    QVERIFY(f.counts.isEmpty()); // no pick among the tips read so far
    QCOMPARE(w->tipCount(), std::size_t{0});
    QTRY_VERIFY(!reading.readers().empty());
    QVERIFY(!reading.readers().count(std::this_thread::get_id()));

    const QString path = f.dir.filePath(QStringLiteral("TIPOFDAY.TXT"));
    if (cut)
        QVERIFY(QFile::resize(path, bytes.size() / 2));
    reading.letGo();
    QTRY_VERIFY(w->state() != State::Reading);
    QVERIFY(child<QPushButton>(*w, "cmdNextTip")->isEnabled());
    QCOMPARE(w->announcer().count(), 1);
    if (cut) {
        QCOMPARE(w->state(), State::Unreadable);
        QCOMPARE(shownTip(*w), frmTip::unreadableMessage(path, QStringLiteral("It changed while it was being read.")));
        return;
    }
    QCOMPARE(w->state(), State::ShowingTips);
    QCOMPARE(f.counts, QList<quint64>{static_cast<quint64>(count)});
    QCOMPARE(shownTip(*w), QStringLiteral("tip 7"));
    QCOMPARE(w->announcer().accessible()->text(QAccessible::Name), QStringLiteral("tip 7"));
    QCOMPARE(w->tipCount(), static_cast<std::size_t>(count));
}

void tst_frmTip::keysWhileReading_data()
{
    QTest::addColumn<QString>("how"); // a key, or the close box
    QTest::addColumn<bool>("closes");

    QTest::newRow("Esc") << "Esc" << true;
    QTest::newRow("Enter") << "Enter" << true;
    QTest::newRow("Alt+C") << "Alt+C" << true;
    QTest::newRow("the close box") << "close box" << true;
    QTest::newRow("Alt+N waits for the tips") << "Alt+N" << false;
}

void tst_frmTip::keysWhileReading()
{
    // While a large file is read, Close ends the window at once by any of its ways, and the
    // reading stops with it; Next Tip picks nothing until every tip is read.
    QFETCH(QString, how);
    QFETCH(bool, closes);
    Fixture f;
    qsizetype count = 0;
    f.write(largeTips(&count));
    f.script = {3};
    ReadGate reading;
    auto w = std::make_unique<frmTip>(f.picks(), f.dir.path(), reading.gate());
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(w->state(), State::Reading);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
    const QString message = shownTip(*w);

    QSignalSpy finished(w.get(), &QDialog::finished);
    if (how == "Esc")
        QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    else if (how == "Enter")
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    else if (how == "Alt+C")
        QTest::keyClick(w->windowHandle(), Qt::Key_C, Qt::AltModifier);
    else if (how == "Alt+N")
        QTest::keyClick(w->windowHandle(), Qt::Key_N, Qt::AltModifier);
    else
        QVERIFY(w->close());

    if (closes) {
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!w->isVisible());
        w.reset(); // returns with the gate still shut: the reading threads were stopped
        QVERIFY(reading.stopSeen());
        return;
    }
    QApplication::processEvents(); // where an access key's click would land
    QCOMPARE(w->state(), State::Reading);
    QCOMPARE(shownTip(*w), message);
    QVERIFY(f.counts.isEmpty());
    reading.letGo();
    QTRY_COMPARE(w->state(), State::ShowingTips);
    QTest::keyClick(w->windowHandle(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(f.counts.size(), 2); // the first tip's pick and this one's
    QCOMPARE(finished.size(), 0);
}

void tst_frmTip::tipsComeFromTheProgramsFolder()
{
    // Not from the current folder, whatever it holds: this test program's folder has none.
    Fixture f;
    f.write("a tip of the current folder\r\n");
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(f.dir.path()));
    frmTip w(f.picks());
    // Put back before the first check, because a failed check returns and would leave later tests
    // in a folder that is about to be removed.
    QDir::setCurrent(before);
    QCOMPARE(w.state(), State::FileMissing);
    QCOMPARE(shownTip(w), frmTip::notFoundMessage());
}

void tst_frmTip::nameInAnotherCase_data()
{
    // Entries made in this order: a name ending in "/" is a folder; any other a regular file
    // whose one tip names it ("from " and its bytes, percent-encoded).
    QTest::addColumn<QByteArrayList>("entries");
    QTest::addColumn<State>("state");
    QTest::addColumn<QByteArray>("readFrom"); // the entry whose tip is shown, or whose path the message names
    QTest::addColumn<QByteArray>("locale");

    // For two candidates byte order decides: "T" is 0x54 and "t" is 0x74, so TipOfDay.txt comes
    // before tipofday.txt although it was made later.
    const struct
    {
        const char *name;
        QByteArrayList entries;
        State state;
        const char *readFrom;
    } rows[] = {
        {"the exact name", {"TIPOFDAY.TXT"}, State::ShowingTips, "TIPOFDAY.TXT"},
        {"the exact name first", {"tipofday.txt", "TIPOFDAY.TXT", "TipOfDay.txt"}, State::ShowingTips, "TIPOFDAY.TXT"},
        {"lower case", {"tipofday.txt"}, State::ShowingTips, "tipofday.txt"},
        {"mixed case", {"TipOfDay.txt"}, State::ShowingTips, "TipOfDay.txt"},
        {"dotted capital I", {"T\xC4\xB0POFDAY.TXT"}, State::FileMissing, ""},
        {"dotless small i", {"t\xC4\xB1pofday.txt"}, State::FileMissing, ""},
        // Of several, the first in byte order of the names.
        {"two candidates", {"tipofday.txt", "TipOfDay.txt"}, State::ShowingTips, "TipOfDay.txt"},
        {"a folder in lower case", {"tipofday.txt/"}, State::FileMissing, ""},
        {"a folder of the exact name before a file in lower case", {"TIPOFDAY.TXT/", "tipofday.txt"},
         State::Unreadable, "TIPOFDAY.TXT"},
        {"a name that is not UTF-8", {"\xC1\xB4ipofday.txt"}, State::FileMissing, ""},
        {"a name that is not UTF-8 beside lower case", {"\xC1\xB4ipofday.txt", "tipofday.txt"},
         State::ShowingTips, "tipofday.txt"},
    };
    // In Turkish, "I" and "i" are not a pair: each has its own partner, dotless or dotted.
    // Matching names by the locale's rules would miss tipofday.txt or accept the dotted and
    // dotless rows, so each row runs under both locales with the same result expected.
    for (const char *locale : {"C.UTF-8", "tr_TR.UTF-8"})
        for (const auto &row : rows)
            QTest::addRow("%s, %s", locale, row.name) << row.entries << row.state
                                                    << QByteArray(row.readFrom) << QByteArray(locale);
}

void tst_frmTip::nameInAnotherCase()
{
    QFETCH(QByteArrayList, entries);
    QFETCH(State, state);
    QFETCH(QByteArray, readFrom);
    QFETCH(QByteArray, locale);

    // Has to be in force before the window is built, since that is when the name is looked up; it
    // lasts until the test returns.
    const LocaleSwitch inLocale(locale);
    if (!inLocale.unavailable().isEmpty())
        QSKIP(qPrintable(inLocale.unavailable()));

    QTemporaryDir top;
    QVERIFY(QDir(top.path()).mkdir("app"));
    // Kept as bytes, because some of the names below cannot pass through a QString unchanged. The
    // system calls that follow take them as they are.
    const QByteArray folder = QFile::encodeName(top.path()) + "/app";
    const auto cleanUp = qScopeGuard([&] { // QTemporaryDir cannot remove a name that is no text
        ::nftw(folder.constData(), [](const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); },
               16, FTW_DEPTH | FTW_PHYS);
    });
    // Percent-encoding makes the tip plain ASCII whatever the name holds: "T\xC4\xB0POFDAY.TXT"
    // gives "from T%C4%B0POFDAY.TXT". The comparison then does not depend on how the reader
    // decodes the file.
    const auto tipOf = [](const QByteArray &name) { return "from " + name.toPercentEncoding(); };
    // A copy, since the folder mark is chopped off it.
    for (QByteArray entry : entries) {
        if (entry.endsWith('/')) {
            entry.chop(1);
            QCOMPARE(::mkdir((folder + '/' + entry).constData(), 0700), 0);
            continue;
        }
        const int fd = ::open((folder + '/' + entry).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray tip = tipOf(entry) + "\r\n";
        QCOMPARE(::write(fd, tip.constData(), static_cast<std::size_t>(tip.size())), tip.size());
        ::close(fd);
    }

    frmTip w([](quint64) { return quint64{0}; }, folder);
    QCOMPARE(w.state(), state);
    switch (state) {
    case State::ShowingTips:
        QCOMPARE(shownTip(w), QString::fromLatin1(tipOf(readFrom)));
        // Each file holds one line, so a count of 1 shows that the candidates were not read
        // together.
        QCOMPARE(w.tipCount(), std::size_t{1});
        break;
    case State::FileMissing:
        QCOMPARE(shownTip(w), frmTip::notFoundMessage()); // still naming TIPOFDAY.TXT
        break;
    default:
        QVERIFY2(shownTip(w).startsWith(QStringLiteral("The tips file could not be read:\n")
                                        + QFile::decodeName(folder + '/' + readFrom) + '\n'),
                 qPrintable(shownTip(w)));
        break;
    }
}

void tst_frmTip::pictureIsTheBulbOnWhite()
{
    Fixture f;
    f.write("tip\n");
    auto w = f.open();
    auto *picture = child<PictureBox>(*w, "Picture1");
    QCOMPARE(picture->picture().size(), QSize(32, 32));
    const QImage image = picture->grab().toImage();
    // Measured from inside the frame, so that the offsets below are pixels of the 32 by 32 picture
    // itself.
    const QPoint corner = picture->contentsRect().topLeft();
    QCOMPARE(QColor(image.pixel(corner + QPoint(16, 12))), QColor(0xFF, 0xFF, 0x00)); // the glass
    QCOMPARE(QColor(image.pixel(corner + QPoint(1, 1))), QColor(Qt::white));
    // The box is 249 by 169 pixels, so this is the point (229, 84), just right of the tip area,
    // which covers columns 12 to 228. No text can lie there.
    QCOMPARE(QColor(image.pixel(picture->width() - 20, picture->height() / 2)), QColor(Qt::white));
}

void tst_frmTip::textsReadOnEitherDesktop_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

// The tip and "Did you know..." are black on the tip area's designed white, measured as the
// real-window check does, whatever the desktop's palette.
void tst_frmTip::textsReadOnEitherDesktop()
{
    QFETCH(bool, dark);
    // Declared before the window, so the palette is already in place when the window is built and
    // is restored only after the window is gone.
    const DarkDesktop desktop(dark);
    Fixture f;
    f.write("A tip that reads on any desktop.\n");
    auto w = f.open();
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const char *name : {"lblTipText", "Label1"}) {
        const auto *label = child<QWidget>(*w, name);
        // mapTo() adds up the offsets of the containers: Label1 lies at (36, 12) in a box at (8,
        // 8), so its part of the image starts at (44, 20).
        const TextContrast seen =
            textContrast(image, QRect(label->mapTo(w.get(), QPoint(0, 0)), label->size()));
        QCOMPARE(seen.background, QColor(Qt::white));
        QVERIFY2(seen.ratio >= DesignedFace::ReadableRatio,
                 qPrintable(QStringLiteral("%1: %2 on white, %3:1").arg(QLatin1String(name),
                     seen.text.name()).arg(seen.ratio)));
    }
}

QTEST_MAIN(tst_frmTip)
#include "tst_frmtip.moc"
