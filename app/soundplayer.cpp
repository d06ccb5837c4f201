// Playing a game's sound with QMediaPlayer on the desktop's default output.
#include "soundplayer.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

// The player and its output are children of this object. Any return to the stopped state clears
// what plays, which emits playingChanged with an empty path.
TSoundPlayer::TSoundPlayer(QObject* parent) : QObject(parent)
{
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            setPlaying({});
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString&) {
        // The path is taken before stop(), because stopping can clear playing_ through the state
        // handler.
        const QString path = playing_;
        player_->stop();
        setPlaying({});
        emit failed(path, QStringLiteral("Non se pode reproducir «") + QFileInfo(path).fileName() +
                              QStringLiteral("»."));
    });
}

TSoundPlayer::~TSoundPlayer()
{
    // Disconnecting first keeps the handlers from running on this object while its child player is
    // being destroyed.
    disconnect(player_, nullptr, this, nullptr);
}

void TSoundPlayer::Play(const QString& path)
{
    // Stopping first means a missing file still leaves nothing playing.
    Stop();
    if (!QFileInfo(path).isFile()) {
        emit failed(path, QStringLiteral("Non existe o arquivo «") + QFileInfo(path).fileName() + QStringLiteral("»."));
        return;
    }
    // The output follows the desktop's choice of speakers as it stands now.
    output_->setDevice(QMediaDevices::defaultAudioOutput());
    player_->setSource(QUrl::fromLocalFile(path));
    // playingChanged is emitted before play(), so listeners see the new path before any state
    // change.
    setPlaying(path);
    player_->play();
}

void TSoundPlayer::Stop()
{
    player_->stop();
    player_->setSource({});
    setPlaying({});
}

void TSoundPlayer::setPlaying(const QString& path)
{
    // A change is emitted only once: a second Stop() emits nothing.
    if (playing_ == path)
        return;
    playing_ = path;
    emit playingChanged(path);
}
