// The browser player in the window: built into the game, and "Probar o xogo".
//
// The browser player in the window: "Incluír reprodutor para navegadores actuais" on "Crear
// xogo", and "Probar o xogo", which serves the game just made to the desktop's browser.
#include <functional>
#include <regex>
#include <string>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include <QTest>
#include <QTimer>

#include "desktopopener.h"
#include "formfixture.h"
#include "playerfiles.h"
#include "playerpage.h"
#include "rawhttp.h"

namespace {

// The exact bytes written as the player script; the server's answer and the copy a build makes are
// both compared against them, so either must match byte for byte.
const QByteArray playerScript = "/* stand-in player */ window.RufflePlayer = {};";
const QByteArray playerCore = "/* stand-in player core */";

// Each test starts with an engine, a sound, a background image and two XML files that name those
// media, plus an empty game folder. The player files are written only when a test calls
// PutPlayerBesideTheProgram, so any test that skips it sees the player missing.
class TryGameTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        Write(QStringLiteral("programa/vetrolo.swf"), "FWS\x0a stand-in engine");
        Write(QStringLiteral("fonte/sons/ola.mp3"), Media("mp3", "ola"));
        Write(QStringLiteral("fonte/fondo.jpg"), Media("jpg", "fondo"));
        // questions and board keep the paths Write returns, so the pickers can be handed them
        // later. The intro names sons/ola.mp3 and the board names fondo.jpg, which gives the build
        // media to copy.
        questions = Write(QStringLiteral("fonte/preguntas.xml"), "<xogo titulo=\"a\"><intro son=\"sons/ola.mp3\"/></xogo>");
        board = Write(QStringLiteral("fonte/taboleiro.xml"), "<config><imaxefondo>fondo.jpg</imaxefondo></config>");
        destination = Path(QStringLiteral("destino"));
        // The folder must exist before the folder picker hands it over; the failure tests rename
        // it away and back, so its path stays fixed.
        ASSERT_TRUE(QDir().mkpath(destination));
    }

    // The player as the build puts it beside the program.
    void PutPlayerBesideTheProgram()
    {
        // These go under programa/ruffle, the folder that failure messages name when the player is
        // absent.
        Write(QStringLiteral("programa/ruffle/ruffle.js"), playerScript);
        Write(QStringLiteral("programa/ruffle/core.ruffle.0.js"), playerCore);
    }

    // Picks the two XML files and `folder` through the window's pickers.
    void PickAll(const QString& folder)
    {
        // Listed in the order the two file buttons are pressed below: questions first, then board.
        dialogs.fileAnswers = {questions, board};
        dialogs.folderAnswers = {folder};
        Button("SpeedButton2")->click();
        Button("SpeedButton3")->click();
        Button("SpeedButton6")->click();
        // A message here would mean picking already failed, and every later check would be testing
        // the wrong thing.
        ASSERT_TRUE(dialogs.messages.empty());
    }

    void MakeGame(const QString& folder, const QString& name)
    {
        PickAll(folder);
        Line("Edit4")->setText(name);
        Button("SpeedButton1")->click();
        // The streamed text is built only when the assertion fails, that is when a message exists,
        // so messages[0] is there to read.
        ASSERT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
        // A shown "Probar o xogo" button is the sign a game was made; Try presses it and depends
        // on that.
        ASSERT_FALSE(Button("SpeedButton8")->isHidden());
    }

    // Presses "Probar o xogo" and returns the one address it gave the browser.
    QString Try()
    {
        // Counting from the size before the press lets callers keep earlier addresses in
        // dialogs.urls. If no address comes, the empty string returned makes PortOf give 0, which
        // fails the callers' ASSERT_GT.
        const std::size_t before = dialogs.urls.size();
        Button("SpeedButton8")->click();
        EXPECT_EQ(dialogs.urls.size(), before + 1);
        return dialogs.urls.size() > before ? dialogs.urls.back() : QString();
    }

    static int PortOf(const QString& url)
    {
        std::smatch match;
        const std::string text = url.toStdString();
        if (!std::regex_search(text, match, std::regex("^http://127\\.0\\.0\\.1:([0-9]+)/")))
            return 0;
        return std::stoi(match[1]);
    }

    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // A file that will not open fails the test and names its path, but readAll then returns an
        // empty array, so the test goes on to its other checks.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // Filled in SetUp: the paths of the two XML files and of the game folder.
    QString questions, board, destination;
};

TEST_F(TryGameTest, TheButtonWaitsForAGame)
{
    // Before any game exists the try button is hidden and the check box starts off.
    EXPECT_TRUE(Button("SpeedButton8")->isHidden());
    EXPECT_FALSE(Check()->isChecked());
    PutPlayerBesideTheProgram();
    MakeGame(destination, QStringLiteral("xogo.html"));
    EXPECT_FALSE(Button("SpeedButton8")->isHidden());
    EXPECT_FALSE(Button("SpeedButton7")->isHidden());
}

TEST_F(TryGameTest, OpensTheGameServedWithThePlayer)
{
    struct Case {
        const char* gameName;
        const char* target; // the address's path, as it must be encoded
    };
    // Each name tests both how the page name is derived and how it is encoded. "árbore
    // grande.html" keeps its stem, with á sent as its UTF-8 bytes %C3%A1 and the space as %20.
    // "a+b&c" has no extension, so ".html" is added, and + and & come out as %2B and %26.
    const Case cases[] = {
        {"xogo.html", "/xogo.html"},
        {"árbore grande.html", "/%C3%A1rbore%20grande.html"},
        {"a+b&c", "/a%2Bb%26c.html"},
    };
    PutPlayerBesideTheProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameName);
        // A new window for each case, so each gets its own server and button state; replacing form
        // destroys the previous window.
        form = std::make_unique<TForm1>(dialogs, programDir);
        dialogs.urls.clear();
        MakeGame(destination, QString::fromUtf8(c.gameName));
        // The page is the name up to its first dot plus ".html": "xogo.html" stays as it is, and
        // "a+b&c" becomes "a+b&c.html".
        const QString page = destination + QLatin1Char('/') + QString::fromUtf8(c.gameName).section(QLatin1Char('.'), 0, 0) +
                             QStringLiteral(".html");
        const QByteArray onDisk = Read(page);
        // With the box off, the page on disk names no player; the player is added only to the copy
        // that is served.
        ASSERT_FALSE(onDisk.contains("ruffle"));

        const QString url = Try();
        const int port = PortOf(url);
        ASSERT_GT(port, 0) << url.toStdString();
        EXPECT_EQ(url.toStdString(), "http://127.0.0.1:" + std::to_string(port) + c.target);

        const TRawResponse answer = RawRequest(port, "GET", c.target);
        EXPECT_EQ(answer.status, 200);
        // The served body must be exactly AddPlayerToPage applied to the file on disk, and the
        // later Read shows serving left the file unchanged.
        EXPECT_EQ(answer.body, AddPlayerToPage(onDisk.toStdString()));
        EXPECT_NE(answer.body.find("<script src=\"/ruffle/ruffle.js\"></script>"), std::string::npos) << answer.body;
        EXPECT_EQ(Read(page), onDisk);
        // The player comes from beside the program; the game folder has none.
        EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/ruffle")));
        // /ruffle/ is answered from beside the program even though the game folder has no such
        // directory.
        EXPECT_EQ(RawRequest(port, "GET", "/ruffle/ruffle.js").body, playerScript.toStdString());
        EXPECT_TRUE(dialogs.messages.empty());
    }
}

TEST_F(TryGameTest, TheSameFolderKeepsItsServer)
{
    PutPlayerBesideTheProgram();
    MakeGame(destination, QStringLiteral("xogo.html"));
    const QString first = Try();
    const int port = PortOf(first);
    ASSERT_GT(port, 0);
    // A second press gives the same address, so the server was kept rather than restarted.
    EXPECT_EQ(Try(), first);

    // Another game in the same folder: same server, the new page.
    Line("Edit4")->setText(QStringLiteral("outro.html"));
    // Building under another name into the same folder leaves xogo.html there, so both pages
    // answer 200 from the one port.
    Button("SpeedButton1")->click();
    EXPECT_EQ(Try().toStdString(), "http://127.0.0.1:" + std::to_string(port) + "/outro.html");
    EXPECT_EQ(RawRequest(port, "GET", "/outro.html").status, 200);
    EXPECT_EQ(RawRequest(port, "GET", "/xogo.html").status, 200);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TryGameTest, AGameInAnotherFolderMovesTheServer)
{
    PutPlayerBesideTheProgram();
    MakeGame(destination, QStringLiteral("a.html"));
    const int oldPort = PortOf(Try());
    ASSERT_GT(oldPort, 0);

    const QString other = Path(QStringLiteral("outro destino"));
    ASSERT_TRUE(QDir().mkpath(other));
    MakeGame(other, QStringLiteral("b.html"));
    const QString url = Try();
    const int port = PortOf(url);
    ASSERT_GT(port, 0) << url.toStdString();
    EXPECT_EQ(url.toStdString(), "http://127.0.0.1:" + std::to_string(port) + "/b.html");
    const TRawResponse page = RawRequest(port, "GET", "/b.html");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, AddPlayerToPage(Read(other + QStringLiteral("/b.html")).toStdString()));
    // Only the new folder is served, and the old server is gone (unless the system handed
    // its port straight to the new one).
    EXPECT_EQ(RawRequest(port, "GET", "/a.html").status, 404);
    // If the system handed the old port to the new server, a connect would reach the new one, so
    // the check is skipped.
    if (port != oldPort) {
        EXPECT_FALSE(Connects("127.0.0.1", oldPort));
    }
}

TEST_F(TryGameTest, TheServerEndsWithTheWindow)
{
    // The two ways the window ends: close() returns true when the close is accepted, and reset
    // destroys the window. Both must stop the server.
    const std::pair<const char*, std::function<void(std::unique_ptr<TForm1>&)>> endings[] = {
        {"closed", [](std::unique_ptr<TForm1>& f) { EXPECT_TRUE(f->close()); }},
        {"destroyed", [](std::unique_ptr<TForm1>& f) { f.reset(); }},
    };
    PutPlayerBesideTheProgram();
    for (const auto& [how, end] : endings) {
        SCOPED_TRACE(how);
        form = std::make_unique<TForm1>(dialogs, programDir);
        form->show();
        MakeGame(destination, QStringLiteral("xogo.html"));
        const int port = PortOf(Try());
        ASSERT_GT(port, 0);
        ASSERT_TRUE(Connects("127.0.0.1", port));
        end(form);
        EXPECT_FALSE(Connects("127.0.0.1", port));
        // Only reset clears form; after close the window still exists, so its button can be
        // pressed, and the count stays at the one address Try gave.
        if (form) {
            // A press after the close starts nothing.
            Button("SpeedButton8")->click();
            EXPECT_EQ(dialogs.urls.size(), 1u);
        }
        // Without this, the next ending would start with one address already counted and fail the
        // check for 1u.
        dialogs.urls.clear();
    }
}

TEST_F(TryGameTest, FailuresAreShownAndTheButtonWorksOnceMended)
{
    const QString moved = Path(QStringLiteral("apartado"));
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        TMessageIcon icon;
        QString named;       // what the message must name
        std::size_t browser; // addresses given to the browser by the failed press
    };
    // Each case breaks one thing the try needs, expects a single warning naming it, then mends it
    // and expects the button to work again without a rebuild. Only the browser case gave out an
    // address before failing, and its named text is just the address prefix, because the port is
    // not known in advance.
    const Case cases[] = {
        {"no player beside the program", [this] { ASSERT_TRUE(QDir(Path(QStringLiteral("programa/ruffle"))).removeRecursively()); },
         [this] { PutPlayerBesideTheProgram(); }, TMessageIcon::Warning, Path(QStringLiteral("programa/ruffle")), 0},
        {"game folder gone", [&] { ASSERT_TRUE(QDir().rename(destination, moved)); },
         [&] { ASSERT_TRUE(QDir().rename(moved, destination)); }, TMessageIcon::Warning,
         QStringLiteral("O cartafol do xogo xa non existe:\n") + destination, 0},
        {"game page gone", [&] { ASSERT_TRUE(QFile::rename(destination + QStringLiteral("/xogo.html"), moved)); },
         [&] { ASSERT_TRUE(QFile::rename(moved, destination + QStringLiteral("/xogo.html"))); }, TMessageIcon::Warning,
         QStringLiteral("A páxina do xogo xa non existe:\n") + destination + QStringLiteral("/xogo.html"), 0},
        {"browser does not start", [this] { dialogs.browserStarts = false; }, [this] { dialogs.browserStarts = true; },
         TMessageIcon::Warning, QStringLiteral("http://127.0.0.1:"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<TForm1>(dialogs, programDir);
        // Ensures the player is present whatever an earlier case did.
        PutPlayerBesideTheProgram();
        MakeGame(destination, QStringLiteral("xogo.html"));
        // Cleared after MakeGame so that c.browser counts only the failed press.
        dialogs.urls.clear();
        c.spoil();
        Button("SpeedButton8")->click();
        QCoreApplication::processEvents(); // a browser that does not start is told later
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("vimbrasto"));
        EXPECT_EQ(dialogs.messages[0].icon, c.icon);
        EXPECT_TRUE(dialogs.messages[0].text.contains(c.named)) << dialogs.messages[0].text.toStdString();
        EXPECT_EQ(dialogs.urls.size(), c.browser);

        c.mend();
        dialogs.messages.clear();
        const int port = PortOf(Try());
        ASSERT_GT(port, 0);
        EXPECT_EQ(RawRequest(port, "GET", "/xogo.html").status, 200);
        EXPECT_TRUE(dialogs.messages.empty());
        dialogs.urls.clear();
    }
}

// The desktop's opener starts and then fails, as xdg-open does with no browser or no desktop.
// The window goes on while it runs; then it says so in Galician with the address to copy, and
// the game goes on being served at it until the window closes.
TEST_F(TryGameTest, WhenNoBrowserComesUpTheAddressIsShownAndServed)
{
    PutPlayerBesideTheProgram();
    MakeGame(destination, QStringLiteral("xogo.html"));
    // This opener, once Go is called, exits with status 3, the failing status the test's leading
    // comment describes.
    const TDesktopOpener opener(Path(QStringLiteral("bin")), TDesktopOpener::WaitForGoThenExit(3));
    // The address still reaches dialogs.urls, as Try expects, and the opener reports it through
    // Address().
    dialogs.realBrowser = true;
    const QString url = Try();
    const int port = PortOf(url);
    ASSERT_GT(port, 0) << url.toStdString();

    // The press is over while the opener still runs: the window takes its events meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opener.Address() == url; }, 5000)) << opener.Address().toStdString();
    EXPECT_FALSE(opener.Ended());
    // A zero-delay timer firing, and the key press landing in Edit4, both show the window's event
    // loop runs while the opener is alive.
    bool ticked = false;
    QTimer::singleShot(0, form.get(), [&] { ticked = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticked; }, 1000));
    Line("Edit4")->setFocus();
    QTest::keyClicks(Line("Edit4"), QStringLiteral("x"));
    // Edit4 held "xogo.html" from MakeGame, and the typed x is appended at the end.
    EXPECT_EQ(Line("Edit4")->text(), QStringLiteral("xogo.htmlx"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(RawRequest(port, "GET", "/xogo.html").status, 200);

    int servedWhileShown = 0;
    // Runs while the warning is on screen, so a 200 here shows reporting the failure does not stop
    // the server.
    dialogs.whileMessageShown = [&](const TScriptedDialogs::Message&) {
        servedWhileShown = RawRequest(port, "GET", "/xogo.html").status;
    };
    opener.Go();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.messages.empty(); }, 10000));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("vimbrasto"));
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Warning);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Non se puido abrir o navegador. O xogo pódese probar neste enderezo:\n") + url +
                  QStringLiteral("\n\nQuelvor segue servindo o xogo nese enderezo ata que se peche."));
    EXPECT_EQ(servedWhileShown, 200);
    EXPECT_EQ(RawRequest(port, "GET", "/xogo.html").status, 200);
    EXPECT_EQ(RawRequest(port, "GET", "/ruffle/ruffle.js").status, 200);
    // After both close and destruction, the port must refuse connections.
    form->close();
    form.reset();
    EXPECT_FALSE(Connects("127.0.0.1", port));
}

// An opener that ends well has opened the browser: nothing to say. One that fails after the
// window has closed finds nothing to tell.
TEST_F(TryGameTest, AnOpenerThatEndsWellOrTooLateSaysNothing)
{
    PutPlayerBesideTheProgram();
    dialogs.realBrowser = true;
    // Status 0 is an opener that succeeds; for status 3 the window is closed before Go, so the
    // failure arrives too late to be told.
    for (const int status : {0, 3}) {
        SCOPED_TRACE(status);
        form = std::make_unique<TForm1>(dialogs, programDir);
        MakeGame(destination, QStringLiteral("xogo.html"));
        const TDesktopOpener opener(Path(QStringLiteral("bin%1").arg(status)), TDesktopOpener::WaitForGoThenExit(status));
        const QString url = Try();
        ASSERT_TRUE(QTest::qWaitFor([&] { return opener.Address() == url; }, 5000));
        if (status != 0)
            form->close();
        opener.Go();
        ASSERT_TRUE(QTest::qWaitFor([&] { return opener.Ended(); }, 10000));
        // No event marks that a message did not come, so the test waits a fixed time before
        // checking.
        QTest::qWait(300); // the opener's end reaches the window
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text.toStdString();
    }
}

TEST_F(TryGameTest, TheCheckBoxPublishesThePlayerWithTheGame)
{
    PutPlayerBesideTheProgram();
    PickAll(destination);
    // With the box on, the build copies the player into the game folder and puts PlayerScriptLine
    // just before </head>.
    Check()->setChecked(true);
    Button("SpeedButton1")->click();
    EXPECT_TRUE(dialogs.messages.empty());

    EXPECT_EQ(Read(destination + QStringLiteral("/ruffle/ruffle.js")), playerScript);
    EXPECT_EQ(Read(destination + QStringLiteral("/ruffle/core.ruffle.0.js")), playerCore);
    const QByteArray page = Read(destination + QStringLiteral("/xogo.html"));
    const QByteArray line = QByteArray::fromStdString(PlayerScriptLine());
    EXPECT_TRUE(page.contains(line + "</head>")) << page.toStdString();
    EXPECT_FALSE(Button("SpeedButton8")->isHidden());

    // Such a game carries its own player: it can be tried with none beside the program.
    ASSERT_TRUE(QDir(Path(QStringLiteral("programa/ruffle"))).removeRecursively());
    const int port = PortOf(Try());
    ASSERT_GT(port, 0);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(RawRequest(port, "GET", "/ruffle/ruffle.js").body, playerScript.toStdString());
}

TEST_F(TryGameTest, TheCheckBoxWithNoPlayerMakesNothing)
{
    PickAll(destination);
    Check()->setChecked(true);
    Button("SpeedButton1")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("vimbrasto"));
    EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.contains(Path(QStringLiteral("programa/ruffle"))))
        << dialogs.messages[0].text.toStdString();
    // A failed build with the box on leaves the folder empty: nothing is written before the player
    // is found missing.
    EXPECT_TRUE(QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(Button("SpeedButton7")->isHidden());
    EXPECT_TRUE(Button("SpeedButton8")->isHidden());
}

TEST_F(TryGameTest, TheCheckBoxOffLeavesAPlayerBesideTheProgramAlone)
{
    PutPlayerBesideTheProgram();
    PickAll(destination);
    Button("SpeedButton1")->click();
    EXPECT_TRUE(dialogs.messages.empty());
    // With the box off, the folder gets no ruffle directory and the page does not mention the
    // player.
    EXPECT_FALSE(QFileInfo::exists(destination + QStringLiteral("/ruffle")));
    EXPECT_FALSE(Read(destination + QStringLiteral("/xogo.html")).contains("ruffle"));
}

} // namespace
