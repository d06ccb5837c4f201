// Real MP3s made in a test: a tone from ffmpeg, encoded by Debian's lame or by ffmpeg itself.
//
// A tool that is missing or fails throws, with what it said, so that the test fails and says
// why rather than skipping.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

// Runs a program found on the PATH (no shell between), its standard and error output in
// `output`; throws when it cannot start or does not exit 0.
inline void RunTestTool(const std::vector<std::string>& argv, std::string* output = nullptr)
{
    char capture[] = "/tmp/quelvor-tool-XXXXXX";
    const int fd = mkstemp(capture);
    if (fd < 0)
        throw std::runtime_error("no file for " + argv.front() + "'s output");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    for (std::string& a : args)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0)
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    close(fd);
    std::ifstream in(capture, std::ios::binary);
    const std::string said{std::istreambuf_iterator<char>(in), {}};
    std::remove(capture);
    if (output)
        *output = said;
    if (spawned != 0)
        throw std::runtime_error(argv.front() + " cannot run (is its Debian package installed?)");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv.front() + " failed: " + said);
}

enum class TEncoder { Lame, FFmpeg };

struct TToneMP3 {
    int rate = 44100; // Hz
    int channels = 1;
    TEncoder encoder = TEncoder::Lame;
    int kbits = 64;    // the constant bit rate; 0 for variable
    bool id3 = false;  // an ID3v2 tag in front (and, from lame, an ID3v1 tag at the end)
    double seconds = 1;
    bool headerFrame = true; // the encoder's Xing or Info frame in front of the audio
};

// Writes a 440 Hz tone as an MP3 at `path`, as `tone` says.
inline void MakeToneMP3(const std::filesystem::path& path, const TToneMP3& tone)
{
    const std::string source = "sine=frequency=440:sample_rate=" + std::to_string(tone.rate) +
                               ":duration=" + std::to_string(tone.seconds);
    const std::string channels = std::to_string(tone.channels);
    if (tone.encoder == TEncoder::FFmpeg) {
        std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source,
                                         "-ac", channels, "-ar", std::to_string(tone.rate), "-c:a", "libmp3lame"};
        if (tone.kbits)
            args.insert(args.end(), {"-b:a", std::to_string(tone.kbits) + "k"});
        else
            args.insert(args.end(), {"-q:a", "4"});
        if (tone.id3)
            args.insert(args.end(), {"-id3v2_version", "3", "-metadata", "title=Ton", "-write_id3v1", "1"});
        else
            args.insert(args.end(), {"-id3v2_version", "0"});
        if (!tone.headerFrame)
            args.insert(args.end(), {"-write_xing", "0"});
        args.push_back(path.string());
        RunTestTool(args);
        return;
    }
    const std::string wav = path.string() + ".wav";
    RunTestTool({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-ac", channels, wav});
    // lame picks a lower rate for a low bit rate unless told the rate to keep.
    char khz[16];
    std::snprintf(khz, sizeof khz, "%g", tone.rate / 1000.0);
    std::vector<std::string> args = {"lame", "--quiet", "--resample", khz, "-m", tone.channels == 1 ? "m" : "j"};
    if (tone.kbits)
        args.insert(args.end(), {"--cbr", "-b", std::to_string(tone.kbits)});
    else
        args.insert(args.end(), {"-V", "4"});
    if (tone.id3)
        args.insert(args.end(), {"--add-id3v2", "--tt", "Ton"});
    if (!tone.headerFrame)
        args.push_back("-t");
    args.insert(args.end(), {wav, path.string()});
    RunTestTool(args);
    std::filesystem::remove(wav);
}
