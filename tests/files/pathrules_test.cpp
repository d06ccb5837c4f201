// Path splitting and extension changes under the Windows and the POSIX rules.

#include <gtest/gtest.h>

#include "pathrules.h"

namespace {

const TPathRules kWin = TPathRules::Windows();
const TPathRules kPosix = TPathRules::Posix();

struct TSplitCase {
    const char* path;
    TPathRules rules;
    const char* fileName;
    const char* filePath;
};

TEST(PathRules, FileNameAndFolderParts)
{
    const TSplitCase cases[] = {
        {"C:\\xogos\\p.xml", kWin, "p.xml", "C:\\xogos\\"},
        {"C:\\xogos\\p.xml", kPosix, "p.xml", "C:\\xogos\\"},
        {"C:p.xml", kWin, "p.xml", "C:"},
        {"C:p.xml", kPosix, "C:p.xml", ""},
        {"/home/ana/tema: 1/p.xml", kPosix, "p.xml", "/home/ana/tema: 1/"},
        {"/home/ana/tema: 1/p.xml", kWin, "p.xml", "/home/ana/tema: 1/"},
        {"tema: 1", kPosix, "tema: 1", ""},
        {"tema: 1", kWin, " 1", "tema:"},
        {"a/b\\c.png", kPosix, "c.png", "a/b\\"},
        {"a\\b/c.png", kWin, "c.png", "a\\b/"},
        {"p.xml", kPosix, "p.xml", ""},
        {"media/", kPosix, "", "media/"},
        {"/", kPosix, "", "/"},
        {"", kPosix, "", ""},
        {"", kWin, "", ""},
    };
    for (const TSplitCase& c : cases) {
        // The same path appears under both rule sets, so the trace names the set as well as the
        // path.
        SCOPED_TRACE(std::string(c.path) + (c.rules.colonIsDriveSeparator ? " (Windows)" : " (Posix)"));
        EXPECT_EQ(ExtractFileName(c.path, c.rules), c.fileName);
        EXPECT_EQ(ExtractFilePath(c.path, c.rules), c.filePath);
        // The folder part keeps its trailing separator, so the two parts rejoin to the exact input
        // in every case, including empty and "/".
        EXPECT_EQ(ExtractFilePath(c.path, c.rules) + ExtractFileName(c.path, c.rules), c.path);
    }
}

struct TExtCase {
    const char* path;
    const char* ext;
    TPathRules rules;
    const char* expected;
};

TEST(PathRules, ChangeFileExtReplacesOnlyTheLastExtension)
{
    // Only a dot after the last separator starts an extension, so "a.b\\c" keeps its dot as part
    // of a folder. Under POSIX, "x.y:z" is one name whose extension is ".y:z", which leaves "x".
    // Under Windows, the colon ends the folder and "z" has no dot.
    const TExtCase cases[] = {
        {"xogo.html", "", kPosix, "xogo"},
        {"xogo.html", ".html", kPosix, "xogo.html"},
        {"xogo", ".html", kPosix, "xogo.html"},
        {"xogo", "", kPosix, "xogo"},
        {"mi.xogo.htm", "", kPosix, "mi.xogo"},
        {"mi.xogo.htm", ".html", kPosix, "mi.xogo.html"},
        {".html", "", kPosix, ""},
        {".html", ".html", kPosix, ".html"},
        {"name.", "", kPosix, "name"},
        {"a.b\\c", "", kPosix, "a.b\\c"},
        {"a.b/c", ".html", kWin, "a.b/c.html"},
        {"dir.d/", "", kPosix, "dir.d/"},
        {"x.y:z", "", kWin, "x.y:z"},
        {"x.y:z", "", kPosix, "x"},
        {"a\\b", "", kPosix, "a\\b"},
        {"", ".html", kPosix, ".html"},
    };
    for (const TExtCase& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " -> '" + c.ext + (c.rules.colonIsDriveSeparator ? "' (Windows)" : "' (Posix)"));
        EXPECT_EQ(ChangeFileExt(c.path, c.ext, c.rules), c.expected);
    }
}

TEST(PathRules, ExcludeTrailingSeparatorDropsAtMostOne)
{
    // No rules are passed and at most one final '/' or '\\' is dropped, so "d\\/" keeps its
    // backslash and "/" becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\", "C:"}, {"/d/", "/d"}, {"/d//", "/d/"}, {"d\\", "d"}, {"/", ""},
        {"d", "d"},     {"", ""},      {"C:", "C:"},    {"d\\/", "d\\"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ExcludeTrailingSeparator(path), expected);
    }
}

TEST(PathRules, NativeRulesOnThisPlatform)
{
    // Native is chosen by the platform the test is built for, not at run time.
    const TPathRules native = TPathRules::Native();
#ifdef _WIN32
    EXPECT_EQ(native.separator, '\\');
    EXPECT_TRUE(native.colonIsDriveSeparator);
#else
    EXPECT_EQ(native.separator, '/');
    EXPECT_FALSE(native.colonIsDriveSeparator);
#endif
}

} // namespace
