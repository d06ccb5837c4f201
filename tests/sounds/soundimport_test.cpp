// Real sounds of every kind a phone or a recorder writes, brought into a media folder as the
// engine plays them: constant-bit-rate mono MP3 at 44.1 kHz, silence trimmed, never over a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <thread>

#include "examinedfile.h"
#include "mp3frames.h"
#include "silencetrim.h"
#include "soundimport.h"
#include "tempfolder.h"
#include "testspeech.h"

namespace fs = std::filesystem;

namespace {

constexpr double kFrameSeconds = 1152.0 / 44100;
constexpr double kLead = 1.5, kTail = 2.0; // the silence sox puts around the speech

// A folder of originals, with speech padded with silence, and a media folder beside it.
struct TSoundFolders {
    TTempFolder root;
    std::string media;
    TSpeech speech;
    TSoundFolders() : media(root / "media")
    {
        fs::create_directory(media);
        speech = MakeSpeech(root.path(), "voz.wav", "Cal destes animais vive no mar?", kLead, kTail);
    }
    // Runs a tool that makes `name` from the speech; its path, or empty with the failure added.
    std::string make(const std::string& name, std::vector<std::string> argv) const
    {
        const std::string path = root / name;
        for (std::string& a : argv) {
            if (a == "IN")
                a = speech.path;
            else if (a == "OUT")
                a = path;
        }
        std::string output;
        if (!RunTool(argv, output)) {
            ADD_FAILURE() << argv[0] << " could not make " << name << ": " << output;
            return {};
        }
        return path;
    }
    std::size_t filesInMedia() const { return std::size_t(std::distance(fs::directory_iterator(media), {})); }
};

// What the engine will be given: every frame 44.1 kHz, mono, 64 kbit/s, no header of variable
// bit rate, frames back to back, as long as what was kept, and a voice in it that starts at once.
void expectPlaysRight(const std::string& path, double keptSeconds)
{
    TExaminedFile file(path);
    const std::optional<TMP3Frames> frames = ReadMP3Frames(file);
    ASSERT_TRUE(frames.has_value()) << path << " holds no MP3 frame";
    EXPECT_EQ(frames->sampleRates, std::set<int>{44100}) << path;
    EXPECT_EQ(frames->channels, std::set<int>{1}) << path;
    EXPECT_EQ(frames->bitRates, std::set<int>{64}) << path;
    EXPECT_FALSE(frames->vbrHeader) << path;
    EXPECT_TRUE(frames->whole) << path;
    // Frames alone: no ID3 or APE tag before or after them.
    EXPECT_EQ(frames->firstFrame, 0) << path;
    EXPECT_EQ(frames->framesEnd, file.Status().st_size) << path;
    // LAME adds its delay and pads the last frame: at most three frames more than was kept.
    EXPECT_GE(frames->seconds, keptSeconds - kFrameSeconds) << path;
    EXPECT_LE(frames->seconds, keptSeconds + 3 * kFrameSeconds) << path;

    const std::optional<std::vector<std::int16_t>> decoded = DecodedByFFmpeg(path);
    ASSERT_TRUE(decoded.has_value()) << "ffmpeg cannot decode " << path;
    EXPECT_NEAR(double(decoded->size()) / 44100, keptSeconds, 2 * kFrameSeconds) << path;
    EXPECT_GT(LoudestDecibels(*decoded), -30.0) << path << " is silent";
    EXPECT_LE(SecondsBeforeSound(*decoded), SilencePadSeconds + 0.03) << path << " starts late";
}

struct TKindCase {
    const char* what;
    const char* name;
    std::vector<std::string> tool; // IN is the padded speech, OUT the file made
    const char* fromKind;
    int fromRate, fromChannels;
    bool variable;
};

TEST(SoundImport, EachKindBecomesAConstantMonoMP3WithItsSilenceTrimmed)
{
    TSoundFolders f;
    ASSERT_TRUE(f.speech.failure.empty()) << f.speech.failure;
    const std::vector<TKindCase> cases{
        {"a recorder's WAV", "Gravación 1.WAV", {"sox", "IN", "-r", "48000", "-c", "2", "-b", "24", "OUT"}, "WAV", 48000, 2, false},
        {"a FLAC", "voz.flac", {"sox", "IN", "-r", "44100", "OUT"}, "FLAC", 44100, 1, false},
        {"an Opus voice note", "nota.opus", {"ffmpeg", "-v", "error", "-i", "IN", "-c:a", "libopus", "-b:a", "32k", "OUT"}, "Opus", 48000, 1, false},
        {"a phone's M4A", "Nota de voz.m4a", {"ffmpeg", "-v", "error", "-i", "IN", "-ar", "48000", "-ac", "2", "-c:a", "aac", "-b:a", "96k", "OUT"}, "AAC", 48000, 2, false},
        {"an AMR memo", "memo.amr", {"sox", "IN", "-r", "8000", "-c", "1", "-t", "amr-nb", "-C", "7", "OUT"}, "AMR", 8000, 1, false},
        {"an MP3 at 48 kHz", "video.mp3", {"ffmpeg", "-v", "error", "-i", "IN", "-ar", "48000", "-c:a", "libmp3lame", "-b:a", "128k", "OUT"}, "MP3", 48000, 1, false},
        {"an MP3 of variable bit rate", "vbr.mp3", {"ffmpeg", "-v", "error", "-i", "IN", "-ar", "44100", "-c:a", "libmp3lame", "-q:a", "5", "OUT"}, "MP3", 44100, 1, true},
        {"a constant MP3 at 44.1 kHz that starts with silence", "lento.mp3", {"ffmpeg", "-v", "error", "-i", "IN", "-ar", "44100", "-c:a", "libmp3lame", "-b:a", "64k", "OUT"}, "MP3", 44100, 1, false},
    };
    for (const TKindCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = f.make(c.name, c.tool);
        if (source.empty())
            continue;
        const std::string before = ReadTestFile(source);
        const TSoundImport r = ImportSound(source, f.media);
        ASSERT_EQ(r.outcome, TSoundOutcome::Written) << int(r.refusal) << " " << r.kind;
        EXPECT_EQ(fs::path(r.name).extension(), ".mp3");
        EXPECT_EQ(r.fromKind, c.fromKind);
        EXPECT_EQ(r.fromRate, c.fromRate);
        EXPECT_EQ(r.fromChannels, c.fromChannels);
        EXPECT_EQ(r.fromVariable, c.variable);
        EXPECT_EQ(r.converted, std::string(c.fromKind) != "MP3" || c.fromRate != 44100);
        EXPECT_NEAR(r.fromSeconds, f.speech.seconds, 0.1);
        // What was cut is the silence sox and espeak-ng put there, less the pad, and only that.
        EXPECT_NEAR(r.trimmedLead, kLead + f.speech.speechLead - SilencePadSeconds, 0.06);
        EXPECT_GE(r.trimmedTail, kTail - SilencePadSeconds - 0.06);
        EXPECT_LE(r.trimmedTail, kTail + 0.5);
        EXPECT_NEAR(r.toSeconds, r.fromSeconds - r.trimmedLead - r.trimmedTail, 0.06);
        expectPlaysRight(f.media + "/" + r.name, r.toSeconds);
        EXPECT_EQ(ReadTestFile(source), before) << "the original is only read";
    }
    EXPECT_EQ(f.filesInMedia(), cases.size());
}

TEST(SoundImport, AnMP3ThatAlreadyPlaysRightIsCopiedByteForByte)
{
    TTempFolder root;
    const std::string media = root / "media";
    fs::create_directory(media);
    // Speech with no silence of its own before it, as a trimmed file is.
    const TSpeech bare = MakeSpeech(root.path(), "xa.wav", "Moi ben!", 0, 0.1);
    ASSERT_TRUE(bare.failure.empty()) << bare.failure;
    ASSERT_LT(bare.speechLead, SilencePadSeconds) << "espeak-ng left more silence than the pad";
    struct TCopyCase {
        const char* name;
        std::vector<std::string> options;
    };
    const TCopyCase cases[] = {
        {"Ben.MP3", {"-ar", "44100", "-ac", "1", "-b:a", "64k"}},
        {"acerto.mp3", {"-ar", "22050", "-ac", "2", "-b:a", "48k"}},
        {"erro.mp3", {"-ar", "11025", "-ac", "1", "-b:a", "16k"}},
    };
    for (const TCopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // No tag of ffmpeg's own: nothing to leave out.
        std::vector<std::string> argv{"ffmpeg", "-v", "error", "-i", bare.path, "-c:a", "libmp3lame", "-id3v2_version", "0",
                                      "-write_id3v1", "0"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(root / c.name);
        std::string output;
        ASSERT_TRUE(RunTool(argv, output)) << output;
        const TSoundImport r = ImportSound(root / c.name, media);
        ASSERT_EQ(r.outcome, TSoundOutcome::Copied) << int(r.refusal);
        EXPECT_FALSE(r.converted);
        EXPECT_FALSE(r.metadataRemoved);
        EXPECT_EQ(r.fromKind, "MP3");
        EXPECT_EQ(ReadTestFile(media + "/" + r.name), ReadTestFile(root / c.name));
    }
    EXPECT_TRUE(fs::exists(media + "/ben.mp3"));
}

TEST(SoundImport, WhatHoldsNoSoundIsRefusedAndNothingIsWritten)
{
    TTempFolder root;
    const std::string media = root / "media";
    fs::create_directory(media);
    WriteTestFile(root.path() / "notas.txt", "nada que oír\n");
    WriteTestFile(root.path() / "cortado.mp3", std::string("\xFF\xFB\x90\x64", 4) + std::string(20, '\0'));
    std::string output;
    ASSERT_TRUE(RunTool({"sox", "-n", "-r", "44100", "-c", "1", root / "silencio.wav", "trim", "0", "3"}, output)) << output;
    // A quiet room through a laptop's microphone: hiss at -60 dBFS, no voice.
    ASSERT_TRUE(RunTool({"sox", "-n", "-r", "48000", "-c", "2", root / "sala.wav", "synth", "3", "whitenoise", "vol", "0.001"},
                        output))
        << output;
    fs::create_directory(root.path() / "cartafol.wav");
    fs::create_symlink(root / "sala.wav", root.path() / "ligazon.wav");
    fs::create_symlink(root / "non-existe.wav", root.path() / "rota.wav");
    struct TRefusalCase {
        const char* name;
        TSoundRefusal refusal;
        const char* kind;
        TFailureKind reason;
    };
    const TRefusalCase cases[] = {
        {"notas.txt", TSoundRefusal::NotASound, "unknown", TFailureKind::System},
        {"silencio.wav", TSoundRefusal::Silent, "", TFailureKind::System},
        {"sala.wav", TSoundRefusal::Silent, "", TFailureKind::System},
        {"non-existe.wav", TSoundRefusal::Unreadable, "", TFailureKind::NotFound},
        {"cartafol.wav", TSoundRefusal::Unreadable, "", TFailureKind::NotRegularFile},
        {"ligazon.wav", TSoundRefusal::Unreadable, "", TFailureKind::SymbolicLink}, // a link is not followed
        {"rota.wav", TSoundRefusal::Unreadable, "", TFailureKind::SymbolicLink},
    };
    for (const TRefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TSoundImport r = ImportSound(root / c.name, media);
        EXPECT_EQ(r.outcome, TSoundOutcome::Refused);
        EXPECT_EQ(r.refusal, c.refusal);
        if (c.refusal == TSoundRefusal::NotASound) {
            EXPECT_EQ(r.kind, c.kind);
        }
        if (c.refusal == TSoundRefusal::Unreadable) {
            EXPECT_EQ(r.reason.kind, c.reason);
        }
    }
    // A few bytes that look like an MP3 frame and hold no sound a decoder makes.
    const TSoundImport cut = ImportSound(root / "cortado.mp3", media);
    EXPECT_EQ(cut.outcome, TSoundOutcome::Refused);
    EXPECT_TRUE(cut.refusal == TSoundRefusal::NotDecoded || cut.refusal == TSoundRefusal::NotASound) << int(cut.refusal);
    EXPECT_TRUE(fs::is_empty(media));
}

// Hours of sound from a small file fill memory and the folder: refused before they do.
TEST(SoundImport, ASoundLongerThanAnyGamePlaysIsRefusedUndecoded)
{
    TSoundFolders f;
    ASSERT_TRUE(f.speech.failure.empty()) << f.speech.failure;
    // The speech's own WAV, its header claiming 1 Hz: its few seconds of samples last hours.
    std::string lying = ReadTestFile(f.speech.path);
    ASSERT_GT(lying.size(), 44u);
    ASSERT_EQ(lying.substr(12, 4), "fmt ");
    const auto put32 = [&lying](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            lying[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
    };
    put32(24, 1);                                       // samples a second
    put32(28, std::uint32_t(lying[32]) & 0xFF);         // bytes a second: one block
    WriteTestFile(f.root / "mentira.wav", lying);
    // A recorder left running: half an hour and a minute of a quiet tone, honestly said.
    const std::string longTone = f.make("esquecida.flac", {"sox", "-n", "-r", "8000", "-c", "1", "OUT", "synth",
                                                           std::to_string(int(SoundLongestSeconds) + 60), "sine", "440",
                                                           "vol", "0.3"});
    ASSERT_FALSE(longTone.empty());
    for (const std::string& source : {f.root / "mentira.wav", longTone}) {
        SCOPED_TRACE(source);
        const TSoundImport r = ImportSound(source, f.media);
        EXPECT_EQ(r.outcome, TSoundOutcome::Refused);
        EXPECT_EQ(r.refusal, TSoundRefusal::TooLong);
        EXPECT_FALSE(r.kind.empty());
    }
    EXPECT_TRUE(fs::is_empty(f.media));
}

TEST(SoundImport, TheSameSoundTwiceIsOneFileAndNoFileIsReplaced)
{
    TSoundFolders f;
    ASSERT_TRUE(f.speech.failure.empty()) << f.speech.failure;
    WriteTestFile(fs::path(f.media) / "VOZ.mp3", "the author's");
    const TSoundImport first = ImportSound(f.speech.path, f.media);
    ASSERT_EQ(first.outcome, TSoundOutcome::Written);
    EXPECT_EQ(first.name, "voz (2).mp3");
    const TSoundImport again = ImportSound(f.speech.path, f.media);
    EXPECT_EQ(again.outcome, TSoundOutcome::Reused);
    EXPECT_EQ(again.name, "voz (2).mp3");
    EXPECT_EQ(ReadTestFile(fs::path(f.media) / "VOZ.mp3"), "the author's");
    EXPECT_EQ(f.filesInMedia(), 2u);
}

// Three minutes of speech, long enough that a run is under way when it is stopped or changed.
std::string longRecording(const TSoundFolders& f)
{
    return f.make("longa.wav", {"sox", "IN", "-r", "48000", "-c", "2", "OUT", "repeat", "30"});
}

TEST(SoundImport, ACancelledImportLeavesNothing)
{
    TSoundFolders f;
    ASSERT_TRUE(f.speech.failure.empty()) << f.speech.failure;
    const std::string source = longRecording(f);
    ASSERT_FALSE(source.empty());

    TSoundCancel stopped{true};
    TSoundImport r = ImportSound(source, f.media, &stopped);
    EXPECT_EQ(r.outcome, TSoundOutcome::Refused);
    EXPECT_EQ(r.refusal, TSoundRefusal::NotWritten);
    EXPECT_EQ(r.reason.kind, TFailureKind::Cancelled);

    // Stopped from another thread while it decodes or encodes.
    TSoundCancel cancel{false};
    std::thread stopper([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        cancel = true;
    });
    const auto started = std::chrono::steady_clock::now();
    r = ImportSound(source, f.media, &cancel);
    stopper.join();
    EXPECT_EQ(r.outcome, TSoundOutcome::Refused) << "finished within "
                                                 << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
                                                 << " s, before it was stopped";
    EXPECT_EQ(r.reason.kind, TFailureKind::Cancelled);
    EXPECT_TRUE(fs::is_empty(f.media));
    // A recording kept when already stopped is not kept either.
    EXPECT_EQ(KeepRecording(TPCM{44100, 1, std::vector<std::int16_t>(44100, 8000)}, f.media, "intro", &stopped).reason.kind,
              TFailureKind::Cancelled);
    EXPECT_TRUE(fs::is_empty(f.media));
}

TEST(SoundImport, AFileWrittenWhileItIsReadIsRefusedNotWrittenTorn)
{
    TSoundFolders f;
    ASSERT_TRUE(f.speech.failure.empty()) << f.speech.failure;
    const std::string source = longRecording(f);
    ASSERT_FALSE(source.empty());
    // The recorder is still writing: bytes go on arriving at its end while the import reads.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        const int fd = ::open(source.c_str(), O_WRONLY | O_APPEND);
        while (fd >= 0 && !done) {
            const char bytes[64] = {};
            if (::write(fd, bytes, sizeof bytes) < 0)
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (fd >= 0)
            ::close(fd);
    });
    const TSoundImport r = ImportSound(source, f.media);
    done = true;
    writer.join();
    EXPECT_EQ(r.outcome, TSoundOutcome::Refused);
    EXPECT_EQ(r.refusal, TSoundRefusal::Unreadable);
    EXPECT_EQ(r.reason.kind, TFailureKind::ChangedWhileBroughtIn);
    EXPECT_TRUE(fs::is_empty(f.media));
}

TEST(SoundImport, ARecordingsPCMIsKeptLikeAnyOtherSound)
{
    TSoundFolders f;
    ASSERT_TRUE(f.speech.failure.empty()) << f.speech.failure;
    // What a microphone hands over: raw 16-bit stereo at 48 kHz.
    const std::string raw = f.make("gravacion.raw", {"sox", "IN", "-r", "48000", "-c", "2", "-b", "16", "-e", "signed", "-t", "raw", "OUT"});
    ASSERT_FALSE(raw.empty());
    const std::string bytes = ReadTestFile(raw);
    TPCM pcm{48000, 2, std::vector<std::int16_t>(bytes.size() / 2)};
    std::copy_n(bytes.data(), pcm.samples.size() * 2, reinterpret_cast<char*>(pcm.samples.data()));

    const TSoundImport r = KeepRecording(pcm, f.media, "Pregunta 3");
    ASSERT_EQ(r.outcome, TSoundOutcome::Written) << int(r.refusal);
    EXPECT_EQ(r.name, "pregunta 3.mp3");
    EXPECT_EQ(r.fromRate, 48000);
    EXPECT_EQ(r.fromChannels, 2);
    EXPECT_NEAR(r.fromSeconds, f.speech.seconds, 0.01);
    EXPECT_NEAR(r.trimmedLead, kLead + f.speech.speechLead - SilencePadSeconds, 0.03);
    expectPlaysRight(f.media + "/" + r.name, r.toSeconds);

    // A second take is a new file; nothing heard is none.
    for (std::int16_t& s : pcm.samples)
        s = std::int16_t(s / 2);
    EXPECT_EQ(KeepRecording(pcm, f.media, "Pregunta 3").name, "pregunta 3 (2).mp3");
    const TSoundImport silent = KeepRecording(TPCM{16000, 1, std::vector<std::int16_t>(16000 * 3, 3)}, f.media, "intro");
    EXPECT_EQ(silent.refusal, TSoundRefusal::Silent);
    EXPECT_EQ(KeepRecording(TPCM{44100, 1, {}}, f.media, "intro").refusal, TSoundRefusal::Silent);
    EXPECT_EQ(f.filesInMedia(), 2u);
}

// Tags as a phone, a tag editor or a music player writes them, around an MP3's frames.
const std::string kPrivate = "Gravado na casa de Uxia, Rua do Vilar 14";

std::string synchsafe(std::size_t n)
{
    return {char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F), char(n & 0x7F)};
}

// An ID3v2.4 tag holding a comment and a cover picture of `pictureBytes`, with zero padding.
std::string id3v2Tag(std::size_t pictureBytes)
{
    const auto frame = [](const std::string& id, const std::string& data) { return id + synchsafe(data.size()) + std::string(2, '\0') + data; };
    const std::string body = frame("COMM", std::string("\x03glg\0", 5) + kPrivate)
                             + frame("APIC", std::string("\0image/jpeg\0\x03\0", 14) + std::string(pictureBytes, '\x5A'))
                             + std::string(512, '\0');
    return std::string("ID3\x04\0\0", 6) + synchsafe(body.size()) + body;
}

std::string id3v1Tag()
{
    std::string tag = "TAG" + kPrivate.substr(0, 30);
    tag.resize(128, '\0');
    return tag;
}

std::string apeTag()
{
    const auto le32 = [](std::size_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)}; };
    const std::string item = le32(kPrivate.size()) + le32(0) + "Comment" + '\0' + kPrivate;
    return item + "APETAGEX" + le32(2000) + le32(item.size() + 32) + le32(1) + le32(0) + std::string(8, '\0');
}

TEST(SoundImport, AnMP3CopiedAsItIsLeavesItsTagsBehindAndKeepsItsFrames)
{
    TTempFolder root;
    const std::string media = root / "media";
    fs::create_directory(media);
    const TSpeech bare = MakeSpeech(root.path(), "xa.wav", "Moi ben!", 0, 0.1);
    ASSERT_TRUE(bare.failure.empty()) << bare.failure;
    std::string said;
    const std::string plain = root / "frames.mp3";
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-i", bare.path, "-ar", "44100", "-ac", "1", "-c:a", "libmp3lame", "-b:a",
                         "64k", "-id3v2_version", "0", "-write_id3v1", "0", plain},
                        said))
        << said;
    const std::string frames = ReadTestFile(plain);
    struct TTagCase {
        const char* what;
        const char* name;
        std::string bytes;
    };
    const TTagCase cases[] = {
        // 8 MB of cover in front of a few kilobytes of voice: none of it is carried, or read.
        {"an ID3v2 tag with a large cover in front", "capa.mp3", id3v2Tag(8 << 20) + frames},
        {"an ID3v1 and an APE tag at the end", "final.mp3", frames + apeTag() + id3v1Tag()},
        {"tags at both ends", "ambos.mp3", id3v2Tag(1000) + id3v2Tag(10) + frames + apeTag() + id3v1Tag()},
    };
    for (const TTagCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTestFile(root.path() / c.name, c.bytes);
        const TSoundImport r = ImportSound(root / c.name, media);
        ASSERT_EQ(r.outcome, TSoundOutcome::Copied) << int(r.refusal);
        EXPECT_TRUE(r.asItIs);
        EXPECT_TRUE(r.metadataRemoved);
        EXPECT_EQ(r.name, c.name);
        const std::string kept = ReadTestFile(media + "/" + r.name);
        EXPECT_TRUE(kept == frames) << "not its frames alone: " << kept.size() << " bytes for " << frames.size();
        fs::remove(media + "/" + r.name); // the next case's frames are the same: they would be found there
    }
    // Written anew, a tagged sound carries no tag either.
    const std::string tagged = root / "video.mp3";
    ASSERT_TRUE(RunTool({"ffmpeg", "-v", "error", "-i", bare.path, "-ar", "48000", "-c:a", "libmp3lame", "-b:a", "128k",
                         "-metadata", "comment=" + kPrivate, "-metadata", "artist=" + kPrivate, "-write_id3v1", "1", tagged},
                        said))
        << said;
    ASSERT_NE(ReadTestFile(tagged).find(kPrivate), std::string::npos) << "ffmpeg wrote no tag";
    const TSoundImport r = ImportSound(tagged, media);
    ASSERT_EQ(r.outcome, TSoundOutcome::Written) << int(r.refusal);
    const std::string written = ReadTestFile(media + "/" + r.name);
    EXPECT_EQ(written.find(kPrivate), std::string::npos);
    EXPECT_NE(written.substr(0, 3), "ID3");
    EXPECT_EQ(written.find("APETAGEX"), std::string::npos);
    EXPECT_NE(written.substr(written.size() - 128, 3), "TAG");
}

} // namespace
