#pragma once

// frmTip: the program's only window. It reads the tips file beside the program once, when it
// loads, shows a random tip, picks again on Next Tip and ends the program on Close. A large
// file is indexed on threads of its own while the window says so and takes its keys.

#include "tipsfile.h"

#include <QCoreApplication>
#include <QDialog>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

class PictureBox;
class QLabel;
class QPushButton;
class QScrollArea;
class TipAnnouncer;
class TipTextLabel;

class frmTip : public QDialog
{
    Q_OBJECT

public:
    // Draws a 0-based tip number below `count` (at least 1); every draw is independent.
    using PickFn = std::function<std::uint64_t(std::uint64_t count)>;
    // Called on the threads that index a large tips file, before each piece they read, with
    // the token that asks them to stop: a test holds the reading there.
    using ReadGate = std::function<void(std::stop_token)>;

    // Reading: a large file is being indexed; no tip is picked until all of it is.
    enum class State { Loading, Reading, ShowingTips, EmptyList, FileMissing, Unreadable };

    static constexpr char FileName[] = "TIPOFDAY.TXT";
    // The designed client area and its place on the screen, in twips; the real-window checks
    // measure the window against them too.
    static constexpr float ClientLeft = 2355;
    static constexpr float ClientTop = 2385;
    static constexpr float ClientWidth = 5415;
    static constexpr float ClientHeight = 2805;
    // Past this many characters a tip shows its start and "…": a few thousand words still
    // read in full, and a line of many megabytes lays out in about ten milliseconds.
    static constexpr std::size_t LongTipBound = 50000;
    // How long the load waits for a large file's index before the window shows without it: a
    // file indexed in that time (up to a GB or so from the page cache) shows its first tip in
    // the window's first picture, and no window waits longer than this to appear.
    static constexpr std::chrono::milliseconds ReadingGrace{250};

    // Creates the window and runs its load: the tips come from TIPOFDAY.TXT in the program's
    // own folder and the picks from `pick`, or from a generator seeded from the clock when
    // none is given.
    explicit frmTip(PickFn pick = {}, QWidget *parent = nullptr);
    // The same, with the tips file in `folder` (as a name, or as the bytes of its path).
    frmTip(PickFn pick, const QString &folder, QWidget *parent = nullptr);
    frmTip(PickFn pick, const QByteArray &folder, QWidget *parent = nullptr);
    // The same, with each piece of a large tips file read only once `gate` returns.
    frmTip(PickFn pick, const QString &folder, ReadGate gate, QWidget *parent = nullptr);
    // Stops the reading of a large file, if it goes on, and waits for its threads.
    ~frmTip() override;

    // Reads `sFile` into the tip list and shows a first random tip; false when `sFile` is
    // empty or names no file, and also when it names one that cannot be read (then the tip
    // area says why). Without a file of the exact name, one whose name differs only in
    // letter case is read instead. A large file that takes longer than ReadingGrace to index
    // goes on being read after this returns true: the tip area says so, Next Tip waits, and
    // the first tip is picked among all of its tips once they are read, or the tip area says
    // why they could not be.
    bool LoadTips(const QString &sFile);

    // Shows the current tip in the tip area; does nothing while the list is empty.
    void DisplayCurrentTip();

    // The message for a missing tips file, exactly as the tip area's caption holds it.
    static QString notFoundMessage();

    // The message for a tips file that exists but cannot be read.
    static QString unreadableMessage(const QString &path, const QString &reason);

    // What the tip area says while a tips file of `bytes` bytes is being read.
    static QString readingMessage(std::uint64_t bytes);

    // The light bulb, as window and program icon.
    static QIcon programIcon();

    State state() const { return m_state; }
    qint64 tipIndex() const { return TipIndex; }
    std::size_t tipCount() const { return m_state == State::Reading ? 0 : TipList.count(); }

    // The tip area's caption, exactly as it was set.
    QString tipCaption() const;

    // What tells a screen reader of a new tip.
    const TipAnnouncer &announcer() const { return *m_announcer; }

private:
    frmTip(PickFn pick, const std::optional<std::string> &folder, ReadGate gate, QWidget *parent);
    void load(const std::optional<std::string> &folder);
    bool loadTips(const std::string &path);
    bool startReading();
    void takeReading();
    void stopReading();
    bool showRead(const TipsFile::Outcome &outcome);
    void buildControls();
    void buildTipText(QWidget *container, const QRect &rect);
    void connectButtons();
    void PickRandomTip();
    void setTipCaption(const QString &caption);

    PickFn m_pick;
    TipsFile TipList{LongTipBound};
    QString m_tipsPath; // for the message when the file is gone by the time a tip is shown
    qint64 TipIndex = 0;
    State m_state = State::Loading;

    // The index of a large file, made on a thread of its own: TipList is the thread's until
    // it has stored the outcome, which the window then takes.
    ReadGate m_gate;
    std::mutex m_readLock;
    std::condition_variable m_readDone;
    std::optional<TipsFile::Outcome> m_readOutcome;
    std::jthread m_reader;

    PictureBox *m_picture = nullptr;
    QScrollArea *m_tipScroller = nullptr;
    TipTextLabel *m_tipText = nullptr;
    QPushButton *m_nextTip = nullptr;
    QPushButton *m_ok = nullptr;
    std::unique_ptr<TipAnnouncer> m_announcer;
};
