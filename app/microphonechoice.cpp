// The inputs QMediaDevices knows, kept up to date as microphones come and go.
#include "microphonechoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QTimer>

namespace {

// How often the inputs are looked at again: soon enough that a headset plugged in is offered
// before the author reaches "Gravar".
constexpr int kLookAgainMs = 1000;

QList<QByteArray> inputIds()
{
    QList<QByteArray> ids;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        ids << device.id();
    return ids;
}

} // namespace

TMicrophoneChoice::TMicrophoneChoice(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Mi&crófono:"), this);
    box_ = new QComboBox(this);
    box_->setObjectName(QStringLiteral("microfono"));
    label->setBuddy(box_);
    layout->addWidget(label);
    layout->addWidget(box_, 1);
    devices_ = new QMediaDevices(this);
    connect(devices_, &QMediaDevices::audioInputsChanged, this, &TMicrophoneChoice::fill);
    // Debian's Qt 6.4 keeps its list of PulseAudio inputs up to date but never says it changed:
    // the list is compared, and the box filled again only when it differs.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        if (inputIds() != shown_)
            fill();
    });
    timer->start(kLookAgainMs);
    fill();
}

void TMicrophoneChoice::fill()
{
    const QByteArray was = box_->currentData().toByteArray();
    box_->clear();
    box_->addItem(QStringLiteral("O predeterminado do sistema"), QByteArray());
    shown_.clear();
    for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
        shown_ << device.id();
        box_->addItem(device.description(), device.id());
        if (device.id() == was)
            box_->setCurrentIndex(box_->count() - 1);
    }
    // One input or none leaves nothing to choose.
    setVisible(box_->count() > 2);
}

QAudioDevice TMicrophoneChoice::Chosen() const
{
    const QByteArray id = box_->currentData().toByteArray();
    if (id.isEmpty())
        return {};
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        if (device.id() == id)
            return device;
    return {};
}
