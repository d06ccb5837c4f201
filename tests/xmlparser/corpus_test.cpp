// Holds the reader to what it printed for a fixed corpus, byte for byte.
//
// For every input of corpus/corpus.txt, the tree printer of `quelvor-cli tree` must print what the
// fixture recorded (the tree and the line reached, or the error and the line). The fixture and how
// it is made are described in corpus/make_corpus.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "treeprint.h"
#include "xmlparser.h"

namespace fs = std::filesystem;

namespace {

struct Record {
    std::string quoted; // the input as the fixture writes it, for messages
    std::string input;
    std::string expected;
};

int hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

// The inverse of the CLI's quoting: "..." with \\ \" \n \r \t and \xNN.
std::string unquote(const std::string& q)
{
    std::string out;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        if (q[i] != '\\') {
            out.push_back(q[i]);
            continue;
        }
        const char e = q[++i];
        switch (e) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'x':
            out.push_back(static_cast<char>(hexValue(q[i + 1]) * 16 + hexValue(q[i + 2])));
            i += 2;
            break;
        default: out.push_back(e); break;
        }
    }
    return out;
}

std::vector<Record> readCorpus()
{
    std::ifstream in(QUELVOR_CORPUS_FIXTURE, std::ios::binary);
    std::vector<Record> records;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("in ", 0) == 0) {
            records.push_back({line.substr(3), unquote(line.substr(3)), ""});
        } else if (!records.empty()) {
            records.back().expected += line + '\n';
        }
    }
    return records;
}

TEST(XmlCorpus, TreeOutputIsWhatTheFixtureRecorded)
{
    const std::vector<Record> records = readCorpus();
    ASSERT_GT(records.size(), 2000u) << "fixture not found or cut short: " << QUELVOR_CORPUS_FIXTURE;

    const fs::path dir = fs::temp_directory_path() / ("quelvor-corpus-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "in.xml").string();
    int mismatches = 0;
    for (const Record& r : records) {
        // Loaded from a file, as the command loads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << r.input;
        std::ostringstream out;
        TXMLDoc doc;
        try {
            doc.LoadFromFile(path);
            PrintTree(doc, out);
        } catch (const EXMLException& e) {
            PrintRefusal(e, doc, out);
        }
        if (out.str() != r.expected) {
            if (++mismatches <= 10)
                ADD_FAILURE() << "input " << r.quoted << "\nexpected:\n" << r.expected << "printed:\n" << out.str();
        }
    }
    fs::remove_all(dir);
    EXPECT_EQ(mismatches, 0) << "of " << records.size() << " inputs";
}

// Where a node's first byte stands in the document's bytes, which its texts view: the "<"
// before an element's name, and so on; a text's first byte is the first of its Value.
const char* firstByte(const TXMLNode& node)
{
    switch (node.Kind()) {
    case TXMLNodeKind::xnElement: return node.Name().data() - 1;
    case TXMLNodeKind::xnComment: return node.Name().data() - 4;
    case TXMLNodeKind::xnText: return node.Value().data();
    case TXMLNodeKind::xnCData: return node.Name().data() - 9;
    case TXMLNodeKind::xnProcessingInstruction: return node.Name().data() - 2;
    }
    return nullptr;
}

// The offset of the first node: past what stands before the first "<", the declaration
// and the blanks after it.
std::size_t firstNodeOffset(const std::string& input)
{
    std::size_t at = input.find('<');
    if (input.compare(at, 5, "<?xml") == 0 && std::string(" \t\r\n").find(input[at + 5]) != std::string::npos)
        at = input.find("?>", at) + 2;
    return input.find_first_not_of(" \t\r\n", at);
}

TEST(XmlCorpus, EachNodesLineIsTheLineAParseCutBeforeItReaches)
{
    // Cut right before a node, the text fails at its end (an element left open, no root)
    // or loads; either way Line is the line counted up to the cut, which is the node's.
    int nodes = 0;
    for (const Record& r : readCorpus()) {
        TXMLDoc doc;
        try {
            doc.LoadFromText(r.input);
        } catch (const EXMLException&) {
            continue;
        }
        if (doc.Nodes().Count() == 0)
            continue;
        const char* base = firstByte(doc.Nodes().Items(0)) - firstNodeOffset(r.input);
        std::vector<const TXMLNodes*> lists{&doc.Nodes()};
        while (!lists.empty()) {
            const TXMLNodes& list = *lists.back();
            lists.pop_back();
            for (int i = 0; i < list.Count(); ++i) {
                const TXMLNode& node = list.Items(i);
                if (node.Kind() == TXMLNodeKind::xnElement)
                    lists.push_back(node.Children());
                const std::size_t at = static_cast<std::size_t>(firstByte(node) - base);
                TXMLDoc cut;
                try {
                    cut.LoadFromText(std::string_view(r.input).substr(0, at));
                } catch (const EXMLException&) {
                }
                ++nodes;
                // Nothing before the node: the count would start at line 1.
                ASSERT_EQ(node.Line(), at == 0 ? 1 : cut.Line()) << "input " << r.quoted << ", node " << node.Name();
            }
        }
    }
    EXPECT_GT(nodes, 1000); // the corpus holds nearly two thousand
}

} // namespace
