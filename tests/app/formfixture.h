// A fresh window on scripted dialogs, with a temporary folder for the files it picks.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "medialist.h"
#include "scripteddialogs.h"
#include "unit1.h"

class FormTest : public testing::Test {
protected:
    void SetUp() override;

    // Writes `bytes` to `relative` under the temporary folder, making its folders.
    QString Write(const QString& relative, const QByteArray& bytes);
    QString Path(const QString& relative) const;
    // The folder as the pickers keep it: with its trailing separator.
    std::string Folder(const QString& relative) const;

    static std::vector<std::string> Entries(const TMediaList& list);
    // The first bytes of a file of that kind ("mp3", "png", "jpg"), then `rest`: small media
    // the engine would load.
    static QByteArray Media(const char* kind, const QByteArray& rest);
    // Every file under `folder`, by its path relative to it, with its bytes.
    static std::map<QString, QByteArray> FilesUnder(const QString& folder);

    QTemporaryDir tmp;
    QString programDir;
    TScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};
