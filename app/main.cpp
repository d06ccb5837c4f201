// Quelvor: the window that assembles a game for the engine vetrolo.swf.
#include <QApplication>
#include <QStringList>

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
    // "Abrir con Quelvor": a file given opens in the editor, over the window.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        Form1.OpenInEditor(arguments.at(1));
    return app.exec();
}
