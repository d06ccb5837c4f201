// Which file a request path names: kept inside the game folder, the target decoded.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "servedpath.h"
#include "tempfolder.h"

namespace fs = std::filesystem;

namespace {

// Gives EXPECT_STREQ readable names for each kind, so a mismatch prints its name rather than a
// number. A value outside the three gives "?".
const char* kindName(TServedKind kind)
{
    switch (kind) {
    case TServedKind::File: return "File";
    case TServedKind::NotFound: return "NotFound";
    case TServedKind::Forbidden: return "Forbidden";
    }
    return "?";
}

} // namespace

TEST(ServedPath, StaysInsideTheGameFolder)
{
    TTempFolder root;
    const fs::path game = root.path() / "xogo";
    WriteTestFile(game / "vetrolo.swf", "swf");
    WriteTestFile(game / "xogopreg/preguntas.xml", "<xogo/>");
    WriteTestFile(game / "xogopreg/\xC3\xA1rbore grande.png", "png");
    WriteTestFile(root.path() / "segredo.txt", "secret");
    WriteTestFile(root.path() / "xogo-irmán/a.txt", "sibling");
    fs::create_symlink(root.path() / "segredo.txt", game / "fora.txt");
    // A folder link back up to the root: reaching the secret through it must still be refused.
    fs::create_directory_symlink(root.path(), game / "arriba");
    // A link whose target stays inside the game is served as that target.
    fs::create_symlink(game / "vetrolo.swf", game / "motor.swf");

    struct TCase {
        std::string request;
        TServedKind kind;
        fs::path file; // relative to the game folder, for File
    };
    // For File cases, the path is relative to the game folder and is compared after
    // canonicalisation. Empty parts collapse, as with "//xogopreg//", while "." and ".." parts are
    // refused rather than normalised. A request that does not start with "/" is refused, as is one
    // holding a NUL byte, whose 17-byte string keeps the NUL and everything after it.
    const std::vector<TCase> cases{
        {"/vetrolo.swf", TServedKind::File, "vetrolo.swf"},
        {"/xogopreg/preguntas.xml", TServedKind::File, "xogopreg/preguntas.xml"},
        {"//xogopreg//preguntas.xml", TServedKind::File, "xogopreg/preguntas.xml"},
        {"/xogopreg/\xC3\xA1rbore grande.png", TServedKind::File, "xogopreg/\xC3\xA1rbore grande.png"},
        {"/motor.swf", TServedKind::File, "vetrolo.swf"}, // a symlink that stays inside
        {"/non-existe.swf", TServedKind::NotFound, {}},
        {"/xogopreg", TServedKind::NotFound, {}}, // a folder is no file
        {"/xogopreg/", TServedKind::NotFound, {}},
        {"/vetrolo.swf/", TServedKind::NotFound, {}}, // a trailing "/" names a folder, never the file
        {"/xogopreg/preguntas.xml/", TServedKind::NotFound, {}},
        {"/xogopreg/preguntas.xml//", TServedKind::NotFound, {}},
        {"/", TServedKind::NotFound, {}},
        {"/../segredo.txt", TServedKind::Forbidden, {}},
        {"/xogopreg/../vetrolo.swf", TServedKind::Forbidden, {}},
        {"/./vetrolo.swf", TServedKind::Forbidden, {}},
        {"/..", TServedKind::Forbidden, {}},
        {"/../xogo-irm\xC3\xA1n/a.txt", TServedKind::Forbidden, {}}, // a name that only starts like the folder
        {"/fora.txt", TServedKind::Forbidden, {}},                    // a symlink out
        {"/arriba/segredo.txt", TServedKind::Forbidden, {}},          // through a folder symlink out
        {"vetrolo.swf", TServedKind::Forbidden, {}},
        {"", TServedKind::Forbidden, {}},
        {std::string("/vetrolo.swf\0.png", 17), TServedKind::Forbidden, {}},
    };
    for (const TCase& c : cases) {
        const TServedPath served = ResolveServedPath(game, c.request);
        EXPECT_STREQ(kindName(served.kind), kindName(c.kind)) << c.request;
        // The file is only compared when both sides say File, which avoids comparing the empty
        // path of a failed case. Canonicalising turns "/motor.swf" into vetrolo.swf.
        if (c.kind == TServedKind::File && served.kind == TServedKind::File) {
            EXPECT_EQ(served.file, fs::canonical(game / c.file)) << c.request;
        }
    }
}

TEST(ServedPath, AbsolutePathsAreReadInsideTheFolder)
{
    TTempFolder root;
    const fs::path game = root.path() / "xogo";
    WriteTestFile(root.path() / "segredo.txt", "secret");
    fs::create_directory(game);
    const std::string absolute = (root.path() / "segredo.txt").string();
    // The absolute path is read as a path under the game folder, where nothing exists, hence
    // NotFound. With an extra "/" the leading empty part collapses to the same result.
    EXPECT_EQ(ResolveServedPath(game, absolute).kind, TServedKind::NotFound) << absolute;
    EXPECT_EQ(ResolveServedPath(game, "/" + absolute).kind, TServedKind::NotFound) << absolute;
}

TEST(RequestPath, DecodesTheTargetAndDropsTheQuery)
{
    // RequestPath returns nullopt for a malformed escape (non-hex, cut short or a bare "%"), for
    // targets not starting with "/", for an absolute URL, for "*" and for an empty target. A
    // decoded "%00" stays as a NUL byte, and everything from "?" on is dropped.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"/xogo.html", "/xogo.html"},
        {"/%C3%A1rbore%20grande.wav", "/\xC3\xA1rbore grande.wav"},
        {"/a+b", "/a+b"}, // "+" is a space in queries alone
        {"/xogo.html?v=2", "/xogo.html"},
        {"/?", "/"},
        {"/%2e%2e/segredo.txt", "/../segredo.txt"}, // decoded here, refused when resolved
        {"/xogo.html%2F", "/xogo.html/"},
        {"/a%00b", std::string("/a\0b", 4)},
        {"/a%zzb", std::nullopt},
        {"/a%2", std::nullopt},
        {"/a%", std::nullopt},
        {"xogo.html", std::nullopt},
        {"http://127.0.0.1/xogo.html", std::nullopt},
        {"*", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [target, path] : cases)
        EXPECT_EQ(RequestPath(target), path) << target;
}
