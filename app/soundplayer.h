// The editor's one player of sounds: a new sound stops the one playing.
#pragma once

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

class TSoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit TSoundPlayer(QObject* parent = nullptr);
    ~TSoundPlayer() override;

    // Plays the file at `path`, stopping whatever played before.
    void Play(const QString& path);
    void Stop();
    // The file playing now; empty when none plays.
    QString Playing() const { return playing_; }
    QMediaPlayer* Player() const { return player_; }

signals:
    // What plays changed: `path` started, or (empty) the last one ended or was stopped.
    void playingChanged(const QString& path);
    // The file could not be played; `text` says why in Galician.
    void failed(const QString& path, const QString& text);

private:
    void setPlaying(const QString& path);

    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    QString playing_;
};
