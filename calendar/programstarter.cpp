#include "programstarter.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString openerFailure(int exitCode)
{
    // xdg-open's documented exit codes.
    switch (exitCode) {
    case 1: return QStringLiteral("the request was not understood");
    case 2: return QStringLiteral("it does not exist");
    case 3: return QStringLiteral("no program is set up to open it");
    case 4: return QStringLiteral("the program set up to open it could not do so");
    default: return QStringLiteral("the opener ended with code %1").arg(exitCode);
    }
}

} // namespace

DesktopStarter::DesktopStarter(QWidget *messageParent, Report report)
    : m_report(std::move(report))
{
    if (!m_report) {
        m_report = [messageParent](const QString &message) {
            QMessageBox::warning(messageParent, QStringLiteral("Orvane Calendar"), message);
        };
    }
}

QString DesktopStarter::resolve(const QString &commandLine, const QString &currentFolder,
                                QString *error)
{
    const QString line = commandLine.trimmed();
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString program = line.left(space < 0 ? line.size() : space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1).trimmed();

    if (program.compare(QLatin1String("NotePad"), Qt::CaseInsensitive) == 0) {
        // An absolute path, so that no file name can pass for an option of the opener.
        const QFileInfo file(QDir(currentFolder), argument);
        if (argument.isEmpty() || !file.isFile()) {
            *error = QStringLiteral("The file \u201C%1\u201D could not be opened: there is no "
                                    "such file in the folder %2.")
                         .arg(argument, QDir::toNativeSeparators(currentFolder));
            return {};
        }
        return file.absoluteFilePath();
    }
    if (program.compare(QLatin1String("explorer"), Qt::CaseInsensitive) == 0
        && !argument.isEmpty() && !argument.startsWith(QLatin1Char('-'))) {
        return argument;
    }
    *error = QStringLiteral("\u201C%1\u201D could not be started: this desktop has no such "
                            "program.")
                 .arg(line);
    return {};
}

void DesktopStarter::start(const QString &commandLine, WindowStyle)
{
    QString error;
    const QString target = resolve(commandLine, QDir::currentPath(), &error);
    if (target.isEmpty()) {
        m_report(error);
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        m_report(QStringLiteral("\u201C%1\u201D could not be opened: no program to open it "
                                "with was found (xdg-open, from the package xdg-utils, is not "
                                "installed).")
                     .arg(target));
        return;
    }

    // Never destroyed while it runs: a QProcess ends its program when destroyed, and the
    // opened editor or browser must outlive the calendar.
    auto *process = new QProcess;
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, target, report = m_report](QProcess::ProcessError e) {
                         if (e != QProcess::FailedToStart)
                             return;
                         report(QStringLiteral("\u201C%1\u201D could not be opened: %2.")
                                    .arg(target, process->errorString()));
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, target, report = m_report](int exitCode,
                                                          QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode != 0) {
                             report(QStringLiteral("\u201C%1\u201D could not be opened: %2.")
                                        .arg(target, openerFailure(exitCode)));
                         }
                         process->deleteLater();
                     });
    process->start(opener, {target});
}
