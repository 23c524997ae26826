#pragma once

#include "programstarter.h"

#include <QList>
#include <QPair>

// Records what the windows ask to start, in place of the desktop.
class RecordingStarter final : public ProgramStarter
{
public:
    void start(const QString &commandLine, WindowStyle style, QWidget *origin) override
    {
        started.append({commandLine, style});
        origins.append(origin);
    }

    QList<QPair<QString, WindowStyle>> started;
    QList<QWidget *> origins; // the window that gave each command
};
