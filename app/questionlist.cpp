// The question list's drops and keys, turned into requests the editor makes edits of.
#include "questionlist.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include "thumbnails.h"

namespace {

// The private format of drags within the list: this process's id and this list's address, a space,
// then the dragged rows joined by commas.
const QString rowsFormat = QStringLiteral("application/x-quelvor-filas");
// Rows beyond the visible ones whose thumbnails are asked for too, so that a short scroll
// finds them in.
constexpr int kAhead = 12;

} // namespace

// Each row keeps its picture path in PicturePathRole and, in ThumbnailShownRole, whether asking
// for its thumbnail is done; showThumbnail sets the icon and that flag, and ShowThumbnails chooses
// the rows to ask for.
TQuestionList::TQuestionList(TThumbnailCache* thumbnails, int side, QWidget* parent)
    : QListWidget(parent), thumbnails_(thumbnails), side_(side), placeholder_(side, side)
{
    // A placeholder of the thumbnail's size keeps the rows' height while pictures come in.
    placeholder_.fill(Qt::transparent);
    {
        QPainter painter(&placeholder_);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(QRect(0, 0, side - 1, side - 1).adjusted(side / 8, side / 8, -side / 8, -side / 8));
    }
    // Scrolling or resizing shows other rows: their thumbnails are asked for once it settles.
    auto* settle = new QTimer(this);
    settle->setSingleShot(true);
    // A zero-interval single shot, restarted by each scroll or range change, runs ShowThumbnails
    // once after the events already queued rather than once per change.
    settle->setInterval(0);
    connect(settle, &QTimer::timeout, this, &TQuestionList::ShowThumbnails);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, settle, qOverload<>(&QTimer::start));
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, settle, qOverload<>(&QTimer::start));
    connect(thumbnails_, &TThumbnailCache::ready, this, [this](const QString& path, int side) {
        // Only thumbnails of this list's size count; for every row showing that picture the cache
        // is asked again, not urgently.
        if (side != side_)
            return;
        for (int i = 0; i < count(); ++i)
            if (item(i)->data(PicturePathRole).toString() == path)
                showThumbnail(item(i), false);
    });

    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TQuestionList::showThumbnail(QListWidgetItem* row, bool urgent)
{
    const QString path = row->data(PicturePathRole).toString();
    QPixmap small;
    const TThumbnailCache::TState state =
        path.isEmpty() ? TThumbnailCache::TState::Unreadable : thumbnails_->Get(path, side_, small, urgent);
    row->setIcon(state == TThumbnailCache::TState::Ready     ? QIcon(small)
                 : state == TThumbnailCache::TState::Pending ? QIcon(placeholder_)
                                                         : QIcon());
    // Only Pending leaves the row unshown, so a later pass or a ready signal asks for it again.
    row->setData(ThumbnailShownRole, state != TThumbnailCache::TState::Pending);
}

void TQuestionList::ShowThumbnails()
{
    if (count() == 0)
        return;
    const QRect visible = viewport()->rect();
    QModelIndex top = indexAt(visible.topLeft() + QPoint(1, 1));
    QModelIndex bottom = indexAt(QPoint(1, visible.bottom() - 1));
    const int first = top.isValid() ? top.row() : 0;
    // Below the last row, or not laid out yet: as many rows as could be visible.
    const int rowHeight = std::max(1, sizeHintForRow(0));
    // With rows 40 high in a 400 high viewport and nothing under its bottom edge, rows from 10 on
    // give last = 10 + 10 + 1 = 21; the loops cut anything past count().
    const int last = bottom.isValid() ? bottom.row() : first + visible.height() / rowHeight + 1;
    // The visible rows are asked for first, then those just past them.
    for (int i = std::max(0, first); i <= std::min(count() - 1, last); ++i)
        if (!item(i)->data(ThumbnailShownRole).toBool())
            showThumbnail(item(i), true);
    // With rows 10 to 20 visible this covers 0 to 32, clamped to the list; rows still pending from
    // the first loop are asked for again, not urgently.
    for (int i = std::max(0, first - kAhead); i <= std::min(count() - 1, last + kAhead); ++i)
        if (!item(i)->data(ThumbnailShownRole).toBool())
            showThumbnail(item(i), false);
}

QStringList TQuestionList::mimeTypes() const
{
    return QListWidget::mimeTypes() << rowsFormat;
}

QMimeData* TQuestionList::mimeData(const QList<QListWidgetItem*>& items) const
{
    QMimeData* mime = QListWidget::mimeData(items);
    if (!mime)
        return mime;
    QStringList rows;
    for (QListWidgetItem* i : items)
        rows.push_back(QString::number(row(i)));
    // The process and the list: a drag from another window of the program is no move.
    const QString owner = QStringLiteral("%1:%2").arg(QCoreApplication::applicationPid())
                              .arg(reinterpret_cast<quintptr>(this));
    mime->setData(rowsFormat, (owner + QLatin1Char(' ') + rows.join(QLatin1Char(','))).toUtf8());
    return mime;
}

QList<int> TQuestionList::draggedRows(const QMimeData* mime) const
{
    QList<int> rows;
    if (!mime || !mime->hasFormat(rowsFormat))
        return rows;
    const QString owner = QStringLiteral("%1:%2").arg(QCoreApplication::applicationPid())
                              .arg(reinterpret_cast<quintptr>(this));
    const QStringList parts = QString::fromUtf8(mime->data(rowsFormat)).split(QLatin1Char(' '));
    // Data made by another list, by another process, or malformed yields no rows, so the drop is
    // not taken as a move.
    if (parts.size() != 2 || parts[0] != owner)
        return rows;
    for (const QString& number : parts[1].split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int r = number.toInt(&ok);
        // Rows no longer in the list are left out of the answer.
        if (ok && r >= 0 && r < count())
            rows.push_back(r);
    }
    return rows;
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
    // Refused while takingDrops_ is false, and for drags carrying neither rows of this list nor
    // local files.
    if (takingDrops_ && (!draggedRows(event->mimeData()).isEmpty() || !DroppedFiles(event->mimeData()).isEmpty()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TQuestionList::dragMoveEvent(QDragMoveEvent* event)
{
    // The base call runs first to place the drop indicator; the accept or ignore after it decides.
    QListWidget::dragMoveEvent(event);
    if (takingDrops_ && (!draggedRows(event->mimeData()).isEmpty() || !DroppedFiles(event->mimeData()).isEmpty()))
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
    // The middle half of a row counts as onto it: for a 40 pixel row at top 0 the quarter is 10,
    // so y from 11 to 28 is onto, and y at or past the centre, 19, inserts after it.
    if (pos.y() > rect.top() + quarter && pos.y() < rect.bottom() - quarter)
        *onto = index.row();
    return pos.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void TQuestionList::dropEvent(QDropEvent* event)
{
    if (!takingDrops_) {
        event->ignore();
        return;
    }
    int onto = -1;
    const int at = insertionRow(event->position().toPoint(), &onto);
    // The list is rebuilt from the document after the edit: a move action would have the view
    // remove the dragged rows a second time once the drag ends.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const QList<int> dragged = draggedRows(event->mimeData());
    if (!dragged.isEmpty()) {
        // One row moves: the one the drag began on, which the press made current.
        const int from = dragged.contains(currentRow()) ? currentRow() : dragged.front();
        // The target is counted after the row leaves: dragging row 2 to before row 5 gives 4,
        // while dropping it before row 2 or row 3 gives 2, so nothing is asked.
        const int to = at > from ? at - 1 : at;
        if (to != from)
            emit moveAsked(from, to);
        return;
    }
    const QStringList files = DroppedFiles(event->mimeData());
    // A single file dropped onto the middle of a row replaces that row's picture; otherwise the
    // files are added at the insertion row.
    if (files.size() == 1 && onto >= 0)
        emit pictureReplaced(onto, files.front());
    else if (!files.isEmpty())
        emit picturesAdded(at, files);
}

void TQuestionList::keyPressEvent(QKeyEvent* event)
{
    const int row = currentRow();
    // Alt with Up or Down moves the current row one place; at either end nothing is asked, but the
    // key is still consumed, so the current row does not move either.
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
        // Delete takes the selected rows, or the current row when none is selected.
        if (rows.isEmpty() && row >= 0)
            rows.push_back(row);
        if (!rows.isEmpty())
            emit deleteAsked(rows);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        // Space asks to play the current row, and it is consumed even when there is no current
        // row, so it never reaches the base list.
        if (row >= 0)
            emit playAsked(row);
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
