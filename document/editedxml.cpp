// The edited file's bytes, read again after every change, and saved whole.

#include "editedxml.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "examinedfile.h"
#include "failurereason.h"
#include "filecopy.h"

namespace {

// The bytes are read twice: once by the full reader, into a tree and media list that are thrown
// away, to accept them and fill `read`, and once by LayOutXML for the byte offsets splices use.
std::optional<TXMLLayout> layOut(TXMLFileKind kind, const std::string& bytes, TXMLRead& read)
{
    TXMLDoc doc;
    TMediaList list;
    read = ReadXMLText(doc, std::string(), bytes, kind, list);
    // Only these two outcomes open; any other, a refusal or a wrong root, returns none with `read`
    // saying why.
    if (read.outcome != TXMLPickOutcome::Scanned && read.outcome != TXMLPickOutcome::RootWithoutAttributes)
        return std::nullopt;
    std::optional<TXMLLayout> layout = LayOutXML(bytes);
    // The reader took the file: a walk that reads it otherwise would place edits wrongly.
    if (!layout || !LayoutAgrees(*layout, bytes, doc) || layout->root != 0)
        throw std::logic_error("the layout of an XML file disagrees with the reader's tree");
    return layout;
}

// A missing file gives a stamp with present false and every field zero, so any two missing stamps
// compare equal.
TDiskStamp stampOf(const TExaminedFile& file)
{
    TDiskStamp stamp;
    if (file.Kind() == TFileKind::Missing)
        return stamp;
    const struct stat& status = file.Status();
    stamp.present = true;
    stamp.identity = {status.st_dev, status.st_ino};
    stamp.size = static_cast<long long>(status.st_size);
    // Seconds and nanoseconds folded into one count: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
    return stamp;
}

} // namespace

// bytes_ is declared before saved_, so it is initialised first and saved_ copies the moved-in
// bytes; a freshly opened document is therefore not Unsaved.
TEditedXML::TEditedXML(TXMLFileKind kind, std::string bytes, TXMLLayout layout)
    : kind_(kind), bytes_(std::move(bytes)), saved_(bytes_), layout_(std::move(layout))
{
}

std::optional<TEditedXML> TEditedXML::Read(TXMLFileKind kind, std::string bytes, TXMLRead& read)
{
    std::optional<TXMLLayout> layout = layOut(kind, bytes, read);
    if (!layout)
        return std::nullopt;
    return TEditedXML(kind, std::move(bytes), std::move(*layout));
}

// Both members change only after layOut accepts the bytes, so a refusal throws with bytes_ and
// layout_ as they were.
void TEditedXML::replaceBytes(std::string bytes)
{
    TXMLRead read;
    std::optional<TXMLLayout> layout = layOut(kind_, bytes, read);
    if (!layout)
        throw std::logic_error("an edit gave bytes the reader refuses: " + read.error);
    bytes_ = std::move(bytes);
    layout_ = std::move(*layout);
}

void TEditedXML::Apply(const TEdit& edit)
{
    // The edit works on a copy: ApplyTo may throw, and replaceBytes may still refuse the result,
    // so bytes_ changes only after both pass.
    std::string bytes = bytes_;
    edit.ApplyTo(bytes);
    replaceBytes(std::move(bytes));
}

void TEditedXML::Undo(const TEdit& edit)
{
    std::string bytes = bytes_;
    edit.UndoOn(bytes);
    replaceBytes(std::move(bytes));
}

bool TEditedXML::Save(const std::string& path, TFailureReason& reason)
{
    bool created = false;
    if (!WriteWholeFile(path, bytes_, reason, created))
        return false;
    // saved_ moves only after a successful write, so Unsaved stays true when saving fails.
    saved_ = bytes_;
    // What is there now is this save: another program's later write must tell from it.
    disk_ = stampOf(TExaminedFile(path));
    return true;
}

bool TEditedXML::ChangedOnDisk(const std::string& path) const
{
    TXMLRead read;
    TDiskStamp now;
    const std::optional<std::string> bytes = ReadXMLBytes(path, read, &now);
    // For a document never read from or saved to disk, any file now at the path counts as a
    // change.
    if (!disk_.present)
        return now.present;
    // The stamp alone misses a write within the file system's time step that keeps the size.
    return !bytes || now != disk_ || *bytes != saved_;
}

std::optional<std::string> ReadXMLBytes(const std::string& path, TXMLRead& read, TDiskStamp* stamp)
{
    // Every early return below reports a file error; `read` is reset to a plain TXMLRead only
    // after the whole file has been read.
    read = TXMLRead();
    read.outcome = TXMLPickOutcome::NotLoaded;
    read.fileError = true;
    // Opened without waiting: a named pipe handed over as a file must not hang the window.
    TExaminedFile file(path);
    // The stamp is taken before the kind is checked, so a missing file still yields a stamp with
    // present false.
    if (stamp)
        *stamp = stampOf(file);
    switch (file.Kind()) {
    case TFileKind::Regular: break;
    case TFileKind::Missing:
    case TFileKind::Unreadable: read.error = std::strerror(file.Error()); return std::nullopt;
    case TFileKind::Folder:
    case TFileKind::Other: read.error = FailureText(Reason(TFailureKind::NotRegularFile)); return std::nullopt;
    }
    std::string bytes;
    char block[65536];
    for (;;) {
        // Each read starts at bytes.size(), so a short read simply continues where it stopped; a
        // zero-length read ends the loop.
        const long n = file.ReadAt(static_cast<long long>(bytes.size()), block, sizeof block);
        if (n < 0) {
            read.error = std::strerror(file.Error());
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(block, static_cast<std::size_t>(n));
        // The size is checked after each append, so at most one 64 KiB block past MaxFileBytes is
        // read before the file is turned down.
        if (bytes.size() > TXMLDoc::MaxFileBytes) {
            read.error = "the file is larger than the reader takes";
            read.trouble = TXMLRead::TTrouble::TooLarge;
            return std::nullopt;
        }
    }
    read = TXMLRead();
    return bytes;
}
