// The pointing hand over a contact label, as the X server shows it: at any scale it is the
// picture's own pixels repeated to the scaled size, with the hot spot on the finger tip.
// Runs on the xcb platform of a display of its own; CTest sets QT_SCALE_FACTOR.
#include "form1.h"
#include "images.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "options/tabstrip.h"
#include "tst_form1_fixture.h"

#include <QLabel>
#include <QSet>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <memory>

namespace {

struct ShownPointer
{
    QImage image;
    QPoint hotSpot;
};

// The pointer the server shows now, its pixels unpremultiplied as QImage keeps them.
ShownPointer shownPointer()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    const std::unique_ptr<XFixesCursorImage, int (*)(void *)> shown(
        XFixesGetCursorImage(x11->display()), XFree);
    if (!shown)
        return {};
    QImage image(shown->width, shown->height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, QRgb(shown->pixels[y * shown->width + x]));
    return {image.convertToFormat(QImage::Format_ARGB32), QPoint(shown->xhot, shown->yhot)};
}

} // namespace

class tst_HandCursor : public QObject
{
    Q_OBJECT

private slots:
    void handIsTheDesignedPictureScaled();
};

void tst_HandCursor::handIsTheDesignedPictureScaled()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("reads the pointer from the X server: run on the xcb platform");
    int event = 0, error = 0;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11 && XFixesQueryExtension(x11->display(), &event, &error));

    Form1Fixture f;
    Form1 &w = f.window;
    frmOptions *dialog = w.options().dialog();
    QVERIFY(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *tabs = dialog->findChild<TabStrip *>(QStringLiteral("tbsOptions"));
    QVERIFY(tabs);
    tabs->setSelectedIndex(3);
    auto *contact = dialog->findChild<QLabel *>(QStringLiteral("Label8"));
    QVERIFY(contact);
    QTRY_VERIFY(contact->isVisible());

    const qreal ratio = dialog->devicePixelRatioF();
    const QImage picture = Images::pixmap(QStringLiteral(":/hand-cursor.xpm"), "xpm")
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(32, 32));

    // What the label asks for, once the server shows it: then it is what a user sees.
    const QImage asked = contact->cursor().pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCursor::setPos(contact->mapToGlobal(contact->rect().center()));
    ShownPointer shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown = shownPointer()).image == asked, 10000);

    QCOMPARE(shown.image.size(), (QSizeF(picture.size()) * ratio).toSize());
    QCOMPARE(shown.hotSpot, (QPointF(12, 4) * ratio).toPoint());
    // Each shown pixel is one of the picture's colours: nothing blended into a blurred edge.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    int blended = 0;
    for (int y = 0; y < shown.image.height(); ++y)
        for (int x = 0; x < shown.image.width(); ++x)
            blended += colours.contains(shown.image.pixel(x, y)) ? 0 : 1;
    QCOMPARE(blended, 0);
    // At a whole ratio each picture pixel is a block of one colour.
    const int factor = int(ratio);
    if (factor == ratio) {
        int moved = 0;
        for (int y = 0; y < shown.image.height(); ++y)
            for (int x = 0; x < shown.image.width(); ++x)
                moved += shown.image.pixel(x, y) == picture.pixel(x / factor, y / factor) ? 0 : 1;
        QCOMPARE(moved, 0);
    }
    dialog->hide();
}

QTEST_MAIN(tst_HandCursor)
#include "tst_handcursor.moc"
