#pragma once

// Images from the programs' own resources, read by the format they are known to have:
// asked to guess, Qt tries every image plugin it finds, which costs start-up time.

#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QStyleOption>

namespace Images {

// Each image is read once: the windows that show the same image share its pixmap.
inline QPixmap pixmap(const QString &path, const char *format)
{
    QPixmap result;
    if (QPixmapCache::find(path, &result))
        return result;
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    result = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(path, result);
    return result;
}

// An icon of several drawn sizes, all in one format.
inline QIcon icon(std::initializer_list<const char *> paths, const char *format)
{
    QIcon result;
    for (const char *path : paths)
        result.addPixmap(pixmap(QString::fromLatin1(path), format));
    return result;
}

// The application's style, with the icon that a menu bar's overflow button takes at the menu
// bar's construction read as the PNG it is: the style reads it without naming a format, and
// Qt then loads every image plugin to ask whether it reads PNG, at the start of every run.
class KnownFormatStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap standard, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override
    {
        // Right to left, the style draws the chevron mirrored, from other files.
        const bool leftToRight = QGuiApplication::layoutDirection() == Qt::LeftToRight
            && (!option || option->direction == Qt::LeftToRight);
        if (standard == SP_ToolBarHorizontalExtensionButton && leftToRight) {
            QIcon chevron;
            for (const char *size : {"8", "16", "32"})
                chevron.addPixmap(pixmap(
                    QStringLiteral(":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png")
                        .arg(QLatin1String(size)),
                    "png"));
            if (!chevron.isNull())
                return chevron;
        }
        return QProxyStyle::standardIcon(standard, option, widget);
    }
};

} // namespace Images
