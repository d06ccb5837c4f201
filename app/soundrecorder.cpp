// Capturing PCM with QAudioSource, turned into 16-bit samples as they arrive.
#include "soundrecorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QAudioSource>
#include <QMediaDevices>

namespace {

// Converts one sample at `p` to 16 bits; memcpy avoids reading an unaligned value. UInt8 is
// centred on 128 and scaled by 256, so 0 becomes -32768 and 255 becomes 32512. Int32 keeps its top
// 16 bits. Float is clamped to ±1 and scaled, so 0.5 becomes 16384. Any other format is read as
// native Int16.
std::int16_t toInt16(const char* p, QAudioFormat::SampleFormat format)
{
    switch (format) {
    case QAudioFormat::UInt8:
        return static_cast<std::int16_t>((static_cast<unsigned char>(*p) - 128) * 256);
    case QAudioFormat::Int32: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<std::int16_t>(v >> 16);
    }
    case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    default: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    }
}

} // namespace

QString NoMicrophoneText()
{
    return QStringLiteral("Non se pode gravar: non hai ningún micrófono ou o servidor de son non está "
                          "funcionando. Conecte un micrófono e comprobe o son do sistema.");
}

TSoundRecorder::TSoundRecorder(QObject* parent) : QObject(parent) {}

TSoundRecorder::~TSoundRecorder() = default;

bool TSoundRecorder::Start(const QAudioDevice& wanted)
{
    // Any recording still running is stopped, and its samples are dropped.
    Stop();
    error_.clear();
    const QAudioDevice device = wanted.isNull() ? QMediaDevices::defaultAudioInput() : wanted;
    if (device.isNull()) {
        error_ = NoMicrophoneText();
        return false;
    }
    // Asked for what the game keeps; a device that cannot give it is taken as it records.
    QAudioFormat format;
    format.setSampleRate(SoundSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    // With the device's preferred format, the PCM keeps that rate and channel count rather than
    // SoundSampleRate mono.
    if (!device.isFormatSupported(format))
        format = device.preferredFormat();
    pcm_ = TPCM{};
    pcm_.rate = format.sampleRate();
    // The floors of 1 keep Seconds() and read() from dividing by zero.
    pcm_.channels = std::max(1, format.channelCount());
    format_ = format.sampleFormat();
    bytesPerSample_ = std::max(1, format.bytesPerSample());
    arriving_ = false;

    source_ = std::make_unique<QAudioSource>(device, format);
    connect(source_.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        // Only a stop with an error counts as a failure. Stop() disconnects before stopping, so a
        // deliberate stop never reaches here.
        if (state == QAudio::StoppedState && source_ && source_->error() != QAudio::NoError) {
            error_ = NoMicrophoneText();
            emit failed();
        }
    });
    stream_ = source_->start();
    if (!stream_ || source_->error() != QAudio::NoError) {
        source_.reset();
        stream_ = nullptr;
        error_ = NoMicrophoneText();
        return false;
    }
    connect(stream_, &QIODevice::readyRead, this, &TSoundRecorder::read);
    return true;
}

void TSoundRecorder::read()
{
    if (!stream_)
        return;
    const QByteArray bytes = stream_->readAll();
    // Channels arrive interleaved; each sample is stored and counted in the peak. For example, 960
    // bytes at 2 bytes a sample give 480 samples.
    const qsizetype count = bytes.size() / bytesPerSample_;
    if (count == 0)
        return;
    int peak = 0;
    const auto format = static_cast<QAudioFormat::SampleFormat>(format_);
    for (qsizetype i = 0; i < count; ++i) {
        const std::int16_t sample = toInt16(bytes.constData() + i * bytesPerSample_, format);
        pcm_.samples.push_back(sample);
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    // `arriving` is emitted once per recording, on the first piece that holds a sample.
    if (!arriving_) {
        arriving_ = true;
        emit arriving();
    }
    // Divided by 32768, so a full-scale negative sample gives 1.0.
    emit level(peak / 32768.0, Seconds());
}

double TSoundRecorder::Seconds() const
{
    // For example, 88200 stereo samples at 44100 Hz give 1.0 second.
    return static_cast<double>(pcm_.samples.size()) / pcm_.channels / pcm_.rate;
}

TPCM TSoundRecorder::Stop()
{
    if (source_) {
        read(); // what the source already holds is part of the recording
        // Disconnected before stop(), so the stopped state is not reported as a failure.
        disconnect(source_.get(), nullptr, this, nullptr);
        source_->stop();
        source_.reset();
        stream_ = nullptr;
    }
    // The exchange leaves pcm_ empty, so a second Stop() hands over nothing.
    return std::exchange(pcm_, TPCM{});
}
