#pragma once

// A dark desktop for the tests: the palette that GNOME's Adwaita dark gives Qt programs
// through Qt's GTK platform theme, as the application's palette while a DarkDesktop lives;
// and the measure by which the real-window contrast check reads a text's contrast.

#include "designedface.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <cmath>

inline QPalette adwaitaDark()
{
    // clang-format off
    static constexpr DesignedFace::PaletteRow kRows[] = {
        {QPalette::WindowText,      0xfff0f0f0, 0xff828282},
        {QPalette::Button,          0xff323232, 0xff323232},
        {QPalette::Light,           0xff4b4b4b, 0xff4b4b4b},
        {QPalette::Midlight,        0xff2a2a2a, 0xff2a2a2a},
        {QPalette::Dark,            0xff212121, 0xffbebebe},
        {QPalette::Mid,             0xff262626, 0xff262626},
        {QPalette::Text,            0xfff0f0f0, 0xff828282},
        {QPalette::BrightText,      0xff4b4b4b, 0xff4b4b4b},
        {QPalette::ButtonText,      0xfff0f0f0, 0xff828282},
        {QPalette::Base,            0xff242424, 0xff323232},
        {QPalette::Window,          0xff323232, 0xff323232},
        {QPalette::Shadow,          0xff191919, 0xff252525},
        {QPalette::Highlight,       0xff308cc6, 0xff919191},
        {QPalette::HighlightedText, 0xfff0f0f0, 0xfff0f0f0},
        {QPalette::Link,            0xff308cc6, 0xff308cc6},
        {QPalette::LinkVisited,     0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase,   0xff2b2b2b, 0xff2b2b2b},
        {QPalette::ToolTipBase,     0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText,     0xff000000, 0xff000000},
        {QPalette::PlaceholderText, 0x80f0f0f0, 0x80f0f0f0},
    };
    // clang-format on
    return DesignedFace::paletteFrom(kRows);
}

// The desktop's palette turned dark for as long as this lives, or left as it is.
class DarkDesktop
{
public:
    explicit DarkDesktop(bool dark = true)
        : m_before(QApplication::palette())
        , m_dark(dark)
    {
        if (m_dark)
            change(adwaitaDark());
    }
    ~DarkDesktop()
    {
        if (m_dark)
            change(m_before);
    }
    DarkDesktop(const DarkDesktop &) = delete;
    DarkDesktop &operator=(const DarkDesktop &) = delete;

private:
    // Qt tells the windows of the change in an event it posts: served here, at once.
    static void change(const QPalette &palette)
    {
        QApplication::setPalette(palette);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    }

    QPalette m_before;
    bool m_dark;
};

struct TextContrast
{
    double ratio = 1;
    QColor text;
    QColor background;
};

// The text in `box` of `image`: the background is its commonest colour, the text the colour
// farthest from that in relative luminance.
inline TextContrast textContrast(const QImage &image, const QRect &box)
{
    QHash<QRgb, int> counts;
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    TextContrast seen;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            seen.background = QColor(it.key());
        }
    }
    const double background = DesignedFace::luminance(seen.background);
    double farthest = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double distance = std::abs(DesignedFace::luminance(QColor(it.key())) - background);
        if (distance > farthest) {
            farthest = distance;
            seen.text = QColor(it.key());
        }
    }
    seen.ratio = DesignedFace::contrast(seen.text, seen.background);
    return seen;
}
