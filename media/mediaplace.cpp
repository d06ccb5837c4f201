// Putting a new medium's bytes into a game's media folder, never over a file.
#include "mediaplace.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "examinedfile.h"
#include "filecopy.h"
#include "lettercase.h"
#include "medianame.h"

namespace {

// Whether the file holds exactly `bytes`, read through its own descriptor.
bool holds(TExaminedFile& file, std::string_view bytes)
{
    // Sizes are compared first, so a file of another length, or anything but a regular file, is
    // turned down without reading a byte.
    if (file.Kind() != TFileKind::Regular || std::size_t(file.Status().st_size) != bytes.size())
        return false;
    std::vector<char> chunk(1 << 16);
    std::size_t at = 0;
    while (at < bytes.size()) {
        const long n = file.ReadAt(static_cast<long long>(at), chunk.data(), std::min(chunk.size(), bytes.size() - at));
        // A read that fails or returns nothing before every byte is compared counts as a mismatch,
        // never as a match.
        if (n <= 0 || std::memcmp(chunk.data(), bytes.data() + at, std::size_t(n)) != 0)
            return false;
        at += std::size_t(n);
    }
    return true;
}

bool listFolder(const std::string& folder, std::vector<std::string>& names, TFailureReason& reason)
{
    // The deleter runs closedir on each return once the folder has opened.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) {
        reason = ReasonFromError(errno);
        return false;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // Dot entries and temporary names are left out, so they are neither reused nor counted as
        // taken below.
        if (name != "." && name != ".." && !IsTemporaryName(name))
            names.emplace_back(name);
    }
    return true;
}

} // namespace

TPlacement PlaceInFolder(const std::string& folder, const std::string& name, std::string_view bytes)
{
    TPlacement result;
    std::vector<std::string> names;
    if (!listFolder(folder, names, result.reason))
        return result;
    // A file of these very bytes is looked for first, under any name, before a new name is chosen.
    for (const std::string& existing : names) {
        // An author's file of a name the game cannot carry is no file to name again.
        if (!MediaNameTakenEverywhere(existing))
            continue;
        TExaminedFile file(folder + "/" + existing, TLastLink::NotFollowed);
        if (holds(file, bytes)) {
            result.placed = TPlaced::Reused;
            result.name = existing;
            return result;
        }
    }
    for (int n = 1; n < 10000; ++n) {
        const std::string candidate = n == 1 ? name : NumberedName(name, n);
        // Letter case is ignored: an existing "Gato.jpg" keeps "gato.jpg" from being written
        // beside it.
        const bool taken = std::any_of(names.begin(), names.end(), [&](const std::string& existing) {
            return CompareTextIgnoringCase(existing, candidate) == 0;
        });
        if (taken)
            continue;
        TFailureReason reason;
        // The list was read once, so a file made since then surfaces here as EEXIST and moves on
        // to the next number.
        if (WriteNewWholeFile(folder + "/" + candidate, bytes, reason)) {
            result.placed = TPlaced::Written;
            result.name = candidate;
            return result;
        }
        if (reason.error != EEXIST) { // a name taken meanwhile makes way for the next one
            result.reason = reason;
            return result;
        }
    }
    // Every candidate, "gato.jpg" through "gato (9999).jpg", was taken; reported as EEXIST.
    result.reason = ReasonFromError(EEXIST);
    return result;
}
