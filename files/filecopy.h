// Whole-file copies and writes that never leave a half-made file behind.
//
// No half-made file is left under the target's name, nor a temporary one: on Linux the
// bytes go into an unnamed file in the target's folder, which gets a name only once
// complete, so a run killed while writing leaves nothing. (A complete file that replaces
// an earlier one is linked under a temporary name and renamed over it at once: only a
// kill between those two calls can leave that name behind.) Where the file system cannot
// make unnamed files, a hidden temporary file beside the target is renamed into place
// instead. A failure leaves the earlier file, or none.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "examinedfile.h"
#include "failurereason.h"

// Copies the whole content of the examined `source` to `target`, replacing any file of that
// name. Fails, touching nothing, when both name the same file (by any spelling, symlink or
// hard link) or when the source is not a regular file. The copy gets the source's permission
// bits less the umask, as cp gives them; time stamps are not carried over. On failure
// returns false and puts the reason in `reason`.
//
// `progress`, when given, is told of the bytes of each piece copied; when it returns false the
// copy stops, leaving the earlier file or none, with the reason Cancelled.
using TCopyProgress = std::function<bool(std::size_t bytes)>;
bool CopyExaminedFile(TExaminedFile& source, const std::string& target, TFailureReason& reason,
                      const TCopyProgress& progress = {});
// The same for the file at `source`.
bool CopyWholeFile(const std::string& source, const std::string& target, TFailureReason& reason);

// Writes `bytes` as the whole content of `path`, replacing any file of that name. On failure
// returns false, puts the reason in `reason`, and sets `created` to whether the file could be
// created at all (as opposed to failing while writing).
bool WriteWholeFile(const std::string& path, std::string_view bytes, TFailureReason& reason, bool& created);

// Writes `bytes` as the whole content of a new file `path`, never replacing one: when the name
// is taken, by then or all along, nothing is written and the reason holds EEXIST. Whole or not
// at all, as WriteWholeFile, and its folder flushed once it is named.
bool WriteNewWholeFile(const std::string& path, std::string_view bytes, TFailureReason& reason);

// A file written whole or not at all by a writer that streams its bytes (a zip archive): it
// takes its name, replacing any file of that name, only on Commit, and is dropped, leaving
// the earlier file, when destroyed without one.
class TWholeFileWriter {
public:
    // Opens the new file that will become `target`, with `mode` less the umask.
    TWholeFileWriter(const std::string& target, mode_t mode = 0666);
    ~TWholeFileWriter();
    TWholeFileWriter(const TWholeFileWriter&) = delete;
    TWholeFileWriter& operator=(const TWholeFileWriter&) = delete;

    // False, with the reason, when it could not be opened.
    bool Opened(TFailureReason& reason) const;
    // Where to write, until Commit.
    int Descriptor() const;
    // Names the file, and flushes its folder, so that the name is on the disk with the file.
    bool Commit(TFailureReason& reason);

private:
    struct TImpl;
    std::unique_ptr<TImpl> impl_;
};

// Removes from `folder` the temporary files of runs that were killed before they finished:
// ours by their name, of a process that is gone. A run under way keeps its own.
void RemoveStrayTemporaries(const std::string& folder);

// Whether `fileName` is the name these writers give a file while they write it, by any run:
// no file of a game, whether its run is under way or was killed.
bool IsTemporaryName(std::string_view fileName);

// Puts on the disk everything written to the file system that holds `folders` (the first of
// them), with each of the folders' names where the file system needs that asked apart; the
// reason when the system says it could not.
std::optional<TFailureReason> FlushFolders(const std::vector<std::string>& folders);
