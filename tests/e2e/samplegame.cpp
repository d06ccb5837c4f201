// The sample game's inputs, its media lists scanned from its two XML files.

#include "samplegame.h"

#include "scans.h"
#include "xmlparser.h"

namespace {

// Loads the XML file and scans its first top-level node, taking the file's own folder as the base
// for the media the node names; `questions` chooses the question scanner over the board scanner.
void collect(const std::string& file, bool questions, TMediaList& list)
{
    TXMLDoc doc;
    doc.LoadFromFile(file);
    const std::string folder = ExtractFilePath(file, TPathRules::Native());
    if (questions)
        ScanQuestions(doc.Nodes().Items(0), folder, list);
    else
        ScanBoard(doc.Nodes().Items(0), folder, list);
}

} // namespace

// Both paths come from build-time macros, the engine is named but not looked for, and both media
// lists are filled before the inputs are returned.
TGameInputs SampleGameInputs(const std::string& destination)
{
    const std::string sample = QUELVOR_EXAMPLES_DIR "/mostra/";
    TGameInputs inputs;
    inputs.questionsFile = sample + "preguntas.xml";
    inputs.boardFile = sample + "taboleiro.xml";
    inputs.engine = "vetrolo.swf";
    inputs.destination = destination;
    inputs.programDir = QUELVOR_PROGRAM_DIR;
    collect(inputs.questionsFile, true, inputs.questionsMedia);
    collect(inputs.boardFile, false, inputs.boardMedia);
    return inputs;
}
