// Publishing a built game as one file: a SCORM 1.2 package or a zip for a web host.
//
// The file plays as it is: the SCORM package in the school's virtual classroom, the zip on any
// web host. Only the game whose launch page is named goes in (its page, the engine, its two
// media folders), with the browser player, since a package is for today's browsers; nothing
// else of a destination that other games may share.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failurereason.h"
#include "mediacheck.h"

enum class TPackageKind {
    Scorm, // the game at the root, with imsmanifest.xml and the SCORM 1.2 schemas
    Zip,   // every entry under one folder named after the game, with a note on how to publish it
};

// The folder beside the programs that holds the SCORM schemas and the runtime script.
inline constexpr const char* ScormFolderName = "scorm";
// The script of ours that a page in a SCORM package loads to talk to the classroom.
inline constexpr const char* ScormRuntimeName = "quelvor-scorm.js";
// The SCORM 1.2 schemas the manifest is written against, which go at the package's root.
inline constexpr const char* const ScormSchemaNames[] = {"adlcp_rootv1p2.xsd", "ims_xml.xsd", "imscp_rootv1p1p2.xsd",
                                                         "imsmd_rootv1p2p1.xsd"};
// The note beside the page in a zip.
inline constexpr const char* ZipNoteName = "LEME.txt";
// The comment every package carries: publishing replaces only a zip that ends with it, its
// own earlier package, and never an author's zip (a document, photos) that bears the name.
inline constexpr const char* PackageComment = "Xogo publicado con Quelvor";

struct TPublishInputs {
    std::string gameFolder;  // where the game was built
    std::string page;        // its launch page, a name in that folder
    TPackageKind kind = TPackageKind::Scorm;
    std::string packageFile; // what to write
    std::string playerFolder; // the browser player beside the program; empty: the game's own copy
    std::string scormFolder;  // the schemas and the runtime beside the program (a SCORM package)
};

// A name that a browser cannot ask a web server for: the game will not play where it is
// published. `path` is on disk, a folder's ending in "/".
struct TPublishWebName {
    std::string path;
    char character;

    bool operator==(const TPublishWebName&) const = default;
};

// Why something found in a media folder stays out of the package. The engine asks only for
// files directly in its media folders, as game creation copies them, so the game lacks nothing.
enum class TLeftOutKind {
    Hidden,    // a name that starts with "." (.DS_Store, an editor's backup), unless an XML file names it
    Folder,    // a folder, or a link to one
    Temporary, // a file a stopped run was writing
    Unnamed,   // a file no XML file of the game names (an earlier build's, since taken out)
};

struct TLeftOut {
    std::string path;
    TLeftOutKind kind;

    bool operator==(const TLeftOut&) const = default;
};

// What the package lacks, each named once; the package is written all the same.
struct TPublishReport {
    std::string baseName;               // the game's name: the page's without its extension
    std::vector<std::string> entries;   // what the package holds, in its order
    std::vector<std::string> missing;   // files of the game that are not there
    std::vector<std::string> unreadXML; // the XML files the page names that do not load
    // Symbolic links in the game that lead outside its folder: never followed, left out.
    std::vector<std::string> linksOutside;
    // Names that are not UTF-8, which a zip cannot carry so that every system reads them alike.
    std::vector<std::string> badNames;
    // Files of the game that are no regular files (a pipe, a device): left out.
    std::vector<std::string> notFiles;
    // Files of the game that cannot be read, and why: left out.
    std::vector<std::pair<std::string, TFailureReason>> unreadable;
    // Names that hold a control character, which a zip cannot carry: left out.
    std::vector<std::string> controlNames;
    // Files that changed while they were read: left out rather than packed torn.
    std::vector<std::string> changed;
    // Media folders that are links to another folder of the game: left out.
    std::vector<std::string> folderLinks;
    // Files an XML copy names whose names differ from another it names only in letter case or
    // Unicode form: one file to a stick, Windows or macOS, so left out, with the one kept.
    std::vector<std::pair<std::string, std::string>> twins;
    // XML file names the page hands the engine that would lead out of the game folder, as the
    // page gives them: never followed, so neither they nor their media go in.
    std::vector<std::string> outsideNames;
    // The page, media folders and files whose names a browser cannot ask for.
    std::vector<TPublishWebName> webNames;
    // MP3s an XML copy names as sounds that the engine plays at the wrong speed, by their path
    // on disk: warnings only, the game is complete.
    std::vector<TWrongSpeed> wrongSpeed;
    // What the media folders hold that the game does not use; this lacks the game nothing.
    std::vector<TLeftOut> leftOut;
};

bool PublishComplete(const TPublishReport& report);

// The largest page a package takes: it is read whole to add the player's line, and a launch
// page is well under it.
inline constexpr std::uintmax_t MaxPageBytes = 16 * 1024 * 1024;

// Why nothing was written.
enum class TPublishFault {
    NoPage,          // the page is no file of the game folder
    PageTooLarge,    // the page is larger than a launch page can be
    PageOutside,     // the page is a link that leads outside the game folder: not read
    NotAGame,        // the page hands the engine no XML files: it starts no game
    PackageInGame,   // the package would be part of the game it holds
    NotAPackage,     // something stands at the package's path that is no earlier package: not replaced
    EntryOutside,    // a name in the package would unpack outside the folder it is unpacked in
    NoPlayer,        // no browser player, beside the program or in the game
    NoScormFiles,    // a SCORM package without the schemas and the runtime beside the program
    WriteFailed,     // the package could not be written; `Reason` says why
    Cancelled,       // the caller stopped it
};

class EPublishError : public std::runtime_error {
public:
    EPublishError(TPublishFault fault, const std::string& message, TFailureReason reason = {}, std::string path = {});
    TPublishFault Fault() const { return fault_; }
    const TFailureReason& Reason() const { return reason_; }
    // What the fault is about, for NotAPackage and EntryOutside: the package file, the entry name.
    const std::string& Path() const { return path_; }

private:
    TPublishFault fault_;
    TFailureReason reason_;
    std::string path_;
};

// Told how far the writing is, from 0 to 1; returns false to stop, which leaves nothing.
using TPublishProgress = std::function<bool(double done)>;

// Checks the game from its own copies, then writes the package whole into a file beside
// `packageFile` that takes its name only once complete: a run that fails, is stopped or is
// killed leaves an earlier package as it was and nothing else. Raises EPublishError when
// nothing was written; `report` then says what was found so far.
void Publish(const TPublishInputs& inputs, TPublishReport& report, const TPublishProgress& progress = {});

// `path` as a URI reference: UTF-8 bytes other than letters, digits, "-", ".", "_", "~" and
// "/" percent-encoded, so that a browser asks for exactly that file.
std::string UriReference(std::string_view path);
// `text` as XML character data, in CDATA sections: the text as it is, whatever it holds.
std::string CharacterData(std::string_view text);

// The manifest of a SCORM 1.2 package: one organization with one item titled `title`, one
// resource, a shareable content object launched at `page`, listing every one of `files`.
std::string ScormManifest(const std::string& title, const std::string& page, const std::vector<std::string>& files);
