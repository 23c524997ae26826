/*
 * Checks the conversions from design values to Qt ones: lengths in twips to pixels, packed colour
 * numbers to QColor, truth values to 16-bit integers, and a list of designed faces to one font
 * family. Qt Test calls a slot ending in _data to fill a table, then runs the slot of the same
 * name once per row. The slots share no state, so their order does not matter.
 */
#include "fonts.h"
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
    void designedFamilies_data();
    void designedFamilies();
};

// Fifteen twips make a pixel. For 3990.5 the quotient is 266.03, so 266 is nearest but 267 is
// needed to cover the length; at -20000 both give -1333, because rounding -1333.33 up moves
// towards zero.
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
    // The low byte 0xFF is red 255, the next, 0x80, is green 128 and the third is blue 0.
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
    // A value with its top bit set, such as 0x80000004, is looked up in the palette passed in, not
    // unpacked as bytes.
    QCOMPARE(Colour::toQColor(Colour::MenuBackground, palette), QColor(1, 2, 3));
    QCOMPARE(Colour::toQColor(Colour::ButtonShadow, palette), QColor(4, 5, 6));
    QCOMPARE(Colour::MenuBackground, 0x80000004u);
    QCOMPARE(Colour::ButtonShadow, 0x80000010u);
}

void tst_Units::booleans()
{
    // True is encoded as -1, with all sixteen bits set, yet 1 must decode as true too, so a
    // decoder may not compare with -1.
    QCOMPARE(Boolean::encode(true), qint16(-1));
    QCOMPARE(Boolean::encode(false), qint16(0));
    QVERIFY(Boolean::decode(-1));
    QVERIFY(Boolean::decode(1));
    QVERIFY(!Boolean::decode(0));
}

void tst_Units::designedFamilies_data()
{
    // An installed family of this machine, whatever its fonts, and two that no machine has.
    const QStringList installed = QFontDatabase::families();
    // A failure returns here, before first() is called on an empty list.
    QVERIFY(!installed.isEmpty());
    // Qt may list a family as "Name [Foundry]"; only the name is kept.
    const QByteArray face = installed.first().section(QLatin1String(" ["), 0, 0).toLatin1();
    const QByteArray upper = face.toUpper();
    const char *missing = "Orvane No Such Face";
    const char *alsoMissing = "Orvane No Such Face Either";

    QTest::addColumn<QStringList>("designed");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("installed first") << QStringList{face, missing} << QString(face);
    QTest::newRow("missing first") << QStringList{missing, face} << QString(face);
    QTest::newRow("in another case") << QStringList{missing, upper} << QString(upper);
    QTest::newRow("none installed: the first") << QStringList{missing, alsoMissing}
                                                 << QString(missing);
}

void tst_Units::designedFamilies()
{
    QFETCH(QStringList, designed);
    QFETCH(QString, chosen);
    // These arrays own the bytes that constData() points to, so they must outlive both calls
    // below.
    const QByteArray first = designed.at(0).toLatin1(), second = designed.at(1).toLatin1();
    QCOMPARE(Fonts::installedFamily({first.constData(), second.constData()}), chosen);
    // The face Qt then gives the font is the one it would find for the designed list.
    QFont listed;
    listed.setFamilies(designed);
    QCOMPARE(QFontInfo(Fonts::designed({first.constData(), second.constData()})).family(),
             QFontInfo(listed).family());
}

QTEST_MAIN(tst_Units)
#include "tst_units.moc"
