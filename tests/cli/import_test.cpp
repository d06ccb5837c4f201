// quelvor-cli import: pictures made in the test brought into a folder by the built program.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cli_run.h"
#include "exfatdisk.h"
#include "mp3frames.h"
#include "testpictures.h"
#include "testspeech.h"

namespace fs = std::filesystem;

namespace {

// Writes the picture in the given Qt format; EXPECT rather than ASSERT, so a missing writer fails
// the test while the path is still returned.
std::string picture(const ScratchDir& dir, const std::string& name, const QImage& image, const char* format)
{
    const std::string path = (dir.path() / name).string();
    EXPECT_TRUE(WritePicture(image, format, path)) << "Qt has no writer for " << format;
    return path;
}

// Direct entries only, sorted, so a comparison does not depend on the order the directory lists
// them in.
std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The statuses these runs expect: 3 when some files were refused, 0 when all were taken, 1 when
// none was.
TEST(CliImport, SaysForEachFileItsNewNameAndWhatWasDoneOrWhyItWasRefused)
{
    ScratchDir dir;
    fs::create_directory(dir.path() / "media");
    const std::string media = (dir.path() / "media").string();
    // 4032x3024 and 1024x768 share the 4:3 ratio, so the expected shrink keeps the shape.
    const std::string sideways = dir.write("Foto 1.JPG", SidewaysJPEG(QuadrantPicture(4032, 3024)));
    const std::string bmp = picture(dir, "Debuxo.bmp", QuadrantPicture(200, 100), "bmp");
    const std::string png = picture(dir, "logo.png", QuadrantPicture(100, 100, true), "png");
    const std::string text = dir.write("notas.txt", "nada\n");

    const CliResult some = RunCli({"import", sideways, bmp, png, text, "--into", media});
    EXPECT_EQ(some.status, 3) << some.err;
    // One line per argument, in order; new names are lower case, and a converted BMP takes the
    // .jpg extension.
    EXPECT_EQ(LinesOf(some.out), (std::vector<std::string>{
                                     "\"" + sideways + "\" -> \"foto 1.jpg\": rotated, shrunk from 4032x3024 to 1024x768",
                                     "\"" + bmp + "\" -> \"debuxo.jpg\": converted from BMP to JPEG",
                                     "\"" + png + "\" -> \"logo.png\": copied as it is",
                                     "\"" + text + "\": refused: neither a picture nor a sound any decoder reads (its bytes say: unknown)",
                                 }));
    // A PNG copied as it is must keep its exact bytes.
    EXPECT_EQ(ReadFile(media + "/logo.png"), ReadFile(png));

    // Again: the same bytes are found, and nothing is added or replaced.
    const std::map<std::string, std::string> before = FilesUnder(media);
    const CliResult all = RunCli({"import", sideways, png, "--into", media});
    EXPECT_EQ(all.status, 0) << all.err;
    // Index 1 is the PNG, the second file argument.
    EXPECT_EQ(LinesOf(all.out)[1], "\"" + png + "\" -> \"logo.png\": the same bytes are already there");
    EXPECT_EQ(FilesUnder(media), before);

    // Both files are refused, a text file and a missing one, so the status is 1 with two lines.
    const CliResult none = RunCli({"import", text, (dir.path() / "non-existe.jpg").string(), "--into", media});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(LinesOf(none.out).size(), 2u);
}

// Sounds by the same command, told from pictures by their bytes: a phone's M4A, a recorder's
// WAV and an MP3 that already plays, with what was done to each.
TEST(CliImport, SoundsAreConvertedTrimmedOrCopiedAndSaySo)
{
    ScratchDir dir;
    fs::create_directory(dir.path() / "media");
    const std::string media = (dir.path() / "media").string();
    // As the regex below reads them, the last two arguments are the seconds of silence before and
    // after the voice.
    const TSpeech speech = MakeSpeech(dir.path(), "voz.wav", "O gato está enriba da mesa.", 1.0, 1.5);
    ASSERT_TRUE(speech.failure.empty()) << speech.failure;
    const std::string m4a = (dir.path() / "Nota de voz.m4a").string();
    const std::string wav = (dir.path() / "Gravación.wav").string();
    const std::string bare = (dir.path() / "ben.wav").string();
    const std::string mp3 = (dir.path() / "ben.mp3").string();
    std::string said;
    // AAC at 48000 Hz stereo in an M4A, as a phone records it.
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-i", speech.path, "-ar", "48000", "-ac", "2", "-c:a", "aac", m4a}, said)) << said;
    ASSERT_TRUE(RunTool({"sox", speech.path, "-r", "48000", "-c", "2", wav}, said)) << said;
    ASSERT_TRUE(RunTool({"espeak-ng", "-v", "es", "-w", bare, "Ben!"}, said)) << said;
    // Without ffmpeg's own tag, so that there is nothing to leave out of it.
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-i", bare, "-ar", "44100", "-ac", "1", "-b:a", "64k", "-id3v2_version", "0",
                         "-write_id3v1", "0", mp3},
                        said))
        << said;
    const std::string text = dir.write("notas.txt", "nada\n");

    const CliResult r = RunCli({"import", m4a, wav, mp3, text, "--into", media});
    EXPECT_EQ(r.status, 3) << r.err;
    const std::vector<std::string> lines = LinesOf(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // About 1 s and 1.5 s of silence less the pad, and espeak-ng's own around its voice.
    const std::string trimmed = R"(; silence trimmed \(0\.[89] s at the start, 1\.[4-7] s at the end\))";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("\"" + m4a + R"(" -> "nota de voz.mp3": converted from AAC, 48000 Hz, stereo, 0:0[0-9]\.[0-9])" + trimmed)))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("\"" + wav + R"(" -> "gravación.mp3": converted from WAV, 48000 Hz, stereo, 0:0[0-9]\.[0-9])" + trimmed)))
        << lines[1];
    EXPECT_EQ(lines[2], "\"" + mp3 + "\" -> \"ben.mp3\": copied as it is");
    EXPECT_EQ(lines[3], "\"" + text + "\": refused: neither a picture nor a sound any decoder reads (its bytes say: unknown)");
    EXPECT_EQ(ReadFile(media + "/ben.mp3"), ReadFile(mp3));
    for (const char* name : {"nota de voz.mp3", "gravación.mp3"}) {
        // Each converted sound must read as one sample rate, one channel count and one bit rate,
        // constant and whole.
        const std::optional<TMP3Frames> frames = ReadMP3Frames(ReadFile(media + "/" + name));
        ASSERT_TRUE(frames.has_value()) << name;
        EXPECT_EQ(frames->sampleRates, std::set<int>{44100}) << name;
        EXPECT_EQ(frames->channels, std::set<int>{1}) << name;
        EXPECT_EQ(frames->bitRates, std::set<int>{64}) << name;
        EXPECT_TRUE(frames->ConstantBitRate() && frames->whole) << name;
    }

    // Again: nothing is added or replaced, and a silent recording is refused.
    ASSERT_TRUE(RunTool({"sox", "-n", "-r", "44100", "-c", "1", (dir.path() / "silencio.wav").string(), "trim", "0", "2"}, said)) << said;
    const std::map<std::string, std::string> before = FilesUnder(media);
    const CliResult again = RunCli({"import", mp3, wav, (dir.path() / "silencio.wav").string(), "--into", media});
    // 3 because the silent file is refused; the WAV is converted again and its result found to
    // match what is already there.
    EXPECT_EQ(again.status, 3) << again.err;
    const std::vector<std::string> againLines = LinesOf(again.out);
    ASSERT_EQ(againLines.size(), 3u) << again.out;
    EXPECT_EQ(againLines[0], "\"" + mp3 + "\" -> \"ben.mp3\": the same bytes are already there");
    EXPECT_NE(againLines[1].find("-> \"gravación.mp3\": converted from WAV"), std::string::npos) << againLines[1];
    EXPECT_NE(againLines[1].find("; already there, the same bytes"), std::string::npos) << againLines[1];
    EXPECT_EQ(againLines[2], "\"" + (dir.path() / "silencio.wav").string() + "\": refused: silent: nothing in it is loud enough to be heard");
    // The repeated conversion added no second copy.
    EXPECT_EQ(FilesUnder(media), before);
}

TEST(CliImport, UsageErrors)
{
    ScratchDir dir;
    const std::string photo = picture(dir, "a.jpg", QuadrantPicture(10, 10), "jpeg");
    // No files, no --into, no files before --into, --into with no folder, --into naming a file,
    // and a missing folder: each must give status 2 and a message on standard error.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"import"},
             {"import", photo},
             {"import", "--into", dir.path().string()},
             {"import", photo, "--into"},
             {"import", photo, "--into", photo},
             {"import", photo, "--into", (dir.path() / "no-such-folder").string()},
         }) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_FALSE(r.err.empty());
    }
    // None of these refused runs may leave anything beside the one picture.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"a.jpg"});
}

// A stick holds no unnamed files: the new file is written under a temporary name and renamed
// into place, never over the author's file of the name in another letter case.
TEST(CliImport, OntoARealExFatStickNothingIsReplacedAndNoTemporaryIsLeft)
{
    ScratchDir dir;
    // A mounted exFAT image, where names that differ only in letter case are the same file.
    TExFatDisk stick(dir.path());
    ASSERT_TRUE(stick.Mounted()) << stick.Failure();
    const fs::path media = stick.Folder() / "media";
    fs::create_directory(media);
    {
        // An author's file whose name matches gato.jpg except for letter case.
        std::ofstream(media / "GATO.jpg", std::ios::binary) << "the author's";
    }
    const std::string gato = picture(dir, "gato.webp", QuadrantPicture(640, 480), "webp");
    const CliResult r = RunCli({"import", gato, "--into", media.string()});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // gato.jpg would land on GATO.jpg on this disk, so the next free name, gato (2).jpg, is
    // expected.
    EXPECT_EQ(LinesOf(r.out), std::vector<std::string>{"\"" + gato + "\" -> \"gato (2).jpg\": converted from WebP to JPEG"});
    EXPECT_EQ(ReadFile(media / "GATO.jpg"), "the author's");
    // Exactly these two names, so no temporary file is left behind.
    EXPECT_EQ(namesIn(media), (std::vector<std::string>{"GATO.jpg", "gato (2).jpg"}));
}

// What the hostile tester found, each said on its line: a photo's place and a sound's tags left
// behind, a picture cut short, a link, a sound no decoder makes anything of.
TEST(CliImport, SaysWhatWasLeftBehindAndWhyACutShortPictureOrALinkIsRefused)
{
    ScratchDir dir;
    fs::create_directory(dir.path() / "media");
    const std::string media = (dir.path() / "media").string();
    // Plain text put into both the photo and the sound, so that its absence from the outputs can
    // be searched for.
    const std::string where = "GPS 42.8806 N 8.5449 W";
    const std::string plainPhoto = EncodedPicture(QuadrantPicture(800, 600), "jpeg");
    // Added as an EXIF segment and a 0xFE comment segment; removing both must give back plainPhoto
    // byte for byte.
    const std::string photo = dir.write("Foto.jpg", WithJpegSegments(plainPhoto, {ExifSegment(where), JpegSegment(0xFE, where)}));
    const std::string detailed = EncodedPicture(DetailedPicture(1024, 768), "jpeg");
    // Only the first tenth of a detailed JPEG's bytes, so the picture data ends early.
    const std::string cut = dir.write("cortada.jpg", detailed.substr(0, detailed.size() / 10));

    const TSpeech speech = MakeSpeech(dir.path(), "ben.wav", "Ben!", 0, 0.1);
    ASSERT_TRUE(speech.failure.empty()) << speech.failure;
    const std::string tagged = (dir.path() / "ben.mp3").string();
    const std::string m4a = (dir.path() / "nota.m4a").string();
    std::string said;
    // Tagged with the comment in ID3v2 and, through -write_id3v1 1, at the end of the file as
    // well.
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-i", speech.path, "-ar", "44100", "-ac", "1", "-b:a", "64k", "-metadata",
                         "comment=" + where, "-write_id3v1", "1", tagged},
                        said))
        << said;
    // An M4A whose AAC frames were lost: its boxes still say AAC, and no frame decodes.
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-i", speech.path, "-c:a", "aac", m4a}, said)) << said;
    std::string lost = ReadFile(m4a);
    // Box type names in the MP4 container; each is preceded by its 4-byte size.
    const std::size_t mdat = lost.find("mdat"), moov = lost.find("moov");
    ASSERT_NE(mdat, std::string::npos);
    // Zeros from just after "mdat" up to the size field of "moov", or to the end when moov comes
    // first, so the audio is gone while the boxes remain.
    std::fill(lost.begin() + std::ptrdiff_t(mdat + 4), moov > mdat ? lost.begin() + std::ptrdiff_t(moov - 4) : lost.end(), '\0');
    const std::string silentM4a = dir.write("perdida.m4a", lost);

    const std::string pictureLink = (dir.path() / "ligazon.jpg").string(), soundLink = (dir.path() / "ligazon.mp3").string();
    // Links to files that are accepted on their own, so only being a link can cause the refusal.
    fs::create_symlink(photo, pictureLink);
    fs::create_symlink(tagged, soundLink);

    const CliResult r = RunCli({"import", photo, tagged, cut, pictureLink, soundLink, silentM4a, "--into", media});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(LinesOf(r.out), (std::vector<std::string>{
                                  "\"" + photo + "\" -> \"foto.jpg\": copied as it is, metadata removed",
                                  "\"" + tagged + "\" -> \"ben.mp3\": copied as it is, metadata removed",
                                  "\"" + cut + "\": refused: cut short: the file ends before the picture does",
                                  "\"" + pictureLink + "\": refused: a symbolic link: bring in the file it leads to",
                                  "\"" + soundLink + "\": refused: a symbolic link: bring in the file it leads to",
                                  "\"" + silentM4a + "\": refused: an AAC sound that could not be decoded",
                              }));
    // The stripped photo equals the JPEG as it was before the segments were added.
    EXPECT_EQ(ReadFile(media + "/foto.jpg"), plainPhoto);
    const std::string sound = ReadFile(media + "/ben.mp3");
    EXPECT_EQ(sound.find(where), std::string::npos);
    // No ID3v2 header at the start of the copy.
    EXPECT_NE(sound.substr(0, 3), "ID3");
    // Refused files and links leave nothing behind in the folder.
    EXPECT_EQ(namesIn(media), (std::vector<std::string>{"ben.mp3", "foto.jpg"}));
}

} // namespace
