#pragma once

// Value encodings the designs use: colours as 0x00BBGGRR with system colours as
// 0x800000nn, and Booleans passed with true as -1.

#include <QColor>
#include <QPalette>
#include <QtGlobal>

namespace Colour {

// The bit that marks a value as an index into the system colours.
inline constexpr quint32 SystemFlag = 0x80000000u;

// System colour indexes the designs name.
inline constexpr quint32 MenuBackground = SystemFlag | 4u;
inline constexpr quint32 ButtonShadow = SystemFlag | 16u;

// A colour value as Qt draws it: 0x00BBGGRR directly, a system colour from `palette`.
QColor toQColor(quint32 value, const QPalette &palette);

} // namespace Colour

namespace Boolean {

inline constexpr qint16 True = -1;
inline constexpr qint16 False = 0;

inline constexpr qint16 encode(bool value)
{
    return value ? True : False;
}

// Any non-zero value reads as true, as callers of the -1 convention expect.
inline constexpr bool decode(qint64 value)
{
    return value != 0;
}

} // namespace Boolean
