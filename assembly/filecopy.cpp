/*
 * Copies or writes a whole file so that the target keeps either its old content or the complete
 * new one. The bytes go first to a hidden temporary file in the target's folder, which is renamed
 * over the target only once it is complete and is removed otherwise. On Unix this is done with
 * file descriptors, using the kernel copy on Linux and read/write elsewhere, with errno text as
 * the reason. Other platforms use std::filesystem and ofstream with the same temporary name. Every
 * call reports failure by returning false and filling `reason`.
 */
#include "filecopy.h"

#include <filesystem>
#include <random>
#include <system_error>

#if defined(__unix__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#else
#include <fstream>
#endif

namespace fs = std::filesystem;

namespace {

const char* const kSameFile = "source and target are the same file";
const char* const kNotRegular = "not a regular file";

// A hidden name in the target's folder. Short and fixed in length, so that it fits wherever
// the target's own name fits.
std::string tempNameBeside(const std::string& target)
{
    // One generator per thread, seeded once, so threads never share or race on its state.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    static constexpr char hex[] = "0123456789abcdef";
    std::string name = ".quelvor-";
    std::uint64_t bits = random();
    // Takes 12 hex digits from the low 48 bits, 4 bits at a time, so every name is 25 characters:
    // ".quelvor-", 12 digits, ".tmp".
    for (int i = 0; i < 12; ++i, bits >>= 4)
        name.push_back(hex[bits & 15]);
    name += ".tmp";
    return (fs::path(target).parent_path() / name).string();
}

} // namespace

#if defined(__unix__)

namespace {

std::string errorText(int error) { return std::generic_category().message(error); }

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
    // Closes now, reporting the error a delayed write may only show here.
    bool close(int& error)
    {
        const int fd = fd_;
        // Cleared before ::close, so the destructor never closes the descriptor a second time,
        // even when close fails.
        fd_ = -1;
        if (::close(fd) == 0)
            return true;
        error = errno;
        return false;
    }

private:
    int fd_;
};

// Opens a new, empty temporary file beside the target.
int createTempBeside(const std::string& target, std::string& tempPath, int& error)
{
    // O_EXCL makes a name that already exists fail with EEXIST, and then another name is tried.
    // Any other error stops at once. After 16 collisions, EEXIST is reported.
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = tempNameBeside(target);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            error = errno;
            return -1;
        }
    }
    error = EEXIST;
    return -1;
}

bool writeAll(int fd, const char* data, std::size_t size, int& error)
{
    // write may take fewer bytes than asked, so the loop moves on by what was taken until nothing
    // is left. A call interrupted by a signal is tried again.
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

bool copyByReading(int in, int out, int& error)
{
    // 1 << 17 gives a 128 KiB buffer. A read of 0 bytes is end of file and ends the copy.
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
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n), error))
            return false;
    }
}

// The kernel's own copy where the file system offers it (no trip through user space, and a
// shared-extent copy on file systems that can), reading and writing otherwise.
bool copyContent(int in, int out, off_t size, int& error)
{
#if defined(__linux__)
    bool first = true;
    for (;;) {
        // Asks for up to 1 GiB per call. The null offsets make it use and advance each
        // descriptor's own position, so a fallback continues from where this stopped.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
        if (n > 0) {
            first = false;
            continue;
        }
        if (n == 0) {
            // Zero on the first call with a nonzero reported size falls back to reading. Zero
            // after any progress, or for an empty file, is the end.
            if (!first || size == 0)
                return true;
            break; // a file that reports a size but gives nothing this way: read it instead
        }
        if (errno == EINTR)
            continue;
        // These errors count as "no kernel copy here" only before anything was copied. Later, any
        // error is final.
        if (first && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM))
            break;
        error = errno;
        return false;
    }
#else
    (void)size;
#endif
    return copyByReading(in, out, error);
}

enum class TFinish { Done, WriteFailed, RenameFailed };

// Moves a complete temporary file into place, or removes it.
TFinish finish(TFileDescriptor& out, const std::string& tempPath, const std::string& target, bool written, int& error)
{
    int closeError = 0;
    TFinish outcome = TFinish::Done;
    // A close error replaces the outcome only when the content had been written; an earlier write
    // error keeps its own code.
    if (!out.close(closeError) && written) {
        written = false;
        error = closeError;
    }
    if (!written)
        outcome = TFinish::WriteFailed;
    else if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        outcome = TFinish::RenameFailed;
        error = errno;
    }
    // On every failure the temporary file is unlinked, so no hidden file stays beside the target.
    if (outcome != TFinish::Done)
        ::unlink(tempPath.c_str());
    return outcome;
}

} // namespace

bool CopyWholeFile(const std::string& source, const std::string& target, std::string& reason)
{
    std::error_code ec;
    // Two paths to one file are refused before anything opens. A target that does not exist yet
    // makes equivalent fail with an error, which counts as not the same.
    if (fs::equivalent(source, target, ec)) {
        reason = kSameFile;
        return false;
    }
    // `in` is closed by its destructor on every return below.
    const TFileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        reason = errorText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(in.get(), &st) != 0) {
        reason = errorText(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        reason = kNotRegular;
        return false;
    }
    std::string tempPath;
    int error = 0;
    TFileDescriptor out(createTempBeside(target, tempPath, error));
    if (out.get() < 0) {
        reason = errorText(error);
        return false;
    }
    const bool copied = copyContent(in.get(), out.get(), st.st_size, error);
    if (finish(out, tempPath, target, copied, error) != TFinish::Done) {
        reason = errorText(error);
        return false;
    }
    return true;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& reason, bool& created)
{
    std::string tempPath;
    int error = 0;
    TFileDescriptor out(createTempBeside(path, tempPath, error));
    // `created` tells whether the temporary file could be made at all.
    created = out.get() >= 0;
    if (!created) {
        reason = errorText(error);
        return false;
    }
    const bool written = writeAll(out.get(), bytes.data(), bytes.size(), error);
    const TFinish outcome = finish(out, tempPath, path, written, error);
    if (outcome == TFinish::Done)
        return true;
    // A refused rename (a folder of that name, say) means the file could not be created.
    created = outcome == TFinish::WriteFailed;
    reason = errorText(error);
    return false;
}

std::string FileIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    // Device and inode joined by ':', e.g. "2049:131", equal for every path to the same file.
    // Empty when stat fails.
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino);
}

#else // other platforms: the standard library's copy, through the same temporary file

namespace {

bool moveIntoPlace(const std::string& tempPath, const std::string& target, std::string& reason)
{
    std::error_code ec;
    fs::rename(tempPath, target, ec);
    if (!ec)
        return true;
    reason = ec.message();
    // The temporary file is removed when it cannot be moved into place.
    fs::remove(tempPath, ec);
    return false;
}

} // namespace

bool CopyWholeFile(const std::string& source, const std::string& target, std::string& reason)
{
    std::error_code ec;
    if (fs::equivalent(source, target, ec)) {
        reason = kSameFile;
        return false;
    }
    if (!fs::is_regular_file(source, ec)) {
        reason = ec ? ec.message() : kNotRegular;
        return false;
    }
    const std::string tempPath = tempNameBeside(target);
    // copy_options::none makes the copy fail if the temporary name already exists.
    if (!fs::copy_file(source, tempPath, fs::copy_options::none, ec)) {
        reason = ec.message();
        fs::remove(tempPath, ec);
        return false;
    }
    return moveIntoPlace(tempPath, target, reason);
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& reason, bool& created)
{
    const std::string tempPath = tempNameBeside(path);
    std::ofstream out(tempPath, std::ios::binary | std::ios::trunc);
    created = static_cast<bool>(out);
    if (!created) {
        reason = "cannot create the file";
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code ec;
    // The stream state is checked after close, so a write that fails only when the stream flushes
    // on close is also caught.
    if (!out) {
        reason = "cannot write the file";
        fs::remove(tempPath, ec);
        return false;
    }
    if (!moveIntoPlace(tempPath, path, reason)) {
        created = false;
        return false;
    }
    return true;
}

std::string FileIdentity(const std::string& path)
{
    std::error_code ec;
    // Resolves links and "." or ".." so that two paths to one file compare equal. It fails for a
    // path that does not exist, giving an empty string.
    const fs::path canonical = fs::canonical(path, ec);
    return ec ? std::string() : canonical.string();
}

#endif
