// quelvor-cli publish: a built game as a SCORM package or a zip.
//
// quelvor-cli publish DIR [PAGE] (--scorm FILE | --zip FILE): the game whose launch page is
// PAGE in DIR as one file that plays as it is, a SCORM 1.2 package for the virtual classroom
// or a zip for a web host; and what the game lacks, checked from its own copies.
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "mediakindtext.h"
#include "namestext.h"
#include "pagechoice.h"
#include "playerfiles.h"
#include "programfolder.h"
#include "publish.h"
#include "quoting.h"

namespace fs = std::filesystem;

namespace {

// Printed after each problem by usage below; the parentheses mean exactly one of the two options.
const char* const kUsage = "usage: quelvor-cli publish DIR [PAGE] (--scorm FILE | --zip FILE)\n";

// Every argument problem ends here, before anything is published: the problem, then the usage
// line, and status 2.
int usage(std::ostream& err, const std::string& problem)
{
    err << "quelvor-cli publish: " << problem << '\n' << kUsage;
    return 2;
}

} // namespace

int RunPublish(const Args& args, std::ostream& out, std::ostream& err)
{
    // Arguments that are no option, in order: DIR first, then an optional PAGE; the options may
    // stand anywhere among them.
    std::vector<std::string> positional;
    std::string file;
    // Scorm is only a starting value: a run with neither option stops at the check for an empty
    // file below.
    TPackageKind kind = TPackageKind::Scorm;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--scorm" || args[i] == "--zip") {
            // A second --scorm or --zip is refused even when it names the same kind; file stands
            // for "seen" because it is set only here and the next test never lets it be empty.
            if (!file.empty())
                return usage(err, "--scorm or --zip, once");
            if (i + 1 >= args.size() || args[i + 1].empty())
                return usage(err, args[i] + " needs a file");
            kind = args[i] == "--zip" ? TPackageKind::Zip : TPackageKind::Scorm;
            file = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            // Any other word starting with "--" ends the run here; a word starting with one dash
            // is taken as DIR or PAGE.
            return usage(err, "unknown argument " + Quote(args[i]));
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.empty() || positional.size() > 2)
        return usage(err, positional.empty() ? "DIR is required" : "too many arguments");
    if (file.empty())
        return usage(err, "--scorm FILE or --zip FILE is required");
    const std::string folder = positional[0];
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return usage(err, "not a folder: " + Quote(folder));
    std::string page;
    // PAGE must be a name directly in DIR: a slash anywhere refuses it, and symlink_status makes a
    // dangling link count as present rather than as nothing.
    if (positional.size() == 2) {
        page = positional[1];
        // Whatever stands there is publishing's to judge (a link out, a pipe): only nothing is
        // a usage error.
        if (page.find('/') != std::string::npos || !fs::exists(fs::symlink_status(fs::path(folder) / page, ec)))
            return usage(err, "no page " + Quote(page) + " in " + Quote(folder));
    } else {
        // As play chooses: the one page there is, or name one.
        std::string problem;
        if (!TheOnlyPage(folder, page, problem))
            return usage(err, problem);
    }

    // The player and SCORM folders are both found from ProgramFolder(), whatever DIR holds.
    TPublishInputs inputs;
    inputs.gameFolder = folder;
    inputs.page = page;
    inputs.kind = kind;
    inputs.packageFile = file;
    inputs.playerFolder = PlayerFolderBeside(ProgramFolder());
    inputs.scormFolder = (fs::path(ProgramFolder()) / ScormFolderName).string();
    TPublishReport report;
    // An EPublishError means no package: it is told on out with status 1; any other std::exception
    // reaches main, which prints it with status 2.
    try {
        Publish(inputs, report);
    } catch (const EPublishError& e) {
        out << "error " << Quote(e.what()) << '\n' << "nothing written\n";
        return 1;
    }
    // The report's lists go out in a fixed order, each line opening with a word (missing, not
    // loaded, left out, outside, name, wrong speed) a reader can sort by; none of them sets the
    // status here.
    for (const std::string& missing : report.missing)
        out << "missing " << Quote(missing) << '\n';
    for (const std::string& xml : report.unreadXML)
        out << "not loaded " << Quote(xml) << ": it does not load, or starts with another root, so its media are unknown\n";
    for (const std::string& link : report.linksOutside)
        out << "left out " << Quote(link) << ": a symbolic link that leads outside the game folder\n";
    for (const std::string& name : report.notFiles)
        out << "left out " << Quote(name) << ": not a regular file\n";
    for (const auto& [name, reason] : report.unreadable)
        out << "left out " << Quote(name) << ": cannot be read: " << FailureText(reason) << '\n';
    for (const std::string& name : report.changed)
        out << "left out " << Quote(name) << ": " << FailureText(Reason(TFailureKind::ChangedWhileRead)) << '\n';
    for (const std::string& name : report.badNames)
        out << "left out " << Quote(name) << ": its name is not UTF-8\n";
    for (const std::string& name : report.controlNames)
        out << "left out " << Quote(name) << ": its name holds a control character, which a zip cannot hold\n";
    for (const std::string& name : report.folderLinks)
        out << "left out " << Quote(name) << ": a link to another folder of the game\n";
    // Each pair goes to TwinWhy as kept then name, the name printed being the one left out.
    for (const auto& [name, kept] : report.twins)
        out << "left out " << Quote(name) << ": " << TwinWhy({kept, name}) << ", which the XML file also names\n";
    for (const std::string& name : report.outsideNames)
        out << "outside " << Quote(name) << ": the page hands the engine an XML file outside the game folder; not followed\n";
    for (const TPublishWebName& name : report.webNames)
        out << "name " << WebWarning(name.path, name.character) << '\n';
    for (const TWrongSpeed& w : report.wrongSpeed)
        out << "wrong speed " << Quote(w.entry) << ": " << WrongSpeedWhy(w.rates) << '\n';
    // What the game does not use: said, but no fault.
    for (const TLeftOut& left : report.leftOut) {
        // A kind not tested for falls through to the last phrase, a file a stopped run left.
        const char* what = left.kind == TLeftOutKind::Hidden      ? "a hidden file"
                           : left.kind == TLeftOutKind::Folder    ? "a folder"
                           : left.kind == TLeftOutKind::Unnamed   ? "no XML file of the game names it"
                                                                  : "a file a stopped run left";
        out << "left out " << Quote(left.path) << ": " << what << '\n';
    }
    // This line is reached only when no EPublishError was thrown, so it is printed for an
    // incomplete game too.
    out << (kind == TPackageKind::Scorm ? "SCORM package " : "zip ") << Quote(file) << ", " << report.entries.size()
        << " entries\n";
    // Status 3 is decided from the report alone, once all its lines are printed.
    if (!PublishComplete(report)) {
        out << "incomplete game\n";
        return 3;
    }
    return 0;
}
