// Decoding a request target into a path, and resolving it to a file inside the served folder.

#include "servedpath.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// True only when file lies strictly below folder: folder's components all match the start of
// file's, and file has at least one more, so folder itself gives false.
bool inside(const fs::path& folder, const fs::path& file)
{
    const auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return folderEnd == folder.end() && fileAt != file.end();
}

} // namespace

std::optional<std::string> RequestPath(std::string_view target)
{
    // With no '?', find gives npos and substr keeps the whole target.
    target = target.substr(0, target.find('?'));
    if (target.empty() || target.front() != '/')
        return std::nullopt;
    std::string path;
    path.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] != '%') {
            path.push_back(target[i]);
            continue;
        }
        const char* const digits = target.data() + i + 1;
        unsigned byte = 0;
        // Both digits must exist and both be consumed, so "%4" or "%4G" gives nothing; lower-case
        // digits are taken too, so "%2f" decodes to '/'.
        if (i + 2 >= target.size() || std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2)
            return std::nullopt;
        // Two hex digits give at most FF, so the byte fits; a decoded %00 is refused by
        // ResolveServedPath.
        path.push_back(static_cast<char>(byte));
        i += 2;
    }
    return path;
}

TServedPath ResolveServedPath(const fs::path& root, const std::string& requestPath)
{
    if (requestPath.empty() || requestPath.front() != '/' || requestPath.find('\0') != std::string::npos)
        return {TServedKind::Forbidden, {}};

    fs::path relative;
    std::size_t start = 1;
    // "/a//b" yields "a" then "b": empty segments from doubled slashes are skipped, and the loop
    // ends once start passes the size.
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
    // "/" alone leaves relative empty.
    if (relative.empty() || requestPath.back() == '/')
        return {TServedKind::NotFound, {}};

    std::error_code ec;
    const fs::path folder = fs::canonical(root, ec);
    if (ec)
        return {TServedKind::NotFound, {}};
    // Fails, giving NotFound, when anything along the path is missing; symlinks are resolved here,
    // which is why inside is checked only afterwards.
    const fs::path file = fs::canonical(folder / relative, ec);
    if (ec)
        return {TServedKind::NotFound, {}};
    if (!inside(folder, file))
        return {TServedKind::Forbidden, {}};
    if (!fs::is_regular_file(file, ec))
        return {TServedKind::NotFound, {}};
    return {TServedKind::File, file};
}
