#pragma once

// Owns the options dialog's lifetime for the main window: the hidden preload at start, the
// modal openings, the unloads, and the pending settings that outlive every unload.

class CalendarView;
class ProgramStarter;
class QWidget;

class OptionsHost
{
public:
    OptionsHost(CalendarView &view, ProgramStarter &starter, QWidget *mainWindow);
    ~OptionsHost();

    // Loads the dialog without showing it (its load handler runs).
    void preload();

    // Shows the dialog modal, loading it first unless it is still loaded; returns once it
    // has been unloaded.
    void open();

private:
    CalendarView &m_view;
    ProgramStarter &m_starter;
    QWidget *m_mainWindow;
};
