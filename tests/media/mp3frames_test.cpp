// The frame walk of MP3s made in the test by lame and ffmpeg, against what ffprobe counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "examinedfile.h"
#include "mp3frames.h"
#include "tempfolder.h"
#include "testsounds.h"

namespace {

// The audio frames ffprobe's demuxer reads (an encoder's Xing or Info frame is not one).
std::size_t ProbedFrames(const std::string& path)
{
    std::string out;
    // ffprobe prints the count of audio packets it read as a bare number, and std::stoul throws if
    // the output is anything else.
    RunTestTool({"ffprobe", "-v", "error", "-select_streams", "a", "-count_packets", "-show_entries",
                 "stream=nb_read_packets", "-of", "csv=p=0", path},
                &out);
    return std::stoul(out);
}

// Walked both ways, in memory and through the file's own descriptor, which must agree.
std::optional<TMP3Frames> Walk(const std::string& path)
{
    const std::optional<TMP3Frames> inMemory = ReadMP3Frames(ReadTestFile(path));
    TExaminedFile file(path);
    // The descriptor-based walk reads the file in pieces, so it must reach the same result as the
    // in-memory walk over the whole file.
    const std::optional<TMP3Frames> read = ReadMP3Frames(file);
    // The two walks must also fail together, so a failure in one walk alone is reported.
    EXPECT_EQ(inMemory.has_value(), read.has_value());
    if (inMemory && read) {
        EXPECT_EQ(inMemory->frames, read->frames);
        EXPECT_EQ(inMemory->sampleRates, read->sampleRates);
        EXPECT_EQ(inMemory->bitRates, read->bitRates);
        EXPECT_EQ(inMemory->channels, read->channels);
        EXPECT_EQ(inMemory->vbrHeader, read->vbrHeader);
        EXPECT_EQ(inMemory->firstFrame, read->firstFrame);
        EXPECT_EQ(inMemory->whole, read->whole);
        EXPECT_DOUBLE_EQ(inMemory->seconds, read->seconds);
    }
    // Callers get the descriptor walk's result. Its fields were just checked against the in-memory
    // walk, including on success.
    return read;
}

TEST(MP3Frames, EncodedFilesOfEachRateModeAndTag)
{
    struct TCase {
        const char* name;
        TToneMP3 tone;
    };
    // A kbits of 0 makes a VBR file, as the check below shows. The boolean is whether the file
    // starts with an ID3 tag, and the optional last number is the tone's length in seconds.
    const TCase cases[] = {
        {"lame 44.1 kHz mono CBR", {44100, 1, TEncoder::Lame, 64, false}},
        {"lame 48 kHz stereo CBR tagged", {48000, 2, TEncoder::Lame, 128, true}},
        {"lame 22.05 kHz mono VBR", {22050, 1, TEncoder::Lame, 0, false}},
        {"lame 11.025 kHz mono CBR (MPEG 2.5)", {11025, 1, TEncoder::Lame, 16, false}},
        {"lame 8 kHz mono CBR (MPEG 2.5)", {8000, 1, TEncoder::Lame, 8, true}},
        {"ffmpeg 48 kHz mono CBR", {48000, 1, TEncoder::FFmpeg, 64, false}},
        {"ffmpeg 44.1 kHz stereo VBR tagged", {44100, 2, TEncoder::FFmpeg, 0, true}},
        {"ffmpeg 22.05 kHz stereo CBR tagged", {22050, 2, TEncoder::FFmpeg, 32, true}},
        // Larger than the pieces a file is read in.
        {"lame 44.1 kHz stereo CBR, 20 s", {44100, 2, TEncoder::Lame, 128, true, 20}},
        {"ffmpeg 48 kHz stereo VBR, 20 s", {48000, 2, TEncoder::FFmpeg, 0, false, 20}},
    };
    const TTempFolder folder;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes over the same file in the one temporary folder.
        const std::string path = folder / "tone.mp3";
        MakeToneMP3(path, c.tone);
        const std::optional<TMP3Frames> frames = Walk(path);
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->frames, ProbedFrames(path));
        EXPECT_EQ(frames->sampleRates, std::set<int>{c.tone.rate});
        EXPECT_EQ(frames->channels, std::set<int>{c.tone.channels});
        EXPECT_TRUE(frames->whole);
        // The encoders add a frame or two of delay and padding to the tone.
        EXPECT_GE(frames->seconds, c.tone.seconds);
        EXPECT_LT(frames->seconds, c.tone.seconds + 0.2);
        // A CBR file must show only its one bit rate and no VBR header. A VBR file must show a VBR
        // header and must not count as constant.
        if (c.tone.kbits) {
            EXPECT_EQ(frames->bitRates, std::set<int>{c.tone.kbits});
            EXPECT_FALSE(frames->vbrHeader);
            EXPECT_TRUE(frames->ConstantBitRate());
        } else {
            EXPECT_TRUE(frames->vbrHeader);
            EXPECT_FALSE(frames->ConstantBitRate());
        }
        const std::string bytes = ReadTestFile(path);
        // With a tag in front, the file starts with "ID3" and the first frame lies past offset 0.
        EXPECT_EQ(bytes.substr(0, 3) == "ID3", c.tone.id3);
        EXPECT_EQ(frames->firstFrame > 0, c.tone.id3);
        // The assert keeps the index below in range. The first frame's byte must be 0xFF, where a
        // frame's sync bits begin.
        ASSERT_LT(static_cast<std::size_t>(frames->firstFrame), bytes.size());
        EXPECT_EQ(static_cast<unsigned char>(bytes[static_cast<std::size_t>(frames->firstFrame)]), 0xFF);
    }
}

// An ID3v2 tag of one text frame; `footer` sets its footer flag and appends the footer.
std::string Id3v2Tag(const std::string& title, bool footer)
{
    std::string frame = "TIT2";
    const std::size_t size = title.size() + 1;
    // The frame header is a 4-byte size whose low byte alone is set, two zero flag bytes, then the
    // text's encoding byte. The size counts that encoding byte and the title, which is why it is
    // title.size() + 1.
    frame += std::string{'\0', '\0', '\0', static_cast<char>(size), '\0', '\0', '\x03'} + title;
    // The tag size is written in 7-bit bytes and only the low two are used. For "Un", the frame is
    // 4 + 4 + 2 + 1 + 2 = 13 bytes, giving {0, 0, 0, 13}.
    const char sizeBytes[4] = {0, 0, static_cast<char>(frame.size() >> 7), static_cast<char>(frame.size() & 0x7F)};
    const std::string header = std::string("ID3\x04\x00", 5) + static_cast<char>(footer ? 0x10 : 0) +
                               std::string(sizeBytes, 4);
    // The footer repeats the header with "ID3" reversed, so a tag for "Un" is 23 bytes, or 33 with
    // the footer.
    return header + frame + (footer ? "3DI" + header.substr(3) : "");
}

std::string LittleEndian(unsigned value)
{
    // The low byte comes first. For example, 2000 (0x7D0) gives the bytes 0xD0, 0x07, 0, 0.
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// An APEv2 tag of one item, with its header and footer.
std::string ApeTag()
{
    // The item is the value length 3, zero flags, the key "Title" with its terminating NUL (6
    // bytes), then the value: 17 bytes in all.
    const std::string item = LittleEndian(3) + LittleEndian(0) + std::string("Title", 6) + "Ton";
    // The tag size counts the item and the 32-byte footer but not the header, giving 17 + 32 = 49.
    const unsigned size = static_cast<unsigned>(item.size()) + 32;
    const auto frame = [&](unsigned flags) {
        // This makes a 32-byte header or footer: 8 bytes of text, four 4-byte fields and 8 zero
        // bytes. The header's flags have the extra bit that marks it as the header.
        return "APETAGEX" + LittleEndian(2000) + LittleEndian(size) + LittleEndian(1) + LittleEndian(flags) +
               std::string(8, '\0');
    };
    return frame(0xA0000000u) + item + frame(0x80000000u);
}

TEST(MP3Frames, TagsInFrontAndBehindAreNoFrames)
{
    const TTempFolder folder;
    const std::string plain = folder / "plain.mp3";
    MakeToneMP3(plain, {44100, 1, TEncoder::Lame, 64, false});
    const std::optional<TMP3Frames> bare = ReadMP3Frames(ReadTestFile(plain));
    ASSERT_TRUE(bare);
    // An ID3v1 tag is 128 bytes at the file's end, made up of "TAG" and 125 filler bytes.
    const std::string id3v1 = "TAG" + std::string(125, ' ');
    struct TCase {
        const char* name;
        std::string front, back;
    };
    const TCase cases[] = {
        {"two ID3v2 tags, the second with a footer", Id3v2Tag("Un", false) + Id3v2Tag("Dous", true), ""},
        {"zero padding behind the tag", Id3v2Tag("Un", false) + std::string(40, '\0'), ""},
        {"an ID3v1 tag behind", "", id3v1},
        {"an APE tag and an ID3v1 tag behind", Id3v2Tag("Un", true), ApeTag() + id3v1},
        {"an APE tag behind", "", ApeTag()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "tagged.mp3";
        WriteTestFile(path, c.front + ReadTestFile(plain) + c.back);
        const std::optional<TMP3Frames> frames = Walk(path);
        ASSERT_TRUE(frames);
        EXPECT_EQ(frames->frames, bare->frames);
        // Tags in front only move the first frame, by exactly their length. Tags behind change
        // neither the frame count nor whether the file is whole.
        EXPECT_EQ(frames->firstFrame, static_cast<long long>(c.front.size()));
        EXPECT_TRUE(frames->whole);
        EXPECT_EQ(frames->bitRates, bare->bitRates);
    }
}

TEST(MP3Frames, DamageAndMixedRatesAreSeen)
{
    const TTempFolder folder;
    const std::string first = folder / "first.mp3", second = folder / "second.mp3";
    MakeToneMP3(first, {44100, 1, TEncoder::Lame, 64, false});
    MakeToneMP3(second, {48000, 1, TEncoder::FFmpeg, 64, false, 1, false});
    const std::size_t firstFrames = ProbedFrames(first), secondFrames = ProbedFrames(second);
    const std::string a = ReadTestFile(first), b = ReadTestFile(second);

    const std::string joined = folder / "joined.mp3";
    // Two whole files joined end to end keep every frame, report both sample rates and still count
    // as whole.
    WriteTestFile(joined, a + b);
    std::optional<TMP3Frames> frames = Walk(joined);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->frames, firstFrames + secondFrames);
    EXPECT_EQ(frames->sampleRates, (std::set<int>{44100, 48000}));
    EXPECT_TRUE(frames->whole);

    // The frames behind bytes of no frame still count.
    const std::string damaged = folder / "damaged.mp3";
    // The walk finds its way past the 300 stray bytes to the second file's frames, but the stray
    // bytes mark the file as not whole.
    WriteTestFile(damaged, a + std::string(300, 'x') + b);
    frames = Walk(damaged);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->frames, firstFrames + secondFrames);
    EXPECT_EQ(frames->sampleRates, (std::set<int>{44100, 48000}));
    EXPECT_FALSE(frames->whole);

    // Cut in its last frame: that frame is not counted.
    const std::string cut = folder / "cut.mp3";
    // Cutting 20 bytes leaves the last frame incomplete, so the count drops by exactly one and the
    // file is no longer whole.
    WriteTestFile(cut, a.substr(0, a.size() - 20));
    frames = Walk(cut);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->frames, firstFrames - 1);
    EXPECT_EQ(frames->sampleRates, std::set<int>{44100});
    EXPECT_FALSE(frames->whole);
}

TEST(MP3Frames, NoFramesNoWalk)
{
    const TTempFolder folder;
    const std::string wav = folder / "tone.wav";
    // ffmpeg writes a 0.2-second sine tone as a WAV file, which has no MP3 frames.
    RunTestTool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=0.2", wav});
    const std::string mp3 = folder / "tone.mp3";
    MakeToneMP3(mp3, {44100, 1, TEncoder::Lame, 64, false});
    struct TCase {
        const char* name;
        std::string bytes;
    };
    const TCase cases[] = {
        {"empty", ""},
        {"a WAV", ReadTestFile(wav)},
        {"a WAV behind an ID3 tag", Id3v2Tag("Un", false) + ReadTestFile(wav)},
        {"an ID3 tag alone", Id3v2Tag("Un", false)},
        {"text", "no son\n"},
        {"an MP3 behind bytes of no frame", "xx" + ReadTestFile(mp3)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "file.mp3";
        WriteTestFile(path, c.bytes);
        EXPECT_FALSE(Walk(path));
    }
    // A folder has no bytes to read.
    TExaminedFile notAFile(folder.path().string());
    // A folder opens as a TExaminedFile, but reading it yields no bytes and so no frames.
    EXPECT_FALSE(ReadMP3Frames(notAFile));
}

} // namespace
