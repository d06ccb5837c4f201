// quelvor-cli check FILE..., run as a program on the sample game and on small files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "cli_run.h"
#include "testsounds.h"

namespace {

const std::string kSample = QUELVOR_EXAMPLES_DIR "/mostra/";

// Every sound of the sample is an MP3 and every picture a PNG: nothing to warn of.
TEST(CliCheck, SampleGameIsComplete)
{
    const std::string q = kSample + "preguntas.xml", t = kSample + "taboleiro.xml";
    const CliResult r = RunCli({"check", q, t});
    EXPECT_EQ(r.out, q + ": questions file, 9 media\n" + t + ": board file, 11 media\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// An entry that names a folder, or no name at all, copies nothing, and the engine will ask
// for a file that is not there: check says so, where the file names it, and does not pass.
TEST(CliCheck, MissingMediaAndFolderEntries)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "media");
    dir.write("media/ok.mp3", "\xFF\xFB\x90\x64"); // an MP3 frame header: a sound the engine plays
    const std::string q = dir.write("q.xml",
                                    "<xogo a='1'><intro son='media/ok.mp3'/><preguntas><pregunta>"
                                    "<imaxe/><imaxe>media</imaxe><imaxe>media/none.png</imaxe>"
                                    "</pregunta></preguntas></xogo>");
    const std::string t = dir.write("t.xml", "<config><logo>gone/logo.png</logo></config>");
    const std::string d = dir.path().string() + "/";
    const CliResult r = RunCli({"check", q, t});
    EXPECT_EQ(r.out, q + ": questions file, 4 media\n" + q + ":1: warning: missing media \"" + d + "media/none.png\"\n" +
                         q + ":1: warning: an empty name, which names the folder \"" + d + "\", not a file\n" + q +
                         ":1: warning: \"" + d + "media\" names a folder, not a file\n" + t + ": board file, 1 media\n" + t +
                         ":1: warning: missing media \"" + d + "gone/logo.png\"\n");
    EXPECT_EQ(r.status, 1);
}

TEST(CliCheck, EachMissingMediaAtTheLineThatNamesIt)
{
    // A sound attribute is where its element begins; a name given as content is where the
    // name itself begins. A name met again, in any letter case, is reported where it is
    // met first. The list is sorted, the lines are not.
    const ScratchDir dir;
    const std::string q = dir.write("q.xml",
                                    "<xogo a='1'>\n"
                                    "  <intro\n"
                                    "     son='z.wav'/>\n"
                                    "  <preguntas>\n"
                                    "    <pregunta>\n"
                                    "      <imaxe>\n"
                                    "        m\xc3\xa1.png\n"
                                    "      </imaxe>\n"
                                    "      <son>A.wav</son> <ben son='a.WAV'/>\n"
                                    "      <mal son='z.wav'/>\n"
                                    "    </pregunta>\n"
                                    "  </preguntas>\n"
                                    "</xogo>\n");
    const std::string t = dir.write("t.xml", "<config>\r\n<peza1>\r\n<imaxe>p.png</imaxe></peza1></config>");
    const std::string d = dir.path().string() + "/";
    const CliResult r = RunCli({"check", q, t});
    EXPECT_EQ(r.out, q + ": questions file, 3 media\n" +                              //
                         q + ":9: warning: missing media \"" + d + "A.wav\"\n" +          //
                         q + ":7: warning: missing media \"" + d + "m\xc3\xa1.png\"\n" +     //
                         q + ":2: warning: missing media \"" + d + "z.wav\"\n" +          //
                         t + ": board file, 1 media\n" +                                  //
                         t + ":3: warning: missing media \"" + d + "p.png\"\n");
    EXPECT_EQ(r.status, 1);
}

// A game whose media the engine cannot load, or whose names lie about their kind: each is
// named at the line that names it, after the missing ones. A misnamed file the engine loads
// all the same is a warning that leaves the check passing.
TEST(CliCheck, MediaTheEngineCannotLoad)
{
    const ScratchDir dir;
    const std::string media = QUELVOR_MEDIA_FIXTURES "/";
    for (const auto& [name, fixture] : std::vector<std::pair<const char*, const char*>>{
             {"media/voz.wav", "sound.wav"}, {"media/musica.ogg", "sound.ogg"}, {"media/mapa.bmp", "picture.bmp"},
             {"media/foto.png", "jpeg-named.png"}, {"media/ok.mp3", "sound.mp3"}, {"media/ok.png", "picture.png"},
             {"media/falso.mp3", "sound.wav"}})
        dir.write(name, ReadFile(media + fixture));
    const std::string q = dir.write("q.xml",
                                    "<xogo a='1'>\n"
                                    "<intro son='media/voz.wav'/>\n"
                                    "<preguntas>\n"
                                    "<pregunta>\n"
                                    "<imaxe>media/mapa.bmp</imaxe>\n"
                                    "<son>media/musica.ogg</son>\n"
                                    "<ben son='media/ok.mp3'/><mal son='media/falso.mp3'/>\n"
                                    "<imaxe>media/none.png</imaxe>\n"
                                    "</pregunta>\n"
                                    "</preguntas>\n"
                                    "</xogo>\n");
    const std::string t = dir.write("t.xml", "<config>\n<imaxefondo>media/foto.png</imaxefondo>\n<logo>media/ok.png</logo>\n"
                                             "<botonson>media/ok.mp3</botonson>\n</config>\n");
    const std::string d = dir.path().string() + "/media/";
    const CliResult questions = RunCli({"check", q});
    EXPECT_EQ(questions.out,
              q + ": questions file, 6 media\n" +
              q + ":8: warning: missing media \"" + d + "none.png\"\n" +
              q + ":7: warning: \"" + d + "falso.mp3\" is a WAV sound; the engine plays MP3 sounds only\n" +
              q + ":5: warning: \"" + d + "mapa.bmp\" is a BMP picture; the engine shows JPEG, PNG and GIF pictures "
                  "and Flash movies only\n" +
              q + ":6: warning: \"" + d + "musica.ogg\" is an Ogg sound; the engine plays MP3 sounds only\n" +
              q + ":2: warning: \"" + d + "voz.wav\" is a WAV sound; the engine plays MP3 sounds only\n");
    EXPECT_EQ(questions.status, 1);

    // An MP3 named as a picture (the board's sound button is a picture) cannot be shown.
    const CliResult board = RunCli({"check", t});
    EXPECT_EQ(board.out, t + ": board file, 3 media\n" +
                             t + ":2: warning: \"" + d + "foto.png\" is a JPEG picture named .png; rename it to .jpg and change its name in the XML file to match\n" +
                             t + ":4: warning: \"" + d + "ok.mp3\" is an MP3 sound; the engine shows JPEG, PNG and GIF "
                                 "pictures and Flash movies only\n");
    EXPECT_EQ(board.status, 1);

    const std::string misnamedOnly = dir.write("t2.xml", "<config><imaxefondo>media/foto.png</imaxefondo></config>");
    const CliResult mere = RunCli({"check", misnamedOnly});
    EXPECT_EQ(mere.out, misnamedOnly + ": board file, 1 media\n" + misnamedOnly + ":1: warning: \"" + d +
                            "foto.png\" is a JPEG picture named .png; rename it to .jpg and change its name in the XML file to match\n");
    EXPECT_EQ(mere.status, 0);
}

// An MP3 at a rate the engine does not play is a warning at the line that names it as a
// sound, naming the wrong rates; the game is complete all the same. 44.1 and 22.05 kHz play.
TEST(CliCheck, AnMP3TheEnginePlaysAtTheWrongSpeed)
{
    const ScratchDir dir;
    const std::filesystem::path media = dir.path() / "media";
    std::filesystem::create_directory(media);
    MakeToneMP3(media / "alto.mp3", {48000, 1, TEncoder::Lame, 64});
    MakeToneMP3(media / "ben.mp3", {44100, 1, TEncoder::Lame, 64});
    MakeToneMP3(media / "medio.mp3", {22050, 2, TEncoder::FFmpeg, 32, true});
    // Two recordings joined: only the rates the engine does not play are named.
    MakeToneMP3(media / "a.mp3", {32000, 1, TEncoder::FFmpeg, 64});
    MakeToneMP3(media / "b.mp3", {44100, 1, TEncoder::FFmpeg, 64, false, 1, false});
    MakeToneMP3(media / "c.mp3", {48000, 1, TEncoder::FFmpeg, 64, false, 1, false});
    dir.write("media/mestura.mp3", ReadFile(media / "a.mp3") + ReadFile(media / "b.mp3") + ReadFile(media / "c.mp3"));
    const std::string q = dir.write("q.xml",
                                    "<xogo a='1'>\n"
                                    "<intro son='media/ben.mp3'/>\n"
                                    "<preguntas>\n"
                                    "<pregunta>\n"
                                    "<son>media/alto.mp3</son>\n"
                                    "<ben son='media/medio.mp3'/><mal son='media/mestura.mp3'/>\n"
                                    "</pregunta>\n"
                                    "</preguntas>\n"
                                    "</xogo>\n");
    const std::string d = dir.path().string() + "/media/";
    const CliResult r = RunCli({"check", q});
    EXPECT_EQ(r.out, q + ": questions file, 4 media\n" +
                         q + ":5: warning: \"" + d + "alto.mp3\" is an MP3 sound at 48 kHz, which the engine plays at "
                             "the wrong speed; bring it in again with quelvor-cli import, which makes it 44.1 kHz\n" +
                         q + ":6: warning: \"" + d + "mestura.mp3\" is an MP3 sound with frames at 32 and 48 kHz, which "
                             "the engine plays at the wrong speed; bring it in again with quelvor-cli import, which "
                             "makes it 44.1 kHz\n");
    EXPECT_EQ(r.status, 0);

    // Named as a picture (the board's sound button), it is a picture the engine cannot show,
    // and nothing of its speed.
    const std::string t = dir.write("t.xml", "<config>\n<botonson>media/alto.mp3</botonson>\n</config>\n");
    const CliResult board = RunCli({"check", t});
    EXPECT_EQ(board.out, t + ": board file, 1 media\n" + t + ":2: warning: \"" + d +
                             "alto.mp3\" is an MP3 sound; the engine shows JPEG, PNG and GIF pictures and Flash movies "
                             "only\n");
    EXPECT_EQ(board.status, 1);
}

// The window always holds a picked file's full path; a file named on the command line by a
// bare name or a relative path must give its media the same folder, or one absolute media name
// would be found from one spelling and not from the other.
TEST(CliCheck, AFileGivenByARelativePathNamesItsMediaAsTheWindowDoes)
{
    const ScratchDir dir;
    const std::string picture = dir.write("fora/foto.png", ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png"));
    dir.write("autor/q.xml", "<config>\n<logo>" + picture + "</logo>\n</config>\n");
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path() / "autor");
    const CliResult bare = RunCli({"check", "q.xml"});
    std::filesystem::current_path(dir.path());
    const CliResult relative = RunCli({"check", "autor/q.xml"});
    std::filesystem::current_path(was);
    const CliResult full = RunCli({"check", (dir.path() / "autor/q.xml").string()});
    EXPECT_EQ(bare.status, 1) << bare.out;
    EXPECT_EQ(relative.status, 1) << relative.out;
    EXPECT_EQ(full.status, 1) << full.out;
    const std::string missing = "missing media \"" + (dir.path() / "autor").string() + "/" + picture + "\"";
    for (const CliResult* r : {&bare, &relative, &full})
        EXPECT_NE(r->out.find(missing), std::string::npos) << r->out;
}

// A medium that is there but cannot be read would fail its copy: check says so, with the
// reason, and does not pass. A folder entry is no medium at all, and said so.
TEST(CliCheck, MediaThatCannotBeRead)
{
    const ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "media");
    const std::string d = dir.path().string() + "/media/";
    ASSERT_EQ(::mkfifo((d + "pipe.mp3").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", d + "zero.png");
    const std::string q = dir.write("q.xml",
                                    "<xogo a='1'>\n<intro son='media/pipe.mp3'/>\n<preguntas><pregunta>\n"
                                    "<imaxe>media/zero.png</imaxe><imaxe>media</imaxe>\n</pregunta></preguntas></xogo>\n");
    const CliResult r = RunCli({"check", q});
    EXPECT_EQ(r.out, q + ": questions file, 3 media\n" +
                         q + ":4: warning: \"" + dir.path().string() + "/media\" names a folder, not a file\n" +
                         q + ":2: warning: cannot read \"" + d + "pipe.mp3\": not a regular file\n" +
                         q + ":4: warning: cannot read \"" + d + "zero.png\": not a regular file\n");
    EXPECT_EQ(r.status, 1);
}

// A missing medium whose folder holds the file the author surely meant says which: in another
// letter case, in another Unicode form, with a trailing blank. Check and build alike.
TEST(CliCheck, NearMissesSayWhatTheFolderHas)
{
    const struct {
        const char* onDisk;
        const char* named;
    } cases[] = {
        {"gato.png", "Gato.png"},
        {"a\xCC\x81rbore.png", "\xC3\xA1rbore.png"},
        {"gato.png ", "gato.png"},
        {"can .png", "can.png"},
        {"Castelo.PNG", "castelo.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        const ScratchDir dir;
        dir.write(std::string("imaxes/") + c.onDisk, ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png"));
        const std::string q = dir.write("q.xml", std::string("<xogo nome=\"x\">\n<preguntas><pregunta>\n<imaxe>imaxes/") +
                                                     c.named + "</imaxe>\n</pregunta></preguntas></xogo>\n");
        const std::string note = std::string(" (the folder has \"") + c.onDisk + "\")";
        const CliResult checked = RunCli({"check", q});
        EXPECT_EQ(checked.out, q + ": questions file, 1 media\n" + q + ":3: warning: missing media \"" +
                                   dir.path().string() + "/imaxes/" + c.named + "\"" + note + "\n");
        EXPECT_EQ(checked.status, 1);
        const std::filesystem::path dest = dir.path() / "d";
        std::filesystem::create_directory(dest);
        const CliResult built = RunCli({"build", "--questions", q, "--board", q, "--dest", dest.string()});
        EXPECT_NE(built.out.find("missing \"" + dir.path().string() + "/imaxes/" + c.named + "\"" + note + "\n"),
                  std::string::npos)
            << built.out;
        EXPECT_EQ(built.status, 3);
    }
}

// A spelling that differs from a file's name in letter case only names no file on this
// system: the build reports it missing, and so does check, at the line that spells it so.
TEST(CliCheck, ALetterCaseSpellingThatNamesNoFileIsMissing)
{
    const ScratchDir dir;
    dir.write("Foto.png", ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png"));
    const std::string t =
        dir.write("t.xml", "<config>\n<logo>Foto.png</logo>\n<marco>foto.png</marco>\n</config>\n");
    const CliResult r = RunCli({"check", t});
    EXPECT_EQ(r.out, t + ": board file, 1 media\n" + t + ":3: warning: missing media \"" + dir.path().string() +
                         "/foto.png\" (the folder has \"Foto.png\")\n");
    EXPECT_EQ(r.status, 1);
}

// What the build would do with each name, said at the line that names it: a file from outside
// the XML file's folder, names a USB stick or a browser cannot take, and the names only one
// file of fits in the game's media folder.
TEST(CliCheck, WhereEachNameGoesAtItsLine)
{
    const ScratchDir dir;
    const std::string png = ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png");
    for (const char* name : {"fora.png", "q/a:b.png", "q/a#b.png", "q/a/x.png", "q/b/x.png", "q/c/X.png", "q/d/Q.XML"})
        dir.write(name, png + name); // each its own picture: namesakes of the same bytes lose nothing
    dir.write("contrasinais", "secret\n");
    const std::string q = dir.write("q/q.xml",
                                    "<xogo a='1'>\n<intro son='../contrasinais'/>\n<preguntas><pregunta>\n"
                                    "<imaxe>../fora.png</imaxe>\n<imaxe>a:b.png</imaxe>\n<imaxe>a#b.png</imaxe>\n"
                                    "<imaxe>a/x.png</imaxe>\n<imaxe>b/x.png</imaxe>\n<imaxe>c/X.png</imaxe>\n"
                                    "<imaxe>d/Q.XML</imaxe>\n</pregunta></preguntas></xogo>\n");
    const std::string d = dir.path().string() + "/q/";
    const CliResult r = RunCli({"check", q});
    const std::string w = q + ":";
    EXPECT_EQ(r.out,
              q + ": questions file, 8 media\n" +
              w + "2: warning: \"" + d + "../contrasinais\" lies outside the XML file's folder; it is no picture, sound "
                  "or Flash movie, so it is not copied\n" +
              w + "4: warning: \"" + d + "../fora.png\" lies outside the XML file's folder\n" +
              w + "6: warning: \"" + d + "a#b.png\" cannot be asked for by a web browser: it holds \"#\"; rename it\n" +
              w + "7: warning: \"" + d + "a/x.png\" has the same file name as \"" + d + "b/x.png\", whose copy takes its "
                  "place in the game\n" +
              w + "5: warning: \"" + d + "a:b.png\" cannot be copied to a USB stick or a Windows disk: it holds \":\"\n" +
              w + "9: warning: \"" + d + "c/X.png\" is not copied: its file name differs only in letter case from that of \"" +
                  d + "b/x.png\", and a USB stick or a Windows disk takes the two for one file\n" +
              w + "10: warning: \"" + d + "d/Q.XML\" is not copied: its file name is that of the XML file's own copy in the "
                  "game\n");
    EXPECT_EQ(r.status, 1);
}

// A name that is not UTF-8 (an editor that saved Latin-1 under a UTF-8 declaration) names a
// file on this disk, but the engine reads the name as UTF-8 and asks a web server for another.
TEST(CliCheck, ANameThatIsNotUtf8IsOneTheWebCannotAskFor)
{
    const ScratchDir dir;
    dir.write("q/\xE1rbore.png", ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png"));
    const std::string q = dir.write("q/q.xml", "<xogo a='1'>\n<preguntas><pregunta><imaxe>\xE1rbore.png</imaxe></pregunta></preguntas>\n</xogo>\n");
    const CliResult r = RunCli({"check", q});
    EXPECT_EQ(r.out, q + ": questions file, 1 media\n" + q + ":2: warning: \"" + dir.path().string() +
                         "/q/\\xe1rbore.png\" cannot be asked for by a web browser: it is not UTF-8 text, as the engine "
                         "reads its XML file; rename it\n");
    EXPECT_EQ(r.status, 1);
    const std::string t = dir.write("t.xml", "<config/>");
    const CliResult built = RunCli({"build", "--questions", q, "--board", t, "--dest", dir.path().string()});
    EXPECT_EQ(built.status, 3) << built.out;
}

TEST(CliCheck, ReaderErrorsInTheFormEditorsJumpTo)
{
    const ScratchDir dir;
    const std::string bad = dir.write("bad.xml", "<config>\n\n<logo>x</config>\n");
    const std::string good = kSample + "taboleiro.xml";
    const CliResult r = RunCli({"check", bad, good});
    // The reader's message as it is, then in the check's own words what to change.
    ASSERT_EQ(r.out.rfind(bad + ":3: error: Imposible abrir o libro.\n" + bad +
                              ":3: note: this end tag does not close the open element <logo> of line 3: it must be "
                              "</logo>, spelt alike, letter case included\n",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\n" + good + ": board file, 11 media\n"), std::string::npos) << "later files are still checked";
    EXPECT_EQ(r.status, 1);

    const std::string none = (dir.path() / "none.xml").string();
    const CliResult missing = RunCli({"check", none});
    EXPECT_EQ(missing.out.rfind(none + ": error: ", 0), 0u) << missing.out;
    EXPECT_EQ(missing.status, 1);
}

// A file that starts with neither root can be neither file of a game: a build from it lacks
// whatever it names, so check does not pass either. An empty file is such a file.
TEST(CliCheck, AnotherRootFails)
{
    const ScratchDir dir;
    for (const char* text : {"<!--first--><xogo a='1'><intro son='none.wav'/></xogo>", ""}) {
        SCOPED_TRACE(text);
        const std::string f = dir.write("f.xml", text);
        const CliResult r = RunCli({"check", f});
        EXPECT_EQ(r.out, f + ": error: its first top-level node is neither \"xogo\" (questions file) nor \"config\" "
                             "(board file), so it names no media\n");
        EXPECT_EQ(r.status, 1);
    }
}

TEST(CliCheck, NeedsAFile)
{
    const CliResult r = RunCli({"check"});
    EXPECT_NE(r.err.find("usage: quelvor-cli check FILE..."), std::string::npos);
    EXPECT_EQ(r.status, 2);
}

} // namespace
