// quelvor-screenshot FILE.png: draws the window as it starts and saves the picture.
//
// quelvor-screenshot FILE.png: draws the window as it starts and saves the picture, for
// the README. scripts/screenshot.sh runs it under Xvfb.
#include <cstdio>

#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include "apptitle.h"
#include "qtdialogs.h"
#include "unit1.h"

int main(int argc, char** argv)
{
    SetApplicationTitle();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quelvor-screenshot FILE.png\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);

    TQtDialogs dialogs;
    TForm1 Form1(dialogs, QCoreApplication::applicationDirPath());
    Form1.show();
    int status = 1;
    // Once the window has been laid out and painted.
    QTimer::singleShot(500, &app, [&] {
        status = Form1.grab().save(target, "PNG") ? 0 : 1;
        if (status != 0)
            std::fprintf(stderr, "quelvor-screenshot: cannot write %s\n", argv[1]);
        app.quit();
    });
    app.exec();
    return status;
}
