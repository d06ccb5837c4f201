// Thumbnails decoded off the window's thread: scaled while decoding, turned upright, cached.
#include "thumbnails.h"

#include <QFileInfo>
#include <QImageReader>

QImage ThumbnailImage(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Decoding at the small size keeps a phone's 12-megapixel photo from being decoded whole.
    // The size is the stored one, turned after decoding: within a square either way fits.
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.width() <= side && image.height() <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

TThumbnailCache::TThumbnailCache(QObject* parent) : QObject(parent)
{
    // Fewer than the cores: the window's thread and an import keep theirs.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
}

TThumbnailCache::~TThumbnailCache()
{
    pool_.clear();
    pool_.waitForDone();
}

QString TThumbnailCache::key(const QString& path, int side)
{
    return QString::number(side) + QLatin1Char(':') + path;
}

TThumbnailCache::TState TThumbnailCache::Get(const QString& path, int side, QPixmap& thumbnail, bool urgent)
{
    const QString k = key(path, side);
    const QFileInfo info(path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    const auto found = done_.constFind(k);
    if (found != done_.cend() && found->modified == modified && found->size == size) {
        thumbnail = found->pixmap;
        return thumbnail.isNull() ? TState::Unreadable : TState::Ready;
    }
    if (pending_.contains(k))
        return TState::Pending;
    pending_.insert(k);
    // The pixmap is made here, on the window's thread, from the worker's image.
    pool_.start(
        [this, path, side, k, modified, size] {
            const QImage image = ThumbnailImage(path, side);
            QMetaObject::invokeMethod(
                this,
                [this, path, side, k, modified, size, image] {
                    pending_.remove(k);
                    done_.insert(k, TEntry{modified, size, image.isNull() ? QPixmap() : QPixmap::fromImage(image)});
                    emit ready(path, side);
                },
                Qt::QueuedConnection);
        },
        urgent ? 1 : 0);
    return TState::Pending;
}
