// Where a fixed colour meets the desktop's palette: the contrast figures, the colours kept
// readable, and the face a part with fixed colours takes on a light and on a dark desktop;
// the controls' edges that the style draws at 3:1, and the list a drop-down list opens.

#include "../darkdesktop.h"
#include "designedface.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>
#include <QTest>
#include <QWidget>

#include <memory>

class tst_DesignedFace : public QObject
{
    Q_OBJECT

private slots:
    void contrastFigures_data();
    void contrastFigures();
    void readable_data();
    void readable();
    void standardLightIsQtsOwn();
    void face_data();
    void face();
    void keptPartsFollowTheDesktop();
    void edges_data();
    void edges();
    void openListTakesItsControlsFace_data();
    void openListTakesItsControlsFace();
    void chosenMenuEntryReads_data();
    void chosenMenuEntryReads();
};

void tst_DesignedFace::contrastFigures_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // Figures WCAG's own examples and any contrast checker give.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << 1.0;
    QTest::newRow("blue on white") << QColor(0, 0, 255) << QColor(Qt::white) << 8.59;
    QTest::newRow("red on white") << QColor(255, 0, 0) << QColor(Qt::white) << 4.0;
    QTest::newRow("the AA grey on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("either way round") << QColor(Qt::white) << QColor(0x76, 0x76, 0x76) << 4.54;
}

void tst_DesignedFace::contrastFigures()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(DesignedFace::contrast(a, b) - ratio) < 0.01,
             qPrintable(QString::number(DesignedFace::contrast(a, b))));
}

void tst_DesignedFace::readable_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("against");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<bool>("darker"); // which way it must move, when it moves
    const double aa = DesignedFace::ReadableRatio;
    QTest::newRow("black on white stays") << QColor(Qt::black) << QColor(Qt::white) << aa << true;
    QTest::newRow("a dimmed day on the light palette")
        << QColor(0xbe, 0xbe, 0xbe) << QColor(0xef, 0xef, 0xef) << 5.0 << true;
    QTest::newRow("a dimmed day on the dark palette")
        << QColor(0x82, 0x82, 0x82) << QColor(0x32, 0x32, 0x32) << 5.0 << false;
    QTest::newRow("the selection's fill under white")
        << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::white) << aa << true;
    QTest::newRow("the selection's fill under black")
        << QColor(0x30, 0x8c, 0xc6) << QColor(Qt::black) << 7.0 << false;
    // Against a mid grey no lighter colour reads: it goes to the dark side instead.
    QTest::newRow("past a mid grey") << QColor(0x90, 0x90, 0x90) << QColor(0x8a, 0x8a, 0x8a)
                                     << aa << true;
    // The style's edges: the window a shade darker, which on a dark window can only stand
    // out by going past it, to the light side.
    const double controls = DesignedFace::ControlRatio;
    QTest::newRow("an edge on the light palette")
        << QColor(0xab, 0xab, 0xab) << QColor(0xef, 0xef, 0xef) << controls << true;
    QTest::newRow("an edge on the dark palette")
        << QColor(0x23, 0x23, 0x23) << QColor(0x32, 0x32, 0x32) << controls << false;
}

void tst_DesignedFace::readable()
{
    QFETCH(QColor, colour);
    QFETCH(QColor, against);
    QFETCH(double, ratio);
    QFETCH(bool, darker);
    const QColor seen = DesignedFace::readable(colour, against, ratio);
    const double reads = DesignedFace::contrast(seen, against);
    QVERIFY2(reads >= ratio, qPrintable(QStringLiteral("%1 reads %2").arg(seen.name()).arg(reads)));
    if (DesignedFace::contrast(colour, against) >= ratio) {
        QCOMPARE(seen, colour);
        return;
    }
    // Moved no further than it must, along the line to black or white: a grey stays grey,
    // the selection's blue stays blue.
    QVERIFY2(reads < ratio + 0.5, qPrintable(QString::number(reads)));
    QCOMPARE(DesignedFace::luminance(seen) < DesignedFace::luminance(against), darker);
    QCOMPARE(seen.blue() >= seen.red() && seen.blue() >= seen.green(),
             colour.blue() >= colour.red() && colour.blue() >= colour.green());
    if (colour.red() == colour.green() && colour.green() == colour.blue())
        QVERIFY(seen.red() == seen.green() && seen.green() == seen.blue());
}

void tst_DesignedFace::standardLightIsQtsOwn()
{
    // The light palette that the fixed colours meet on a dark desktop is the one that every
    // program has with no desktop theme, as here.
    const QPalette qt = QApplication::palette();
    const QPalette ours = DesignedFace::standardLight();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            if (r == QPalette::NoRole)
                continue;
            QVERIFY2(ours.color(group, r).rgba() == qt.color(group, r).rgba(),
                     qPrintable(QStringLiteral("group %1 role %2: %3, Qt's %4")
                                    .arg(group).arg(role).arg(ours.color(group, r).name(QColor::HexArgb),
                                                              qt.color(group, r).name(QColor::HexArgb))));
        }
    }
    QVERIFY(!DesignedFace::isDark(ours));
    QVERIFY(DesignedFace::isDark(adwaitaDark()));
}

void tst_DesignedFace::face_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
}

void tst_DesignedFace::face()
{
    QFETCH(bool, dark);
    const QPalette desktop = dark ? adwaitaDark() : DesignedFace::standardLight();
    const QPalette face = DesignedFace::faceFor(desktop, {{QPalette::Window, Qt::white}});
    QCOMPARE(face.color(QPalette::Window), QColor(Qt::white)); // the fixed colour, always
    if (dark) {
        // Every other colour the light palette's, so that nothing of the dark one meets it.
        const QPalette light = DesignedFace::standardLight();
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::Base, QPalette::Button,
                          QPalette::ButtonText, QPalette::Highlight, QPalette::HighlightedText})
            QCOMPARE(face.color(role), light.color(role));
        QCOMPARE(face.color(QPalette::Disabled, QPalette::WindowText),
                 light.color(QPalette::Disabled, QPalette::WindowText));
    } else {
        // Only the fixed colour of its own: the rest is left to follow the desktop.
        const QPalette shown = face.resolve(adwaitaDark());
        QCOMPARE(shown.color(QPalette::WindowText), adwaitaDark().color(QPalette::WindowText));
        QCOMPARE(shown.color(QPalette::Window), QColor(Qt::white));
    }
}

void tst_DesignedFace::keptPartsFollowTheDesktop()
{
    QWidget window;
    auto *part = new QWidget(&window);
    auto *text = new QLabel(QStringLiteral("text"), part);
    DesignedFace::keep(part, {{QPalette::Window, Qt::white}});
    const QColor lightText = QApplication::palette().color(QPalette::WindowText);
    QCOMPARE(part->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(text->palette().color(QPalette::WindowText), lightText);

    {
        // The desktop turns dark while the part is on screen: the part, and what it holds,
        // take the light palette under the fixed white; the window around it goes dark.
        const DarkDesktop dark;
        QCOMPARE(window.palette().color(QPalette::Window), adwaitaDark().color(QPalette::Window));
        QCOMPARE(part->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(part->palette().color(QPalette::WindowText),
                 DesignedFace::standardLight().color(QPalette::WindowText));
        QCOMPARE(text->palette().color(QPalette::WindowText),
                 DesignedFace::standardLight().color(QPalette::WindowText));
        QVERIFY(DesignedFace::contrast(text->palette().color(QPalette::WindowText),
                                       part->palette().color(QPalette::Window))
                >= DesignedFace::ReadableRatio);
    }
    // Light again: it follows the desktop once more.
    QCOMPARE(part->palette().color(QPalette::WindowText), lightText);
    QCOMPARE(part->palette().color(QPalette::Window), QColor(Qt::white));

    // Made on a dark desktop, it starts on the light palette.
    const DarkDesktop dark;
    QWidget later;
    DesignedFace::keep(&later);
    QCOMPARE(later.palette().color(QPalette::Window),
             DesignedFace::standardLight().color(QPalette::Window));
}

namespace {

// The application's style the readable one for a test's time, however the test ends.
class ReadableStyleInUse
{
public:
    ReadableStyleInUse()
        : m_before(QApplication::style()->name())
    {
        QApplication::setStyle(new DesignedFace::ReadableStyle(QStringLiteral("Fusion")));
    }
    ~ReadableStyleInUse() { QApplication::setStyle(m_before); }
    ReadableStyleInUse(const ReadableStyleInUse &) = delete;
    ReadableStyleInUse &operator=(const ReadableStyleInUse &) = delete;

private:
    QString m_before;
};

// The style over Fusion, whichever style the desktop names.
QStyle *readableStyle()
{
    static auto *style = new DesignedFace::ReadableStyle(QStringLiteral("Fusion"));
    return style;
}

// How far the element that `draw` paints on a window of `palette` stands out from that window
// at its strongest pixel.
template<typename Draw>
double standsOut(const QPalette &palette, Draw draw)
{
    QImage image(96, 48, QImage::Format_RGB32);
    const QColor window = palette.color(QPalette::Window);
    image.fill(window);
    QPainter painter(&image);
    draw(&painter, QRect(8, 8, 80, 32));
    painter.end();
    double most = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, DesignedFace::contrast(image.pixelColor(x, y), window));
    return most;
}

enum class Edge { CheckBox, OptionButton, Pane, Tab, SelectedTab };

} // namespace

void tst_DesignedFace::edges_data()
{
    QTest::addColumn<Edge>("edge");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("focused"); // by the keyboard
    const struct
    {
        const char *name;
        Edge edge;
        bool focus;
    } elements[] = {
        {"unticked check box", Edge::CheckBox, false},
        {"unticked check box with the focus", Edge::CheckBox, true},
        {"unselected option button", Edge::OptionButton, false},
        {"unselected option button with the focus", Edge::OptionButton, true},
        {"tab strip's pane", Edge::Pane, false},
        {"tab", Edge::Tab, false},
        {"selected tab", Edge::SelectedTab, false},
    };
    for (const auto &e : elements)
        for (const bool dark : {false, true})
            QTest::addRow("%s, %s", e.name, dark ? "dark" : "light") << e.edge << dark << e.focus;
}

void tst_DesignedFace::edges()
{
    QFETCH(Edge, edge);
    QFETCH(bool, dark);
    QFETCH(bool, focused);
    const QPalette palette = dark ? adwaitaDark() : DesignedFace::standardLight();
    QStyle *style = readableStyle();
    const double seen = standsOut(palette, [&](QPainter *painter, QRect room) {
        QStyle::State state = QStyle::State_Enabled;
        if (focused)
            state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        switch (edge) {
        case Edge::CheckBox:
        case Edge::OptionButton: {
            QStyleOptionButton box;
            box.palette = palette;
            box.state = state | QStyle::State_Off;
            box.rect = QRect(room.topLeft(), QSize(13, 13)); // the designed indicators' size
            style->drawPrimitive(edge == Edge::CheckBox ? QStyle::PE_IndicatorCheckBox
                                                        : QStyle::PE_IndicatorRadioButton,
                                 &box, painter);
            break;
        }
        case Edge::Pane: {
            QStyleOptionTabWidgetFrame pane;
            pane.palette = palette;
            pane.state = state;
            pane.shape = QTabBar::RoundedNorth;
            pane.rect = room;
            style->drawPrimitive(QStyle::PE_FrameTabWidget, &pane, painter);
            break;
        }
        case Edge::Tab:
        case Edge::SelectedTab: {
            QStyleOptionTab tab;
            tab.palette = palette;
            tab.state = state | (edge == Edge::SelectedTab ? QStyle::State_Selected
                                                            : QStyle::State_None);
            tab.shape = QTabBar::RoundedNorth;
            tab.position = QStyleOptionTab::Middle;
            tab.rect = room;
            style->drawControl(QStyle::CE_TabBarTabShape, &tab, painter);
            break;
        }
        }
    });
    QVERIFY2(seen >= DesignedFace::ControlRatio, qPrintable(QString::number(seen)));
}

void tst_DesignedFace::openListTakesItsControlsFace_data()
{
    face_data(); // on a light and on a dark desktop
}

void tst_DesignedFace::openListTakesItsControlsFace()
{
    QFETCH(bool, dark);
    const ReadableStyleInUse style;
    const DarkDesktop desktop(dark);
    // A drop-down list on a part kept on the light face, as the month view's list is.
    QWidget window;
    auto *part = new QWidget(&window);
    DesignedFace::keep(part);
    auto *closed = new QComboBox(part);
    closed->addItems({QStringLiteral("January"), QStringLiteral("February")});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    closed->showPopup();
    QAbstractItemView *list = closed->view();
    QTRY_VERIFY(list->isVisible());
    const QImage shown = list->grab().toImage();
    // Behind the entry not chosen, the closed control's face; its text readable there.
    const TextContrast other = textContrast(shown, list->visualRect(list->model()->index(1, 0)));
    QCOMPARE(other.background, closed->palette().color(QPalette::Window));
    QVERIFY2(other.ratio >= DesignedFace::ReadableRatio, qPrintable(QString::number(other.ratio)));
    // The chosen entry on the selection's fill, its text readable on that.
    const TextContrast chosen = textContrast(shown, list->visualRect(list->model()->index(0, 0)));
    QVERIFY2(chosen.ratio >= DesignedFace::ReadableRatio,
             qPrintable(QString::number(chosen.ratio)));
    closed->hidePopup();
}

void tst_DesignedFace::chosenMenuEntryReads_data()
{
    face_data(); // on a light and on a dark desktop
}

void tst_DesignedFace::chosenMenuEntryReads()
{
    QFETCH(bool, dark);
    const ReadableStyleInUse style;
    const DarkDesktop desktop(dark);
    QMenu menu;
    QAction *chosen = menu.addAction(QStringLiteral("Update"));
    menu.addAction(QStringLiteral("Exit"));
    menu.popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    menu.setActiveAction(chosen);
    const TextContrast seen = textContrast(menu.grab().toImage(), menu.actionGeometry(chosen));
    QVERIFY2(seen.ratio >= DesignedFace::ReadableRatio, qPrintable(QString::number(seen.ratio)));
    menu.close();
}

QTEST_MAIN(tst_DesignedFace)
#include "tst_designedface.moc"
