// Game creation's run: the engine, the media and the XML files copied in, then the page.

#include "gamecreation.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <system_error>

#include "examinedfile.h"
#include "filecopy.h"
#include "mediacheck.h"
#include "mediaplacement.h"

namespace fs = std::filesystem;

namespace {

// What stands at a path of the game, by its name alone: a place is looked at, not read.
TFileKind kindAt(const std::string& path, TFailureReason& reason)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return TFileKind::Missing;
        reason = ReasonFromError(errno);
        return TFileKind::Unreadable;
    }
    if (S_ISREG(st.st_mode))
        return TFileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return TFileKind::Folder;
    reason = Reason(TFailureKind::NotRegularFile);
    return TFileKind::Other;
}

// Why an examined source that is no readable file cannot be copied.
TFailureReason unreadableReason(const TExaminedFile& file)
{
    return file.Kind() == TFileKind::Unreadable ? ReasonFromError(file.Error()) : Reason(TFailureKind::NotRegularFile);
}

// A page is read back only to see whose it was; a launch page is well under this.
constexpr std::size_t kPageLookBytes = 64 * 1024;

// Thrown between files when the run is stopped.
struct TStopped {};

class TAssembly {
public:
    TAssembly(const TGameInputs& inputs, TGameReport& report, TCreateProgress* progress)
        : inputs_(inputs), names_(GameNames(inputs)), report_(report), barra_(1, inputs.rules.separator),
          progress_(progress)
    {
    }

    void run()
    {
        try {
            build();
        } catch (const TStopped&) {
            report_.cancelled = true;
            flush(); // what was copied is whole, and on the disk
        } catch (...) {
            flush(); // the page failed: the copies made are on the disk all the same
            throw;
        }
    }

private:
    void build()
    {
        report_.destination = names_.destination;
        report_.gameFolder = names_.destinationFolder;
        report_.pagePath = names_.pagePath;
        report_.engineTarget = names_.engineTarget;
        report_.pageAddress = names_.pageAddress;
        report_.cutExtension = CutExtension(inputs_.gameName);
        rememberSources();
        reportUnscanned();
        reportOwnNames();
        refuseToReplaceAnAuthorsFileWithThePage();

        RemoveStrayTemporaries(names_.destinationFolder);
        copyEngine();

        makeFolder(names_.questionsFolder);
        makeFolder(names_.boardFolder);

        const TXMLCopy questions = copyXML(inputs_.questionsFile, names_.questionsCopy);
        const TXMLCopy board = copyXML(inputs_.boardFile, names_.boardCopy);
        copyMedia(inputs_.questionsMedia, names_.questionsFolder, questions);
        copyMedia(inputs_.boardMedia, names_.boardFolder, board);
        const bool withPlayer = !inputs_.playerFolder.empty();
        if (withPlayer)
            copyPlayer();
        checkPageEngine();

        noteReplacedPage();
        stopIfAsked();
        WriteLaunchPage(names_, inputs_.colour, withPlayer ? PlayerScriptLine() : std::string());
        flush();
    }

    void stopIfAsked() const
    {
        if (progress_ && progress_->cancel)
            throw TStopped{};
    }
    // An XML file, known by identity, and its copy in the game.
    struct TXMLCopy {
        std::string path;
        std::optional<TFileIdentity> identity;
    };

    // Every file this run reads from. Where a folder already holds a game, a media entry or an
    // XML file may lie exactly where another copy would land; the author's file wins.
    void rememberSources()
    {
        std::uint64_t total = 0;
        const auto remember = [this, &total](const std::string& path) {
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0) {
                sources_.insert(TFileIdentity{st.st_dev, st.st_ino});
                if (S_ISREG(st.st_mode))
                    total += static_cast<std::uint64_t>(st.st_size);
            }
        };
        remember(names_.engineSource);
        remember(inputs_.questionsFile);
        remember(inputs_.boardFile);
        for (const std::string& entry : inputs_.questionsMedia)
            remember(entry);
        for (const std::string& entry : inputs_.boardMedia)
            remember(entry);
        if (!inputs_.playerFolder.empty())
            for (const std::string& file : PlayerFiles(inputs_.playerFolder))
                remember(file);
        if (progress_)
            progress_->total = total;
    }

    // What the lists leave out without a word: a file that was never scanned, and names
    // that differ only in letter case from a listed one.
    void reportUnscanned()
    {
        const auto unscanned = [this](const std::string& file, TXMLFileKind kind, const TXMLRead& read) {
            if (read.outcome != TXMLPickOutcome::Scanned)
                report_.xmlProblems.push_back({file, kind, read});
        };
        unscanned(inputs_.questionsFile, TXMLFileKind::Questions, inputs_.questionsRead);
        unscanned(inputs_.boardFile, TXMLFileKind::Board, inputs_.boardRead);
        for (const TMediaList* list : {&inputs_.questionsMedia, &inputs_.boardMedia})
            for (const TCaseTwin& twin : list->CaseTwins())
                switch (CheckCaseTwin(twin)) {
                case TTwinFinding::Missing:
                    report_.missing.push_back(twin.dropped);
                    report_.nearMisses[twin.dropped] = NearMissOfTwin(twin);
                    break;
                case TTwinFinding::Twin: report_.caseTwins.push_back(twin); break;
                case TTwinFinding::None: break;
                }
    }

    // The names the game's own files get, from the game name and the XML files' names, on a
    // USB stick and on the web. The game name shows in the page's and both folders' names: a
    // fault of it is said once, of the name as typed.
    void reportOwnNames()
    {
        const std::string fromGameName[] = {names_.pageName, names_.questionsFolderName, names_.boardFolderName};
        for (const std::string& name : fromGameName)
            if (const std::optional<TStickProblem> problem = StickRefuses(name)) {
                report_.stickNames.push_back({inputs_.gameName, *problem});
                break;
            }
        for (const std::string& name : fromGameName)
            if (const std::optional<char> character = WebBreaks(name)) {
                report_.webNames.push_back({inputs_.gameName, *character});
                break;
            }
        const std::pair<const std::string*, const std::string*> xmlFiles[] = {
            {&inputs_.questionsFile, &names_.questionsFileName}, {&inputs_.boardFile, &names_.boardFileName}};
        for (const auto& [path, name] : xmlFiles) {
            if (const std::optional<TStickProblem> problem = StickRefuses(*name))
                report_.stickNames.push_back({*path, *problem});
            if (const std::optional<char> character = WebBreaks(*name))
                report_.webNames.push_back({*path, *character});
        }
    }

    // An engine already in the destination is kept; anything else standing in its place
    // would leave the game without one.
    void copyEngine()
    {
        TExaminedFile engine(names_.engineSource);
        switch (engine.Kind()) {
        case TFileKind::Regular:
        case TFileKind::Unreadable: break; // its copy says why, unless an engine is there already
        case TFileKind::Folder:
        case TFileKind::Missing: report_.missingInputs.push_back(names_.engineSource); engineFaultSaid_ = true; return;
        case TFileKind::Other:
            report_.failed.push_back({names_.engineSource, names_.engineTarget, unreadableReason(engine)});
            engineFaultSaid_ = true;
            return;
        }
        TFailureReason reason;
        switch (kindAt(names_.engineTarget, reason)) {
        case TFileKind::Regular: {
            report_.engineKept = true;
            // Never replaced; but a teacher who picked another engine must hear that the
            // game still loads the old one.
            TExaminedFile kept(names_.engineTarget);
            report_.engineKeptDiffers = engine.Kind() == TFileKind::Regular && !SameBytes(engine, kept);
            return;
        }
        case TFileKind::Missing: engineFaultSaid_ = !copy(engine, names_.engineTarget); return;
        case TFileKind::Folder: reason = Reason(TFailureKind::FolderInTheWay); break;
        case TFileKind::Other:
        case TFileKind::Unreadable: break;
        }
        report_.failed.push_back({names_.engineSource, names_.engineTarget, reason});
        engineFaultSaid_ = true;
    }

    // One level, as the game's folders are made; an existing folder is used as it is, less
    // what a killed run of ours left in it. A link in its place leads out of the destination,
    // and is never written through. A folder that cannot be made is said once, with the
    // number of copies that were to go into it.
    void makeFolder(const std::string& folder)
    {
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(folder, ec))) {
            unmade(folder, Reason(TFailureKind::LinkInTheWay));
            return;
        }
        if (!fs::create_directory(folder, ec) && ec)
            unmade(folder, ReasonForName(ReasonFromError(ec.value()), ExtractFileName(folder, inputs_.rules)));
        else
            RemoveStrayTemporaries(folder);
    }

    // The folder a target goes into, as the game's folders are named: no trailing separator.
    std::string folderOf(const std::string& target) const
    {
        return ExcludeTrailingSeparator(ExtractFilePath(target, inputs_.rules));
    }

    void unmade(const std::string& folder, const TFailureReason& reason)
    {
        folderFailures_[folder] = report_.unmadeFolders.size();
        report_.unmadeFolders.push_back({folder, reason, 0});
    }

    // The page always loads the engine under its own name beside it: an engine copied under
    // another name, or none, leaves it nothing to load unless an earlier run left one there.
    void checkPageEngine()
    {
        if (engineFaultSaid_)
            return; // once is enough
        TExaminedFile engine(names_.pageEngine);
        if (engine.Kind() != TFileKind::Regular) {
            report_.pageEngineMissing = names_.pageEngine;
            return;
        }
        // A picture renamed vetrolo.swf starts no game, however whole the rest is.
        const std::optional<TMediaKind> kind = MediaKindOf(engine);
        if (!kind || *kind != TMediaKind::SWF)
            report_.engineNotFlash = names_.pageEngine;
    }

    // The player's files replace those of an earlier copy, so a game always carries the
    // version the page was written for.
    void copyPlayer()
    {
        if (!PlayerFolderUsable(inputs_.playerFolder)) {
            report_.missingInputs.push_back((fs::path(inputs_.playerFolder) / PlayerScriptName).string());
            return;
        }
        makeFolder(names_.playerTarget);
        for (const std::string& file : PlayerFiles(inputs_.playerFolder)) {
            TExaminedFile source(file);
            copy(source, names_.playerTarget + barra_ + fs::path(file).filename().string());
        }
    }

    // What became of one copy, to be reported where its entry belongs.
    struct TCopyOutcome {
        enum TWhat { Copied, InPlace, Failed, FolderUnmade };
        TWhat what = Failed;
        TFailureReason reason;
    };

    TCopyOutcome copyFile(TExaminedFile& source, const std::string& target)
    {
        const auto folderFailure = folderFailures_.find(folderOf(target));
        if (folderFailure != folderFailures_.end())
            return {TCopyOutcome::FolderUnmade, report_.unmadeFolders[folderFailure->second].reason};
        const std::optional<TFileIdentity> targetIdentity = IdentityOf(target);
        if (targetIdentity && targetIdentity != source.Identity() && sources_.count(*targetIdentity) > 0)
            return {TCopyOutcome::Failed, Reason(TFailureKind::SourceOfRun)};
        stopIfAsked();
        TFailureReason reason;
        const TCopyProgress told = [this](std::size_t bytes) {
            progress_->done += bytes;
            return !progress_->cancel;
        };
        const bool copied = CopyExaminedFile(source, target, reason, progress_ ? told : TCopyProgress());
        source.Close();
        if (!copied && reason.kind == TFailureKind::Cancelled)
            throw TStopped{};
        if (copied)
            return {TCopyOutcome::Copied, {}};
        if (reason.kind == TFailureKind::SameFile)
            return {TCopyOutcome::InPlace, reason};
        return {TCopyOutcome::Failed, ReasonForName(reason, ExtractFileName(target, inputs_.rules))};
    }

    // True when the file was copied.
    bool record(const TCopyOutcome& outcome, const std::string& source, const std::string& target)
    {
        switch (outcome.what) {
        case TCopyOutcome::Copied: report_.copied.push_back({source, target}); return true;
        case TCopyOutcome::InPlace: report_.inPlace.push_back({source, target}); return false;
        case TCopyOutcome::Failed: report_.failed.push_back({source, target, outcome.reason}); return false;
        case TCopyOutcome::FolderUnmade: ++report_.unmadeFolders[folderFailures_.at(folderOf(target))].notCopied; return false;
        }
        return false;
    }

    bool copy(TExaminedFile& source, const std::string& target)
    {
        const std::string path = source.Path();
        return record(copyFile(source, target), path, target);
    }

    TXMLCopy copyXML(const std::string& source, const std::string& target)
    {
        TExaminedFile file(source);
        TXMLCopy xml{source, file.Identity()};
        switch (file.Kind()) {
        case TFileKind::Regular:
        case TFileKind::Unreadable: copy(file, target); break; // a refusal: its copy says why
        case TFileKind::Other: report_.failed.push_back({source, target, unreadableReason(file)}); break;
        case TFileKind::Folder:
        case TFileKind::Missing: report_.missingInputs.push_back(source); break;
        }
        return xml;
    }

    // Each entry is examined once, judged by the rules `check` uses, and copied where its media
    // folder has room for it.
    void copyMedia(const TMediaList& list, const std::string& folder, const TXMLCopy& xml)
    {
        const std::string xmlFolder = ExtractFilePath(xml.path, inputs_.rules);
        TMediaPlacer placer(list, xml.path, xml.identity, inputs_.rules);
        std::vector<std::pair<int, std::function<void()>>> said; // what each entry adds to the report
        std::map<int, TCopyOutcome::TWhat> outcomes;    // of the entries copied
        TGameReport& report = report_;
        // Said in list order when the folder is done, or when the run is stopped part way.
        struct TInListOrder {
            std::vector<std::pair<int, std::function<void()>>>& said;
            ~TInListOrder()
            {
                std::stable_sort(said.begin(), said.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
                for (const auto& [i, what] : said)
                    what();
            }
        } const inListOrder{said};
        // Entries are examined in the placer's order; what each adds to the report is put back
        // in list order at the end.
        for (const int i : placer.Order()) {
            const std::string& entry = list.Items(i);
            const std::string target = folder + barra_ + ExtractFileName(entry, inputs_.rules);
            TExaminedFile source(entry);
            const TEntryFindings f = CheckMediaEntry(entry, xmlFolder, list.UsedAs(i, TMediaUse::Picture),
                                                     list.UsedAs(i, TMediaUse::Sound), source, inputs_.rules);
            const TPlacement placement = placer.Place(i, EntryCopied(f), source.Identity());
            const auto say = [&said, i](std::function<void()> what) { said.emplace_back(i, std::move(what)); };
            if ((f.target == TEntryTarget::File || f.target == TEntryTarget::Unreadable) && f.outside)
                say([&report, entry] { report.outside.push_back(entry); });
            switch (f.target) {
            case TEntryTarget::Missing:
                say([&report, entry, nearMiss = f.nearMiss] {
                    report.missing.push_back(entry);
                    if (!nearMiss.empty())
                        report.nearMisses[entry] = nearMiss;
                });
                continue;
            case TEntryTarget::Folder:
            case TEntryTarget::EmptyName:
                say([&report, entry, empty = f.target == TEntryTarget::EmptyName] {
                    report.folders.push_back({entry, empty});
                });
                continue;
            case TEntryTarget::Unreadable:
                say([&report, entry, target, reason = f.reason] { report.failed.push_back({entry, target, reason}); });
                continue;
            case TEntryTarget::File: break;
            }
            if (f.notCarried) {
                say([&report, entry, target] {
                    report.failed.push_back({entry, target, Reason(TFailureKind::NotMedia)});
                });
                continue;
            }
            // What the engine and the disks make of a file is said of the files the game holds.
            if (placement.place == TPlace::Copy || placement.place == TPlace::XMLFileItself) {
                for (const TMediaUse use : f.unloadable)
                    say([&report, entry, use, kind = *f.kind] { report.unloadable.push_back({entry, use, kind}); });
                if (f.misnamed) {
                    const TMediaUse use = list.UsedAs(i, TMediaUse::Sound) ? TMediaUse::Sound : TMediaUse::Picture;
                    say([&report, entry, use, kind = *f.kind] { report.misnamed.push_back({entry, use, kind}); });
                }
                if (!f.wrongRates.empty())
                    say([&report, entry, rates = f.wrongRates] { report.wrongSpeed.push_back({entry, rates}); });
                if (f.stick)
                    say([&report, entry, problem = *f.stick] { report.stickNames.push_back({entry, problem}); });
                if (f.web)
                    say([&report, entry, c = *f.web] { report.webNames.push_back({entry, c}); });
            }
            const std::string other = placement.other >= 0 ? list.Items(placement.other) : xml.path;
            switch (placement.place) {
            case TPlace::Copy: {
                const TCopyOutcome done = copyFile(source, target);
                if (done.what == TCopyOutcome::Failed || done.what == TCopyOutcome::FolderUnmade)
                    placer.Failed(i);
                outcomes[i] = done.what;
                say([this, done, entry, target] { record(done, entry, target); });
                break;
            }
            case TPlace::Namesake:
                if (!placement.sameFile)
                    say([&report, target, entry, other] { report.replaced.push_back({target, entry, other}); });
                else // the very file whose copy is there, under another spelling of its path
                    say([this, done = TCopyOutcome{outcomes[placement.other], {}}, entry, target] {
                        record(done, entry, target);
                    });
                break;
            case TPlace::CaseNamesake:
                if (!placement.sameFile)
                    say([&report, entry, other] { report.caseNamesakes.push_back({other, entry}); });
                break;
            case TPlace::XMLCopyName:
                say([&report, entry, target] {
                    report.failed.push_back({entry, target, Reason(TFailureKind::GameXMLCopy)});
                });
                break;
            case TPlace::XMLFileItself:
            case TPlace::NotCopied: break;
            }
        }
    }

    // An earlier file of the page's name, as far as it tells whether it is a game's page.
    struct TEarlierPage {
        bool there = false;       // a regular file, or something unreadable, stands there
        int readError = 0;        // it could not be read: nothing can be told of it
        std::string flashVars;    // what it hands the engine
        bool startsAGame = false; // it hands the engine a board and a questions file
    };
    static TEarlierPage readEarlierPage(const std::string& pagePath)
    {
        TEarlierPage page;
        TExaminedFile earlier(pagePath);
        if (earlier.Kind() == TFileKind::Unreadable) {
            page.there = true;
            page.readError = earlier.Error();
            return page;
        }
        if (earlier.Kind() != TFileKind::Regular)
            return page; // nothing, or what the writing of the page says it cannot replace
        page.there = true;
        std::string bytes(kPageLookBytes, '\0');
        const long got = earlier.ReadAt(0, bytes.data(), bytes.size());
        if (got < 0) {
            page.readError = earlier.Error() != 0 ? earlier.Error() : EIO;
            return page;
        }
        bytes.resize(static_cast<std::size_t>(got));
        page.flashVars = PageFlashVars(bytes);
        const std::map<std::string, std::string> variables = DecodeFlashVars(page.flashVars);
        page.startsAGame = variables.count("xogo") > 0 && variables.count("preguntas") > 0;
        return page;
    }

    // The page never takes the place of an author's file: of one this game is made from, nor
    // of a page that starts no game of this engine (their class's home page, another Flash
    // activity's), nor of one that cannot be read to tell. Each is said before anything is
    // written, since a game without its page is no game.
    void refuseToReplaceAnAuthorsFileWithThePage()
    {
        if (const std::optional<TFileIdentity> page = IdentityOf(names_.pagePath); page && sources_.count(*page) > 0)
            throw ELaunchPageError(names_.pagePath, false, Reason(TFailureKind::SourceOfRun));
        earlierPage_ = readEarlierPage(names_.pagePath);
        if (earlierPage_.there && earlierPage_.readError != 0)
            throw ELaunchPageError(names_.pagePath, false, ReasonFromError(earlierPage_.readError));
        if (earlierPage_.there && !earlierPage_.startsAGame)
            throw ELaunchPageError(names_.pagePath, false, Reason(TFailureKind::PageOfNoGame));
    }

    // A page of this name that handed the engine other XML files was another game's, which
    // this one now takes the place of; say so.
    void noteReplacedPage()
    {
        if (earlierPage_.startsAGame && earlierPage_.flashVars != LaunchPageFlashVars(names_))
            report_.replacedPage = earlierPage_.flashVars;
    }

    // What the run wrote reaches the disk before the run says it is done: a stick pulled out
    // after the report has the whole game.
    void flush()
    {
        std::vector<std::string> folders{names_.destinationFolder};
        for (const std::string& folder : {names_.questionsFolder, names_.boardFolder, names_.playerTarget}) {
            std::error_code ec;
            if (!folder.empty() && fs::is_directory(fs::symlink_status(folder, ec)))
                folders.push_back(folder); // one the run made or wrote into, never a link
        }
        if (std::optional<TFailureReason> failure = FlushFolders(folders))
            report_.flushFailure = failure;
    }

    const TGameInputs& inputs_;
    const TGameNames names_;
    TGameReport& report_;
    const std::string barra_;
    std::set<TFileIdentity> sources_;
    std::map<std::string, std::size_t> folderFailures_; // game folders not made, by their unmadeFolders index
    bool engineFaultSaid_ = false;
    TEarlierPage earlierPage_; // read once, before anything is written
    TCreateProgress* progress_;
};

} // namespace

namespace {

std::string gameNameMessage(const std::string& name, TGameNameFault fault)
{
    const std::string quoted = "The game name \"" + name + "\"";
    switch (fault) {
    case TGameNameFault::Separator:
        return quoted + " holds \"/\", \"\\\" or \":\", which would put the game outside its destination";
    case TGameNameFault::NoName: break;
    case TGameNameFault::Control: return quoted + " holds a control character (a newline, a tab), which would break its page";
    case TGameNameFault::NotUtf8: return quoted + " is not UTF-8 text, as its page says it is";
    case TGameNameFault::TooLong:
        return quoted + " is too long: the names of its page and folders would pass " +
               std::to_string(MaxFileNameBytes) + " bytes, more than a disk holds";
    }
    return quoted + " leaves the game without a name of its own";
}

} // namespace

EGameNameError::EGameNameError(std::string name, TGameNameFault fault)
    : std::runtime_error(gameNameMessage(name, fault)), name_(std::move(name)), fault_(fault)
{
}

void CreateGame(const TGameInputs& inputs, TGameReport& report, TCreateProgress* progress)
{
    report = TGameReport{};
    if (const std::optional<TGameNameFault> fault = GameNameFault(inputs.gameName))
        throw EGameNameError(inputs.gameName, *fault);
    TAssembly(inputs, report, progress).run();
}

bool GameComplete(const TGameReport& report)
{
    const bool xmlComplete = std::all_of(report.xmlProblems.begin(), report.xmlProblems.end(), [](const TXMLFileProblem& p) {
        return p.read.outcome == TXMLPickOutcome::RootWithoutAttributes && p.read.unlisted == 0;
    });
    return report.missing.empty() && report.failed.empty() && report.unmadeFolders.empty() &&
           report.missingInputs.empty() && xmlComplete &&
           report.caseTwins.empty() && report.replaced.empty() && report.unloadable.empty() &&
           report.pageEngineMissing.empty() && report.engineNotFlash.empty() && report.folders.empty() && report.caseNamesakes.empty() &&
           report.webNames.empty() && !report.flushFailure && !report.cancelled;
}
