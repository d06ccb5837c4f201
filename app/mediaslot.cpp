// A slot of the editor that a file is dropped on or chosen for.
#include "mediaslot.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

#include "questionlist.h"

QPixmap Thumbnail(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid())
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

TMediaSlot::TMediaSlot(const QString& label, bool picture, QWidget* parent) : QFrame(parent), picture_(picture)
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
    if (picture_) {
        thumbnail_ = new QLabel(this);
        thumbnail_->setObjectName(QStringLiteral("miniatura"));
        thumbnail_->setFixedSize(96, 72);
        thumbnail_->setAlignment(Qt::AlignCenter);
        layout->addWidget(thumbnail_, 0, Qt::AlignHCenter);
    }
    nameLabel_ = new QLabel(this);
    nameLabel_->setObjectName(QStringLiteral("nome"));
    nameLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(nameLabel_);
    choose_ = new QToolButton(this);
    choose_->setObjectName(QStringLiteral("escoller"));
    choose_->setText(QStringLiteral("Escoller arquivo…"));
    choose_->setAccessibleName(QStringLiteral("Escoller arquivo para ") + label);
    layout->addWidget(choose_);
    title->setBuddy(choose_);
    connect(choose_, &QToolButton::clicked, this, &TMediaSlot::chooseAsked);
    Show({}, {});
}

void TMediaSlot::Show(const QString& name, const QString& path)
{
    name_ = name;
    path_ = path;
    nameLabel_->setText(name.isEmpty() ? QStringLiteral("(ningún)") : QFileInfo(name).fileName());
    nameLabel_->setToolTip(name);
    if (!thumbnail_)
        return;
    const QPixmap small = path.isEmpty() ? QPixmap() : Thumbnail(path, 96);
    thumbnail_->setPixmap(small);
    if (small.isNull())
        thumbnail_->setText(name.isEmpty() ? QStringLiteral("Solte aquí\nunha imaxe") : QStringLiteral("Non se pode ler"));
}

void TMediaSlot::dragEnterEvent(QDragEnterEvent* event)
{
    if (DroppedFiles(event->mimeData()).size() == 1)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMediaSlot::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (files.size() != 1)
        return;
    event->acceptProposedAction();
    emit fileDropped(files.front());
}
