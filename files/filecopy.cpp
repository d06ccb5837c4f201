// Whole-file copies and writes through an unnamed file, else a hidden temporary, and flushes.

#include "filecopy.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempPrefix = ".quelvor-";
constexpr std::string_view kTempSuffix = ".tmp";

// A hidden name in the target's folder, short enough to fit wherever the target's own name
// fits. It carries the process id, so that a later run can tell the file of a run that was
// killed (which nothing will ever finish) from that of a run still under way.
std::string tempNameBeside(const std::string& target)
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char hex[] = "0123456789abcdef";
    std::string name(kTempPrefix);
    name += std::to_string(::getpid());
    name += '-';
    std::uint64_t bits = random();
    for (int i = 0; i < 12; ++i, bits >>= 4)
        name.push_back(hex[bits & 15]);
    name += kTempSuffix;
    return (fs::path(target).parent_path() / name).string();
}

// The process that made a temporary name of ours, or 0 when the name is no such name.
pid_t tempNameProcess(std::string_view name)
{
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix || name.size() < kTempPrefix.size() + kTempSuffix.size() ||
        name.substr(name.size() - kTempSuffix.size()) != kTempSuffix)
        return 0;
    name = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || name.size() - dash - 1 != 12)
        return 0;
    pid_t pid = 0;
    for (const char c : name.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 1 << 26)
            return 0;
        pid = pid * 10 + (c - '0');
    }
    for (const char c : name.substr(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return 0;
    return pid;
}


class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd = -1) : fd_(fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    void adopt(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // Closes now, reporting the error a delayed write may only show here.
    bool close(int& error)
    {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) == 0)
            return true;
        error = errno;
        return false;
    }

private:
    int fd_;
};

// The file being written: unnamed while it is incomplete where the system allows it, else
// under a hidden temporary name.
struct TPendingFile {
    TFileDescriptor fd;
    std::string tempPath; // empty for an unnamed file
};

std::string folderOf(const std::string& target)
{
    const fs::path folder = fs::path(target).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

bool unnamedFilesPossible()
{
    // An unnamed file is given its name through /proc: without /proc it could never get one.
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted;
}

// Opens a new, empty file that will become `target`, with `mode` less the umask.
bool createPending(const std::string& target, mode_t mode, TPendingFile& pending, int& error)
{
#if defined(O_TMPFILE)
    if (unnamedFilesPossible()) {
        const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd >= 0) {
            pending.fd.adopt(fd);
            return true;
        }
        // Only a file system (or a kernel) that cannot make unnamed files falls back; any other
        // refusal would refuse the named file too.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = errno;
            return false;
        }
    }
#endif
    for (int attempt = 0; attempt < 16; ++attempt) {
        pending.tempPath = tempNameBeside(target);
        const int fd = ::open(pending.tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            pending.fd.adopt(fd);
            return true;
        }
        if (errno != EEXIST) {
            error = errno;
            return false;
        }
    }
    error = EEXIST;
    return false;
}

// Gives a complete unnamed file a name of its own: `name`, which must not exist yet.
bool linkUnnamed(int fd, const std::string& name, int& error)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    error = errno;
    return false;
}

// Gives a complete unnamed file a name: the target's own when that is free (there is then
// never a temporary name at all), else a temporary one beside it, in `tempPath`, for the
// caller to rename over the target once the file is closed and known to be whole.
bool nameUnnamed(int fd, const std::string& target, std::string& tempPath, int& error)
{
    tempPath.clear();
    if (linkUnnamed(fd, target, error))
        return true;
    if (error != EEXIST)
        return false;
    // A link cannot replace a file, a rename can.
    for (int attempt = 0;; ++attempt) {
        const std::string candidate = tempNameBeside(target);
        if (linkUnnamed(fd, candidate, error)) {
            tempPath = candidate;
            return true;
        }
        if (error != EEXIST || attempt == 15)
            return false;
    }
}

bool writeAll(int fd, const char* data, std::size_t size, int& error)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Told of each piece copied; false stops the copy (ECANCELED).
bool told(const TCopyProgress& progress, std::size_t bytes, int& error)
{
    if (!progress || progress(bytes))
        return true;
    error = ECANCELED;
    return false;
}

bool copyByReading(int in, int out, int& error, const TCopyProgress& progress)
{
    std::vector<char> buffer(std::size_t{1} << 17);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n), error) ||
            !told(progress, static_cast<std::size_t>(n), error))
            return false;
    }
}

// The kernel's own copy where the file system offers it (no trip through user space, and a
// shared-extent copy on file systems that can), reading and writing otherwise.
bool copyContent(int in, int out, off_t size, int& error, const TCopyProgress& progress)
{
#if defined(__linux__)
    // Pieces small enough to stop within a moment when someone is waiting to.
    const std::size_t piece = progress ? std::size_t{4} << 20 : std::size_t{1} << 30;
    bool first = true;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, piece, 0);
        if (n > 0) {
            first = false;
            if (!told(progress, static_cast<std::size_t>(n), error))
                return false;
            continue;
        }
        if (n == 0) {
            if (!first || size == 0)
                return true;
            break; // a file that reports a size but gives nothing this way: read it instead
        }
        if (errno == EINTR)
            continue;
        if (first && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM))
            break;
        error = errno;
        return false;
    }
#else
    (void)size;
#endif
    return copyByReading(in, out, error, progress);
}

enum class TFinish { Done, WriteFailed, NameFailed };

// The type of a file system in user space (FUSE), as statfs gives it.
constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;

// Flushes a folder itself, its names: what a rename into it changed.
std::optional<TFailureReason> flushOneFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder one may write into but not read (a drop box) cannot be opened to be flushed;
    // what was written into it stands all the same.
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? std::nullopt : std::optional<TFailureReason>(ReasonFromError(errno));
    std::optional<TFailureReason> failure;
    // Some file systems cannot flush a folder by itself (EINVAL): their names go with the data.
    if (::fsync(fd) != 0 && errno != EINVAL)
        failure = ReasonFromError(errno);
    ::close(fd);
    return failure;
}

// Names a complete pending file, or drops it.
TFinish finish(TPendingFile& pending, const std::string& target, bool written, int& error)
{
    int closeError = 0;
    if (pending.tempPath.empty()) {
        // An unnamed file is named through its descriptor, so before it is closed; but it
        // replaces an earlier file only after the close, so that a late write failure keeps it.
        std::string tempPath;
        const bool named = written && nameUnnamed(pending.fd.get(), target, tempPath, error);
        const bool closed = pending.fd.close(closeError);
        if (!written)
            return TFinish::WriteFailed;
        if (!named)
            return TFinish::NameFailed;
        const std::string& name = tempPath.empty() ? target : tempPath;
        if (!closed) { // a write failure that the system reports only now
            error = closeError;
            ::unlink(name.c_str());
            return TFinish::WriteFailed;
        }
        if (!tempPath.empty() && ::rename(tempPath.c_str(), target.c_str()) != 0) {
            error = errno;
            ::unlink(tempPath.c_str());
            return TFinish::NameFailed;
        }
        return TFinish::Done;
    }
    // A named temporary file is closed first, so that a late write failure keeps the earlier file.
    if (!pending.fd.close(closeError) && written) {
        written = false;
        error = closeError;
    }
    if (!written) {
        ::unlink(pending.tempPath.c_str());
        return TFinish::WriteFailed;
    }
    if (::rename(pending.tempPath.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(pending.tempPath.c_str());
        return TFinish::NameFailed;
    }
    return TFinish::Done;
}

} // namespace

bool CopyExaminedFile(TExaminedFile& source, const std::string& target, TFailureReason& reason,
                      const TCopyProgress& progress)
{
    switch (source.Kind()) {
    case TFileKind::Regular: break;
    case TFileKind::Missing:
    case TFileKind::Unreadable: reason = ReasonFromError(source.Error()); return false;
    case TFileKind::Folder:
    case TFileKind::Other: reason = Reason(TFailureKind::NotRegularFile); return false;
    }
    if (source.Descriptor() < 0) {
        reason = ReasonFromError(EBADF);
        return false;
    }
    if (source.Identity() == IdentityOf(target)) {
        reason = Reason(TFailureKind::SameFile);
        return false;
    }
    TPendingFile out;
    int error = 0;
    // As cp does: the copy is no more open to others than its source.
    if (!createPending(target, source.Status().st_mode & 0777, out, error)) {
        reason = ReasonFromError(error);
        return false;
    }
    bool copied = copyContent(source.Descriptor(), out.fd.get(), source.Status().st_size, error, progress);
    // A file written meanwhile may have given the copy parts of two versions: it never takes
    // the target's name. Cut and grown back within one tick of the clock, it shows only in
    // what the copy holds.
    struct stat written {};
    const bool changed = copied && (source.ChangedSinceExamined() || ::fstat(out.fd.get(), &written) != 0 ||
                                    written.st_size != source.Status().st_size);
    if (changed)
        copied = false;
    if (finish(out, target, copied, error) != TFinish::Done) {
        reason = changed ? Reason(TFailureKind::ChangedWhileRead) : ReasonFromError(error);
        return false;
    }
    return true;
}

bool CopyWholeFile(const std::string& source, const std::string& target, TFailureReason& reason)
{
    TExaminedFile examined(source);
    return CopyExaminedFile(examined, target, reason);
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, TFailureReason& reason, bool& created)
{
    TPendingFile out;
    int error = 0;
    created = createPending(path, 0666, out, error);
    if (!created) {
        reason = ReasonFromError(error);
        return false;
    }
    const bool written = writeAll(out.fd.get(), bytes.data(), bytes.size(), error);
    const TFinish outcome = finish(out, path, written, error);
    if (outcome == TFinish::Done)
        return true;
    // A refused name (a folder of that name, say) means the file could not be created.
    created = outcome == TFinish::WriteFailed;
    reason = ReasonFromError(error);
    return false;
}

bool WriteNewWholeFile(const std::string& path, std::string_view bytes, TFailureReason& reason)
{
    TPendingFile out;
    int error = 0;
    if (!createPending(path, 0666, out, error)) {
        reason = ReasonFromError(error);
        return false;
    }
    bool done = writeAll(out.fd.get(), bytes.data(), bytes.size(), error);
    if (out.tempPath.empty()) {
        // A link never replaces a file, so the name is taken only where it is free.
        const bool named = done && linkUnnamed(out.fd.get(), path, error);
        int closeError = 0;
        if (!out.fd.close(closeError) && named) {
            ::unlink(path.c_str());
            error = closeError;
            done = false;
        }
        done = done && named;
    } else {
        int closeError = 0;
        if (!out.fd.close(closeError) && done) {
            error = closeError;
            done = false;
        }
        if (done && ::renameat2(AT_FDCWD, out.tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
            error = errno;
            // FUSE file systems (exFAT sticks) may not take the flag: a plain rename, only
            // where the name is still free.
            if (error == EINVAL && ::access(path.c_str(), F_OK) != 0 && errno == ENOENT
                && ::rename(out.tempPath.c_str(), path.c_str()) == 0)
                error = 0;
            else if (error == EINVAL && ::access(path.c_str(), F_OK) == 0)
                error = EEXIST;
            done = error == 0;
        }
        if (!done)
            ::unlink(out.tempPath.c_str());
    }
    if (!done) {
        reason = ReasonFromError(error);
        return false;
    }
    if (std::optional<TFailureReason> failure = flushOneFolder(folderOf(path))) {
        reason = *failure;
        return false;
    }
    return true;
}

struct TWholeFileWriter::TImpl {
    std::string target;
    TPendingFile pending;
    TFailureReason reason;
    bool opened = false;
    bool done = false;
};

TWholeFileWriter::TWholeFileWriter(const std::string& target, mode_t mode) : impl_(std::make_unique<TImpl>())
{
    impl_->target = target;
    int error = 0;
    impl_->opened = createPending(target, mode, impl_->pending, error);
    if (!impl_->opened)
        impl_->reason = ReasonFromError(error);
}

TWholeFileWriter::~TWholeFileWriter()
{
    if (impl_->opened && !impl_->done) {
        int error = 0;
        finish(impl_->pending, impl_->target, false, error);
    }
}

bool TWholeFileWriter::Opened(TFailureReason& reason) const
{
    reason = impl_->reason;
    return impl_->opened;
}

int TWholeFileWriter::Descriptor() const { return impl_->opened && !impl_->done ? impl_->pending.fd.get() : -1; }

bool TWholeFileWriter::Commit(TFailureReason& reason)
{
    if (!impl_->opened || impl_->done) {
        reason = impl_->opened ? ReasonFromError(EBADF) : impl_->reason;
        return false;
    }
    impl_->done = true;
    int error = 0;
    if (finish(impl_->pending, impl_->target, true, error) != TFinish::Done) {
        reason = ReasonFromError(error);
        return false;
    }
    // The file's name is on the disk too only once its folder is flushed: without that, a
    // stick pulled out at once keeps the file under its temporary name, or not at all.
    if (std::optional<TFailureReason> failure = flushOneFolder(folderOf(impl_->target))) {
        reason = *failure;
        return false;
    }
    return true;
}

bool IsTemporaryName(std::string_view fileName)
{
    return tempNameProcess(fileName) != 0;
}

void RemoveStrayTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = tempNameProcess(entry->d_name);
        // A run still under way keeps its file; kill() with no signal only asks.
        if (pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

std::optional<TFailureReason> FlushFolders(const std::vector<std::string>& folders)
{
    if (folders.empty())
        return std::nullopt;
    const int fd = ::open(folders.front().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ReasonFromError(errno);
    std::optional<TFailureReason> failure;
    if (::syncfs(fd) != 0)
        failure = ReasonFromError(errno);
    // A file system in user space (exfat-fuse, which mounts many a stick) hands the system's
    // flush to its program, which writes what it holds only when asked to flush a file or a
    // folder: each folder is then flushed as well.
    struct statfs fs {};
    const bool userSpace = ::fstatfs(fd, &fs) == 0 && fs.f_type == kFuseMagic;
    ::close(fd);
    if (userSpace)
        for (const std::string& folder : folders)
            if (!failure)
                failure = flushOneFolder(folder);
    return failure;
}
