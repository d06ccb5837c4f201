// The window's tests' main: one offscreen QApplication, Qt's settings kept in the test's folder.
//
// The window's tests: one QApplication for all, offscreen, with Qt's own settings (its
// file-dialog state and custom colours) kept in a folder of the test's, never the user's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "apptitle.h"
#include "translations.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Also when run by hand or listed by CTest: these tests never need a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    if (!settings.isValid())
        return 1;
    // Not QStandardPaths' test mode: on Linux it moves the settings to ~/.qttest, which is
    // still the user's home.
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());

    SetApplicationTitle();
    QApplication app(argc, argv);
    InstallGalicianTranslations(app);
    return RUN_ALL_TESTS();
}
