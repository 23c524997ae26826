#pragma once

// Images from the programs' own resources, read by the format they are known to have:
// asked to guess, Qt tries every image plugin it finds, which costs start-up time.

#include <QIcon>
#include <QImageReader>
#include <QPixmap>

namespace Images {

inline QPixmap pixmap(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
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
