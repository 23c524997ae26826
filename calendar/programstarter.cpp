#include "programstarter.h"

#include "placement/placement.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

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

QString openerKilled(int signal)
{
    return QStringLiteral("the opener was ended by signal %1 (%2)")
        .arg(signal)
        .arg(QString::fromLocal8Bit(::strsignal(signal)));
}

QString startFailure(int error)
{
    switch (error) {
    case EAGAIN: return QStringLiteral("too many programs are running; close some and try again");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("too many files are open; close some programs and try again");
    case ENOMEM: return QStringLiteral("there is not enough memory to start another program");
    default:
        return QStringLiteral("xdg-open could not be started (%1)")
            .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString couldNotOpen(const QString &target, const QString &reason)
{
    return QStringLiteral("\u201C%1\u201D could not be opened: %2.").arg(target, reason);
}

// ---- One signal pipe for all the openers still running ------------------------------------

int g_wakeRead = -1;
int g_wakeWrite = -1;
struct sigaction g_previousAction;

void onChildEnded(int signal, siginfo_t *info, void *context)
{
    const int saved = errno;
    const char byte = 0;
    // A full pipe holds a wake-up already; the byte itself means nothing.
    [[maybe_unused]] const ssize_t written = ::write(g_wakeWrite, &byte, 1);
    errno = saved;
    // Whoever had the signal before still gets it.
    if (g_previousAction.sa_flags & SA_SIGINFO) {
        if (g_previousAction.sa_sigaction)
            g_previousAction.sa_sigaction(signal, info, context);
    } else if (g_previousAction.sa_handler != SIG_DFL && g_previousAction.sa_handler != SIG_IGN) {
        g_previousAction.sa_handler(signal);
    }
}

// Once for the process: the two descriptors and the handler stay for its whole life.
bool installChildSignal(int *error)
{
    if (g_wakeRead >= 0)
        return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        *error = errno;
        return false;
    }
    g_wakeRead = fds[0];
    g_wakeWrite = fds[1];
    struct sigaction action = {};
    action.sa_sigaction = onChildEnded;
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, &g_previousAction);
    return true;
}

// The openers still running, each with what to do when it ends. Each is reaped when the
// signal pipe wakes the event loop; only our own children are waited for.
class ChildWatch : public QObject
{
public:
    using Ended = std::function<void(int status)>;

    // Null, with `error` set, when the signal pipe cannot be made.
    static ChildWatch *instance(int *error)
    {
        static QPointer<ChildWatch> current;
        if (!current && installChildSignal(error))
            current = new ChildWatch(QCoreApplication::instance());
        return current;
    }

    void watch(pid_t pid, Ended ended) { m_children.emplace(pid, std::move(ended)); }

private:
    explicit ChildWatch(QObject *parent)
        : QObject(parent)
        , m_notifier(g_wakeRead, QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &ChildWatch::reap);
    }

    void reap()
    {
        char drained[64];
        while (::read(g_wakeRead, drained, sizeof drained) > 0) {
        }
        for (auto it = m_children.begin(); it != m_children.end();) {
            int status = 0;
            const pid_t ended = ::waitpid(it->first, &status, WNOHANG);
            if (ended == 0 || (ended < 0 && errno == EINTR)) {
                ++it;
                continue;
            }
            Ended then = std::move(it->second);
            it = m_children.erase(it);
            if (ended > 0) // otherwise someone else reaped it, and its end is unknown
                then(status);
        }
    }

    QSocketNotifier m_notifier;
    std::map<pid_t, Ended> m_children;
};

// The folder the program runs in, as the system names it; "." where it cannot tell (the
// folder was removed), which no file name can pass for an option after either.
QByteArray currentFolder()
{
    QByteArray path(256, '\0');
    while (!::getcwd(path.data(), std::size_t(path.size()))) {
        if (errno != ERANGE)
            return QByteArrayLiteral(".");
        path.resize(path.size() * 2);
    }
    path.truncate(qsizetype(std::strlen(path.constData())));
    return path;
}

qint64 spawnWithNullStreams(const QByteArray &program, const QByteArray &argument, int *error)
{
    QByteArray path = program;
    QByteArray arg = argument;
    char *argv[] = {path.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Each open takes the place of the descriptor it replaces, so it needs no free one.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, path.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        *error = result;
        return -1;
    }
    return pid;
}

} // namespace

// ---- Failure messages -----------------------------------------------------------------------

// One message on screen at a time, over the window that gave its command; a repeat of the
// message on screen or of one waiting is counted in it, not shown again.
class FailureNotices : public QObject
{
public:
    void add(const QString &message, QWidget *origin)
    {
        if (m_box && m_shown.message == message) {
            m_box->setInformativeText(countText(++m_shown.count));
            return;
        }
        for (Notice &waiting : m_waiting) {
            if (waiting.message == message) {
                ++waiting.count;
                return;
            }
        }
        m_waiting.push_back({message, origin, 1});
        showNextLater();
    }

private:
    struct Notice
    {
        QString message;
        QPointer<QWidget> origin;
        int count = 1;
    };

    static QString countText(int count)
    {
        return QStringLiteral("This has failed %1 times.").arg(count);
    }

    // From the event loop, never inside the handler that learnt of the failure.
    void showNextLater()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            showNext();
        });
    }

    void showNext()
    {
        if (m_box || m_waiting.empty())
            return;
        m_shown = std::move(m_waiting.front());
        m_waiting.pop_front();
        // A window closed since its command gave way to the one the user is in now.
        QWidget *parent = m_shown.origin && m_shown.origin->isVisible() ? m_shown.origin->window()
                                                                        : QApplication::activeWindow();
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Orvane Calendar"),
                                    m_shown.message, QMessageBox::Ok, parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        WindowFrame::centreOnOwner(box);
        if (m_shown.count > 1)
            box->setInformativeText(countText(m_shown.count));
        m_box = box;
        connect(box, &QDialog::finished, this, [this] {
            m_box = nullptr;
            showNextLater();
        });
        // Gone with its window, unanswered.
        connect(box, &QObject::destroyed, this, &FailureNotices::showNextLater);
        box->open();
    }

    std::deque<Notice> m_waiting;
    Notice m_shown;
    QPointer<QMessageBox> m_box;
    bool m_scheduled = false;
};

// ---- The starter --------------------------------------------------------------------------

DesktopStarter::DesktopStarter(Report report, Spawn spawn)
    : m_spawn(spawn ? std::move(spawn) : Spawn(&spawnWithNullStreams))
{
    if (!report) {
        m_notices = std::make_unique<FailureNotices>();
        report = [notices = m_notices.get()](const QString &message, QWidget *origin) {
            notices->add(message, origin);
        };
    }
    m_report = std::make_shared<Report>(std::move(report));
}

DesktopStarter::~DesktopStarter() = default;

QByteArray DesktopStarter::resolve(const QString &commandLine, const QByteArray &currentFolder,
                                   QString *error)
{
    const QString line = commandLine.trimmed();
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString program = line.left(space < 0 ? line.size() : space);
    const QString argument = space < 0 ? QString() : line.mid(space + 1).trimmed();

    if (program.compare(QLatin1String("NotePad"), Qt::CaseInsensitive) == 0) {
        // An absolute path, so that no file name can pass for an option of the opener; found
        // by its bytes, as a folder's name need not be valid in the locale's encoding.
        const QByteArray name = QFile::encodeName(argument);
        QByteArray path = name;
        if (!name.startsWith('/'))
            path = currentFolder + (currentFolder.endsWith('/') ? "" : "/") + name;
        struct stat file;
        if (argument.isEmpty() || ::stat(path.constData(), &file) != 0 || !S_ISREG(file.st_mode)) {
            *error = QStringLiteral("The file \u201C%1\u201D could not be opened: there is no "
                                    "such file in the folder %2.")
                         .arg(argument, QFile::decodeName(currentFolder));
            return {};
        }
        return path;
    }
    if (program.compare(QLatin1String("explorer"), Qt::CaseInsensitive) == 0
        && !argument.isEmpty() && !argument.startsWith(QLatin1Char('-'))) {
        return QFile::encodeName(argument);
    }
    *error = QStringLiteral("\u201C%1\u201D could not be started: this desktop has no such "
                            "program.")
                 .arg(line);
    return {};
}

void DesktopStarter::start(const QString &commandLine, WindowStyle, QWidget *origin)
{
    const Report &report = *m_report;
    QString error;
    const QByteArray target = resolve(commandLine, currentFolder(), &error);
    if (target.isEmpty()) {
        report(error, origin);
        return;
    }
    // Told as the system's file dialogs show a name: what is not valid in the locale's
    // encoding as a replacement character.
    const QString shown = QFile::decodeName(target);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        report(couldNotOpen(shown, QStringLiteral("no program to open it with was found "
                                                  "(xdg-open, from the package xdg-utils, is "
                                                  "not installed)")),
               origin);
        return;
    }

    int failure = 0;
    ChildWatch *watch = ChildWatch::instance(&failure);
    const qint64 pid = watch ? m_spawn(QFile::encodeName(opener), target, &failure) : -1;
    if (pid < 0) {
        report(couldNotOpen(shown, startFailure(failure)), origin);
        return;
    }
    // Not ended when the calendar closes: the opened editor or browser outlives it.
    watch->watch(pid_t(pid), [weak = std::weak_ptr<Report>(m_report), shown,
                              from = QPointer<QWidget>(origin)](int status) {
        const std::shared_ptr<Report> later = weak.lock();
        if (!later)
            return;
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            (*later)(couldNotOpen(shown, openerFailure(WEXITSTATUS(status))), from);
        else if (WIFSIGNALED(status))
            (*later)(couldNotOpen(shown, openerKilled(WTERMSIG(status))), from);
    });
}
