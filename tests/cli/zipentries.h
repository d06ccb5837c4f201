// A package read back as an unpacker reads it: every entry, by libzip, its CRC checked.
#pragma once

#include <string>
#include <vector>

struct TZipEntry {
    std::string name;
    std::string bytes;
};

// Every entry of the zip at `path`, in its order, with its bytes; false, with why, when the zip
// cannot be opened or an entry cannot be read whole (a CRC that does not match its bytes).
bool ReadZipEntries(const std::string& path, std::vector<TZipEntry>& entries, std::string& why);
