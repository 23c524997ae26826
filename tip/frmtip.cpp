#include "frmtip.h"

#include "designedface.h"
#include "desktopwindow.h"
#include "images.h"
#include "picturebox.h"
#include "tipannouncer.h"
#include "tiptextlabel.h"
#include "twips.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <system_error>

namespace {

enum class Kind { Button, Picture, Label, TipText };

struct ControlRow
{
    const char *name;
    Kind kind;
    const char *container; // empty: the window's client area
    const char *caption;
    float left, top, width, height;
    int tabIndex;
};

// Containers come before what they hold.
// clang-format off
constexpr ControlRow kControls[] = {
    // name          kind           container    caption            left   top  width height tab
    {"cmdNextTip",   Kind::Button,  "",          "&Next Tip",       4080,  120, 1215,  375,  2},
    {"cmdOK",        Kind::Button,  "",          "&Close",          4080,  600, 1215,  375,  0},
    {"Picture1",     Kind::Picture, "",          "",                 120,  120, 3735, 2535,  1},
    {"Label1",       Kind::Label,   "Picture1",  "Did you know...",  540,  180, 2655,  255,  4},
    {"lblTipText",   Kind::TipText, "Picture1",  "",                 180,  720, 3255, 1515,  3},
};
// clang-format on

QRect designedRect(const ControlRow &row)
{
    return {Twips::toPixels(row.left), Twips::toPixels(row.top), Twips::toPixels(row.width),
            Twips::toPixels(row.height)};
}

// The tip area's designed white; on a dark desktop the texts on it take the light palette's
// black (see designedface.h).
void paintWhite(QWidget *widget)
{
    DesignedFace::keep(widget, {{QPalette::Window, Qt::white}, {QPalette::Base, Qt::white}});
    widget->setAutoFillBackground(true);
}

} // namespace

frmTip::frmTip(PickFn pick, QWidget *parent)
    : frmTip(std::move(pick), std::nullopt, {}, parent)
{
}

frmTip::frmTip(PickFn pick, const QString &folder, QWidget *parent)
    : frmTip(std::move(pick), QFile::encodeName(folder), parent)
{
}

frmTip::frmTip(PickFn pick, const QByteArray &folder, QWidget *parent)
    : frmTip(std::move(pick), std::optional<std::string>(folder.toStdString()), {}, parent)
{
}

frmTip::frmTip(PickFn pick, const QString &folder, ReadGate gate, QWidget *parent)
    : frmTip(std::move(pick), std::optional<std::string>(QFile::encodeName(folder).toStdString()), std::move(gate),
             parent)
{
}

frmTip::frmTip(PickFn pick, const std::optional<std::string> &folder, ReadGate gate, QWidget *parent)
    : QDialog(parent)
    , m_pick(std::move(pick))
    , m_gate(std::move(gate))
{
    setObjectName(QStringLiteral("frmTip"));
    DesktopWindow::setCaption(*this, QStringLiteral("Tip of the Day"));
    setWindowIcon(programIcon());
    // A frame with the close box only. A top-level window rather than a dialog: GNOME's
    // window manager keeps a dialog out of the task bar only while it belongs to a window on
    // screen, which this one never has, and every window manager leaves out a window that asks
    // to be (main.cpp asks). Modal for the program, as the dialog it is: openbox gives the
    // focus to a new window kept off the task bar only when it is modal.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    const QSize client(Twips::toPixels(ClientWidth), Twips::toPixels(ClientHeight));
    setFixedSize(client);
    // The client area's own place, not the frame's, and no centring when shown.
    setGeometry(QRect(QPoint(Twips::toPixels(ClientLeft), Twips::toPixels(ClientTop)), client));

    buildControls();
    // The bytes of the running program's own path: never the current folder, and a folder
    // whose name is no valid text is still found.
    load(folder ? folder : programFolder());
}

frmTip::~frmTip()
{
    stopReading();
}

void frmTip::buildControls()
{
    QHash<QString, QWidget *> byName;
    QList<std::pair<int, QWidget *>> tabStops;
    for (const ControlRow &row : kControls) {
        QWidget *container = *row.container ? byName.value(QLatin1String(row.container)) : this;
        const QString caption = QString::fromUtf8(row.caption);
        QWidget *widget = nullptr;
        QWidget *placed = nullptr; // what sits at the designed place
        switch (row.kind) {
        case Kind::Button: {
            auto *button = new QPushButton(caption, container);
            widget = placed = button;
            tabStops.append({row.tabIndex, button});
            break;
        }
        case Kind::Picture: {
            m_picture = new PictureBox(container);
            m_picture->setPicture(Images::pixmap(QStringLiteral(":/lightbulb-32-16c.xpm"), "xpm"));
            paintWhite(m_picture);
            // Its description is the tip on view, heard when Tab reaches it. Named apart from
            // the label inside, which a screen reader would then leave out when the window opens.
            m_picture->setAccessibleName(QStringLiteral("Tip"));
            widget = placed = m_picture;
            tabStops.append({row.tabIndex, m_picture});
            break;
        }
        case Kind::Label: {
            auto *label = new QLabel(caption, container);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            paintWhite(label);
            widget = placed = label;
            break;
        }
        case Kind::TipText:
            buildTipText(container, designedRect(row));
            widget = m_tipText;
            placed = m_tipScroller;
            break;
        }
        widget->setObjectName(QLatin1String(row.name));
        placed->setGeometry(designedRect(row));
        byName.insert(widget->objectName(), widget);
    }
    connectButtons();

    std::sort(tabStops.begin(), tabStops.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (qsizetype i = 1; i < tabStops.size(); ++i)
        setTabOrder(tabStops[i - 1].second, tabStops[i].second);
    tabStops.front().second->setFocus();
}

void frmTip::buildTipText(QWidget *container, const QRect &rect)
{
    // The label scrolls inside its designed rectangle when a tip is longer than it.
    m_tipScroller = new QScrollArea(container);
    m_tipScroller->setObjectName(QStringLiteral("tipScroller"));
    m_tipScroller->setFrameShape(QFrame::NoFrame);
    m_tipScroller->setFocusPolicy(Qt::NoFocus);
    m_tipScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tipScroller->setWidgetResizable(true);
    paintWhite(m_tipScroller->viewport());
    m_tipText = new TipTextLabel;
    paintWhite(m_tipText);
    // At its final width before it is handed over, so that the text is laid out once
    // rather than at each provisional width of the set-up.
    m_tipScroller->setGeometry(rect);
    m_tipText->resize(m_tipScroller->viewport()->size());
    m_tipScroller->setWidget(m_tipText);
    m_picture->setScrollTarget(m_tipScroller);
}

void frmTip::connectButtons()
{
    m_nextTip = findChild<QPushButton *>(QStringLiteral("cmdNextTip"));
    m_ok = findChild<QPushButton *>(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_announcer = std::make_unique<TipAnnouncer>(this);
    connect(m_nextTip, &QPushButton::clicked, this, [this] {
        PickRandomTip();
        m_announcer->announce(TipTextLabel::displayForm(tipCaption()));
    });
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
}

void frmTip::load(const std::optional<std::string> &folder)
{
    if (!m_pick) {
        // Qt's global source is seeded by the system, so every start can show another tip;
        // the 64-bit bounded() rejects out-of-range draws, so every tip is equally likely.
        m_pick = [](quint64 count) { return QRandomGenerator::global()->bounded(count); };
    }
    if (!folder) {
        m_state = State::Unreadable;
        setTipCaption(unreadableMessage(QLatin1String(FileName),
                                                QStringLiteral("The folder of this program could not be found.")));
        return;
    }
    const std::string path = *folder + (folder->ends_with('/') ? "" : "/") + FileName;
    if (!loadTips(path) && m_state == State::FileMissing)
        setTipCaption(notFoundMessage());
}

bool frmTip::LoadTips(const QString &sFile)
{
    return loadTips(QFile::encodeName(sFile).toStdString());
}

bool frmTip::loadTips(const std::string &path)
{
    stopReading(); // the tip list is the reading thread's until it ends
    std::string found = path;
    TipsFile::Outcome outcome = TipList.open(path);
    if (outcome.status == TipsFile::Status::NotFound) {
        // Copied from a disk whose names ignore case, or saved by an editor that lowers them;
        // the folder is listed only then, so that the usual start costs nothing more.
        if (std::optional<std::string> other = findIgnoringCase(path)) {
            found = std::move(*other);
            outcome = TipList.open(found);
        }
    }
    m_tipsPath = QFile::decodeName(QByteArray::fromStdString(found));
    if (outcome.status == TipsFile::Status::Read) {
        // A file held in memory is indexed at once, in milliseconds; a larger one on threads
        // of its own, so that the window shows and takes its keys whatever the file's size.
        if (!TipList.held())
            return startReading();
        outcome = TipList.index();
    }
    return showRead(outcome);
}

bool frmTip::startReading()
{
    const std::uint64_t bytes = TipList.size();
    m_readOutcome.reset();
    m_state = State::Reading;
    try {
        m_reader = std::jthread([this](std::stop_token stop) {
            const TipsFile::Outcome outcome = TipList.index([this, &stop] {
                if (m_gate)
                    m_gate(stop);
                return !stop.stop_requested();
            });
            {
                const std::lock_guard lock(m_readLock);
                m_readOutcome = outcome;
            }
            m_readDone.notify_all();
            QMetaObject::invokeMethod(this, &frmTip::takeReading, Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        // Refused a thread: indexed here, as a file held in memory is.
        m_state = State::Loading;
        return showRead(TipList.index());
    }
    std::unique_lock lock(m_readLock);
    if (m_readDone.wait_for(lock, ReadingGrace, [this] { return m_readOutcome.has_value(); })) {
        lock.unlock();
        takeReading();
        return m_state != State::Unreadable;
    }
    lock.unlock();
    // Until every tip is known no pick can give each the same chance, so Next Tip waits.
    m_nextTip->setEnabled(false);
    setTipCaption(readingMessage(bytes));
    return true;
}

void frmTip::takeReading()
{
    std::optional<TipsFile::Outcome> outcome;
    {
        const std::lock_guard lock(m_readLock);
        outcome.swap(m_readOutcome);
    }
    if (m_state != State::Reading || !outcome)
        return; // taken already, when it came within the grace
    m_reader.join();
    const bool shown = isVisible();
    m_nextTip->setEnabled(true);
    showRead(*outcome);
    // Said as Next Tip says a tip: the focus stays on a button, where the reading message was
    // heard with the window.
    if (shown)
        m_announcer->announce(TipTextLabel::displayForm(tipCaption()));
}

void frmTip::stopReading()
{
    if (!m_reader.joinable())
        return;
    m_reader.request_stop();
    m_reader.join();
    m_readOutcome.reset();
    m_nextTip->setEnabled(true);
}

bool frmTip::showRead(const TipsFile::Outcome &outcome)
{
    switch (outcome.status) {
    case TipsFile::Status::NotFound:
        m_state = State::FileMissing;
        return false;
    case TipsFile::Status::Unreadable:
    case TipsFile::Status::Stopped: // only when asked to, by which time nothing is shown
        m_state = State::Unreadable;
        setTipCaption(unreadableMessage(m_tipsPath, QString::fromLocal8Bit(outcome.reason.c_str())));
        return false;
    case TipsFile::Status::Read:
        break;
    }
    m_state = TipList.count() ? State::ShowingTips : State::EmptyList;
    PickRandomTip();
    return true;
}

void frmTip::PickRandomTip()
{
    if (m_state == State::Reading)
        return;
    const quint64 count = TipList.count();
    TipIndex = count ? static_cast<qint64>(m_pick(count)) + 1 : 1;
    DisplayCurrentTip();
}

void frmTip::DisplayCurrentTip()
{
    if (m_state == State::Reading || TipList.count() == 0)
        return;
    const std::optional<std::u16string> text = TipList.text(static_cast<quint64>(TipIndex - 1));
    if (!text) {
        m_state = State::Unreadable;
        setTipCaption(unreadableMessage(
            m_tipsPath, QStringLiteral("It was changed while Tip of the Day was open. Start the "
                                       "program again to read the new tips.")));
        return;
    }
    m_state = State::ShowingTips;
    setTipCaption(QString::fromStdU16String(*text));
    m_tipScroller->verticalScrollBar()->setValue(0); // every tip reads from its start
}

void frmTip::setTipCaption(const QString &caption)
{
    m_tipText->setCaption(caption);
    m_picture->setAccessibleDescription(TipTextLabel::displayForm(caption));
}

QString frmTip::notFoundMessage()
{
    const QString file = QLatin1String(FileName);
    const QString lineBreak = QStringLiteral("\r\n");
    return QStringLiteral("That the ") + file + QStringLiteral(" file was not found? ") + lineBreak
        + lineBreak + file + QStringLiteral(" was deleted or moved. ")
        + QStringLiteral("Find it and place it in the same directory as the application. ");
}

QString frmTip::unreadableMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("The tips file could not be read:\n%1\n\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString frmTip::readingMessage(std::uint64_t bytes)
{
    return QStringLiteral("Reading the tips file (%1)\u2026").arg(QString::fromStdString(sizeText(bytes)));
}

QIcon frmTip::programIcon()
{
    return Images::icon({":/lightbulb-32-256c.png", ":/lightbulb-16-256c.png"}, "png");
}

QString frmTip::tipCaption() const
{
    return m_tipText->caption();
}
