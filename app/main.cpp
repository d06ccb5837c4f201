// Quelvor: the window that assembles a game for the engine vetrolo.swf.
#include <QApplication>

#include "apptitle.h"
#include "icons.h"
#include "qtdialogs.h"
#include "translations.h"
#include "unit1.h"

int main(int argc, char** argv)
{
    SetApplicationTitle();
    QApplication app(argc, argv);
    InstallGalicianTranslations(app);
    QGuiApplication::setDesktopFileName(QStringLiteral("quelvor"));
    QApplication::setWindowIcon(WindowIcon());

    TQtDialogs dialogs;
    TForm1 Form1(dialogs, QCoreApplication::applicationDirPath());
    Form1.show();
    return app.exec();
}
