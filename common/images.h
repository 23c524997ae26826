#pragma once

// Images from the programs' own resources, read by the format they are known to have:
// asked to guess, Qt tries every image plugin it finds, which costs start-up time.

#include "designedface.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>

#include <cmath>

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

// A picture compiled in from its XPM source, kept under `key`, its resource's path, where
// `pixmap` finds it: Qt reads such an array itself, while a file, even one of a named format,
// has it look through every image plugin it finds first.
inline QPixmap compiledIn(const char *const *xpm, const QString &key)
{
    QPixmap result;
    if (!QPixmapCache::find(key, &result)) {
        result = QPixmap(xpm);
        QPixmapCache::insert(key, result);
    }
    return result;
}

// `picture` at `ratio` times its size in device pixels, each of its pixels repeated, never
// blended.
inline QPixmap repeated(const QPixmap &picture, qreal ratio)
{
    QPixmap scaled = picture.scaled((QSizeF(picture.size()) * ratio).toSize(),
                                    Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

// `picture` for a screen of `ratio` device pixels a pixel: its own pixels repeated, where Qt
// would scale it up smoothly into blurred edges. Whole ratios come out exact.
inline QPixmap crisp(const QPixmap &picture, qreal ratio)
{
    const int factor = int(std::ceil(ratio));
    if (factor <= 1 || picture.isNull())
        return picture;
    return repeated(picture, factor);
}

// A pointer drawn from `picture`, with its hot spot at `hotSpot` of the picture, for a screen
// of `ratio` device pixels a pixel. The X server takes a pointer's image and hot spot in its
// own pixels, as they come: both are scaled here, each pixel repeated, never blended. Other
// platforms keep the picture as it is.
inline QCursor pointer(const QPixmap &picture, QPoint hotSpot, qreal ratio)
{
    if (ratio == 1 || picture.isNull() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return QCursor(picture, hotSpot.x(), hotSpot.y());
    const QPoint hot = (QPointF(hotSpot) * ratio).toPoint();
    return QCursor(repeated(picture, ratio), hot.x(), hot.y());
}

// An icon of several drawn sizes, all in one format.
inline QIcon icon(std::initializer_list<const char *> paths, const char *format)
{
    QIcon result;
    for (const char *path : paths)
        result.addPixmap(pixmap(QString::fromLatin1(path), format));
    return result;
}

// An icon whose images are read the first time it is drawn or measured: the overflow button
// of a menu bar that fits its window never is, and its style builds it with the menu bar.
class OnDemandIcon : public QIconEngine
{
public:
    OnDemandIcon(QStringList paths, const char *format)
        : m_paths(std::move(paths)), m_format(format)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // `size` comes in device pixels already; the icon takes the logical size and scale.
        return loaded().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().availableSizes(mode, state);
    }
    bool isNull() override { return m_paths.isEmpty(); }
    QIconEngine *clone() const override { return new OnDemandIcon(*this); }

private:
    QIcon &loaded()
    {
        if (m_icon.isNull())
            for (const QString &path : std::as_const(m_paths))
                m_icon.addPixmap(Images::pixmap(path, m_format));
        return m_icon;
    }

    QStringList m_paths;
    const char *m_format;
    QIcon m_icon;
};

// The application's style, with the icon that a menu bar's overflow button takes at the menu
// bar's construction read as the PNG it is: the style reads it without naming a format, and
// Qt then loads every image plugin to ask whether it reads PNG, at the start of every run.
// It draws with both programs' style, DesignedFace::ReadableStyle.
class KnownFormatStyle : public DesignedFace::ReadableStyle
{
public:
    QIcon standardIcon(StandardPixmap standard, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override
    {
        // Right to left, the style draws the chevron mirrored, from other files.
        const bool leftToRight = QGuiApplication::layoutDirection() == Qt::LeftToRight
            && (!option || option->direction == Qt::LeftToRight);
        if (standard == SP_ToolBarHorizontalExtensionButton && leftToRight) {
            QStringList paths;
            for (int width : {8, 16, 32})
                paths.append(QStringLiteral(
                    ":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png").arg(width));
            if (QFile::exists(paths.constFirst()))
                return QIcon(new OnDemandIcon(paths, "png"));
        }
        return ReadableStyle::standardIcon(standard, option, widget);
    }
};

} // namespace Images
