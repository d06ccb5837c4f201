// quelvor-cli import FILE... --into FOLDER: pictures brought into a game's media folder.
//
// quelvor-cli import FILE... --into FOLDER: each picture brought into FOLDER as the editor
// brings it in (the pictures library), with one line for each: its new name and what was
// done, or why it was refused.
#include <sys/stat.h>

#include <cstdlib>

#include "commands.h"
#include "pictureimport.h"
#include "quoting.h"

namespace {

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

std::string refusalText(const TPictureImport& r)
{
    switch (r.refusal) {
    case TImportRefusal::Unreadable: return "cannot read it: " + FailureText(r.reason);
    case TImportRefusal::NotAPicture: return "not a picture any decoder reads (its bytes say: " + r.kind + ")";
    case TImportRefusal::NotDecoded: return "a " + r.kind + " picture that could not be decoded";
    case TImportRefusal::NotWritten: return "not written into the folder: " + FailureText(r.reason);
    case TImportRefusal::None: break;
    }
    return "refused";
}

std::string doneText(const TPictureImport& r)
{
    std::string text;
    const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    if (r.outcome == TImportOutcome::Copied)
        add(r.keptAnimated ? "copied as it is (an animation, not shrunk)" : "copied as it is");
    if (r.rotated)
        add("rotated");
    if (r.shrunk)
        add("shrunk from " + sizeText(r.fromWidth, r.fromHeight) + " to " + sizeText(r.toWidth, r.toHeight));
    if (r.converted)
        add("converted from " + r.fromKind + " to " + r.toKind);
    if (r.outcome == TImportOutcome::Reused)
        add(text.empty() ? "the same bytes are already there" : "already there, the same bytes");
    return text.empty() ? "written" : text;
}

} // namespace

int RunImport(const Args& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> files;
    std::string folder;
    bool haveFolder = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--into") {
            if (i + 1 == args.size() || haveFolder) {
                err << "usage: quelvor-cli import FILE... --into FOLDER\n";
                return 2;
            }
            folder = args[++i];
            haveFolder = true;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty() || !haveFolder) {
        err << "usage: quelvor-cli import FILE... --into FOLDER\n";
        return 2;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        err << "quelvor-cli: " << Quote(folder) << " is no folder\n";
        return 2;
    }
    std::size_t brought = 0;
    for (const std::string& file : files) {
        const TPictureImport r = ImportPicture(file, folder);
        if (r.outcome == TImportOutcome::Refused) {
            out << Quote(file) << ": refused: " << refusalText(r) << '\n';
            continue;
        }
        ++brought;
        out << Quote(file) << " -> " << Quote(r.name) << ": " << doneText(r) << '\n';
    }
    return brought == files.size() ? 0 : brought == 0 ? 1 : 3;
}
