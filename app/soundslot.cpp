// A sound slot's recording and playing, with the level meter and what went wrong said in it.
#include "soundslot.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "soundplayer.h"
#include "soundrecorder.h"

// The length is floored, then shown as minutes and two-digit seconds: 75.9 gives "1:15", 0.4 gives
// "0:00". Minutes are not capped, so 3600 gives "60:00".
QString RecordingTime(double seconds)
{
    const int whole = static_cast<int>(std::floor(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

TSoundSlot::TSoundSlot(const QString& label, TSoundPlayer& player, std::function<QAudioDevice()> microphone,
                       QWidget* parent)
    : TMediaSlot(label, nullptr, parent), player_(player), microphone_(std::move(microphone))
{
    recorder_ = new TSoundRecorder(this);
    // The cast relies on the base slot's layout being a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The chooser moves into the row of the slot's three buttons.
    column->removeWidget(Chooser());
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    record_ = new QPushButton(QStringLiteral("Gravar"), this);
    record_->setObjectName(QStringLiteral("gravar"));
    record_->setAccessibleName(QStringLiteral("Gravar ") + label);
    record_->setToolTip(QStringLiteral("Gravar co micrófono; Espazo ou outro clic para parar"));
    play_ = new QPushButton(QStringLiteral("Escoitar"), this);
    play_->setObjectName(QStringLiteral("escoitar"));
    play_->setAccessibleName(QStringLiteral("Escoitar ") + label);
    buttons->addWidget(record_);
    buttons->addWidget(play_);
    // A tool button may be squeezed below its text; in a row of three slots that cut
    // "Escoller arquivo…" short.
    Chooser()->setSizePolicy(QSizePolicy::Minimum, Chooser()->sizePolicy().verticalPolicy());
    buttons->addWidget(Chooser());
    buttons->addStretch();
    column->addLayout(buttons);

    // The meter row stays hidden until a recording starts, and hides again when it stops.
    meterRow_ = new QWidget(this);
    auto* meterLayout = new QHBoxLayout(meterRow_);
    meterLayout->setContentsMargins(0, 0, 0, 0);
    meter_ = new QProgressBar(meterRow_);
    meter_->setObjectName(QStringLiteral("nivel"));
    meter_->setRange(0, 100);
    meter_->setTextVisible(false);
    meter_->setMaximumHeight(10);
    meter_->setAccessibleName(QStringLiteral("Nivel do micrófono"));
    time_ = new QLabel(RecordingTime(0), meterRow_);
    time_->setObjectName(QStringLiteral("tempo"));
    meterLayout->addWidget(meter_, 1);
    meterLayout->addWidget(time_);
    meterRow_->hide();
    column->addWidget(meterRow_);

    // The row stays hidden until ShowWrongSpeed is given text.
    wrongSpeedRow_ = new QWidget(this);
    auto* wrongSpeedLayout = new QHBoxLayout(wrongSpeedRow_);
    wrongSpeedLayout->setContentsMargins(0, 0, 0, 0);
    wrongSpeed_ = new QLabel(wrongSpeedRow_);
    wrongSpeed_->setObjectName(QStringLiteral("velocidade"));
    wrongSpeed_->setWordWrap(true);
    convert_ = new QPushButton(QStringLiteral("Converter"), wrongSpeedRow_);
    convert_->setObjectName(QStringLiteral("converter"));
    convert_->setAccessibleName(QStringLiteral("Converter ") + label);
    convert_->setToolTip(QStringLiteral("Traer o son de novo en 44,1 kHz; o arquivo orixinal queda como está"));
    wrongSpeedLayout->addWidget(wrongSpeed_, 1);
    wrongSpeedLayout->addWidget(convert_);
    wrongSpeedRow_->hide();
    column->addWidget(wrongSpeedRow_);

    // Hidden while it has no text; Say shows it and hides it.
    said_ = new QLabel(this);
    said_->setObjectName(QStringLiteral("aviso"));
    said_->setWordWrap(true);
    said_->hide();
    column->addWidget(said_);

    connect(record_, &QPushButton::clicked, this, &TSoundSlot::toggleRecording);
    connect(play_, &QPushButton::clicked, this, &TSoundSlot::togglePlaying);
    connect(convert_, &QPushButton::clicked, this, &TSoundSlot::convertAsked);
    // Every slot shares the one player. Each slot compares the playing path with its own, and only
    // the slot whose file failed shows the failure.
    connect(&player_, &TSoundPlayer::playingChanged, this, &TSoundSlot::showPlaying);
    connect(&player_, &TSoundPlayer::failed, this, [this](const QString& path, const QString& text) {
        if (path == Path())
            Say(text);
    });
    connect(recorder_, &TSoundRecorder::arriving, this, [this] { Say(QStringLiteral("Fale agora")); });
    connect(recorder_, &TSoundRecorder::level, this, [this](double peak, double seconds) {
        // The peak, from 0 to 1, maps onto the 0 to 100 bar: 0.456 gives 46.
        meter_->setValue(static_cast<int>(std::lround(peak * 100)));
        time_->setText(RecordingTime(seconds));
    });
    connect(recorder_, &TSoundRecorder::failed, this, [this] {
        // The reason is read before stopRecording, which clears the line and may put its own
        // sentence there; Say(why) then replaces that sentence.
        const QString why = recorder_->Error();
        stopRecording();
        Say(why);
    });
    // Nothing is shown at first, so "Escoitar" starts disabled.
    Show({}, {});
}

TSoundSlot::~TSoundSlot() = default;

void TSoundSlot::Show(const QString& name, const QString& path)
{
    TMediaSlot::Show(name, path);
    // While recording, the slot may be shown another question's sound: it stays unplayable.
    if (play_)
        play_->setEnabled(!path.isEmpty() && !Recording());
}

void TSoundSlot::Say(const QString& text)
{
    said_->setText(text);
    said_->setVisible(!text.isEmpty());
}

QString TSoundSlot::Said() const
{
    return said_->text();
}

void TSoundSlot::ShowWrongSpeed(const QString& text)
{
    wrongSpeed_->setText(text);
    wrongSpeedRow_->setVisible(!text.isEmpty());
}

QString TSoundSlot::WrongSpeed() const
{
    // isHidden follows ShowWrongSpeed's explicit hide or show, so this holds even while the slot
    // itself is off screen.
    return wrongSpeedRow_->isHidden() ? QString() : wrongSpeed_->text();
}

bool TSoundSlot::Recording() const
{
    return recorder_->Recording();
}

void TSoundSlot::toggleRecording()
{
    if (recorder_->Recording())
        stopRecording();
    else
        startRecording();
}

void TSoundSlot::startRecording()
{
    // The speakers would be recorded too.
    player_.Stop();
    // Without a `microphone` function, the null device makes the recorder take the default input.
    // On failure the buttons stay as they were.
    if (!recorder_->Start(microphone_ ? microphone_() : QAudioDevice())) {
        Say(recorder_->Error());
        return;
    }
    record_->setText(QStringLiteral("Parar"));
    // Playing and choosing a file stay off until stopRecording turns them back on.
    play_->setEnabled(false);
    Chooser()->setEnabled(false);
    meter_->setValue(0);
    time_->setText(RecordingTime(0));
    meterRow_->show();
    // Until audio arrives the author would speak into nothing.
    Say(QStringLiteral("Abrindo o micrófono…"));
    // Espazo then stops it, as the focused button takes it.
    record_->setFocus(Qt::OtherFocusReason);
    emit recordingChanged(true);
}

void TSoundSlot::stopRecording()
{
    // `heard` is taken before Stop()'s final read. A recording therefore needs audio to have
    // arrived while it ran, or it is reported as silent even when that last read brought samples.
    const bool heard = recorder_->Arriving();
    TPCM pcm = recorder_->Stop();
    record_->setText(QStringLiteral("Gravar"));
    play_->setEnabled(!Path().isEmpty());
    Chooser()->setEnabled(true);
    meterRow_->hide();
    // This clears "Fale agora" before the outcome's own sentence, if any.
    Say({});
    if (!heard || pcm.samples.empty())
        Say(QStringLiteral("Non chegou ningún son do micrófono. Comprobe que está conectado e acendido."));
    else
        emit recorded(pcm);
    // Emitted after `recorded`, so the sound is kept before listeners see the recording end.
    emit recordingChanged(false);
}

void TSoundSlot::togglePlaying()
{
    // The same button stops this slot's sound while it plays. Otherwise it plays the slot's sound,
    // which through the shared player stops any other slot's.
    if (!Path().isEmpty() && player_.Playing() == Path())
        player_.Stop();
    else if (!Path().isEmpty())
        player_.Play(Path());
}

void TSoundSlot::showPlaying(const QString& path)
{
    // Only the slot whose path is playing shows "Parar".
    play_->setText(!path.isEmpty() && path == Path() ? QStringLiteral("Parar") : QStringLiteral("Escoitar"));
}
