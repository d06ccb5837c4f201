// The editor's thumbnails, decoded on worker threads and kept by file and modification time.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QThreadPool>

// A small picture of the file at `path`, at most `side` pixels each way, decoded at that size
// and turned as its orientation tag asks; null when it cannot be read. Safe on any thread.
QImage ThumbnailImage(const QString& path, int side);

class TThumbnailCache : public QObject {
    Q_OBJECT
public:
    explicit TThumbnailCache(QObject* parent = nullptr);
    // Waits for the decodes under way: none reports to a cache that is gone.
    ~TThumbnailCache() override;

    enum class TState { Ready, Pending, Unreadable };
    // The thumbnail of `path` at `side`, if the file has not changed since it was decoded; else
    // it is decoded on a worker and `ready` follows. `urgent` ones go before the others waiting.
    TState Get(const QString& path, int side, QPixmap& thumbnail, bool urgent = true);

signals:
    // The thumbnail of `path` at `side` is in (or the file turned out unreadable); ask again.
    void ready(const QString& path, int side);

private:
    struct TEntry {
        QDateTime modified;
        qint64 size = -1;
        QPixmap pixmap; // null: unreadable
    };
    static QString key(const QString& path, int side);

    QThreadPool pool_;
    QHash<QString, TEntry> done_;
    QSet<QString> pending_;
};
