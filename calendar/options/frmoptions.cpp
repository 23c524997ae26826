// frmOptions' behaviour: the load handler, the keys, and the handlers that record the
// pending settings. The controls themselves are built from the tables in frmoptions_form.cpp.

#include "frmoptions.h"

#include "calendarview.h"
#include "designedvalues.h"
#include "optionswidgets.h"
#include "pendingsettings.h"
#include "programstarter.h"
#include "tabstrip.h"
#include "twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScreen>

using P = CalendarView::Property;

namespace {

constexpr float PageLeftShown = 210;
constexpr float PageLeftAway = -20000;

constexpr qint16 PressedCode = Designed::cellStyleCode(CellEffect::Pressed);
constexpr qint16 RaisedCode = Designed::cellStyleCode(CellEffect::Raised);

QVariant int16(qint16 value)
{
    return QVariant::fromValue(value);
}

} // namespace

void frmOptions::connectHandlers()
{
    connect(tbsOptions, &TabStrip::click, this, &frmOptions::tbsOptionsClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOptions::cmdCancelClick);
    connect(Label9, &ContactLabel::clicked, this, &frmOptions::label9Click);

    // An option button's handler runs when its selection changes, from code or by the user,
    // and also when the user clicks it while it is already selected.
    const auto connectOption = [this](OptionButton *button, auto handler) {
        connect(button, &QRadioButton::toggled, this, handler);
        connect(button, &OptionButton::reselected, this, [handler] { handler(true); });
    };
    OptionButton *const languages[] = {Option1, Option2, Option3};
    for (int row = 0; row < 3; ++row)
        connectOption(languages[row], [this, row](bool selected) { languageClick(row, selected); });
    connectOption(Option4, [this](bool selected) { option4Click(selected); });
    connectOption(Option5, [this](bool selected) { option5Click(selected); });

    connect(Check1, &QCheckBox::toggled, this, [this] { gridBoxClick(Check1); });
    connect(Check2, &QCheckBox::toggled, this, [this] { gridBoxClick(Check2); });
    connect(Check3, &QCheckBox::toggled, this, &frmOptions::check3Click);
    connect(Check4, &QCheckBox::toggled, this, &frmOptions::check4Click);
    connect(Check5, &QCheckBox::toggled, this, &frmOptions::check5Click);

    connect(Combo1, &QComboBox::currentIndexChanged, this, &frmOptions::combo1Click);
    connect(Combo2, &QComboBox::currentIndexChanged, this, &frmOptions::combo2Click);
    connect(Combo3, &QComboBox::currentIndexChanged, this, &frmOptions::combo3Click);
    connect(Combo5, &QComboBox::currentIndexChanged, this, &frmOptions::combo5Click);
    connect(Combo6, &QComboBox::currentIndexChanged, this, &frmOptions::combo6Click);

    for (ColourSwatch *day : daySwatches)
        connect(day, &ColourSwatch::clicked, this, [this, day] { daySwatchClick(day); });
    for (ColourSwatch *month : monthSwatches)
        connect(month, &ColourSwatch::clicked, this, [this, month] { monthSwatchClick(month); });
}

// ---- The load handler ------------------------------------------------------------------

QPointF frmOptions::centredPosition(QSizeF screen, QSizeF outer)
{
    // Single precision, as the window's measures are kept.
    const float left = (float(screen.width()) - float(outer.width())) / 2.0f;
    const float top = (float(screen.height()) - float(outer.height())) / 2.0f;
    return {left, top};
}

void frmOptions::load(QScreen *screen, QSize frameExtra)
{
    centre(screen, frameExtra);

    // A fresh dialog shows English, hidden date selectors and no style until the view says
    // otherwise; record that, so that OK never applies a choice from a cancelled opening.
    m_pending.TLang = int16(Designed::kInterfaceLanguages[0].code);
    m_pending.DateSelect = int16(0);
    m_pending.CalStyle = QVariant();

    readView();

    // Until the first switch three pages would lie over one another; show tab 1's alone.
    tbsOptionsClick();
    tbsOptions->tabBar()->setFocus();
}

void frmOptions::centre(QScreen *screen, QSize frameExtra)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is known once the window has been shown; before that, as measured earlier.
    QSize outer = frameGeometry().size();
    if (outer == size() && frameExtra.isValid())
        outer += frameExtra;
    move(centredOn(screen->geometry(), QSizeF(outer)).toPoint());
}

QPointF frmOptions::centredOn(QRect screen, QSizeF outer)
{
    // A frame may take fractions of a device-independent pixel at fractional scales.
    const auto twipsOf = [](qreal pixels) { return float(pixels) * Twips::PerPixel; };
    const QPointF twips = centredPosition(
        QSizeF(Twips::fromPixels(screen.width()), Twips::fromPixels(screen.height())),
        QSizeF(twipsOf(outer.width()), twipsOf(outer.height())));
    // Not yet rounded to whole pixels: where the client goes inside a frame of fractional
    // pixels, it is rounded once.
    return QPointF(screen.topLeft()) + twips / qreal(Twips::PerPixel);
}

void frmOptions::readView()
{
    // Nothing below writes to the view, so one reading of each property serves all its tests.
    const int firstWeekday = m_view.get(P::FirstWeekday).toInt();
    const int dayNameLength = m_view.get(P::DayNameLength).toInt();
    const bool dateSelectors = m_view.get(P::DateSelectors).toBool();
    const int cellEffect = m_view.get(P::CellEffect).toInt();
    const bool vertical = m_view.get(P::VerticalGrid).toBool();
    const bool horizontal = m_view.get(P::HorizontalGrid).toBool();
    const int monthNameLength = m_view.get(P::MonthNameLength).toInt();

    // Each setting that changes a control runs its handler there and then, so the order
    // below is the order in which the pending settings are recorded.
    for (const Designed::Weekday &day : Designed::kWeekdays)
        if (firstWeekday == day.firstWeekday)
            Combo1->setCurrentText(QString::fromUtf8(day.entry));

    for (const Designed::NameLength &length : Designed::kDayNameLengths)
        if (dayNameLength == length.viewValue)
            Combo2->setCurrentText(QString::fromUtf8(length.entry));

    Check5->setChecked(dateSelectors);

    // Before the grid boxes, which are still unchecked: "As gird" records no style yet.
    if (cellEffect == CellEffect::Flat)
        Option4->setChecked(true);

    // The grid boxes follow the view's lines whatever its cells, horizontal first; with no
    // lines at all neither is set.
    if (horizontal || vertical) {
        Check1->setChecked(horizontal);
        Check2->setChecked(vertical);
    }

    // "As cells" checks Raised where neither effect box is checked; then the pair is set to
    // the view's effect, Pressed first.
    if (cellEffect == CellEffect::Pressed || cellEffect == CellEffect::Raised) {
        Option5->setChecked(true);
        Check3->setChecked(cellEffect == CellEffect::Pressed);
        Check4->setChecked(cellEffect == CellEffect::Raised);
    }

    for (const Designed::NameLength &length : Designed::kMonthNameLengths)
        if (monthNameLength == length.viewValue)
            Combo5->setCurrentText(QString::fromUtf8(length.entry));

    // Each pending colour starts as the view's own, so an OK without a swatch click leaves
    // both colours as they were.
    m_pending.DayCol = QVariant::fromValue(Pending::toColour(m_view.get(P::DayColor)));
    m_pending.MonCol = QVariant::fromValue(Pending::toColour(m_view.get(P::MonthColor)));
}

// ---- Window, tab strip and buttons -------------------------------------------------------

bool frmOptions::eventFilter(QObject *watched, QEvent *event)
{
    // A key goes to the focused control first and then up through its containers while they
    // ignore it; the key-down handler sees each press at its first arrival only.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const Previewed press{event, key->key(), key->modifiers()};
        if (!(press == m_previewed)) {
            m_previewed = press;
            formKeyDown(key);
        }
    } else if (event->type() == QEvent::KeyRelease) {
        m_previewed = {}; // the next press of this key is a new one, wherever it is kept
    }
    return QDialog::eventFilter(watched, event); // the key goes on unchanged
}

// Not a QShortcut: the key preview sees Ctrl+Tab, acts, and passes the key on unchanged.
void frmOptions::formKeyDown(const QKeyEvent *event)
{
    const auto shift = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() != Qt::Key_Tab || shift != Qt::ControlModifier)
        return;
    const int selected = tbsOptions->selectedIndex();
    const int count = tbsOptions->count();
    tbsOptions->setSelectedIndex(selected == count ? 1 : selected + 1);
}

void frmOptions::keyPressEvent(QKeyEvent *event)
{
    // Escape presses Cancel, as its Cancel flag asks. Not a shortcut: a shortcut would take
    // the key from an open list or menu, which closes with it and leaves the dialog as it is.
    if (event->matches(QKeySequence::Cancel)) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmOptions::tbsOptionsClick()
{
    const int count = tbsOptions->count();
    for (int i = 0; i < count; ++i) {
        QWidget *page = picOptions[i];
        const bool shown = i == tbsOptions->selectedIndex() - 1;
        page->move(Twips::toPixels(shown ? PageLeftShown : PageLeftAway), page->y());
        page->setEnabled(shown);
    }
}

void frmOptions::cmdOKClick()
{
    for (const PropertyWrite &write : Pending::apply(m_pending))
        m_view.set(write.property, write.value);
    accept();
}

void frmOptions::cmdCancelClick()
{
    reject();
}

void frmOptions::label9Click()
{
    m_starter.start(QStringLiteral("explorer mailto:") + Label9->text(),
                    WindowStyle::MinimizedWithFocus, this);
}

// ---- Handlers that record pending settings ----------------------------------------------

void frmOptions::languageClick(int row, bool selected)
{
    if (!selected)
        return;
    const Designed::InterfaceLanguage &language = Designed::kInterfaceLanguages[row];
    m_pending.TLang = int16(language.code);
    showLanguage(language);
}

void frmOptions::showLanguage(const Designed::InterfaceLanguage &language)
{
    Frame1->setTitle(QString::fromUtf8(language.frame));
    Option1->setText(QString::fromUtf8(language.english));
    Option2->setText(QString::fromUtf8(language.russian));
    Option3->setText(QString::fromUtf8(language.turkish));
}

void frmOptions::option4Click(bool selected)
{
    if (!selected)
        return;
    storeGridStyle();
}

void frmOptions::option5Click(bool selected)
{
    if (!selected)
        return;
    if (!Check3->isChecked() && !Check4->isChecked())
        Check4->setChecked(true);
    if (Check3->isChecked())
        m_pending.CalStyle = int16(PressedCode);
    if (Check4->isChecked())
        m_pending.CalStyle = int16(RaisedCode);
}

void frmOptions::gridBoxClick(QCheckBox *clicked)
{
    // The last grid box left checked cannot be unchecked; putting it back runs this handler
    // again, nested, before the lines below.
    if (!Check1->isChecked() && !Check2->isChecked())
        clicked->setChecked(true);
    if (!Option4->isChecked())
        return;
    storeGridStyle();
}

void frmOptions::storeGridStyle()
{
    // Horizontal only, vertical only or both; with neither the style stays as it was.
    if (const Designed::CellStyle *style =
            Designed::gridStyle(Check1->isChecked(), Check2->isChecked()))
        m_pending.CalStyle = int16(style->code);
}

void frmOptions::check3Click()
{
    // Pressed and Raised exclude each other; the nested run of the other box's handler
    // finds this box already set and ends there.
    if (Check3->isChecked()) {
        Check4->setChecked(false);
        m_pending.CalStyle = int16(PressedCode);
    }
    if (!Check3->isChecked()) {
        Check4->setChecked(true);
        m_pending.CalStyle = int16(RaisedCode);
    }
}

void frmOptions::check4Click()
{
    if (Check4->isChecked()) {
        Check3->setChecked(false);
        m_pending.CalStyle = int16(RaisedCode);
    }
    if (!Check4->isChecked()) {
        Check3->setChecked(true);
        m_pending.CalStyle = int16(PressedCode);
    }
}

void frmOptions::check5Click()
{
    if (Check5->isChecked())
        m_pending.DateSelect = int16(1);
    if (!Check5->isChecked())
        m_pending.DateSelect = int16(0);
}

void frmOptions::combo1Click(int index)
{
    if (index >= 0)
        m_pending.FirstDay = Combo1->itemText(index);
}

void frmOptions::combo2Click(int index)
{
    if (index >= 0)
        m_pending.DayLen = Combo2->itemText(index);
}

void frmOptions::combo3Click(int index)
{
    if (index >= 0)
        m_pending.DaySize = Pending::leadingNumber(Combo3->itemText(index));
}

void frmOptions::combo5Click(int index)
{
    if (index >= 0)
        m_pending.MonLen = Combo5->itemText(index);
}

void frmOptions::combo6Click(int index)
{
    if (index >= 0)
        m_pending.MonSize = Pending::leadingNumber(Combo6->itemText(index));
}

void frmOptions::daySwatchClick(const ColourSwatch *swatch)
{
    m_pending.DayCol = QVariant::fromValue(qint32(swatch->colour()));
}

void frmOptions::monthSwatchClick(const ColourSwatch *swatch)
{
    m_pending.MonCol = QVariant::fromValue(qint32(swatch->colour()));
}
