// An XML file open for editing: its bytes, their layout, edits applied and undone, saving.
//
// The bytes are the document: the file's own, as read, changed only by the splices of edits.
// After each change they are read again by the reader, so a document never holds bytes the
// reader refuses, nor a layout that disagrees with the reader's tree.
#pragma once

#include <optional>
#include <string>

#include "documentedit.h"
#include "examinedfile.h"
#include "failurereason.h"
#include "xmlfileread.h"
#include "xmllayout.h"

// What a file on disk was when its bytes were read or written: which file, how large, when
// last written. Another program's save changes one of them, or the bytes.
struct TDiskStamp {
    bool present = false;
    TFileIdentity identity;
    long long size = 0;
    long long modifiedNs = 0;

    bool operator==(const TDiskStamp&) const = default;
};

class TEditedXML {
public:
    // Reads `bytes` as a file of `kind`. None when the reader refuses them or they start with
    // another root; `read` then says why, as it says it for the window's pickers (message and
    // line of a refusal, or WrongRoot). A questions root without attributes opens.
    static std::optional<TEditedXML> Read(TXMLFileKind kind, std::string bytes, TXMLRead& read);

    TXMLFileKind Kind() const { return kind_; }
    const std::string& Bytes() const { return bytes_; }
    const TXMLLayout& Layout() const { return layout_; }

    // Throws std::logic_error, changing nothing, when the edit was not made for these bytes
    // or would give bytes the reader refuses.
    void Apply(const TEdit& edit);
    void Undo(const TEdit& edit);

    // Whether the bytes differ from those last saved (or opened).
    bool Unsaved() const { return bytes_ != saved_; }
    // Writes the bytes as the whole of `path`: a temporary beside it, renamed over it once
    // whole and flushed, so a failure leaves the earlier file. On failure, false and `reason`.
    bool Save(const std::string& path, TFailureReason& reason);

    // The file the bytes were read from, as it was then; a new document has none on disk.
    void SetDiskStamp(const TDiskStamp& stamp) { disk_ = stamp; }
    // Whether the file at `path` is no longer the one read or last saved there, with those
    // bytes: written, replaced or deleted since, or, for a file not yet saved, made meanwhile.
    // Saving over it would lose what another program put there.
    bool ChangedOnDisk(const std::string& path) const;

private:
    TEditedXML(TXMLFileKind kind, std::string bytes, TXMLLayout layout);
    void replaceBytes(std::string bytes);

    TXMLFileKind kind_;
    std::string bytes_;
    std::string saved_;
    TXMLLayout layout_;
    TDiskStamp disk_;
};

// The whole of the file at `path`, no larger than the reader takes; none when it cannot be
// read, with `read` saying why as the reader's file errors say it. `stamp`, when given, is
// that of the file read, taken from the descriptor the bytes came through.
std::optional<std::string> ReadXMLBytes(const std::string& path, TXMLRead& read, TDiskStamp* stamp = nullptr);
