// A slot of the editor that a file is dropped on or chosen for.
#include "mediaslot.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "questionlist.h"
#include "thumbnails.h"

namespace {
// Width in pixels of the thumbnail asked of the cache, and the size by which a finished thumbnail
// is recognised as this slot's; the label is this wide and 72 high.
constexpr int kSide = 96;
}

TMediaSlot::TMediaSlot(const QString& label, TThumbnailCache* thumbnails, QWidget* parent)
    : QFrame(parent), thumbnails_(thumbnails)
{
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    auto* title = new QLabel(label, this);
    title->setObjectName(QStringLiteral("titulo"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // A null cache makes a sound slot: thumbnail_ then stays null, and the ready handler is never
    // connected, so showThumbnail is only reached where a thumbnail label exists.
    if (thumbnails_) {
        thumbnail_ = new QLabel(this);
        thumbnail_->setObjectName(QStringLiteral("miniatura"));
        thumbnail_->setFixedSize(kSide, 72);
        thumbnail_->setAlignment(Qt::AlignCenter);
        layout->addWidget(thumbnail_, 0, Qt::AlignHCenter);
        connect(thumbnails_, &TThumbnailCache::ready, this, [this](const QString& path, int side) {
            // The cache announces every thumbnail it finishes, for any slot and side; only one at
            // this slot's side and for the path shown now is taken, so a result for a file
            // replaced in the meantime is ignored.
            if (side == kSide && path == path_)
                showThumbnail();
        });
    }
    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName(QStringLiteral("nome"));
    nameLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(nameLabel_);
    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("estado"));
    state_->setWordWrap(true);
    state_->hide();
    layout->addWidget(state_);
    choose_ = new QToolButton(this);
    choose_->setObjectName(QStringLiteral("escoller"));
    choose_->setText(QStringLiteral("Escoller arquivo…"));
    choose_->setAccessibleName(QStringLiteral("Escoller arquivo para ") + label);
    layout->addWidget(choose_);
    title->setBuddy(choose_);
    connect(choose_, &QToolButton::clicked, this, &TMediaSlot::chooseAsked);
    // Starts empty: the name reads "(ningún)" and a picture slot asks for a drop.
    Show({}, {});
}

void TMediaSlot::Show(const QString& name, const QString& path)
{
    name_ = name;
    path_ = path;
    // Only the last part of the name is shown; the tooltip keeps it whole.
    nameLabel_->setText(name.isEmpty() ? QStringLiteral("(ningún)") : QFileInfo(name).fileName());
    nameLabel_->setToolTip(name);
    if (thumbnail_)
        showThumbnail();
}

void TMediaSlot::ShowState(const QString& state)
{
    state_->setText(state);
    state_->setVisible(!state.isEmpty());
}

QString TMediaSlot::State() const
{
    // A hidden label counts as no state, matching ShowState, which hides it exactly when the text
    // is empty.
    return state_->isHidden() ? QString() : state_->text();
}

void TMediaSlot::showThumbnail()
{
    // An empty path with a name means the name leads to no file, so it reads as unreadable; with
    // no name either, the slot invites a drop instead.
    if (path_.isEmpty()) {
        thumbnail_->setPixmap(QPixmap());
        thumbnail_->setText(name_.isEmpty() ? QStringLiteral("Solte aquí\nunha imaxe") : QStringLiteral("Non se pode ler"));
        return;
    }
    QPixmap small;
    // Pending shows an ellipsis until the ready signal for this path and side, handled in the
    // constructor, calls this again.
    switch (thumbnails_->Get(path_, kSide, small)) {
    case TThumbnailCache::TState::Ready:
        thumbnail_->setPixmap(small);
        break;
    case TThumbnailCache::TState::Pending:
        thumbnail_->setPixmap(QPixmap());
        thumbnail_->setText(QStringLiteral("…"));
        break;
    case TThumbnailCache::TState::Unreadable:
        thumbnail_->setPixmap(QPixmap());
        thumbnail_->setText(QStringLiteral("Non se pode ler"));
        break;
    }
}

void TMediaSlot::SetTakingFiles(bool taking)
{
    takingFiles_ = taking;
    choose_->setEnabled(taking);
}

void TMediaSlot::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag that DroppedFiles reads as exactly one file is offered; none or several are
    // refused, as is every drag while the slot takes no files.
    if (takingFiles_ && DroppedFiles(event->mimeData()).size() == 1)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMediaSlot::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    // Checked again on drop, since the flag may have changed while the drag hovered.
    if (!takingFiles_ || files.size() != 1) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit fileDropped(files.front());
}
