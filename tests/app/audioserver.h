// A PulseAudio daemon of the test's own: a pipe for a microphone, a null sink for speakers.
//
// It needs no sound card, display, D-Bus or locale, runs as root too, and lives in a
// temporary folder, touching nothing of the machine's own sound. Programs of the test
// process reach it through PULSE_SERVER, set by Start.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TAudioServer {
public:
    ~TAudioServer();

    // Starts the daemon and makes it this process's server; false, with Error() saying why,
    // when it does not come up.
    bool Start();
    QString Error() const { return error_; }
    // The pipe the microphone hears: signed 16-bit mono samples at 44.1 kHz written to it
    // arrive as recorded audio, and nothing arrives while no one writes.
    QString Pipe() const { return dir_.filePath(QStringLiteral("microfono")); }
    // Runs pactl against the daemon; its output, or empty with Error() set when it fails.
    QByteArray Control(const QStringList& arguments);

private:
    QProcessEnvironment environment() const;

    QTemporaryDir dir_;
    QProcess daemon_;
    QString error_;
};

// The environment of a client that finds no audio server at all (and starts none).
void PointAtNoAudioServer(const QString& folder);
