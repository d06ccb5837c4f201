// Making, mounting and always unmounting a real exFAT image for a test.

#include "exfatdisk.h"

#include <unistd.h>

#include <fstream>
#include <vector>

#include "cli_run.h"

namespace fs = std::filesystem;

TExFatDisk::TExFatDisk(const fs::path& scratch, int megabytes)
    : image_(scratch / "stick.img"), mountPoint_(scratch / "stick")
{
    // Each failure returns with failure_ set and mounted_ false; the destructor then undoes only
    // the steps that were done.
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
        // A sparse image: seeking to the last byte and writing one zero gives exactly the size,
        // e.g. 64 MB gives 67108864 bytes.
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
    // losetup --show prints the device path on its first line.
    device_ = output.substr(0, output.find('\n'));
    fs::create_directories(mountPoint_);
    if (RunProgram({"mount.exfat-fuse", device_, mountPoint_.string()}, output) != 0) {
        failure_ = "mount.exfat-fuse (Debian's exfat-fuse) failed: " + output;
        return;
    }
    mounted_ = true;
}

int TExFatDisk::ProgramPid() const
{
    std::error_code ec;
    // Each numeric folder under /proc is a process, and its cmdline holds the arguments separated
    // by NUL bytes.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::vector<std::string> args;
        for (std::string arg; std::getline(file, arg, '\0');)
            args.push_back(arg);
        // Matches the command the constructor ran, mount.exfat-fuse with this disk's device and
        // this mount point, so the process serving another disk is not taken.
        if (args.size() >= 3 && fs::path(args[0]).filename() == "mount.exfat-fuse" && args[1] == device_ &&
            args[2] == mountPoint_.string())
            return std::stoi(name);
    }
    return 0;
}

TExFatDisk::~TExFatDisk()
{
    std::string output;
    // The mount is undone before the loop device it uses is detached.
    if (mounted_)
        RunProgram({"umount", mountPoint_.string()}, output);
    if (!device_.empty())
        RunProgram({"losetup", "--detach", device_}, output);
    std::error_code ec;
    fs::remove(image_, ec);
}
