#pragma once

// Starting another program: the windows build a command line and a window style, and the
// starter hands them to the desktop. Tests put a recording starter in its place.

#include <QString>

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
// in the user's text editor, "explorer ADDRESS" opens a web or mailto: address, both
// through xdg-open with an argument list. What cannot be opened is explained in a message
// box over `messageParent`.
class DesktopStarter final : public ProgramStarter
{
public:
    explicit DesktopStarter(QWidget *messageParent = nullptr);
    void start(const QString &commandLine, WindowStyle style) override;

private:
    QWidget *m_messageParent;
};
