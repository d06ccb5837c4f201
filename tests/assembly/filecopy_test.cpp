/*
 * Checks CopyWholeFile, FileIdentity and WriteWholeFile on real files in a TTempFolder. Each case
 * writes its files with WriteTestFile, calls the function, then reads back the target and the
 * source and lists the folder. A copy must be whole and leave no extra entry beside it. A failed
 * copy must leave the earlier target as it was. Identity is probed through symlinks, hard links
 * and other spellings of one path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "filecopy.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// Seeded with 42, so each run yields the same bytes; each 32-bit draw is narrowed to one char,
// giving content that is not plain text.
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
    // Empty, five bytes, and 3 MiB plus 17 (3145745 bytes): two sources shorter than the
    // 10000-byte target written below and one far longer.
    const std::string contents[] = {"", "short", randomBytes(3 * 1024 * 1024 + 17)};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content.size());
        WriteTestFile(folder / "source", content);
        // Refilled before each copy: if the copy kept the old length, trailing 'o' bytes would
        // remain and the content check would fail.
        WriteTestFile(folder / "target", std::string(10000, 'o'));
        std::string reason;
        ASSERT_TRUE(CopyWholeFile(folder / "source", folder / "target", reason)) << reason;
        EXPECT_EQ(ReadTestFile(folder / "target"), content);
        EXPECT_EQ(ReadTestFile(folder / "source"), content);
        EXPECT_EQ(FolderNames(folder.path()), (std::vector<std::string>{"source", "target"}));
    }
}

TEST(FileCopy, TimeStampsAreNotCarriedOver)
{
    TTempFolder folder;
    WriteTestFile(folder / "source", "x");
    // Five years back; the target must be newer than four years back, so the copy gets a fresh
    // time and not the source's.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 5);
    fs::last_write_time(folder / "source", old);
    std::string reason;
    ASSERT_TRUE(CopyWholeFile(folder / "source", folder / "target", reason)) << reason;
    EXPECT_GT(fs::last_write_time(folder / "target"), old + std::chrono::hours(24 * 365));
}

TEST(FileCopy, SameFileByAnyPathFailsAndLeavesItIntact)
{
    TTempFolder folder;
    const std::string content = randomBytes(100000);
    WriteTestFile(folder / "media/a.png", content);
    fs::create_symlink(folder / "media/a.png", folder / "link.png");
    fs::create_hard_link(folder / "media/a.png", folder / "hard.png");
    const std::string a = folder / "media/a.png";
    // Six ways to reach a.png: the path itself, a dot segment, a doubled slash, a parent step, a
    // symlink and a hard link. Copying either way must fail and leave the bytes unchanged.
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
        std::string reason;
        EXPECT_FALSE(CopyWholeFile(a, target, reason));
        EXPECT_EQ(reason, "source and target are the same file");
        EXPECT_FALSE(CopyWholeFile(target, a, reason));
        EXPECT_EQ(ReadTestFile(a), content);
    }
    EXPECT_TRUE(fs::is_symlink(folder / "link.png"));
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
    };
    // Each case must fail with a non-empty reason; afterwards the earlier target and the folder in
    // the way keep their content and no name is added.
    const TCase cases[] = {
        {"the source is missing", folder / "none", folder / "target"},
        {"the source is a folder", folder / "a folder", folder / "target"},
        {"the target is a folder", folder / "source", folder / "taken"},
        {"the target's folder is missing", folder / "source", folder / "missing/target"},
        {"the target's folder is a file", folder / "source", folder / "target/x"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        EXPECT_FALSE(CopyWholeFile(c.source, c.target, reason));
        EXPECT_FALSE(reason.empty());
    }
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
    // After the copy the link itself is replaced by a regular file, while the file it pointed to
    // keeps its bytes.
    fs::create_symlink(folder / "elsewhere", folder / "target");
    std::string reason;
    ASSERT_TRUE(CopyWholeFile(folder / "source", folder / "target", reason)) << reason;
    EXPECT_FALSE(fs::is_symlink(folder / "target"));
    EXPECT_EQ(ReadTestFile(folder / "target"), "new");
    EXPECT_EQ(ReadTestFile(folder / "elsewhere"), "an unrelated file of the author's");
}

TEST(FileCopy, FileIdentityFollowsLinksAndSpellings)
{
    TTempFolder folder;
    WriteTestFile(folder / "a", "1");
    WriteTestFile(folder / "b", "1");
    fs::create_hard_link(folder / "a", folder / "hard");
    fs::create_symlink(folder / "a", folder / "soft");
    // An existing file gets a non-empty key. The hard link, the symlink and the dotted spelling
    // share it, b with equal content gets another, and a missing path gets an empty one.
    const std::string a = FileIdentity(folder / "a");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(FileIdentity(folder / "hard"), a);
    EXPECT_EQ(FileIdentity(folder / "soft"), a);
    EXPECT_EQ(FileIdentity(folder / "./a"), a);
    EXPECT_NE(FileIdentity(folder / "b"), a);
    EXPECT_EQ(FileIdentity(folder / "none"), "");
}

TEST(FileCopy, WriteWholeFileReportsWhetherTheFileCouldBeCreated)
{
    TTempFolder folder;
    std::string reason;
    // Starts true, so the check below proves the call set it to false when the folder is missing.
    bool created = true;
    EXPECT_FALSE(WriteWholeFile(folder / "missing/page", "x", reason, created));
    EXPECT_FALSE(created);
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(WriteWholeFile(folder / "page", "bytes", reason, created));
    EXPECT_TRUE(created);
    EXPECT_EQ(ReadTestFile(folder / "page"), "bytes");
}

} // namespace
