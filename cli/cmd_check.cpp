// quelvor-cli check FILE...: the faults of XML files, checked before building a game.
//
// quelvor-cli check FILE...: what an author runs before building a game. Faults are printed
// in the form editors jump to: FILE:LINE: error: MESSAGE for a file the reader refuses, and
// FILE:LINE: warning: ... at the line that names a media file that is missing, that cannot be
// read, that the engine cannot load, whose extension says another kind than its content, that
// the engine plays at the wrong speed, that names a folder, that lies outside the XML file's
// folder, whose name a USB stick or the web cannot take, or that another of the game's files
// takes the place of. What it finds is what a build of the file finds: the rules are the
// build's own.
#include "commands.h"
#include "filearguments.h"
#include "loadreport.h"
#include "mediakindtext.h"
#include "namestext.h"
#include "quoting.h"
#include "xmlfilecheck.h"

namespace {

std::size_t useIndex(TMediaUse use) { return use == TMediaUse::Picture ? 0 : 1; }

// What the rules find of one entry, after the missing ones, which come first.
void printFindings(const std::string& file, const TMediaEntryCheck& e, std::ostream& out)
{
    const std::string at = file + ':' + std::to_string(e.line) + ": warning: ";
    const TEntryFindings& f = e.findings;
    switch (f.target) {
    case TEntryTarget::Missing: return;
    case TEntryTarget::Folder: out << at << Quote(e.entry) << " names a folder, not a file\n"; return;
    case TEntryTarget::EmptyName:
        out << at << "an empty name, which names the folder " << Quote(e.entry) << ", not a file\n";
        return;
    case TEntryTarget::Unreadable:
        // Its copy would fail: the build could not be complete.
        out << at << "cannot read " << Quote(e.entry) << ": " << FailureText(f.reason) << '\n';
        if (f.outside)
            out << at << Quote(e.entry) << " lies outside the XML file's folder\n";
        return;
    case TEntryTarget::File: break;
    }
    if (f.outside)
        out << at << Quote(e.entry) << " lies outside the XML file's folder"
            << (f.notCarried ? "; it is no picture, sound or Flash movie, so it is not copied" : "") << '\n';
    // What the engine and the disks make of a file is said of the files the game will hold.
    if (e.placement.place == TPlace::Copy || e.placement.place == TPlace::XMLFileItself) {
        for (const TMediaUse use : f.unloadable)
            out << file << ':' << e.lineAs[useIndex(use)] << ": warning: " << Quote(e.entry) << " is "
                << UnloadableWhy(use, *f.kind) << '\n';
        if (f.misnamed)
            out << at << Quote(e.entry) << " is " << MisnamedWhy(e.entry, *f.kind) << '\n';
        if (!f.wrongRates.empty())
            out << file << ':' << e.lineAs[useIndex(TMediaUse::Sound)] << ": warning: " << Quote(e.entry) << " is "
                << WrongSpeedWhy(f.wrongRates) << '\n';
        if (f.stick)
            out << at << StickWarning(e.entry, *f.stick) << '\n';
        if (f.web)
            out << at << WebWarning(e.entry, *f.web) << '\n';
    }
    switch (e.placement.place) {
    case TPlace::Namesake:
        if (!e.placement.sameFile)
            out << at << Quote(e.entry) << " has the same file name as " << Quote(e.other)
                << ", whose copy takes its place in the game\n";
        break;
    case TPlace::CaseNamesake:
        if (!e.placement.sameFile)
            out << at << Quote(e.entry) << " is not copied: " << CaseNamesakeWhy(e.other) << '\n';
        break;
    case TPlace::XMLCopyName:
        out << at << Quote(e.entry) << " is not copied: its file name is that of the XML file's own copy in the game\n";
        break;
    case TPlace::Copy:
    case TPlace::XMLFileItself:
    case TPlace::NotCopied: break;
    }
}

// True when the file loads and a game built from it can be complete.
bool checkFile(const std::string& file, std::ostream& out)
{
    const TXMLFileCheck check = CheckXMLFile(XMLFileArgument(file));
    switch (check.read.outcome) {
    case TXMLPickOutcome::NotLoaded: PrintLoadError(file, check.read, out); return false;
    case TXMLPickOutcome::WrongRoot:
        out << file << ": error: its first top-level node is neither \"xogo\" (questions file) nor \"config\" (board "
                       "file), so it names no media\n";
        return false;
    case TXMLPickOutcome::Scanned:
    case TXMLPickOutcome::RootWithoutAttributes: break;
    }
    out << file << (*check.read.kind == TXMLFileKind::Questions ? ": questions file, " : ": board file, ")
        << check.entries.size() << " media\n";
    if (check.read.outcome == TXMLPickOutcome::RootWithoutAttributes && check.read.unlisted > 0)
        out << file << ':' << check.read.rootLine << ": warning: the root \"xogo\" has no attribute, so the "
            << check.read.unlisted << " media it names were not looked for\n";
    if (check.stick)
        out << file << ": warning: " << StickWarning(file, *check.stick) << '\n';
    if (check.web)
        out << file << ": warning: " << WebWarning(file, *check.web) << '\n';
    for (const TMediaEntryCheck& e : check.entries)
        if (e.findings.target == TEntryTarget::Missing)
            out << file << ':' << e.line << ": warning: missing media " << Quote(e.entry)
                << NearMissNote(e.findings.nearMiss) << '\n';
    // A second spelling of a file that is there, naming no file itself: missing in the build.
    for (const TCaseTwinCheck& t : check.twins)
        if (t.finding == TTwinFinding::Missing)
            out << file << ':' << t.line << ": warning: missing media " << Quote(t.twin.dropped)
                << NearMissNote(NearMissOfTwin(t.twin)) << '\n';
    for (const TMediaEntryCheck& e : check.entries)
        printFindings(file, e, out);
    for (const TCaseTwinCheck& t : check.twins)
        if (t.finding == TTwinFinding::Twin)
            out << file << ':' << t.line << ": warning: " << Quote(t.twin.dropped) << " is not copied: it "
                << TwinWhy(t.twin) << '\n';
    return XMLFileComplete(check);
}

} // namespace

int RunCheck(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        err << "usage: quelvor-cli check FILE...\n";
        return 2;
    }
    bool allGood = true;
    for (const std::string& file : args)
        allGood = checkFile(file, out) && allGood;
    return allGood ? 0 : 1;
}
