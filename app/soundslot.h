// A sound slot of the editor: its name, "Gravar", "Escoitar" and "Escoller arquivo…".
#pragma once

#include <functional>

#include <QAudioDevice>

#include "mediaslot.h"
#include "soundimport.h"

class QLabel;
class QProgressBar;
class QPushButton;
class TSoundPlayer;
class TSoundRecorder;

class TSoundSlot : public TMediaSlot {
    Q_OBJECT
public:
    // `microphone` gives the input to record from when "Gravar" is clicked.
    TSoundSlot(const QString& label, TSoundPlayer& player, std::function<QAudioDevice()> microphone,
               QWidget* parent = nullptr);
    ~TSoundSlot() override;

    void Show(const QString& name, const QString& path) override;
    // A sentence under the slot: how the last recording or file went.
    void Say(const QString& text);
    QString Said() const;

    // Says that the engine plays the slot's sound at the wrong speed, with "Converter"
    // beside it; empty when it plays right.
    void ShowWrongSpeed(const QString& text);
    QString WrongSpeed() const;

    QPushButton* RecordButton() const { return record_; }
    QPushButton* PlayButton() const { return play_; }
    QPushButton* ConvertButton() const { return convert_; }
    bool Recording() const;

signals:
    // A recording started, or it ended, however it ended (after `recorded` when it is kept).
    void recordingChanged(bool recording);
    // A recording ended with some audio in it, for the editor to keep.
    void recorded(const TPCM& pcm);
    // "Converter": the slot's sound brought in anew, to play at the right speed.
    void convertAsked();

private:
    void toggleRecording();
    void startRecording();
    void stopRecording();
    void togglePlaying();
    void showPlaying(const QString& path);

    TSoundPlayer& player_;
    std::function<QAudioDevice()> microphone_;
    TSoundRecorder* recorder_ = nullptr;
    QPushButton* record_ = nullptr;
    QPushButton* play_ = nullptr;
    QWidget* meterRow_ = nullptr;
    QProgressBar* meter_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* said_ = nullptr;
    QWidget* wrongSpeedRow_ = nullptr;
    QLabel* wrongSpeed_ = nullptr;
    QPushButton* convert_ = nullptr;
};

// How long a recording is, as the slot shows it: "0:07".
QString RecordingTime(double seconds);
