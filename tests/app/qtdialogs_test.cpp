// How the Qt dialogs are set up before they are shown.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "qtdialogs.h"
#include "tcolor.h"

namespace {

TEST(QtNameFiltersTest, SameDescriptionsAndMasks)
{
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"*.xml|*.xml;*.XML|*.*|*.*", {QStringLiteral("*.xml (*.xml *.XML)"), QStringLiteral("*.* (*.*)")}},
        {"*.swf|*.SWF;*.swf|*.*|*.*", {QStringLiteral("*.swf (*.SWF *.swf)"), QStringLiteral("*.* (*.*)")}},
        {"Imaxes|*.png", {QStringLiteral("Imaxes (*.png)")}},
        {"", {}},
        {"sen máscara", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST(QtDialogSetupTest, OpenFileDialogStartsOnTheLastFileWithTheFilters)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    TOpenDialog component{QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*"), tmp.path() + QStringLiteral("/a.xml")};
    QFileDialog qt;
    ConfigureOpenFileDialog(qt, component);
    EXPECT_EQ(qt.nameFilters(), QStringList({QStringLiteral("*.xml (*.xml *.XML)"), QStringLiteral("*.* (*.*)")}));
    EXPECT_EQ(qt.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(QDir(qt.directory()).canonicalPath(), QDir(tmp.path()).canonicalPath());
}

TEST(QtDialogSetupTest, ColourDialogIsQtsOwnWithThePresetsInTheBasicSlots)
{
    TColorDialog component;
    for (int i = 0; i < ColourPresetCount; ++i)
        component.CustomColors[static_cast<std::size_t>(i)] = static_cast<TColor>(0x010101 * (i + 1));
    QColorDialog qt;
    ConfigureColourDialog(qt, component);
    EXPECT_TRUE(qt.testOption(QColorDialog::DontUseNativeDialog));
    for (int i = 0; i < ColourPresetCount; ++i)
        EXPECT_EQ(QColorDialog::standardColor(i), ToQColor(component.CustomColors[static_cast<std::size_t>(i)]))
            << "slot " << i;
    EXPECT_EQ(qt.currentColor(), QColor(0, 0, 0));

    component.Color = 0xF0CAA6; // sky blue
    ConfigureColourDialog(qt, component);
    EXPECT_EQ(qt.currentColor(), QColor(0xA6, 0xCA, 0xF0));
}

// Where Qt keeps the file dialog's state and the custom colours: the tests' own folder.
TEST(QtSettingsTest, KeptOutsideTheUsersHome)
{
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(folder.isEmpty());
    const QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(qt.fileName().startsWith(folder + QLatin1Char('/'))) << qt.fileName().toStdString();
    EXPECT_FALSE(qt.fileName().startsWith(QDir::homePath() + QLatin1Char('/'))) << qt.fileName().toStdString();
}

TEST(QtMessageBoxTest, CaptionTextIconAndOneOKButton)
{
    struct Case {
        TMessageIcon icon;
        QMessageBox::Icon shown;
    };
    const Case cases[] = {
        {TMessageIcon::None, QMessageBox::NoIcon},
        {TMessageIcon::Warning, QMessageBox::Warning},
        {TMessageIcon::Critical, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.icon));
        bool seen = false;
        // Looked at while it is up, then closed with its one button.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            EXPECT_EQ(box->windowTitle(), QStringLiteral("vimbrasto"));
            EXPECT_EQ(box->text(), QStringLiteral("Erro no arquivo :/x/a.xml"));
            EXPECT_EQ(box->icon(), c.shown);
            const QList<QAbstractButton*> buttons = box->buttons();
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_EQ(box->standardButton(buttons.first()), QMessageBox::Ok);
            buttons.first()->click();
        });
        TQtDialogs().ShowMessage(nullptr, QStringLiteral("vimbrasto"), QStringLiteral("Erro no arquivo :/x/a.xml"),
                                 c.icon);
        EXPECT_TRUE(seen);
    }
}

TEST(TColorTest, RedIsTheLowestByte)
{
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201u);
    EXPECT_EQ(FromQColor(ToQColor(0xA4A0A0)), 0xA4A0A0u);
}

} // namespace
