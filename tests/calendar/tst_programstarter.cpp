/*
 * Drives DesktopStarter with command lines and checks both ends of it: the arguments that reach a
 * fake xdg-open, and the failures told to the user. The fake script writes its arguments to a file
 * before it does anything else, so a test can read what was handed over even when the script then
 * fails or dies. Failures are heard in one of two ways: through a callback that collects them in a
 * list, or, with a default-constructed starter, as real message boxes. The folders, PATH and
 * current folder are set up once and shared by the tests; a test that changes one of them puts it
 * back.
 */
#include "programstarter.h"
#include "starterprobes.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The desktop layer, with a stub xdg-open on PATH that records its arguments.
class tst_ProgramStarter : public QObject
{
    Q_OBJECT

private slots:
    // PATH and the current folder belong to the whole process, so this runs once, before the first
    // DesktopStarter is made.
    void initTestCase();
    void init();
    void cleanup();
    void opens_data();
    void opens();
    void reportsWhatCannotBeOpened_data();
    void reportsWhatCannotBeOpened();
    void reportsAMissingOpener();
    void reportsTheOpenersFailure_data();
    void reportsTheOpenersFailure();
    void findsTheFileByItsBytes();
    void reportsWhyTheOpenerCouldNotStart_data();
    void reportsWhyTheOpenerCouldNotStart();
    void reportsAnOpenerThatCannotRun();
    void repeatsAreCountedInTheMessageOnScreen();
    void messagesComeOneAtATime();
    void messageGoesOverTheCommandsWindow_data();
    void messageGoesOverTheCommandsWindow();
    void aMessageGoneWithItsWindowMakesWayForTheNext();

private:
    void installStub(const QString &body);
    QStringList stubArguments() const;
    QByteArray stubArgumentBytes() const;

    // Holds the fake xdg-open and the file "args" it writes, apart from m_work so that m_work can
    // serve as a folder without an opener.
    QTemporaryDir m_bin;
    // The current folder during the tests, against which names such as whatsn33.txt are resolved.
    QTemporaryDir m_work;
    // Made anew by init() for each test, so that the largest number of boxes seen at once, most(),
    // is not carried over from the test before.
    std::unique_ptr<FailureBoxWatch> m_watch;
};

namespace {

// One call of the starter's report callback. The origin is kept as a bare pointer, only to be
// compared with the widget passed to start().
struct Reported
{
    QString message;
    QWidget *origin;
};

// Runs the event loop until every opener started has ended and been reaped.
bool allReaped()
{
    // Gives up after ten seconds and returns false; the callers then print childStates() to show
    // which children were left.
    return QTest::qWaitFor([] { return childStates().isEmpty(); }, 10000);
}

// Used before checking that no further box appears. Handling one event can post another, so
// several passes are made rather than one.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

void tst_ProgramStarter::initTestCase()
{
    QVERIFY(m_bin.isValid() && m_work.isValid());
    // The fake's folder goes first, so its xdg-open is found before an installed one, while the
    // rest of PATH stays usable.
    qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    QFile file(m_work.filePath("whatsn33.txt"));
    // Opening for writing is what creates the file; it stays empty, since only its name and
    // existence matter.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QFile dashed(m_work.filePath("-n.txt"));
    QVERIFY(dashed.open(QIODevice::WriteOnly));
    // The command lines name files without a folder, so the starter has to find them from here.
    QVERIFY(QDir::setCurrent(m_work.path()));
}

void tst_ProgramStarter::init()
{
    m_watch = std::make_unique<FailureBoxWatch>();
}

void tst_ProgramStarter::cleanup()
{
    QVERIFY2(!m_watch->nested, "a failure message ran an event loop of its own");
    qDeleteAll(failureBoxes()); // left by a failed check
}

// A stub xdg-open that writes its arguments, one a line, to the file "args", then runs `body`.
void tst_ProgramStarter::installStub(const QString &body)
{
    // Truncated, because the script of the previous test is still there under the same name.
    QFile stub(m_bin.filePath("xdg-open"));
    QVERIFY(stub.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The two-argument arg() fills %1 and %2 in one pass, and the %s is left for the shell's
    // printf. With the body "exit 3" and one argument, the script writes that argument and a
    // newline to "args", then ends with status 3.
    stub.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n%2\n")
                   .arg(m_bin.filePath("args"), body)
                   .toLocal8Bit());
    // Closed before it is used: this flushes the text, and Linux may refuse to execute a file that
    // is still open for writing.
    stub.close();
    // A file newly created by QFile is not executable, so the right is given by hand.
    QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Without this, arguments recorded in an earlier test could pass for those of the present one.
    QFile::remove(m_bin.filePath("args"));
}

QStringList tst_ProgramStarter::stubArguments() const
{
    // An empty list stands for a stub that has not run. Empty parts are dropped because the text
    // ends with a newline, so an empty argument would not show here either.
    return QString::fromLocal8Bit(stubArgumentBytes()).split('\n', Qt::SkipEmptyParts);
}

QByteArray tst_ProgramStarter::stubArgumentBytes() const
{
    QFile file(m_bin.filePath("args"));
    // No file yet means the stub has not written anything; callers poll on this or expect it to
    // stay so.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void tst_ProgramStarter::opens_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("opened");

    QTest::newRow("text file from the current folder")
        << "NotePad whatsn33.txt" << m_work.filePath("whatsn33.txt");
    // The expected argument is the full path, which begins with a slash, so xdg-open cannot take
    // the leading hyphen for an option.
    QTest::newRow("a name like an option stays a file")
        << "NotePad -n.txt" << m_work.filePath("-n.txt");
    QTest::newRow("web page") << "explorer https://orvane.example/calendar.html"
                              << "https://orvane.example/calendar.html";
    QTest::newRow("mail address") << "explorer mailto:contact@orvane.example"
                                  << "mailto:contact@orvane.example";
}

void tst_ProgramStarter::opens()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, opened);
    installStub("exit 0");

    QList<Reported> reports;
    DesktopStarter starter([&](const QString &m, QWidget *o) { reports.append({m, o}); });
    starter.start(commandLine, WindowStyle::NormalWithFocus, nullptr);

    // start() does not wait for the opener, hence the retry. Comparing with a list of one also
    // catches a path split into several arguments.
    QTRY_COMPARE(stubArguments(), QStringList{opened});
    QVERIFY2(allReaped(), childStates().constData());
    // Looked at only after the opener has ended, because its exit status could still bring a
    // report until then.
    QCOMPARE(reports.size(), 0);
}

void tst_ProgramStarter::reportsWhatCannotBeOpened_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("mentioned");

    QTest::newRow("missing what's-new file") << "NotePad whatsn34.txt" << "whatsn34.txt";
    // The dot is the current folder, which exists; existing is not enough, it has to be a file.
    QTest::newRow("a folder is no text file") << "NotePad ." << "no such file";
    QTest::newRow("unknown program") << "calc 1+1" << "calc 1+1";
    QTest::newRow("explorer without an address") << "explorer" << "explorer";
}

void tst_ProgramStarter::reportsWhatCannotBeOpened()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, mentioned);
    installStub("exit 0");

    QWidget window;
    QList<Reported> reports;
    DesktopStarter starter([&](const QString &m, QWidget *o) { reports.append({m, o}); });
    starter.start(commandLine, WindowStyle::NormalWithFocus, &window);

    // No event loop has run since start(), so these failures must be reported before it returns.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().message.contains(mentioned), qPrintable(reports.first().message));
    QCOMPARE(reports.first().origin, &window);
    QCOMPARE(childStates(), QByteArray()); // nothing was started
    QCOMPARE(stubArguments(), QStringList());
}

void tst_ProgramStarter::reportsAMissingOpener()
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", m_work.path().toLocal8Bit()); // a folder without xdg-open
    QList<Reported> reports;
    DesktopStarter starter([&](const QString &m, QWidget *o) { reports.append({m, o}); });
    starter.start("explorer https://orvane.example/calendar.html", WindowStyle::MinimizedWithFocus,
                  nullptr);
    // Put back before the checks, since a failing check returns from the function at once and
    // would leave the later tests without the stub.
    qputenv("PATH", path);

    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().message.contains("xdg-utils"), qPrintable(reports.first().message));
}

void tst_ProgramStarter::reportsTheOpenersFailure_data()
{
    QTest::addColumn<QString>("stub");
    QTest::addColumn<QString>("mentioned");

    QTest::newRow("no program is set up for this kind of file")
        << "exit 3" << "no program is set up";
    // The $$ is the script's own process, so the opener itself dies by the signal, and the limit
    // of 0 keeps it from leaving a core file. SIGSEGV is 11 on Linux, which makes the expected
    // text "signal 11".
    QTest::newRow("the opener crashed")
        << "ulimit -c 0; kill -SEGV $$" << QStringLiteral("signal %1").arg(SIGSEGV);
    QTest::newRow("the opener was killed")
        << "kill -KILL $$" << QStringLiteral("signal %1").arg(SIGKILL);
}

void tst_ProgramStarter::reportsTheOpenersFailure()
{
    QFETCH(QString, stub);
    QFETCH(QString, mentioned);
    installStub(stub);
    QWidget window;
    QList<Reported> reports;
    DesktopStarter starter([&](const QString &m, QWidget *o) { reports.append({m, o}); });
    starter.start("NotePad whatsn33.txt", WindowStyle::NormalWithFocus, &window);

    // The opener starts well here and fails afterwards, so the report comes later, out of the
    // event loop.
    QTRY_COMPARE(reports.size(), 1);
    // The command line held only the bare name; the message has to give the full path as well as
    // the reason.
    QVERIFY2(reports.first().message.contains(mentioned)
                 && reports.first().message.contains(m_work.filePath("whatsn33.txt")),
             qPrintable(reports.first().message));
    QCOMPARE(reports.first().origin, &window);
    QVERIFY2(allReaped(), childStates().constData());
}

// A folder whose name is not valid UTF-8 has no name Qt can hold; the file in it is found,
// and opened, by its bytes.
void tst_ProgramStarter::findsTheFileByItsBytes()
{
    installStub("exit 0");
    // The byte E9 opens a three-byte sequence in UTF-8, and no continuation bytes follow it. The
    // folder is therefore made and entered with POSIX calls on raw bytes, as a QString could not
    // carry the name unchanged.
    const QByteArray folder = QFile::encodeName(m_work.path()) + "/caf\xe9";
    const QByteArray file = folder + "/whatsn33.txt";
    QVERIFY(::mkdir(folder.constData(), 0700) == 0);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    QVERIFY(::chdir(folder.constData()) == 0);
    // Qt's own removal of the temporary folder would look for the names it decoded.
    const auto cleanUp = qScopeGuard([&] {
        // Runs on every way out, a failed check included. The current folder is restored first for
        // the tests that follow, and the file goes before the folder because rmdir() takes only an
        // empty one.
        QDir::setCurrent(m_work.path());
        ::unlink(file.constData());
        ::rmdir(folder.constData());
    });

    QList<Reported> reports;
    DesktopStarter starter([&](const QString &m, QWidget *o) { reports.append({m, o}); });
    starter.start("NotePad whatsn33.txt", WindowStyle::NormalWithFocus, nullptr);
    // Compared as bytes, because stubArguments() decodes the text and would lose the very byte in
    // question.
    QTRY_COMPARE(stubArgumentBytes(), file + '\n');
    QVERIFY2(allReaped(), childStates().constData());
    QCOMPARE(reports.size(), 0);

    // A file that is not there is told with the folder's name as the system shows it.
    starter.start("NotePad whatsn34.txt", WindowStyle::NormalWithFocus, nullptr);
    QCOMPARE(reports.size(), 1);
    // The single undecodable byte is shown as one replacement character, U+FFFD.
    const QString shown = m_work.path() + QStringLiteral("/caf\uFFFD");
    QVERIFY2(reports.first().message.contains(shown)
                 && reports.first().message.contains("whatsn34.txt"),
             qPrintable(reports.first().message));
}

void tst_ProgramStarter::reportsWhyTheOpenerCouldNotStart_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("mentioned");

    QTest::newRow("no process left") << EAGAIN << "too many programs are running";
    // EMFILE is the limit of one process and ENFILE that of the whole system; both lead to the
    // same wording.
    QTest::newRow("no descriptor left") << EMFILE << "too many files are open";
    QTest::newRow("the system's file table full") << ENFILE << "too many files are open";
    QTest::newRow("no memory") << ENOMEM << "not enough memory";
}

void tst_ProgramStarter::reportsWhyTheOpenerCouldNotStart()
{
    QFETCH(int, error);
    QFETCH(QString, mentioned);
    installStub("exit 0");

    QList<Reported> reports;
    // The second constructor argument stands in for launching the opener. It returns -1 with the
    // error number in *e, so shortages that are hard to bring about for real can be played, and no
    // child is created.
    DesktopStarter starter([&](const QString &m, QWidget *o) { reports.append({m, o}); },
                           [error](const QByteArray &, const QByteArray &, int *e) -> qint64 {
                               *e = error;
                               return -1;
                           });
    starter.start("NotePad whatsn33.txt", WindowStyle::NormalWithFocus, nullptr);

    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().message.contains(m_work.filePath("whatsn33.txt"))
                 && reports.first().message.contains(mentioned),
             qPrintable(reports.first().message));
}

void tst_ProgramStarter::reportsAnOpenerThatCannotRun()
{
    QFile stub(m_bin.filePath("xdg-open"));
    QVERIFY(stub.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script is there but its interpreter is not, so executing it fails, unlike an opener that
    // runs and then exits with an error.
    stub.write("#!/nonexistent/interpreter\n");
    stub.close();

    QList<Reported> reports;
    DesktopStarter starter([&](const QString &m, QWidget *o) { reports.append({m, o}); });
    starter.start("NotePad whatsn33.txt", WindowStyle::NormalWithFocus, nullptr);

    // Known without running the event loop: start() itself learns that the execution failed.
    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().message.contains("xdg-open could not be started"),
             qPrintable(reports.first().message));
    // The failed attempt must not leave a child process behind either.
    QCOMPARE(childStates(), QByteArray());
}

void tst_ProgramStarter::repeatsAreCountedInTheMessageOnScreen()
{
    installStub("exit 4");
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Without a callback the failures are shown as message boxes, which is what this test and
    // those below it look at.
    DesktopStarter starter;
    // The five openers run side by side and fail alike, so five equal messages arrive one after
    // another.
    for (int i = 0; i < 5; ++i)
        starter.start("NotePad whatsn33.txt", WindowStyle::NormalWithFocus, button);

    QTRY_COMPARE(failureBoxes().size(), 1);
    QMessageBox *box = failureBoxes().first();
    // Retried because the box can already be up after the first failure, while the count still
    // rises to 5.
    QTRY_COMPARE(box->informativeText(), QStringLiteral("This has failed 5 times."));
    QVERIFY2(box->text().contains("the program set up to open it could not do so"),
             qPrintable(box->text()));
    // The command came from a button, but the box belongs to the window that holds it.
    QCOMPARE(box->parentWidget(), &window);
    QVERIFY(box->isModal());
    QVERIFY(allReaped());
    QCOMPARE(m_watch->most(), 1);

    QTest::keyClick(box, Qt::Key_Return);
    settle();
    QCOMPARE(failureBoxes().size(), 0); // nothing was waiting behind it
}

void tst_ProgramStarter::messagesComeOneAtATime()
{
    installStub("exit 0");
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    DesktopStarter starter;
    starter.start("calc 1+1", WindowStyle::NormalWithFocus, &window);
    starter.start("NotePad missing.txt", WindowStyle::NormalWithFocus, &window);
    // Equal to the first failure but not next to it, so the count must also find a message when
    // another one has come in between.
    starter.start("calc 1+1", WindowStyle::NormalWithFocus, &window);
    // Told from the event loop, after the command that failed has returned.
    QCOMPARE(failureBoxes().size(), 0);

    QTRY_COMPARE(failureBoxes().size(), 1);
    QCOMPARE(m_watch->most(), 1);
    QMessageBox *first = failureBoxes().first();
    QVERIFY2(first->text().contains("calc 1+1"), qPrintable(first->text()));
    QCOMPARE(first->informativeText(), QStringLiteral("This has failed 2 times."));
    first->accept();

    QTRY_COMPARE(failureBoxes().size(), 1);
    QMessageBox *second = failureBoxes().first();
    QVERIFY2(second->text().contains("missing.txt"), qPrintable(second->text()));
    // A failure that happened once carries no count.
    QCOMPARE(second->informativeText(), QString());
    second->accept();
    settle();
    QCOMPARE(failureBoxes().size(), 0);
    QCOMPARE(m_watch->most(), 1); // the second came after the first had gone
}

void tst_ProgramStarter::messageGoesOverTheCommandsWindow_data()
{
    QTest::addColumn<bool>("closedMeanwhile");
    QTest::newRow("the window is still open") << false;
    QTest::newRow("the window closed before the failure was told") << true;
}

void tst_ProgramStarter::messageGoesOverTheCommandsWindow()
{
    QFETCH(bool, closedMeanwhile);
    installStub("exit 0");
    QWidget main;
    main.setWindowTitle(QStringLiteral("main"));
    main.show();
    QApplication::setActiveWindow(&main);
    QVERIFY(QTest::qWaitForWindowActive(&main));
    // Has no parent, so the test deletes it itself, at a moment that depends on the row.
    auto *dialog = new QWidget;
    auto *link = new QPushButton(QStringLiteral("Mail"), dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    DesktopStarter starter;
    starter.start("calc 1+1", WindowStyle::MinimizedWithFocus, link);
    // The failure has been noted but not shown, as no event loop has run yet. Deleting the dialog
    // also deletes the button given as origin, so the starter must cope with an origin that is
    // gone and use the active window instead.
    if (closedMeanwhile) {
        delete dialog;
        QApplication::setActiveWindow(&main); // as the window manager does
    }

    QTRY_COMPARE(failureBoxes().size(), 1);
    QMessageBox *box = failureBoxes().first();
    QCOMPARE(box->parentWidget(), closedMeanwhile ? &main : dialog);
    box->accept();
    // Only after the box was accepted, because the box is a child of the dialog and would be
    // deleted with it.
    if (!closedMeanwhile)
        delete dialog;
}

void tst_ProgramStarter::aMessageGoneWithItsWindowMakesWayForTheNext()
{
    installStub("exit 0");
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *dialog = new QWidget;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    DesktopStarter starter;
    starter.start("calc 1+1", WindowStyle::MinimizedWithFocus, dialog);
    starter.start("NotePad missing.txt", WindowStyle::NormalWithFocus, &main);
    QTRY_COMPARE(failureBoxes().size(), 1);
    QCOMPARE(failureBoxes().first()->parentWidget(), dialog);

    // Qt deletes the box along with its parent, so it ends without having been accepted. The
    // waiting message must come up all the same, over the window of its own command.
    delete dialog; // unloaded with its message unanswered
    QTRY_COMPARE(failureBoxes().size(), 1);
    QMessageBox *next = failureBoxes().first();
    QVERIFY2(next->text().contains("missing.txt"), qPrintable(next->text()));
    QCOMPARE(next->parentWidget(), &main);
    next->accept();
}

// The tests create widgets, which need the QApplication that this macro sets up.
QTEST_MAIN(tst_ProgramStarter)
#include "tst_programstarter.moc"
