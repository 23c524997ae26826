#pragma once

// frmOptions: the modal options dialog. Three pages under a tab strip set how the month view
// looks and show the About texts; every control records its choice in the pending settings,
// and only OK writes them to the view.

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QSizeF>

class CalendarView;
class ColourSwatch;
class CommandButton;
class ContactLabel;
class DropDownList;
class OptionButton;
class ProgramStarter;
class QCheckBox;
class QGroupBox;
class QScreen;
class TabStrip;
class TextBox;
struct PendingSettings;
namespace Designed {
struct InterfaceLanguage;
}

// The controls that frmOptions' code uses after its build. Each is kept by the row of the
// form's table that builds it (frmoptions_form.cpp), which names its member here.
struct OptionsControls
{
    QWidget *picOptions[3] = {};
    TabStrip *tbsOptions = nullptr;
    CommandButton *cmdOK = nullptr;
    CommandButton *cmdCancel = nullptr;
    QGroupBox *Frame1 = nullptr;
    OptionButton *Option1 = nullptr;
    OptionButton *Option2 = nullptr;
    OptionButton *Option3 = nullptr;
    OptionButton *Option4 = nullptr;
    OptionButton *Option5 = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QCheckBox *Check3 = nullptr;
    QCheckBox *Check4 = nullptr;
    QCheckBox *Check5 = nullptr;
    DropDownList *Combo1 = nullptr;
    DropDownList *Combo2 = nullptr;
    DropDownList *Combo3 = nullptr;
    DropDownList *Combo5 = nullptr;
    DropDownList *Combo6 = nullptr;
    TextBox *Text1 = nullptr;
    TextBox *Text2 = nullptr;
    QGroupBox *Frame5 = nullptr;
    ContactLabel *Label8 = nullptr;
    ContactLabel *Label9 = nullptr;
    QList<ColourSwatch *> daySwatches;   // CB1 to CB10
    QList<ColourSwatch *> monthSwatches; // CB11 to CB20
};

// The controls are a private base: the dialog's own code names them as members, and only it.
class frmOptions : public QDialog, private OptionsControls
{
    Q_OBJECT

public:
    // The designed client area, in twips; the real-window checks measure the dialog against
    // it too.
    static constexpr float ClientWidth = 3750;
    static constexpr float ClientHeight = 3960;

    // Loads the dialog without showing it: its controls start in their designed state, then
    // the load handler centres it on `screen` and sets the controls from `view`, which fills
    // `pending` through the controls' handlers. `frameExtra` is what the window frame adds to
    // the client size, where an earlier opening measured it.
    frmOptions(CalendarView &view, ProgramStarter &starter, PendingSettings &pending,
               QScreen *screen = nullptr, QSize frameExtra = {});
    ~frmOptions() override;

    // The top-left corner, in twips, that centres a window of outer size `outer` on a screen
    // of size `screen`; negative where the window is the larger.
    static QPointF centredPosition(QSizeF screen, QSizeF outer);

    // Where a window of outer size `outer`, in pixels, has its top left corner when it is
    // centred on `screen` by centredPosition, in pixels and their fractions.
    static QPointF centredOn(QRect screen, QSizeF outer);

    // The About page's texts as they are kept, each line ended by CR LF.
    static QString aboutText();
    static QString thanksText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The form: builds the controls from their tables (frmoptions_form.cpp).
    void build();
    void connectHandlers();
    void orderFocus();

    // The load handler and its two halves.
    void load(QScreen *screen, QSize frameExtra);
    void centre(QScreen *screen, QSize frameExtra);
    void readView();

    // Handlers of the window, the tab strip and the buttons.
    void formKeyDown(const QKeyEvent *event);
    void tbsOptionsClick();
    void cmdOKClick();
    void cmdCancelClick();
    void label9Click();

    // Handlers that record pending settings.
    void languageClick(int row, bool selected);
    void showLanguage(const Designed::InterfaceLanguage &language);
    void option4Click(bool selected);
    void option5Click(bool selected);
    void gridBoxClick(QCheckBox *clicked);
    void storeGridStyle();
    void check3Click();
    void check4Click();
    void check5Click();
    void combo1Click(int index);
    void combo2Click(int index);
    void combo3Click(int index);
    void combo5Click(int index);
    void combo6Click(int index);
    void daySwatchClick(const ColourSwatch *swatch);
    void monthSwatchClick(const ColourSwatch *swatch);

    CalendarView &m_view;
    ProgramStarter &m_starter;
    PendingSettings &m_pending;

    // The key press the key-down handler saw last, told apart from the next press, which may
    // be kept at the same address, by its key.
    struct Previewed
    {
        const QEvent *event = nullptr;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        bool operator==(const Previewed &) const = default;
    };
    Previewed m_previewed;
};
