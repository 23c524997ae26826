#pragma once

// What the tests of Qt's translated texts share. CTest runs each of them under LANG=C,
// tr_TR.UTF-8 and ru_RU.UTF-8, and QLocale() reads LANG as the process starts; what each run
// expects comes from the translation installed for that language, read here apart from the
// programs' own loading.

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <locale.h>

class SystemLanguage
{
public:
    const QLocale locale; // the system's, as Qt read it at start

    // True where the system's language is one Qt translates (not C).
    bool translated() const { return m_translated; }

    // Why this run cannot check its language here, or empty: the system locale that LANG
    // names is not generated, or Qt's translation for it is not installed.
    QString unavailable()
    {
        if (locale.language() == QLocale::C)
            return {};
        const QByteArray lang = qgetenv("LANG");
        locale_t generated = newlocale(LC_ALL_MASK, lang.constData(), locale_t(nullptr));
        if (!generated)
            return QStringLiteral("the locale %1 is not generated here (tools/setup.sh: "
                                  "orvane_generate_locales %1)")
                .arg(QString::fromLocal8Bit(lang));
        freelocale(generated);
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!m_reference.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
            return QStringLiteral("Qt's translation for %1 is not installed in %2 (Debian "
                                  "package qt6-translations-l10n)")
                .arg(locale.name(), folder);
        m_translated = true;
        return {};
    }

    // Qt's text `source` of `context` as the system's language has it: English without a
    // translation.
    QString qtText(const char *context, const char *source) const
    {
        const QString translation =
            m_translated ? m_reference.translate(context, source) : QString();
        return translation.isEmpty() ? QString::fromUtf8(source) : translation;
    }

private:
    QTranslator m_reference;
    bool m_translated = false;
};

// The texts of the context menu that `widget` opens for a right click in its middle, each
// without the shortcut that follows a tab; the menu is closed again.
inline QStringList contextMenuTexts(QWidget *widget)
{
    // A scroll area opens its menu for clicks on its viewport.
    auto *area = qobject_cast<QAbstractScrollArea *>(widget);
    QWidget *target = area ? area->viewport() : widget;
    QStringList texts;
    bool read = false;
    const auto readMenu = [&texts, &read] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (read || !menu)
            return;
        read = true;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0);
        menu->close();
    };
    // Some widgets run their menu's own loop (read from inside it), others only pop it up.
    QObject guard;
    QTimer::singleShot(0, &guard, readMenu);
    const QPoint middle = target->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, middle, target->mapToGlobal(middle));
    QApplication::sendEvent(target, &click);
    readMenu();
    return texts;
}
