// A real exFAT file system for a test, as a teacher's USB stick is formatted.
//
// A real exFAT file system for a test, as a teacher's USB stick is formatted: an image made
// with mkfs.exfat, attached to a loop device and mounted with exfat-fuse, and always unmounted
// and detached again. It needs root, a loop device and /dev/fuse; where any is missing it says
// so in Failure(), for the test to fail with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class TExFatDisk {
public:
    // Makes an image of `megabytes` in `scratch` and mounts it at scratch/stick.
    TExFatDisk(const std::filesystem::path& scratch, int megabytes = 64);
    ~TExFatDisk();
    TExFatDisk(const TExFatDisk&) = delete;
    TExFatDisk& operator=(const TExFatDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Failure() const { return failure_; }
    const std::filesystem::path& Folder() const { return mountPoint_; }
    // The exfat-fuse process that serves the mount; 0 when there is none.
    int ProgramPid() const;

private:
    std::filesystem::path image_;
    std::filesystem::path mountPoint_;
    std::string device_;
    bool mounted_ = false;
    std::string failure_;
};
