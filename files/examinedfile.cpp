// Opening a file once without waiting, and reading its identity, head and bytes from that open.

#include "examinedfile.h"

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

// stat follows links, so this is the identity of what a link points to; any failure, a missing
// name among them, gives none.
std::optional<TFileIdentity> IdentityOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return TFileIdentity{st.st_dev, st.st_ino};
}

TExaminedFile::TExaminedFile(std::string path, TLastLink lastLink) : path_(std::move(path))
{
    const bool follow = lastLink == TLastLink::Followed;
    // O_NONBLOCK keeps the open itself from waiting, as on a FIFO with no writer; O_NOFOLLOW makes
    // a link in the last position fail the open instead of opening its target.
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (follow ? 0 : O_NOFOLLOW));
    if (fd_ < 0) {
        error_ = errno;
        // ENOTDIR also counts as missing, since a part of the path before the last is not a
        // folder.
        if (error_ == ENOENT || error_ == ENOTDIR) {
            kind_ = TFileKind::Missing;
            return;
        }
        // Opening failed, but the name may still tell what stands there: a folder without the
        // right to read it is a folder all the same, a socket is never a file.
        if ((follow ? ::stat(path_.c_str(), &status_) : ::lstat(path_.c_str(), &status_)) == 0) {
            if (S_ISDIR(status_.st_mode)) {
                kind_ = TFileKind::Folder;
                error_ = 0;
                return;
            }
            // With O_NOFOLLOW, a final link fails the open and lstat then describes the link
            // itself, which ends here as Other.
            if (!S_ISREG(status_.st_mode)) {
                kind_ = TFileKind::Other;
                error_ = 0;
                return;
            }
        }
        // A regular file that cannot be opened, or a name whose status cannot be read, ends as
        // Unreadable with the open's errno.
        kind_ = TFileKind::Unreadable;
        return;
    }
    // fstat on the descriptor describes exactly what was opened, not whatever the name may point
    // to by now.
    if (::fstat(fd_, &status_) != 0) {
        error_ = errno;
        kind_ = TFileKind::Unreadable;
        Close();
        return;
    }
    if (S_ISREG(status_.st_mode)) {
        // O_NONBLOCK was for the open only: reads of a regular file go on as usual without it.
        const int flags = ::fcntl(fd_, F_GETFL);
        // If the flags cannot be read or changed, the file counts as unreadable and is closed.
        if (flags >= 0 && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0) {
            kind_ = TFileKind::Regular;
            return;
        }
        error_ = errno;
        kind_ = TFileKind::Unreadable;
    } else {
        kind_ = S_ISDIR(status_.st_mode) ? TFileKind::Folder : TFileKind::Other;
    }
    // Only a Regular kind keeps its descriptor; folders and other kinds are closed once their
    // status is known.
    Close();
}

// The moved-from object gets -1, so its destructor does not close the descriptor now held here.
TExaminedFile::TExaminedFile(TExaminedFile&& other) noexcept
    : path_(std::move(other.path_)), kind_(other.kind_), error_(other.error_), status_(other.status_),
      fd_(std::exchange(other.fd_, -1)), head_(std::move(other.head_))
{
}

TExaminedFile& TExaminedFile::operator=(TExaminedFile&& other) noexcept
{
    if (this != &other) {
        // The descriptor held here is closed before the other's is taken, so it does not stay open
        // with no owner.
        Close();
        path_ = std::move(other.path_);
        kind_ = other.kind_;
        error_ = other.error_;
        status_ = other.status_;
        fd_ = std::exchange(other.fd_, -1);
        head_ = std::move(other.head_);
    }
    return *this;
}

TExaminedFile::~TExaminedFile() { Close(); }

std::optional<TFileIdentity> TExaminedFile::Identity() const
{
    if (kind_ == TFileKind::Missing)
        return std::nullopt;
    if (status_.st_dev == 0 && status_.st_ino == 0)
        return std::nullopt; // unreadable, and the name told nothing either
    return TFileIdentity{status_.st_dev, status_.st_ino};
}

// After release the caller owns the descriptor, and Close and the destructor leave it alone.
int TExaminedFile::ReleaseDescriptor() { return std::exchange(fd_, -1); }

void TExaminedFile::Close()
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
}

// Reads the link for this descriptor under /proc, so the path names the opened file. A result that
// fills the whole buffer may be cut short, and it gives none, as does one not starting with '/'.
std::optional<std::string> TExaminedFile::RealPath() const
{
    if (fd_ < 0)
        return std::nullopt;
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size() || target.front() != '/')
        return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    return target;
}

// Compares the size and modification time with the status taken at opening; with no descriptor, or
// a failed fstat, it reports a change, since nothing can be confirmed.
bool TExaminedFile::ChangedSinceExamined() const
{
    struct stat now {};
    if (fd_ < 0 || ::fstat(fd_, &now) != 0)
        return true;
    return now.st_size != status_.st_size || now.st_mtim.tv_sec != status_.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != status_.st_mtim.tv_nsec;
}

// Reads at an absolute offset and retries when a signal interrupts. It returns the count read, 0
// at the end, or -1 with error_ set.
long TExaminedFile::ReadAt(long long offset, char* buffer, std::size_t size)
{
    if (fd_ < 0) {
        error_ = EBADF;
        return -1;
    }
    ssize_t got;
    do
        got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        error_ = errno;
    return static_cast<long>(got);
}

// The first call reads up to MaxHead bytes from the start and keeps them; later calls return that
// copy even if the file has changed, and a file that is not regular has an empty head.
std::string_view TExaminedFile::Head()
{
    if (head_)
        return *head_;
    head_.emplace();
    if (kind_ != TFileKind::Regular)
        return *head_;
    head_->resize(MaxHead);
    const long got = ReadAt(0, head_->data(), MaxHead);
    // A failed read makes the file Unreadable and closes it, so later reads fail with EBADF.
    if (got < 0) {
        kind_ = TFileKind::Unreadable;
        head_->clear();
        Close();
        return *head_;
    }
    head_->resize(static_cast<std::size_t>(got));
    return *head_;
}

// Both files must be regular and of equal size. Each chunk's count from a sets how much b must
// give, and a zero from both means every byte matched.
bool SameBytes(TExaminedFile& a, TExaminedFile& b)
{
    if (a.Kind() != TFileKind::Regular || b.Kind() != TFileKind::Regular || a.Status().st_size != b.Status().st_size)
        return false;
    constexpr std::size_t kChunk = 64 * 1024;
    std::vector<char> left(kChunk), right(kChunk);
    for (long long at = 0;;) {
        const long got = a.ReadAt(at, left.data(), kChunk);
        // A different count from b, such as 100 bytes where a gave 65536 because b has shrunk,
        // means the files differ.
        if (got < 0 || b.ReadAt(at, right.data(), static_cast<std::size_t>(got)) != got)
            return false;
        if (got == 0)
            return true;
        if (!std::equal(left.begin(), left.begin() + got, right.begin()))
            return false;
        at += got;
    }
}

// Not following the last link means that a link given as the path is examined as a link, not as
// its target.
TExaminedFile ExaminedToBringIn(const std::string& path) { return TExaminedFile(path, TLastLink::NotFollowed); }

std::optional<TFailureReason> WhyNotBroughtIn(const TExaminedFile& file)
{
    switch (file.Kind()) {
    case TFileKind::Regular: return std::nullopt;
    case TFileKind::Missing:
    // These two kinds carry the errno from opening or reading; the other kinds need none.
    case TFileKind::Unreadable: return ReasonFromError(file.Error());
    case TFileKind::Folder: return Reason(TFailureKind::NotRegularFile);
    case TFileKind::Other: return Reason(file.IsLink() ? TFailureKind::SymbolicLink : TFailureKind::NotRegularFile);
    }
    return Reason(TFailureKind::NotRegularFile);
}
