// quelvor-cli media FILE, run as a program on the sample game and on small files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_run.h"

namespace {

// Sample game folder with its trailing slash, so that file names can be appended to it directly.
const std::string kSample = QUELVOR_EXAMPLES_DIR "/mostra/";

// Builds the expected media output by wrapping each name, joined to the folder, in double quotes,
// one per line. For example, folder "d/" with {"a.mp3"} gives "\"d/a.mp3\"\n", and an empty list
// gives "".
std::string quotedLines(const std::string& folder, std::initializer_list<const char*> names)
{
    std::string out;
    for (const char* name : names)
        out += "\"" + folder + name + "\"\n";
    return out;
}

TEST(CliMedia, SampleFilesInListOrder)
{
    // Each media file is printed as the XML file's folder plus the name as written, so a name with
    // a space still takes one quoted line.
    const CliResult questions = RunCli({"media", kSample + "preguntas.xml"});
    EXPECT_EQ(questions.out, quotedLines(kSample, {"media/acerto.mp3", "media/\xc3\xa1rbore grande.png", "media/ben.mp3",
                                                   "media/castelo.png", "media/erro.mp3", "media/intro.mp3",
                                                   "media/mal.mp3", "media/pregunta1.mp3", "media/pregunta2.mp3"}));
    EXPECT_EQ(questions.err, "");
    EXPECT_EQ(questions.status, 0);

    const CliResult board = RunCli({"media", kSample + "taboleiro.xml"});
    EXPECT_EQ(board.out, quotedLines(kSample, {"media/axuda.png", "media/botonpreguntas.png", "media/botonson.png",
                                               "media/crono.png", "media/fondo.png", "media/logo.png",
                                               "media/marcador.png", "media/marco.png", "media/peza1.png",
                                               "media/peza2.png", "media/tabol.png"}));
    EXPECT_EQ(board.status, 0);
}

TEST(CliMedia, FolderPartAsGivenWithAColonInIt)
{
    const ScratchDir dir;
    // A folder whose name holds a colon and a space; the expected path keeps that folder part
    // unchanged.
    std::filesystem::create_directory(dir.path() / "tema: 1");
    const std::string file = dir.write("tema: 1/q.xml", "<xogo a='1'><intro son='s.wav'/></xogo>");
    const CliResult r = RunCli({"media", file});
    EXPECT_EQ(r.out, "\"" + (dir.path() / "tema: 1/s.wav").string() + "\"\n");
    EXPECT_EQ(r.status, 0);
}

TEST(CliMedia, OtherRootsNameNothing)
{
    const ScratchDir dir;
    // Each text must print nothing and still exit 0: a root other than xogo, a comment before the
    // root, and a root with different letter case.
    const char* const texts[] = {
        "<outro a='1'><intro son='s.wav'/></outro>",
        "<!-- a comment first --><xogo a='1'><intro son='s.wav'/></xogo>",
        "<Xogo a='1'><intro son='s.wav'/></Xogo>",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const CliResult r = RunCli({"media", dir.write("f.xml", text)});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 0);
    }
}

TEST(CliMedia, LoadErrorWithItsLine)
{
    const ScratchDir dir;
    const CliResult r = RunCli({"media", dir.write("bad.xml", "<xogo a='1'>\n<intro son='s.wav'/>\n<preguntas>\n</xogo>\n")});
    // Load errors go to stdout as error, a quoted part, then a line-number line, and the exit
    // status is 1.
    ASSERT_EQ(r.out.rfind("error \"", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\"\nline 4\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("s.wav"), std::string::npos) << "a failed load collects nothing";
    EXPECT_EQ(r.status, 1);
}

TEST(CliMedia, UnreadableFileAndUsage)
{
    const ScratchDir dir;
    // A missing file prints nothing to stdout and a prefixed message to stderr, with status 2, the
    // same status as zero or two arguments get.
    const CliResult missing = RunCli({"media", (dir.path() / "none.xml").string()});
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("quelvor-cli: ", 0), 0u) << missing.err;
    EXPECT_EQ(missing.status, 2);
    for (const auto& args : {std::vector<std::string>{"media"}, std::vector<std::string>{"media", "a", "b"}}) {
        const CliResult usage = RunCli(args);
        EXPECT_NE(usage.err.find("usage: quelvor-cli media FILE"), std::string::npos);
        EXPECT_EQ(usage.status, 2);
    }
}

} // namespace
