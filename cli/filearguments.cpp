// An XML file named on the command line, made absolute where it can be.

#include "filearguments.h"

#include <filesystem>
#include <system_error>

std::string XMLFileArgument(const std::string& given)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(given, ec);
    return ec || given.empty() ? given : full.string();
}
