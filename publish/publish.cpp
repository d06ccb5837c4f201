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

constexpr const char* kManifestName = "imsmanifest.xml";

bool inside(const fs::path& folder, const fs::path& path)
{
    const auto [folderEnd, pathAt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end() && pathAt != path.end();
}

// One entry of the package: a file on disk, bytes made here, or a folder.
struct TEntry {
    std::shared_ptr<TExaminedFile> file; // the file examined, read from its descriptor; none for bytes or a folder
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
            addScorm(title_.empty() ? game.baseName : title_);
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
        const fs::path path = folder_ / inputs_.page;
        const std::string where = "\"" + inputs_.page + "\" in \"" + folder_.string() + "\"";
        TExaminedFile page(path.string());
        // The page says which files make the game: one that lies outside it (a link to
        // someone's file, to /proc or /dev) is not read at all.
        const bool outside = page.Kind() == TFileKind::Regular ? !insideGame(page)
                             : page.Kind() == TFileKind::Missing ? false
                                                                 : leadsOut(path);
        if (outside)
            throw EPublishError(TPublishFault::PageOutside,
                                "The page " + where + " is a symbolic link that leads outside the game folder: it is not read");
        switch (page.Kind()) {
        case TFileKind::Regular: break;
        case TFileKind::Other:
            throw EPublishError(TPublishFault::NoPage, "The page " + where + " is not a regular file",
                                Reason(TFailureKind::NotRegularFile));
        case TFileKind::Unreadable:
            throw EPublishError(TPublishFault::NoPage, "Cannot read the page " + where, ReasonFromError(page.Error()));
        case TFileKind::Missing:
        case TFileKind::Folder: throw EPublishError(TPublishFault::NoPage, "No page " + where);
        }
        if (static_cast<std::uintmax_t>(page.Status().st_size) > MaxPageBytes)
            throw EPublishError(TPublishFault::PageTooLarge, "The page " + where + " is larger than a launch page can be (" +
                                                                 std::to_string(MaxPageBytes >> 20) + " MB)");
        std::string bytes(static_cast<std::size_t>(page.Status().st_size), '\0');
        const long got = page.ReadAt(0, bytes.data(), bytes.size());
        if (got < 0)
            throw EPublishError(TPublishFault::NoPage, "Cannot read the page " + where, ReasonFromError(page.Error()));
        bytes.resize(static_cast<std::size_t>(got));
        if (page.ChangedSinceExamined() || got != page.Status().st_size)
            throw EPublishError(TPublishFault::NoPage, "The page " + where + " changed while it was read; publish again",
                                Reason(TFailureKind::ChangedWhileRead));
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

    // Whether the open file lies in the game folder, judged from its descriptor: what was
    // opened is what is read, whatever its name leads to by then.
    bool insideGame(const TExaminedFile& file) const
    {
        const std::optional<std::string> real = file.RealPath();
        return real && inside(folder_, fs::path(*real));
    }

    // Named: a file the game needs (the engine, an XML file), whose lack is a fault. Listed: one
    // found in a media folder or the player's.
    enum class TWanted { Named, Listed };

    // A file of the game folder, by its name there: examined once, judged through that
    // descriptor, and, when it goes in, read from it.
    void addGameFile(const std::string& relative, TWanted wanted)
    {
        if (std::shared_ptr<TExaminedFile> file = examineGameFile(relative, wanted)) {
            // Pictures, sounds and movies are compressed already: stored as they are.
            const std::optional<TMediaKind> kind = MediaKindOf(*file);
            TEntry entry;
            entry.file = std::move(file);
            entry.deflate = !(kind && IsMediaKind(*kind));
            const std::string name = fs::path(relative).generic_string();
            if (kind == TMediaKind::MP3 && namedAsSound_.count(name) > 0)
                if (std::vector<int> rates = WrongSpeedRates(*entry.file); !rates.empty())
                    report_.wrongSpeed.push_back({(folder_ / relative).string(), std::move(rates)});
            entries_[prefix_ + name] = std::move(entry);
        }
    }

    // The file `relative` of the game folder, open, when it may go in; otherwise none, with
    // what keeps it out said in the report.
    std::shared_ptr<TExaminedFile> examineGameFile(const std::string& relative, TWanted wanted)
    {
        const fs::path path = folder_ / relative;
        // Each file is judged, and what keeps it out said, once: an XML copy is met again in
        // its media folder.
        if (!judged_.insert(fs::path(relative).generic_string()).second)
            return nullptr;
        auto file = std::make_shared<TExaminedFile>(path.string());
        // Nothing is read of a file that is not open: where it leads is told by its name.
        const auto linkOut = [&] {
            if (!leadsOut(path))
                return false;
            report_.linksOutside.push_back(path.string());
            return true;
        };
        std::error_code ec;
        switch (file->Kind()) {
        case TFileKind::Regular: break;
        case TFileKind::Missing:
            // A link that leads nowhere is as missing as no file: nothing of it can be read.
            if (wanted == TWanted::Named || fs::is_symlink(fs::symlink_status(path, ec)))
                missing(path.string());
            return nullptr;
        case TFileKind::Folder:
            if (leadsOut(path)) {
                report_.linksOutside.push_back(path.string());
                return nullptr;
            }
            // A link to a folder of the game: the engine asks for nothing below it.
            if (wanted == TWanted::Listed)
                report_.leftOut.push_back({path.string(), TLeftOutKind::Folder});
            else
                report_.notFiles.push_back(path.string());
            return nullptr;
        case TFileKind::Other:
            if (!linkOut())
                report_.notFiles.push_back(path.string());
            return nullptr;
        case TFileKind::Unreadable:
            if (!linkOut())
                report_.unreadable.push_back({path.string(), ReasonFromError(file->Error())});
            return nullptr;
        }
        if (!insideGame(*file)) {
            report_.linksOutside.push_back(path.string());
            return nullptr;
        }
        if (!ValidUtf8(relative)) {
            report_.badNames.push_back(path.string());
            return nullptr;
        }
        if (HoldsControlCharacter(relative)) {
            report_.controlNames.push_back(path.string());
            return nullptr;
        }
        if (const std::optional<TFileIdentity> identity = file->Identity())
            sources_.insert(*identity);
        return file;
    }

    // The game's name as its questions file gives it (the root's "nome"), references decoded;
    // empty when it gives none.
    static std::string gameTitle(const TXMLDoc& doc)
    {
        const TXMLNode* root = ExpectedRoot(doc, TXMLFileKind::Questions);
        if (!root || !root->HasAttributes())
            return {};
        const TXMLAttributes& attributes = *root->Attributes();
        for (int i = 0; i < attributes.Count(); ++i) {
            if (attributes.Items(i).Name() != "nome")
                continue;
            std::string name(attributes.Items(i).Value());
            try {
                name = DecodeXMLReferences(name);
            } catch (const EXMLException&) {
                // A reference the reader does not know: the name as written.
            }
            const std::size_t first = name.find_first_not_of(" \t\r\n");
            if (first == std::string::npos || !ValidUtf8(name) || HoldsControlCharacter(name))
                return {};
            return name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
        }
        return {};
    }

    // The whole of an XML copy, once: false, with what kept it out said, when it is larger than
    // the reader takes, cannot be read, or changed while it was read.
    bool readWhole(TExaminedFile& file, std::string& bytes)
    {
        if (static_cast<std::uintmax_t>(file.Status().st_size) > TXMLDoc::MaxFileBytes) {
            report_.unreadXML.push_back(file.Path());
            return false;
        }
        bytes.resize(static_cast<std::size_t>(file.Status().st_size));
        for (std::size_t at = 0; at < bytes.size();) {
            const long got = file.ReadAt(static_cast<long long>(at), bytes.data() + at, bytes.size() - at);
            if (got < 0) {
                report_.unreadable.push_back({file.Path(), ReasonFromError(file.Error())});
                return false;
            }
            if (got == 0)
                break; // cut short: said as a change below
            at += static_cast<std::size_t>(got);
        }
        if (file.ChangedSinceExamined()) {
            report_.changed.push_back(file.Path());
            return false;
        }
        return true;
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
            // A link in a media folder's place is never followed: to another folder of the game
            // it would pack that folder's files twice, under names the engine does not ask for.
            if (fs::is_symlink(fs::symlink_status(path, ec)))
                (leadsOut(path) ? report_.linksOutside : report_.folderLinks).push_back(path.string());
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
            if (const auto twin = twins_.find(name); twin != twins_.end()) {
                // Named, but one file with the spelling kept to a stick, Windows or macOS.
                if (twin->second != child.string())
                    report_.twins.push_back({child.string(), twin->second});
            } else if (fs::is_directory(fs::symlink_status(child, statusError)))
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
        const std::string copyFolder = fs::path(copy).parent_path().generic_string();
        // The copy is read once, from the descriptor that was judged, and the package holds the
        // very bytes whose media were looked for.
        const std::shared_ptr<TExaminedFile> file = examineGameFile(copy, TWanted::Named);
        std::string bytes;
        if (!file || !readWhole(*file, bytes)) {
            unlistedFolders_.insert(copyFolder);
            return;
        }
        TXMLDoc doc;
        TMediaList list;
        const TXMLRead read = ReadXMLText(doc, path.string(), bytes, kind, list, {}, TPathRules::Posix());
        (read.outcome == TXMLPickOutcome::Scanned ? listedFolders_ : unlistedFolders_).insert(copyFolder);
        if (read.outcome != TXMLPickOutcome::Scanned && read.outcome != TXMLPickOutcome::RootWithoutAttributes) {
            report_.unreadXML.push_back(path.string());
            return;
        }
        if (kind == TXMLFileKind::Questions)
            title_ = gameTitle(doc);
        const std::string name = prefix_ + fs::path(copy).generic_string();
        if (entries_.count(name) == 0) {
            TEntry entry;
            entry.bytes = std::move(bytes);
            entries_[name] = std::move(entry);
        }
        std::error_code ec;
        for (const TCaseTwin& twin : list.CaseTwins())
            twins_[(fs::path(copy).parent_path() / ExtractFileName(twin.dropped, TPathRules::Posix())).generic_string()] =
                (folder_ / fs::path(copy).parent_path() / ExtractFileName(twin.kept, TPathRules::Posix())).string();
        for (int i = 0; i < list.Count(); ++i) {
            const std::string& entry = list.Items(i);
            const std::string fileName = ExtractFileName(entry, TPathRules::Posix());
            const std::string named = (fs::path(copy).parent_path() / fileName).generic_string();
            namedIgnoringCase_.insert(named);
            namedExactly_.insert(named);
            if (list.UsedAs(i, TMediaUse::Sound))
                namedAsSound_.insert(named);
            // What stands there but cannot go in (a pipe, a link out) is said where it is left out.
            const fs::path medium = path.parent_path() / fileName;
            if (!fs::exists(fs::symlink_status(medium, ec)) || fs::is_directory(fs::status(medium, ec)))
                missing(medium.string());
        }
    }

    void addPlayer()
    {
        const bool beside = PlayerFolderUsable(inputs_.playerFolder);
        const std::string player = beside ? inputs_.playerFolder : (folder_ / PlayerFolderName).string();
        if (!PlayerFolderUsable(player))
            throw EPublishError(TPublishFault::NoPlayer, "No browser player, beside the program or in the game");
        TEntry folder;
        folder.folder = true;
        entries_[prefix_ + PlayerFolderName + "/"] = folder;
        if (!beside) {
            // The game's own player is a part of the game like any other, from whoever made it:
            // whatever its folder holds is judged and, when kept out, named.
            std::error_code ec;
            std::vector<fs::path> children;
            for (fs::directory_iterator it(player, ec), end; !ec && it != end; it.increment(ec))
                children.push_back(it->path());
            std::sort(children.begin(), children.end());
            for (const fs::path& child : children) {
                const std::string fileName = child.filename().string();
                std::error_code statusError;
                if (fileName.front() == '.')
                    report_.leftOut.push_back({child.string(), TLeftOutKind::Hidden});
                else if (fs::is_directory(fs::symlink_status(child, statusError)))
                    report_.leftOut.push_back({child.string(), TLeftOutKind::Folder});
                else
                    addGameFile(std::string(PlayerFolderName) + "/" + fileName, TWanted::Listed);
            }
            return;
        }
        for (const std::string& file : PlayerFiles(player)) {
            const std::string name = std::string(PlayerFolderName) + "/" + fs::path(file).filename().string();
            TEntry entry;
            entry.file = std::make_shared<TExaminedFile>(file);
            if (entry.file->Kind() != TFileKind::Regular)
                throw EPublishError(TPublishFault::NoPlayer, "The browser player's file \"" + file + "\" cannot be read",
                                    ReasonFromError(entry.file->Error()));
            entries_[prefix_ + name] = std::move(entry);
        }
    }

    void addScorm(const std::string& title)
    {
        const fs::path scorm = inputs_.scormFolder;
        std::vector<std::string> needed{ScormRuntimeName};
        needed.insert(needed.end(), std::begin(ScormSchemaNames), std::end(ScormSchemaNames));
        for (const std::string& name : needed) {
            TEntry entry;
            if (!inputs_.scormFolder.empty())
                entry.file = std::make_shared<TExaminedFile>((scorm / name).string());
            if (!entry.file || entry.file->Kind() != TFileKind::Regular)
                throw EPublishError(TPublishFault::NoScormFiles,
                                    "No " + name + " in \"" + inputs_.scormFolder + "\" for the SCORM package");
            entries_[name] = std::move(entry);
        }
        scormTitle_ = title;
    }

    // The manifest lists what the package holds, so it is made last, for each writing anew.
    void addManifest()
    {
        std::vector<std::string> files;
        for (const auto& [name, entry] : entries_)
            if (!entry.folder && name != kManifestName)
                files.push_back(name);
        addBytes(kManifestName, ScormManifest(*scormTitle_, inputs_.page, files), true);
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
        // A file that changed while it was packed is named and left out, and the package written
        // again without it: each try leaves out one more, so the tries come to an end.
        while (!writeOnce(progress)) {
        }
    }

    // One writing of the whole package: false when files changed while they were read, which
    // are then named and taken out of the entries.
    bool writeOnce(const TPublishProgress& progress)
    {
        if (scormTitle_)
            addManifest();
        report_.entries.clear();
        TWholeFileWriter out(inputs_.packageFile, 0644);
        TFailureReason reason;
        if (!out.Opened(reason))
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\"", reason);
        TZipWriter zip(out.Descriptor());
        if (!zip.SetComment(PackageComment))
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\": " + zip.Error());
        for (auto& [name, entry] : entries_) {
            const bool added = entry.folder  ? zip.AddFolder(name)
                               : entry.file ? zip.AddFile(name, entry.file, entry.deflate)
                                            : zip.AddBytes(name, entry.bytes, entry.deflate);
            if (!added)
                throw EPublishError(TPublishFault::WriteFailed,
                                    "Cannot write \"" + inputs_.packageFile + "\": " + zip.Error());
            report_.entries.push_back(name);
        }
        if (!zip.Close(progress)) {
            if (zip.Cancelled())
                throw EPublishError(TPublishFault::Cancelled, "Publishing was stopped");
            if (!zip.Changed().empty()) {
                for (const std::string& name : zip.Changed()) {
                    report_.changed.push_back(entries_.at(name).file->Path());
                    entries_.erase(name);
                }
                return false;
            }
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\": " + zip.Error());
        }
        // What stands there may have changed while the package was written.
        refuseToReplaceOtherThanAPackage();
        if (!out.Commit(reason))
            throw EPublishError(TPublishFault::WriteFailed, "Cannot write \"" + inputs_.packageFile + "\"", reason);
        return true;
    }

    const TPublishInputs& inputs_;
    TPublishReport& report_;
    fs::path folder_;
    std::string prefix_;
    std::map<std::string, TEntry> entries_; // by name in the package, in its order
    std::optional<std::string> scormTitle_; // a SCORM package's title, for its manifest
    std::set<std::string> judged_;          // the game's files examined, by their names in it
    // Spellings an XML copy names that differ from another it names only in letter case or
    // Unicode form, by their names in the game, with the spelling kept.
    std::map<std::string, std::string> twins_;
    std::string title_;                     // the game's name as its questions file gives it
    std::set<TFileIdentity> sources_;
    // The media the XML files name, by their names in the game folder, letter case ignored as
    // the media lists ignore it (a stick keeps a name in the case it was first given).
    struct TIgnoringCase {
        bool operator()(const std::string& a, const std::string& b) const { return CompareTextIgnoringCase(a, b) < 0; }
    };
    std::set<std::string, TIgnoringCase> namedIgnoringCase_;
    std::set<std::string> namedExactly_; // the same, as the XML files spell them
    std::set<std::string> namedAsSound_; // of those, the ones named as sounds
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
           report.badNames.empty() && report.notFiles.empty() && report.outsideNames.empty() && report.webNames.empty() &&
           report.unreadable.empty() && report.controlNames.empty() && report.changed.empty() &&
           report.folderLinks.empty() && report.twins.empty();
}

void Publish(const TPublishInputs& inputs, TPublishReport& report, const TPublishProgress& progress)
{
    report = TPublishReport{};
    TPublisher(inputs, report).run(progress);
}

std::string UriReference(std::string_view path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

std::string CharacterData(std::string_view text)
{
    // "]]>" alone cannot stand inside one section: it is split across two.
    std::string out = "<![CDATA[";
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find("]]>", from);
        if (end == std::string_view::npos) {
            out.append(text.substr(from));
            break;
        }
        out.append(text.substr(from, end + 2 - from));
        out += "]]><![CDATA[";
        from = end + 2;
    }
    return out + "]]>";
}

std::string ScormManifest(const std::string& title, const std::string& page, const std::vector<std::string>& files)
{
    // The prefix adlcp: is written as Moodle's reader, which is not namespace-aware, expects it,
    // and the text as UTF-8, not references, since Moodle rewrites "&" before it parses. The
    // titles are character data: the classroom's reader drops blanks it is handed between two
    // references, so "Animais & <1>" written with references would lose its blanks. The
    // addresses are URI references, so that no '"', "&" or "<" of a game's name reaches the
    // classroom's player, which writes the address into a script, as anything but a path.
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
    m += "      <title>" + CharacterData(title) + "</title>\n";
    m += "      <item identifier=\"quelvor_item\" identifierref=\"quelvor_resource\" isvisible=\"true\">\n";
    m += "        <title>" + CharacterData(title) + "</title>\n";
    m += "      </item>\n    </organization>\n  </organizations>\n";
    m += "  <resources>\n";
    m += "    <resource identifier=\"quelvor_resource\" type=\"webcontent\" adlcp:scormtype=\"sco\" href=\"" +
         UriReference(page) + "\">\n";
    for (const std::string& file : files)
        m += "      <file href=\"" + UriReference(file) + "\"/>\n";
    m += "    </resource>\n  </resources>\n</manifest>\n";
    return m;
}

