// Loading from real files, and that a load replaces everything an earlier load left.
//
// Each kind of file is tried: what the document holds after it, and that a load of any
// kind replaces everything an earlier one left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "treedump.h"
#include "xmlparser.h"

namespace fs = std::filesystem;

namespace {

class XmlFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A case of a parameterised test is named "Name/N": one folder, not a folder in a
        // folder that TearDown would leave behind.
        std::string name = info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ = fs::temp_directory_path() / ("quelvor-xmlfile-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_string() const { return dir_.string(); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }

    // A first load that succeeds, so each case also shows that nothing of it survives.
    void loadGood(TXMLDoc& doc) const
    {
        doc.LoadFromFile(write("good.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r x='1'>\n</r>\n"));
        ASSERT_EQ(DumpNodes(doc.Nodes()), "E{r @x{1}}");
        ASSERT_EQ(doc.Line(), 4);
    }

    fs::path dir_;
};

enum class Source { EmptyName, Bytes, Missing, Directory, LonePipe, Device };
enum class Outcome { Loaded, XmlError, FileError };

struct FileCase {
    const char* label;
    Source source;
    std::string bytes; // for Source::Bytes
    Outcome outcome;
    std::string tree;  // when loaded
    std::string error; // EXMLException message, or the reason of a file error
    int line;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.label; }

std::string reasonOf(int err) { return std::strerror(err); }

class XmlFileCases : public XmlFileTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(XmlFileCases, AfterAGoodLoad)
{
    const FileCase& c = GetParam();
    std::string path;
    switch (c.source) {
    case Source::EmptyName: break;
    case Source::Bytes: path = write("case.xml", c.bytes); break;
    case Source::Missing: path = (dir_ / "absent.xml").string(); break;
    case Source::Directory:
        path = (dir_ / "folder.xml").string();
        fs::create_directory(path);
        break;
    case Source::LonePipe: // a named pipe nobody writes to: read as empty, never waited on
        path = (dir_ / "pipe.xml").string();
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Source::Device: path = "/dev/zero"; break; // would never end
    }

    TXMLDoc doc;
    loadGood(doc);
    switch (c.outcome) {
    case Outcome::Loaded:
        EXPECT_NO_THROW(doc.LoadFromFile(path));
        break;
    case Outcome::XmlError:
        try {
            doc.LoadFromFile(path);
            ADD_FAILURE() << "no EXMLException";
        } catch (const EXMLException& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        break;
    case Outcome::FileError:
        try {
            doc.LoadFromFile(path);
            ADD_FAILURE() << "no EXMLFileError";
        } catch (const EXMLException& e) {
            ADD_FAILURE() << "a file fault must not look like a fault of the text: " << e.what();
        } catch (const EXMLFileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.error), std::string::npos) << message;
        }
        break;
    }
    EXPECT_EQ(DumpNodes(doc.Nodes()), c.outcome == Outcome::Loaded ? c.tree : "");
    EXPECT_EQ(doc.Declaration().Version(), "");
    EXPECT_EQ(doc.Declaration().Encoding(), "");
    EXPECT_EQ(doc.Declaration().Standalone(), "");
    EXPECT_EQ(doc.FileName(), path);
    EXPECT_EQ(doc.Line(), c.line);
}

const FileCase kFileCases[] = {
    {"EmptyName", Source::EmptyName, "", Outcome::Loaded, "", "", 4},
    {"ZeroBytes", Source::Bytes, "", Outcome::Loaded, "", "", 4},
    {"NulFirst", Source::Bytes, std::string("\0<a/>", 5), Outcome::Loaded, "", "", 4},
    {"NulAfterRoot", Source::Bytes, std::string("<b/>\n\0<c/>", 10), Outcome::Loaded, "E{b}", "", 2},
    {"Good", Source::Bytes, "\n\n<b>t</b>\n", Outcome::Loaded, "E{b T{t}{t}}", "", 2},
    {"Malformed", Source::Bytes, "<b>\n<c>", Outcome::XmlError, "", "End of tag '<c>' missing (</c>).", 2},
    {"Missing", Source::Missing, "", Outcome::FileError, "", reasonOf(ENOENT), 4},
#ifdef __linux__
    {"Directory", Source::Directory, "", Outcome::FileError, "", reasonOf(EISDIR), 4},
#endif
    {"LonePipe", Source::LonePipe, "", Outcome::Loaded, "", "", 4},
    {"Device", Source::Device, "", Outcome::FileError, "", "not a regular file", 4},
};

INSTANTIATE_TEST_SUITE_P(Loads, XmlFileCases, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(XmlFileTest, MissingFileOnAFreshDocumentKeepsLineZero)
{
    TXMLDoc doc;
    const std::string path = (dir_ / "absent.xml").string();
    EXPECT_THROW(doc.LoadFromFile(path), EXMLFileError);
    EXPECT_EQ(doc.Line(), 0);
    EXPECT_EQ(doc.FileName(), path);
}

TEST_F(XmlFileTest, APipeWithAWriterIsReadToItsEnd)
{
    // A pipe whose writer is there, as a shell hands over `<(command)`: the reader waits for
    // every byte the writer sends, however slowly, until it closes.
    const std::string path = (dir_ / "fed.xml").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // A reader that reads nothing lets the writer open without waiting, and, held until the
    // end, spares the writer a pipe without readers (SIGPIPE) before the document opens it.
    const int holder = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(holder, 0);
    const int write_end = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(write_end, 0);
    std::thread writer([write_end] {
        const std::string first = "<a>\n", second = "<b/></a>\n";
        EXPECT_EQ(::write(write_end, first.data(), first.size()), static_cast<ssize_t>(first.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(::write(write_end, second.data(), second.size()), static_cast<ssize_t>(second.size()));
        ::close(write_end);
    });
    TXMLDoc doc;
    doc.LoadFromFile(path);
    writer.join();
    ::close(holder);
    EXPECT_EQ(DumpNodes(doc.Nodes()), "E{a E{b}}");
}

TEST_F(XmlFileTest, DirectoryOnAFreshDocumentIsAFileError)
{
    // Whatever the platform's reason, a folder must not come out as an out-of-memory
    // failure or as a fault of the text.
    TXMLDoc doc;
    EXPECT_THROW(doc.LoadFromFile(dir_string()), EXMLFileError);
    EXPECT_EQ(doc.Nodes().Count(), 0);
}

TEST_F(XmlFileTest, LoadFromTextParsesAsTheFileWouldAndKeepsFileName)
{
    const std::string bytes = "\xEF\xBB\xBF<?xml version='1.0' standalone='no'?>\r\n<a k=\"v\">\r\n<!--c-->x</a>\r\n";
    TXMLDoc fromFile, fromText;
    const std::string path = write("same.xml", bytes);
    fromFile.LoadFromFile(path);
    fromText.LoadFromFile(path);
    fromText.LoadFromText(bytes);
    EXPECT_EQ(DumpNodes(fromText.Nodes()), DumpNodes(fromFile.Nodes()));
    EXPECT_EQ(DumpNodes(fromText.Nodes()), "E{a @k{v} C{c} T{x}{x}}");
    EXPECT_EQ(fromText.Declaration().Standalone(), "no");
    EXPECT_EQ(fromText.Line(), fromFile.Line());
    EXPECT_EQ(fromText.FileName(), path);
}

} // namespace
