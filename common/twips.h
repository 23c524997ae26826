#pragma once

// Designs are measured in twips (1/1440 inch); Qt lays out in device-independent pixels and
// scales those for HiDPI itself, so the conversion is a fixed 15 twips a pixel.

#include <QtGlobal>
#include <cmath>

namespace Twips {

inline constexpr float PerPixel = 15.0f;

// Nearest pixel, for placing designed controls.
inline int toPixels(float twips)
{
    return qRound(twips / PerPixel);
}

// Smallest whole pixel count that is at least `twips`, so a minimum stays a minimum.
inline int toPixelsAtLeast(float twips)
{
    return static_cast<int>(std::ceil(twips / PerPixel));
}

inline float fromPixels(int pixels)
{
    return static_cast<float>(pixels) * PerPixel;
}

} // namespace Twips
