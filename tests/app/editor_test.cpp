// The editor driven through its widgets: a new game from pictures, undo, saving, the close prompt, recovery.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>
#include <QTimer>
#include <QUrl>

#include "editorwindow.h"
#include "formfixture.h"
#include "mediaslot.h"
#include "qtdialogs.h"
#include "mp3frames.h"
#include "questionlist.h"
#include "soundslot.h"
#include "testpictures.h"
#include "testsounds.h"
#include "xmlfilecheck.h"

namespace {

// The editor's own importer, held on its worker after `holdAfter` files until the test lets it
// go: what the window does meanwhile is then the test's to see, at no guessed moment.
class THeldImporter : public TMediaImporter {
public:
    TImported Import(const std::string& source, const std::string& xmlFolder, TWanted wanted, bool background) override
    {
        TImported imported = real_.Import(source, xmlFolder, wanted, background);
        if (++imported_ == holdAfter)
            while (!released)
                std::this_thread::yield();
        return imported;
    }
    bool Holding() const { return imported_ >= holdAfter && !released; }

    int holdAfter = -1;
    std::atomic<bool> released{false};

private:
    TPlayableImporter real_;
    std::atomic<int> imported_{0};
};

class EditorTest : public FormTest {
protected:
    // A real PNG of `size` in `colour`, where an author keeps photos.
    QString Picture(const QString& name, QColor colour, QSize size = QSize(40, 30))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = Path(QStringLiteral("fotos/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return path;
    }

    TEditorWindow* Editor() const { return own ? own.get() : form->findChild<TEditorWindow*>(); }
    QListWidget* List() const { return Editor()->findChild<QListWidget*>(QStringLiteral("listapreguntas")); }

    // The picture each row names, in list order.
    QStringList Rows() const
    {
        QStringList names;
        for (int i = 0; i < List()->count(); ++i)
            names.push_back(List()->item(i)->data(TQuestionList::PictureNameRole).toString());
        return names;
    }

    // Imports run off the window's thread: waits for the one under way to end.
    void WaitForImport()
    {
        TEditorWindow* editor = Editor();
        if (!editor || !editor->Importing())
            return;
        QSignalSpy finished(editor, &TEditorWindow::importFinished);
        EXPECT_TRUE(finished.wait(120000)) << "the import did not end";
    }

    // `mime` dragged over the list's viewport and dropped at `pos`, as a drag reaches it;
    // whether the list took the drag.
    bool DropMime(QMimeData* mime, QPoint pos)
    {
        QWidget* viewport = List()->viewport();
        QDragEnterEvent enter(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(pos, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(pos), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        return enter.isAccepted() && move.isAccepted();
    }

    // Files dropped from a file manager at `pos` of the list's viewport; `wait`, until they
    // are in. Whether the list took them.
    bool Drop(const QStringList& files, QPoint pos, bool wait = true)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.push_back(QUrl::fromLocalFile(file));
        mime.setUrls(urls);
        const bool taken = DropMime(&mime, pos);
        if (wait) {
            EXPECT_TRUE(taken);
            WaitForImport();
        }
        return taken;
    }

    // Row `from` dragged with the mouse to just above row `above`: the list's own drag carries
    // what its model makes of the rows pressed on.
    void DragRow(int from, int above)
    {
        List()->setCurrentRow(from);
        std::unique_ptr<QMimeData> mime(List()->model()->mimeData(List()->selectionModel()->selectedIndexes()));
        ASSERT_NE(mime, nullptr);
        const QRect target = List()->visualItemRect(List()->item(above));
        EXPECT_TRUE(DropMime(mime.get(), QPoint(target.center().x(), target.top() + 2)));
    }
    void DropBelowTheRows(const QStringList& files)
    {
        Drop(files, QPoint(10, List()->viewport()->height() - 3));
    }

    // A new game started from the window's "Novo xogo…" in `folder`.
    TEditorWindow* NewGame(const QString& folder)
    {
        EXPECT_TRUE(QDir().mkpath(Path(folder)));
        dialogs.folderAnswers = {Path(folder)};
        Button("novoxogo")->click();
        TEditorWindow* editor = Editor();
        EXPECT_NE(editor, nullptr);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        editor->activateWindow();
        QApplication::processEvents();
        return editor;
    }

    static QString Text(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(file.readAll());
    }

    // Real photos of the quadrant pattern in `fotos/`, as a phone and a camera leave them;
    // each different, so that none comes in as another's bytes.
    QStringList PhonePictures()
    {
        QDir().mkpath(Path(QStringLiteral("fotos")));
        QStringList files;
        auto add = [&](const QString& name) {
            files.push_back(Path(QStringLiteral("fotos/") + name));
            return files.back().toStdString();
        };
        {
            // Orientation 6: stored turned a quarter, shown upright only when the tag is applied.
            std::ofstream(add(QStringLiteral("IMG_20240312_101500.jpg")), std::ios::binary)
                << SidewaysJPEG(QuadrantPicture(800, 600));
        }
        EXPECT_TRUE(WritePicture(QuadrantPicture(4032, 3024), "jpeg", add(QStringLiteral("IMG_4032.JPG"))));
        EXPECT_TRUE(WritePicture(QuadrantPicture(640, 480), "webp", add(QStringLiteral("Foto do móbil.webp"))))
            << "Qt reads no WebP here: qt6-image-formats-plugins is needed";
        std::string why;
        const std::string heic = HeicPicture(QuadrantPicture(640, 480), why);
        EXPECT_FALSE(heic.empty()) << why;
        std::ofstream(add(QStringLiteral("IMG_0001.HEIC")), std::ios::binary) << heic;
        const char* kinds[] = {"png", "jpeg"};
        for (int i = 0; i < 8; ++i) {
            const QString name = QStringLiteral("Foto %1.%2").arg(i + 1).arg(i % 2 ? "JPG" : "png");
            EXPECT_TRUE(WritePicture(QuadrantPicture(300 + 40 * i, 200 + 20 * i, i == 2), kinds[i % 2], add(name)));
        }
        return files;
    }

    // The eleven board pictures, each a small PNG through its slot's chooser.
    void FillTheBoard()
    {
        Editor()->findChild<QTabWidget*>()->setCurrentIndex(1);
        const QList<TMediaSlot*> boardSlots =
            Editor()->findChild<QWidget*>(QStringLiteral("taboleiro"))->findChildren<TMediaSlot*>();
        ASSERT_EQ(boardSlots.size(), 11);
        for (int i = 0; i < boardSlots.size(); ++i) {
            dialogs.fileAnswers = {Picture(QStringLiteral("taboleiro%1.png").arg(i), QColor(20 * i, 100, 50))};
            boardSlots[i]->Chooser()->click();
            WaitForImport();
            EXPECT_EQ(boardSlots[i]->Name(), QStringLiteral("media/taboleiro%1.png").arg(i));
        }
    }

    // The window's "Crear xogo" on the files it holds, into "destino", with a stand-in engine;
    // the game is complete. The game's folder.
    QString BuildTheGame()
    {
        Write(QStringLiteral("programa/vetrolo.swf"), "FWS\x0a stand-in engine");
        const QString destination = Path(QStringLiteral("destino"));
        QDir().mkpath(destination);
        dialogs.folderAnswers = {destination};
        Button("SpeedButton6")->click();
        Button("SpeedButton1")->click();
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
        EXPECT_TRUE(Find<QLabel>("estadoxogo")->text().startsWith(QStringLiteral("Xogo creado")))
            << Find<QLabel>("estadoxogo")->text().toStdString();
        return destination;
    }

    // A new game in "xogo" on an editor of the test's own, bringing files in with `importer`.
    void NewGameOn(TMediaImporter& importer)
    {
        own = std::make_unique<TEditorWindow>(dialogs, importer);
        ASSERT_TRUE(own->NewGame(Path(QStringLiteral("xogo"))));
        own->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(own.get()));
    }

    std::unique_ptr<TEditorWindow> own;
};

// What a file's first bytes say it is, of the kinds the engine loads; empty for another.
QString EngineKind(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("JPEG");
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("PNG");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("GIF");
    return {};
}

TEST_F(EditorTest, ANewGameFromPicturesIsSavedCheckedTakenByTheWindowAndBuilt)
{
    const QString red = Picture(QStringLiteral("Foto 1.PNG"), Qt::red);
    const QString green = Picture(QStringLiteral("verde.png"), Qt::green);
    const QString blue = Picture(QStringLiteral("azul.png"), Qt::blue);
    const QString grey = Picture(QStringLiteral("gris.png"), Qt::gray);
    TEditorWindow* editor = NewGame(QStringLiteral("xogo"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isWindowModified()); // a new game is not on disk yet

    DropBelowTheRows({red, green});
    dialogs.manyFileAnswers = {QStringList{blue, grey}};
    editor->findChild<QPushButton*>(QStringLiteral("engadir"))->click();
    WaitForImport();
    EXPECT_EQ(Rows(), (QStringList{"media/foto 1.png", "media/verde.png", "media/azul.png", "media/gris.png"}));
    // The author's files are copied, never moved.
    EXPECT_TRUE(QFile::exists(red));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("xogo/media/foto 1.png"))));
    // The row says which of the author's files it holds under its new name.
    EXPECT_TRUE(List()->item(0)->toolTip().contains(QStringLiteral("«") + red + QStringLiteral("»")))
        << List()->item(0)->toolTip().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return List()->item(0)->data(TQuestionList::ThumbnailShownRole).toBool(); }, 30000));
    EXPECT_FALSE(List()->item(0)->icon().isNull());

    List()->setFocus();
    List()->setCurrentRow(0);
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Rows(), (QStringList{"media/verde.png", "media/foto 1.png", "media/azul.png", "media/gris.png"}));
    EXPECT_EQ(List()->currentRow(), 1);
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(List(), Qt::Key_Up, Qt::AltModifier); // already first: nothing moves
    EXPECT_EQ(Rows(), (QStringList{"media/foto 1.png", "media/verde.png", "media/azul.png", "media/gris.png"}));
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);

    List()->setCurrentRow(2);
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Rows(), (QStringList{"media/verde.png", "media/foto 1.png", "media/gris.png"}));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), (QStringList{"media/verde.png", "media/foto 1.png", "media/azul.png", "media/gris.png"}));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Rows(), (QStringList{"media/verde.png", "media/foto 1.png", "media/gris.png"}));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);

    // One picture dropped onto the middle of a row replaces that question's picture.
    const QString yellow = Picture(QStringLiteral("amarela.png"), Qt::yellow);
    Drop({yellow}, List()->visualItemRect(List()->item(3)).center());
    EXPECT_EQ(Rows(), (QStringList{"media/verde.png", "media/foto 1.png", "media/azul.png", "media/amarela.png"}));

    // The game's sounds and the eleven board pictures through their choosers.
    for (int i = 0; i < 3; ++i) {
        const QString sound = Path(QStringLiteral("sons/son%1.mp3").arg(i));
        QDir().mkpath(QFileInfo(sound).absolutePath());
        MakeToneMP3(sound.toStdString(), {.seconds = 1 + 0.5 * i});
        dialogs.fileAnswers = {sound};
        editor->findChild<TMediaSlot*>(QStringLiteral("son%1").arg(i))->Chooser()->click();
        WaitForImport();
    }
    FillTheBoard();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();

    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->isWindowModified());
    const QString questions = Path(QStringLiteral("xogo/preguntas.xml"));
    const QString board = Path(QStringLiteral("xogo/taboleiro.xml"));
    EXPECT_TRUE(Text(questions).contains(QStringLiteral("<imaxe>media/amarela.png</imaxe>")));
    for (const QString& file : {questions, board}) {
        SCOPED_TRACE(file.toStdString());
        const TXMLFileCheck check = CheckXMLFile(file.toStdString());
        EXPECT_TRUE(XMLFileComplete(check));
        for (const TMediaEntryCheck& entry : check.entries)
            EXPECT_FALSE(EntryFaulty(entry));
        EXPECT_TRUE(check.twins.empty());
    }
    // The window took the saved files as picks.
    EXPECT_EQ(Line("Edit1")->text(), QDir::toNativeSeparators(questions));
    EXPECT_EQ(Line("Edit2")->text(), QDir::toNativeSeparators(board));
    EXPECT_TRUE(State("estadopreg").contains(QStringLiteral("todos presentes"))) << State("estadopreg").toStdString();
    EXPECT_TRUE(State("estadotab").contains(QStringLiteral("todos presentes"))) << State("estadotab").toStdString();

    // "Crear xogo" on them builds a complete game.
    const QString destination = BuildTheGame();
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/xogopreg/amarela.png")));
    EXPECT_TRUE(QFile::exists(destination + QStringLiteral("/xogotaboleiro/taboleiro10.png")));
}

// A new game as a teacher makes one from the phone's photos: twelve dropped at once (one
// sideways, one of 4032 x 3024, a WebP, a HEIC), reordered by keys and by a drag, one deleted
// and brought back; saved, checked by quelvor-cli, built by the window; every stored picture
// upright, at most 1024 pixels, and of a kind the engine loads.
TEST_F(EditorTest, TwelvePhonePicturesBecomeAGameThatChecksAndBuilds)
{
    const QStringList photos = PhonePictures();
    ASSERT_EQ(photos.size(), 12);
    TEditorWindow* editor = NewGame(QStringLiteral("xogo"));
    ASSERT_NE(editor, nullptr);

    DropBelowTheRows(photos);
    QStringList rows = Rows();
    ASSERT_EQ(rows.size(), 12) << (dialogs.messages.empty() ? std::string() : dialogs.messages[0].text.toStdString());
    for (int i = 0; i < 12; ++i) // in the order dropped, each under a name of its own
        EXPECT_TRUE(rows[i].startsWith(QStringLiteral("media/") + QFileInfo(photos[i]).completeBaseName().toLower()))
            << rows[i].toStdString();
    EXPECT_EQ(QSet<QString>(rows.begin(), rows.end()).size(), 12);
    EXPECT_EQ(editor->UndoStack()->count(), 1); // the whole drop is one change
    ASSERT_FALSE(dialogs.progress.empty());     // brought in under the progress dialog
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();

    // The visible rows' thumbnails come in, upright: the sideways photo's among them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return List()->item(0)->data(TQuestionList::ThumbnailShownRole).toBool(); },
                                30000));
    const QImage thumbnail = List()->item(0)->icon().pixmap(QSize(56, 56)).toImage();
    EXPECT_LE(std::max(thumbnail.width(), thumbnail.height()), 56);
    EXPECT_TRUE(ShowsQuadrantsUpright(thumbnail));

    List()->setFocus();
    List()->setCurrentRow(0);
    QTest::keyClick(List(), Qt::Key_Down, Qt::AltModifier);
    rows.move(0, 1);
    EXPECT_EQ(Rows(), rows);
    DragRow(6, 2);
    rows.move(6, 2);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(List()->count(), 12); // a move, not a copy

    List()->setCurrentRow(3);
    QTest::keyClick(List(), Qt::Key_Delete);
    QStringList deleted = rows;
    deleted.removeAt(3);
    EXPECT_EQ(Rows(), deleted);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Rows(), rows);

    FillTheBoard();
    // The board's thumbnails come in from the workers too.
    const QList<TMediaSlot*> boardSlots = editor->findChild<QWidget*>(QStringLiteral("taboleiro"))->findChildren<TMediaSlot*>();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (TMediaSlot* slot : boardSlots)
                if (slot->findChild<QLabel*>(QStringLiteral("miniatura"))->pixmap().isNull())
                    return false;
            return true;
        },
        30000));

    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->isWindowModified());
    const QString questions = Path(QStringLiteral("xogo/preguntas.xml"));
    const QString board = Path(QStringLiteral("xogo/taboleiro.xml"));

    QProcess check;
    check.start(QStringLiteral(QUELVOR_CLI_PATH), {QStringLiteral("check"), questions, board});
    ASSERT_TRUE(check.waitForFinished(60000)) << check.errorString().toStdString();
    const QString said = QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError());
    EXPECT_EQ(check.exitCode(), 0) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("warning"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("error"))) << said.toStdString();

    const QString destination = BuildTheGame();

    for (const QString& row : rows) {
        SCOPED_TRACE(row.toStdString());
        const QString stored = destination + QStringLiteral("/xogopreg/") + QFileInfo(row).fileName();
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "not in the game: " << stored.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(EngineKind(bytes).isEmpty()) << "a kind the engine does not load";
        const QImage image = QImage::fromData(bytes);
        ASSERT_FALSE(image.isNull());
        EXPECT_LE(std::max(image.width(), image.height()), 1024);
        EXPECT_TRUE(ShowsQuadrantsUpright(image));
    }
}

// While files come in, another drop and the chooser are refused, and the rows stay: the import
// under way ends as it began.
TEST_F(EditorTest, NoSecondImportStartsWhileOneRuns)
{
    const QStringList photos = PhonePictures();
    THeldImporter importer;
    importer.holdAfter = 1;
    ASSERT_NO_FATAL_FAILURE(NewGameOn(importer));

    bool tried = false, refused = false, buttonOff = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!importer.Holding())
            return;
        during.stop();
        tried = true;
        refused = !Drop({photos[5]}, QPoint(10, 5), false);
        buttonOff = !own->findChild<QPushButton*>(QStringLiteral("engadir"))->isEnabled();
        importer.released = true;
    });
    during.start(5);
    EXPECT_TRUE(Drop(photos.mid(0, 3), QPoint(10, List()->viewport()->height() - 3), false));
    EXPECT_TRUE(own->Importing());
    WaitForImport();
    EXPECT_TRUE(tried);
    EXPECT_TRUE(refused);
    EXPECT_TRUE(buttonOff);
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_FALSE(Rows().join(QLatin1Char(' ')).contains(QStringLiteral("foto 2")));
    EXPECT_TRUE(own->findChild<QPushButton*>(QStringLiteral("engadir"))->isEnabled());
    EXPECT_TRUE(Drop({photos[5]}, QPoint(10, List()->viewport()->height() - 3)));
    EXPECT_EQ(Rows().size(), 4);
}

// Ctrl+W during an import stops it, as "Cancelar" does; then the editor closes as ever, asking
// about what is unsaved.
TEST_F(EditorTest, ClosingDuringAnImportStopsItThenCloses)
{
    const QStringList photos = PhonePictures();
    THeldImporter importer;
    importer.holdAfter = 2;
    ASSERT_NO_FATAL_FAILURE(NewGameOn(importer));
    bool stayedOpen = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!importer.Holding())
            return;
        during.stop();
        QTest::keyClick(own.get(), Qt::Key_W, Qt::ControlModifier);
        stayedOpen = own->isVisible() && dialogs.questions.empty();
        importer.released = true;
    });
    during.start(5);
    dialogs.saveQuestionAnswers = {TSaveAnswer::Discard};
    Drop(photos.mid(0, 4), QPoint(10, List()->viewport()->height() - 3));
    EXPECT_TRUE(stayedOpen) << "closed, or asked, while the import ran";
    EXPECT_FALSE(own->isVisible());
    ASSERT_EQ(dialogs.questions.size(), 1u); // the new game was unsaved
    EXPECT_EQ(Rows().size(), 0);
    EXPECT_TRUE(FilesUnder(Path(QStringLiteral("xogo/media"))).empty());
}

// "Cancelar" stops the batch: no row comes in, the files it wrote go, and a file that was
// there before it (found again as the same bytes) stays as it was.
TEST_F(EditorTest, ACancelledImportLeavesNothingItWrote)
{
    const QStringList photos = PhonePictures();
    THeldImporter importer;
    ASSERT_NO_FATAL_FAILURE(NewGameOn(importer));
    DropBelowTheRows({photos[4]});
    ASSERT_EQ(Rows().size(), 1);
    const std::map<QString, QByteArray> before = FilesUnder(Path(QStringLiteral("xogo/media")));
    const int changes = own->UndoStack()->count();

    // Held after three files (the one there before, and two new), until "Cancelar" is pressed.
    importer.holdAfter = 3;
    dialogs.cancelAfterUpdates = 1;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (importer.Holding() && !dialogs.progress.empty() && dialogs.progress.back()->cancelled)
            importer.released = true;
    });
    during.start(5);
    Drop({photos[4], photos[0], photos[1], photos[2], photos[3]}, QPoint(10, List()->viewport()->height() - 3));
    ASSERT_TRUE(importer.released) << "the import was not held until cancelled";
    EXPECT_EQ(Rows().size(), 1);
    EXPECT_EQ(own->UndoStack()->count(), changes);
    const std::map<QString, QByteArray> after = FilesUnder(Path(QStringLiteral("xogo/media")));
    QStringList names;
    for (const auto& [name, bytes] : after)
        names.push_back(name);
    EXPECT_EQ(names, QStringList{before.begin()->first});
    EXPECT_TRUE(after == before) << "the file there before changed";
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
}

// The pictures a hand-written file names show in the list as a viewer shows them: a phone's
// sideways JPEG upright. A picture changed on disk is shown anew at the next change, and one
// that is missing says so.
TEST_F(EditorTest, ThumbnailsComeInUprightAndFollowTheFile)
{
    const QString questions = Write(QStringLiteral("m/preguntas.xml"),
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"m\">\n<preguntas>\n"
                                    "<pregunta><imaxe>deitada.jpg</imaxe></pregunta>\n"
                                    "<pregunta><imaxe>non hai.png</imaxe></pregunta>\n"
                                    "</preguntas>\n</xogo>\n");
    const QString sideways = Path(QStringLiteral("m/deitada.jpg"));
    std::ofstream(sideways.toStdString(), std::ios::binary) << SidewaysJPEG(QuadrantPicture(400, 300));
    form->OpenInEditor(questions);
    ASSERT_NE(Editor(), nullptr);
    auto shown = [&](int row) { return List()->item(row)->data(TQuestionList::ThumbnailShownRole).toBool(); };
    auto thumbnail = [&](int row) { return List()->item(row)->icon().pixmap(QSize(56, 56)).toImage(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(0) && shown(1); }, 30000));
    EXPECT_TRUE(ShowsQuadrantsUpright(thumbnail(0)));
    EXPECT_EQ(thumbnail(0).size(), QSize(56, 42));
    EXPECT_TRUE(List()->item(1)->text().contains(QStringLiteral("non existe")));
    EXPECT_TRUE(List()->item(1)->icon().isNull());

    // Upside down now, and newer: the cached thumbnail is not the file's any more.
    ASSERT_TRUE(WritePicture(QuadrantPicture(400, 300).mirrored(true, true), "jpeg", sideways.toStdString()));
    QFile(sideways).setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    auto* name = Editor()->findChild<QLineEdit*>(QStringLiteral("nome"));
    name->setText(QStringLiteral("outro"));
    emit name->editingFinished();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(0); }, 30000));
    EXPECT_FALSE(ShowsQuadrantsUpright(thumbnail(0)));
    EXPECT_TRUE(ShowsQuadrantsUpright(thumbnail(0).mirrored(true, true)));
}

// The same picture dropped twice is one file; another picture of the same name gets a name of
// its own, letter case ignored, and the first copy is never written over.
TEST_F(EditorTest, ImportedNamesNeverOverwriteAndIgnoreLetterCase)
{
    const QString first = Picture(QStringLiteral("Gato.png"), Qt::red);
    TEditorWindow* editor = NewGame(QStringLiteral("xogo"));
    ASSERT_NE(editor, nullptr);
    DropBelowTheRows({first, first});
    QDir().mkpath(Path(QStringLiteral("outras")));
    const QString other = Path(QStringLiteral("outras/GATO.PNG"));
    QImage another(10, 10, QImage::Format_RGB32);
    another.fill(Qt::black);
    ASSERT_TRUE(another.save(other, "PNG"));
    const QByteArray firstBytes = FilesUnder(Path(QStringLiteral("xogo/media")))[QStringLiteral("gato.png")];
    DropBelowTheRows({other});
    EXPECT_EQ(Rows(), (QStringList{"media/gato.png", "media/gato.png", "media/gato (2).png"}));
    EXPECT_EQ(FilesUnder(Path(QStringLiteral("xogo/media")))[QStringLiteral("gato.png")], firstBytes);
    EXPECT_EQ(FilesUnder(Path(QStringLiteral("xogo/media"))).size(), 2u);
}

// What comes in is made to play, by the same code as quelvor-cli import: a wide BMP (a kind the
// engine cannot show) becomes a JPEG no wider than 1024 pixels; the author's file stays as it was.
TEST_F(EditorTest, APictureDroppedIsMadeToPlay)
{
    QImage wide(3000, 200, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QString bmp = Path(QStringLiteral("fotos/Ancho.BMP"));
    QDir().mkpath(QFileInfo(bmp).absolutePath());
    ASSERT_TRUE(wide.save(bmp, "BMP"));
    const QByteArray original = FilesUnder(Path(QStringLiteral("fotos")))[QStringLiteral("Ancho.BMP")];
    TEditorWindow* editor = NewGame(QStringLiteral("xogo"));
    ASSERT_NE(editor, nullptr);
    DropBelowTheRows({bmp});
    ASSERT_EQ(Rows(), QStringList{QStringLiteral("media/ancho.jpg")});
    const QImage stored(Path(QStringLiteral("xogo/media/ancho.jpg")));
    EXPECT_EQ(stored.width(), 1024);
    EXPECT_EQ(FilesUnder(Path(QStringLiteral("fotos")))[QStringLiteral("Ancho.BMP")], original);
}

// The files Qt's own open dialog lists in `folder` under the first entry of `filter`, as the
// author sees them.
QStringList ListedBy(const QString& filter, const QString& folder)
{
    QFileDialog qt;
    ConfigureOpenFileDialog(qt, TOpenDialog{filter, QString(), QString()});
    auto* model = qt.findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    if (!model)
        return {};
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    qt.setDirectory(folder);
    qt.show();
    if (loaded.isEmpty()) {
        EXPECT_TRUE(loaded.wait(10000)) << "the dialog did not list " << folder.toStdString();
    }
    QApplication::processEvents();
    QStringList names;
    const QModelIndex root = model->index(folder);
    for (int i = 0; i < model->rowCount(root); ++i)
        names.push_back(model->fileName(model->index(i, 0, root)));
    names.sort();
    return names;
}

// "Engadir preguntas…" and a board slot's "Escoller arquivo…" show, at first sight, every
// picture the import makes playable, named as phones, scanners and drawing programs name them.
TEST_F(EditorTest, ThePictureDialogsListEveryPictureTheImportTakes)
{
    const QStringList pictures = {"IMG_0001.HEIC", "IMG_0002.heic", "captura.webp", "debuxo.bmp",
                                  "debuxo.png",    "escaneo.TIF",   "Foto 1.JPG",   "mapa.tiff"};
    const QString photos = Path(QStringLiteral("fotos"));
    ASSERT_TRUE(QDir().mkpath(photos));
    for (const QString& name : pictures + QStringList{"notas.txt", "son.mp3"}) {
        QFile file(photos + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TEditorWindow* editor = NewGame(QStringLiteral("xogo"));
    ASSERT_NE(editor, nullptr);
    dialogs.manyFileAnswers = {std::nullopt};
    editor->findChild<QPushButton*>(QStringLiteral("engadir"))->click();
    dialogs.fileAnswers = {std::nullopt};
    auto* background = editor->findChild<TMediaSlot*>(QStringLiteral("imaxefondo"));
    ASSERT_NE(background, nullptr);
    background->findChild<QToolButton*>(QStringLiteral("escoller"))->click();
    ASSERT_EQ(dialogs.filesShown.size(), 2u);
    QStringList expected = pictures;
    expected.sort();
    for (const auto& shown : dialogs.filesShown)
        EXPECT_EQ(ListedBy(shown.filter, photos), expected) << shown.filter.toStdString();
}

// Closing with unsaved changes asks; each answer does what it says.
TEST_F(EditorTest, TheUnsavedClosePromptSavesDiscardsOrCancels)
{
    const QString picture = Picture(QStringLiteral("can.png"), Qt::darkGreen);
    struct Case {
        TSaveAnswer answer;
        bool closed;
        bool written;
    };
    const Case cases[] = {{TSaveAnswer::Save, true, true},
                          {TSaveAnswer::Discard, true, false},
                          {TSaveAnswer::Cancel, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const QString folder = QStringLiteral("xogo%1").arg(n++);
        TEditorWindow* editor = NewGame(folder);
        ASSERT_NE(editor, nullptr);
        QPointer<TEditorWindow> alive(editor);
        DropBelowTheRows({picture});
        editor->SetRecoveryInterval(10);
        QTest::qWait(50);
        const QString questions = Path(folder + QStringLiteral("/preguntas.xml"));
        EXPECT_TRUE(QFile::exists(TEditorWindow::RecoveryPath(questions)));
        dialogs.questions.clear();
        dialogs.saveQuestionAnswers = {c.answer};
        QTest::keyClick(editor, Qt::Key_W, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("sen gardar")));
        EXPECT_EQ(QFile::exists(questions), c.written);
        EXPECT_EQ(alive.isNull() || !alive->isVisible(), c.closed);
        // Saved or discarded, the recovery copy goes; kept open, it stays.
        EXPECT_EQ(QFile::exists(TEditorWindow::RecoveryPath(questions)), !c.closed);
        if (c.written) {
            EXPECT_TRUE(Text(questions).contains(QStringLiteral("media/can.png")));
        }
        if (alive) {
            alive->UndoStack()->setIndex(0);
            dialogs.saveQuestionAnswers = {TSaveAnswer::Discard};
            alive->close();
            QApplication::processEvents();
        }
    }
    // Closing the window closes the editor first, which asks; kept, both stay open.
    {
        TEditorWindow* editor = NewGame(QStringLiteral("xogo9"));
        ASSERT_NE(editor, nullptr);
        form->show();
        dialogs.questions.clear();
        dialogs.saveQuestionAnswers = {TSaveAnswer::Cancel, TSaveAnswer::Discard};
        EXPECT_FALSE(form->close());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(form->close());
        EXPECT_EQ(dialogs.questions.size(), 2u);
        form = std::make_unique<TForm1>(dialogs, programDir);
    }
    // Nothing unsaved: closing asks nothing.
    TEditorWindow* editor = NewGame(QStringLiteral("xogo0"));
    ASSERT_NE(editor, nullptr);
    dialogs.questions.clear();
    EXPECT_TRUE(editor->close());
    EXPECT_TRUE(dialogs.questions.empty());
}

// A file the reader refuses is not opened: its message and line are said in Galician.
TEST_F(EditorTest, AFileTheReaderRefusesIsNotOpened)
{
    const QString broken = Write(QStringLiteral("roto.xml"), "<xogo nome=\"a\">\n<preguntas>\n</xogo>\n");
    form->OpenInEditor(broken);
    EXPECT_EQ(Editor(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("liña 3"))) << dialogs.messages[0].text.toStdString();
    const QString other = Write(QStringLiteral("outro.xml"), "<html/>\n");
    form->OpenInEditor(other);
    EXPECT_EQ(Editor(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("Non é un arquivo de preguntas")));
    // The system's reason is said in Galician, never in the reader's English.
    form->OpenInEditor(Path(QStringLiteral("non_hai.xml")));
    EXPECT_EQ(Editor(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_TRUE(dialogs.messages[2].text.endsWith(QStringLiteral("Non se pode ler o arquivo: non existe o arquivo ou algún cartafol do camiño.")))
        << dialogs.messages[2].text.toStdString();
    EXPECT_FALSE(dialogs.messages[2].text.contains(QStringLiteral("No such file")));
    // A named pipe handed over as a file ("Abrir con Quelvor" on it): refused at once, not waited on.
    const QString pipe = Path(QStringLiteral("tubo.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    form->OpenInEditor(pipe);
    EXPECT_EQ(Editor(), nullptr);
    ASSERT_EQ(dialogs.messages.size(), 4u);
    EXPECT_TRUE(dialogs.messages[3].text.contains(QStringLiteral("Non se pode abrir"))) << dialogs.messages[3].text.toStdString();
}

// A game folder where media/ cannot be made: said as the folder's fault, never as the photo's.
TEST_F(EditorTest, AMediaFolderThatCannotBeMadeIsSaidAsSuch)
{
    const QString picture = Picture(QStringLiteral("can.png"), Qt::darkGreen);
    TEditorWindow* editor = NewGame(QStringLiteral("bloqueado"));
    ASSERT_NE(editor, nullptr);
    // The new game made media/; taken away meanwhile, a file left where it was, as a careless
    // copy leaves one.
    ASSERT_TRUE(QDir(Path(QStringLiteral("bloqueado/media"))).removeRecursively());
    Write(QStringLiteral("bloqueado/media"), "non son un cartafol\n");
    dialogs.messages.clear();
    DropBelowTheRows({picture});
    EXPECT_TRUE(Rows().isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QString said = dialogs.messages[0].text;
    EXPECT_TRUE(said.contains(QStringLiteral("Non se puido crear o cartafol"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("non existe"))) << said.toStdString();
    EXPECT_TRUE(QFile::exists(picture));
}

// An editor killed before the game's first save left only its recovery copy: "Novo xogo…" in
// that folder again offers it, with the questions in it.
TEST_F(EditorTest, ANewGameNeverSavedIsRecoveredInItsFolder)
{
    const QString picture = Picture(QStringLiteral("gato.png"), Qt::darkYellow);
    TEditorWindow* editor = NewGame(QStringLiteral("novo"));
    ASSERT_NE(editor, nullptr);
    DropBelowTheRows({picture});
    ASSERT_EQ(Rows(), QStringList{QStringLiteral("media/gato.png")});
    editor->SetRecoveryInterval(10);
    const QString questions = Path(QStringLiteral("novo/preguntas.xml"));
    const QString copy = TEditorWindow::RecoveryPath(questions);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(copy); }, 10000));
    // What the killed editor leaves behind: the copy, and no preguntas.xml.
    ASSERT_TRUE(QFile::copy(copy, Path(QStringLiteral("copia"))));
    dialogs.saveQuestionAnswers = {TSaveAnswer::Discard};
    editor->close();
    delete editor;
    ASSERT_FALSE(QFile::exists(questions));
    ASSERT_TRUE(QFile::copy(Path(QStringLiteral("copia")), copy));

    dialogs.questions.clear();
    dialogs.yesNoAnswers = {true};
    editor = NewGame(QStringLiteral("novo"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("recuperación")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("media/gato.png")});
    EXPECT_TRUE(editor->isWindowModified());
    EXPECT_TRUE(editor->Save());
    EXPECT_TRUE(Text(questions).contains(QStringLiteral("<imaxe>media/gato.png</imaxe>")));
}

// "Editar…" opens the picked file as it is; saved unchanged it stays byte for byte.
TEST_F(EditorTest, EditOpensThePickedFileAndKeepsWhatItDoesNotEdit)
{
    const QByteArray text = "<?xml version=\"1.0\"?>\r\n<config>\r\n  <!-- feito a man -->\r\n  <logo>l.png</logo>\r\n"
                            "  <outra cousa=\"1\"/>\r\n</config>\r\n";
    const QString board = Write(QStringLiteral("t/taboleiro.xml"), text);
    dialogs.fileAnswers = {board};
    Button("SpeedButton3")->click();
    dialogs.messages.clear();
    Button("editartab")->click();
    TEditorWindow* editor = Editor();
    ASSERT_NE(editor, nullptr) << (dialogs.messages.empty() ? std::string() : dialogs.messages[0].text.toStdString());
    EXPECT_FALSE(editor->isWindowModified());
    const QList<TMediaSlot*> boardSlots = editor->findChildren<TMediaSlot*>(QStringLiteral("logo"));
    ASSERT_EQ(boardSlots.size(), 1);
    EXPECT_EQ(boardSlots[0]->Name(), QStringLiteral("l.png"));
    EXPECT_TRUE(editor->Save());
    EXPECT_EQ(FilesUnder(Path(QStringLiteral("t")))[QStringLiteral("taboleiro.xml")], text);
    // A change alters its own line alone.
    dialogs.fileAnswers = {Picture(QStringLiteral("logo.png"), Qt::cyan)};
    boardSlots[0]->Chooser()->click();
    WaitForImport();
    EXPECT_TRUE(editor->isWindowModified());
    EXPECT_TRUE(editor->Save());
    QByteArray changed = text;
    changed.replace("<logo>l.png</logo>", "<logo>media/logo.png</logo>");
    EXPECT_EQ(FilesUnder(Path(QStringLiteral("t")))[QStringLiteral("taboleiro.xml")], changed);
    EXPECT_EQ(Line("Edit2")->text(), QDir::toNativeSeparators(board));
}

// An editor that died with unsaved changes left its recovery copy; the next one offers it,
// and taken, it is the editor's unsaved state, undoable.
TEST_F(EditorTest, ANewerRecoveryCopyIsOffered)
{
    const QString questions = Write(QStringLiteral("r/preguntas.xml"),
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"vello\">\n</xogo>\n");
    QTest::qWait(20);
    Write(QStringLiteral("r/.preguntas.xml.quelvor-recuperar"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"novo\">\n</xogo>\n");
    for (bool take : {false, true}) {
        SCOPED_TRACE(take);
        if (!take)
            QFile::copy(TEditorWindow::RecoveryPath(questions), Path(QStringLiteral("copia")));
        else
            QFile::copy(Path(QStringLiteral("copia")), TEditorWindow::RecoveryPath(questions));
        dialogs.yesNoAnswers = {take};
        form->OpenInEditor(questions);
        TEditorWindow* editor = Editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(dialogs.questions.size(), take ? 2u : 1u);
        EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("nome"))->text(),
                  take ? QStringLiteral("novo") : QStringLiteral("vello"));
        EXPECT_EQ(editor->isWindowModified(), take);
        // Refused, the copy is gone; taken, it goes once saved.
        if (take) {
            EXPECT_TRUE(editor->Save());
        }
        EXPECT_FALSE(QFile::exists(TEditorWindow::RecoveryPath(questions)));
        editor->close();
        delete editor;
    }
    EXPECT_TRUE(Text(questions).contains(QStringLiteral("nome=\"novo\"")));
}

// An editor in a process of its own on `given` (a file, or a folder for a new game), killed
// with SIGKILL once it has added `picture` and written its recovery copy.
void KillAnEditorAfterAChange(const QString& given, const QString& picture)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(QUELVOR_EDITOR_CHILD), {given, picture});
    ASSERT_TRUE(child.waitForStarted(10000)) << child.errorString().toStdString();
    QByteArray said;
    while (!said.contains("ready") && child.state() == QProcess::Running && child.waitForReadyRead(10000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("ready")) << "the editor child wrote no recovery copy: " << said.toStdString()
                                        << child.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(static_cast<pid_t>(child.processId()), SIGKILL), 0);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// An editor killed with SIGKILL after a change loses no more than its recovery copy holds:
// the next editor on the file offers it, with the change.
TEST_F(EditorTest, AnEditorKilledByASignalLeavesACopyTheNextOffers)
{
    const QString questions = Write(QStringLiteral("k/preguntas.xml"),
                                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"k\">\n</xogo>\n");
    KillAnEditorAfterAChange(questions, Picture(QStringLiteral("morto.png"), Qt::magenta));
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(Text(questions).contains(QStringLiteral("morto")));

    dialogs.yesNoAnswers = {true};
    form->OpenInEditor(questions);
    TEditorWindow* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("recuperación")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("media/morto.png")});
    EXPECT_TRUE(editor->Save());
    EXPECT_TRUE(Text(questions).contains(QStringLiteral("<imaxe>media/morto.png</imaxe>")));
}

// A new game killed before its first save has written no file, only its copy: "Novo xogo…" on
// the same folder offers it back.
TEST_F(EditorTest, ANewGameKilledBeforeItsFirstSaveIsOfferedBack)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("novo"))));
    KillAnEditorAfterAChange(Path(QStringLiteral("novo")), Picture(QStringLiteral("nunca gardada.png"), Qt::cyan));
    if (HasFatalFailure())
        return;
    const QString questions = Path(QStringLiteral("novo/preguntas.xml"));
    EXPECT_FALSE(QFile::exists(questions));
    ASSERT_TRUE(QFile::exists(TEditorWindow::RecoveryPath(questions)));

    dialogs.yesNoAnswers = {true};
    TEditorWindow* editor = NewGame(QStringLiteral("novo"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("recuperación")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("media/nunca gardada.png")});
    EXPECT_TRUE(editor->isWindowModified());
    EXPECT_TRUE(editor->Save());
    EXPECT_TRUE(Text(questions).contains(QStringLiteral("<imaxe>media/nunca gardada.png</imaxe>")));
    EXPECT_FALSE(QFile::exists(TEditorWindow::RecoveryPath(questions)));
}

// Each slot asks for what it holds: a sound is no picture, a picture no sound, and a file that
// is neither is refused by name rather than copied; a Flash movie goes where a picture goes.
TEST_F(EditorTest, ASlotTakesOnlyTheKindItHolds)
{
    TPlayableImporter importer;
    NewGameOn(importer);
    TEditorWindow* editor = own.get();
    const QString wav = Path(QStringLiteral("sons/Voz.wav"));
    QDir().mkpath(QFileInfo(wav).absolutePath());
    RunTestTool({"sox", "-n", "-r", "44100", wav.toStdString(), "synth", "1", "sine", "440"});
    const QString png = Picture(QStringLiteral("Can.png"), Qt::red);
    const QString page = QStringLiteral(QUELVOR_MEDIA_FIXTURES "/page.html");
    const QString movie = QStringLiteral(QUELVOR_MEDIA_FIXTURES "/movie.swf");
    // A question, for the question's own slots.
    dialogs.manyFileAnswers = {QStringList{png}};
    editor->findChild<QPushButton*>(QStringLiteral("engadir"))->click();
    WaitForImport();
    ASSERT_EQ(Rows(), QStringList{QStringLiteral("media/can.png")});
    List()->setCurrentRow(0);

    auto slot = [&](const char* name) { return editor->findChild<TMediaSlot*>(QLatin1String(name)); };
    const QString picture = QStringLiteral("aquí vai unha imaxe");
    const QString sound = QStringLiteral("aquí vai un son");
    struct Case {
        const char* slot; // a slot's name, or "engadir" for new questions
        QString file;
        QString said;     // what the refusal says; empty when the file comes in
    };
    const Case cases[] = {
        {"imaxefondo", wav, QStringLiteral("«Voz.wav» é un son: ") + picture},
        {"engadir", wav, QStringLiteral("«Voz.wav» é un son: ") + picture},
        {"son0", png, QStringLiteral("«Can.png» é unha imaxe: ") + sound},
        {"sonpregunta1", png, QStringLiteral("«Can.png» é unha imaxe: ") + sound},
        {"son2", page, QStringLiteral("«page.html» non é unha imaxe nin un son: ") + sound},
        {"logo", page, QStringLiteral("«page.html» non é unha imaxe nin un son: ") + picture},
        {"marco", movie, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slot) + " given " + c.file.toStdString());
        const QStringList mediaBefore = QDir(Path(QStringLiteral("xogo/media"))).entryList(QDir::Files);
        const int editsBefore = editor->UndoStack()->count();
        dialogs.messages.clear();
        if (QLatin1String(c.slot) == QLatin1String("engadir")) {
            dialogs.manyFileAnswers = {QStringList{c.file}};
            editor->findChild<QPushButton*>(QStringLiteral("engadir"))->click();
        } else {
            dialogs.fileAnswers = {c.file};
            slot(c.slot)->Chooser()->click();
        }
        WaitForImport();
        if (c.said.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
            EXPECT_EQ(slot(c.slot)->Name(), QStringLiteral("media/movie.swf"));
            QFile original(c.file), copy(Path(QStringLiteral("xogo/media/movie.swf")));
            ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), original.readAll());
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(c.said)) << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(QDir(Path(QStringLiteral("xogo/media"))).entryList(QDir::Files), mediaBefore);
        EXPECT_EQ(editor->UndoStack()->count(), editsBefore);
    }
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("media/can.png")});
    for (const char* name : {"imaxefondo", "son0", "sonpregunta1", "son2", "logo"})
        EXPECT_EQ(slot(name)->Name(), QString()) << name;
}

// A sound the engine would play at the wrong speed is said so in its slot, with "Converter":
// brought in anew at 44.1 kHz beside the original, by one edit that undo takes back.
TEST_F(EditorTest, ASoundSlotOffersToConvertAnMP3TheEnginePlaysAtTheWrongSpeed)
{
    const QString game = Path(QStringLiteral("xogo"));
    QDir().mkpath(game + QStringLiteral("/media"));
    const QString fast = game + QStringLiteral("/media/voz.mp3");
    const QString right = game + QStringLiteral("/media/ben.mp3");
    MakeToneMP3(fast.toStdString(), {.rate = 48000, .seconds = 2});
    MakeToneMP3(right.toStdString(), {.rate = 44100, .seconds = 1});
    TQuestions model;
    model.name = "Ton";
    model.sounds = {"media/voz.mp3", "media/ben.mp3", ""};
    Write(QStringLiteral("xogo/preguntas.xml"), QByteArray::fromStdString(WriteNewQuestionsFile(model)));
    QFile original(fast);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray originalBytes = original.readAll();

    // What quelvor-cli check says of the file saved.
    auto check = [&] {
        QProcess cli;
        cli.start(QStringLiteral(QUELVOR_CLI_PATH), {QStringLiteral("check"), Path(QStringLiteral("xogo/preguntas.xml"))});
        EXPECT_TRUE(cli.waitForFinished(60000));
        return cli.readAllStandardOutput() + cli.readAllStandardError();
    };
    EXPECT_TRUE(check().contains("wrong speed"));

    TPlayableImporter importer;
    NewGameOn(importer);
    TEditorWindow* editor = own.get();
    auto* intro = editor->findChild<TSoundSlot*>(QStringLiteral("son0"));
    auto* ben = editor->findChild<TSoundSlot*>(QStringLiteral("son1"));
    ASSERT_EQ(intro->Name(), QStringLiteral("media/voz.mp3"));
    EXPECT_TRUE(intro->WrongSpeed().contains(QStringLiteral("velocidade errada"))) << intro->WrongSpeed().toStdString();
    EXPECT_TRUE(intro->WrongSpeed().contains(QStringLiteral("48 kHz"))) << intro->WrongSpeed().toStdString();
    EXPECT_TRUE(intro->ConvertButton()->isVisible());
    // One at the engine's own rate is said nothing of.
    EXPECT_EQ(ben->WrongSpeed(), QString());
    EXPECT_FALSE(ben->ConvertButton()->isVisible());

    QTest::mouseClick(intro->ConvertButton(), Qt::LeftButton);
    WaitForImport();
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
    const QString converted = intro->Name();
    ASSERT_TRUE(converted.startsWith(QStringLiteral("media/")) && converted != QStringLiteral("media/voz.mp3"))
        << converted.toStdString();
    QFile file(game + QLatin1Char('/') + converted);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::optional<TMP3Frames> frames = ReadMP3Frames(std::string_view(bytes.constData(), bytes.size()));
    ASSERT_TRUE(frames.has_value());
    EXPECT_EQ(frames->sampleRates, std::set<int>{44100});
    EXPECT_TRUE(frames->ConstantBitRate());
    EXPECT_GT(frames->seconds, 1.8);
    EXPECT_EQ(intro->WrongSpeed(), QString());
    EXPECT_FALSE(intro->ConvertButton()->isVisible());
    // The original is as it was, and named again by one undo.
    original.seek(0);
    EXPECT_EQ(original.readAll(), originalBytes);
    EXPECT_EQ(editor->UndoStack()->count(), 1);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(intro->Name(), QStringLiteral("media/voz.mp3"));
    EXPECT_TRUE(intro->ConvertButton()->isVisible());
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(intro->Name(), converted);

    // Saved, the file names the converted sound, and the check has nothing to say of it.
    ASSERT_TRUE(editor->Save());
    const QString saved = Text(Path(QStringLiteral("xogo/preguntas.xml")));
    EXPECT_TRUE(saved.contains(converted) && !saved.contains(QStringLiteral("media/voz.mp3"))) << saved.toStdString();
    const QByteArray said = check();
    EXPECT_FALSE(said.contains("wrong speed")) << said.toStdString();
}

} // namespace

// What another program does to the questions file while the editor holds it.
enum class TOtherWrite { SameSizeSameTime, Appended, ReplacedByRename, Deleted };

// Ctrl+S on a file another program changed since it was opened asks first: "Cancelar" writes
// nothing and keeps the editor's change unsaved, with its recovery copy; "Gardar igualmente"
// writes, and the next save, with nothing changed on disk since, asks nothing.
TEST_F(EditorTest, CtrlSNeverOverwritesAFileChangedOnDiskWithoutAsking)
{
    const QByteArray original = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"vello\">\n</xogo>\n";
    // Another editor's save of the same length: the bytes alone tell it.
    const QByteArray sameSize = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"outra\">\n</xogo>\n";
    ASSERT_EQ(original.size(), sameSize.size());
    struct Case {
        TOtherWrite write;
        const char* said;
    };
    const Case cases[] = {
        {TOtherWrite::SameSizeSameTime, "cambiou no disco despois de abrilo"},
        {TOtherWrite::Appended, "cambiou no disco despois de abrilo"},
        {TOtherWrite::ReplacedByRename, "cambiou no disco despois de abrilo"},
        {TOtherWrite::Deleted, "borrouse ou moveuse despois de abrilo"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.write));
        const QString folder = QStringLiteral("disco%1").arg(n++);
        const QString questions = Write(folder + QStringLiteral("/preguntas.xml"), original);
        form->OpenInEditor(questions);
        TEditorWindow* editor = Editor();
        ASSERT_NE(editor, nullptr);
        QPointer<TEditorWindow> alive(editor);
        editor->SetRecoveryInterval(10);
        auto* name = editor->findChild<QLineEdit*>(QStringLiteral("nome"));
        name->setText(QStringLiteral("do editor"));
        emit name->editingFinished();
        ASSERT_TRUE(editor->Unsaved());
        // Its first tick, however loaded the machine.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(TEditorWindow::RecoveryPath(questions)); }, 10000));

        const QByteArray path = QFile::encodeName(questions);
        struct stat before {};
        ASSERT_EQ(::stat(path.constData(), &before), 0);
        QByteArray other;
        switch (c.write) {
        case TOtherWrite::SameSizeSameTime: {
            other = sameSize;
            Write(folder + QStringLiteral("/preguntas.xml"), other);
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
            break;
        }
        case TOtherWrite::Appended: {
            other = original + "<!-- dunha compañeira -->\n";
            QFile file(questions);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("<!-- dunha compañeira -->\n");
            break;
        }
        case TOtherWrite::ReplacedByRename:
            other = original;
            other.replace("vello", "outro");
            Write(folder + QStringLiteral("/novo.tmp"), other);
            ASSERT_EQ(::rename(QFile::encodeName(Path(folder + QStringLiteral("/novo.tmp"))).constData(), path.constData()), 0);
            break;
        case TOtherWrite::Deleted:
            ASSERT_TRUE(QFile::remove(questions));
            break;
        }

        dialogs.questions.clear();
        dialogs.goOnAnswers = {false};
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_TRUE(dialogs.questions[0].contains(QStringLiteral("«preguntas.xml» ") + QString::fromUtf8(c.said)))
            << dialogs.questions[0].toStdString();
        EXPECT_TRUE(dialogs.questions[0].endsWith(QStringLiteral("[Gardar igualmente]")));
        if (c.write == TOtherWrite::Deleted)
            EXPECT_FALSE(QFile::exists(questions));
        else
            EXPECT_EQ(FilesUnder(Path(folder))[QStringLiteral("preguntas.xml")], other);
        EXPECT_TRUE(editor->Unsaved());
        EXPECT_TRUE(editor->isWindowModified());
        EXPECT_TRUE(QFile::exists(TEditorWindow::RecoveryPath(questions)));

        dialogs.questions.clear();
        dialogs.goOnAnswers = {true};
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(dialogs.questions.size(), 1u);
        EXPECT_TRUE(Text(questions).contains(QStringLiteral("nome=\"do editor\""))) << Text(questions).toStdString();
        EXPECT_FALSE(editor->Unsaved());
        EXPECT_FALSE(QFile::exists(TEditorWindow::RecoveryPath(questions)));

        // Its own save is what it holds now: the next asks nothing.
        name->setText(QStringLiteral("de novo"));
        emit name->editingFinished();
        dialogs.questions.clear();
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(dialogs.questions.empty()) << dialogs.questions.front().toStdString();
        EXPECT_TRUE(Text(questions).contains(QStringLiteral("nome=\"de novo\"")));
        editor->close();
        QApplication::processEvents();
        EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    }
}

// A new game's files made by another program before its first save are not overwritten
// unasked; closing with "Gardar" then cancelled keeps the editor open with its work.
TEST_F(EditorTest, ANewGamesFirstSaveAsksBeforeReplacingAFileMadeMeanwhile)
{
    TEditorWindow* editor = NewGame(QStringLiteral("novo"));
    ASSERT_NE(editor, nullptr);
    const QByteArray theirs = "<config>\n<!-- feito por outro programa -->\n</config>\n";
    Write(QStringLiteral("novo/taboleiro.xml"), theirs);
    dialogs.questions.clear();
    dialogs.saveQuestionAnswers = {TSaveAnswer::Save};
    dialogs.goOnAnswers = {false};
    EXPECT_FALSE(editor->close());
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_TRUE(dialogs.questions[1].contains(QStringLiteral("Xa hai un «taboleiro.xml» no cartafol")))
        << dialogs.questions[1].toStdString();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->Unsaved());
    // Nothing is written, not even the questions file, which nobody else made.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("novo/preguntas.xml"))));
    EXPECT_EQ(FilesUnder(Path(QStringLiteral("novo")))[QStringLiteral("taboleiro.xml")], theirs);
    dialogs.goOnAnswers = {true};
    EXPECT_TRUE(editor->Save());
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("novo/preguntas.xml"))));
    EXPECT_TRUE(Text(Path(QStringLiteral("novo/taboleiro.xml"))).contains(QStringLiteral("<imaxefondo>")));
}

// A file system mounted for one test and taken away with it.
class TMountedTmpfs {
public:
    explicit TMountedTmpfs(const QString& where) : where_(QFile::encodeName(where))
    {
        QDir().mkpath(where);
        mounted_ = ::mount("tmpfs", where_.constData(), "tmpfs", 0, "size=1m") == 0;
        error_ = mounted_ ? 0 : errno;
    }
    ~TMountedTmpfs()
    {
        if (mounted_)
            ::umount2(where_.constData(), MNT_DETACH);
    }
    // Why it could not be mounted; empty when it is.
    std::string Fault() const
    {
        return mounted_ ? std::string()
                        : "this test mounts a tmpfs, which needs root (CAP_SYS_ADMIN): " + std::string(std::strerror(error_));
    }
    // From now on nothing on it can be written, as on a stick with its lock set.
    bool MakeReadOnly()
    {
        return ::mount("tmpfs", where_.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m") == 0;
    }

private:
    QByteArray where_;
    bool mounted_ = false;
    int error_ = 0;
};

// "Novo xogo…" in a folder where the game cannot be written says why at once, as the folder's
// fault, and opens no editor; in one that can, media/ is there from the start and nothing of
// the trial write is left.
TEST_F(EditorTest, ANewGameInAFolderThatCannotBeWrittenIsRefusedAtOnce)
{
    struct Case {
        const char* folder;
        bool mediaThere; // before the file system is made read-only
        bool fileForMedia;
        const char* said;
    };
    const Case cases[] = {
        {"bloqueado", false, false, "Non se puido crear o cartafol %1/media: o disco só se pode ler."},
        {"conmedia", true, false, "Non se pode escribir no cartafol %1: o disco só se pode ler."},
        {"descoidado", false, true, "Non se puido crear o cartafol %1/media"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = Path(QString::fromLatin1(c.folder));
        std::unique_ptr<TMountedTmpfs> disk;
        if (c.fileForMedia) {
            // A file where the folder goes, as a careless copy leaves one.
            Write(QString::fromLatin1(c.folder) + QStringLiteral("/media"), "non son un cartafol\n");
        } else {
            disk = std::make_unique<TMountedTmpfs>(folder);
            ASSERT_EQ(disk->Fault(), std::string());
            if (c.mediaThere) {
                ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/media")));
            }
            ASSERT_TRUE(disk->MakeReadOnly()) << std::strerror(errno);
        }
        const auto before = FilesUnder(folder);
        dialogs.messages.clear();
        dialogs.folderAnswers = {folder};
        Button("novoxogo")->click();
        EXPECT_EQ(Editor(), nullptr);
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const QString said = dialogs.messages[0].text;
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.said).arg(folder))) << said.toStdString();
        EXPECT_EQ(FilesUnder(folder), before);
    }
    // A folder that takes files: media/ made at once, nothing else there.
    const QString fine = Path(QStringLiteral("bo"));
    ASSERT_TRUE(QDir().mkpath(fine));
    dialogs.messages.clear();
    dialogs.folderAnswers = {fine};
    Button("novoxogo")->click();
    ASSERT_NE(Editor(), nullptr);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text.toStdString();
    EXPECT_TRUE(QFileInfo(fine + QStringLiteral("/media")).isDir());
    EXPECT_EQ(QDir(fine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"media"});
    EXPECT_TRUE(QDir(fine + QStringLiteral("/media")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The editor's file dialogs open in the game's folder, then where the author last chose from,
// never in the program's working folder, and never hold a file chosen in a dialog of another kind.
TEST_F(EditorTest, TheFileDialogsOpenWhereTheGameIsAndNameNoFileOfAnotherKind)
{
    const QString photo = Picture(QStringLiteral("Foto 4.png"), Qt::blue);
    const QString other = Path(QStringLiteral("outras"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("programa"))));
    const QString working = QDir::currentPath();
    QDir::setCurrent(Path(QStringLiteral("programa")));
    const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
    TEditorWindow* editor = NewGame(QStringLiteral("xogo"));
    ASSERT_NE(editor, nullptr);

    dialogs.manyFileAnswers = {QStringList{photo}};
    editor->findChild<QPushButton*>(QStringLiteral("engadir"))->click();
    WaitForImport();
    ASSERT_EQ(Rows(), QStringList{QStringLiteral("media/foto 4.png")});
    List()->setCurrentRow(0);
    // The question's sound, the game's sound and a board slot, each cancelled; then a board
    // picture from another folder, where the next dialog opens.
    const QStringList slotNames = {"sonpregunta0", "son0", "logo"};
    for (const QString& slot : slotNames) {
        dialogs.fileAnswers.push_back(std::nullopt);
        auto* chooser = editor->findChild<TMediaSlot*>(slot);
        ASSERT_NE(chooser, nullptr) << slot.toStdString();
        chooser->Chooser()->click();
    }
    dialogs.fileAnswers = {Picture(QStringLiteral("../outras/logo.png"), Qt::red)};
    editor->findChild<TMediaSlot*>(QStringLiteral("axuda"))->Chooser()->click();
    WaitForImport();
    dialogs.fileAnswers = {std::nullopt};
    editor->findChild<TMediaSlot*>(QStringLiteral("son1"))->Chooser()->click();

    ASSERT_EQ(dialogs.filesShown.size(), 6u);
    const QString photos = QFileInfo(photo).absolutePath();
    const QString expected[] = {Path(QStringLiteral("xogo")), photos, photos, photos, photos, other};
    for (std::size_t i = 0; i < dialogs.filesShown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(QDir(dialogs.filesShown[i].directory).canonicalPath(), QDir(expected[i]).canonicalPath())
            << dialogs.filesShown[i].directory.toStdString();
        EXPECT_EQ(dialogs.filesShown[i].fileName, QString());
    }
}

// Media a file names outside its folder, or of a kind the engine cannot load, are shown in the
// rows and the board's slots with what `check` says of them, not only when they are missing.
TEST_F(EditorTest, RowsAndSlotsShowWhatTheCheckFindsOfTheirPictures)
{
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(Path(QStringLiteral("fora.png")), "PNG"));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("x/media"))));
    ASSERT_TRUE(image.save(Path(QStringLiteral("x/media/debuxo.bmp")), "BMP"));
    ASSERT_TRUE(image.save(Path(QStringLiteral("x/media/ben.png")), "PNG"));
    struct Case {
        const char* picture;
        const char* said; // empty: nothing is wrong
    };
    const Case cases[] = {
        {"../fora.png", "fóra do cartafol do arquivo XML"},
        {"media/debuxo.bmp", "non pode cargalo: é unha imaxe BMP"},
        {"media/non_hai.png", "non existe"},
        {"media/ben.png", ""},
    };
    QByteArray questions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xogo nome=\"x\">\n  <preguntas>\n";
    QByteArray board = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    const char* boardSlots[] = {"logo", "axuda", "marco", "marcador"};
    for (int i = 0; i < 4; ++i) {
        questions += QByteArray("    <pregunta>\n      <imaxe>") + cases[i].picture + "</imaxe>\n    </pregunta>\n";
        board += QByteArray("  <") + boardSlots[i] + ">" + cases[i].picture + "</" + boardSlots[i] + ">\n";
    }
    questions += "  </preguntas>\n</xogo>\n";
    board += "</config>\n";
    const QString questionsFile = Write(QStringLiteral("x/preguntas.xml"), questions);
    const QString boardFile = Write(QStringLiteral("x/taboleiro.xml"), board);

    form->OpenInEditor(questionsFile);
    ASSERT_NE(Editor(), nullptr) << (dialogs.messages.empty() ? std::string() : dialogs.messages[0].text.toStdString());
    ASSERT_EQ(List()->count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].picture);
        const QString text = List()->item(i)->text();
        const QString said = QString::fromUtf8(cases[i].said);
        if (said.isEmpty()) {
            EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), QStringLiteral("%1. %2").arg(i + 1).arg(cases[i].picture));
        } else {
            EXPECT_TRUE(text.contains(said)) << text.toStdString();
            EXPECT_TRUE(List()->item(i)->toolTip().contains(said, Qt::CaseInsensitive));
        }
    }
    Editor()->close();
    QApplication::processEvents();

    form->OpenInEditor(boardFile);
    ASSERT_NE(Editor(), nullptr);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].picture);
        auto* slot = Editor()->findChild<TMediaSlot*>(QString::fromLatin1(boardSlots[i]));
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->Name(), QString::fromUtf8(cases[i].picture));
        const QString said = QString::fromUtf8(cases[i].said);
        if (said.isEmpty())
            EXPECT_EQ(slot->State(), QString());
        else
            EXPECT_TRUE(slot->State().contains(said, Qt::CaseInsensitive)) << slot->State().toStdString();
    }
    // A slot filled anew shows the new picture's state, the old one's gone.
    dialogs.fileAnswers = {Picture(QStringLiteral("bo.png"), Qt::green)};
    Editor()->findChild<TMediaSlot*>(QStringLiteral("logo"))->Chooser()->click();
    WaitForImport();
    EXPECT_EQ(Editor()->findChild<TMediaSlot*>(QStringLiteral("logo"))->State(), QString());
}
