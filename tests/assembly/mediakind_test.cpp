// The kind of a media file by its first bytes, and what the engine makes of it.
#include <gtest/gtest.h>

#include <string>

#include "mediakind.h"

using namespace std::string_literals;

namespace {

const std::string kMedia = QUELVOR_ASSEMBLY_FIXTURES "/media/";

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
        const TMediaKind kind = MediaKindOfFile(kMedia + c.file);
        EXPECT_EQ(kind, c.kind) << MediaKindName(kind);
        EXPECT_EQ(EngineCanLoad(TMediaUse::Picture, kind), c.picture);
        EXPECT_EQ(EngineCanLoad(TMediaUse::Sound, kind), c.sound);
        EXPECT_EQ(ExtensionFitsKind(c.file, kind), c.extensionFits);
    }
    EXPECT_EQ(MediaKindOfFile(kMedia + "none.png"), TMediaKind::Unknown);
    EXPECT_EQ(MediaKindOfFile(kMedia), TMediaKind::Unknown); // a folder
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
}

} // namespace
