// A zip archive written with libzip into a descriptor, the same files making the same bytes.
//
// Written as the ecosystem expects: entries in the order given, UTF-8 names flagged as such,
// plain Unix permissions (0644 files, 0755 folders), and one fixed time for every entry, so
// that the same files make the same bytes in any time zone. File data is streamed from disk
// as the archive is written.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "examinedfile.h"

struct zip;
struct zip_source;

class TZipWriter {
public:
    // Writes into `fd`, which must be open for writing and seekable; it stays the caller's.
    explicit TZipWriter(int fd);
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // False, with Error() set, when the archive could not be begun or an entry not added.
    bool AddFolder(const std::string& name);
    // `deflate`: compressed, for texts, scripts and WebAssembly; else stored as it is, for
    // pictures, sounds and movies, which are compressed already.
    // The entry's bytes are read from the examined file's descriptor as the archive is written,
    // exactly as many as it had when examined: never from its name, which may lead elsewhere
    // by then. A file that changed meanwhile fails the archive and is named in Changed().
    bool AddFile(const std::string& name, std::shared_ptr<TExaminedFile> file, bool deflate);
    bool AddBytes(const std::string& name, std::string bytes, bool deflate);

    // The archive's comment, which unzip programs show: written with the archive.
    bool SetComment(const std::string& comment);

    // Told how far the writing is, from 0 to 1; returns false to stop it.
    using TProgress = std::function<bool(double done)>;
    // Writes the whole archive into the descriptor and flushes it to the disk. False, with
    // Error() set, when it failed or was stopped (Cancelled()); the descriptor then holds
    // nothing usable.
    bool Close(const TProgress& progress = {});

    const std::string& Error() const { return error_; }
    bool Cancelled() const { return cancelled_; }
    // The entries whose files changed while they were read; the archive written is not usable.
    const std::set<std::string>& Changed() const { return changed_; }

private:
    bool added(std::int64_t index, bool folder, bool deflate, const char* what);
    bool addSource(const std::string& name, zip_source* source, bool deflate, const std::string& what);

    struct TTarget;
    struct TFileSource;
    zip* archive_ = nullptr;
    TTarget* target_ = nullptr;
    std::deque<std::string> bytes_; // what AddBytes holds until Close
    std::string error_;
    bool cancelled_ = false;
    std::set<std::string> changed_;
    TProgress progress_;
};

// Whether the zip archive in `fd`, a file of `size` bytes, ends with the comment `comment`
// in its end record: how a writer knows an archive of its own again.
bool ZipEndsWithComment(int fd, off_t size, std::string_view comment);
