#include "optionshost.h"

#include "firstpaint.h"
#include "frmoptions.h"
#include "placement/placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// While the modal dialog is open the main window takes no input, so the dialog must stay
// within reach. Where a window manager minimizes it anyway, the main window goes with it
// (its task bar entry is the way back; some window managers will not activate a window
// whose modal dialog is minimized), and activating or restoring the main window brings the
// dialog back.
class ModalGuard : public QObject
{
public:
    ModalGuard(QWidget *dialog, QWidget *mainWindow)
        : m_dialog(dialog)
        , m_mainWindow(mainWindow)
    {
        dialog->installEventFilter(this);
        if (QWindow *window = dialog->windowHandle())
            window->installEventFilter(this);
        if (mainWindow)
            mainWindow->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
            if (w && m_mainWindow && w == m_mainWindow->windowHandle())
                bringBack();
        });
    }

private:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog) {
            if (event->type() == QEvent::WindowStateChange && m_dialog->isMinimized()
                && m_mainWindow && !m_mainWindow->isMinimized())
                m_mainWindow->showMinimized();
            return false;
        }
        if (m_dialog && watched == m_dialog->windowHandle()) {
            // The focus that went to the main window while the dialog was off screen stays
            // there when the window manager gives the dialog back without focusing it: Qt
            // hands a blocked window's focus to its modal dialog only while that is exposed.
            if (event->type() == QEvent::Expose && m_dialog->windowHandle()->isExposed()
                && mainWindowHasFocus())
                QTimer::singleShot(0, m_dialog, [this] { takeFocusBack(); });
            return false;
        }
        switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
        case QEvent::Show:
            if (m_mainWindow && !m_mainWindow->isMinimized())
                bringBack();
            break;
        default:
            break;
        }
        return false;
    }

    void bringBack()
    {
        if (!m_dialog || !m_dialog->isVisible())
            return;
        if (!m_dialog->isMinimized()) {
            takeFocusBack();
            return;
        }
        m_dialog->setWindowState(m_dialog->windowState() & ~Qt::WindowMinimized);
        m_dialog->raise();
        m_dialog->activateWindow();
    }

    bool mainWindowHasFocus() const
    {
        return m_mainWindow && QGuiApplication::focusWindow()
            && QGuiApplication::focusWindow() == m_mainWindow->windowHandle();
    }

    // Keys go to Qt's focus window, and the blocked main window would drop them all.
    void takeFocusBack()
    {
        if (m_dialog && m_dialog->isVisible() && !m_dialog->isMinimized() && mainWindowHasFocus())
            m_dialog->activateWindow();
    }

    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_mainWindow;
};

} // namespace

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
    const QPointer<frmOptions> dialog = m_dialog.get();
    // Owned by the main window for the window manager, off the task bar, and centred as its
    // load centred it, on the screen, but with the frame it is about to get and on the
    // monitor that holds the main window now: the preloaded dialog was centred on the one
    // that held it at start.
    WindowFrame::attachDialog(dialog, m_mainWindow);
    WindowFrame::centreBox(dialog, m_mainWindow, [main = m_mainWindow](QSizeF outer) {
        return frmOptions::centredOn(WindowFrame::screenOf(main)->geometry(), outer);
    });
    const ModalGuard guard(dialog, m_mainWindow);
    dialog->exec();
    if (!dialog)
        return; // destroyed, with this host, while it was open
    m_frameExtra = (dialog->frameGeometry().size() - dialog->size()).expandedTo(QSize(0, 0));
    m_dialog.reset(); // unloaded: its controls go, the pending settings stay
}

void OptionsHost::load()
{
    m_dialog = std::make_unique<frmOptions>(m_view, m_starter, m_pending,
                                            WindowFrame::screenOf(m_mainWindow), m_frameExtra);
}
