// quelvor-cli tree FILE, run as a program on real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_run.h"

using namespace std::string_literals;

namespace {

CliResult tree(const ScratchDir& dir, const std::string& bytes)
{
    return RunCli({"tree", dir.write("in.xml", bytes)});
}

TEST(CliTree, ElementWithAttributeTextAndComment)
{
    const ScratchDir dir;
    const CliResult r = tree(dir, "<a x='1'> a &lt; b <!--c--></a>\n");
    EXPECT_EQ(r.out,
              "declaration \"\" \"\" \"\"\n"
              "element \"a\"\n"
              "  attribute \"x\" \"1\"\n"
              "  text \"a < b\" \"a &lt; b\"\n"
              "  comment \"c\"\n"
              "line 2\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(CliTree, EveryKindDepthFirstWithIndentation)
{
    const ScratchDir dir;
    const CliResult r = tree(dir,
                             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                             "<?style href='s.css'?>\n"
                             "<r a='1' b=\"2\">\n"
                             "  <s k='v'><t/>x &amp; y</s>\n"
                             "  <![CDATA[<raw>]]>\n"
                             "</r>\n"
                             "<!-- after -->\n");
    EXPECT_EQ(r.out,
              "declaration \"1.0\" \"UTF-8\" \"no\"\n"
              "pi \"style\" \"href='s.css'\"\n"
              "element \"r\"\n"
              "  attribute \"a\" \"1\"\n"
              "  attribute \"b\" \"2\"\n"
              "  element \"s\"\n"
              "    attribute \"k\" \"v\"\n"
              "    element \"t\"\n"
              "    text \"x & y\" \"x &amp; y\"\n"
              "  cdata \"<raw>\"\n"
              "comment \" after \"\n"
              "line 8\n");
    EXPECT_EQ(r.status, 0);
}

TEST(CliTree, EmptyFileShowsAnEmptyDocument)
{
    const ScratchDir dir;
    const CliResult r = tree(dir, "");
    EXPECT_EQ(r.out, "declaration \"\" \"\" \"\"\nline 0\n");
    EXPECT_EQ(r.status, 0);
}

// Under a UTF-8 locale a script reads back the bytes it gave, save the few a terminal acts on
// or that are no text; under any other locale every byte past ASCII stays an escape.
TEST(CliTree, QuotingOfSpecialBytesByLocale)
{
    const struct {
        std::string bytes;
        std::string utf8;  // printed under C.UTF-8
        std::string posix; // printed under POSIX
    } cases[] = {
        {"plain text ~!", "\"plain text ~!\"", "\"plain text ~!\""},
        {"\\", "\"\\\\\"", "\"\\\\\""},
        {"\"", "\"\\\"\"", "\"\\\"\""},
        {"\n\r\t", "\"\\n\\r\\t\"", "\"\\n\\r\\t\""},
        {"\x01\x1f\x7f", "\"\\x01\\x1f\\x7f\"", "\"\\x01\\x1f\\x7f\""},
        {"\xC3\xA9 \xC3\x81rbore", "\"\xC3\xA9 \xC3\x81rbore\"", "\"\\xc3\\xa9 \\xc3\\x81rbore\""},
        {"\xE2\x82\xAC\xF0\x9F\x8C\xB3", "\"\xE2\x82\xAC\xF0\x9F\x8C\xB3\"", // euro sign, a tree
         "\"\\xe2\\x82\\xac\\xf0\\x9f\\x8c\\xb3\""},
        {"\xC2\x9B" "2J", "\"\\xc2\\x9b" "2J\"", "\"\\xc2\\x9b" "2J\""}, // a C1 control, CSI
        {"\x80\xAB\xff", "\"\\x80\\xab\\xff\"", "\"\\x80\\xab\\xff\""},     // no UTF-8 at all
        {"\xE1rbore", "\"\\xe1rbore\"", "\"\\xe1rbore\""},                      // Latin-1
        {"\xC0\xAF", "\"\\xc0\\xaf\"", "\"\\xc0\\xaf\""},                     // an overlong "/"
        {"\xED\xA0\x80", "\"\\xed\\xa0\\x80\"", "\"\\xed\\xa0\\x80\""},        // a surrogate
        {"\xF4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\"", "\"\\xf4\\x90\\x80\\x80\""}, // past U+10FFFF
        {"a\xC3", "\"a\\xc3\"", "\"a\\xc3\""},                                  // cut short
        {"", "\"\"", "\"\""},
    };
    const std::vector<std::string> utf8 = Utf8Environment();
    std::vector<std::string> posix;
    for (const std::string& variable : utf8)
        if (variable.rfind("LC_ALL=", 0) != 0)
            posix.push_back(variable);
    posix.push_back("LC_ALL=POSIX");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        const ScratchDir dir;
        // The value of an attribute is kept raw, byte for byte.
        const std::string file = dir.write("in.xml", "<a v='" + c.bytes + "'/>");
        int line = 1;
        for (char ch : c.bytes)
            line += ch == '\n';
        const std::string around = "declaration \"\" \"\" \"\"\nelement \"a\"\n  attribute \"v\" ";
        const std::string after = "\nline " + std::to_string(line) + "\n";
        const CliResult underUtf8 = RunCli({"tree", file}, utf8);
        EXPECT_EQ(underUtf8.out, around + c.utf8 + after);
        EXPECT_EQ(underUtf8.status, 0);
        const CliResult underPosix = RunCli({"tree", file}, posix);
        EXPECT_EQ(underPosix.out, around + c.posix + after);
        EXPECT_EQ(underPosix.status, 0);
    }
}

TEST(CliTree, FaultOfTheTextPrintsMessageAndLineAndExitsOne)
{
    const struct {
        std::string bytes;
        std::string out;
    } cases[] = {
        {"<a>", "error \"End of tag '<a>' missing (</a>).\"\nline 1\n"},
        {"<a>\n\n<b>", "error \"End of tag '<b>' missing (</b>).\"\nline 3\n"},
        {"<a \xC0='1' \xC0='2'/>", "error \"Attribute \\xc0 already used.\"\nline 1\n"},
        {"<!DOCTYPE a>\n<a/>", "error \"DTD not handle in this version.\"\nline 1\n"},
        {"<a>&#99999999999;</a>", "error \"'99999999999' is not a valid 32-bit integer value.\"\nline 1\n"},
        {"<a></ab>", "error \"Imposible abrir o libro.\"\nline 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        const ScratchDir dir;
        const CliResult r = tree(dir, c.bytes);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 1);
    }
}

TEST(CliTree, MillionNestedElementsFailCleanly)
{
    const ScratchDir dir;
    std::string bytes;
    for (int i = 0; i < 1'000'000; ++i)
        bytes += "<a>";
    const CliResult r = tree(dir, bytes);
    EXPECT_EQ(r.out, "error \"Elements nested too deeply (more than 256 levels).\"\nline 1\n");
    EXPECT_EQ(r.status, 1);
}

TEST(CliTree, UnreadableFileGoesToStderrAndExitsTwo)
{
    const ScratchDir dir;
    const std::string missing = (dir.path() / "absent.xml").string();
    const std::string folder = dir.path().string();
    for (const std::string& path : {missing, folder}) {
        SCOPED_TRACE(path);
        const CliResult r = RunCli({"tree", path});
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
        EXPECT_EQ(r.status, 2);
    }
    EXPECT_NE(RunCli({"tree", missing}).err.find("No such file or directory"), std::string::npos);
}

} // namespace
