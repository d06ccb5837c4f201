// The stand-in engine generator, run for real and its SWF read back.
//
// The SWF it writes is read back with a reader of this test's own (header, tag stream, sprite
// and script records), and the files it is given are checked for which it writes, replaces and
// leaves alone.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using TBytes = std::vector<std::uint8_t>;

// What make-standin-engine wrote before it drew anything: an empty white one-frame movie.
// Build trees made then still hold it.
const TBytes firstStandIn{
    0x46, 0x57, 0x53, 0x0a, 0x24, 0x00, 0x00, 0x00, 0x78, 0x00, 0x05, 0x5f, 0x00, 0x00, 0x0f, 0xa0, 0x00, 0x00,
    0x18, 0x01, 0x00, 0x44, 0x11, 0x00, 0x00, 0x00, 0x00, 0x43, 0x02, 0xff, 0xff, 0xff, 0x40, 0x00, 0x00, 0x00,
};

// The SWF tag codes this reader checks; each is the upper ten bits of a tag's two-byte header.
enum : std::uint16_t {
    tagEnd = 0,
    tagShowFrame = 1,
    tagDefineShape = 2,
    tagSetBackgroundColor = 9,
    tagDoAction = 12,
    tagPlaceObject2 = 26,
    tagDefineSprite = 39,
    tagFileAttributes = 69,
};

// A new, empty folder under the system temp folder. Random names are tried until create_directory
// makes a new one, since it returns false for a name that already exists. The whole tree is
// removed on destruction, and errors there are ignored.
class TScratch {
public:
    TScratch()
    {
        std::random_device random;
        do
            path_ = fs::temp_directory_path() / ("quelvor-standin-test-" + std::to_string(random()));
        while (!fs::create_directory(path_));
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    ~TScratch()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// Reads the whole file as bytes; a file that cannot be opened gives none, which the tests then see
// as a mismatch.
TBytes readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const TBytes& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string readText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// status stays -1 when the tool's exit status could not be read back.
struct TRun {
    int status = -1;
    std::string out, err;
};

// `shellSetup` runs in the tool's shell first, to set limits for it. Its error output goes
// through a pipe, so that a limit on file sizes does not keep the messages from the test.
TRun runTool(const TScratch& scratch, const std::vector<fs::path>& files, const std::string& shellSetup = {})
{
    // Paths are single-quoted so that spaces in them pass through the shell as part of one
    // argument.
    const auto quoted = [](const fs::path& p) { return "'" + p.string() + "'"; };
    std::string tool = "exec " + quoted(QUELVOR_STANDIN_TOOL);
    for (const fs::path& f : files)
        tool += " " + quoted(f);
    // Inside the parentheses "2>&1" comes before ">stdout", so the tool's errors go to the pipe
    // and only its output goes to the stdout file. The setup and its limits hold only in that
    // subshell, so echo writing the status file and cat writing the stderr file run without them.
    const std::string command = "{ (" + shellSetup + tool + " 2>&1 >" + quoted(scratch / "stdout") + "); echo $? >" +
                                quoted(scratch / "status") + "; } | cat >" + quoted(scratch / "stderr");
    TRun run;
    const int raw = std::system(command.c_str());
    // std::system reports the outer shell, whose last command is cat; the tool's own exit status
    // is read from the status file instead.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    const std::string status = readText(scratch / "status");
    // An empty status file gives -1 instead of letting stoi throw.
    run.status = status.empty() ? -1 : std::stoi(status);
    run.out = readText(scratch / "stdout");
    run.err = readText(scratch / "stderr");
    return run;
}

// Runs the tool for one missing file in a scratch folder of its own and returns what it wrote.
// Each call is a separate run, so the tests can compare the output of different runs.
TBytes freshStandIn()
{
    const TScratch scratch;
    const TRun run = runTool(scratch, {scratch / "vetrolo.swf"});
    EXPECT_EQ(run.status, 0) << run.err;
    return readBytes(scratch / "vetrolo.swf");
}

struct TTag {
    std::uint16_t code;
    TBytes body;
};

// SWF numbers are little-endian: the bytes 0x34, 0x12 give 0x1234. u32 joins two such halves with
// the low half first. Neither checks bounds, so callers check lengths before calling.
std::uint16_t u16(const TBytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

std::uint32_t u32(const TBytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(u16(b, at)) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

// A tag stream from `at` to `end`; an empty fault means every tag fits and the stream
// closes with End exactly at `end`.
std::vector<TTag> readTags(const TBytes& b, std::size_t at, std::size_t end, std::string& fault)
{
    std::vector<TTag> tags;
    while (at < end) {
        // Each check subtracts from `end` instead of adding to `at`, so a huge length read from a
        // bad file cannot wrap the comparison.
        if (end - at < 2) {
            fault = "cut-off tag header at " + std::to_string(at);
            return tags;
        }
        // The low six bits hold the length and the upper ten the code, so header 0x0043 is code 1,
        // ShowFrame, with 3 bytes of body. A length of 0x3F means the real length follows in four
        // bytes, and long and short tags are then read alike.
        const std::uint16_t header = u16(b, at);
        at += 2;
        std::size_t length = header & 0x3F;
        if (length == 0x3F) {
            if (end - at < 4) {
                fault = "cut-off long tag length at " + std::to_string(at);
                return tags;
            }
            length = u32(b, at);
            at += 4;
        }
        if (length > end - at) {
            fault = "tag " + std::to_string(header >> 6) + " at " + std::to_string(at) + " runs past the end";
            return tags;
        }
        tags.push_back({static_cast<std::uint16_t>(header >> 6), TBytes(b.begin() + at, b.begin() + at + length)});
        at += length;
        // End closes the stream. Bytes after it are a fault rather than more tags, which is how a
        // stream shorter than `end` is caught.
        if (tags.back().code == tagEnd) {
            if (at != end)
                fault = std::to_string(end - at) + " bytes after the End tag";
            return tags;
        }
    }
    // The bytes ran out at `end` before any End tag.
    fault = "no End tag";
    return tags;
}

// The header fields as read, the top-level tags, and a fault that is empty only when everything
// parsed.
struct TMovie {
    std::string signature;
    int version = 0;
    std::uint32_t lengthField = 0;
    std::uint16_t frameCount = 0;
    std::vector<TTag> tags;
    std::string fault;
};

TMovie readMovie(const TBytes& b)
{
    TMovie movie;
    // Nine bytes is the least that reaches the first byte of the stage rectangle.
    if (b.size() < 9) {
        movie.fault = "shorter than a header";
        return movie;
    }
    movie.signature.assign(b.begin(), b.begin() + 3);
    movie.version = b[3];
    movie.lengthField = u32(b, 4);
    // The stage size is a bit-packed rectangle whose first five bits give the width of each of its
    // four fields. If byte 8 is 0x50, those bits are 10, so the rectangle takes 5 + 40 = 45 bits,
    // rounded up to 6 bytes. Add 8 bytes of signature, version and length before it and 4 bytes of
    // frame rate and count after it, and the tags start at 18.
    const int rectBits = 5 + 4 * (b[8] >> 3);
    const std::size_t tagsAt = 8 + static_cast<std::size_t>((rectBits + 7) / 8) + 4;
    if (b.size() < tagsAt) {
        movie.fault = "shorter than a header";
        return movie;
    }
    // The frame count is the last two bytes before the tags.
    movie.frameCount = u16(b, tagsAt - 2);
    movie.tags = readTags(b, tagsAt, b.size(), movie.fault);
    return movie;
}

// data stays empty for codes below 0x80, which carry no payload.
struct TAction {
    std::uint8_t code;
    TBytes data;
};

// The records of a DoAction body; an empty fault means every record fits, every function
// body ends on a record boundary and the script closes with End exactly at its last byte.
std::vector<TAction> readActions(const TBytes& b, std::string& fault)
{
    std::vector<TAction> actions;
    // `boundaries` holds the offset where each record starts; `functionEnds` holds the offset
    // where each function body ends.
    std::set<std::size_t> boundaries;
    std::vector<std::size_t> functionEnds;
    std::size_t at = 0;
    while (at < b.size()) {
        boundaries.insert(at);
        const std::uint8_t code = b[at++];
        TBytes data;
        // Codes from 0x80 up carry a two-byte length and that many bytes of data; lower codes are
        // a single byte.
        if (code >= 0x80) {
            if (b.size() - at < 2 || u16(b, at) > b.size() - at - 2) {
                fault = "action record at " + std::to_string(at - 1) + " runs past the end";
                return actions;
            }
            const std::size_t length = u16(b, at);
            data.assign(b.begin() + at + 2, b.begin() + at + 2 + length);
            at += 2 + length;
            if (code == 0x9B) { // DefineFunction: its body follows the record
                if (data.size() < 2) {
                    fault = "DefineFunction record too short";
                    return actions;
                }
                // The last two bytes of a DefineFunction record give its body's size, counted from
                // the end of the record: a record ending at 40 with size 25 puts the body's end at
                // 65. The body's records follow in the same stream and are read as ordinary
                // records.
                functionEnds.push_back(at + u16(data, data.size() - 2));
            }
        }
        actions.push_back({code, data});
        if (code == 0x00) {
            if (at != b.size())
                fault = "bytes after the End action";
            boundaries.insert(at);
            // Each function end must fall where a record starts, at the End record at the latest;
            // an end inside a record, or past the script, is a fault.
            for (std::size_t e : functionEnds)
                if (!boundaries.count(e) || e >= at)
                    fault = "a function body does not end on an action record";
            return actions;
        }
    }
    fault = "no End action";
    return actions;
}

// The action code that follows each function body, where the function value is used.
std::vector<std::uint8_t> codesAfterFunctions(const TBytes& b, const std::vector<TAction>& actions)
{
    std::vector<std::uint8_t> after;
    std::size_t at = 0;
    for (const TAction& a : actions) {
        // Rebuilds each record's end from its size, 1 byte for short codes and 3 plus the data for
        // long ones, so `at` is the offset just after the record, where a function body begins.
        at += 1 + (a.code >= 0x80 ? 2 + a.data.size() : 0);
        if (a.code == 0x9B) {
            const std::size_t end = at + u16(a.data, a.data.size() - 2);
            // A body that reaches the script's end gives 0xFF here.
            after.push_back(end < b.size() ? b[end] : 0xFF);
        }
    }
    return after;
}

// Collects the zero-terminated strings from every record with code 0x96, in order. Other value
// types are skipped by their sizes in the table below, and a type with no entry skips the rest of
// the record.
std::vector<std::string> pushedStrings(const std::vector<TAction>& actions)
{
    std::vector<std::string> strings;
    for (const TAction& a : actions) {
        if (a.code != 0x96)
            continue;
        for (std::size_t i = 0; i < a.data.size();) {
            const std::uint8_t type = a.data[i++];
            if (type == 0) {
                std::string s;
                while (i < a.data.size() && a.data[i] != 0)
                    s.push_back(static_cast<char>(a.data[i++]));
                // Steps over the terminator; a string that has none ends the record.
                ++i;
                strings.push_back(s);
            } else {
                static const int sizes[] = {0, 4, 0, 0, 1, 1, 8, 4, 1, 2};
                i += type < 10 ? sizes[type] : a.data.size();
            }
        }
    }
    return strings;
}

int count(const std::vector<TAction>& actions, std::uint8_t code)
{
    return static_cast<int>(std::count_if(actions.begin(), actions.end(), [&](const TAction& a) { return a.code == code; }));
}

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(StandInMovie, IsAWellFormedSwfWhoseLengthFieldIsTheFileSize)
{
    const TBytes bytes = freshStandIn();
    const TMovie movie = readMovie(bytes);
    ASSERT_EQ(movie.fault, "");
    EXPECT_EQ(movie.signature, "FWS");
    EXPECT_GE(movie.version, 8) << "FileAttributes needs version 8";
    EXPECT_EQ(movie.lengthField, bytes.size());
    // The length field must equal the file size, and the frame count the number of ShowFrame tags.
    // The last check tells the tool's output apart from the old empty movie.
    EXPECT_EQ(movie.frameCount,
              std::count_if(movie.tags.begin(), movie.tags.end(), [](const TTag& t) { return t.code == tagShowFrame; }));
    EXPECT_NE(bytes, firstStandIn);
}

TEST(StandInMovie, DrawsOnAColouredStageWithAnActionScript2Timeline)
{
    const TMovie movie = readMovie(freshStandIn());
    ASSERT_EQ(movie.fault, "");
    ASSERT_FALSE(movie.tags.empty());

    // FileAttributes must be the first tag and have a four-byte body; bit 0x08 of its first byte
    // must be clear.
    ASSERT_EQ(movie.tags.front().code, tagFileAttributes) << "FileAttributes must come first";
    ASSERT_EQ(movie.tags.front().body.size(), 4u);
    EXPECT_EQ(movie.tags.front().body[0] & 0x08, 0) << "marked as ActionScript 3";

    const auto background = std::find_if(movie.tags.begin(), movie.tags.end(),
                                          [](const TTag& t) { return t.code == tagSetBackgroundColor; });
    ASSERT_NE(background, movie.tags.end());
    ASSERT_EQ(background->body.size(), 3u);
    // Any colour passes as long as it is not the white of the old empty movie.
    EXPECT_NE(background->body, (TBytes{0xFF, 0xFF, 0xFF}));

    // Each placed character must be defined before it is placed, in the movie or its sprites.
    std::set<std::uint16_t> defined;
    // Counts the PlaceObject2 tags on the main timeline; at least one is required.
    int placedOnRoot = 0;
    for (const TTag& t : movie.tags) {
        if (t.code == tagDefineShape) {
            ASSERT_GE(t.body.size(), 2u);
            defined.insert(u16(t.body, 0));
        } else if (t.code == tagDefineSprite) {
            // A sprite's body begins with its own id and frame count, two bytes each, so its tags
            // start at offset 4.
            ASSERT_GE(t.body.size(), 4u);
            std::string fault;
            const std::vector<TTag> inner = readTags(t.body, 4, t.body.size(), fault);
            EXPECT_EQ(fault, "") << "in sprite " << u16(t.body, 0);
            for (const TTag& i : inner) {
                // In PlaceObject2 the first byte holds flags, where 0x02 means a character id is
                // present, and the next two bytes hold the depth, so the id sits at offset 3.
                if (i.code == tagPlaceObject2 && (i.body.at(0) & 0x02)) {
                    EXPECT_TRUE(defined.count(u16(i.body, 3))) << "sprite places undefined " << u16(i.body, 3);
                }
            }
            // The sprite's id is added only after its inner tags are checked, so a sprite that
            // placed itself would be reported.
            defined.insert(u16(t.body, 0));
        } else if (t.code == tagPlaceObject2) {
            ASSERT_GE(t.body.size(), 5u);
            ASSERT_TRUE(t.body[0] & 0x02) << "PlaceObject2 without a character";
            const std::uint16_t id = u16(t.body, 3);
            EXPECT_TRUE(defined.count(id)) << "places undefined character " << id;
            ++placedOnRoot;
        }
    }
    EXPECT_GE(placedOnRoot, 1);
}

TEST(StandInMovie, ScriptLoadsBothFilesTheLaunchPageNamesAsXml)
{
    const TMovie movie = readMovie(freshStandIn());
    ASSERT_EQ(movie.fault, "");
    const auto doAction =
        std::find_if(movie.tags.begin(), movie.tags.end(), [](const TTag& t) { return t.code == tagDoAction; });
    ASSERT_NE(doAction, movie.tags.end());
    const auto showFrame =
        std::find_if(movie.tags.begin(), movie.tags.end(), [](const TTag& t) { return t.code == tagShowFrame; });
    // With no ShowFrame at all, showFrame is end() and this check still holds.
    EXPECT_LT(doAction, showFrame) << "the script must belong to the first frame";

    std::string fault;
    const std::vector<TAction> actions = readActions(doAction->body, fault);
    ASSERT_EQ(fault, "");
    const std::vector<std::string> strings = pushedStrings(actions);
    for (const char* name : {"xogo", "preguntas", "XML", "load"})
        EXPECT_TRUE(contains(strings, name)) << name;
    EXPECT_EQ(count(actions, 0x40), 2) << "new XML() twice";
    EXPECT_EQ(count(actions, 0x52), 2) << "load() twice";
    // Each handler is stored as a member (onLoad) right after its body; a body length that is
    // off would swallow that store or cut the body short.
    EXPECT_TRUE(contains(strings, "onLoad"));
    // Exactly two functions are expected, and each body must be followed by code 0x4F. A body
    // length off by even one byte would put a different code there, or 0xFF when it runs past the
    // script.
    EXPECT_EQ(codesAfterFunctions(doAction->body, actions), (std::vector<std::uint8_t>{0x4F, 0x4F}));
}

TEST(StandInFiles, WritesMissingAndOlderStandInsAndLeavesEverythingElse)
{
    // The output of a fresh run; every file the tool writes or replaces must equal it byte for
    // byte.
    const TBytes current = freshStandIn();
    TBytes edited = firstStandIn;
    edited[30] = 0x00; // the white background made black: someone's own file now
    // Bytes that open as a compressed SWF but match neither known output, so the tool must leave
    // them untouched.
    const TBytes realEngine{'C', 'W', 'S', 9, 0x10, 0, 0, 0, 0x78, 0x9C, 1, 2, 3, 4};

    struct TCase {
        const char* name;
        std::optional<TBytes> before; // none: the file does not exist
        bool expectStandIn;           // otherwise the file must be as it was
        bool expectKeptMessage;
    };
    // Missing files and both earlier outputs are written with the current one; the first case also
    // lacks its folder, which the tool must create. Anything else is kept, even an empty file or
    // the old output with one byte changed, and each kept file is reported on stdout.
    const std::vector<TCase> cases{
        {"missing/vetrolo.swf", std::nullopt, true, false},
        {"older.swf", firstStandIn, true, false},
        {"current.swf", current, true, false},
        {"real.swf", realEngine, false, true},
        {"edited.swf", edited, false, true},
        {"empty.swf", TBytes{}, false, true},
    };

    const TScratch scratch;
    std::vector<fs::path> files;
    for (const TCase& c : cases) {
        files.push_back(scratch / c.name);
        if (c.before)
            writeBytes(files.back(), *c.before);
    }
    const TRun run = runTool(scratch, files);
    EXPECT_EQ(run.status, 0) << run.err;
    // Keeping a file is not an error, so nothing may reach stderr.
    EXPECT_EQ(run.err, "");

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(readBytes(files[i]), cases[i].expectStandIn ? current : *cases[i].before);
        // The message must appear for exactly the kept files and for no other.
        const std::string kept = files[i].string() + ": an engine is already there; left as it is\n";
        EXPECT_EQ(run.out.find(kept) != std::string::npos, cases[i].expectKeptMessage) << run.out;
    }
}

TEST(StandInFiles, AFileThatCannotBeWrittenFailsTheRunButNotTheOthers)
{
    const TScratch scratch;
    writeBytes(scratch / "plain", {'x'});
    const fs::path blocked = scratch / "plain" / "vetrolo.swf"; // its folder is a file
    const fs::path fine = scratch / "fine.swf";

    const TRun run = runTool(scratch, {blocked, fine});
    // Status 1 reports the failed file, yet the run still writes the other file.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(blocked.string() + ": cannot write the stand-in engine"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(blocked));
    EXPECT_EQ(readBytes(fine), freshStandIn());
}

TEST(StandInFiles, AWriteCutShortLeavesNoFileThatWouldPassForAnEngine)
{
    const TScratch scratch;
    const fs::path missing = scratch / "missing.swf";
    const fs::path older = scratch / "older.swf";
    writeBytes(older, firstStandIn);

    // No file may grow past 0 bytes; the signal is ignored so that writes fail instead.
    const TRun cut = runTool(scratch, {missing, older}, "trap '' XFSZ; ulimit -f 0; ");
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find(missing.string() + ": cannot write the stand-in engine"), std::string::npos) << cut.err;
    EXPECT_NE(cut.err.find(older.string() + ": cannot replace the older stand-in engine"), std::string::npos)
        << cut.err;
    // Neither a cut-off new file nor the older output with a cut-off replacement is left under
    // either name.
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(older));

    // So the next run without the limit puts the stand-in in both places.
    const TRun again = runTool(scratch, {missing, older});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(readBytes(missing), freshStandIn());
    EXPECT_EQ(readBytes(older), freshStandIn());
}

TEST(StandInFiles, WithoutFilesItPrintsUsage)
{
    const TScratch scratch;
    const TRun run = runTool(scratch, {});
    // With no files the tool exits with 2 and prints only the usage line on stderr.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "usage: make-standin-engine FILE...\n");
}

} // namespace
