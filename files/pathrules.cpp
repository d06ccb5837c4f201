// Splitting a path into folder, file name and extension by the rules given.

#include "pathrules.h"

namespace {

// Backslash and slash separate under either rule set, so "a\b/c.png" splits at the slash under
// Posix rules too.
bool isSeparator(char c, const TPathRules& rules)
{
    return c == '\\' || c == '/' || (c == ':' && rules.colonIsDriveSeparator);
}

// Index of the last separator, or npos.
std::size_t lastSeparator(std::string_view path, const TPathRules& rules)
{
    // Scans from the end: under Windows rules "C:pic.png" gives 1, the colon, so its file name is
    // "pic.png" and its path "C:".
    for (std::size_t i = path.size(); i > 0; --i)
        if (isSeparator(path[i - 1], rules))
            return i - 1;
    return std::string_view::npos;
}

} // namespace

std::string ExtractFileName(std::string_view path, const TPathRules& rules)
{
    const std::size_t sep = lastSeparator(path, rules);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ExtractFilePath(std::string_view path, const TPathRules& rules)
{
    const std::size_t sep = lastSeparator(path, rules);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext, const TPathRules& rules)
{
    std::size_t keep = path.size();
    // Stops at the first dot or separator from the end: "a.tar.gz" loses only ".gz", while
    // "dir.v2/file" has no extension and just gets `ext` appended.
    for (std::size_t i = path.size(); i > 0; --i) {
        const char c = path[i - 1];
        if (c == '.') {
            keep = i - 1;
            break;
        }
        if (isSeparator(c, rules))
            break;
    }
    std::string out(path.substr(0, keep));
    out.append(ext);
    return out;
}

std::string ExcludeTrailingSeparator(std::string_view path)
{
    // Removes one separator only: "dir//" becomes "dir/", and a bare "/" becomes empty.
    if (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.remove_suffix(1);
    return std::string(path);
}
