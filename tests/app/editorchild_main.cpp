// An editor in a process of its own, for a test to kill: it adds a question and waits.
//
// editor_child FILE.xml PICTURE opens FILE in the editor (or, given a folder, starts a new game
// there as "Novo xogo…" does), drops PICTURE onto the question list as a file manager does,
// prints "ready" once the recovery copy is written, and runs on until it is killed.
#include <cstdio>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "editorwindow.h"
#include "qtdialogs.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString given = QString::fromLocal8Bit(argv[1]);
    TQtDialogs dialogs;
    TCopyImporter importer;
    TEditorWindow editor(dialogs, importer);
    if (!(QFileInfo(given).isDir() ? editor.NewGame(given) : editor.Open(given)))
        return 1;
    const QString file = editor.QuestionsPath();
    editor.SetRecoveryInterval(50);
    editor.show();

    auto* list = editor.findChild<QListWidget*>(QStringLiteral("listapreguntas"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2]))});
    QApplication::processEvents();
    const QPoint below(5, list->viewport()->height() - 3);
    QDragEnterEvent enter(below, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(QPointF(below), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
    // The picture comes in off the window's thread.
    if (editor.Importing()) {
        QEventLoop wait;
        QObject::connect(&editor, &TEditorWindow::importFinished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (list->count() != 1)
        return 3;

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFile::exists(TEditorWindow::RecoveryPath(file))) {
            std::puts("ready");
            std::fflush(stdout);
            poll.stop();
        }
    });
    poll.start(20);
    return app.exec();
}
