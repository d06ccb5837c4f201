// Which file on disk a request path names, kept inside one folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

enum class TServedKind {
    File,      // a regular file inside the folder
    NotFound,  // nothing there, or not a regular file
    Forbidden, // the path climbs out of the folder, by "..", or through a symlink leading out
};

struct TServedPath {
    TServedKind kind = TServedKind::NotFound;
    std::filesystem::path file; // set for File: the file with every symlink resolved
};

// `requestPath` is the request's decoded path: "/" and then names separated by "/". A path
// that does not start with "/", or has a "." or ".." segment or a NUL byte, is never looked
// up. A path ending in "/" names a folder, and folders are not listed: NotFound, whatever the
// names before it are. Symlinks are followed, but only to files that are themselves inside
// `root`.
TServedPath ResolveServedPath(const std::filesystem::path& root, const std::string& requestPath);

// The decoded path of a request target in origin form ("/a%20b?x" gives "/a b"): the query is
// dropped and every %XX is decoded. Nothing when the target does not start with "/" or has a
// "%" not followed by two hex digits.
std::optional<std::string> RequestPath(std::string_view target);
