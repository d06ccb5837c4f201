// Games built onto a real exFAT file system, as most USB sticks come formatted.
//
// Games built onto a real exFAT file system, as most USB sticks come formatted: letter case
// ignored, some names refused, no unnamed files. What works on a Linux disk must not break
// there, and what breaks there is said.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cli_run.h"
#include "exfatdisk.h"

namespace fs = std::filesystem;

namespace {

const std::string kSample = QUELVOR_EXAMPLES_DIR "/mostra/";

// Every name below `folder` that one of our runs gives a file while writing it.
std::vector<std::string> temporariesUnder(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename().string().rfind(".quelvor-", 0) == 0)
            found.push_back(entry.path().string());
    return found;
}

class ExFat : public ::testing::Test {
protected:
    void SetUp() override
    {
        disk = std::make_unique<TExFatDisk>(dir.path());
        ASSERT_TRUE(disk->Mounted()) << disk->Failure();
    }
    void TearDown() override { disk.reset(); }

    // quelvor-cli build of `questions` and `board` into `dest`.
    CliResult build(const std::string& questions, const std::string& board, const fs::path& dest,
                    std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args{"build", "--questions", questions, "--board", board, "--dest", dest.string()};
        args.insert(args.end(), more.begin(), more.end());
        return RunCli(args);
    }

    const fs::path stick() const { return disk->Folder(); }

    ScratchDir dir;
    std::unique_ptr<TExFatDisk> disk;
};

TEST_F(ExFat, TheSampleGameIsAsOnALinuxDisk)
{
    const fs::path linuxDisk = dir.path() / "ext4";
    fs::create_directory(linuxDisk);
    const CliResult there = build(kSample + "preguntas.xml", kSample + "taboleiro.xml", linuxDisk, {"--with-player"});
    ASSERT_EQ(there.status, 0) << there.out;
    const CliResult onStick = build(kSample + "preguntas.xml", kSample + "taboleiro.xml", stick(), {"--with-player"});
    ASSERT_EQ(onStick.status, 0) << onStick.out;
    EXPECT_EQ(FilesUnder(stick()), FilesUnder(linuxDisk));
    EXPECT_TRUE(temporariesUnder(stick()).empty());
}

// A stick takes names that differ in letter case alone for one file: no medium may take the
// place of the game's copy of its XML file, and of two such media only the first is copied.
TEST_F(ExFat, NamesTheStickTakesForOne)
{
    const std::string png = ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png");
    dir.write("autor/Q.XML", png);
    dir.write("autor/a/Foto.png", png + "a");
    dir.write("autor/b/foto.png", png + "b");
    const std::string q = dir.write("autor/q.xml", "<xogo t='1'><preguntas><pregunta><imaxe>Q.XML</imaxe>"
                                                   "<imaxe>a/Foto.png</imaxe><imaxe>b/foto.png</imaxe>"
                                                   "</pregunta></preguntas></xogo>");
    const std::string t = dir.write("autor/t.xml", "<config/>");
    const CliResult r = build(q, t, stick());
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_EQ(ReadFile(stick() / "xogopreg/q.xml"), ReadFile(q));
    EXPECT_EQ(ReadFile(stick() / "xogopreg/foto.png"), png + "a");
    const std::string d = (dir.path() / "autor/").string();
    EXPECT_NE(r.out.find("failed \"" + d + "Q.XML\" \"" + stick().string() +
                         "/xogopreg/Q.XML\" \"the target is the game's copy of its XML file\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("not copied \"" + d + "b/foto.png\": its file name differs only in letter case from that of \"" +
                         d + "a/Foto.png\""),
              std::string::npos)
        << r.out;
}

// Names Linux allows and a stick refuses are copied where they can be, and where they cannot
// the reason says so; names a browser cannot ask for make the game incomplete.
TEST_F(ExFat, NamesTheStickRefusesAndNamesTheWebBreaks)
{
    const std::string png = ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png");
    for (const char* name : {"a:b.png", "que?.png", "a#b.png", "50%.png"})
        dir.write(std::string("autor/") + name, png);
    const std::string q = dir.write("autor/q.xml", "<xogo t='1'><preguntas><pregunta><imaxe>a:b.png</imaxe>"
                                                   "<imaxe>que?.png</imaxe><imaxe>a#b.png</imaxe><imaxe>50%.png</imaxe>"
                                                   "</pregunta></preguntas></xogo>");
    const std::string t = dir.write("autor/t.xml", "<config/>");
    const CliResult r = build(q, t, stick());
    EXPECT_EQ(r.status, 3) << r.out;
    const std::string d = (dir.path() / "autor/").string();
    for (const char* refused : {"a:b.png", "que?.png"}) {
        SCOPED_TRACE(refused);
        EXPECT_NE(r.out.find("failed \"" + d + refused + "\" \"" + stick().string() + "/xogopreg/" + refused +
                             "\" \"the disk does not take this name\"\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("name \"" + d + refused + "\" cannot be copied to a USB stick or a Windows disk"),
                  std::string::npos);
    }
    EXPECT_EQ(r.out.find("No such file"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(stick() / "xogopreg/a#b.png"), png);
    EXPECT_NE(r.out.find("name \"" + d + "a#b.png\" cannot be asked for by a web browser: it holds \"#\"; rename it\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("name \"" + d + "50%.png\" cannot be asked for by a web browser: it holds \"%\""),
              std::string::npos);
    EXPECT_TRUE(temporariesUnder(stick()).empty());
}

// A game name the stick refuses: each folder it names is said once, with the stick's refusal,
// and so is the page; no copy into those folders is tried one by one.
TEST_F(ExFat, AGameNameTheStickRefusesIsSaidOnceOfEachFolder)
{
    const CliResult r = build(kSample + "preguntas.xml", kSample + "taboleiro.xml", stick(), {"--name", "Xogo \"final\""});
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string quoted = stick().string() + "/Xogo \\\"final\\\""; // as the report quotes it
    for (const char* folder : {"preg", "taboleiro"})
        EXPECT_NE(r.out.find("folder not made \"" + quoted + folder + "\": the disk does not take this name ("),
                  std::string::npos)
            << r.out;
    EXPECT_NE(r.out.find("error \"Unable to create file \\\"" + quoted + ".html\\\": the disk does not take this name\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("failed "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("No such file"), std::string::npos) << r.out;
    EXPECT_TRUE(temporariesUnder(stick()).empty());
}

// The flushes that exfat-fuse, the program behind the mount, makes of the stick while `work`
// runs, as strace sees them: the system's own flush of a file system in user space reaches
// the device's cache but never asks that program to write what it holds and flush the stick.
int stickFlushesDuring(int program, const fs::path& trace, const std::function<void()>& work)
{
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        const std::string pid = std::to_string(program);
        ::execlp("strace", "strace", "-q", "-f", "-p", pid.c_str(), "-e", "trace=fsync,fdatasync", "-o",
                 trace.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Attached once it writes the trace; strace opens it first.
    for (int i = 0; i < 100 && !fs::exists(trace); ++i)
        ::usleep(20000);
    ::usleep(300000);
    work();
    ::usleep(300000);
    ::kill(tracer, SIGINT); // detaches, leaving the program as it was
    int status = 0;
    ::waitpid(tracer, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return -1;
    int flushes = 0;
    for (const std::string& line : LinesOf(ReadFile(trace)))
        if (line.find("fsync(") != std::string::npos)
            ++flushes;
    return flushes;
}

// When a build or a package says it is done, what it wrote is on the stick, so that a teacher
// may pull it out at once: the program behind the mount has been asked to flush it.
TEST_F(ExFat, WhatARunSaysIsWrittenIsFlushedToTheStick)
{
    const int program = disk->ProgramPid();
    ASSERT_GT(program, 0) << "no exfat-fuse process serves the disk";
    CliResult built;
    const int buildFlushes = stickFlushesDuring(program, dir.path() / "build.trace", [&] {
        fs::create_directory(stick() / "xogo");
        built = build(kSample + "preguntas.xml", kSample + "taboleiro.xml", stick() / "xogo");
    });
    ASSERT_NE(buildFlushes, -1) << "strace (Debian's strace) must be installed, as packages.txt says";
    ASSERT_EQ(built.status, 0) << built.out;
    EXPECT_GE(buildFlushes, 1) << "the build reported before the stick was flushed";

    CliResult published;
    const int publishFlushes = stickFlushesDuring(program, dir.path() / "publish.trace", [&] {
        published = RunCli({"publish", (stick() / "xogo").string(), "--zip", (stick() / "xogo.zip").string()});
    });
    ASSERT_EQ(published.status, 0) << published.out;
    // The package's data, and then its name in the folder once it is renamed into place.
    EXPECT_GE(publishFlushes, 2) << "the package was said done before it and its name were on the stick";
}

// A stick has no unnamed files, so a run killed while copying leaves its temporary file; the
// next run takes it away and copies the medium whole.
TEST_F(ExFat, AKilledRunLeavesNothingOnceRunAgain)
{
    std::mt19937 random(3);
    std::string big(8 << 20, '\0');
    for (char& c : big)
        c = static_cast<char>(random());
    const std::string png = ReadFile(QUELVOR_MEDIA_FIXTURES "/picture.png");
    dir.write("autor/grande.png", png + big);
    const std::string q = dir.write("autor/q.xml", "<xogo t='1'><preguntas><pregunta><imaxe>grande.png</imaxe>"
                                                   "</pregunta></preguntas></xogo>");
    const std::string t = dir.write("autor/t.xml", "<config/>");

    // Killed by the system itself, past 1 MB of a file: what a pulled plug or a kill leaves.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{1 << 20, 1 << 20};
        ::signal(SIGXFSZ, SIG_DFL); // killed by the system, whatever the test runner set
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        const std::string dest = stick().string();
        ::execl(QUELVOR_CLI_PATH, QUELVOR_CLI_PATH, "build", "--questions", q.c_str(), "--board", t.c_str(), "--dest",
                dest.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the run was not killed while copying";
    ASSERT_EQ(temporariesUnder(stick()).size(), 1u) << "a killed run on a stick leaves its temporary file";

    const CliResult again = build(q, t, stick());
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_TRUE(temporariesUnder(stick()).empty());
    EXPECT_EQ(ReadFile(stick() / "xogopreg/grande.png"), png + big);
}

} // namespace
