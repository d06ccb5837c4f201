// The document object: reads one file whole and parses it into the node tree.
//
// It parses in a single forward pass. A document is either fully loaded or empty; every
// fault of the text raises EXMLException after the document has been emptied.
//
// The document owns its tree's storage: the file's bytes, read once into one buffer that
// the tree's names and values view, and pages that hold the nodes, attributes and lists.
// Clear, a new load and a failed load release it all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "xmlmodel.h"

class TXMLDoc {
public:
    TXMLDoc();
    TXMLDoc(const TXMLDoc&) = delete;
    TXMLDoc& operator=(const TXMLDoc&) = delete;
    ~TXMLDoc();

    // Frees the tree and empties the declaration; FileName and Line keep their values.
    void Clear();
    // Raises EXMLException for malformed text, EXMLFileError when the file cannot be read or
    // is larger than MaxFileBytes.
    void LoadFromFile(const std::string& fileName);
    // The largest file LoadFromFile reads: a thousand times a large game's questions file,
    // and little enough that the tree built from it fits in a school's computer. A larger file,
    // or a pipe that gives more, is refused before more of it is held in memory.
    static constexpr std::size_t MaxFileBytes = std::size_t{256} << 20;
    // Parses bytes already in memory exactly as LoadFromFile parses what it read (after
    // one copy, as LoadFromFile reads its one copy); FileName is left alone.
    void LoadFromText(std::string_view text);

    const TXMLNodes& Nodes() const { return *topLevel_; }
    TXMLNodes& Nodes() { return *topLevel_; }
    const TXMLDeclaration& Declaration() const { return declaration_; }
    const std::string& FileName() const { return fileName_; }
    std::int32_t Line() const { return line_; }

    // A new node or attribute of this document, in no list yet, to build a tree with.
    // Like every node of the document it lasts until the next load or Clear.
    TXMLNode* CreateNode(TXMLNodeKind kind);
    TXMLAttribute* CreateAttribute(std::string_view name, std::string_view value);

private:
    class Parser;

    void Parse(std::size_t size);

    TXMLStorage& storage() { return *storage_; }

    std::string fileName_;
    TXMLDeclaration declaration_;
    std::int32_t line_ = 0;
    // The storage is made in this room, so that a document costs no allocation of its own,
    // and its type stays out of this header: the reader's users never compile its insides.
    // xmldoc.cpp checks that it fits.
    static constexpr std::size_t kStorageRoom = 384, kStorageAlign = 16;
    alignas(kStorageAlign) unsigned char storageRoom_[kStorageRoom];
    TXMLStorage* storage_; // made in storageRoom_
    TXMLNodes* topLevel_;  // the storage's
};
