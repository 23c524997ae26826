#pragma once

// Form1: the main window. It holds the month view Calendar1, the notice Label1 under it,
// the two hidden about texts and the menu bar, and lays the view out on every resize.

#include "calendarview.h"
#include "today.h"

#include <QMainWindow>
#include <QMarginsF>

#include <memory>

class MainMenus;
class OptionsHost;
class ProgramStarter;
class QLabel;

class Form1 : public QMainWindow
{
    Q_OBJECT

public:
    using TodayFn = ::TodayFn;

    // The designed client area below the menu bar, in twips; the real-window checks measure
    // the window against these figures too.
    static constexpr float ClientWidth = 5730;
    static constexpr float ClientHeight = 3210;
    // The layout's constants: the least outer size, and what places the view and the notice.
    static constexpr float MinimumOuter = 4000;
    static constexpr float ViewHeightMargin = 1000;
    static constexpr float ViewWidthMargin = 100;
    static constexpr float NoticeOffset = 1400;
    // The view and the notice are placed for the frame the design was drawn for: the one with
    // which the designed client area gives the designed view (25 x 790 twips, caption and menu
    // bar included). A window manager's taller title bar or wider borders would otherwise push
    // them out of the client area; the minimum and the centring keep the real frame.
    static constexpr float DesignedFrameWidth =
        CalendarView::DesignedWidthTwips + ViewWidthMargin - ClientWidth;
    static constexpr float DesignedFrameHeight =
        CalendarView::DesignedHeightTwips + ViewHeightMargin - ClientHeight;

    // Creates the window and runs its load step; `today` is the clock that the load step
    // and the view's mark of today read.
    explicit Form1(ProgramStarter &starter, TodayFn today = clockToday,
                   QWidget *parent = nullptr);
    ~Form1() override;

    // Shows the window for the first time, laid out and centred on its screen.
    void showCentred();

    // The outer size (frame, caption and menu bar included) in twips.
    float outerWidthTwips() const;
    float outerHeightTwips() const;
    // The outer size that places the view and the notice: the client area below the menu bar
    // with the designed frame around it, whatever frame the window manager draws.
    float layoutWidthTwips() const;
    float layoutHeightTwips() const;

    CalendarView *calendar() const { return m_calendar; }
    OptionsHost &options() const { return *m_options; }
    MainMenus &menus() const { return *m_menus; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void load(const TodayFn &today);
    void layOut();
    void sizeForFrame();
    QSize startSize() const;
    QSize minimumClientSize() const;
    void updateMinimumSize();
    bool learnNormalFrame();
    void setOuterWidthTwips(float twips);
    void setOuterHeightTwips(float twips);

    ProgramStarter &m_starter;
    CalendarView *m_calendar = nullptr;
    QLabel *m_notice = nullptr;
    MainMenus *m_menus = nullptr;
    std::unique_ptr<OptionsHost> m_options;
    // The frame of the window in its normal state: the minimum and the spring-back hold to it
    // for the whole run, also once placing (which keeps its own frame) has ended.
    QMarginsF m_normalFrame;
};
