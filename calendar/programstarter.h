#pragma once

// Starting another program: the windows build a command line and a window style, and the
// starter hands them to the desktop. Tests put a recording starter in its place.

#include <QString>

#include <functional>

class QWidget;

enum class WindowStyle : int {
    NormalWithFocus = 1,
    MinimizedWithFocus = 2,
};

class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;

    // Starts what `commandLine` names and returns at once, without waiting for it.
    virtual void start(const QString &commandLine, WindowStyle style) = 0;
};

// The starter of this desktop: "NotePad FILE" opens FILE (relative to the current folder)
// in the user's text editor and "explorer ADDRESS" opens a web or mailto: address, both
// through xdg-open with an argument list. What cannot be opened is reported, by default
// in a message box over `messageParent`. The window style has no counterpart in xdg-open.
class DesktopStarter final : public ProgramStarter
{
public:
    using Report = std::function<void(const QString &message)>;

    explicit DesktopStarter(QWidget *messageParent = nullptr, Report report = {});
    void start(const QString &commandLine, WindowStyle style) override;

    // What xdg-open is to open for `commandLine`: an absolute file path or an address;
    // empty with `error` set when the line names nothing this desktop can open.
    static QString resolve(const QString &commandLine, const QString &currentFolder,
                           QString *error);

private:
    Report m_report;
};
