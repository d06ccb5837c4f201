// The zip writer over libzip: entries, their fixed time and permissions, and the closing write.

#include "zipwriter.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// 1980-01-01 00:00:00, the first time a zip entry can hold, as DOS date and time: no clock and
// no time zone of the machine's goes into the archive.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
// The date above packs the year since 1980 from bit 9, the month from bit 5 and the day in the low
// five bits, so (0 << 9) | (1 << 5) | 1 is 33, which is 1980-01-01. A time of zero packs hour,
// minute and second-halves all as zero, which is midnight.
constexpr zip_uint16_t kDosTime = 0;

// With ZIP_OPSYS_UNIX as the host system, the Unix mode goes in the upper 16 bits of the external
// attributes, so a regular file with rw-r--r-- is shifted up by 16.
constexpr zip_uint32_t kFileAttributes = (S_IFREG | 0644u) << 16;
// 0x10 sits in the low byte that DOS and Windows tools read, so they take the entry for a folder
// too.
constexpr zip_uint32_t kFolderAttributes = ((S_IFDIR | 0755u) << 16) | 0x10u; // and MS-DOS's folder bit

} // namespace

// The archive's bytes go to the caller's descriptor: libzip writes through this source, so no
// temporary file of its own is ever made beside the target.
struct TZipWriter::TTarget {
    // Set by the constructor to the caller's descriptor; nothing here ever closes it.
    int fd = -1;
    // Filled by fail and handed to libzip when it asks with ZIP_SOURCE_ERROR.
    zip_error_t error;

    TTarget() { zip_error_init(&error); }
    ~TTarget() { zip_error_fini(&error); }

    // Returning -1 tells libzip the command failed, and libzip then asks ZIP_SOURCE_ERROR for the
    // code and errno kept here.
    zip_int64_t fail(int zipError, int systemError)
    {
        zip_error_set(&error, zipError, systemError);
        return -1;
    }

    // The C callback libzip calls with the pointer given at creation. The writer owns this object
    // and deletes it in its destructor, so ZIP_SOURCE_FREE deletes nothing here.
    static zip_int64_t call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<TTarget*>(self)->handle(data, length, command);
    }

    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            // Listing the write commands makes libzip treat the source as writable; -1 ends the
            // list.
            return zip_source_make_command_bitmap(ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                  ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_SUPPORTS,
                                                  ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_SEEK,
                                                  ZIP_SOURCE_TELL, ZIP_SOURCE_ACCEPT_EMPTY, -1);
        case ZIP_SOURCE_STAT: {
            // A new archive: empty until written.
            zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
            if (!stat)
                return -1;
            zip_stat_init(stat);
            stat->size = 0;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        // Returning 1 lets zip_open_from_source take the empty source as an empty archive rather
        // than fail.
        case ZIP_SOURCE_ACCEPT_EMPTY: return 1;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error, data, length);
        case ZIP_SOURCE_BEGIN_WRITE:
            // Cutting and rewinding first means no bytes the descriptor held before can trail a
            // shorter new archive.
            if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
                return fail(ZIP_ER_WRITE, errno);
            return 0;
        case ZIP_SOURCE_WRITE: {
            const char* from = static_cast<const char*>(data);
            for (zip_uint64_t left = length; left > 0;) {
                // write may take fewer bytes than asked or be interrupted by a signal, so the loop
                // goes on until the whole buffer is written. Returning the full length is what
                // libzip expects of a write that succeeded.
                const ssize_t n = ::write(fd, from, left);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    return fail(ZIP_ER_WRITE, errno);
                from += n;
                left -= static_cast<zip_uint64_t>(n);
            }
            return static_cast<zip_int64_t>(length);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_source_args_seek_t* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error);
            if (!seek)
                return -1;
            // Any whence other than from the end or from the current position is taken as from the
            // start.
            const int whence = seek->whence == SEEK_END ? SEEK_END : seek->whence == SEEK_CUR ? SEEK_CUR : SEEK_SET;
            if (::lseek(fd, static_cast<off_t>(seek->offset), whence) < 0)
                return fail(ZIP_ER_SEEK, errno);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            // The descriptor's own position is where the next bytes go, so it is the answer libzip
            // asks for.
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            return at < 0 ? fail(ZIP_ER_TELL, errno) : static_cast<zip_int64_t>(at);
        }
        case ZIP_SOURCE_COMMIT_WRITE:
            // On the disk before anyone is told it is there: a stick is pulled out at once.
            if (::fsync(fd) != 0)
                return fail(ZIP_ER_WRITE, errno);
            return 0;
        // Nothing to undo or remove. The descriptor stays the caller's, who decides what becomes
        // of a failed file.
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE: return 0;
        // Reading the new archive finds it empty: libzip opens it before it writes.
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL: return 0;
        // Any other command is reported as not supported.
        default: return fail(ZIP_ER_OPNOTSUPP, 0);
        }
    }
};

// An entry's bytes, read from the descriptor of the file that was examined, at offsets of their
// own (the descriptor's position is nobody's), up to the size it had then. Reaching that size,
// it looks at the file again: one that was written, grown or cut meanwhile fails the read, so
// no entry ever holds parts of two versions.
struct TZipWriter::TFileSource {
    // Shared with the caller, so the examined descriptor stays open until libzip frees this
    // source.
    std::shared_ptr<TExaminedFile> file;
    // The entry's name, which changed() adds to the writer's set.
    std::string name;
    TZipWriter* writer = nullptr;
    // The offset of the next read, reset on ZIP_SOURCE_OPEN so a read that begins again starts at
    // zero.
    zip_uint64_t at = 0;
    zip_error_t error;

    TFileSource() { zip_error_init(&error); }
    ~TFileSource() { zip_error_fini(&error); }

    // The size recorded when the file was examined, never its current size, so no read goes past
    // it.
    zip_uint64_t size() const { return static_cast<zip_uint64_t>(file->Status().st_size); }

    zip_int64_t changed()
    {
        writer->changed_.insert(name);
        // ESTALE as the system error marks the failure as data that is no longer what was
        // examined, and -1 fails the archive's write.
        zip_error_set(&error, ZIP_ER_READ, ESTALE);
        return -1;
    }

    static zip_int64_t call(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto* source = static_cast<TFileSource*>(self);
        // Once zip_source_function_create has succeeded, libzip owns this state and frees it
        // through this command, so it is deleted exactly there.
        if (command == ZIP_SOURCE_FREE) {
            delete source;
            return 0;
        }
        return source->handle(data, length, command);
    }

    zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            // Only reading commands are offered, with no seek, so libzip reads the data straight
            // through.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        case ZIP_SOURCE_STAT: {
            zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error);
            if (!stat)
                return -1;
            zip_stat_init(stat);
            stat->size = size();
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN: at = 0; return 0;
        case ZIP_SOURCE_READ: {
            // At most what is left of the examined size. For example, with a size of 1000, an
            // offset of 900 and 8192 bytes asked for, 100 are read.
            const zip_uint64_t want = std::min<zip_uint64_t>(length, size() - at);
            if (want == 0)
                return file->ChangedSinceExamined() ? changed() : 0;
            const long got = file->ReadAt(static_cast<long long>(at), static_cast<char*>(data), want);
            if (got < 0) {
                zip_error_set(&error, ZIP_ER_READ, file->Error());
                return -1;
            }
            if (got == 0)
                return changed(); // cut short since it was examined
            at += static_cast<zip_uint64_t>(got);
            // This may be fewer bytes than wanted; libzip calls READ again for the rest.
            return got;
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error, data, length);
        default: zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0); return -1;
        }
    }
};

// When the source or the archive cannot be made, archive_ stays null, the message goes to error_,
// and every later call returns false.
TZipWriter::TZipWriter(int fd) : target_(new TTarget)
{
    target_->fd = fd;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&TTarget::call, target_, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive_)
            zip_source_free(source);
    }
    if (!archive_)
        error_ = zip_error_strerror(&error);
    zip_error_fini(&error);
}

TZipWriter::~TZipWriter()
{
    // archive_ is still set only when Close did not succeed; zip_discard frees it without writing
    // anything.
    if (archive_)
        zip_discard(archive_);
    // The target is deleted after the archive, whose source still points to it until then.
    delete target_;
}

// Gives the entry just added its fixed time, its Unix attributes and, for a file, its compression
// method. A negative index means the add itself failed.
bool TZipWriter::added(std::int64_t index, bool folder, bool deflate, const char* what)
{
    if (index < 0) {
        error_ = std::string(what) + ": " + zip_strerror(archive_);
        return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_file_set_dostime(archive_, i, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive_, i, 0, ZIP_OPSYS_UNIX, folder ? kFolderAttributes : kFileAttributes) != 0 ||
        (!folder && zip_set_file_compression(archive_, i, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0)) {
        error_ = std::string(what) + ": " + zip_strerror(archive_);
        return false;
    }
    return true;
}

bool TZipWriter::AddFolder(const std::string& name)
{
    if (!archive_)
        return false;
    // ZIP_FL_ENC_UTF_8 flags the name as UTF-8 in the archive.
    return added(zip_dir_add(archive_, name.c_str(), ZIP_FL_ENC_UTF_8), true, false, name.c_str());
}

bool TZipWriter::addSource(const std::string& name, zip_source_t* source, bool deflate, const std::string& what)
{
    if (!source) {
        error_ = what + ": " + zip_strerror(archive_);
        return false;
    }
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // libzip takes the source only when the add succeeds; otherwise it is freed here.
    if (index < 0)
        zip_source_free(source);
    return added(index, false, deflate, name.c_str());
}

bool TZipWriter::AddFile(const std::string& name, std::shared_ptr<TExaminedFile> file, bool deflate)
{
    if (!archive_)
        return false;
    // Copied before the file is moved into the state, for the error message.
    const std::string path = file->Path();
    auto* state = new TFileSource;
    state->file = std::move(file);
    state->name = name;
    state->writer = this;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(&TFileSource::call, state, &error);
    zip_error_fini(&error);
    // Without a source, libzip never owns the state, so it is deleted here.
    if (!source)
        delete state;
    return addSource(name, source, deflate, path);
}

bool TZipWriter::AddBytes(const std::string& name, std::string bytes, bool deflate)
{
    if (!archive_)
        return false;
    // zip_source_buffer with freep 0 neither copies nor frees the bytes, so they must live until
    // Close. A deque never moves its elements on push_back, so the pointer handed over stays
    // valid.
    bytes_.push_back(std::move(bytes));
    return addSource(name, zip_source_buffer(archive_, bytes_.back().data(), bytes_.back().size(), 0), deflate, name);
}

bool TZipWriter::SetComment(const std::string& comment)
{
    if (!archive_)
        return false;
    // The comment is stored with the archive and written when Close runs.
    if (zip_set_archive_comment(archive_, comment.data(), static_cast<zip_uint16_t>(comment.size())) == 0)
        return true;
    error_ = zip_strerror(archive_);
    return false;
}

bool ZipEndsWithComment(int fd, off_t size, std::string_view comment)
{
    // The end record: its signature, 16 bytes of counts and offsets, the comment's length in
    // two bytes (little-endian), then the comment, which ends the file.
    constexpr std::size_t kRecord = 22;
    // A comment longer than 0xFFFF cannot fit the two-byte length, and a file shorter than the
    // record plus the comment cannot end with it.
    if (comment.size() > 0xFFFF || size < static_cast<off_t>(kRecord + comment.size()))
        return false;
    std::string end(kRecord + comment.size(), '\0');
    // pread reads the tail at an offset of its own and leaves the descriptor's position alone.
    // With a 26-byte comment, it reads the last 48 bytes, and a short read means no match.
    if (::pread(fd, end.data(), end.size(), size - static_cast<off_t>(end.size())) != static_cast<ssize_t>(end.size()))
        return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(end[i])); };
    // The signature must start the tail, bytes 20 and 21 must give the comment's length, and the
    // bytes from 22 on must be the comment itself.
    return end.compare(0, 4, "PK\x05\x06", 4) == 0 && (byte(20) | byte(21) << 8) == comment.size() &&
           std::string_view(end).substr(kRecord) == comment;
}

bool TZipWriter::Close(const TProgress& progress)
{
    if (!archive_)
        return false;
    // The callbacks are C functions without captures, so they reach the caller's function through
    // this member, via this.
    progress_ = progress;
    if (progress_) {
        // Told as it goes; asked, between pieces, whether to stop.
        zip_register_progress_callback_with_state(
            archive_, 0.001,
            [](zip_t*, double done, void* self) {
                auto* writer = static_cast<TZipWriter*>(self);
                // Once stopped, the caller is not asked again; the cancel callback then returns 1
                // and libzip stops writing.
                if (!writer->cancelled_ && !writer->progress_(done))
                    writer->cancelled_ = true;
            },
            nullptr, this);
        zip_register_cancel_callback_with_state(
            archive_, [](zip_t*, void* self) -> int { return static_cast<TZipWriter*>(self)->cancelled_ ? 1 : 0; },
            nullptr, this);
    }
    if (zip_close(archive_) == 0) {
        // zip_close frees the archive on success, so it is cleared to keep the destructor from
        // discarding it.
        archive_ = nullptr;
        return true;
    }
    // After a failed close, the archive is still valid, so its error can be read; a stop is
    // reported as "stopped" instead.
    error_ = cancelled_ ? std::string("stopped") : std::string(zip_strerror(archive_));
    return false;
}
