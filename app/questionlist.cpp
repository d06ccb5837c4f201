// The question list's drops and keys, turned into requests the editor makes edits of.
#include "questionlist.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

TQuestionList::TQuestionList(QWidget* parent) : QListWidget(parent)
{
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

QStringList DroppedFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime)
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile());
    return files;
}

void TQuestionList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this || !DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TQuestionList::dragMoveEvent(QDragMoveEvent* event)
{
    QListWidget::dragMoveEvent(event);
    if (event->source() == this || !DroppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

int TQuestionList::insertionRow(const QPoint& pos, int* onto) const
{
    *onto = -1;
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return count();
    const QRect rect = visualRect(index);
    const int quarter = rect.height() / 4;
    if (pos.y() > rect.top() + quarter && pos.y() < rect.bottom() - quarter)
        *onto = index.row();
    return pos.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void TQuestionList::dropEvent(QDropEvent* event)
{
    int onto = -1;
    const int at = insertionRow(event->position().toPoint(), &onto);
    // The list is rebuilt from the document after the edit: a move action would have the view
    // remove the dragged rows a second time once the drag ends.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (event->source() == this) {
        const int from = currentRow();
        if (from < 0)
            return;
        const int to = at > from ? at - 1 : at;
        if (to != from)
            emit moveAsked(from, to);
        return;
    }
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.size() == 1 && onto >= 0)
        emit pictureReplaced(onto, files.front());
    else if (!files.isEmpty())
        emit picturesAdded(at, files);
}

void TQuestionList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentRow();
    if (event->modifiers() == Qt::AltModifier && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        const int to = row + (event->key() == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && to >= 0 && to < count())
            emit moveAsked(row, to);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        QList<int> rows;
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.push_back(index.row());
        if (rows.isEmpty() && row >= 0)
            rows.push_back(row);
        if (!rows.isEmpty())
            emit deleteAsked(rows);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        if (row >= 0)
            emit playAsked(row);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
