// Which file on disk a request path names, kept inside one folder.
#pragma once

#include <filesystem>
#include <string>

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
// up. Symlinks are followed, but only to files that are themselves inside `root`.
TServedPath ResolveServedPath(const std::filesystem::path& root, const std::string& requestPath);
