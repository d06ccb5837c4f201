// The editor's sound slots through a real audio server: recording, silence, no server, hearing.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <functional>
#include <cerrno>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMediaPlayer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

#include <gtest/gtest.h>

#include "audioserver.h"
#include "editorwindow.h"
#include "microphonechoice.h"
#include "mp3frames.h"
#include "questionlist.h"
#include "scripteddialogs.h"
#include "soundplayer.h"
#include "soundrecorder.h"
#include "soundslot.h"

namespace {

constexpr int kRate = 44100;

// Runs a program to its end; its standard output, or an empty array (with the reason in
// `error`) when it fails.
QByteArray RunProgram(const QString& program, const QStringList& arguments, QString& error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = program + QStringLiteral(" failed: ") + process.errorString() + QStringLiteral(" ") +
                QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return process.readAllStandardOutput();
}

// What sox reads in an audio file: its length in seconds and its loudest sample (0 to 1).
struct Heard {
    double seconds = -1;
    double peak = -1;
};
Heard SoxHears(const QString& path)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"), {path, QStringLiteral("-n"), QStringLiteral("stat")});
    sox.waitForFinished(60000);
    const QString stat = QString::fromLocal8Bit(sox.readAllStandardError());
    Heard heard;
    const auto length = QRegularExpression(QStringLiteral("Length \\(seconds\\):\\s+([0-9.]+)")).match(stat);
    const auto peak = QRegularExpression(QStringLiteral("Maximum amplitude:\\s+([0-9.]+)")).match(stat);
    if (length.hasMatch())
        heard.seconds = length.captured(1).toDouble();
    if (peak.hasMatch())
        heard.peak = peak.captured(1).toDouble();
    return heard;
}

QByteArray Zeros(double seconds)
{
    return QByteArray(static_cast<int>(seconds * kRate) * 2, '\0');
}

class SoundTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server_ = new TAudioServer;
        if (!server_->Start())
            serverError_ = server_->Error();
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(serverError_.isEmpty()) << "no audio server for the test: " << serverError_.toStdString();
        ASSERT_TRUE(tmp.isValid());
        game = tmp.filePath(QStringLiteral("xogo"));
        ASSERT_TRUE(QDir().mkpath(game));
        editor = std::make_unique<TEditorWindow>(dialogs, importer);
        ASSERT_TRUE(editor->NewGame(game));
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (feeder.joinable())
            feeder.join();
        if (editor)
            editor->Player()->Stop();
        editor.reset();
    }

    TSoundSlot* Slot(const char* name) const
    {
        auto* slot = editor->findChild<TSoundSlot*>(QLatin1String(name));
        EXPECT_NE(slot, nullptr) << name;
        return slot;
    }
    QStringList Media() const { return QDir(game + QStringLiteral("/media")).entryList(QDir::Files); }

    // Speech from espeak-ng, as the pipe takes it, with `pad` seconds of silence before and
    // after; `spoken` is the speech's own length.
    QByteArray Speech(double pad, double& spoken)
    {
        const QString wav = tmp.filePath(QStringLiteral("fala.wav"));
        QString error;
        RunProgram(QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("pt"), QStringLiteral("-w"), wav,
                                          QStringLiteral("Que animal é este? Escoita ben e responde.")},
            error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        spoken = SoxHears(wav).seconds;
        const QString pads = QString::number(pad);
        QByteArray raw = RunProgram(QStringLiteral("sox"),
                             {wav, QStringLiteral("-r"), QString::number(kRate), QStringLiteral("-c"), QStringLiteral("1"),
                              QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
                              QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-"), QStringLiteral("pad"), pads, pads},
                             error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return raw;
    }

    // Files come in off the window's thread: waits for the import under way to end.
    void WaitForImport()
    {
        if (!editor->Importing())
            return;
        QSignalSpy finished(editor.get(), &TEditorWindow::importFinished);
        EXPECT_TRUE(finished.wait(60000)) << "the import did not end";
    }

    // The microphone whose pipe is `pipePath` (the default one's when empty) hears `pcm` from
    // now on, written by a thread of its own as a sound card would hand it over.
    void Feed(QByteArray pcm, const QString& pipePath = {})
    {
        const std::string pipe = (pipePath.isEmpty() ? server_->Pipe() : pipePath).toStdString();
        feeder = std::thread([pipe, pcm = std::move(pcm)] {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                return;
            // A microphone no one records from stops taking audio: the test that waits for
            // this thread then fails instead of hanging.
            for (qsizetype done = 0; done < pcm.size();) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, 5000) <= 0)
                    break;
                const ssize_t n = ::write(fd, pcm.constData() + done, pcm.size() - done);
                if (n < 0 && errno == EAGAIN)
                    continue;
                if (n <= 0)
                    break;
                done += n;
            }
            ::close(fd);
        });
    }

    // Records `pcm` through `slot` as an author does: "Gravar", speak once it says so, Espazo;
    // `pipe` is the microphone spoken into (the default one when empty). The loudest the meter
    // showed is given back. Given `meanwhile`, the author does that while the microphone is
    // open, and stops with a click on "Parar", wherever the focus went.
    int Record(TSoundSlot* slot, const QByteArray& pcm, const std::function<void()>& meanwhile = {},
               const QString& pipe = {})
    {
        auto* meter = slot->findChild<QProgressBar*>(QStringLiteral("nivel"));
        auto* time = slot->findChild<QLabel*>(QStringLiteral("tempo"));
        int loudest = 0;
        QObject::connect(meter, &QProgressBar::valueChanged, meter, [&](int v) { loudest = std::max(loudest, v); });
        QTest::mouseClick(slot->RecordButton(), Qt::LeftButton);
        EXPECT_EQ(slot->RecordButton()->text(), QStringLiteral("Parar"));
        // Nothing arrives yet: the author is not told to speak.
        QTest::qWait(300);
        EXPECT_EQ(slot->Said(), QStringLiteral("Abrindo o micrófono…"));
        if (meanwhile)
            meanwhile();
        Feed(pcm, pipe);
        EXPECT_TRUE(QTest::qWaitFor([&] { return slot->Said() == QStringLiteral("Fale agora"); }, 10000))
            << slot->Said().toStdString();
        const double fed = pcm.size() / 2.0 / kRate;
        EXPECT_TRUE(QTest::qWaitFor([&] { return time->text() == RecordingTime(fed); }, 20000))
            << time->text().toStdString() << " of " << fed << " s";
        feeder.join();
        QTest::qWait(500); // the rest of what was fed reaches the editor
        if (meanwhile) {
            QTest::mouseClick(slot->RecordButton(), Qt::LeftButton);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), slot->RecordButton());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        }
        EXPECT_EQ(slot->RecordButton()->text(), QStringLiteral("Gravar"));
        QObject::disconnect(meter, nullptr, meter, nullptr);
        return loudest;
    }

    // Questions, one for each picture named, in order, through "Engadir preguntas…".
    QListWidget* AddQuestions(const QStringList& names)
    {
        QStringList photos;
        for (const QString& name : names) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(QColor(qHash(name) & 0xffffff));
            photos.push_back(tmp.filePath(name));
            EXPECT_TRUE(picture.save(photos.back()));
        }
        dialogs.manyFileAnswers = {photos};
        editor->findChild<QPushButton*>(QStringLiteral("engadir"))->click();
        WaitForImport();
        auto* list = editor->findChild<QListWidget*>(QStringLiteral("listapreguntas"));
        EXPECT_EQ(list->count(), names.size());
        return list;
    }
    // The sound the question at `row` names, as its slot shows it.
    QString QuestionSound(QListWidget* list, int row)
    {
        list->setCurrentRow(row);
        return Slot("sonpregunta0")->Name();
    }

    static TAudioServer* server_;
    static QString serverError_;
    QTemporaryDir tmp;
    QString game;
    TScriptedDialogs dialogs;
    TPlayableImporter importer;
    std::unique_ptr<TEditorWindow> editor;
    std::thread feeder;
};

TAudioServer* SoundTest::server_ = nullptr;
QString SoundTest::serverError_;

TEST_F(SoundTest, AQuestionRecordedIsAConstantRateMonoMP3OfTheSpeechWithoutItsSilence)
{
    // A question to record for.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString photo = tmp.filePath(QStringLiteral("can.png"));
    ASSERT_TRUE(picture.save(photo));
    dialogs.manyFileAnswers = {QStringList{photo}};
    editor->findChild<QPushButton*>(QStringLiteral("engadir"))->click();
    WaitForImport();
    auto* list = editor->findChild<QListWidget*>(QStringLiteral("listapreguntas"));
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    TSoundSlot* slot = Slot("sonpregunta0");
    ASSERT_TRUE(slot->isEnabled());

    double spoken = 0;
    const QByteArray fed = Speech(1.5, spoken);
    ASSERT_GT(spoken, 1.0);
    EXPECT_GT(Record(slot, fed), 10); // the meter moved with the voice

    const QStringList media = Media().filter(QStringLiteral(".mp3"));
    ASSERT_EQ(media.size(), 1) << Media().join(' ').toStdString() << " / " << slot->Said().toStdString();
    EXPECT_EQ(slot->Name(), QStringLiteral("media/") + media.front());
    EXPECT_TRUE(slot->Said().startsWith(QStringLiteral("Gravación gardada"))) << slot->Said().toStdString();
    // Its length in seconds, as speech is short: never "0:00".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Gravación gardada \\([1-9][0-9]?,[0-9] s\\)\\.$"))
                    .match(slot->Said())
                    .hasMatch())
        << slot->Said().toStdString();
    const QString kept = game + QStringLiteral("/media/") + media.front();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const std::optional<TMP3Frames> frames = ReadMP3Frames(std::string_view(bytes.constData(), bytes.size()));
    ASSERT_TRUE(frames.has_value());
    EXPECT_GT(frames->frames, 0u);
    EXPECT_TRUE(frames->whole);
    EXPECT_EQ(frames->sampleRates, std::set<int>{44100});
    EXPECT_EQ(frames->channels, std::set<int>{1});
    EXPECT_EQ(frames->bitRates, std::set<int>{64});
    EXPECT_TRUE(frames->ConstantBitRate());
    // The speech is all there, and of the three seconds of silence fed only short pads are left.
    EXPECT_GT(frames->seconds, spoken - 0.3);
    EXPECT_LT(frames->seconds, spoken + 0.8);
    const Heard heard = SoxHears(kept);
    EXPECT_GT(heard.peak, 0.2) << "the kept file is silent";

    // The question names it, undoably, and the file saved says so.
    ASSERT_TRUE(editor->Save());
    QFile xml(game + QStringLiteral("/preguntas.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains(("<son>media/" + media.front() + "</son>").toUtf8()));
    editor->UndoStack()->undo();
    EXPECT_EQ(slot->Name(), QString());
}

TEST_F(SoundTest, ASilentRecordingIsNotKeptAndTheSlotSaysToCheckTheMicrophone)
{
    TSoundSlot* intro = Slot("son0");
    Record(intro, Zeros(2.5));
    EXPECT_EQ(intro->Said(), QStringLiteral("Non se oíu nada na gravación. Comprobe o micrófono: que estea "
                                            "conectado, acendido e sen silenciar."));
    EXPECT_EQ(intro->Name(), QString());
    EXPECT_EQ(Media(), QStringList());
    EXPECT_EQ(editor->UndoStack()->count(), 0);
}

TEST_F(SoundTest, EscoitarPlaysIntoTheSpeakersAndOneSoundPlaysAtATime)
{
    // Two sounds: a recorded question and an intro chosen as a file.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString photo = tmp.filePath(QStringLiteral("peixe.png"));
    ASSERT_TRUE(picture.save(photo));
    dialogs.manyFileAnswers = {QStringList{photo}};
    editor->findChild<QPushButton*>(QStringLiteral("engadir"))->click();
    WaitForImport();
    auto* list = editor->findChild<QListWidget*>(QStringLiteral("listapreguntas"));
    list->setCurrentRow(0);
    double spoken = 0;
    Record(Slot("sonpregunta0"), Speech(0.5, spoken));
    ASSERT_FALSE(Slot("sonpregunta0")->Name().isEmpty()) << Slot("sonpregunta0")->Said().toStdString();

    const QString tone = tmp.filePath(QStringLiteral("Campá.wav"));
    QString error;
    RunProgram(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), tone,
                                QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("sine"), QStringLiteral("660")},
        error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    TSoundSlot* intro = Slot("son0");
    dialogs.fileAnswers = {tone};
    intro->Chooser()->click();
    WaitForImport();
    ASSERT_FALSE(intro->Name().isEmpty());
    ASSERT_TRUE(dialogs.filesShown.back().filter.contains(QStringLiteral("*.m4a")));

    TSoundPlayer* player = editor->Player();
    QMediaPlayer* media = player->Player();
    // Espazo on the list plays the current question's sound.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(player->Playing(), Slot("sonpregunta0")->Path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return media->playbackState() == QMediaPlayer::PlayingState; }, 10000));
    EXPECT_EQ(Slot("sonpregunta0")->PlayButton()->text(), QStringLiteral("Parar"));

    // The intro's "Escoitar" stops it: one stream reaches the speakers, the intro's.
    QTest::mouseClick(intro->PlayButton(), Qt::LeftButton);
    EXPECT_EQ(player->Playing(), intro->Path());
    EXPECT_EQ(Slot("sonpregunta0")->PlayButton()->text(), QStringLiteral("Escoitar"));
    EXPECT_EQ(intro->PlayButton()->text(), QStringLiteral("Parar"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return media->playbackState() == QMediaPlayer::PlayingState; }, 10000));
    QByteArray streams;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            streams = server_->Control({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
            return streams.trimmed().split('\n').size() == 1 && !streams.trimmed().isEmpty();
        },
        5000))
        << streams.toStdString();
    // It plays to its end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return media->mediaStatus() == QMediaPlayer::EndOfMedia; }, 15000))
        << media->mediaStatus();
    EXPECT_EQ(player->Playing(), QString());
    EXPECT_EQ(intro->PlayButton()->text(), QStringLiteral("Escoitar"));
}

// A recording is the sound of the question it was started for, though that question was moved
// and another one chosen before it stopped; meanwhile no other slot starts a recording.
TEST_F(SoundTest, ARecordingLandsOnTheQuestionItWasStartedFor)
{
    QListWidget* list = AddQuestions({QStringLiteral("can.png"), QStringLiteral("peixe.png")});
    ASSERT_EQ(list->count(), 2);
    list->setCurrentRow(0);
    TSoundSlot* slot = Slot("sonpregunta0");
    double spoken = 0;
    const QByteArray fed = Speech(0.5, spoken);
    Record(slot, fed, [&] {
        for (const char* other : {"son0", "son1", "son2", "sonpregunta1", "sonpregunta2"})
            EXPECT_FALSE(Slot(other)->RecordButton()->isEnabled()) << other;
        // "can" goes below "peixe", and "peixe" becomes the question shown.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        ASSERT_EQ(list->item(1)->data(TQuestionList::PictureNameRole).toString(), QStringLiteral("media/can.png"));
        list->setCurrentRow(0);
    });
    EXPECT_TRUE(slot->Said().contains(QStringLiteral("pregunta 2"))) << slot->Said().toStdString();
    EXPECT_EQ(QuestionSound(list, 0), QString()) << "peixe";
    const QString kept = QuestionSound(list, 1);
    ASSERT_FALSE(kept.isEmpty()) << "can";
    EXPECT_TRUE(QFileInfo(game + QLatin1Char('/') + kept).isFile());
    EXPECT_EQ(Media().filter(QStringLiteral(".mp3")).size(), 1);
    for (const char* other : {"son0", "sonpregunta1"})
        EXPECT_TRUE(Slot(other)->RecordButton()->isEnabled()) << other;
    // Undone, the sound is taken from the question it went to.
    editor->UndoStack()->undo();
    EXPECT_EQ(QuestionSound(list, 1), QString());
    EXPECT_EQ(QuestionSound(list, 0), QString());
}

// A question taken away while its sound was being recorded gets nothing, and nothing is kept.
TEST_F(SoundTest, ARecordingForAQuestionThatIsGoneIsNotKept)
{
    QListWidget* list = AddQuestions({QStringLiteral("can.png")});
    list->setCurrentRow(0);
    TSoundSlot* slot = Slot("sonpregunta1");
    double spoken = 0;
    Record(slot, Speech(0.5, spoken), [&] {
        editor->UndoStack()->undo(); // the question's adding
        EXPECT_EQ(list->count(), 0);
    });
    EXPECT_EQ(slot->Said(), QStringLiteral("A pregunta para a que se gravou xa non está: a gravación non se gardou."));
    EXPECT_EQ(Media().filter(QStringLiteral(".mp3")), QStringList());
    // Nothing was done: the question's adding can still be redone.
    EXPECT_EQ(editor->UndoStack()->count(), 1);
    EXPECT_TRUE(editor->UndoStack()->canRedo());
    editor->UndoStack()->redo();
    EXPECT_EQ(QuestionSound(list, 0), QString());
    EXPECT_TRUE(Slot("son0")->RecordButton()->isEnabled());
}

// The author plugs in a second microphone while the editor is open: it is offered, and the one
// chosen is the one that records.
TEST_F(SoundTest, WithASecondMicrophoneTheAuthorChoosesWhichOneRecords)
{
    auto* choice = editor->findChild<TMicrophoneChoice*>();
    ASSERT_NE(choice, nullptr);
    QComboBox* box = choice->Box();
    // One microphone leaves nothing to choose.
    EXPECT_EQ(box->count(), 2);
    EXPECT_FALSE(choice->isVisible());
    // A headset plugged in while the editor is open.
    const QString pipe = tmp.filePath(QStringLiteral("auriculares"));
    const QByteArray module = server_->Control({QStringLiteral("load-module"), QStringLiteral("module-pipe-source"),
                                                QStringLiteral("source_name=auriculares"), QStringLiteral("format=s16le"),
                                                QStringLiteral("rate=44100"), QStringLiteral("channels=1"),
                                                QStringLiteral("file=") + pipe});
    ASSERT_FALSE(module.isNull()) << server_->Error().toStdString();
    const auto unload = qScopeGuard([&] { server_->Control({QStringLiteral("unload-module"), QString::fromLatin1(module.trimmed())}); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->findData(QByteArray("auriculares")) >= 0; }, 10000))
        << "the headset is not offered: " << box->count() << " entries, as before";
    EXPECT_TRUE(choice->isVisible()) << "two microphones and no choice shown";
    box->setCurrentIndex(box->findData(QByteArray("auriculares")));
    EXPECT_EQ(choice->Chosen().id(), QByteArray("auriculares"));

    // Spoken into the headset alone: the default microphone stays silent.
    double spoken = 0;
    TSoundSlot* intro = Slot("son0");
    EXPECT_GT(Record(intro, Speech(0.5, spoken), {}, pipe), 10);
    ASSERT_FALSE(intro->Name().isEmpty()) << intro->Said().toStdString();
    EXPECT_GT(SoxHears(game + QLatin1Char('/') + intro->Name()).peak, 0.2);
}

// Without an audio server nothing can be recorded: run in a process of its own, since a
// process keeps the first server it finds.
TEST(NoAudioServer, GravarSaysThereIsNoMicrophoneOrServerAndWritesNothing)
{
    const QByteArray folder = qgetenv("QUELVOR_NO_AUDIO_SERVER");
    if (folder.isEmpty()) {
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUELVOR_NO_AUDIO_SERVER"), tmp.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=NoAudioServer.GravarSaysThereIsNoMicrophoneOrServerAndWritesNothing")});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QByteArray out = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("xogo/media"))).entryList(QDir::Files), QStringList());
        return;
    }
    PointAtNoAudioServer(QString::fromLocal8Bit(folder));
    const QString game = QString::fromLocal8Bit(folder) + QStringLiteral("/xogo");
    ASSERT_TRUE(QDir().mkpath(game));
    TScriptedDialogs dialogs;
    TPlayableImporter importer;
    TEditorWindow editor(dialogs, importer);
    ASSERT_TRUE(editor.NewGame(game));
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* intro = editor.findChild<TSoundSlot*>(QStringLiteral("son0"));
    ASSERT_NE(intro, nullptr);
    QTest::mouseClick(intro->RecordButton(), Qt::LeftButton);
    QTest::qWait(500);
    EXPECT_EQ(intro->Said(), NoMicrophoneText());
    EXPECT_EQ(intro->RecordButton()->text(), QStringLiteral("Gravar"));
    EXPECT_FALSE(intro->Recording());
    EXPECT_EQ(intro->Name(), QString());
    EXPECT_FALSE(QDir(game + QStringLiteral("/media")).exists() &&
                 !QDir(game + QStringLiteral("/media")).entryList(QDir::Files).isEmpty());
}

} // namespace
