// Publishing's run: the game's files gathered and checked, written as a zip or SCORM package.

#include "publish.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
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
#include "medialist.h"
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

bool inside(const fs::path& folder, const fs::path& path)
{
    const auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathAt != path.end();
}

// One entry of the package: a file on disk, bytes made here, or a folder.
struct TEntry {
    std::string path; // the file to read; empty for bytes or a folder
    std::string bytes;
    bool folder = false;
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
    TPublisher(const TPublishInputs& inputs, TPublishReport& report) : inputs_(inputs), report_(report) {}

    void run(const TPublishProgress& progress)
    {
        std::error_code ec;
        folder_ = fs::canonical(inputs_.gameFolder, ec);
        if (ec)
            throw EPublishError(TPublishFault::NoPage, "Not a game folder: \"" + inputs_.gameFolder + "\"");
        const std::string pageBytes = readPage();
        const TBuiltGame game = GameOfPage(inputs_.page, pageBytes);
        report_.baseName = game.baseName;
        if (game.questionsCopy.empty() && game.boardCopy.empty() && game.questionsOutside.empty() &&
            game.boardOutside.empty())
            throw EPublishError(TPublishFault::NotAGame,
                                "The page \"" + inputs_.page + "\" hands the engine no XML files: it starts no game");
        refusePackageInGame();
        prefix_ = inputs_.kind == TPackageKind::Zip ? game.baseName + "/" : std::string();

        addBytes(inputs_.page, pageForPackage(pageBytes), true);
        addGameFile(EngineFileName, TWanted::Named);
        // The XML files first: a hidden file that one of them names is the game's.
        checkXML(game.questionsCopy, game.questionsOutside, TXMLFileKind::Questions);
        checkXML(game.boardCopy, game.boardOutside, TXMLFileKind::Board);
        mediaFolders_.insert(game.mediaFolders.begin(), game.mediaFolders.end());
        for (const std::string& media : game.mediaFolders)
            addFolder(media);
        checkWebNames();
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
        if (inputs_.page.empty() || inputs_.page.find('/') != std::string::npos)
            throw EPublishError(TPublishFault::NoPage, "No page \"" + inputs_.page + "\" in \"" + folder_.string() + "\"");
        TExaminedFile page((folder_ / inputs_.page).string());
        if (page.Kind() != TFileKind::Regular || static_cast<std::uintmax_t>(page.Status().st_size) > kMaxPageBytes)
            throw EPublishError(TPublishFault::NoPage, "No page \"" + inputs_.page + "\" in \"" + folder_.string() + "\"");
        std::string bytes(static_cast<std::size_t>(page.Status().st_size), '\0');
        const long got = page.ReadAt(0, bytes.data(), bytes.size());
        if (got < 0)
            throw EPublishError(TPublishFault::NoPage, "Cannot read the page \"" + page.Path() + "\"",
                                ReasonFromError(page.Error()));
        bytes.resize(static_cast<std::size_t>(got));
        return bytes;
    }

    // A package is never part of itself, nor written over one of the game's own files.
    void refusePackageInGame()
    {
        std::error_code ec;
        const fs::path package = fs::weakly_canonical(fs::absolute(inputs_.packageFile, ec), ec);
        if (inside(folder_, package))
            throw EPublishError(TPublishFault::PackageInGame, "The package \"" + inputs_.packageFile +
                                                                  "\" would lie inside the game folder it holds");
    }

    void refuseOverAGameFile()
    {
        const std::optional<TFileIdentity> package = IdentityOf(inputs_.packageFile);
        if (package && sources_.count(*package) > 0)
            throw EPublishError(TPublishFault::PackageInGame,
                                "The package \"" + inputs_.packageFile + "\" is one of the game's own files");
    }

    // Only an earlier package is replaced. Whatever else stands at its path is not ours to
    // replace: a link (to the terminal, or to someone's file), a device, a pipe, a folder, or an
    // author's file that happens to bear the name, a zip among them (a document, photos).
    void refuseToReplaceOtherThanAPackage() const
    {
        const std::string& file = inputs_.packageFile;
        TExaminedFile there(file, TLastLink::NotFollowed);
        if (there.Kind() == TFileKind::Missing)
            return; // nothing there; a path that cannot be written is the writer's to say
        const auto refuse = [&](const std::string& what, TFailureReason reason = {}) {
            throw EPublishError(TPublishFault::NotAPackage, "\"" + file + "\" is " + what + ": it is not replaced",
                                reason, file);
        };
        const mode_t mode = there.Status().st_mode;
        if (there.Kind() == TFileKind::Folder)
            refuse("no earlier package", Reason(TFailureKind::FolderInTheWay));
        if (there.IsLink())
            refuse("a symbolic link, not an earlier package");
        if (there.Kind() == TFileKind::Other)
            refuse(std::string(S_ISFIFO(mode) ? "a named pipe" : S_ISSOCK(mode) ? "a socket" : "a device") +
                   ", not an earlier package");
        if (there.Kind() == TFileKind::Unreadable)
            refuse("a file that cannot be read to tell whether it is an earlier package",
                   ReasonFromError(there.Error()));
        if (!ZipEndsWithComment(there.Descriptor(), there.Status().st_size, PackageComment))
            refuse("a file that is not an earlier package of Quelvor's");
    }

    // The page as the package serves it: loading the player, and in a SCORM package the
    // runtime that talks to the classroom, each once, before "</head>".
    std::string pageForPackage(const std::string& page)
    {
        std::string text = page;
        if (text.find(PlayerScriptLine()) == std::string::npos) {
            const std::size_t tag = text.find(PlayerScriptTag());
            text = tag != std::string::npos ? text.replace(tag, PlayerScriptTag().size(), PlayerScriptLine())
                                            : InsertBeforeHeadEnd(text, PlayerScriptLine());
        }
        if (inputs_.kind == TPackageKind::Scorm) {
            const std::string runtime = std::string("<script src=\"") + ScormRuntimeName + "\"></script>";
            if (text.find(runtime) == std::string::npos) {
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
        entries_[prefix_ + name] = std::move(entry);
    }

    // Whether `path`, with every link on its way followed, lies outside the game folder; a link
    // that leads nowhere does too.
    bool leadsOut(const fs::path& path) const
    {
        std::error_code ec;
        const fs::path target = fs::canonical(path, ec);
        return ec || !inside(folder_, target);
    }

    // Named: a file the game needs (the engine, an XML file), whose lack is a fault. Listed: one
    // found in a media folder.
    enum class TWanted { Named, Listed };

    // A file of the game folder, by its name there.
    void addGameFile(const std::string& relative, TWanted wanted)
    {
        const fs::path path = folder_ / relative;
        std::error_code ec;
        if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
            if (wanted == TWanted::Named)
                missing(path.string());
            return;
        }
        if (leadsOut(path)) {
            report_.linksOutside.push_back(path.string());
            return;
        }
        TExaminedFile file(path.string());
        switch (file.Kind()) {
        case TFileKind::Regular: break;
        case TFileKind::Missing:
            if (wanted == TWanted::Named)
                missing(path.string());
            return;
        case TFileKind::Folder:
            // A link to a folder of the game: the engine asks for nothing below it.
            if (wanted == TWanted::Listed)
                report_.leftOut.push_back({path.string(), TLeftOutKind::Folder});
            else
                report_.notFiles.push_back(path.string());
            return;
        case TFileKind::Other:
        case TFileKind::Unreadable: report_.notFiles.push_back(path.string()); return;
        }
        if (!ValidUtf8(relative)) {
            report_.badNames.push_back(path.string());
            return;
        }
        if (const std::optional<TFileIdentity> identity = file.Identity())
            sources_.insert(*identity);
        // Pictures, sounds and movies are compressed already: stored as they are.
        const std::optional<TMediaKind> kind = MediaKindOf(file);
        TEntry entry;
        entry.path = path.string();
        entry.deflate = !(kind && IsMediaKind(*kind));
        entries_[prefix_ + fs::path(relative).generic_string()] = std::move(entry);
    }

    // Whether an XML file names the file `name` of a media folder that holds `present`: as it
    // is spelt, or in another letter case that a stick gave it, but not when the spelling the
    // XML file gives is there too: then this one is an earlier build's (a picture the author
    // replaced by "Castelo.png"), which a stick or Windows would take for the game's.
    bool isNamed(const std::string& name, const std::set<std::string>& present) const
    {
        if (namedExactly_.count(name) > 0)
            return true;
        const auto spelt = namedIgnoringCase_.find(name);
        return spelt != namedIgnoringCase_.end() && present.count(*spelt) == 0;
    }

    // Whether every medium the game uses in the media folder `relative` is known: its XML
    // copies were all read and listed. Only then can a file no XML file names be left out.
    bool namesKnown(const std::string& relative) const
    {
        return listedFolders_.count(relative) > 0 && unlistedFolders_.count(relative) == 0;
    }

    // A media folder: the files directly in it, as game creation copies media flat. What the
    // engine never asks for stays out: folders, files no XML file names (a picture an earlier
    // build copied, which the author has since taken out of the game), hidden files, and files
    // that runs stopped while writing them.
    void addFolder(const std::string& relative)
    {
        const fs::path path = folder_ / relative;
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(path, ec))) {
            if (fs::is_symlink(fs::symlink_status(path, ec)))
                report_.linksOutside.push_back(path.string());
            else
                missing(path.string() + "/");
            return;
        }
        // A folder on its way ("outros/sub" of an XML file's name) may be a link.
        if (leadsOut(path)) {
            report_.linksOutside.push_back(path.string());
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
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            children.push_back(it->path());
        std::sort(children.begin(), children.end());
        std::set<std::string> present;
        for (const fs::path& child : children)
            present.insert(relative + "/" + child.filename().string());
        for (const fs::path& child : children) {
            const std::string fileName = child.filename().string();
            const std::string name = relative + "/" + fileName;
            if (entries_.count(prefix_ + name) > 0 || mediaFolders_.count(name) > 0)
                continue; // an XML file, taken already; a media folder of its own
            std::error_code statusError;
            if (fs::is_directory(fs::symlink_status(child, statusError)))
                report_.leftOut.push_back({child.string(), TLeftOutKind::Folder});
            else if (IsTemporaryName(fileName))
                report_.leftOut.push_back({child.string(), TLeftOutKind::Temporary});
            else if (fileName.front() == '.' && !isNamed(name, present))
                report_.leftOut.push_back({child.string(), TLeftOutKind::Hidden});
            else if (namesKnown(relative) && !isNamed(name, present) && !fs::is_directory(fs::status(child, statusError)))
                report_.leftOut.push_back({child.string(), TLeftOutKind::Unnamed});
            else
                addGameFile(name, TWanted::Listed);
        }
    }

    // A browser asks a web host for each file by its address, in which # ? and % mean something
    // else: each page, folder or file name of the game that holds one is said once.
    void checkWebNames()
    {
        std::set<std::string> said;
        for (const auto& entry : entries_) {
            const std::string relative = entry.first.substr(prefix_.size());
            for (std::size_t start = 0; start < relative.size();) {
                const std::size_t slash = relative.find('/', start);
                const std::size_t end = slash == std::string::npos ? relative.size() : slash;
                if (const std::optional<char> character = WebBreaks(std::string_view(relative).substr(start, end - start))) {
                    // A folder is named with its "/", as the missing ones are.
                    const std::string path = (folder_ / relative.substr(0, std::min(end + 1, relative.size()))).string();
                    if (said.insert(path).second)
                        report_.webNames.push_back({path, *character});
                }
                start = end + 1;
            }
        }
    }

    // The game is checked from its own copies: each medium an XML copy names is looked for
    // under its file name in the copy's folder, where game creation puts it.
    void checkXML(const std::string& copy, const std::string& outside, TXMLFileKind kind)
    {
        if (!outside.empty()) {
            report_.outsideNames.push_back(outside);
            return;
        }
        if (copy.empty()) {
            missing("(" + std::string(kind == TXMLFileKind::Questions ? "preguntas" : "xogo") +
                    ": the page names no XML file)");
            return;
        }
        const fs::path path = folder_ / copy;
        std::error_code ec;
        if (fs::symlink_status(path, ec).type() != fs::file_type::not_found && leadsOut(path)) {
            report_.linksOutside.push_back(path.string());
            return;
        }
        TXMLDoc doc;
        TMediaList list;
        const TXMLRead read = ReadXMLFile(doc, path.string(), kind, list, {}, TPathRules::Posix());
        const std::string copyFolder = fs::path(copy).parent_path().generic_string();
        (read.outcome == TXMLPickOutcome::Scanned ? listedFolders_ : unlistedFolders_).insert(copyFolder);
        if (read.outcome == TXMLPickOutcome::NotLoaded && read.fileError) {
            missing(path.string());
            return;
        }
        if (read.outcome != TXMLPickOutcome::Scanned && read.outcome != TXMLPickOutcome::RootWithoutAttributes) {
            report_.unreadXML.push_back(path.string());
            return;
        }
        if (entries_.count(prefix_ + fs::path(copy).generic_string()) == 0)
            addGameFile(copy, TWanted::Named);
        for (const std::string& entry : list) {
            const std::string fileName = ExtractFileName(entry, TPathRules::Posix());
            const std::string named = (fs::path(copy).parent_path() / fileName).generic_string();
            namedIgnoringCase_.insert(named);
            namedExactly_.insert(named);
            const fs::path medium = path.parent_path() / fileName;
            if (!fs::is_regular_file(medium, ec))
                missing(medium.string());
        }
    }

    void addPlayer()
    {
        std::string player = inputs_.playerFolder;
        if (!PlayerFolderUsable(player))
            player = (folder_ / PlayerFolderName).string();
        if (!PlayerFolderUsable(player))
            throw EPublishError(TPublishFault::NoPlayer, "No browser player, beside the program or in the game");
        TEntry folder;
        folder.folder = true;
        entries_[prefix_ + PlayerFolderName + "/"] = folder;
        for (const std::string& file : PlayerFiles(player)) {
            TEntry entry;
            entry.path = file;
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
            if (inputs_.scormFolder.empty() || !fs::is_regular_file(scorm / name, ec))
                throw EPublishError(TPublishFault::NoScormFiles,
                                    "No " + name + " in \"" + inputs_.scormFolder + "\" for the SCORM package");
            TEntry entry;
            entry.path = (scorm / name).string();
            entries_[name] = std::move(entry);
        }
        std::vector<std::string> files;
        for (const auto& [name, entry] : entries_)
            if (!entry.folder)
                files.push_back(name);
        addBytes("imsmanifest.xml", ScormManifest(title, inputs_.page, files), true);
    }

    void missing(const std::string& what)
    {
        if (std::find(report_.missing.begin(), report_.missing.end(), what) == report_.missing.end())
            report_.missing.push_back(what);
    }

    void write(const TPublishProgress& progress)
    {
        // Every folder a name lies in has an entry of its own, as unzip and file managers expect.
        std::set<std::string> folders;
        for (const auto& entry : entries_) {
            const std::string& name = entry.first;
            for (std::size_t slash = name.find('/'); slash != std::string::npos && slash + 1 < name.size();
                 slash = name.find('/', slash + 1))
                folders.insert(name.substr(0, slash + 1));
        }
        for (const std::string& folder : folders) {
            TEntry entry;
            entry.folder = true;
            entries_.emplace(folder, std::move(entry));
        }
        // Whatever gave the names, none unpacks outside the folder the package is unpacked in.
        for (const auto& [name, entry] : entries_) {
            const std::string_view path = entry.folder ? std::string_view(name).substr(0, name.size() - 1) : name;
            if (!NameStaysInside(path))
                throw EPublishError(TPublishFault::EntryOutside,
                                    "The entry \"" + name + "\" would unpack outside the folder the package is unpacked in",
                                    {}, name);
        }
        refuseToReplaceOtherThanAPackage();

        // A killed run on a disk without unnamed files left its temporary file here.
        RemoveStrayTemporaries(fs::path(inputs_.packageFile).parent_path().empty()
                                   ? std::string(".")
                                   : fs::path(inputs_.packageFile).parent_path().string());
        TWholeFileWriter out(inputs_.packageFile, 0644);
        TFailureReason reason;
        if (!out.Opened(reason))
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\"", reason);
        TZipWriter zip(out.Descriptor());
        if (!zip.SetComment(PackageComment))
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\": " + zip.Error());
        for (auto& [name, entry] : entries_) {
            const bool added = entry.folder          ? zip.AddFolder(name)
                               : entry.path.empty() ? zip.AddBytes(name, std::move(entry.bytes), entry.deflate)
                                                    : zip.AddFile(name, entry.path, entry.deflate);
            if (!added)
                throw EPublishError(TPublishFault::WriteFailed,
                                    "Cannot write \"" + inputs_.packageFile + "\": " + zip.Error());
            report_.entries.push_back(name);
        }
        if (!zip.Close(progress)) {
            if (zip.Cancelled())
                throw EPublishError(TPublishFault::Cancelled, "Publishing was stopped");
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\": " + zip.Error());
        }
        // What stands there may have changed while the package was written.
        refuseToReplaceOtherThanAPackage();
        if (!out.Commit(reason))
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\"", reason);
    }

    const TPublishInputs& inputs_;
    TPublishReport& report_;
    fs::path folder_;
    std::string prefix_;
    std::map<std::string, TEntry> entries_; // by name in the package, in its order
    std::set<TFileIdentity> sources_;
    // The media the XML files name, by their names in the game folder, letter case ignored as
    // the media lists ignore it (a stick keeps a name in the case it was first given).
    struct TIgnoringCase {
        bool operator()(const std::string& a, const std::string& b) const { return CompareTextIgnoringCase(a, b) < 0; }
    };
    std::set<std::string, TIgnoringCase> namedIgnoringCase_;
    std::set<std::string> namedExactly_; // the same, as the XML files spell them
    std::set<std::string> listedFolders_;   // media folders whose XML copies were all read and listed
    std::set<std::string> unlistedFolders_; // media folders with an XML copy that was not
    std::set<std::string> mediaFolders_;
};

} // namespace

EPublishError::EPublishError(TPublishFault fault, const std::string& message, TFailureReason reason, std::string path)
    : std::runtime_error(reason.kind == TFailureKind::System && reason.error == 0 ? message
                                                                                  : message + ": " + FailureText(reason)),
      fault_(fault), reason_(reason), path_(std::move(path))
{
}

bool PublishComplete(const TPublishReport& report)
{
    return report.missing.empty() && report.unreadXML.empty() && report.linksOutside.empty() &&
           report.badNames.empty() && report.notFiles.empty() && report.outsideNames.empty() && report.webNames.empty();
}

void Publish(const TPublishInputs& inputs, TPublishReport& report, const TPublishProgress& progress)
{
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
    for (const std::string& file : files)
        m += "      <file href=\"" + MarkupEscaped(file) + "\"/>\n";
    m += "    </resource>\n  </resources>\n</manifest>\n";
    return m;
}

