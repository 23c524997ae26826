#pragma once

// Starting another program: the windows build a command line and a window style, and the
// starter hands them to the desktop. Tests put a recording starter in its place.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class FailureNotices;

enum class WindowStyle : int {
    NormalWithFocus = 1,
    MinimizedWithFocus = 2,
};

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;

    // Starts what `commandLine` names and returns at once, without waiting for it; `origin`
    // is the window that gave the command, over which a failure is told.
    virtual void start(const QString &commandLine, WindowStyle style, QWidget *origin) = 0;
};

// The starter of this desktop: "NotePad FILE" opens FILE (relative to the current folder)
// in the user's text editor and "explorer ADDRESS" opens a web or mailto: address, both
// through xdg-open with an argument list. A running opener holds no descriptor of ours: all
// of them are watched through one signal pipe, and each is reaped when it ends. What cannot
// be opened is reported, by default in a message over the window that gave the command, one
// message at a time. The window style has no counterpart in xdg-open.
class DesktopStarter final : public ProgramStarter
{
public:
    using Report = std::function<void(const QString &message, QWidget *origin)>;
    // Starts `program` with the one `argument`, both as the bytes the system gets; returns
    // the child's process id, or -1 with `error` set to the errno value.
    using Spawn = std::function<qint64(const QByteArray &program, const QByteArray &argument,
                                       int *error)>;

    explicit DesktopStarter(Report report = {}, Spawn spawn = {});
    ~DesktopStarter() override;
    void start(const QString &commandLine, WindowStyle style, QWidget *origin) override;

    // What xdg-open is to open for `commandLine`: an absolute file path or an address, as
    // the bytes it gets; empty with `error` set when the line names nothing this desktop can
    // open. `currentFolder` is the folder's path as the system has it: a name that is not
    // valid in the locale's encoding survives only as bytes.
    static QByteArray resolve(const QString &commandLine, const QByteArray &currentFolder,
                              QString *error);

private:
    std::unique_ptr<FailureNotices> m_notices;
    // Shared with the watches of running openers, which outlive the starter harmlessly.
    std::shared_ptr<Report> m_report;
    Spawn m_spawn;
};
