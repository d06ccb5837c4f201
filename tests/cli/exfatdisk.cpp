#include "exfatdisk.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

#include "cli_run.h"

extern char** environ;

namespace fs = std::filesystem;

int RunProgram(const std::vector<std::string>& args, std::string& output)
{
    const ScratchDir capture;
    const std::string outPath = (capture.path() / "output").string();
    std::vector<std::string> argv = args;
    std::vector<char*> cargv;
    for (std::string& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        output = args[0] + ": cannot run it";
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    output = ReadFile(outPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TExFatDisk::TExFatDisk(const fs::path& scratch, int megabytes)
    : image_(scratch / "stick.img"), mountPoint_(scratch / "stick")
{
    if (::geteuid() != 0) {
        failure_ = "an exFAT disk needs root (losetup, mount): run the tests as root, as scripts/test.sh does";
        return;
    }
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        failure_ = "no /dev/fuse on this machine: exfat-fuse cannot mount the test's exFAT disk";
        return;
    }
    {
        std::ofstream image(image_, std::ios::binary);
        image.seekp(static_cast<std::streamoff>(megabytes) * 1024 * 1024 - 1);
        image.put('\0');
        if (!image) {
            failure_ = "cannot make the disk image " + image_.string();
            return;
        }
    }
    std::string output;
    if (RunProgram({"mkfs.exfat", "-L", "QUELVOR", image_.string()}, output) != 0) {
        failure_ = "mkfs.exfat (Debian's exfatprogs) failed: " + output;
        return;
    }
    if (RunProgram({"losetup", "--find", "--show", image_.string()}, output) != 0) {
        failure_ = "no loop device for the disk image (losetup): " + output;
        return;
    }
    device_ = output.substr(0, output.find('\n'));
    fs::create_directories(mountPoint_);
    if (RunProgram({"mount.exfat-fuse", device_, mountPoint_.string()}, output) != 0) {
        failure_ = "mount.exfat-fuse (Debian's exfat-fuse) failed: " + output;
        return;
    }
    mounted_ = true;
}

TExFatDisk::~TExFatDisk()
{
    std::string output;
    if (mounted_)
        RunProgram({"umount", mountPoint_.string()}, output);
    if (!device_.empty())
        RunProgram({"losetup", "--detach", device_}, output);
    std::error_code ec;
    fs::remove(image_, ec);
}
