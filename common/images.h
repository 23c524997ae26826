#pragma once

// Images from the programs' own resources, read by the format they are known to have:
// asked to guess, Qt tries every image plugin it finds, which costs start-up time.

#include <QIcon>
#include <QImageReader>
#include <QPixmap>

#include <cmath>

namespace Images {

inline QPixmap pixmap(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// `picture` for a screen of `ratio` device pixels a pixel: its own pixels repeated, where Qt
// would scale it up smoothly into blurred edges. Whole ratios come out exact.
inline QPixmap crisp(const QPixmap &picture, qreal ratio)
{
    const int factor = int(std::ceil(ratio));
    if (factor <= 1 || picture.isNull())
        return picture;
    QPixmap scaled = picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio,
                                    Qt::FastTransformation);
    scaled.setDevicePixelRatio(factor);
    return scaled;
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
