#pragma once

// Images from the programs' own resources, read by the format they are known to have:
// asked to guess, Qt tries every image plugin it finds, which costs start-up time.

#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>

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

} // namespace Images
