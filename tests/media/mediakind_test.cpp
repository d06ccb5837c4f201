// The kind of a media file by its first bytes, and what the engine makes of it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "mediacheck.h"
#include "mediakind.h"
#include "medialist.h"

using namespace std::string_literals;

namespace {

const std::string kMedia = QUELVOR_MEDIA_FIXTURES "/";

TEST(MediaKind, RealFilesOfEachKindByTheirBytes)
{
    struct TCase {
        const char* file;
        TMediaKind kind;
        bool picture; // the engine shows it as a picture
        bool sound;   // the engine plays it as a sound
        bool extensionFits;
    };
    const TCase cases[] = {
        {"picture.jpg", TMediaKind::JPEG, true, false, true},
        {"picture.png", TMediaKind::PNG, true, false, true},
        {"picture.gif", TMediaKind::GIF, true, false, true},
        {"movie.swf", TMediaKind::SWF, true, false, true},
        {"sound.mp3", TMediaKind::MP3, false, true, true},
        {"tagged.mp3", TMediaKind::MP3, false, true, true},
        {"sound.wav", TMediaKind::WAV, false, false, true},
        {"sound.ogg", TMediaKind::Ogg, false, false, true},
        {"sound.flac", TMediaKind::FLAC, false, false, true},
        {"picture.bmp", TMediaKind::BMP, false, false, true},
        {"picture.webp", TMediaKind::WebP, false, false, true},
        {"picture.svg", TMediaKind::SVG, false, false, true},
        {"page.html", TMediaKind::HTML, false, false, true},
        {"empty.png", TMediaKind::Empty, false, false, true},
        // Names that lie: the bytes decide.
        {"jpeg-named.png", TMediaKind::JPEG, true, false, false},
        {"wav-named.mp3", TMediaKind::WAV, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        const TMediaKind kind = MediaKindOfFile(kMedia + c.file).value_or(TMediaKind::Unknown);
        EXPECT_EQ(kind, c.kind) << MediaKindName(kind);
        EXPECT_EQ(EngineCanLoad(TMediaUse::Picture, kind), c.picture);
        EXPECT_EQ(EngineCanLoad(TMediaUse::Sound, kind), c.sound);
        EXPECT_EQ(ExtensionFitsKind(c.file, kind), c.extensionFits);
    }
}

TEST(MediaKind, AFileThatCannotBeReadHasNoKind)
{
    // Its copy fails with the reason; a guess at its kind would be a second, wrong one.
    int error = 0;
    EXPECT_EQ(MediaKindOfFile(kMedia + "none.png", &error), std::nullopt);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(MediaKindOfFile(kMedia), std::nullopt); // a folder
}

// An ID3 tag of `size` bytes after its header, as taggers write them (size in 7-bit bytes).
std::string id3Tag(std::size_t size)
{
    std::string tag = "ID3\x03\x00\x00"s;
    for (int shift = 21; shift >= 0; shift -= 7)
        tag += static_cast<char>((size >> shift) & 0x7F);
    return tag + std::string(size, '\0');
}

TEST(MediaKind, BehindAnId3TagTheBytesThatFollowDecide)
{
    const std::string frame("\xFF\xFB\x90\x64", 4);
    const std::string wav = "RIFF\x24\0\0\0WAVEfmt "s;
    struct TCase {
        const char* what;
        std::string bytes;
        TMediaKind kind;
    };
    const TCase cases[] = {
        {"a frame", id3Tag(20) + frame, TMediaKind::MP3},
        {"padding past the tag, then a frame", id3Tag(20) + std::string(7, '\0') + frame, TMediaKind::MP3},
        {"a second tag, then a frame", id3Tag(5) + id3Tag(9) + frame, TMediaKind::MP3},
        {"a WAV renamed .mp3 and then tagged", id3Tag(20) + wav, TMediaKind::WAV},
        {"a FLAC", id3Tag(20) + "fLaC", TMediaKind::FLAC},
        {"garbage", id3Tag(20) + "hello", TMediaKind::Unknown},
        {"nothing", id3Tag(20), TMediaKind::Unknown},
        {"a tag cut short", "ID3", TMediaKind::Unknown},
        {"a tag's size cut short", id3Tag(20).substr(0, 15), TMediaKind::Unknown},
        {"not a tag's header", "ID3\x03\x00\x00\x80\x80\x80\x80"s + frame, TMediaKind::Unknown},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MediaKindOfBytes(c.bytes), c.kind) << c.what;
    // From the first bytes alone, a tag longer than they are is taken for an MP3's.
    EXPECT_EQ(MediaKindOfBytes((id3Tag(4000) + wav).substr(0, MediaKindBytes)), TMediaKind::MP3);
}

TEST(MediaKind, AFileIsReadBehindATagLongerThanItsFirstBytes)
{
    // A cover picture in the tag puts the sound thousands of bytes in.
    const std::string frame("\xFF\xFB\x90\x64", 4);
    const std::string wav = "RIFF\x24\0\0\0WAVEfmt "s;
    const std::string dir = testing::TempDir();
    for (const auto& [name, body, kind] : {std::tuple{"long-tag.mp3", frame, TMediaKind::MP3},
                                           std::tuple{"long-tag-wav.mp3", wav, TMediaKind::WAV}}) {
        const std::string path = dir + name;
        std::ofstream(path, std::ios::binary) << id3Tag(100000) << body;
        EXPECT_EQ(MediaKindOfFile(path), std::optional(kind)) << name;
        std::remove(path.c_str());
    }
}

TEST(MediaKind, BytesAtTheEdges)
{
    struct TCase {
        std::string head;
        TMediaKind kind;
    };
    const TCase cases[] = {
        {std::string("\xFF\xFB\x90\x64", 4), TMediaKind::MP3},     // MPEG-1 Layer III, 128 kbps
        {std::string("\xFF\xF3\x40\xC4", 4), TMediaKind::MP3},     // MPEG-2 Layer III
        {std::string("\xFF\xFD\x90\x64", 4), TMediaKind::Unknown}, // Layer II
        {std::string("\xFF\xF1\x50\x80", 4), TMediaKind::Unknown}, // AAC in ADTS: no layer
        {std::string("\xFF\xFB\xF0\x64", 4), TMediaKind::Unknown}, // forbidden bitrate
        {std::string("\xFF\xFB\x9C\x64", 4), TMediaKind::Unknown}, // reserved sample rate
        {std::string("\xFF\xFB", 2), TMediaKind::Unknown},         // cut short
        {"RIFF\x24\0\0\0WAVEfmt "s, TMediaKind::WAV},
        {"RIFF\x24\0\0\0AVI LIST"s, TMediaKind::Unknown},
        {"BM", TMediaKind::Unknown}, // two letters are no bitmap
        {"\xEF\xBB\xBF  <?xml version='1.0'?>\n<svg/>", TMediaKind::SVG},
        {"<?xml version='1.0'?><xogo/>", TMediaKind::Unknown},
        {"\n<HTML><body>", TMediaKind::HTML},
        {"hello", TMediaKind::Unknown},
        {"FWS", TMediaKind::Unknown},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MediaKindOfBytes(c.head), c.kind) << testing::PrintToString(c.head);
}

TEST(MediaKind, ExtensionsIgnoreLetterCaseAndFolders)
{
    EXPECT_TRUE(ExtensionFitsKind("media/FOTO.JPEG", TMediaKind::JPEG));
    EXPECT_TRUE(ExtensionFitsKind("a.b/c.Png", TMediaKind::PNG));
    EXPECT_FALSE(ExtensionFitsKind("a.png/c", TMediaKind::PNG)); // the dot stands in a folder name
    EXPECT_FALSE(ExtensionFitsKind("son", TMediaKind::MP3));
    EXPECT_TRUE(ExtensionFitsKind("anything.txt", TMediaKind::Unknown));
    EXPECT_EQ(MediaExtension("a.b/c.Png"), ".Png");
    EXPECT_EQ(MediaExtension("a.png/c"), "");
    EXPECT_EQ(MediaExtension("trail."), ".");
}

} // namespace

// What a build reports for one listed file: each use the engine cannot load it for, else a
// lying extension; an unreadable file is left to its failed copy.
TEST(MediaKind, ABuildNamesEachUseTheEngineCannotLoad)
{
    const std::string dir = testing::TempDir() + "kinds/";
    std::filesystem::create_directories(dir);
    const auto copyOf = [&](const char* fixture, const char* name) {
        std::filesystem::copy_file(kMedia + fixture, dir + name, std::filesystem::copy_options::overwrite_existing);
        return dir + name;
    };
    using U = TMediaUse;
    struct TCase {
        const char* what;
        std::string path;
        std::vector<U> uses;
        std::vector<U> unloadableFor;
        bool misnamed;
    };
    const TCase cases[] = {
        {"a WAV sound", copyOf("sound.wav", "a.wav"), {U::Sound}, {U::Sound}, false},
        {"a WAV named .mp3: the graver fault alone", copyOf("sound.wav", "b.mp3"), {U::Sound}, {U::Sound}, false},
        {"an MP3 as sound and picture", copyOf("sound.mp3", "c.mp3"), {U::Sound, U::Picture}, {U::Picture}, false},
        {"a JPEG named .png", copyOf("jpeg-named.png", "d.png"), {U::Picture}, {}, true},
        {"a PNG as a sound and a picture", copyOf("picture.png", "e.png"), {U::Picture, U::Sound}, {U::Sound}, false},
        {"a good picture", copyOf("picture.gif", "f.gif"), {U::Picture}, {}, false},
        {"a file that is not there", dir + "none.png", {U::Picture}, {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMediaList list;
        for (const U use : c.uses)
            list.Add(c.path, use);
        TExaminedFile file(c.path);
        const TEntryFindings found =
            CheckMediaEntry(c.path, dir, list.UsedAs(0, U::Picture), list.UsedAs(0, U::Sound), file);
        EXPECT_EQ(found.unloadable, c.unloadableFor);
        EXPECT_EQ(found.misnamed, c.misnamed);
    }
    std::filesystem::remove_all(dir);
}
