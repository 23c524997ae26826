#pragma once

// Qt's own texts (the standard buttons of message boxes, the edit boxes' context menus) in the
// system's language, as the desktop's other programs show them. The designed captions are the
// programs' own and stay as designed. Where Qt has no translation for the language (Debian's
// qt6-translations-l10n holds them) its texts stay English.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace QtTranslations {

// Installs Qt's translation for `locale` on the application, which owns it, and returns it;
// nullptr where there is none. Call once the application exists, before the first window.
inline QTranslator *install(const QLocale &locale = QLocale())
{
    // C and POSIX have no translation: the look-up would only probe the folder for names.
    if (locale.language() == QLocale::C)
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // Maps the file: nothing is read until a text is looked up.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // A right-to-left translation would mirror the windows, designed left to right.
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    translator->setParent(QCoreApplication::instance());
    QCoreApplication::installTranslator(translator.get());
    QGuiApplication::setLayoutDirection(direction);
    return translator.release();
}

} // namespace QtTranslations
