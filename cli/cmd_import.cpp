// quelvor-cli import FILE... --into FOLDER: pictures and sounds brought into a game's media folder.
//
// quelvor-cli import FILE... --into FOLDER: each picture or sound brought into FOLDER as the
// editor brings it in (the pictures and sounds libraries), with one line for each: its new
// name and what was done, or why it was refused.
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <cstdlib>

#include "commands.h"
#include "mediakind.h"
#include "mediakindtext.h"
#include "pictureimport.h"
#include "quoting.h"
#include "soundimport.h"

namespace {

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// A link is no file that cannot be read: it is said as what it is, with what to bring instead.
std::string unreadableText(const TFailureReason& reason)
{
    return reason.kind == TFailureKind::SymbolicLink ? FailureText(reason) : "cannot read it: " + FailureText(reason);
}

std::string refusalText(const TPictureImport& r)
{
    switch (r.refusal) {
    case TImportRefusal::Unreadable: return unreadableText(r.reason);
    case TImportRefusal::NotAPicture: return "not a picture any decoder reads (its bytes say: " + r.kind + ")";
    case TImportRefusal::NotDecoded: return KindWithArticle(r.kind) + " picture that could not be decoded";
    case TImportRefusal::CutShort: return "cut short: the file ends before the picture does";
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
        add(std::string(r.keptAnimated ? "copied as it is (an animation, not shrunk)" : "copied as it is")
            + (r.metadataRemoved ? ", metadata removed" : ""));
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

// "0:03.2": minutes, seconds and tenths.
std::string durationText(double seconds)
{
    const long tenths = std::lround(seconds * 10);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

std::string channelsText(int channels)
{
    return channels == 1 ? "mono" : channels == 2 ? "stereo" : std::to_string(channels) + " channels";
}

std::string soundRefusalText(const TSoundImport& r)
{
    switch (r.refusal) {
    case TSoundRefusal::Unreadable: return unreadableText(r.reason);
    case TSoundRefusal::NotASound: return "neither a picture nor a sound any decoder reads (its bytes say: " + r.kind + ")";
    case TSoundRefusal::NotDecoded: return KindWithArticle(r.kind) + " sound that could not be decoded";
    case TSoundRefusal::Silent: return "silent: nothing in it is loud enough to be heard";
    case TSoundRefusal::TooLong:
        return "the " + r.kind + " sound lasts longer than " + std::to_string(int(SoundLongestSeconds / 60))
               + " minutes, more than any game plays";
    case TSoundRefusal::NotWritten: return "not written into the folder: " + FailureText(r.reason);
    case TSoundRefusal::None: break;
    }
    return "refused";
}

std::string soundDoneText(const TSoundImport& r)
{
    if (r.asItIs)
        return r.outcome == TSoundOutcome::Reused ? "the same bytes are already there"
               : r.metadataRemoved                ? "copied as it is, metadata removed"
                                                  : "copied as it is";
    std::string text = r.converted ? "converted from " : "encoded again from ";
    text += r.fromKind + (r.fromVariable ? " of variable bit rate" : "") + ", " + std::to_string(r.fromRate) + " Hz, "
            + channelsText(r.fromChannels) + ", " + durationText(r.fromSeconds);
    // A cut shorter than the figure shows is not worth a word.
    const bool lead = r.trimmedLead >= 0.05, tail = r.trimmedTail >= 0.05;
    if (lead || tail) {
        text += "; silence trimmed (";
        if (lead)
            text += secondsText(r.trimmedLead) + " at the start";
        if (lead && tail)
            text += ", ";
        if (tail)
            text += secondsText(r.trimmedTail) + " at the end";
        text += ")";
    }
    if (r.outcome == TSoundOutcome::Reused)
        text += "; already there, the same bytes";
    return text;
}

// A sound by its bytes, as far as their first ones tell: the rest is tried as a picture first.
bool soundByItsBytes(const std::string& path)
{
    const std::optional<TMediaKind> kind = MediaKindOfFile(path);
    return kind && IsSoundKind(*kind);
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
        // A file no picture decoder reads may still be a sound the first bytes do not name
        // (an M4A, an AMR memo): the sound decoders get it then.
        if (!soundByItsBytes(file)) {
            const TPictureImport r = ImportPicture(file, folder);
            if (r.outcome != TImportOutcome::Refused) {
                ++brought;
                out << Quote(file) << " -> " << Quote(r.name) << ": " << doneText(r) << '\n';
                continue;
            }
            if (r.refusal != TImportRefusal::NotAPicture) {
                out << Quote(file) << ": refused: " << refusalText(r) << '\n';
                continue;
            }
        }
        const TSoundImport r = ImportSound(file, folder);
        if (r.outcome == TSoundOutcome::Refused) {
            out << Quote(file) << ": refused: " << soundRefusalText(r) << '\n';
            continue;
        }
        ++brought;
        out << Quote(file) << " -> " << Quote(r.name) << ": " << soundDoneText(r) << '\n';
    }
    return brought == files.size() ? 0 : brought == 0 ? 1 : 3;
}
