#include "servedpath.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool inside(const fs::path& folder, const fs::path& file)
{
    const auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end() && fileAt != file.end();
}

} // namespace

TServedPath ResolveServedPath(const fs::path& root, const std::string& requestPath)
{
    if (requestPath.empty() || requestPath.front() != '/' || requestPath.find('\0') != std::string::npos)
        return {TServedKind::Forbidden, {}};

    fs::path relative;
    std::size_t start = 1;
    while (start <= requestPath.size()) {
        std::size_t end = requestPath.find('/', start);
        if (end == std::string::npos)
            end = requestPath.size();
        const std::string segment = requestPath.substr(start, end - start);
        if (segment == "." || segment == "..")
            return {TServedKind::Forbidden, {}};
        if (!segment.empty())
            relative /= segment;
        start = end + 1;
    }
    if (relative.empty())
        return {TServedKind::NotFound, {}};

    std::error_code ec;
    const fs::path folder = fs::canonical(root, ec);
    if (ec)
        return {TServedKind::NotFound, {}};
    const fs::path file = fs::canonical(folder / relative, ec);
    if (ec)
        return {TServedKind::NotFound, {}};
    if (!inside(folder, file))
        return {TServedKind::Forbidden, {}};
    if (!fs::is_regular_file(file, ec))
        return {TServedKind::NotFound, {}};
    return {TServedKind::File, file};
}
