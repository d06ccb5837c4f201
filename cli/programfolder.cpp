// The folder of the running program, read from /proc/self/exe.

#include "programfolder.h"

#include <filesystem>
#include <system_error>

std::string ProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}
