// The tests' xdg-open: a shell script that records what it was handed and when it ended.

#include "desktopopener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

TDesktopOpener::TDesktopOpener(const QString& folder, const QByteArray& body)
    : script_(folder + QStringLiteral("/xdg-open")), oldPath_(qgetenv("PATH"))
{
    EXPECT_TRUE(QDir().mkpath(folder));
    QFile file(script_);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << script_.toStdString();
    // The program looks the opener up on PATH; the script itself needs the system's tools.
    file.write("#!/bin/sh\nPATH=/usr/bin:/bin\ntrap 'touch \"$0.ended\"' EXIT\nprintf '%s' \"$1\" > \"$0.address\"\n" + body +
               "\n");
    file.close();
    EXPECT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("PATH", folder.toLocal8Bit());
}

TDesktopOpener::~TDesktopOpener()
{
    qputenv("PATH", oldPath_);
}

QString TDesktopOpener::Address() const
{
    QFile file(script_ + QStringLiteral(".address"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TDesktopOpener::Ended() const
{
    return QFileInfo::exists(script_ + QStringLiteral(".ended"));
}

void TDesktopOpener::Go() const
{
    QFile file(script_ + QStringLiteral(".go"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
}

QByteArray TDesktopOpener::WaitForGoThenExit(int status)
{
    return "i=0\nwhile [ ! -e \"$0.go\" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\nexit " +
           QByteArray::number(status);
}
