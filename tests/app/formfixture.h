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

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "colourpanel.h"
#include "medialist.h"
#include "scripteddialogs.h"
#include "unit1.h"

// Rows as the test reads them when they differ.
void PrintTo(const TGameFileRow& row, std::ostream* os);

class FormTest : public testing::Test {
protected:
    void SetUp() override;

    // The window's controls, found by their names as a user finds them by their places.
    template <class W = QWidget>
    W* Find(const char* name) const
    {
        W* widget = form->findChild<W*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << "no " << name << " in the window";
        return widget;
    }
    QToolButton* Button(const char* name) const { return Find<QToolButton>(name); }
    QLineEdit* Line(const char* name) const { return Find<QLineEdit>(name); }
    TColourPanel* Colour() const { return Find<TColourPanel>("corfondo"); }
    QCheckBox* Check() const { return Find<QCheckBox>("CheckBox1"); }
    // The state line of a row ("estadopreg", "estadotab", "estadomotor"): empty while hidden.
    QString State(const char* name) const;
    // The rows of the "Arquivos do xogo" dialog that a click on the state `name` shows.
    std::vector<TGameFileRow> FilesShownBy(const char* name);
    // The files those rows name, as a double click opens them, in list order.
    std::vector<std::string> FilesNamedBy(const char* name);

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
