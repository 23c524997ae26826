// The month view in the system's locale, as the program takes it: QLocale's default, which
// every widget follows. The title, the digits and the weekday names, as painted and as a
// screen reader reads them, in nine locales.

#include "../localeswitch.h"
#include "calendarview.h"
#include "calendarview_month.h"
#include "calendarview_pattern.h"

#include <QAccessible>
#include <QPainter>
#include <QSpinBox>
#include <QTest>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <memory>

using P = CalendarView::Property;

class tst_CalendarViewLocales : public QObject
{
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void oneDigitSet_data();
    void oneDigitSet();
    void namesFitAtTheDesignedSize_data();
    void namesFitAtTheDesignedSize();
    void namesGiveWay_data();
    void namesGiveWay();
    void patternAsTheGeneratorHasIt();
    void icuLocale_data();
    void icuLocale();
    void patternFields_data();
    void patternFields();
};

namespace {

const QDate January(2027, 1, 15);

// One row per locale of the table; every test takes its rows from here.
void addLocales()
{
    QTest::addColumn<QByteArray>("locale");
    for (const char *name : {"C.UTF-8", "en_US.UTF-8", "ru_RU.UTF-8", "tr_TR.UTF-8",
                             "de_DE.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8", "ar_EG.UTF-8",
                             "he_IL.UTF-8"})
        QTest::newRow(name) << QByteArray(name);
}

// A view of the designed size in the current default locale, on January 2027, with today off
// its page.
std::unique_ptr<CalendarView> makeView()
{
    auto v = std::make_unique<CalendarView>();
    v->setTodaySource([] { return QDate(2001, 1, 1); });
    v->set(P::Value, January);
    v->show();
    if (!QTest::qWaitForWindowExposed(v.get()))
        qWarning("view not exposed");
    return v;
}

QImage shot(CalendarView &v)
{
    return v.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Close to `c`, the edges of anti-aliased text included.
bool near(QRgb px, const QColor &c)
{
    return qAbs(qRed(px) - c.red()) <= 96 && qAbs(qGreen(px) - c.green()) <= 96
           && qAbs(qBlue(px) - c.blue()) <= 96;
}

// The columns of `area` in which any pixel is close to `c`, as a span, or an empty one.
QPair<int, int> inkSpan(const QImage &img, const QRect &area, const QColor &c)
{
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (near(img.pixel(x, y), c)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// How wide `text`'s ink is when drawn alone in `font`, measured as inkSpan() measures.
int inkWidth(const QString &text, const QFont &font, const QColor &background)
{
    QImage img(QFontMetrics(font).horizontalAdvance(text) + 40, 40, QImage::Format_RGB32);
    img.fill(background);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(QColor(Qt::green));
        p.drawText(QPointF(20, 30), text);
    }
    const auto [first, last] = inkSpan(img, img.rect(), Qt::green);
    return first < 0 ? 0 : last - first + 1;
}

// The ink of each weekday name in the header: every run of ink of the header's band, each
// given to the column its middle lies in (a name may hold a space).
QList<QPair<int, int>> nameInks(const QImage &img, const CalendarView &v)
{
    QList<QPair<int, int>> inks(CalendarMonth::Columns, {-1, -1});
    const QRect band = (v.headerRect(0) | v.headerRect(6)).adjusted(0, 0, 0, -1); // less the rule
    int start = -1;
    for (int x = band.left(); x <= band.right() + 1; ++x) {
        bool ink = false;
        for (int y = band.top(); x <= band.right() && y <= band.bottom() && !ink; ++y)
            ink = near(img.pixel(x, y), Qt::green);
        if (ink && start < 0)
            start = x;
        if (!ink && start >= 0) {
            const int middle = (start + x - 1) / 2;
            for (int c = 0; c < CalendarMonth::Columns; ++c) {
                if (middle >= v.headerRect(c).left() && middle <= v.headerRect(c).right()) {
                    auto &span = inks[c];
                    span.first = span.first < 0 ? start : span.first;
                    span.second = x - 1;
                }
            }
            start = -1;
        }
    }
    return inks;
}

// The decimal digits in `text`, as the zero of their set: '0' for 0-9, U+0660 for ٠-٩.
QSet<char32_t> digitSets(const QString &text)
{
    QSet<char32_t> zeros;
    for (const char32_t c : text.toUcs4())
        if (QChar::isDigit(c))
            zeros.insert(c - char32_t(QChar::digitValue(c)));
    return zeros;
}

} // namespace

void tst_CalendarViewLocales::title_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortened");
    // The locale's own order and words for a month and its year; month names capitalised.
    const auto row = [](const char *locale, const char *full, const char *shortened) {
        QTest::newRow(locale) << QByteArray(locale) << QString::fromUtf8(full)
                              << QString::fromUtf8(shortened);
    };
    row("C.UTF-8", "January 2027", "Jan 2027");
    row("en_US.UTF-8", "January 2027", "Jan 2027");
    row("ru_RU.UTF-8", "Январь 2027\u202Fг.", "Янв. 2027\u202Fг.");
    row("tr_TR.UTF-8", "Ocak 2027", "Oca 2027");
    row("de_DE.UTF-8", "Januar 2027", "Jan. 2027");
    row("ja_JP.UTF-8", "2027年1月", "2027年1月");
    row("zh_CN.UTF-8", "2027年1月", "2027年1月");
    row("ar_EG.UTF-8", "يناير ٢٠٢٧", "يناير ٢٠٢٧");
    row("he_IL.UTF-8", "ינואר 2027", "ינו׳ 2027");
}

// The title the view paints and the name a screen reader reads for it.
void tst_CalendarViewLocales::title()
{
    QFETCH(QByteArray, locale);
    QFETCH(QString, full);
    QFETCH(QString, shortened);
    const LocaleSwitch inLocale(locale);
    if (!inLocale.unavailable().isEmpty())
        QSKIP(qPrintable(inLocale.unavailable()));
    auto v = makeView();
    QCOMPARE(CalendarMonth::title(January, 2, v->locale()), full);
    QCOMPARE(CalendarMonth::title(January, 0, v->locale()), shortened);
    // Read in full whatever length the title is painted at.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(v.get());
    QCOMPARE(table->text(QAccessible::Name), full);

    // What is painted is that text: its ink is as wide as the font draws it, with the
    // fonts fontconfig gives (CJK ones may be missing, and their boxes are measured).
    QVERIFY(v->set(P::DateSelectors, false)); // the title alone in its row, centred
    QVERIFY(v->set(P::MonthColor, 0x0000FF00u));
    const QImage img = shot(*v);
    const QRect row(0, 0, img.width(), v->headerRect(0).top());
    const auto [left, right] = inkSpan(img, row, Qt::green);
    QVERIFY(left >= 0);
    const int drawn = inkWidth(full, v->font(), img.pixel(0, 0));
    QVERIFY2(qAbs((right - left + 1) - drawn) <= 1,
             qPrintable(QStringLiteral("%1 px of ink for %2 px").arg(right - left + 1).arg(drawn)));
}

void tst_CalendarViewLocales::oneDigitSet_data()
{
    addLocales();
}

// One set of digits in the title, the days, the year selector and what a screen reader hears:
// the locale's own (Arabic-Indic in ar_EG).
void tst_CalendarViewLocales::oneDigitSet()
{
    QFETCH(QByteArray, locale);
    const LocaleSwitch inLocale(locale);
    if (!inLocale.unavailable().isEmpty())
        QSKIP(qPrintable(inLocale.unavailable()));
    auto v = makeView();
    const QLocale here = v->locale();
    QCOMPARE(here, QLocale());
    QString texts = CalendarMonth::title(January, 2, here) + CalendarMonth::title(January, 0, here);
    for (int i = 0; i < CalendarMonth::Cells; ++i)
        texts += CalendarMonth::number(CalendarMonth::cellDate(January, 2, i).day(), here);
    texts += v->findChild<QSpinBox *>(QStringLiteral("yearSelector"))->text();
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(v.get());
    for (int i = 0; i < table->childCount(); ++i)
        texts += table->child(i)->text(QAccessible::Name);
    const char32_t zero = here.zeroDigit().toUcs4().value(0);
    QCOMPARE(digitSets(texts), QSet<char32_t>{zero});
    if (locale.startsWith("ar_EG"))
        QCOMPARE(zero, char32_t(0x0660));

    // The days are painted in those digits: Latin ones look as in C, others do not.
    const int top = v->cellRect(0).top();
    const QImage painted = shot(*v);
    v.reset();
    const LocaleSwitch inC("C.UTF-8");
    const QImage latin = shot(*makeView());
    QCOMPARE(painted.size(), latin.size());
    const QRect days(0, top, latin.width(), latin.height() - top);
    QCOMPARE(painted.copy(days) == latin.copy(days), zero == U'0');
}

void tst_CalendarViewLocales::namesFitAtTheDesignedSize_data()
{
    addLocales();
}

// At the designed size and font, as a new view starts (medium names), every weekday name is
// shown whole, all in one form of the locale, with at least two spaces of the font between
// two names.
void tst_CalendarViewLocales::namesFitAtTheDesignedSize()
{
    QFETCH(QByteArray, locale);
    const LocaleSwitch inLocale(locale);
    if (!inLocale.unavailable().isEmpty())
        QSKIP(qPrintable(inLocale.unavailable()));
    auto v = makeView();
    QCOMPARE(v->size(), QSize(5655 / 15, 3000 / 15));
    QVERIFY(v->set(P::DayColor, 0x0000FF00u));
    const QImage img = shot(*v);
    const QFontMetricsF metrics(v->font(), v.get());
    // Two spaces of the font: wider than the spaces within a name.
    const qreal gap = 2 * metrics.horizontalAdvance(QLatin1Char(' '));

    const QList<QPair<int, int>> inks = nameInks(img, *v);
    for (int c = 0; c < CalendarMonth::Columns; ++c) {
        const QRect column = v->headerRect(c);
        QVERIFY2(inks[c].first >= column.left() && inks[c].second <= column.right(),
                 qPrintable(QStringLiteral("column %1 spans %2-%3, its name %4-%5").arg(c)
                                .arg(column.left()).arg(column.right()).arg(inks[c].first)
                                .arg(inks[c].second)));
    }
    for (int c = 1; c < CalendarMonth::Columns; ++c) {
        const int between = inks[c].first - inks[c - 1].second - 1;
        // The names' reach, their ink within, keeps the gap: as many whole pixels at least.
        QVERIFY2(between >= qFloor(gap),
                 qPrintable(QStringLiteral("%1 px between names %2 and %3, %4 wanted")
                                .arg(between).arg(c - 1).arg(c).arg(gap)));
    }

    // Whole names of one length: each as wide as the font draws it uncut, within the ink's
    // anti-aliased edges.
    int length = -1;
    for (int tried = 1; tried >= 0 && length < 0; --tried) {
        bool all = true;
        for (int c = 0; c < CalendarMonth::Columns; ++c) {
            const QString name = CalendarMonth::weekdayName(
                CalendarMonth::weekdayInColumn(c, 2), tried, v->locale());
            const int drawn = inkWidth(name, v->font(), img.pixel(0, 0));
            all = all && qAbs((inks[c].second - inks[c].first + 1) - drawn) <= 1;
        }
        if (all)
            length = tried;
    }
    QVERIFY2(length >= 0, "the names are not the locale's medium or short ones, whole");
}

void tst_CalendarViewLocales::namesGiveWay_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("widestLength"); // the room is made for the widest name of this length
    QTest::addColumn<qreal>("spare");      // beside it
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("cut");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale hebrew(QLocale::Hebrew, QLocale::Israel);
    QTest::newRow("full names fit") << english << 2 << 2 << 0.0 << 2 << false;
    QTest::newRow("full too wide, medium shown") << english << 2 << 2 << -1.0 << 1 << false;
    QTest::newRow("medium too wide, short shown") << english << 1 << 1 << -1.0 << 0 << false;
    QTest::newRow("full and medium too wide, short shown") << english << 2 << 1 << -1.0 << 0
                                                           << false;
    QTest::newRow("short names asked for, not longer") << english << 0 << 2 << 0.0 << 0 << false;
    QTest::newRow("Hebrew medium too wide, short shown") << hebrew << 1 << 1 << -1.0 << 0
                                                         << false;
    QTest::newRow("Hebrew short too wide, cut") << hebrew << 1 << 0 << -1.0 << 0 << true;
}

// A name too wide for its column gives way, with the whole row, to the next shorter form of
// the same locale, and is cut only when even the shortest does not fit.
void tst_CalendarViewLocales::namesGiveWay()
{
    QFETCH(QLocale, locale);
    QFETCH(int, length);
    QFETCH(int, widestLength);
    QFETCH(qreal, spare);
    QFETCH(int, shown);
    QFETCH(bool, cut);
    const CalendarView v;
    const QFontMetricsF metrics(v.font(), &v);
    const auto name = [&locale](int column, int len) {
        return CalendarMonth::weekdayName(CalendarMonth::weekdayInColumn(column, 2), len, locale);
    };
    qreal widest = 0;
    for (int c = 0; c < CalendarMonth::Columns; ++c)
        widest = qMax(widest, CalendarMonth::extent(name(c, widestLength), metrics).width());
    const CalendarMonth::HeaderNames names =
        CalendarMonth::headerNames(2, length, locale, metrics, widest + spare);
    QCOMPARE(names.length, shown);
    QCOMPARE(names.cut, cut);
    for (int c = 0; c < CalendarMonth::Columns; ++c) {
        if (cut)
            QVERIFY(names.names[c].endsWith(QStringLiteral("…")) || names.names[c] == name(c, 0));
        else
            QCOMPARE(names.names[c], name(c, shown));
    }
    if (cut)
        QVERIFY(std::any_of(std::begin(names.names), std::end(names.names),
                            [](const QString &n) { return n.endsWith(QStringLiteral("…")); }));
}

// The build's table holds what ICU's generator gives here, for every locale ICU knows and
// both skeletons.
void tst_CalendarViewLocales::patternAsTheGeneratorHasIt()
{
    QList<QByteArray> locales{"root"};
    for (int i = 0; i < uloc_countAvailable(); ++i)
        locales.append(uloc_getAvailable(i));
    int differ = 0;
    for (const QByteArray &locale : std::as_const(locales)) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale gregorian((locale + "@calendar=gregorian").constData());
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(gregorian, status));
        QVERIFY(U_SUCCESS(status));
        for (const bool full : {true, false}) {
            const icu::UnicodeString best =
                generator->getBestPattern(icu::UnicodeString(full ? "yMMMM" : "yMMM"), status);
            const QString expected(reinterpret_cast<const QChar *>(best.getBuffer()),
                                   best.length());
            const QString got = YearMonthPattern::pattern(locale, full);
            if (got != expected && ++differ <= 5)
                qWarning("%s %s: %s, the generator %s", locale.constData(),
                         full ? "yMMMM" : "yMMM", qPrintable(got), qPrintable(expected));
        }
    }
    QCOMPARE(differ, 0);
}

void tst_CalendarViewLocales::icuLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("icu");
    // ICU's names leave a language's usual script out and keep any other.
    const auto row = [](const char *name, const QLocale &locale, const char *icu) {
        QTest::newRow(name) << locale << QByteArray(icu);
    };
    row("C", QLocale::c(), "en_US_POSIX");
    row("en_US", QLocale(QLocale::English, QLocale::UnitedStates), "en_US");
    row("en_GB", QLocale(QLocale::English, QLocale::UnitedKingdom), "en_GB");
    row("ja_JP", QLocale(QLocale::Japanese, QLocale::Japan), "ja_JP");
    row("zh_CN", QLocale(QLocale::Chinese, QLocale::China), "zh_Hans_CN");
    row("zh_TW", QLocale(QLocale::Chinese, QLocale::Taiwan), "zh_Hant_TW");
    row("pt_PT", QLocale(QLocale::Portuguese, QLocale::Portugal), "pt_PT");
    row("sr_Latn_RS", QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia),
        "sr_Latn_RS");
    row("ar_EG", QLocale(QLocale::Arabic, QLocale::Egypt), "ar_EG");
    row("he_IL", QLocale(QLocale::Hebrew, QLocale::Israel), "he_IL");
}

// The locale of the table a Qt locale takes its title from: the one ICU would take.
void tst_CalendarViewLocales::icuLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, icu);
    QCOMPARE(YearMonthPattern::icuLocale(locale), icu);
}

void tst_CalendarViewLocales::patternFields_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // The few fields a month and its year are written with, and quoted text.
    QTest::newRow("numeric month, year") << "y年M月" << "2027年1月";
    QTest::newRow("two-digit month") << "MM/y" << "01/2027";
    QTest::newRow("two-digit year") << "MMM yy" << "Jan 27";
    QTest::newRow("padded year") << "MMMM yyyyy" << "January 02027";
    QTest::newRow("standalone name") << "LLLL y" << "January 2027";
    QTest::newRow("quoted text") << "LLLL 'de' y" << "January de 2027";
    QTest::newRow("quoted letters and a quote") << "y 'o''clock' ''" << "2027 o'clock '";
    QTest::newRow("week year") << "LLL Y" << "Jan 2027";
}

void tst_CalendarViewLocales::patternFields()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(CalendarMonth::formatted(pattern, January, QLocale::c()), expected);
}

QTEST_MAIN(tst_CalendarViewLocales)
#include "tst_calendarview_locales.moc"
