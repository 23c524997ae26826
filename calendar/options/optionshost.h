#pragma once

// Owns the options dialog's lifetime for the main window: the hidden preload at start, the
// modal openings, the unloads, and the pending settings that outlive every unload.

#include "pendingsettings.h"

#include <QPointer>
#include <QSize>

#include <memory>

class CalendarView;
class ProgramStarter;
class QWidget;
class frmOptions;

class OptionsHost
{
public:
    OptionsHost(CalendarView &view, ProgramStarter &starter, QWidget *mainWindow);
    ~OptionsHost();

    // Loads the dialog without showing it (its load handler runs).
    void preload();

    // The same preload, once the main window is first on screen and before anything the user
    // does is served; asking for the dialog or the pending settings loads it at once.
    void preloadAfterFirstPaint();

    // Shows the dialog modal, loading it first unless it is still loaded; returns once it
    // has been unloaded.
    void open();

    // The dialog while it is loaded, null while it is unloaded.
    frmOptions *dialog() const;

    // The pending settings, kept for the whole run.
    PendingSettings &pending();
    const PendingSettings &pending() const;

private:
    void load();
    void finishPreload() const;

    CalendarView &m_view;
    ProgramStarter &m_starter;
    QWidget *m_mainWindow;
    PendingSettings m_pending;
    std::unique_ptr<frmOptions> m_dialog;
    QSize m_frameExtra{0, 0}; // what the window frame added, as the last opening measured it
    QPointer<QObject> m_preloadWatch; // set while a preload waits for the first paint
};
