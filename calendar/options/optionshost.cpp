#include "optionshost.h"

// Placeholder until the options dialog lands.
OptionsHost::OptionsHost(CalendarView &view, ProgramStarter &starter, QWidget *mainWindow)
    : m_view(view)
    , m_starter(starter)
    , m_mainWindow(mainWindow)
{
}

OptionsHost::~OptionsHost() = default;

void OptionsHost::preload()
{
}

void OptionsHost::open()
{
}
