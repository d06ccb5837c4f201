// Whole-file copies: replaced targets, same-file refusals, failures and kills leave nothing cut.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "filecopy.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// The fixed seed makes every call of the same size return the same bytes.
std::string randomBytes(std::size_t size)
{
    std::mt19937 random(42);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

TEST(FileCopy, CopiesTheWholeContentAndReplacesTheTarget)
{
    TTempFolder folder;
    // An empty file, a short one, and one a little over 3 MiB.
    const std::string contents[] = {"", "short", randomBytes(3 * 1024 * 1024 + 17)};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content.size());
        WriteTestFile(folder / "source", content);
        // The 10000-byte target is longer than the first two contents, so a copy that wrote
        // without truncating would leave a tail behind.
        WriteTestFile(folder / "target", std::string(10000, 'o'));
        TFailureReason reason;
        ASSERT_TRUE(CopyWholeFile(folder / "source", folder / "target", reason)) << FailureText(reason);
        EXPECT_EQ(ReadTestFile(folder / "target"), content);
        EXPECT_EQ(ReadTestFile(folder / "source"), content);
        // Only the two names remain, so no temporary file is left beside the target.
        EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"source", "target"}));
    }
}

// A source written while it is copied may give the copy parts of two versions: the copy never
// takes the target's name, and the earlier target stays.
TEST(FileCopy, ASourceThatChangedSinceItWasExaminedIsRefused)
{
    TTempFolder folder;
    const std::string before = randomBytes(256 * 1024), after = "other bytes";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> change;
    } changes[] = {
        {"rewritten", [&](const fs::path& p) { WriteTestFile(p, after); }},
        {"grown", [&](const fs::path& p) { std::ofstream(p, std::ios::app) << after; }},
        {"cut", [&](const fs::path& p) { fs::resize_file(p, 100); }},
        {"rewritten in place, same size",
         [&](const fs::path& p) {
             std::fstream file(p, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(1000);
             file << "XYZ";
         }},
    };
    // Each kind of change must be caught, including one that keeps the size and changes only bytes
    // and the modification time.
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        WriteTestFile(folder / "source", before);
        WriteTestFile(folder / "target", "earlier");
        // Records the source's state when it is examined; CopyExaminedFile compares the file
        // against that state.
        TExaminedFile source(folder / "source");
        ASSERT_EQ(source.Kind(), TFileKind::Regular);
        ASSERT_FALSE(source.ChangedSinceExamined());
        // Past the examination's clock tick, so that a change of the same size shows in its time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        c.change(folder / "source");
        TFailureReason reason;
        EXPECT_FALSE(CopyExaminedFile(source, folder / "target", reason));
        EXPECT_EQ(reason.kind, TFailureKind::ChangedWhileRead);
        // The refused copy leaves the target's earlier bytes in place.
        EXPECT_EQ(ReadTestFile(folder / "target"), "earlier");
        EXPECT_EQ(FailureText(reason), "changed while it was read; build or publish again");
    }
}

// What was opened is where the file lies, whatever its name leads to afterwards.
TEST(ExaminedFile, RealPathIsThatOfTheFileOpened)
{
    TTempFolder folder;
    WriteTestFile(folder / "inside.png", "picture");
    WriteTestFile(folder / "secret", "secret");
    TExaminedFile file(folder / "inside.png");
    // After the rename, the old name leads to "secret" through a symlink, but RealPath must still
    // name the file that was opened, now moved.png.
    fs::rename(folder / "inside.png", folder / "moved.png");
    fs::create_symlink(folder / "secret", folder / "inside.png");
    ASSERT_TRUE(file.RealPath());
    EXPECT_EQ(fs::path(*file.RealPath()), fs::canonical(folder / "moved.png"));
    // With NotFollowed the link itself is examined: it is of kind Other and has no real path.
    TExaminedFile link(folder / "inside.png", TLastLink::NotFollowed);
    EXPECT_TRUE(link.IsLink());
    EXPECT_EQ(link.Kind(), TFileKind::Other);
    EXPECT_FALSE(link.RealPath());
}

TEST(FileCopy, TimeStampsAreNotCarriedOver)
{
    TTempFolder folder;
    WriteTestFile(folder / "source", "x");
    // The source is dated five years back; a target dated within the last four years shows that
    // the copy got a fresh time.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5);
    fs::last_write_time(folder / "source", old);
    TFailureReason reason;
    ASSERT_TRUE(CopyWholeFile(folder / "source", folder / "target", reason)) << FailureText(reason);
    EXPECT_GT(fs::last_write_time(folder / "target"), old + std::chrono::hours(24 * 365));
}

TEST(FileCopy, SameFileByAnyPathFailsAndLeavesItIntact)
{
    TTempFolder folder;
    const std::string content = randomBytes(100000);
    WriteTestFile(folder / "media/a.png", content);
    fs::create_symlink(folder / "media/a.png", folder / "link.png");
    fs::create_hard_link(folder / "media/a.png", folder / "hard.png");
    // The same file reached by its own path, by ".", "//" and ".." spellings, through a symlink
    // and through a hard link.
    const std::string a = folder / "media/a.png";
    const std::string targets[] = {
        a,
        folder / "media/./a.png",
        folder / "media//a.png",
        folder / "media/../media/a.png",
        folder / "link.png",
        folder / "hard.png",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        TFailureReason reason;
        EXPECT_FALSE(CopyWholeFile(a, target, reason));
        EXPECT_EQ(reason.kind, TFailureKind::SameFile);
        // The reverse direction must fail too; only the file's content is checked there.
        EXPECT_FALSE(CopyWholeFile(target, a, reason));
        EXPECT_EQ(ReadTestFile(a), content);
    }
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
    // The symlink is still a symlink and no temporary file is left in media.
    EXPECT_EQ(FolderNames(folder / "media"), std::vector<std::string>{"a.png"});
}

TEST(FileCopy, FailuresLeaveTheEarlierFileOrNone)
{
    TTempFolder folder;
    WriteTestFile(folder / "source", "new");
    WriteTestFile(folder / "target", "earlier");
    WriteTestFile(folder / "taken/inside", "kept");
    fs::create_directory(folder / "a folder");
    struct TCase {
        const char* what;
        std::string source;
        std::string target;
        TFailureKind kind;
    };
    // Each failure must be classed by its kind; a target whose folder is a file falls under
    // System.
    const TCase cases[] = {
        {"the source is missing", folder / "none", folder / "target", TFailureKind::NotFound},
        {"the source is a folder", folder / "a folder", folder / "target", TFailureKind::NotRegularFile},
        {"the target is a folder", folder / "source", folder / "taken", TFailureKind::FolderInTheWay},
        {"the target's folder is missing", folder / "source", folder / "missing/target", TFailureKind::NotFound},
        {"the target's folder is a file", folder / "source", folder / "target/x", TFailureKind::System},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TFailureReason reason;
        EXPECT_FALSE(CopyWholeFile(c.source, c.target, reason));
        EXPECT_EQ(reason.kind, c.kind) << FailureText(reason);
    }
    // After all the failures the earlier target and the folder's contents are unchanged and no new
    // name appears.
    EXPECT_EQ(ReadTestFile(folder / "target"), "earlier");
    EXPECT_EQ(ReadTestFile(folder / "taken/inside"), "kept");
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"a folder", "source", "taken", "target"}));
    EXPECT_TRUE(FolderNames(folder / "taken") == std::vector<std::string>{"inside"});
}

TEST(FileCopy, ASymlinkTargetIsReplacedNotWrittenThrough)
{
    TTempFolder folder;
    WriteTestFile(folder / "source", "new");
    WriteTestFile(folder / "elsewhere", "an unrelated file of the author's");
    fs::create_symlink(folder / "elsewhere", folder / "target");
    TFailureReason reason;
    // The symlink at the target's name is replaced by a plain file, and the file it pointed to
    // keeps its bytes.
    ASSERT_TRUE(CopyWholeFile(folder / "source", folder / "target", reason)) << FailureText(reason);
    EXPECT_FALSE(fs::is_symlink(folder / "target"));
    EXPECT_EQ(ReadTestFile(folder / "target"), "new");
    EXPECT_EQ(ReadTestFile(folder / "elsewhere"), "an unrelated file of the author's");
}

TEST(FileCopy, IdentityFollowsLinksAndSpellings)
{
    TTempFolder folder;
    WriteTestFile(folder / "a", "1");
    WriteTestFile(folder / "b", "1");
    fs::create_hard_link(folder / "a", folder / "hard");
    fs::create_symlink(folder / "a", folder / "soft");
    // Two names give equal identities when they reach the same file, whether through a hard link,
    // a symlink or a "./" spelling. A different file with the same content differs, and a missing
    // file gives nullopt.
    const std::optional<TFileIdentity> a = IdentityOf(folder / "a");
    EXPECT_TRUE(a.has_value());
    EXPECT_EQ(IdentityOf(folder / "hard"), a);
    EXPECT_EQ(IdentityOf(folder / "soft"), a);
    EXPECT_EQ(IdentityOf(folder / "./a"), a);
    EXPECT_NE(IdentityOf(folder / "b"), a);
    EXPECT_EQ(IdentityOf(folder / "none"), std::nullopt);
}

TEST(FileCopy, WriteWholeFileReportsWhetherTheFileCouldBeCreated)
{
    TTempFolder folder;
    TFailureReason reason;
    bool created = true;
    // created stays false when the file's folder does not exist.
    EXPECT_FALSE(WriteWholeFile(folder / "missing/page", "x", reason, created));
    EXPECT_FALSE(created);
    EXPECT_EQ(reason.kind, TFailureKind::NotFound);
    EXPECT_TRUE(WriteWholeFile(folder / "page", "bytes", reason, created));
    EXPECT_TRUE(created);
    EXPECT_EQ(ReadTestFile(folder / "page"), "bytes");
}

TEST(FileCopy, WriteNewWholeFileNeverReplacesAFile)
{
    TTempFolder folder;
    WriteTestFile(folder / "gato.jpg", "the author's");
    fs::create_directory(folder / "cartafol.jpg");
    // A dangling symlink counts as taken just as a file or a folder does: each gives EEXIST, and
    // the link is not followed.
    ASSERT_EQ(::symlink("/nowhere", (folder / "ligazon.jpg").c_str()), 0);
    TFailureReason reason;
    for (const char* taken : {"gato.jpg", "cartafol.jpg", "ligazon.jpg"}) {
        EXPECT_FALSE(WriteNewWholeFile(folder / taken, "new bytes", reason)) << taken;
        EXPECT_EQ(reason.error, EEXIST) << taken;
    }
    EXPECT_EQ(ReadTestFile(folder / "gato.jpg"), "the author's");
    EXPECT_TRUE(WriteNewWholeFile(folder / "can.jpg", "new bytes", reason));
    EXPECT_EQ(ReadTestFile(folder / "can.jpg"), "new bytes");
    EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"can.jpg", "cartafol.jpg", "gato.jpg", "ligazon.jpg"}))
        << "no temporary file is left";
}

// Copies with a file size limit the copy passes: a write past it makes the kernel send
// SIGXFSZ, whose default action ends the process right there, in the middle of the copy.
void copyUntilKilled(const std::string& source, const std::string& target)
{
    // Restores the default action, so that SIGXFSZ ends the child even if the signal was inherited
    // as ignored.
    std::signal(SIGXFSZ, SIG_DFL);
    // The soft and hard limits are both 1 MiB, and the source is 4 MiB, so the copy has to cross
    // the limit.
    const rlimit limit{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::prctl(PR_SET_DUMPABLE, 0); // no core file
    TFailureReason reason;
    CopyWholeFile(source, target, reason);
    // Reached only if the copy ended without passing the limit, which EXPECT_EXIT then reports as
    // not killed by a signal.
    std::_Exit(0);
}

// A run killed part way by a real signal leaves no file behind: neither a part of the target
// nor a temporary file, and an earlier target stays as it was.
TEST(FileCopyDeathTest, ACopyKilledPartWayLeavesNothingBehind)
{
    TTempFolder folder;
    WriteTestFile(folder / "source", randomBytes(4 << 20));
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier file" : "into an empty place");
        if (earlier)
            WriteTestFile(folder / "target", "earlier");
        // The child must die of SIGXFSZ itself, not exit with a status.
        EXPECT_EXIT(copyUntilKilled(folder / "source", folder / "target"), testing::KilledBySignal(SIGXFSZ), "");
        const std::vector<std::string> expected =
            earlier ? std::vector<std::string>{"source", "target"} : std::vector<std::string>{"source"};
        // Only the source remains, plus the earlier target when there was one: no partial target
        // and no temporary file.
        EXPECT_EQ(FolderNames(folder.path()), expected);
        if (earlier) {
            EXPECT_EQ(ReadTestFile(folder / "target"), "earlier");
        }
    }
}

TEST(FailureReason, SystemErrorsFallUnderTheirKinds)
{
    struct TCase {
        int error;
        TFailureKind kind;
    };
    // ENOTDIR falls under System, matching the case above where the target's folder is a file.
    const TCase cases[] = {
        {ENOENT, TFailureKind::NotFound},        {ENOTDIR, TFailureKind::System},
        {ENOSPC, TFailureKind::NoSpace},         {EDQUOT, TFailureKind::NoSpace},
        {EACCES, TFailureKind::PermissionDenied}, {EPERM, TFailureKind::PermissionDenied},
        {EROFS, TFailureKind::ReadOnlyFileSystem}, {ENAMETOOLONG, TFailureKind::NameTooLong},
        {EISDIR, TFailureKind::FolderInTheWay},  {EIO, TFailureKind::System},
    };
    for (const TCase& c : cases) {
        const TFailureReason reason = ReasonFromError(c.error);
        EXPECT_EQ(reason.kind, c.kind) << c.error;
        EXPECT_EQ(reason.error, c.error);
        EXPECT_FALSE(FailureText(reason).empty());
    }
    // SourceOfRun has a fixed text of its own, with no system error behind it.
    EXPECT_EQ(FailureText(Reason(TFailureKind::SourceOfRun)), "the target is itself a source of this game");
}

} // namespace
