#include "form1.h"
#include "menus.h"
#include "options/frmoptions.h"
#include "programstarter.h"
#include "starterprobes.h"
#include "tst_form1_fixture.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

// The calendar's starter under load, on a real X display, with this process's descriptors
// limited to 64: F3 pressed many times over an opener that stays running (as xdg-open does
// while the editor it started is open) and over one that fails after a second.
class tst_StarterLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void lingeringOpenersHoldNoDescriptors();
    void aFailingOpenerShowsOneMessage();
    void theContactLinksFailureGoesOverTheDialog();

private:
    void installStub(const QString &body);
    int started() const;
    bool answersKeys();

    QTemporaryDir m_bin;
    QTemporaryDir m_work;
    rlimit m_limit{};
    std::unique_ptr<Form1FixtureOf<DesktopStarter>> m_form1;
    std::unique_ptr<FailureBoxWatch> m_watch;
};

using Menus::Item;

void tst_StarterLoad::initTestCase()
{
    QVERIFY(m_bin.isValid() && m_work.isValid());
    qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    QFile file(m_work.filePath("whatsn33.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(QDir::setCurrent(m_work.path()));

    QVERIFY(getrlimit(RLIMIT_NOFILE, &m_limit) == 0);
    rlimit low = m_limit;
    low.rlim_cur = 64;
    QVERIFY(setrlimit(RLIMIT_NOFILE, &low) == 0);
    QVERIFY2(openDescriptors() < 40, qPrintable(QString::number(openDescriptors())));
}

void tst_StarterLoad::init()
{
    m_form1 = std::make_unique<Form1FixtureOf<DesktopStarter>>();
    QVERIFY(m_form1->show());
    m_form1->window.activateWindow(); // no window manager gives it the focus
    QVERIFY(QTest::qWaitForWindowActive(&m_form1->window));
    m_watch = std::make_unique<FailureBoxWatch>();
}

void tst_StarterLoad::cleanup()
{
    QFile(m_work.filePath("release")).open(QIODevice::WriteOnly);
    QVERIFY2(QTest::qWaitFor([] { return childStates().isEmpty(); }, 20000),
             "openers still running or not reaped");
    QFile::remove(m_work.filePath("release"));
    QFile::remove(m_work.filePath("started"));
    QVERIFY2(!m_watch->nested, "a failure message ran an event loop of its own");
    qDeleteAll(failureBoxes()); // left by a failed check
    m_form1.reset();
}

void tst_StarterLoad::cleanupTestCase()
{
    setrlimit(RLIMIT_NOFILE, &m_limit);
}

// A stub xdg-open that notes each start in the file "started", then runs `body`.
void tst_StarterLoad::installStub(const QString &body)
{
    QFile stub(m_bin.filePath("xdg-open"));
    QVERIFY(stub.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stub.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n%2\n")
                   .arg(m_work.filePath("started"), body)
                   .toLocal8Bit());
    stub.close();
    QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

int tst_StarterLoad::started() const
{
    QFile file(m_work.filePath("started"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count('\n'));
}

// The main window takes a language switch from the keyboard, and its about box comes up
// painted on the X server and goes again.
bool tst_StarterLoad::answersKeys()
{
    m_form1->window.activateWindow(); // given back by no window manager once a message has gone
    if (!QTest::qWaitForWindowActive(&m_form1->window))
        return false;
    QTest::keyClick(&m_form1->window, Qt::Key_R, Qt::ControlModifier);
    const bool switched = m_form1->action(Item::Russian)->isChecked();
    QTest::keyClick(&m_form1->window, Qt::Key_E, Qt::ControlModifier);
    bool aboutShown = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        aboutShown = QTest::qWaitForWindowExposed(box) && box->icon() == QMessageBox::Information;
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(&m_form1->window, Qt::Key_F1);
    return switched && m_form1->action(Item::English)->isChecked() && aboutShown;
}

void tst_StarterLoad::lingeringOpenersHoldNoDescriptors()
{
    installStub(QStringLiteral("i=0; while [ ! -e '%1' ] && [ $i -lt 400 ]; do sleep 0.05; "
                               "i=$((i + 1)); done")
                    .arg(m_work.filePath("release")));
    // The starter's own fixed descriptors, before counting.
    m_form1->starter.start("explorer https://orvane.example/", WindowStyle::MinimizedWithFocus,
                           &m_form1->window);
    QTRY_COMPARE(started(), 1);
    const qsizetype before = openDescriptors();

    const int presses = 60;
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(&m_form1->window, Qt::Key_F3);
    QTRY_COMPARE_WITH_TIMEOUT(started(), 1 + presses, 20000); // each press started it once

    QCOMPARE(childStates().count('Z'), 0);
    QCOMPARE(childStates().size(), 1 + presses);
    QVERIFY2(openDescriptors() <= before, qPrintable(QStringLiteral("%1 descriptors, %2 before")
                                                         .arg(openDescriptors())
                                                         .arg(before)));
    QVERIFY(answersKeys());
    QCOMPARE(failureBoxes().size(), 0);
}

void tst_StarterLoad::aFailingOpenerShowsOneMessage()
{
    installStub(QStringLiteral("sleep 1; exit 4"));
    const int presses = 40;
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(&m_form1->window, Qt::Key_F3);
    QTRY_COMPARE_WITH_TIMEOUT(started(), presses, 20000);

    QTRY_COMPARE_WITH_TIMEOUT(failureBoxes().size(), 1, 10000);
    QMessageBox *box = failureBoxes().first();
    QTRY_COMPARE_WITH_TIMEOUT(box->informativeText(),
                              QStringLiteral("This has failed %1 times.").arg(presses), 10000);
    QCOMPARE(box->parentWidget(), &m_form1->window);
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QVERIFY2(QTest::qWaitFor([] { return childStates().isEmpty(); }, 10000), "not all reaped");
    QCOMPARE(m_watch->most(), 1);

    // The message answers its keys; behind it nothing was waiting.
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(failureBoxes().size(), 0);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(failureBoxes().size(), 0);
    QVERIFY(answersKeys());
}

void tst_StarterLoad::theContactLinksFailureGoesOverTheDialog()
{
    installStub(QStringLiteral("exit 3"));
    m_watch = std::make_unique<FailureBoxWatch>(1); // the dialog runs a loop of its own
    bool overTheDialog = false;
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->activateWindow();
        dialogShown = QTest::qWaitForWindowActive(dialog);
        auto *label9 = dialog->findChild<QWidget *>(QStringLiteral("Label9"));
        for (int i = 0; i < 3 && !label9->isEnabled(); ++i) // the About page on top
            QTest::keyClick(dialog, Qt::Key_Tab, Qt::ControlModifier);
        label9->setFocus();
        QTest::keyClick(label9, Qt::Key_Space);
        if (QTest::qWaitFor([] { return failureBoxes().size() == 1; }, 10000)) {
            QMessageBox *box = failureBoxes().first();
            overTheDialog = box->parentWidget() == dialog;
            QTest::keyClick(box, Qt::Key_Return);
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_form1->action(Item::Options)->trigger();

    QVERIFY(dialogShown);
    QVERIFY(overTheDialog);
    QCOMPARE(m_watch->most(), 1);
}

QTEST_MAIN(tst_StarterLoad)
#include "tst_starterload.moc"
