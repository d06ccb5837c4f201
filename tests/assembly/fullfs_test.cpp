// Game creation on a destination that runs out of space or cannot be written at all.
//
// A full disk is simulated with the file-size limit (writes past it fail as they would on a
// full disk); a read-only file system is made real with a read-only tmpfs where mounting is
// allowed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include <sys/mount.h>
#include <sys/resource.h>

#include "gamecreation.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// Caps the size of every file this process writes, for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Both restored: the tests after this one run in the same process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

class DestinationTrouble : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteTestFile(program / "vetrolo.swf", "engine");
        WriteTestFile(author / "preguntas.xml", "<xogo t='1'/>");
        WriteTestFile(author / "taboleiro.xml", "<config/>");
        WriteTestFile(author / "media/pequena.png", "small");
        WriteTestFile(author / "media/grande.png", std::string(64 * 1024, 'g'));
        fs::create_directory(dest);
    }

    TGameInputs inputs() const
    {
        TGameInputs in;
        in.questionsFile = author / "preguntas.xml";
        in.boardFile = author / "taboleiro.xml";
        in.engine = "vetrolo.swf";
        in.gameName = "xogo.html";
        in.destination = dest.string();
        in.programDir = program.string();
        in.questionsMedia.Add(author / "media/pequena.png");
        in.questionsMedia.Add(author / "media/grande.png");
        return in;
    }

    // Nothing but finished files: no temporary left behind by a failed write.
    static std::vector<std::string> namesIn(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TTempFolder root;
    const fs::path program = root.path() / "program";
    const fs::path author = root.path() / "autor";
    const fs::path dest = root.path() / "destino";
};

TEST_F(DestinationTrouble, FullDiskFailsTheLargeCopyAndLeavesNoPartOfIt)
{
    TGameReport report;
    {
        const FileSizeLimit limit(16 * 1024);
        CreateGame(inputs(), report);
    }
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].source, author / "media/grande.png");
    EXPECT_EQ(report.failed[0].reason, ReasonFromError(EFBIG));
    EXPECT_EQ(namesIn(dest / "xogopreg"), (std::vector<std::string>{"pequena.png", "preguntas.xml"}));
    EXPECT_EQ(ReadTestFile(dest / "xogopreg/pequena.png"), "small");
    EXPECT_TRUE(fs::exists(dest / "xogo.html"));
    EXPECT_EQ(fs::file_size(author / "media/grande.png"), 64u * 1024); // the source untouched
}

TEST_F(DestinationTrouble, FullDiskKeepsTheEarlierPage)
{
    TGameReport report;
    CreateGame(inputs(), report);
    const std::string earlier = ReadTestFile(dest / "xogo.html");
    TGameInputs in = inputs();
    in.colour = 0x0000FF;
    {
        const FileSizeLimit limit(100); // smaller than any launch page
        EXPECT_THROW(CreateGame(in, report), ELaunchPageError);
    }
    EXPECT_EQ(ReadTestFile(dest / "xogo.html"), earlier);
    EXPECT_EQ(namesIn(dest), (std::vector<std::string>{"vetrolo.swf", "xogo.html", "xogopreg", "xogotaboleiro"}));
}

TEST_F(DestinationTrouble, ReadOnlyFileSystem)
{
    const fs::path mounted = root.path() / "soamente-lectura";
    fs::create_directory(mounted);
    if (::mount("tmpfs", mounted.c_str(), "tmpfs", MS_RDONLY, "size=1m") != 0)
        FAIL() << "this test mounts a read-only tmpfs, which needs root (CAP_SYS_ADMIN): " << std::strerror(errno);
    TGameInputs in = inputs();
    in.destination = mounted.string();
    TGameReport report;
    try {
        CreateGame(in, report);
        ADD_FAILURE() << "the page was reported written on a read-only file system";
    } catch (const ELaunchPageError& e) {
        EXPECT_NE(std::string(e.what()).find(mounted.string() + "/xogo.html"), std::string::npos) << e.what();
        EXPECT_EQ(e.Reason().kind, TFailureKind::ReadOnlyFileSystem);
    }
    ::umount2(mounted.c_str(), MNT_DETACH);
    EXPECT_TRUE(report.copied.empty());
    ASSERT_EQ(report.failed.size(), 1u); // the engine
    EXPECT_EQ(report.failed[0].reason.kind, TFailureKind::ReadOnlyFileSystem);
    // The media folders could not be made, for the same reason, which is said once of each.
    ASSERT_EQ(report.unmadeFolders.size(), 2u);
    for (const TUnmadeFolder& folder : report.unmadeFolders)
        EXPECT_EQ(folder.reason.kind, TFailureKind::ReadOnlyFileSystem) << folder.folder;
    EXPECT_EQ(report.unmadeFolders[0].notCopied + report.unmadeFolders[1].notCopied, 4u) << "both XML files, both media";
}

} // namespace
