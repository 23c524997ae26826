#include "programstarter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The desktop layer, with a stub xdg-open on PATH that records its arguments.
class tst_ProgramStarter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opens_data();
    void opens();
    void reportsWhatCannotBeOpened_data();
    void reportsWhatCannotBeOpened();
    void reportsAMissingOpener();
    void reportsTheOpenersFailure();

private:
    void installStub(int exitCode);
    QStringList stubArguments() const;

    QTemporaryDir m_bin;
    QTemporaryDir m_work;
    QByteArray m_path;
};

void tst_ProgramStarter::initTestCase()
{
    QVERIFY(m_bin.isValid() && m_work.isValid());
    m_path = qgetenv("PATH");
    qputenv("PATH", m_bin.path().toLocal8Bit() + ':' + m_path);
    QFile file(m_work.filePath("whatsn33.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QFile dashed(m_work.filePath("-n.txt"));
    QVERIFY(dashed.open(QIODevice::WriteOnly));
    QVERIFY(QDir::setCurrent(m_work.path()));
}

void tst_ProgramStarter::installStub(int exitCode)
{
    QFile stub(m_bin.filePath("xdg-open"));
    QVERIFY(stub.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stub.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n"
                              "exit %2\n")
                   .arg(m_bin.filePath("args"))
                   .arg(exitCode)
                   .toLocal8Bit());
    stub.close();
    QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile::remove(m_bin.filePath("args"));
}

QStringList tst_ProgramStarter::stubArguments() const
{
    QFile file(m_bin.filePath("args"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void tst_ProgramStarter::opens_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("opened");

    QTest::newRow("text file from the current folder")
        << "NotePad whatsn33.txt" << m_work.filePath("whatsn33.txt");
    QTest::newRow("a name like an option stays a file")
        << "NotePad -n.txt" << m_work.filePath("-n.txt");
    QTest::newRow("web page") << "explorer https://orvane.example/calendar.html"
                              << "https://orvane.example/calendar.html";
    QTest::newRow("mail address") << "explorer mailto:rauf@orvane.example"
                                  << "mailto:rauf@orvane.example";
}

void tst_ProgramStarter::opens()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, opened);
    installStub(0);

    QStringList reports;
    DesktopStarter starter(nullptr, [&](const QString &m) { reports << m; });
    starter.start(commandLine, WindowStyle::NormalWithFocus);

    QTRY_COMPARE(stubArguments(), QStringList{opened});
    QTest::qWait(50); // the stub's exit is reported, if at all, after it wrote its arguments
    QCOMPARE(reports, QStringList());
}

void tst_ProgramStarter::reportsWhatCannotBeOpened_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("mentioned");

    QTest::newRow("missing what's-new file") << "NotePad whatsn34.txt" << "whatsn34.txt";
    QTest::newRow("a folder is no text file") << "NotePad ." << "no such file";
    QTest::newRow("unknown program") << "calc 1+1" << "calc 1+1";
    QTest::newRow("explorer without an address") << "explorer" << "explorer";
}

void tst_ProgramStarter::reportsWhatCannotBeOpened()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, mentioned);
    installStub(0);

    QStringList reports;
    DesktopStarter starter(nullptr, [&](const QString &m) { reports << m; });
    starter.start(commandLine, WindowStyle::NormalWithFocus);

    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains(mentioned), qPrintable(reports.first()));
    QTest::qWait(50);
    QCOMPARE(stubArguments(), QStringList()); // nothing was started
}

void tst_ProgramStarter::reportsAMissingOpener()
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", m_work.path().toLocal8Bit()); // a folder without xdg-open
    QStringList reports;
    DesktopStarter starter(nullptr, [&](const QString &m) { reports << m; });
    starter.start("explorer https://orvane.example/calendar.html", WindowStyle::MinimizedWithFocus);
    qputenv("PATH", path);

    QCOMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains("xdg-utils"), qPrintable(reports.first()));
}

void tst_ProgramStarter::reportsTheOpenersFailure()
{
    installStub(3); // xdg-open: no program is set up for this kind of file
    QStringList reports;
    DesktopStarter starter(nullptr, [&](const QString &m) { reports << m; });
    starter.start("NotePad whatsn33.txt", WindowStyle::NormalWithFocus);

    QTRY_COMPARE(reports.size(), 1);
    QVERIFY2(reports.first().contains("no program is set up"), qPrintable(reports.first()));
}

QTEST_MAIN(tst_ProgramStarter)
#include "tst_programstarter.moc"
