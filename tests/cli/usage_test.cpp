// quelvor-cli's own usage: --help, --version, usage errors, and the manual page.
//
// quelvor-cli's own usage: --help, help, COMMAND --help, --version, usage errors, and the
// manual page that the build makes from the usage text, read back as man shows it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"

namespace {

// The usage text by section, named as the manual page names them: the "usage:" lines are
// the SYNOPSIS, and each line such as "exit status:" opens a section (EXIT STATUS).
std::map<std::string, std::vector<std::string>> usageSections(const std::string& usage)
{
    std::map<std::string, std::vector<std::string>> sections;
    std::string current = "SYNOPSIS";
    for (std::string line : LinesOf(usage)) {
        if (!line.empty() && line[0] != ' ' && line.back() == ':' && line.rfind("usage: ", 0) != 0) {
            current.clear();
            for (char c : line.substr(0, line.size() - 1))
                current += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            continue;
        }
        if (current == "SYNOPSIS")
            line = line.substr(std::string("usage: ").size());
        sections[current].push_back(line);
    }
    return sections;
}

// The manual page as plain text, by section: a line at the left margin names a section,
// and the text below it is indented by seven columns.
std::map<std::string, std::vector<std::string>> renderedSections(const std::string& page)
{
    const std::string command = "LC_ALL=C groff -man -Tascii -P-cbou '" + page + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_EQ(status, 0) << text;

    std::map<std::string, std::vector<std::string>> sections;
    std::string current;
    for (const std::string& line : LinesOf(text)) {
        if (line.empty())
            continue;
        if (line[0] != ' ')
            current = line;
        else
            sections[current].push_back(line.rfind("       ", 0) == 0 ? line.substr(7) : line);
    }
    return sections;
}

TEST(CliUsage, HelpGoesToStdoutAndExitsZero)
{
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("usage: quelvor-cli COMMAND ARGS...\n", 0), 0u) << help.out;
    for (const char* command : {"tree FILE", "media FILE", "check FILE...", "build --questions", "play DIR"})
        EXPECT_NE(help.out.find("\n  " + std::string(command)), std::string::npos) << command;

    const CliResult word = RunCli({"help"});
    EXPECT_EQ(word.status, 0);
    EXPECT_EQ(word.err, "");
    EXPECT_EQ(word.out, help.out);
}

TEST(CliUsage, HelpAfterACommandIsTheSameHelp)
{
    const std::string usage = RunCli({"--help"}).out;
    for (const char* command : {"tree", "media", "check", "build", "play"}) {
        SCOPED_TRACE(command);
        const CliResult r = RunCli({command, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, usage);
    }
    // Further on, "--help" is an argument like any other: here one too many for tree.
    const CliResult late = RunCli({"tree", "a.xml", "--help"});
    EXPECT_EQ(late.status, 2);
    EXPECT_EQ(late.out, "");
    EXPECT_NE(late.err, "");
}

TEST(CliUsage, VersionIsTheProjectsVersion)
{
    const CliResult r = RunCli({"--version"});
    EXPECT_EQ(r.out, "quelvor-cli " QUELVOR_VERSION "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(CliUsage, UsageErrorsGoToStderrWithTheUsageAndExitTwo)
{
    const std::string usage = RunCli({"--help"}).out;
    const struct {
        std::vector<std::string> args;
        std::string problem;
    } cases[] = {
        {{}, "a command is required"},
        {{"bulid"}, "unknown command \"bulid\""},
        {{"-h"}, "unknown command \"-h\""},
        {{"HELP"}, "unknown command \"HELP\""},
        {{"--version2"}, "unknown command \"--version2\""},
        {{"\x1b[2J"}, "unknown command \"\\x1b[2J\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "quelvor-cli: " + c.problem + "\n" + usage);
        EXPECT_EQ(r.status, 2);
    }
}

TEST(CliUsage, ManualPageSaysWhatHelpSays)
{
    const auto expected = usageSections(RunCli({"--help"}).out);
    ASSERT_TRUE(expected.count("COMMANDS"));
    ASSERT_TRUE(expected.count("EXIT STATUS"));
    const auto page = renderedSections(QUELVOR_CLI_MANPAGE);
    for (const auto& [name, lines] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(page.count(name));
        EXPECT_EQ(page.at(name), lines);
    }
    // The page's own prose is there too.
    for (const char* name : {"NAME", "DESCRIPTION", "FILES", "SEE ALSO"})
        EXPECT_TRUE(page.count(name)) << name;
}

} // namespace
