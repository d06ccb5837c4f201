#include "xmlfileread.h"

TXMLRead ReadXMLFile(TXMLDoc& doc, const std::string& file, std::optional<TXMLFileKind> kind, const TXMLScan& scan)
{
    TXMLRead read;
    read.outcome = TXMLPickOutcome::NotLoaded;
    try {
        doc.LoadFromFile(file);
    } catch (const EXMLException& e) {
        read.error = e.what();
        read.line = doc.Line();
        read.openedName = e.OpenedName();
        read.openedLine = e.OpenedLine();
        return read;
    } catch (const EXMLFileError& e) {
        read.error = e.what();
        read.fileError = true;
        return read;
    }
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

TXMLRead ReadXMLFile(TXMLDoc& doc, const std::string& file, std::optional<TXMLFileKind> kind, TMediaList& list,
                     const TMediaSource& source, const TPathRules& rules)
{
    const std::string folder = ExtractFilePath(file, rules);
    return ReadXMLFile(doc, file, kind, [&](TXMLFileKind found, const TXMLNode& root) {
        ScanMedia(found, root, folder, list, source);
    });
}
