// A recording from a microphone, as raw PCM with its live level and length.
//
// QAudioSource gives the PCM as it arrives; the editor keeps it as a game's sound once it
// stops. Qt's own recorder is not used: on Debian's Qt it writes an MP3 of variable bit rate,
// loses the first second, and records silence without an error when there is no microphone.
#pragma once

#include <memory>

#include <QAudioDevice>
#include <QObject>
#include <QString>

#include "soundimport.h"

class QAudioSource;
class QIODevice;

class TSoundRecorder : public QObject {
    Q_OBJECT
public:
    explicit TSoundRecorder(QObject* parent = nullptr);
    ~TSoundRecorder() override;

    // Starts recording from `device` (the default input when null). False, with Error() saying
    // why in Galician, when there is no input or no audio server.
    bool Start(const QAudioDevice& device = {});
    // Stops and hands over what was recorded.
    TPCM Stop();
    bool Recording() const { return source_ != nullptr; }
    bool Arriving() const { return arriving_; }
    // Seconds of sound recorded so far.
    double Seconds() const;
    QString Error() const { return error_; }

signals:
    // The first audio arrived: the author can speak.
    void arriving();
    // The loudest sample of the last piece, 0 to 1, and the length so far.
    void level(double peak, double seconds);
    // The input failed while recording (unplugged, the server gone); Error() says so.
    void failed();

private:
    void read();

    std::unique_ptr<QAudioSource> source_;
    QIODevice* stream_ = nullptr;
    TPCM pcm_;
    int bytesPerSample_ = 2;
    int format_ = 0; // QAudioFormat::SampleFormat of what arrives
    bool arriving_ = false;
    QString error_;
};

// The Galician sentence for a recording that cannot start.
QString NoMicrophoneText();
