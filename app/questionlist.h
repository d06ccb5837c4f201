// The editor's list of questions: pictures dropped in, rows dragged and moved by keys.
#pragma once

#include <QListWidget>
#include <QStringList>

class TThumbnailCache;

class TQuestionList : public QListWidget {
    Q_OBJECT
public:
    // What each row holds beside its text.
    enum TRole {
        PictureNameRole = Qt::UserRole, // the picture as the file names it
        PicturePathRole,                // the file it names, empty for none
        ThumbnailShownRole,             // whether its thumbnail is in (or it cannot be read)
    };

    // Rows' thumbnails come from `thumbnails`, `side` pixels each way.
    TQuestionList(TThumbnailCache* thumbnails, int side, QWidget* parent = nullptr);

    // Shows the thumbnails that are in, and asks for those of the rows near the visible ones;
    // the rest follow as the list scrolls. Called once the rows are made.
    void ShowThumbnails();
    // While false, every drag is refused: files and rows alike.
    void SetTakingDrops(bool taking) { takingDrops_ = taking; }

signals:
    // Files dropped to become questions from `at` on (0 to count), in the order dropped.
    void picturesAdded(int at, const QStringList& files);
    // One file dropped onto the middle of a row: that question's new picture.
    void pictureReplaced(int row, const QString& file);
    void moveAsked(int from, int to);
    void deleteAsked(const QList<int>& rows);
    // Espazo on a row: hear that question's sound.
    void playAsked(int row);

protected:
    // A drag of rows carries which rows of which list: the drop tells a move within the list
    // from files dropped, whoever made the drag.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The rows this list's own drag carries, or none for a drag from elsewhere.
    QList<int> draggedRows(const QMimeData* mime) const;
    void showThumbnail(QListWidgetItem* item, bool urgent);

    TThumbnailCache* thumbnails_;
    int side_;
    QPixmap placeholder_;
    bool takingDrops_ = true;
    // Where a drop at `pos` goes: the row it falls between (0 to count), and the row it lands
    // on the middle of, if any.
    int insertionRow(const QPoint& pos, int* onto) const;
};

// The local files among a drop's addresses, in order.
QStringList DroppedFiles(const QMimeData* mime);
