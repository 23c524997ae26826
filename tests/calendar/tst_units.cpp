#include "twips.h"
#include "units.h"

#include <QTest>

class tst_Units : public QObject
{
    Q_OBJECT

private slots:
    void twips_data();
    void twips();
    void colours_data();
    void colours();
    void systemColoursFollowThePalette();
    void booleans();
};

void tst_Units::twips_data()
{
    QTest::addColumn<float>("twips");
    QTest::addColumn<int>("nearest");
    QTest::addColumn<int>("atLeast");

    QTest::newRow("zero") << 0.0f << 0 << 0;
    QTest::newRow("one pixel") << 15.0f << 1 << 1;
    QTest::newRow("the window minimum") << 4000.0f << 267 << 267;
    QTest::newRow("rounds down but stays at least") << 3990.5f << 266 << 267;
    QTest::newRow("designed client width") << 5730.0f << 382 << 382;
    QTest::newRow("far off screen") << -20000.0f << -1333 << -1333;
}

void tst_Units::twips()
{
    QFETCH(float, twips);
    QFETCH(int, nearest);
    QFETCH(int, atLeast);
    QCOMPARE(Twips::toPixels(twips), nearest);
    QCOMPARE(Twips::toPixelsAtLeast(twips), atLeast);
    QVERIFY(Twips::fromPixels(atLeast) >= twips);
}

void tst_Units::colours_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("colour");

    // Red sits in the lowest byte.
    QTest::newRow("black") << 0x00000000u << QColor(0, 0, 0);
    QTest::newRow("red") << 0x000000FFu << QColor(255, 0, 0);
    QTest::newRow("orange") << 0x000080FFu << QColor(255, 128, 0);
    QTest::newRow("green") << 0x0000FF00u << QColor(0, 255, 0);
    QTest::newRow("blue") << 0x00FF0000u << QColor(0, 0, 255);
    QTest::newRow("silver") << 0x00C0C0C0u << QColor(192, 192, 192);
}

void tst_Units::colours()
{
    QFETCH(quint32, value);
    QFETCH(QColor, colour);
    QCOMPARE(Colour::toQColor(value, QPalette()), colour);
}

void tst_Units::systemColoursFollowThePalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(1, 2, 3));
    palette.setColor(QPalette::Dark, QColor(4, 5, 6));
    QCOMPARE(Colour::toQColor(Colour::MenuBackground, palette), QColor(1, 2, 3));
    QCOMPARE(Colour::toQColor(Colour::ButtonShadow, palette), QColor(4, 5, 6));
    QCOMPARE(Colour::MenuBackground, 0x80000004u);
    QCOMPARE(Colour::ButtonShadow, 0x80000010u);
}

void tst_Units::booleans()
{
    QCOMPARE(Boolean::encode(true), qint16(-1));
    QCOMPARE(Boolean::encode(false), qint16(0));
    QVERIFY(Boolean::decode(-1));
    QVERIFY(Boolean::decode(1));
    QVERIFY(!Boolean::decode(0));
}

QTEST_MAIN(tst_Units)
#include "tst_units.moc"
