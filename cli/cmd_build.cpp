// quelvor-cli build: the game creation of "Crear xogo" from the command line.
//
// quelvor-cli build: the game creation of "Crear xogo", with the window's defaults, and a
// report of what it did.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "commands.h"
#include "filearguments.h"
#include "gamecreation.h"
#include "markup.h"
#include "mediakindtext.h"
#include "namestext.h"
#include "playerfiles.h"
#include "programfolder.h"
#include "quoting.h"
#include "xmlfileread.h"
#include "xmlparser.h"

namespace {

const char* const kUsage =
    "usage: quelvor-cli build --questions FILE --board FILE --dest DIR [--engine FILE] [--name NAME] "
    "[--colour RRGGBB] [--with-player]\n";

// Exit code 2 marks a bad command line; callers return this value directly.
int usage(std::ostream& err, const std::string& problem)
{
    err << "quelvor-cli build: " << problem << '\n' << kUsage;
    return 2;
}

// RRGGBB, as an author writes a web colour, into the window's value: red in the lowest byte.
std::optional<TColor> parseColour(const std::string& text)
{
    // Exactly six characters with no leading '#': "#FFFFFF" is refused.
    if (text.size() != 6)
        return std::nullopt;
    TColor colour = 0;
    for (int pair = 0; pair < 3; ++pair) {
        const int hi = HexDigitValue(text[2 * pair]), lo = HexDigitValue(text[2 * pair + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // The first pair goes into the lowest byte: "FF8000" gives 0xFF | 0x80 << 8 | 0x00 << 16 =
        // 0x0080FF.
        colour |= static_cast<TColor>(hi * 16 + lo) << (8 * pair);
    }
    return colour;
}

std::string whyNotScanned(const TXMLFileProblem& problem)
{
    // Builds the report line for each outcome that left media unread; Scanned yields an empty
    // string.
    switch (problem.read.outcome) {
    case TXMLPickOutcome::NotLoaded:
        // When the file itself could not be read (fileError), there is no line to give, so only
        // the error text appears.
        return "not loaded " + Quote(problem.file) + " (" +
               (problem.read.fileError ? "" : "line " + std::to_string(problem.read.line) + ": ") + problem.read.error +
               "), so it names no media";
    case TXMLPickOutcome::WrongRoot:
        return "wrong root " + Quote(problem.file) + " expected " + Quote(ExpectedRootName(problem.kind)) +
               ", so it names no media";
    case TXMLPickOutcome::RootWithoutAttributes:
        return "no attribute " + Quote(problem.file) + ": its root \"xogo\" has no attribute, so the " +
               std::to_string(problem.read.unlisted) + " media it names were not looked for";
    case TXMLPickOutcome::Scanned: break;
    }
    return {};
}

// Prints one line per finding, each starting with a fixed keyword, in a fixed order from the
// destination down to a flush failure. It is used both after a finished build and after a launch
// page error.
void printReport(const TGameReport& report, std::ostream& out)
{
    out << "destination " << Quote(report.gameFolder) << '\n';
    for (const TCopyDone& copy : report.copied)
        out << "copied " << Quote(copy.source) << ' ' << Quote(copy.target) << '\n';
    for (const TCopyDone& copy : report.inPlace)
        out << "in place " << Quote(copy.target) << '\n';
    if (report.engineKept)
        out << "kept engine already in the destination"
            << (report.engineKeptDiffers ? ", which differs from the engine given: the game loads the one it kept"
                                         : "")
            << '\n';
    // A root without attributes that named no media lost nothing, so it is not reported.
    for (const TXMLFileProblem& problem : report.xmlProblems)
        if (problem.read.outcome != TXMLPickOutcome::RootWithoutAttributes || problem.read.unlisted > 0)
            out << whyNotScanned(problem) << '\n';
    for (const std::string& input : report.missingInputs)
        out << "not found " << Quote(input) << '\n';
    for (const std::string& entry : report.missing) {
        const auto nearMiss = report.nearMisses.find(entry);
        // NearMissNote gets an empty text when the entry has no near miss recorded.
        out << "missing " << Quote(entry) << NearMissNote(nearMiss == report.nearMisses.end() ? "" : nearMiss->second)
            << '\n';
    }
    for (const TFolderEntry& folder : report.folders)
        out << (folder.emptyName ? "empty name " : "folder ") << Quote(folder.entry) << ": names a folder, not a file\n";
    for (const std::string& entry : report.outside)
        out << "outside " << Quote(entry) << ": lies outside the XML file's folder\n";
    for (const TCopyFailure& failure : report.failed)
        out << "failed " << Quote(failure.source) << ' ' << Quote(failure.target) << ' '
            << Quote(FailureText(failure.reason)) << '\n';
    for (const TUnmadeFolder& folder : report.unmadeFolders)
        out << "folder not made " << Quote(folder.folder) << ": " << FailureText(folder.reason) << " ("
            << folder.notCopied << (folder.notCopied == 1 ? " file" : " files") << " not copied into it)\n";
    for (const TCaseTwin& twin : report.caseTwins)
        out << "not copied " << Quote(twin.dropped) << ": " << TwinWhy(twin) << '\n';
    for (const TCaseTwin& namesake : report.caseNamesakes)
        out << "not copied " << Quote(namesake.dropped) << ": " << CaseNamesakeWhy(namesake.kept) << '\n';
    for (const TMediaKindProblem& p : report.unloadable)
        out << "cannot load " << Quote(p.entry) << ": " << UnloadableWhy(p.use, p.kind) << '\n';
    for (const TMediaKindProblem& p : report.misnamed)
        out << "misnamed " << Quote(p.entry) << ": " << MisnamedWhy(p.entry, p.kind) << '\n';
    for (const TWrongSpeed& w : report.wrongSpeed)
        out << "wrong speed " << Quote(w.entry) << ": " << WrongSpeedWhy(w.rates) << '\n';
    for (const TStickName& name : report.stickNames)
        out << "name " << StickWarning(name.name, name.problem) << '\n';
    for (const TWebName& name : report.webNames)
        out << "name " << WebWarning(name.name, name.character) << '\n';
    if (!report.pageEngineMissing.empty())
        out << "not found " << Quote(report.pageEngineMissing) << ": the engine the page loads\n";
    if (!report.engineNotFlash.empty())
        out << "not a Flash movie " << Quote(report.engineNotFlash) << ": the engine the page loads\n";
    for (const TReplacedCopy& copy : report.replaced)
        out << "replaced " << Quote(copy.target) << ": the copy of " << Quote(copy.earlier) << " by that of "
            << Quote(copy.later) << '\n';
    if (report.replacedPage)
        out << "replaced page " << Quote(report.pagePath) << " of another game, which handed the engine "
            << Quote(*report.replacedPage) << '\n';
    if (report.flushFailure)
        out << "not on the disk " << Quote(report.gameFolder) << ": " << FailureText(*report.flushFailure) << '\n';
}

} // namespace

// Returns 2 for a bad command line, 1 for an error, 3 for an incomplete game and 0 for a complete
// one.
int RunBuild(const Args& args, std::ostream& out, std::ostream& err)
{
    // Defaults a user need not give: the engine file name, xogo.html and white. They are filled in
    // before parsing, so `given` alone records what was on the command line.
    std::map<std::string, std::string> options{{"--engine", EngineFileName}, {"--name", "xogo.html"}, {"--colour", "FFFFFF"}};
    std::map<std::string, bool> given;
    static const char* const known[] = {"--questions", "--board", "--dest", "--engine", "--name", "--colour"};
    bool withPlayer = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--with-player") { // a flag: no value follows
            withPlayer = true;
            continue;
        }
        if (std::find(std::begin(known), std::end(known), name) == std::end(known))
            return usage(err, "unknown argument " + Quote(name));
        if (i + 1 >= args.size())
            return usage(err, name + " needs a value");
        // `given` catches repeats that the defaults in `options` would hide.
        if (given[name])
            return usage(err, name + " given twice");
        given[name] = true;
        // The next argument is taken as the value whatever it looks like: "--name --dest" sets the
        // name to "--dest".
        options[name] = args[++i];
    }
    for (const char* required : {"--questions", "--board", "--dest"})
        if (!given[required])
            return usage(err, std::string(required) + " is required");
    // Checked after parsing, so the default FFFFFF is validated the same way a given colour is.
    const std::optional<TColor> colour = parseColour(options["--colour"]);
    if (!colour)
        return usage(err, "--colour takes six hexadecimal digits, RRGGBB");

    TGameInputs inputs;
    inputs.questionsFile = XMLFileArgument(options["--questions"]);
    inputs.boardFile = XMLFileArgument(options["--board"]);
    inputs.engine = options["--engine"];
    inputs.gameName = options["--name"];
    inputs.destination = options["--dest"];
    inputs.colour = *colour;
    inputs.programDir = ProgramFolder();
    if (!GameInputsComplete(inputs))
        return usage(err, "every file, folder and name must hold some text");
    if (withPlayer) {
        inputs.playerFolder = PlayerFolderBeside(inputs.programDir);
        // PlayerFolderBeside gives an empty path when no player folder sits beside the program.
        if (inputs.playerFolder.empty())
            return usage(err, "--with-player: no browser player beside quelvor-cli, in " +
                                  Quote(inputs.programDir + "/" + PlayerFolderName));
    }

    // As the window does: a file that does not load, or starts with another root, names no
    // media, and the game built without them says so.
    {
        // One document serves both reads. The block frees it before CreateGame, which works only
        // from the outcomes and media lists stored in inputs.
        TXMLDoc doc;
        inputs.questionsRead = ReadXMLFile(doc, inputs.questionsFile, TXMLFileKind::Questions, inputs.questionsMedia);
        inputs.boardRead = ReadXMLFile(doc, inputs.boardFile, TXMLFileKind::Board, inputs.boardMedia);
    }

    TGameReport report;
    try {
        CreateGame(inputs, report);
    } catch (const EGameNameError& e) {
        out << "error " << Quote(e.what()) << '\n' << "nothing built\n";
        return 1;
    } catch (const ELaunchPageError& e) {
        // The report gathered so far is printed before the error, so the user sees what was done.
        printReport(report, out);
        out << "error " << Quote(e.what()) << '\n';
        return 1;
    }
    printReport(report, out);
    out << "page " << Quote(report.pagePath);
    // Notes when part of the given name was read as an extension.
    if (!report.cutExtension.empty())
        out << " (the name's " << Quote(report.cutExtension) << " was taken for an extension)";
    out << '\n';
    // Exit code 3 keeps an incomplete game apart from a failed build (1) and a usage error (2).
    if (!GameComplete(report)) {
        out << "incomplete game\n";
        return 3;
    }
    return 0;
}
