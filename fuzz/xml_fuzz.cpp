// Feeds arbitrary bytes to the reader and, for a questions or board root, to its scan.
// Any crash, leak, overflow or undefined behaviour is a finding; refusals are not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scans.h"
#include "xmlparser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TXMLDoc doc;
    try {
        doc.LoadFromText(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const EXMLException&) {
        if (doc.Nodes().Count() != 0)
            __builtin_trap(); // a failed load must leave nothing behind
        return 0;
    }
    if (doc.Nodes().Count() == 0)
        return 0;
    const TXMLNode& root = doc.Nodes().Items(0);
    TMediaList list;
    if (root.Name() == "xogo")
        ScanQuestions(root, "dir/", list);
    else if (root.Name() == "config")
        ScanBoard(root, "dir/", list);
    return 0;
}
