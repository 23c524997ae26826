#pragma once

#include "programstarter.h"

#include <QList>
#include <QPair>

// Records what the windows ask to start, in place of the desktop.
class RecordingStarter final : public ProgramStarter
{
public:
    void start(const QString &commandLine, WindowStyle style) override
    {
        started.append({commandLine, style});
    }

    QList<QPair<QString, WindowStyle>> started;
};
