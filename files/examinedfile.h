// A file opened once, whose kind, identity, head and copy are all of that one open file.
//
// It is opened without waiting (a named pipe nobody writes to must not hold the caller), and
// its status is taken from the open descriptor, so that they stay of that one file even if
// its name is given to another file meanwhile.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "failurereason.h"

// Which file a path reaches: equal for two paths that reach the same file, by any spelling,
// symbolic link or hard link.
struct TFileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const TFileIdentity&) const = default;
    bool operator<(const TFileIdentity& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// The identity of what `path` names now (a stat, no open); none when it names nothing.
std::optional<TFileIdentity> IdentityOf(const std::string& path);

enum class TFileKind {
    Missing,    // nothing of that name, or a folder on the way is missing
    Regular,    // a file that is open for reading
    Folder,     // a folder, readable or not
    Other,      // a pipe, a device, a socket: nothing a game can carry
    Unreadable, // there, but the system refuses to open it; Error() says why
};

// Whether a symbolic link that the path's last name is gets followed. Not followed, a link is
// a file of kind Other, and IsLink() says so.
enum class TLastLink { Followed, NotFollowed };

class TExaminedFile {
public:
    explicit TExaminedFile(std::string path, TLastLink lastLink = TLastLink::Followed);
    TExaminedFile(TExaminedFile&& other) noexcept;
    TExaminedFile& operator=(TExaminedFile&& other) noexcept;
    TExaminedFile(const TExaminedFile&) = delete;
    TExaminedFile& operator=(const TExaminedFile&) = delete;
    ~TExaminedFile();

    const std::string& Path() const { return path_; }
    TFileKind Kind() const { return kind_; }
    // The path's last name is a symbolic link, which was not followed.
    bool IsLink() const { return S_ISLNK(status_.st_mode); }
    // The system's error number for a missing or unreadable file; 0 otherwise.
    int Error() const { return error_; }
    // The status from the open descriptor, or from the name when it could not be opened; all
    // zeros for a missing file.
    const struct stat& Status() const { return status_; }
    std::optional<TFileIdentity> Identity() const;

    // Open for reading while the file is Regular; -1 otherwise, or once closed or released.
    int Descriptor() const { return fd_; }
    // The descriptor becomes the caller's, to close.
    int ReleaseDescriptor();
    void Close();

    // Reads from the file at `offset` into `buffer`, retrying when interrupted; the bytes read,
    // or -1 with the reason in Error().
    long ReadAt(long long offset, char* buffer, std::size_t size);
    // Where the open file lies, with every link resolved, as the system knows it from the
    // descriptor: what was opened is judged, never what the name reaches at another moment.
    // None when it is not open.
    std::optional<std::string> RealPath() const;
    // Whether the open file's size or modification time is other than when it was examined:
    // written meanwhile, so what was read of it may mix two versions.
    bool ChangedSinceExamined() const;

    // Its first bytes, up to `MaxHead`, read once; empty for anything but a Regular file. A
    // read that fails leaves the file Unreadable.
    std::string_view Head();
    static constexpr std::size_t MaxHead = 512;

private:
    std::string path_;
    TFileKind kind_ = TFileKind::Missing;
    int error_ = 0;
    struct stat status_ {};
    int fd_ = -1;
    std::optional<std::string> head_;
};

// Whether two files hold the same bytes: both readable regular files of one size whose
// contents are equal. Read from their start, whatever was read of them before.
bool SameBytes(TExaminedFile& a, TExaminedFile& b);

// A file an author brings into a game, opened as every file a run takes in: its last link not
// followed, so that what is read is the file named, never one a link leads to meanwhile.
TExaminedFile ExaminedToBringIn(const std::string& path);
// Why such a file is none to read: missing, unreadable, a folder, a pipe or a device, or a
// symbolic link (said as one, since the file it leads to is what the author means); nothing for
// a regular file.
std::optional<TFailureReason> WhyNotBroughtIn(const TExaminedFile& file);
