// The document object: reads one file whole and parses it in a single forward pass into
// the node tree. A document is either fully loaded or empty; every fault of the text raises
// EXMLException after the document has been emptied.
#pragma once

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
    // Raises EXMLException for malformed text, EXMLFileError when the file cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Parses bytes already in memory exactly as LoadFromFile parses what it read;
    // FileName is left alone.
    void LoadFromText(std::string text);

    const TXMLNodes& Nodes() const { return nodes_; }
    const TXMLDeclaration& Declaration() const { return declaration_; }
    const std::string& FileName() const { return fileName_; }
    std::int32_t Line() const { return line_; }

private:
    class Parser;

    void Parse();
    [[noreturn]] void Fail(std::string_view message);
    [[noreturn]] void FailFmt(TXMLMessage format, std::initializer_list<std::string_view> args);

    std::string fileName_;
    TXMLDeclaration declaration_;
    TXMLNodes nodes_;
    std::int32_t line_ = 0;
    std::string text_;
};
