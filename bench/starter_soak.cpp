// Soak of the calendar with its real desktop starter: random user actions for a given time,
// the openers stubbed on PATH (some end at once, some fail, some stay a while). Every ten
// seconds it notes the resident memory, the open descriptors, the children still running
// and those ended but not reaped, and the failure messages on screen.
//
//   starter_soak MINUTES SAMPLES_FILE [KINDS]   (from a folder holding the what's-new file)
//
// KINDS, digits, limits the actions to those kinds (see Soak::act), to tell which of them
// a growth comes from; all ten by default.
//
// A benchmark: it prints what it measured and asserts nothing; it exits non-zero only when
// it could not run (or when the program stopped answering for half a minute).

#include "calendarview.h"
#include "form1.h"
#include "menus.h"
#include "programstarter.h"
#include "starterprobes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <malloc.h>
#include <unistd.h>

using Menus::Item;

namespace {

struct Sample
{
    double seconds = 0;
    qint64 rssKiB = 0;
    qint64 anonKiB = 0;
    qint64 heapKiB = 0; // in use by malloc
    qsizetype descriptors = 0;
    int running = 0;
    int zombies = 0;
    qsizetype boxes = 0;
};

// Resident memory in KiB: {all, anonymous}. The rest is pages of the libraries and fonts,
// which grow as code paths run for the first time.
std::pair<qint64, qint64> residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return {-1, -1};
    qint64 all = -1, anonymous = -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields[0] == "VmRSS:")
            all = fields[1].toLongLong();
        else if (fields[0] == "RssAnon:")
            anonymous = fields[1].toLongLong();
    }
    return {all, anonymous};
}

// The visible top-level window that `matches`, if any.
QWidget *visibleTopLevel(const std::function<bool(QWidget *)> &matches)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && matches(w))
            return w;
    }
    return nullptr;
}

// Runs `act` on the window that `matches` once it is shown: the modal windows of the program
// run loops of their own, entered after the call that opens them.
void whenShown(std::function<bool(QWidget *)> matches, std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, matches, act] {
        if (QWidget *window = visibleTopLevel(matches)) {
            timer->deleteLater();
            act(window);
        } else if (++*tries > 500) {
            timer->deleteLater();
            std::fprintf(stderr, "starter_soak: a modal window did not come up\n");
        }
    });
    timer->start(10);
}

bool isAboutBox(QWidget *w)
{
    auto *box = qobject_cast<QMessageBox *>(w);
    return box && box->icon() == QMessageBox::Information;
}

bool isOptions(QWidget *w)
{
    return w->objectName() == QLatin1String("frmOptions");
}

class Soak
{
public:
    explicit Soak(QByteArray kinds)
        : m_kinds(std::move(kinds))
        , m_window(m_starter)
    {
    }

    bool start()
    {
        m_window.showCentred();
        if (!QTest::qWaitForWindowExposed(&m_window))
            return false;
        m_window.activateWindow();
        return QTest::qWaitForWindowActive(&m_window);
    }

    int bounded(int n) { return int(m_random.bounded(quint32(n))); }

    void act()
    {
        m_lastAction.restart();
        lastKind = -1;
        if (!failureBoxes().isEmpty() && bounded(2) == 0) {
            ++answered;
            QTest::keyClick(failureBoxes().first(), Qt::Key_Return);
            return;
        }
        // No window manager hands the focus back once a message has gone.
        if (!m_window.isActiveWindow() && failureBoxes().isEmpty())
            m_window.activateWindow();
        lastKind = m_kinds.at(bounded(int(m_kinds.size()))) - '0';
        switch (lastKind) {
        case 0: {
            const Qt::Key keys[] = {Qt::Key_E, Qt::Key_R, Qt::Key_T};
            QTest::keyClick(&m_window, keys[bounded(3)], Qt::ControlModifier);
            break;
        }
        case 1: {
            const Item days[] = {Item::Mon, Item::Tue, Item::Wed, Item::Thu,
                                 Item::Fri, Item::Sat, Item::Sun};
            m_window.menus().action(days[bounded(7)])->trigger();
            break;
        }
        case 2: m_window.resize(200 + bounded(700), 200 + bounded(500)); break;
        case 3:
        case 4:
            ++openers;
            QTest::keyClick(&m_window, Qt::Key_F3);
            break;
        case 5:
            ++openers;
            m_window.menus().action(Item::UpDate)->trigger();
            break;
        case 6:
            whenShown(isAboutBox, [](QWidget *box) { static_cast<QMessageBox *>(box)->accept(); });
            m_window.menus().action(Item::A)->trigger();
            break;
        case 7: {
            const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                                    Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
            QTest::keyClick(m_window.calendar(), keys[bounded(6)]);
            break;
        }
        default: options(); break;
        }
    }

    qint64 sinceLastAction() const { return m_lastAction.elapsed(); }
    Form1 &window() { return m_window; }

    int openers = 0, answered = 0, optionsOpenings = 0;
    int lastKind = -1;

private:
    void options()
    {
        ++optionsOpenings;
        const int changes = bounded(8);
        const bool contact = bounded(3) == 0;
        const int ending = bounded(3);
        whenShown(isOptions, [this, changes, contact, ending](QWidget *w) {
            auto *d = static_cast<QDialog *>(w);
            for (int i = 0; i < changes; ++i) {
                switch (bounded(4)) {
                case 0: d->findChild<QRadioButton *>(bounded(2) ? "Option4" : "Option5")->click(); break;
                case 1: d->findChild<QCheckBox *>("Check5")->click(); break;
                case 2: d->findChild<QComboBox *>("Combo2")->setCurrentIndex(bounded(3)); break;
                default: d->findChild<QComboBox *>("Combo5")->setCurrentIndex(bounded(2)); break;
                }
            }
            if (contact) {
                ++openers;
                auto *label9 = d->findChild<QWidget *>(QStringLiteral("Label9"));
                for (int i = 0; i < 3 && !label9->isEnabled(); ++i)
                    QTest::keyClick(d, Qt::Key_Tab, Qt::ControlModifier);
                QTest::mouseClick(label9, Qt::LeftButton);
            }
            if (ending == 0)
                d->findChild<QPushButton *>("cmdOK")->click();
            else if (ending == 1)
                d->findChild<QPushButton *>("cmdCancel")->click();
            else
                d->reject();
        });
        m_window.menus().action(Item::Options)->trigger();
    }

    QRandomGenerator m_random{20261222};
    QByteArray m_kinds;
    DesktopStarter m_starter;
    Form1 m_window;
    QElapsedTimer m_lastAction;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: starter_soak MINUTES SAMPLES_FILE [KINDS]\n");
        return 2;
    }
    const double minutes = std::atof(argv[1]);
    QFile samplesFile(QString::fromLocal8Bit(argv[2]));
    if (minutes <= 0 || !samplesFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "starter_soak: bad minutes or samples file\n");
        return 2;
    }
    QTextStream samplesOut(&samplesFile);
    samplesOut << "seconds rss_kib anon_kib heap_kib descriptors running zombies boxes\n";

    const QByteArray kinds = argc > 3 ? QByteArray(argv[3]) : QByteArray("0123456789");
    if (kinds.isEmpty() || !std::all_of(kinds.begin(), kinds.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        std::fprintf(stderr, "starter_soak: KINDS are digits\n");
        return 2;
    }
    Soak soak(kinds);
    if (!soak.start()) {
        std::fprintf(stderr, "starter_soak: the window did not come up\n");
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    QList<Sample> samples;
    auto takeSample = [&] {
        Sample s;
        s.seconds = double(clock.elapsed()) / 1000.0;
        std::tie(s.rssKiB, s.anonKiB) = residentKiB();
        s.heapKiB = qint64(mallinfo2().uordblks / 1024);
        s.descriptors = openDescriptors();
        const QByteArray children = childStates();
        s.zombies = int(children.count('Z'));
        s.running = int(children.size()) - s.zombies;
        s.boxes = failureBoxes().size();
        samples << s;
        samplesOut << s.seconds << ' ' << s.rssKiB << ' ' << s.anonKiB << ' ' << s.heapKiB << ' ' << s.descriptors << ' ' << s.running
                   << ' ' << s.zombies << ' ' << s.boxes << Qt::endl;
    };
    // Timers run inside the modal windows' loops too: a sample every ten seconds whatever
    // is open, and an end to a run that stopped answering.
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, takeSample);
    sampler.start(10000);
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (soak.sinceLastAction() > 30000) {
            std::fprintf(stderr, "starter_soak: no action for 30 s after one of kind %d; the "
                                 "program stopped answering\n", soak.lastKind);
            std::_Exit(3);
        }
    });
    watchdog.start(1000);
    takeSample();

    const qint64 end = qint64(minutes * 60000.0);
    long actions = 0;
    qsizetype mostBoxes = 0;
    while (clock.elapsed() < end) {
        soak.act();
        ++actions;
        QTest::qWait(1 + soak.bounded(20));
        mostBoxes = std::max(mostBoxes, failureBoxes().size());
    }
    sampler.stop();
    // The last openers end; their messages are answered.
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 10000 && (!childStates().isEmpty() || !failureBoxes().isEmpty())) {
        for (QMessageBox *box : failureBoxes())
            box->accept();
        QTest::qWait(50);
    }
    takeSample();

    const Sample *baseline = nullptr;
    qint64 highest = 0, highestAnon = 0;
    qsizetype mostDescriptors = 0;
    int mostRunning = 0, mostZombies = 0;
    for (const Sample &s : samples) {
        mostDescriptors = std::max(mostDescriptors, s.descriptors);
        mostRunning = std::max(mostRunning, s.running);
        mostZombies = std::max(mostZombies, s.zombies);
        if (s.seconds < 60.0)
            continue;
        if (!baseline)
            baseline = &s;
        highest = std::max(highest, s.rssKiB);
        highestAnon = std::max(highestAnon, s.anonKiB);
    }
    const Sample &last = samples.last();
    std::printf("actions %ld, openers started %d, messages answered %d, options openings %d\n",
                actions, soak.openers, soak.answered, soak.optionsOpenings);
    std::printf("samples %lld over %.1f s\n", qlonglong(samples.size()), last.seconds);
    if (baseline) {
        const double growth = double(highest - baseline->rssKiB) / 1024.0;
        std::printf("rss at %.0f s: %.2f MiB; highest after: %.2f MiB; at the end: %.2f MiB\n",
                    baseline->seconds, double(baseline->rssKiB) / 1024.0,
                    double(highest) / 1024.0, double(last.rssKiB) / 1024.0);
        std::printf("growth after the first minute: %.2f MiB (within 2 MiB: %s)\n", growth,
                    growth <= 2.0 ? "yes" : "no");
        std::printf("of it anonymous memory: %.2f MiB at %.0f s, highest after %.2f MiB, growth "
                    "%.2f MiB\n",
                    double(baseline->anonKiB) / 1024.0, baseline->seconds,
                    double(highestAnon) / 1024.0,
                    double(highestAnon - baseline->anonKiB) / 1024.0);
    } else {
        std::printf("the run was shorter than a minute: no growth figure\n");
    }
    std::printf("at the samples: most descriptors %lld, most openers running %d, most "
                "unreaped %d; after every action: most messages on screen %lld; at the end: %d "
                "running, %d unreaped\n",
                qlonglong(mostDescriptors), mostRunning, mostZombies, qlonglong(mostBoxes),
                last.running, last.zombies);
    return 0;
}
