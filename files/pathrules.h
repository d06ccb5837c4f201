// The path operations game creation depends on, under Windows or POSIX rules.
//
// Backslash and slash separate folders on every platform; the colon separates a drive
// only where the rules say so (Windows).
#pragma once

#include <string>
#include <string_view>

struct TPathRules {
    char separator;             // joins every path the game's names are made of
    bool colonIsDriveSeparator; // true on Windows only

    static constexpr TPathRules Windows() { return {'\\', true}; }
    static constexpr TPathRules Posix() { return {'/', false}; }
    static constexpr TPathRules Native()
    {
#ifdef _WIN32
        return Windows();
#else
        return Posix();
#endif
    }
};

// The text after the last separator; the whole text when there is none.
std::string ExtractFileName(std::string_view path, const TPathRules& rules = TPathRules::Native());
// The text up to and including the last separator; empty when there is none.
std::string ExtractFilePath(std::string_view path, const TPathRules& rules = TPathRules::Native());
// Replaces the last extension (a full stop after the last separator) with `ext`.
std::string ChangeFileExt(std::string_view path, std::string_view ext, const TPathRules& rules = TPathRules::Native());
// Removes one trailing backslash or slash, if any.
std::string ExcludeTrailingSeparator(std::string_view path);
