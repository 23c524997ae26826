#pragma once

// frmTip: the program's only window. It reads the tips file beside the program once, when it
// loads, shows a random tip, picks again on Next Tip and ends the program on Close.

#include "tipsfile.h"

#include <QCoreApplication>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <memory>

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

    enum class State { Loading, ShowingTips, EmptyList, FileMissing, Unreadable };

    static constexpr char FileName[] = "TIPOFDAY.TXT";
    // Past this many characters a tip shows its start and "…": a few thousand words still
    // read in full, and a line of many megabytes lays out in about ten milliseconds.
    static constexpr std::size_t LongTipBound = 50000;

    // Creates the window and runs its load: the tips come from TIPOFDAY.TXT in the program's
    // own folder and the picks from `pick`, or from a generator seeded from the clock when
    // none is given.
    explicit frmTip(PickFn pick = {}, QWidget *parent = nullptr);
    // The same, with the tips file in `folder` (as a name, or as the bytes of its path).
    frmTip(PickFn pick, const QString &folder, QWidget *parent = nullptr);
    frmTip(PickFn pick, const QByteArray &folder, QWidget *parent = nullptr);
    ~frmTip() override;

    // Reads `sFile` into the tip list and shows a first random tip; false when `sFile` is
    // empty or names no file, and also when it names one that cannot be read (then the tip
    // area says why). Without a file of the exact name, one whose name differs only in
    // letter case is read instead.
    bool LoadTips(const QString &sFile);

    // Shows the current tip in the tip area; does nothing while the list is empty.
    void DisplayCurrentTip();

    // The message for a missing tips file, exactly as the tip area's caption holds it.
    static QString notFoundMessage();

    // The message for a tips file that exists but cannot be read.
    static QString unreadableMessage(const QString &path, const QString &reason);

    // The light bulb, as window and program icon.
    static QIcon programIcon();

    State state() const { return m_state; }
    qint64 tipIndex() const { return TipIndex; }
    std::size_t tipCount() const { return TipList.count(); }

    // The tip area's caption, exactly as it was set.
    QString tipCaption() const;

    // What tells a screen reader of a new tip.
    const TipAnnouncer &announcer() const { return *m_announcer; }

private:
    frmTip(PickFn pick, const std::optional<std::string> &folder, QWidget *parent);
    void load(const std::optional<std::string> &folder);
    bool loadTips(const std::string &path);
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

    PictureBox *m_picture = nullptr;
    QScrollArea *m_tipScroller = nullptr;
    TipTextLabel *m_tipText = nullptr;
    QPushButton *m_nextTip = nullptr;
    QPushButton *m_ok = nullptr;
    std::unique_ptr<TipAnnouncer> m_announcer;
};
