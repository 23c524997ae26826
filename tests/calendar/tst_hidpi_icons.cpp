// The program's pictures at 2x: drawn from their own pixels, never blended into blurred edges.
// Run with QT_SCALE_FACTOR=2 (CTest sets it).
#include "form1.h"
#include "options/frmoptions.h"
#include "options/optionshost.h"
#include "tst_form1_fixture.h"

#include <QLabel>
#include <QTest>

class tst_HiDpiIcons : public QObject
{
    Q_OBJECT

private slots:
    void aboutPicturesAreCrisp();
};

void tst_HiDpiIcons::aboutPicturesAreCrisp()
{
    QVERIFY2(qgetenv("QT_SCALE_FACTOR") == "2", "run with QT_SCALE_FACTOR=2");
    Form1Fixture f;
    Form1 &w = f.window;
    frmOptions *dialog = w.options().dialog();
    QVERIFY(dialog);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));

    for (const char *name : {"Picture1", "Picture2"}) {
        auto *picture = dialog->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(picture, name);
        const QImage shot = picture->grab().toImage();
        QCOMPARE(shot.devicePixelRatio(), 2.0);
        // The icon's 32 x 32 pixels fill 64 x 64 on screen: each one is a block of 2 x 2 of one
        // colour. Scaled up smoothly, the edges within a block would blend into each other.
        const QPoint at = picture->contentsRect().topLeft() * 2;
        int blended = 0;
        for (int y = 0; y < 64; y += 2)
            for (int x = 0; x < 64; x += 2) {
                const QRgb c = shot.pixel(at.x() + x, at.y() + y);
                blended += (shot.pixel(at.x() + x + 1, at.y() + y) != c
                            || shot.pixel(at.x() + x, at.y() + y + 1) != c
                            || shot.pixel(at.x() + x + 1, at.y() + y + 1) != c) ? 1 : 0;
            }
        QVERIFY2(blended == 0,
                 qPrintable(QStringLiteral("%1: %2 blended blocks").arg(QLatin1String(name)).arg(blended)));
    }
    dialog->hide();
}

QTEST_MAIN(tst_HiDpiIcons)
#include "tst_hidpi_icons.moc"
