// The editor's list of questions: pictures dropped in, rows dragged and moved by keys.
#pragma once

#include <QListWidget>
#include <QStringList>

class TQuestionList : public QListWidget {
    Q_OBJECT
public:
    explicit TQuestionList(QWidget* parent = nullptr);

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
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Where a drop at `pos` goes: the row it falls between (0 to count), and the row it lands
    // on the middle of, if any.
    int insertionRow(const QPoint& pos, int* onto) const;
};

// The local files among a drop's addresses, in order.
QStringList DroppedFiles(const QMimeData* mime);
