// How the Qt dialogs are set up before they are shown.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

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

TEST(TColorTest, RedIsTheLowestByte)
{
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(FromQColor(QColor(1, 2, 3)), 0x030201u);
    EXPECT_EQ(FromQColor(ToQColor(0xA4A0A0)), 0xA4A0A0u);
}

} // namespace
