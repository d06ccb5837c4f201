// Reading every entry of a package back with libzip, its CRC checked as an unpacker checks it.

#include "zipentries.h"

#include <zip.h>

// Opening with ZIP_CHECKCONS makes libzip also check the archive's consistency on open; when
// reading stops early, `entries` keeps the entries read so far, plus the failing one only when its
// bytes came up short.
bool ReadZipEntries(const std::string& path, std::vector<TZipEntry>& entries, std::string& why)
{
    entries.clear();
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        // zip_open gives no archive on failure, only an error code, so the code is wrapped in a
        // zip_error_t to get its message.
        why = "cannot open \"" + path + "\": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return false;
    }
    bool whole = true;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // The `whole` test ends the loop after a failed read of bytes, since that path pushes the
    // entry and does not break.
    for (zip_int64_t i = 0; i < count && whole; ++i) {
        zip_stat_t stat;
        zip_file_t* file = nullptr;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 ||
            !(file = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0))) {
            why = "entry " + std::to_string(i) + ": " + zip_strerror(zip);
            whole = false;
            break;
        }
        TZipEntry entry;
        entry.name = stat.name;
        // stat.size is the uncompressed size, so the buffer is sized exactly; a zero-size entry
        // skips the read loop and goes straight to the one-byte read past the end.
        entry.bytes.resize(static_cast<std::size_t>(stat.size));
        std::size_t got = 0;
        for (zip_int64_t n; got < entry.bytes.size() &&
                            (n = zip_fread(file, entry.bytes.data() + got, entry.bytes.size() - got)) > 0;)
            got += static_cast<std::size_t>(n);
        char past;
        // Reading on to the end is what makes libzip check the CRC.
        if (got != entry.bytes.size() || zip_fread(file, &past, 1) != 0) {
            why = "entry \"" + entry.name + "\": " + zip_file_strerror(file);
            whole = false;
        }
        zip_fclose(file);
        entries.push_back(std::move(entry));
    }
    // The archive was opened read-only, so it is discarded: nothing is to be written back.
    zip_discard(zip);
    return whole;
}
