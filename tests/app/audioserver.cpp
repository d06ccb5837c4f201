// Starting and stopping the tests' PulseAudio daemon, and pointing the test process at it.
#include "audioserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

// A client that finds no server must not start one of its own.
QString writeClientConfig(const QString& folder)
{
    // Writes client.conf in `folder` and returns its path even when it could not be written.
    const QString path = QDir(folder).filePath(QStringLiteral("client.conf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("autospawn = no\n");
    return path;
}

} // namespace

// Asks the daemon to end and waits up to 5 s. It then kills it and waits up to 2 s more for the
// process to be reaped.
TAudioServer::~TAudioServer()
{
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished(2000);
    }
}

// Everything lives under the temporary folder: the runtime dir (with the socket at run/native),
// HOME and the client config. The daemon and every pactl share this environment, so they meet at
// one socket.
QProcessEnvironment TAudioServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString run = dir_.filePath(QStringLiteral("run"));
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), run);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + run + QStringLiteral("/native"));
    env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), dir_.filePath(QStringLiteral("client.conf")));
    // Neither a desktop session's bus nor a display is the test's.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PULSE_COOKIE"})
        env.remove(QString::fromLatin1(name));
    // pactl's messages then come in the C locale.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return env;
}

// Order matters: the folders and config are made first, then the daemon is started. Next comes a
// wait of up to 10 s for its socket and pipe. Only then is this process pointed at it and the
// defaults set through pactl.
bool TAudioServer::Start()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder for the audio server");
        return false;
    }
    QDir().mkpath(dir_.filePath(QStringLiteral("run")));
    QDir().mkpath(dir_.filePath(QStringLiteral("home")));
    writeClientConfig(dir_.path());
    const QProcessEnvironment env = environment();
    // The same path PULSE_SERVER names.
    const QString socket = env.value(QStringLiteral("PULSE_RUNTIME_PATH")) + QStringLiteral("/native");
    daemon_.setProcessEnvironment(env);
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    // -n: none of the machine's default modules (no sound card, no D-Bus, no X11); the three
    // loaded make the whole server. Real-time scheduling is asked of no one, and root may run
    // it as a per-user daemon.
    daemon_.start(QStringLiteral("pulseaudio"),
                  {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                   QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                   QStringLiteral("--use-pid-file=no"), QStringLiteral("--realtime=no"),
                   QStringLiteral("--high-priority=no"), QStringLiteral("--log-target=stderr"),
                   QStringLiteral("-L"),
                   QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket,
                   QStringLiteral("-L"),
                   QStringLiteral("module-pipe-source source_name=microfono format=s16le rate=44100 channels=1 file=") +
                       Pipe(),
                   QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=altofalantes")});
    // This only says the process launched, not that it serves.
    if (!daemon_.waitForStarted(5000)) {
        error_ = QStringLiteral("pulseaudio could not be started: ") + daemon_.errorString() +
                 QStringLiteral(" (is the pulseaudio package installed?)");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms. After 10 s it goes on anyway, and a server that never came up shows in
    // the pactl calls below.
    while (clock.elapsed() < 10000) {
        if (daemon_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("pulseaudio exited at once: ") + QString::fromLocal8Bit(daemon_.readAll());
            return false;
        }
        // The socket and the pipe module-pipe-source reads from both exist, so the server is
        // ready.
        if (QFile::exists(socket) && QFile::exists(Pipe()))
            break;
        QThread::msleep(20);
    }
    // Pulse clients inside the test process reach this server from now on.
    for (const char* name : {"PULSE_SERVER", "PULSE_CLIENTCONFIG", "PULSE_RUNTIME_PATH"})
        qputenv(name, env.value(QString::fromLatin1(name)).toLocal8Bit());
    qunsetenv("PULSE_COOKIE");
    // The microphone and speakers the desktop would offer first.
    if (Control({QStringLiteral("set-default-source"), QStringLiteral("microfono")}).isNull() ||
        Control({QStringLiteral("set-default-sink"), QStringLiteral("altofalantes")}).isNull()) {
        // Joins the error Control recorded with what the daemon printed.
        error_ = QStringLiteral("pulseaudio did not answer: ") + error_ + QStringLiteral("\n") +
                 QString::fromLocal8Bit(daemon_.readAll());
        return false;
    }
    return true;
}

// Runs pactl against this server with a 10 s limit. Failure records error_ and returns a null
// array. Success returns a non-null one even when empty, so isNull alone tells failure.
QByteArray TAudioServer::Control(const QStringList& arguments)
{
    QProcess pactl;
    pactl.setProcessEnvironment(environment());
    pactl.start(QStringLiteral("pactl"), arguments);
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0) {
        error_ = QStringLiteral("pactl ") + arguments.join(QLatin1Char(' ')) + QStringLiteral(" failed: ") +
                 pactl.errorString() + QStringLiteral(" ") + QString::fromLocal8Bit(pactl.readAllStandardError());
        return {};
    }
    QByteArray out = pactl.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// Points this process at a socket path nothing here creates. With autospawn off, a client finds no
// server and starts none.
void PointAtNoAudioServer(const QString& folder)
{
    qputenv("PULSE_SERVER", ("unix:" + QDir(folder).filePath(QStringLiteral("no-server"))).toLocal8Bit());
    qputenv("PULSE_CLIENTCONFIG", writeClientConfig(folder).toLocal8Bit());
}
