#pragma once

// The designed fonts, asked for by a face that is installed. Qt looks a font up by its first
// family alone: a family that is not installed costs a fontconfig search of every face for a
// fallback, and a list of further families one more, a few million instructions each at
// start-up. Asking for the first installed family of the designed list finds the same face
// the search would have found, at once.

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <initializer_list>

namespace Fonts {

// The first of `families` that is installed, or the first of them where none is.
inline QString installedFamily(std::initializer_list<const char *> families)
{
    for (const char *family : families) {
        const QString name = QString::fromLatin1(family);
        // A family's styles come from a search of the database's sorted families; a list of
        // every family to search instead grows with the fonts installed (a desktop with the
        // whole Noto set has some 2,600 faces).
        if (!QFontDatabase::styles(name).isEmpty())
            return name;
    }
    return QString::fromLatin1(*families.begin());
}

// A font of the first installed family of `families`, designed in that order of preference.
inline QFont designed(std::initializer_list<const char *> families)
{
    return QFont(installedFamily(families));
}

} // namespace Fonts
