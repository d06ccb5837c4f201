/*
 * Packs a published game folder into a SCORM package or a zip. TPublisher::run reads the launch
 * page and learns from it the game's XML copies and media folders. It gathers every file into a
 * map keyed by its name in the package, checks the XML copies' media, adds the player and then
 * either the SCORM files and manifest or a note, and writes the zip in one pass. A fault that
 * stops publishing throws EPublishError. Missing, odd or unreadable files are only gathered in the
 * report, which PublishComplete judges afterwards. Identities of the packed game files are kept so
 * that the package never replaces one of them.
 */
#include "publish.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "examinedfile.h"
#include "filecopy.h"
#include "gamefolder.h"
#include "gameinputs.h"
#include "markup.h"
#include "mediakind.h"
#include "namerules.h"
#include "pageinsertion.h"
#include "playerfiles.h"
#include "xmlfileread.h"
#include "zipwriter.h"

namespace fs = std::filesystem;

namespace {

// A page is read whole to add the player's line; a launch page is well under this.
constexpr std::uintmax_t kMaxPageBytes = 16 * 1024 * 1024;

// Compares whole path components: with folder /g/a, the path /g/a/m.png is inside but /g/ab is
// not, and the folder itself is not inside itself.
bool inside(const fs::path& folder, const fs::path& path)
{
    const auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathAt != path.end();
}

// One entry of the package: a file on disk, bytes made here, or a folder.
struct TEntry {
    // Which of the three kinds an entry is: `folder` set, a non-empty `path`, or else `bytes`.
    std::string path; // the file to read; empty for bytes or a folder
    std::string bytes;
    bool folder = false;
    // False stores the bytes as they are rather than compressing them.
    bool deflate = true;
};

// The note beside the page in a zip, in Galician, with Windows' line ends: a teacher opens it
// wherever the zip was unpacked.
std::string zipNote(const std::string& baseName, const std::string& page)
{
    const std::string lines[] = {
        "Xogo «" + baseName + "», listo para un servidor web.",
        "",
        "Para publicalo, copie o cartafol «" + baseName + "» enteiro ao servidor web e abra nel a páxina «" + page + "».",
        "",
        "O servidor ten que enviar os arquivos .wasm (os do cartafol ruffle) co tipo «application/wasm»: se non, o",
        "reprodutor do xogo non se inicia.",
        "",
        "Un dobre clic na páxina non xoga o xogo: os navegadores actuais non deixan funcionar o reprodutor nunha",
        "páxina aberta desde o disco. Para probalo no seu ordenador, use «Probar o xogo» en Quelvor.",
    };
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class TPublisher {
public:
    // Only references are kept: `inputs` and `report` must outlive the publisher.
    TPublisher(const TPublishInputs& inputs, TPublishReport& report) : inputs_(inputs), report_(report) {}

    // The order of the steps matters. The folder is resolved first, since every path is joined to
    // it. The media folders go in before the XML checks, so a copy already packed with them is not
    // added again. The manifest is built after every game file, since it lists the entries present
    // at that point. The package is compared with the game's files only once all their identities
    // are known.
    void run(const TPublishProgress& progress)
    {
        std::error_code ec;
        // canonical fails on a missing folder, and it resolves links so that later checks against
        // folder_ compare real paths.
        folder_ = fs::canonical(inputs_.gameFolder, ec);
        if (ec)
            throw EPublishError(TPublishFault::NoPage, "Not a game folder: \"" + inputs_.gameFolder + "\"");
        const std::string pageBytes = readPage();
        const TBuiltGame game = GameOfPage(inputs_.page, pageBytes);
        report_.baseName = game.baseName;
        // Only a page naming neither XML file is refused here; one missing copy is reported later
        // by checkXML.
        if (game.questionsCopy.empty() && game.boardCopy.empty())
            throw EPublishError(TPublishFault::NotAGame,
                                "The page \"" + inputs_.page + "\" hands the engine no XML files: it starts no game");
        refusePackageInGame();
        // In a zip every name lies under a folder named after the game, so "quiz" gives
        // "quiz/index.html". A SCORM package keeps its names at its root, beside imsmanifest.xml.
        prefix_ = inputs_.kind == TPackageKind::Zip ? game.baseName + "/" : std::string();

        // The map orders entries by name, so the order of these calls does not set the order in
        // the package.
        addBytes(inputs_.page, pageForPackage(pageBytes), true);
        addGameFile(EngineFileName);
        for (const std::string& media : game.mediaFolders)
            addFolder(media);
        checkXML(game.questionsCopy, TXMLFileKind::Questions);
        checkXML(game.boardCopy, TXMLFileKind::Board);
        addPlayer();
        if (inputs_.kind == TPackageKind::Scorm)
            addScorm(game.baseName);
        else
            addBytes(ZipNoteName, zipNote(game.baseName, inputs_.page), true);
        refuseOverAGameFile();
        write(progress);
    }

private:
    std::string readPage()
    {
        // The page must be a bare file name in the game folder; an empty name or one with a '/' is
        // refused before the disk is touched.
        if (inputs_.page.empty() || inputs_.page.find('/') != std::string::npos)
            throw EPublishError(TPublishFault::NoPage, "No page \"" + inputs_.page + "\" in \"" + folder_.string() + "\"");
        TExaminedFile page((folder_ / inputs_.page).string());
        // The size is checked before a buffer of that size is made.
        if (page.Kind() != TFileKind::Regular || static_cast<std::uintmax_t>(page.Status().st_size) > kMaxPageBytes)
            throw EPublishError(TPublishFault::NoPage, "No page \"" + inputs_.page + "\" in \"" + folder_.string() + "\"");
        std::string bytes(static_cast<std::size_t>(page.Status().st_size), '\0');
        const long got = page.ReadAt(0, bytes.data(), bytes.size());
        if (got < 0)
            throw EPublishError(TPublishFault::NoPage, "Cannot read the page \"" + page.Path() + "\"",
                                ReasonFromError(page.Error()));
        // ReadAt may return fewer bytes than the size given, for example if the file shrank, so
        // the buffer is trimmed to what was read.
        bytes.resize(static_cast<std::size_t>(got));
        return bytes;
    }

    // A package is never part of itself, nor written over one of the game's own files.
    void refusePackageInGame()
    {
        std::error_code ec;
        // weakly_canonical resolves a package file that does not exist yet through its existing
        // parent folders. A relative name is taken from the working directory.
        const fs::path package = fs::weakly_canonical(fs::absolute(inputs_.packageFile, ec), ec);
        if (inside(folder_, package))
            throw EPublishError(TPublishFault::PackageInGame, "The package \"" + inputs_.packageFile +
                                                                  "\" would lie inside the game folder it holds");
    }

    void refuseOverAGameFile()
    {
        // This compares file identities, so it also catches a game file reached by another path,
        // such as a hard link. When the package file does not exist there is nothing to compare.
        const std::optional<TFileIdentity> package = IdentityOf(inputs_.packageFile);
        if (package && sources_.count(*package) > 0)
            throw EPublishError(TPublishFault::PackageInGame,
                                "The package \"" + inputs_.packageFile + "\" is one of the game's own files");
    }

    // The page as the package serves it: loading the player, and in a SCORM package the
    // runtime that talks to the classroom, each once, before "</head>".
    std::string pageForPackage(const std::string& page)
    {
        std::string text = page;
        // There are three cases. A page that already holds the full line is left as it is. A page
        // with the bare tag has it replaced in place, so the guard is added. A page with neither
        // gets the line before "</head>".
        if (text.find(PlayerScriptLine()) == std::string::npos) {
            const std::size_t tag = text.find(PlayerScriptTag());
            text = tag != std::string::npos ? text.replace(tag, PlayerScriptTag().size(), PlayerScriptLine())
                                            : InsertBeforeHeadEnd(text, PlayerScriptLine());
        }
        if (inputs_.kind == TPackageKind::Scorm) {
            const std::string runtime = std::string("<script src=\"") + ScormRuntimeName + "\"></script>";
            if (text.find(runtime) == std::string::npos) {
                // By now the player's line is surely in the page, so find cannot fail here. The
                // runtime goes right after that line.
                const std::size_t after = text.find(PlayerScriptLine()) + PlayerScriptLine().size();
                text.insert(after, runtime);
            }
        }
        return text;
    }

    void addBytes(const std::string& name, std::string bytes, bool deflate)
    {
        TEntry entry;
        entry.bytes = std::move(bytes);
        entry.deflate = deflate;
        // Assigning through the map lets a later add under the same name replace the earlier
        // entry.
        entries_[prefix_ + name] = std::move(entry);
    }

    // A file of the game folder, by its name there; `mustExist` says whether its lack is a fault.
    void addGameFile(const std::string& relative, bool mustExist = true)
    {
        const fs::path path = folder_ / relative;
        std::error_code ec;
        // symlink_status does not follow links, so a link is seen as a link here.
        const fs::file_status link = fs::symlink_status(path, ec);
        if (link.type() == fs::file_type::not_found) {
            if (mustExist)
                missing(path.string());
            return;
        }
        if (link.type() == fs::file_type::symlink) {
            const fs::path target = fs::canonical(path, ec);
            // A link is packed only when its target resolves inside the game folder. A broken link
            // fails canonical and is reported with the links that point outside.
            if (ec || !inside(folder_, target)) {
                report_.linksOutside.push_back(path.string());
                return;
            }
        }
        TExaminedFile file(path.string());
        switch (file.Kind()) {
        case TFileKind::Regular: break;
        case TFileKind::Missing:
            if (mustExist)
                missing(path.string());
            return;
        // A folder reached as a file is skipped silently; folders are walked by addFolder.
        case TFileKind::Folder: return;
        case TFileKind::Other:
        case TFileKind::Unreadable: report_.notFiles.push_back(path.string()); return;
        }
        // A name that is not valid UTF-8 is reported and left out of the package.
        if (!ValidUtf8(relative)) {
            report_.badNames.push_back(path.string());
            return;
        }
        // Kept so that refuseOverAGameFile can tell whether the package would replace this file.
        if (const std::optional<TFileIdentity> identity = file.Identity())
            sources_.insert(*identity);
        // Pictures, sounds and movies are compressed already: stored as they are.
        const std::optional<TMediaKind> kind = MediaKindOf(file);
        TEntry entry;
        entry.path = path.string();
        // A file of unknown kind is compressed.
        entry.deflate = !(kind && IsMediaKind(*kind));
        // generic_string gives '/' as the separator, whatever the platform.
        entries_[prefix_ + fs::path(relative).generic_string()] = std::move(entry);
    }

    void addFolder(const std::string& relative)
    {
        const fs::path path = folder_ / relative;
        std::error_code ec;
        // Links are not followed here, so a link to a folder is reported as an outside link even
        // when its target is inside. Anything else that is not a folder is reported missing, with
        // a trailing '/' to show that a folder was expected.
        if (!fs::is_directory(fs::symlink_status(path, ec))) {
            if (fs::is_symlink(fs::symlink_status(path, ec)))
                report_.linksOutside.push_back(path.string());
            else
                missing(path.string() + "/");
            return;
        }
        if (!ValidUtf8(relative)) {
            report_.badNames.push_back(path.string());
            return;
        }
        TEntry folder;
        folder.folder = true;
        entries_[prefix_ + relative + "/"] = folder;
        std::vector<fs::path> children;
        // A listing error ends the walk; the children found so far are still packed.
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            children.push_back(it->path());
        // Sorting fixes the order in which missing and bad names reach the report; the map orders
        // the entries by itself.
        std::sort(children.begin(), children.end());
        for (const fs::path& child : children) {
            const std::string name = relative + "/" + child.filename().string();
            std::error_code statusError;
            // Links and files go to addGameFile, which deals with links, so a link to a folder is
            // never descended.
            if (fs::is_directory(fs::symlink_status(child, statusError)))
                addFolder(name);
            else
                addGameFile(name);
        }
    }

    // The game is checked from its own copies: each medium an XML copy names is looked for
    // under its file name in the copy's folder, where game creation puts it.
    void checkXML(const std::string& copy, TXMLFileKind kind)
    {
        // When the page names no XML file of this kind, the fault is reported under a label in
        // place of a path.
        if (copy.empty()) {
            missing("(" + std::string(kind == TXMLFileKind::Questions ? "preguntas" : "xogo") +
                    ": the page names no XML file)");
            return;
        }
        const fs::path path = folder_ / copy;
        TXMLDoc doc;
        TMediaList list;
        // The list is read, and below its entries are split, with the same POSIX rules.
        const TXMLRead read = ReadXMLFile(doc, path.string(), kind, list, {}, TPathRules::Posix());
        // A file error while loading means the copy is missing. Any other failure to load, or an
        // outcome other than the two accepted below, is reported as an XML file that could not be
        // read.
        if (read.outcome == TXMLPickOutcome::NotLoaded && read.fileError) {
            missing(path.string());
            return;
        }
        if (read.outcome != TXMLPickOutcome::Scanned && read.outcome != TXMLPickOutcome::RootWithoutAttributes) {
            report_.unreadXML.push_back(path.string());
            return;
        }
        // The copy may already be packed from a media folder; otherwise it is added here.
        if (entries_.count(prefix_ + fs::path(copy).generic_string()) == 0)
            addGameFile(copy);
        for (const std::string& entry : list) {
            // Only each entry's file name counts, since the copy's folder is flat: with POSIX
            // rules "img/a.png" is looked for as a.png beside the copy.
            const fs::path medium = path.parent_path() / ExtractFileName(entry, TPathRules::Posix());
            std::error_code ec;
            // This only checks that the medium is there; the media are packed with their folders.
            if (!fs::is_regular_file(medium, ec))
                missing(medium.string());
        }
    }

    void addPlayer()
    {
        std::string player = inputs_.playerFolder;
        if (!PlayerFolderUsable(player))
            player = (folder_ / PlayerFolderName).string();
        // The folder given in the inputs is tried first, then the game's own copy; a publish with
        // neither fails.
        if (!PlayerFolderUsable(player))
            throw EPublishError(TPublishFault::NoPlayer, "No browser player, beside the program or in the game");
        TEntry folder;
        folder.folder = true;
        entries_[prefix_ + PlayerFolderName + "/"] = folder;
        // Only the regular files directly in the player folder are packed, each compressed.
        for (const std::string& file : PlayerFiles(player)) {
            TEntry entry;
            entry.path = file;
            // The player keeps its folder name in the package whatever its source folder is
            // called.
            entries_[prefix_ + PlayerFolderName + "/" + fs::path(file).filename().string()] = std::move(entry);
        }
    }

    void addScorm(const std::string& title)
    {
        const fs::path scorm = inputs_.scormFolder;
        std::vector<std::string> needed{ScormRuntimeName};
        needed.insert(needed.end(), std::begin(ScormSchemaNames), std::end(ScormSchemaNames));
        for (const std::string& name : needed) {
            std::error_code ec;
            // An empty SCORM folder is refused first; otherwise the files would be looked for
            // relative to the working directory.
            if (inputs_.scormFolder.empty() || !fs::is_regular_file(scorm / name, ec))
                throw EPublishError(TPublishFault::NoScormFiles,
                                    "No " + name + " in \"" + inputs_.scormFolder + "\" for the SCORM package");
            TEntry entry;
            entry.path = (scorm / name).string();
            // These names get no prefix, which is empty in a SCORM package anyway.
            entries_[name] = std::move(entry);
        }
        std::vector<std::string> files;
        // Every file entry present so far is listed, the runtime and schemas included. The
        // manifest itself is not, and neither are the folder entries that write adds later.
        for (const auto& [name, entry] : entries_)
            if (!entry.folder)
                files.push_back(name);
        addBytes("imsmanifest.xml", ScormManifest(title, inputs_.page, files), true);
    }

    void missing(const std::string& what)
    {
        // Each fault is reported once, however many XML files or walks find it.
        if (std::find(report_.missing.begin(), report_.missing.end(), what) == report_.missing.end())
            report_.missing.push_back(what);
    }

    void write(const TPublishProgress& progress)
    {
        // Every folder a name lies in has an entry of its own, as unzip and file managers expect.
        std::set<std::string> folders;
        for (const auto& entry : entries_) {
            const std::string& name = entry.first;
            // Each '/' that is not the last character ends a folder name: "quiz/media/a.png" gives
            // "quiz/" and "quiz/media/". A folder's own trailing '/' adds nothing.
            for (std::size_t slash = name.find('/'); slash != std::string::npos && slash + 1 < name.size();
                 slash = name.find('/', slash + 1))
                folders.insert(name.substr(0, slash + 1));
        }
        for (const std::string& folder : folders) {
            TEntry entry;
            entry.folder = true;
            // emplace leaves any entry already present under that name.
            entries_.emplace(folder, std::move(entry));
        }

        // A killed run on a disk without unnamed files left its temporary file here.
        RemoveStrayTemporaries(fs::path(inputs_.packageFile).parent_path().empty()
                                   ? std::string(".")
                                   : fs::path(inputs_.packageFile).parent_path().string());
        TWholeFileWriter out(inputs_.packageFile, 0644);
        TFailureReason reason;
        if (!out.Opened(reason))
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\"", reason);
        // Names go in bytewise order, so a folder "a/" always comes before the names within it,
        // such as "a/b".
        TZipWriter zip(out.Descriptor());
        for (auto& [name, entry] : entries_) {
            // The bytes are moved out of each entry, so entries_ cannot be written a second time.
            const bool added = entry.folder          ? zip.AddFolder(name)
                               : entry.path.empty() ? zip.AddBytes(name, std::move(entry.bytes), entry.deflate)
                                                    : zip.AddFile(name, entry.path, entry.deflate);
            if (!added)
                throw EPublishError(TPublishFault::WriteFailed,
                                    "Cannot write \"" + inputs_.packageFile + "\": " + zip.Error());
            // The report lists the names in the order they were written.
            report_.entries.push_back(name);
        }
        // Close is where the work is done and progress is reported, so a cancellation shows up
        // here and is told apart from a write failure.
        if (!zip.Close(progress)) {
            if (zip.Cancelled())
                throw EPublishError(TPublishFault::Cancelled, "Publishing was stopped");
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\": " + zip.Error());
        }
        if (!out.Commit(reason))
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\"", reason);
    }

    const TPublishInputs& inputs_;
    TPublishReport& report_;
    fs::path folder_;
    std::string prefix_;
    // Its order is the order in which entries are written.
    std::map<std::string, TEntry> entries_; // by name in the package, in its order
    // The identities of the game files packed from disk.
    std::set<TFileIdentity> sources_;
};

} // namespace

// The reason's text is appended to the message, except for a System reason with error 0, which
// adds nothing.
EPublishError::EPublishError(TPublishFault fault, const std::string& message, TFailureReason reason)
    : std::runtime_error(reason.kind == TFailureKind::System && reason.error == 0 ? message
                                                                                  : message + ": " + FailureText(reason)),
      fault_(fault), reason_(reason)
{
}

bool PublishComplete(const TPublishReport& report)
{
    // Only the five fault lists count; the list of written entries does not.
    return report.missing.empty() && report.unreadXML.empty() && report.linksOutside.empty() &&
           report.badNames.empty() && report.notFiles.empty();
}

void Publish(const TPublishInputs& inputs, TPublishReport& report, const TPublishProgress& progress)
{
    // The report is cleared first, so after a throw it holds only this run's findings.
    report = TPublishReport{};
    TPublisher(inputs, report).run(progress);
}

std::string ScormManifest(const std::string& title, const std::string& page, const std::vector<std::string>& files)
{
    // The prefix adlcp: is written as Moodle's reader, which is not namespace-aware, expects it,
    // and the text as UTF-8, not references, since Moodle rewrites "&" before it parses.
    std::string m;
    m += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    m += "<manifest identifier=\"quelvor_game\" version=\"1.0\"\n";
    m += "          xmlns=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2\"\n";
    m += "          xmlns:adlcp=\"http://www.adlnet.org/xsd/adlcp_rootv1p2\"\n";
    m += "          xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n";
    m += "          xsi:schemaLocation=\"http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd "
         "http://www.imsglobal.org/xsd/imsmd_rootv1p2p1 imsmd_rootv1p2p1.xsd "
         "http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd\">\n";
    m += "  <metadata>\n    <schema>ADL SCORM</schema>\n    <schemaversion>1.2</schemaversion>\n  </metadata>\n";
    m += "  <organizations default=\"quelvor_organization\">\n";
    m += "    <organization identifier=\"quelvor_organization\">\n";
    m += "      <title>" + MarkupEscaped(title) + "</title>\n";
    m += "      <item identifier=\"quelvor_item\" identifierref=\"quelvor_resource\" isvisible=\"true\">\n";
    m += "        <title>" + MarkupEscaped(title) + "</title>\n";
    m += "      </item>\n    </organization>\n  </organizations>\n";
    m += "  <resources>\n";
    m += "    <resource identifier=\"quelvor_resource\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"" +
         MarkupEscaped(page) + "\">\n";
    // One file element for each name, in the order given.
    for (const std::string& file : files)
        m += "      <file href=\"" + MarkupEscaped(file) + "\"/>\n";
    m += "    </resource>\n  </resources>\n</manifest>\n";
    return m;
}

