#include "form1.h"

#include "buildsettings.h"
#include "calendarview.h"
#include "desktopwindow.h"
#include "firstday.h"
#include "fonts.h"
#include "helpcommands.h"
#include "images.h"
#include "menus.h"
#include "options/optionshost.h"
#include "placement/placement.h"
#include "twips.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QTextDocument>

#include <cmath>

// The window icon's XPM source, as the resources hold it too.
#include "calendar-16.xpm"
#include "calendar-32.xpm"

namespace {

// The designed places, in twips (the client area and the layout's constants are Form1's).
constexpr float ViewWidth = CalendarView::DesignedWidthTwips;
constexpr float ViewHeight = CalendarView::DesignedHeightTwips;
constexpr float NoticeLeft = 120;
constexpr float NoticeTop = 3000;

// A frame of fractional device-independent pixels (QT_SCALE_FACTOR=1.5) leaves the outer size
// a fraction under a whole pixel; that much counts as reached.
constexpr float FrameSlack = 0.01f;

// A text box that only holds its designed text: the about box reads the same text.
void addHiddenText(QWidget *parent, const char *name, const QString &content)
{
    auto *text = new QPlainTextEdit(parent);
    // Straight into the document: given to the box, the text would be laid out at once to
    // keep the cursor in view, and a box that is never shown has no view to keep it in.
    text->document()->setPlainText(content);
    text->setObjectName(QLatin1String(name));
    text->setReadOnly(true);
    text->setEnabled(false);
    text->hide();
}

} // namespace

Form1::Form1(ProgramStarter &starter, TodayFn today, QWidget *parent)
    : QMainWindow(parent)
    , m_starter(starter)
{
    setObjectName(QStringLiteral("Form1"));
    DesktopWindow::setCaption(*this, QStringLiteral("Orvane Calendar"));
    // Before the first picture: compiled in, so that no image plugin is looked for.
    QIcon icon;
    icon.addPixmap(Images::compiledIn(calendar_32, QStringLiteral(":/calendar-32.xpm")));
    icon.addPixmap(Images::compiledIn(calendar_16, QStringLiteral(":/calendar-16.xpm")));
    setWindowIcon(icon);

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    m_calendar = new CalendarView(client);
    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    m_calendar->move(0, 0);
    m_calendar->resize(Twips::toPixels(ViewWidth), Twips::toPixels(ViewHeight));

    m_notice = new QLabel(QString::fromUtf8(BuildSettings::Notice), client);
    m_notice->setObjectName(QStringLiteral("Label1"));
    m_notice->setAutoFillBackground(false); // transparent over the window
    // Its width places it (see layOut): in Arial 7.5 pt the designed notice is 2340 twips wide.
    QFont noticeFont = Fonts::designed({"Arial", "Liberation Sans"});
    noticeFont.setPointSizeF(7.5);
    m_notice->setFont(noticeFont);
    m_notice->adjustSize();
    m_notice->move(Twips::toPixels(NoticeLeft), Twips::toPixels(NoticeTop));

    addHiddenText(client, "Text1", HelpCommands::englishAboutText());
    addHiddenText(client, "Text2", HelpCommands::russianAboutText());

    m_menus = new MainMenus(*this);
    new FirstDayMenu(*m_menus, *m_calendar, this);
    new HelpCommands(*m_menus, m_starter, this);
    connect(m_menus->action(Menus::Item::x), &QAction::triggered, qApp, &QApplication::quit);
    connect(m_menus->action(Menus::Item::Options), &QAction::triggered, this,
            [this] { m_options->open(); });

    // The client area is designed below the menu bar.
    resize(Twips::toPixels(ClientWidth),
           Twips::toPixels(ClientHeight) + menuBar()->sizeHint().height());

    m_options = std::make_unique<OptionsHost>(*m_calendar, m_starter, this);
    load(today);
}

Form1::~Form1() = default;

void Form1::load(const TodayFn &today)
{
    m_calendar->setTodaySource(today);
    // The view's own reading, so that a start at midnight cannot select one day and mark another.
    m_calendar->set(CalendarView::Property::Value, m_calendar->today());
    // Last: the dialog's load reads the view, so the view must be complete by now. It waits
    // for the window's first picture, which it has no part in.
    m_options->preloadAfterFirstPaint();
}

QSize Form1::startSize() const
{
    // The designed client area, grown where the frame leaves the outer size under the minimum.
    const QSize designed(Twips::toPixels(ClientWidth),
                         Twips::toPixels(ClientHeight) + menuBar()->sizeHint().height());
    return designed.expandedTo(minimumClientSize());
}

QSize Form1::minimumClientSize() const
{
    const float minimum = MinimumOuter / Twips::PerPixel;
    return QSize(int(std::ceil(minimum - m_normalFrame.left() - m_normalFrame.right() - FrameSlack)),
                 int(std::ceil(minimum - m_normalFrame.top() - m_normalFrame.bottom() - FrameSlack)));
}

bool Form1::learnNormalFrame()
{
    // A maximized window's frame loses its border, and while the state changes the window
    // manager publishes the new frame before the new size arrives. The frame a user drags is
    // the largest one seen; a smaller one belongs to such a passing state.
    const QMarginsF frame = WindowFrame::margins(this);
    m_normalFrame = QMarginsF(qMax(m_normalFrame.left(), frame.left()),
                              qMax(m_normalFrame.top(), frame.top()),
                              qMax(m_normalFrame.right(), frame.right()),
                              qMax(m_normalFrame.bottom(), frame.bottom()));
    return frame == m_normalFrame;
}

void Form1::showCentred()
{
    // At its designed outer size and place from its first picture; the layout may grow it to
    // its minimum. Until the user takes the window over, a late frame sizes and places it again.
    Placement::showCentred(this, [this] { sizeForFrame(); }, [this] { layOut(); });
}

void Form1::sizeForFrame()
{
    updateMinimumSize();
    resize(startSize());
    layOut();
}

float Form1::outerWidthTwips() const
{
    return float(WindowFrame::outerSize(this).width()) * Twips::PerPixel;
}

float Form1::outerHeightTwips() const
{
    return float(WindowFrame::outerSize(this).height()) * Twips::PerPixel;
}

float Form1::layoutWidthTwips() const
{
    return Twips::fromPixels(centralWidget()->width()) + DesignedFrameWidth;
}

float Form1::layoutHeightTwips() const
{
    return Twips::fromPixels(centralWidget()->height()) + DesignedFrameHeight;
}

void Form1::setOuterWidthTwips(float twips)
{
    const QMarginsF frame = WindowFrame::margins(this);
    resize(int(std::ceil(twips / Twips::PerPixel - frame.left() - frame.right() - FrameSlack)),
           height());
}

void Form1::setOuterHeightTwips(float twips)
{
    const QMarginsF frame = WindowFrame::margins(this);
    resize(width(),
           int(std::ceil(twips / Twips::PerPixel - frame.top() - frame.bottom() - FrameSlack)));
}

void Form1::updateMinimumSize()
{
    learnNormalFrame();
    setMinimumSize(minimumClientSize());
}

void Form1::layOut()
{
    if (isMinimized())
        return;
    // A window manager ignores the window's own resizes while the user drags its frame, so
    // it is also told the minimum; the steps below still spring back where it is not.
    updateMinimumSize();
    // Each step reads the size and the frame anew: a correction above may already have been
    // laid out, and the frame changes with the window's state. Maximized, the window is the
    // window manager's to size, and a frame between states springs nothing back.
    const bool springBack = windowState() == Qt::WindowNoState && learnNormalFrame();
    if (springBack && outerHeightTwips() < MinimumOuter - FrameSlack * Twips::PerPixel)
        setOuterHeightTwips(MinimumOuter);
    if (springBack && outerWidthTwips() < MinimumOuter - FrameSlack * Twips::PerPixel)
        setOuterWidthTwips(MinimumOuter);
    m_calendar->setHeightTwips(layoutHeightTwips() - ViewHeightMargin);
    m_calendar->setWidthTwips(layoutWidthTwips() - ViewWidthMargin);
    // The label's width, not its height, as the layout has always reckoned it; a label
    // taller than the design's still shows its last line whole.
    const float noticeWidth = Twips::fromPixels(m_notice->width());
    const int noticeTop = Twips::toPixels(layoutHeightTwips() - noticeWidth + NoticeOffset);
    m_notice->move(m_notice->x(),
                   qMin(noticeTop, centralWidget()->height() - m_notice->height()));
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layOut();
}

void Form1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Restoring from minimized may bring no resize of its own.
    if (event->type() == QEvent::WindowStateChange)
        layOut();
}
