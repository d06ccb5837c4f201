// Throughput of our reader against its peers, on the same in-memory buffers, in one run.
// Each reader builds what it normally builds: a full tree (quelvor, pugixml, tinyxml2,
// libxml2) or nothing at all (expat, SAX with empty handlers).
#include <benchmark/benchmark.h>

#include <expat.h>
#include <libxml/parser.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "inputs.h"
#include "xmlparser.h"

namespace {

// Builds a full document from the text and passes its node count to DoNotOptimize, so the compiler
// cannot drop the load as unused. Each call makes a fresh document, so every iteration pays for
// building and freeing the tree.
void parseQuelvor(const std::string& text)
{
    TXMLDoc doc;
    doc.LoadFromText(text); // a copy, as LoadFromFile holds the file's bytes
    benchmark::DoNotOptimize(doc.Nodes().Count());
}

void parsePugixml(const std::string& text)
{
    pugi::xml_document doc;
    const auto result = doc.load_buffer(text.data(), text.size());
    // load_buffer's result converts to false on a parse error; throwing keeps a malformed input
    // from passing as a fast parse.
    if (!result)
        throw std::runtime_error(result.description());
    benchmark::DoNotOptimize(doc.first_child());
}

void parseTinyxml2(const std::string& text)
{
    tinyxml2::XMLDocument doc;
    // Passing the length makes tinyxml2 read exactly the buffer's bytes.
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        throw std::runtime_error(doc.ErrorStr());
    benchmark::DoNotOptimize(doc.RootElement());
}

// Empty handlers: expat still tokenises and calls back for every element and text run, but keeps
// nothing.
void XMLCALL startElement(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL endElement(void*, const XML_Char*) {}
void XMLCALL characters(void*, const XML_Char*, int) {}

void parseExpat(const std::string& text)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetCharacterDataHandler(parser, characters);
    // The final 1 marks this as the last chunk, so expat checks that the document ends properly.
    // The int cast holds for the largest input here, 50 MiB.
    const auto status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
    // Freed before the status check, so a failure does not leak the parser.
    XML_ParserFree(parser);
    if (status != XML_STATUS_OK)
        throw std::runtime_error("expat failed");
}

void parseLibxml2(const std::string& text)
{
    // XML_PARSE_NONET keeps libxml2 from fetching anything over the network; XML_PARSE_HUGE lifts
    // its built-in size and depth limits, so big or deep inputs are read whole rather than
    // refused.
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "bench.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_HUGE);
    if (!doc)
        throw std::runtime_error("libxml2 failed");
    benchmark::DoNotOptimize(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
}

using Reader = std::pair<const char*, void (*)(const std::string&)>;
const Reader kReaders[] = {
    {"quelvor", parseQuelvor}, {"pugixml", parsePugixml}, {"tinyxml2", parseTinyxml2},
    {"expat", parseExpat},     {"libxml2", parseLibxml2},
};

void runParse(benchmark::State& state, void (*parse)(const std::string&), const std::string* text)
{
    for (auto _ : state)
        parse(*text);
    // Throughput is iterations times input size: 5 iterations of the 50 MiB input report 250 MiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text->size()));
}

} // namespace

int main(int argc, char** argv)
{
    // Paired with xmlCleanupParser at the end, around every libxml2 call of the run.
    xmlInitParser();
    // Inputs live for the whole run; each benchmark only reads them.
    static const std::vector<std::pair<const char*, std::string>> inputs = {
        {"questions-1mb", MakeQuestionsInput(1u << 20)},
        {"questions-50mb", MakeQuestionsInput(50u << 20)},
        {"board", MakeBoardInput()},
        {"attributes", MakeAttributesInput()},
        {"deep", MakeDeepInput()},
    };
    // Five inputs times five readers register 25 benchmarks, named like parse/pugixml/board.
    for (const auto& [inputName, text] : inputs)
        for (const auto& [readerName, parse] : kReaders) {
            const std::string name = std::string("parse/") + readerName + "/" + inputName;
            // The pointer into the static input list stays valid for the whole run.
            auto* b = benchmark::RegisterBenchmark(name.c_str(), runParse, parse, &text);
            b->Unit(benchmark::kMillisecond);
            // Inputs over 8 MiB (8u << 20 = 8,388,608 bytes), such as the 50 MiB questions input,
            // run a fixed 5 iterations instead of a count the library picks.
            if (text.size() > (8u << 20))
                b->Iterations(5);
        }
    // Registration comes first; Initialize then consumes the library's own flags, and any argument
    // left over ends the run with exit code 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    xmlCleanupParser();
    return 0;
}
