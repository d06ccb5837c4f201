// Importing 100 phone-sized photos, against ImageMagick's convert doing the same work; and
// converting a 3-minute recording, against ffmpeg doing the same.
//
// Each photo is a 4032 x 3024 JPEG, as a phone takes them, made once into build/bench-photos
// (each different, so that none is found again as the same bytes). The import decodes, shrinks
// to 1024 pixels and encodes each as a JPEG of quality 85; so does `convert`, run once per
// photo, as an author would script it.
//
// The recordings are three minutes of espeak-ng's speech, a recorder's 48 kHz stereo WAV and a
// phone's 48 kHz stereo M4A (AAC), made once into build/bench-sounds. The import decodes,
// trims and encodes each as a mono 64 kbit/s MP3 at 44.1 kHz; `ffmpeg -i X -ac 1 -ar 44100
// -b:a 64k out.mp3` does the same but for the trim.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "phonephotos.h"
#include "pictureimport.h"
#include "soundimport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 100;

const std::vector<std::string>& photos()
{
    static const std::vector<std::string> paths = PhonePhotos(kPhotos);
    return paths;
}

fs::path freshFolder(const char* name)
{
    const fs::path folder = fs::path(QUELVOR_BENCH_PHOTOS).parent_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

int run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ImportPhotos(benchmark::State& state)
{
    const std::vector<std::string>& sources = photos();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("bench-import");
        state.ResumeTiming();
        for (const std::string& source : sources) {
            const TPictureImport r = ImportPicture(source, folder.string());
            if (r.outcome != TImportOutcome::Written || !r.shrunk) {
                state.SkipWithError(("not shrunk: " + source).c_str());
                return;
            }
        }
    }
    state.counters["photos"] = kPhotos;
}

void BM_ConvertPhotos(benchmark::State& state)
{
    const std::vector<std::string>& sources = photos();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("bench-convert");
        state.ResumeTiming();
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::string out = (folder / ("photo" + std::to_string(i) + ".jpg")).string();
            if (run({"convert", sources[i], "-auto-orient", "-resize", "1024x1024>", "-quality", "85", out}) != 0) {
                state.SkipWithError("convert failed: is ImageMagick (imagemagick) installed?");
                return;
            }
        }
    }
    state.counters["photos"] = kPhotos;
}

// The two recordings, made once: "wav" or "m4a" to its path.
const std::string& recording(const std::string& kind)
{
    static const std::string folder = QUELVOR_BENCH_SOUNDS;
    static const std::string wav = folder + "/gravacion.wav";
    static const std::string m4a = folder + "/nota de voz.m4a";
    static const bool made = [] {
        fs::create_directories(folder);
        const std::string speech = folder + "/voz.wav";
        // About ten seconds of speech, said over and over, cut at three minutes.
        if (!fs::exists(wav)
            && (run({"espeak-ng", "-v", "es", "-w", speech,
                     "Bo día a todos. Hoxe imos xogar a un xogo de preguntas sobre os animais do bosque e do mar. "
                     "Escoitade ben cada pregunta e escollede a resposta correcta antes de que remate o tempo."})
                    != 0
                || run({"sox", speech, "-r", "48000", "-c", "2", wav, "repeat", "18", "trim", "0", "3:00"}) != 0))
            throw std::runtime_error("could not make the recording: are espeak-ng and sox installed?");
        if (!fs::exists(m4a)
            && run({"ffmpeg", "-nostdin", "-v", "error", "-i", wav, "-c:a", "aac", "-b:a", "96k", m4a}) != 0)
            throw std::runtime_error("could not make the M4A: is ffmpeg installed?");
        return true;
    }();
    (void)made;
    return kind == "wav" ? wav : m4a;
}

void BM_ImportSound(benchmark::State& state, const std::string& kind)
{
    const std::string& source = recording(kind);
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("bench-sound-import");
        state.ResumeTiming();
        const TSoundImport r = ImportSound(source, folder.string());
        if (r.outcome != TSoundOutcome::Written) {
            state.SkipWithError(("not converted: " + source).c_str());
            return;
        }
        state.counters["seconds_of_sound"] = r.fromSeconds;
    }
}

void BM_FFmpegSound(benchmark::State& state, const std::string& kind)
{
    const std::string& source = recording(kind);
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = freshFolder("bench-sound-ffmpeg");
        state.ResumeTiming();
        if (run({"ffmpeg", "-nostdin", "-v", "error", "-i", source, "-ac", "1", "-ar", "44100", "-b:a", "64k",
                 (folder / "out.mp3").string()})
            != 0) {
            state.SkipWithError("ffmpeg failed: is ffmpeg installed?");
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_ImportPhotos)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ConvertPhotos)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportSound, WAV, std::string("wav"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FFmpegSound, WAV, std::string("wav"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_ImportSound, M4A, std::string("m4a"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_FFmpegSound, M4A, std::string("m4a"))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
