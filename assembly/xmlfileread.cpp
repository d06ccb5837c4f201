// The one way an author's XML file is read: loaded, its root checked, then scanned.

#include "xmlfileread.h"

#include <functional>
#include <new>

#include "examinedfile.h"

namespace {

// Whether text starts as UTF-16 text does: with its byte order mark, or with "<" and a zero
// byte in either order (a file saved without the mark).
bool startsAsUtf16(std::string_view head)
{
    if (head.size() < 2)
        return false;
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(head[i]); };
    return (at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF) || (at(0) == '<' && at(1) == 0) ||
           (at(0) == 0 && at(1) == '<');
}

TXMLRead utf16Read()
{
    TXMLRead read;
    read.outcome = TXMLPickOutcome::NotLoaded;
    read.error = "the file is UTF-16 text, which the reader does not take: save it as UTF-8";
    read.fileError = true;
    read.trouble = TXMLRead::TTrouble::Utf16;
    return read;
}

// Loads with `load`, then goes on as ReadXMLFile says; `utf16` tells whether the text is UTF-16,
// asked only when the reader refused it.
TXMLRead readWith(TXMLDoc& doc, const std::function<void()>& load, const std::function<bool()>& utf16,
                  std::optional<TXMLFileKind> kind, const TXMLScan& scan)
{
    TXMLRead read;
    read.outcome = TXMLPickOutcome::NotLoaded;
    try {
        load();
    } catch (const EXMLException& e) {
        // The reader takes UTF-8 alone: a UTF-16 file fails at its first byte, for a reason
        // that tells its author nothing.
        if (utf16())
            return utf16Read();
        read.error = e.what();
        read.line = doc.Line();
        read.openedName = e.OpenedName();
        read.openedLine = e.OpenedLine();
        return read;
    } catch (const EXMLFileTooLarge& e) {
        read.error = e.what();
        read.fileError = true;
        read.trouble = TXMLRead::TTrouble::TooLarge;
        return read;
    } catch (const EXMLFileError& e) {
        read.error = e.what();
        read.fileError = true;
        return read;
    } catch (const std::bad_alloc&) {
        // A file within the reader's limit whose tree does not fit in the memory this run has.
        read.error = "the file is too large for the memory the reader has here";
        read.fileError = true;
        read.trouble = TXMLRead::TTrouble::TooLarge;
        return read;
    }
    // A UTF-16 file that starts with a zero byte reads as no text at all.
    if (doc.Nodes().Count() == 0 && utf16())
        return utf16Read();

    if (!kind)
        kind = KindOf(doc);
    const TXMLNode* root = kind ? ExpectedRoot(doc, *kind) : nullptr;
    if (!root) {
        read.outcome = TXMLPickOutcome::WrongRoot;
        return read;
    }
    read.kind = kind;
    if (*kind == TXMLFileKind::Questions && !root->HasAttributes()) {
        TMediaList unlisted;
        ScanQuestionsContent(*root, std::string(), unlisted);
        read.unlisted = unlisted.Count();
        read.rootLine = root->Line();
        read.outcome = TXMLPickOutcome::RootWithoutAttributes;
    } else {
        // Outcome first: a scan that fails part way leaves what it listed, as a scanned file.
        read.outcome = TXMLPickOutcome::Scanned;
    }
    scan(*kind, *root);
    return read;
}

} // namespace

TXMLRead ReadXMLFile(TXMLDoc& doc, const std::string& file, std::optional<TXMLFileKind> kind, const TXMLScan& scan)
{
    return readWith(
        doc, [&] { doc.LoadFromFile(file); },
        [&] {
            TExaminedFile examined(file);
            return startsAsUtf16(examined.Head());
        },
        kind, scan);
}

TXMLRead ReadXMLFile(TXMLDoc& doc, const std::string& file, std::optional<TXMLFileKind> kind, TMediaList& list,
                     const TMediaSource& source, const TPathRules& rules)
{
    const std::string folder = ExtractFilePath(file, rules);
    return ReadXMLFile(doc, file, kind, [&](TXMLFileKind found, const TXMLNode& root) {
        ScanMedia(found, root, folder, list, source);
    });
}

TXMLRead ReadXMLText(TXMLDoc& doc, const std::string& file, std::string_view text, std::optional<TXMLFileKind> kind,
                     TMediaList& list, const TMediaSource& source, const TPathRules& rules)
{
    const std::string folder = ExtractFilePath(file, rules);
    return readWith(
        doc, [&] { doc.LoadFromText(text); }, [&] { return startsAsUtf16(text); }, kind,
        [&](TXMLFileKind found, const TXMLNode& root) { ScanMedia(found, root, folder, list, source); });
}
