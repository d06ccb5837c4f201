// A desktop opener of the tests' own: an xdg-open script first on PATH while it lives.
#pragma once

#include <QByteArray>
#include <QString>

// The script writes the address it was handed to Address(), runs `body` (shell lines, the
// address in $1; "$0.go" is the file Go() creates), and marks its end in Ended().
class TDesktopOpener {
public:
    TDesktopOpener(const QString& folder, const QByteArray& body);
    // PATH as it was.
    ~TDesktopOpener();
    TDesktopOpener(const TDesktopOpener&) = delete;
    TDesktopOpener& operator=(const TDesktopOpener&) = delete;

    // What it was handed; empty before it ran.
    QString Address() const;
    bool Ended() const;
    // Lets a script that waits for it go on.
    void Go() const;

    // Shell lines that wait (at most 20 s) for Go(), then exit with `status`.
    static QByteArray WaitForGoThenExit(int status);

private:
    QString script_;
    QByteArray oldPath_;
};
