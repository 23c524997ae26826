/*
 * Feeds tables of values to the Pending functions and to frmOptions::centredPosition, with no
 * dialog opened. Each test slot reads one row at a time from the table its _data partner builds,
 * and no state passes from one row to the next. The okWrites rows go furthest: a row fills a
 * PendingSettings, Pending::apply turns that into an ordered list of PropertyWrite, and the list
 * is compared as text and then replayed on a fresh CalendarView.
 */
#include "calendarview.h"
#include "options/frmoptions.h"
#include "options/pendingsettings.h"

#include <QTest>

// The rules the pending settings are compared, parsed and converted by, what OK writes, and
// the centring.
class tst_OptionsPending : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data by name alone, so the two must
    // be renamed together.
    void equalsNumber_data();
    void equalsNumber();
    void equalsText_data();
    void equalsText();
    void leadingNumber_data();
    void leadingNumber();
    void toColour_data();
    void toColour();
    void okWrites_data();
    void okWrites();
    void centredPosition_data();
    void centredPosition();
};

namespace {
// The width is part of what is tested: described() prints the held type, so a 16-bit value shows
// as "short" and a 32-bit one as "int".
QVariant int16(qint16 v) { return QVariant::fromValue(v); }
QVariant int32(qint32 v) { return QVariant::fromValue(v); }
QVariant text(const char *v) { return QString::fromUtf8(v); }

// A write as "Property value type", so that a failure shows the whole ordered list.
QString described(const PropertyWrite &write)
{
    // Indexed by the property's numeric id, so the position of each name matters: MonthColor is 2,
    // CellEffect is 20. An id at a nullptr or past the end is printed as its number instead.
    const char *names[] = {nullptr, nullptr, "MonthColor", nullptr, "DayColor", "DateSelectors",
                           nullptr, "HorizontalGrid", nullptr, "VerticalGrid", nullptr, nullptr,
                           "Value", nullptr, nullptr, nullptr, nullptr, nullptr,
                           "DayNameLength", "FirstWeekday", "CellEffect", "MonthNameLength"};
    const int id = int(write.property);
    const char *name = id >= 0 && id < int(std::size(names)) ? names[id] : nullptr;
    // The type name comes last because two writes can print the same value and still differ: "0
    // short" and "0 int" are not the same write. The three-argument arg() fills all places in one
    // pass, so a percent sign in a value is not taken for a place.
    return QStringLiteral("%1 %2 %3")
        .arg(name ? QString::fromLatin1(name) : QString::number(id), write.value.toString(),
             QString::fromLatin1(write.value.metaType().name()));
}
} // namespace

void tst_OptionsPending::equalsNumber_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("equal");

    // An empty variant counts as 0 and as no other number.
    QTest::newRow("empty is 0") << QVariant() << 0.0 << true;
    QTest::newRow("empty is not 1") << QVariant() << 1.0 << false;
    QTest::newRow("empty is not 5") << QVariant() << 5.0 << false;
    QTest::newRow("16-bit 0 is 0") << int16(0) << 0.0 << true;
    QTest::newRow("16-bit 3 is 3") << int16(3) << 3.0 << true;
    QTest::newRow("16-bit 3 is not 4") << int16(3) << 4.0 << false;
    QTest::newRow("32-bit 5 is 5") << int32(5) << 5.0 << true;
    QTest::newRow("double 72 is 72") << QVariant(72.0) << 72.0 << true;
    QTest::newRow("double 1.5 is not 1") << QVariant(1.5) << 1.0 << false;
    // Text is not parsed for the comparison, so "1" differs from 1, and the empty text, unlike the
    // empty variant, is not 0.
    QTest::newRow("text 1 is not a number") << QVariant(QStringLiteral("1")) << 1.0 << false;
    QTest::newRow("empty text is not 0") << QVariant(QString()) << 0.0 << false;
}

void tst_OptionsPending::equalsNumber()
{
    QFETCH(QVariant, value);
    QFETCH(double, number);
    QFETCH(bool, equal);
    QCOMPARE(Pending::equalsNumber(value, number), equal);
}

void tst_OptionsPending::equalsText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("equal");

    QTest::newRow("empty is no word") << QVariant() << QStringLiteral("Full") << false;
    // The empty variant equals the empty text here as it equals 0 in equalsNumber; a stored
    // number, though, is not turned into text, as the last row shows.
    QTest::newRow("empty is the empty text") << QVariant() << QString() << true;
    QTest::newRow("same word") << QVariant(QStringLiteral("Full")) << QStringLiteral("Full") << true;
    QTest::newRow("other case") << QVariant(QStringLiteral("full")) << QStringLiteral("Full") << false;
    QTest::newRow("trailing blank") << QVariant(QStringLiteral("Full ")) << QStringLiteral("Full") << false;
    QTest::newRow("other word") << QVariant(QStringLiteral("Short")) << QStringLiteral("Full") << false;
    QTest::newRow("number 0 is not a text") << int16(0) << QStringLiteral("0") << false;
}

void tst_OptionsPending::equalsText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QFETCH(bool, equal);
    QCOMPARE(Pending::equalsText(value, text), equal);
}

void tst_OptionsPending::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");

    QTest::newRow("8") << QStringLiteral("8") << 8.0;
    QTest::newRow("72") << QStringLiteral("72") << 72.0;
    QTest::newRow("number then words") << QStringLiteral("12 pt") << 12.0;
    QTest::newRow("first-day entry") << QStringLiteral("7 Sunday") << 7.0;
    QTest::newRow("fraction") << QStringLiteral("1.5") << 1.5;
    QTest::newRow("fraction without units") << QStringLiteral(".5") << 0.5;
    QTest::newRow("point ends it") << QStringLiteral("3.") << 3.0;
    QTest::newRow("second point stops") << QStringLiteral("1.2.3") << 1.2;
    // The sign is read but dropped, so "-3" gives 3 and "-.25" gives 0.25.
    QTest::newRow("negative made positive") << QStringLiteral("-3") << 3.0;
    QTest::newRow("negative fraction") << QStringLiteral("-.25") << 0.25;
    QTest::newRow("plus sign") << QStringLiteral("+4") << 4.0;
    QTest::newRow("no number") << QStringLiteral("Short") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("sign alone") << QStringLiteral("-") << 0.0;
    QTest::newRow("point alone") << QStringLiteral(".") << 0.0;
    // Reading starts at the very first character; a blank there ends it at once with 0, as any
    // text without a leading number does.
    QTest::newRow("leading blank is no number") << QStringLiteral(" 9") << 0.0;
    QTest::newRow("other digits are not decimals") << QStringLiteral("٣") << 0.0;
}

void tst_OptionsPending::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    // QCOMPARE compares doubles with a small relative tolerance, which suits 1.2; an expected 0.0
    // is still matched only by zero.
    QCOMPARE(Pending::leadingNumber(text), number);
}

void tst_OptionsPending::toColour_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint32>("colour");

    QTest::newRow("empty is black") << QVariant() << qint32(0);
    QTest::newRow("orange") << int32(0x000080FF) << qint32(0x000080FF);
    QTest::newRow("white") << int32(0x00FFFFFF) << qint32(0x00FFFFFF);
    // 0x80000004 is too large for a positive qint32. The bits must survive, not the value, so the
    // expected result is the negative number with the same bits.
    QTest::newRow("system colour held unsigned")
        << QVariant::fromValue(quint32(0x80000004)) << qint32(quint32(0x80000004));
    QTest::newRow("system colour held signed")
        << int32(qint32(quint32(0x80000010))) << qint32(quint32(0x80000010));
}

void tst_OptionsPending::toColour()
{
    QFETCH(QVariant, value);
    QFETCH(qint32, colour);
    QCOMPARE(Pending::toColour(value), colour);
}

// The pending settings OK reads, as the columns of its table.
constexpr std::pair<const char *, QVariant PendingSettings::*> kOkInputs[] = {
    {"TLang", &PendingSettings::TLang},   {"MonLen", &PendingSettings::MonLen},
    {"DateSelect", &PendingSettings::DateSelect}, {"CalStyle", &PendingSettings::CalStyle},
    {"MonCol", &PendingSettings::MonCol}, {"DayCol", &PendingSettings::DayCol},
    {"DayLen", &PendingSettings::DayLen},
};

void tst_OptionsPending::okWrites_data()
{
    // The columns follow the order of kOkInputs, and the values in each row below are streamed by
    // position. Reordering that table means reordering every row.
    for (const auto &[column, setting] : kOkInputs)
        QTest::addColumn<QVariant>(column);
    QTest::addColumn<QStringList>("writes");

    const QVariant none;
    // Three writes come even from empty settings, since empty counts as 0 for the selectors and as
    // black for the colours. Name lengths, cell effect and grids are left alone.
    QTest::newRow("nothing stored: selectors hidden, both colours black")
        << none << none << none << none << none << none << none
        << QStringList{"DateSelectors 0 short", "MonthColor 0 int", "DayColor 0 int"};
    // Shown selectors are written as -1, not 1. Colour 0x000080FF prints as 33023, that is 128 *
    // 256 + 255.
    QTest::newRow("full months, selectors shown, raised cells, medium days")
        << int16(2) << text("Full") << int16(1) << int16(5) << int32(0x000080FF)
        << int32(0x00FF0000) << text("Medium")
        << QStringList{"MonthNameLength 2 short", "DateSelectors -1 short", "CellEffect 1 int",
                       "MonthColor 33023 int", "DayColor 16711680 int", "DayNameLength 1 short"};
    QTest::newRow("short months, pressed cells, short days")
        << int16(1) << text("Short") << int16(0) << int16(4) << none << none << text("Short")
        << QStringList{"MonthNameLength 0 short", "DateSelectors 0 short", "CellEffect 2 int",
                       "MonthColor 0 int", "DayColor 0 int", "DayNameLength 0 short"};
    // CalStyle codes 1 to 3 all mean flat cells and differ in the grid lines: 3 sets both, 2
    // vertical only, 1 horizontal only. Codes 4 and 5 write the cell effect but no grid.
    QTest::newRow("flat with both grids, full days")
        << none << none << none << int16(3) << none << none << text("Full")
        << QStringList{"DateSelectors 0 short", "CellEffect 0 int", "HorizontalGrid -1 short",
                       "VerticalGrid -1 short", "MonthColor 0 int", "DayColor 0 int",
                       "DayNameLength 2 short"};
    QTest::newRow("flat with vertical lines only")
        << none << none << none << int16(2) << none << none << none
        << QStringList{"DateSelectors 0 short", "CellEffect 0 int", "HorizontalGrid 0 short",
                       "VerticalGrid -1 short", "MonthColor 0 int", "DayColor 0 int"};
    QTest::newRow("flat with horizontal lines only, a code held as a double")
        << none << none << none << QVariant(1.0) << none << none << none
        << QStringList{"DateSelectors 0 short", "CellEffect 0 int", "HorizontalGrid -1 short",
                       "VerticalGrid 0 short", "MonthColor 0 int", "DayColor 0 int"};
    // DateSelect held as the text "1" matches neither 0 nor 1, so DateSelectors is not written at
    // all, not even as hidden.
    QTest::newRow("texts in another case and a code as text write nothing of theirs")
        << none << text("full") << text("1") << text("3") << none << none << text("FULL")
        << QStringList{"MonthColor 0 int", "DayColor 0 int"};
    QTest::newRow("a system colour keeps its bits")
        << none << none << int16(1) << none << QVariant::fromValue(quint32(0x80000004))
        << int32(0) << none
        << QStringList{"DateSelectors -1 short", "MonthColor -2147483644 int", "DayColor 0 int"};
}

void tst_OptionsPending::okWrites()
{
    PendingSettings pending;
    // QFETCH needs the column name as a variable in the source, so the loop uses qData with the
    // name from the table. It returns a pointer into the row's data, which is copied into the
    // setting.
    for (const auto &[column, setting] : kOkInputs)
        pending.*setting = *static_cast<QVariant *>(QTest::qData(column, qMetaTypeId<QVariant>()));
    // Taken before apply runs, because apply sets Lang on the same object. An empty TLang must
    // arrive in Lang as empty.
    const QVariant TLang = pending.TLang;
    QFETCH(QStringList, writes);

    const QList<PropertyWrite> done = Pending::apply(pending);
    QStringList described;
    for (const PropertyWrite &write : done)
        described.append(::described(write));
    // The order of writes counts, and a missing or extra write fails too.
    QCOMPARE(described, writes);
    QCOMPARE(pending.Lang, TLang);

    // Every write is one the view takes as it is.
    CalendarView view;
    // One view takes the whole list in order, so each write meets the state left by those before
    // it.
    for (const PropertyWrite &write : done)
        QVERIFY2(view.set(write.property, write.value), qPrintable(::described(write)));
}

void tst_OptionsPending::centredPosition_data()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<QSizeF>("outer");
    QTest::addColumn<QPointF>("position");

    // Half of what is left over on each axis: (19200 - 3840) / 2 = 7680 and (12000 - 4365) / 2 =
    // 3817.5. The half is kept, not rounded.
    QTest::newRow("1280 x 800 pixels") << QSizeF(19200, 12000) << QSizeF(3840, 4365)
                                       << QPointF(7680, 3817.5);
    QTest::newRow("exactly the screen") << QSizeF(3840, 4365) << QSizeF(3840, 4365)
                                        << QPointF(0, 0);
    // The position goes negative instead of stopping at 0: (3000 - 3840) / 2 = -420, so the dialog
    // overhangs equally on both sides.
    QTest::newRow("screen smaller than the dialog")
        << QSizeF(3000, 3000) << QSizeF(3840, 4365) << QPointF(-420, -682.5);
}

void tst_OptionsPending::centredPosition()
{
    QFETCH(QSizeF, screen);
    QFETCH(QSizeF, outer);
    QFETCH(QPointF, position);
    QCOMPARE(frmOptions::centredPosition(screen, outer), position);
}

QTEST_MAIN(tst_OptionsPending)
#include "tst_optionspending.moc"
