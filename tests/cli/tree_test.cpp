// quelvor-cli tree FILE, run as a program on real files.
#include <gtest/gtest.h>

#include <string>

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

TEST(CliTree, QuotingOfSpecialBytes)
{
    const struct {
        std::string bytes;
        std::string quoted;
    } cases[] = {
        {"plain text ~!", "\"plain text ~!\""},
        {"\\", "\"\\\\\""},
        {"\"", "\"\\\"\""},
        {"\n", "\"\\n\""},
        {"\r", "\"\\r\""},
        {"\t", "\"\\t\""},
        {"\x01\x1f", "\"\\x01\\x1f\""},
        {"\x7f", "\"\\x7f\""},
        {"\x80\xAB\xff", "\"\\x80\\xab\\xff\""},
        {"\xC3\xA9", "\"\\xc3\\xa9\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        const ScratchDir dir;
        // The value of an attribute is kept raw, byte for byte.
        const CliResult r = tree(dir, "<a v='" + c.bytes + "'/>");
        int line = 1;
        for (char ch : c.bytes)
            line += ch == '\n';
        EXPECT_EQ(r.out, "declaration \"\" \"\" \"\"\nelement \"a\"\n  attribute \"v\" " + c.quoted + "\nline " +
                             std::to_string(line) + "\n");
        EXPECT_EQ(r.status, 0);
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
