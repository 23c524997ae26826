#include "optionshost.h"

#include "firstpaint.h"
#include "frmoptions.h"
#include "windowframe.h"

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

OptionsHost::OptionsHost(CalendarView &view, ProgramStarter &starter, QWidget *mainWindow)
    : m_view(view)
    , m_starter(starter)
    , m_mainWindow(mainWindow)
{
}

// A hidden preloaded dialog goes with its host, and so with the main window.
OptionsHost::~OptionsHost() = default;

void OptionsHost::preload()
{
    // The first use of the dialog selects its English button, which is already selected: the
    // load is all that happens.
    if (!m_dialog)
        load();
}

void OptionsHost::preloadAfterFirstPaint()
{
    // Nothing can reach the dialog before the main window is on screen, and nothing is
    // served until the preload is done: building it after the first paint looks the same.
    if (m_dialog || m_preloadWatch)
        return;
    if (!m_mainWindow) {
        preload();
        return;
    }
    m_preloadWatch = afterFirstPaint(m_mainWindow, [this] {
        m_preloadWatch = nullptr; // done with, though it is deleted only later
        preload();
    });
}

void OptionsHost::finishPreload() const
{
    // Asked for before the first paint: the dialog is loaded on its first use instead.
    if (m_preloadWatch) {
        delete m_preloadWatch.data();
        const_cast<OptionsHost *>(this)->preload();
    }
}

frmOptions *OptionsHost::dialog() const
{
    finishPreload();
    return m_dialog.get();
}

PendingSettings &OptionsHost::pending()
{
    finishPreload();
    return m_pending;
}

const PendingSettings &OptionsHost::pending() const
{
    finishPreload();
    return m_pending;
}

void OptionsHost::open()
{
    finishPreload();
    if (m_dialog && m_dialog->isVisible()) {
        m_dialog->activateWindow();
        return;
    }
    if (!m_dialog)
        load();
    // Loaded before its frame could be measured, it was centred on its client size.
    if (m_frameExtra.isEmpty())
        centreAgainWhenFramed(m_dialog.get(), [d = m_dialog.get()] { d->recentre(); });
    const QPointer<frmOptions> dialog = m_dialog.get();
    dialog->exec();
    if (!dialog)
        return; // destroyed, with this host, while it was open
    m_frameExtra = (dialog->frameGeometry().size() - dialog->size()).expandedTo(QSize(0, 0));
    m_dialog.reset(); // unloaded: its controls go, the pending settings stay
}

void OptionsHost::load()
{
    QScreen *screen = m_mainWindow ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    m_dialog = std::make_unique<frmOptions>(m_view, m_starter, m_pending, screen, m_frameExtra);
}
