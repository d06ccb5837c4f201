#include "gamecreation.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "examinedfile.h"
#include "filecopy.h"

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

class TAssembly {
public:
    TAssembly(const TGameInputs& inputs, TGameReport& report)
        : inputs_(inputs), names_(GameNames(inputs)), report_(report), barra_(1, inputs.rules.separator)
    {
    }

    void run()
    {
        report_.destination = names_.destination;
        report_.pagePath = names_.pagePath;
        report_.pageAddress = names_.pageAddress;
        rememberSources();
        reportUnscanned();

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

        // The page is written like any file, so the same rule keeps it off the author's files.
        if (const std::optional<TFileIdentity> page = IdentityOf(names_.pagePath); page && sources_.count(*page) > 0)
            throw ELaunchPageError(names_.pagePath, false, Reason(TFailureKind::SourceOfRun));
        WriteLaunchPage(names_, inputs_.colour, withPlayer ? PlayerScriptLine() : std::string());
    }

private:
    // An XML file and its copy in the game, each known by identity once the copy is made.
    struct TXMLCopy {
        std::string path;
        std::optional<TFileIdentity> identity;
        std::string copy;
        std::optional<TFileIdentity> copyIdentity;
    };

    // Every file this run reads from. Where a folder already holds a game, a media entry or an
    // XML file may lie exactly where another copy would land; the author's file wins.
    void rememberSources()
    {
        const auto remember = [this](const std::string& path) {
            if (const std::optional<TFileIdentity> identity = IdentityOf(path))
                sources_.insert(*identity);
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
    }

    // What the lists leave out without a word: a file that was never scanned, and names
    // that differ only in letter case from a listed one.
    void reportUnscanned()
    {
        const auto unscanned = [this](const std::string& file, TXMLFileKind kind, TXMLPickOutcome outcome) {
            if (outcome != TXMLPickOutcome::Scanned)
                report_.xmlProblems.push_back({file, kind, outcome});
        };
        unscanned(inputs_.questionsFile, TXMLFileKind::Questions, inputs_.questionsPick);
        unscanned(inputs_.boardFile, TXMLFileKind::Board, inputs_.boardPick);
        for (const TMediaList* list : {&inputs_.questionsMedia, &inputs_.boardMedia})
            for (const TCaseTwin& twin : list->CaseTwins()) {
                // A spelling that names no file is missing like any other name; on a file
                // system that ignores letter case both spellings reach one file.
                const std::optional<TFileIdentity> dropped = IdentityOf(twin.dropped);
                if (!dropped && MediaEntryMissing(twin.dropped))
                    report_.missing.push_back(twin.dropped);
                else if (!dropped || dropped != IdentityOf(twin.kept))
                    report_.caseTwins.push_back(twin);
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
        case TFileKind::Regular: report_.engineKept = true; return;
        case TFileKind::Missing: engineFaultSaid_ = !copy(engine, names_.engineTarget, std::nullopt); return;
        case TFileKind::Folder: reason = Reason(TFailureKind::FolderInTheWay); break;
        case TFileKind::Other:
        case TFileKind::Unreadable: break;
        }
        report_.failed.push_back({names_.engineSource, names_.engineTarget, reason});
        engineFaultSaid_ = true;
    }

    // One level, as the game's folders are made; an existing folder is used as it is. When it
    // cannot be made, that is the reason each copy into it fails.
    void makeFolder(const std::string& folder)
    {
        std::error_code ec;
        if (!fs::create_directory(folder, ec) && ec)
            folderFailures_[folder] = ReasonFromError(ec.value());
    }

    // The page always loads the engine under its own name beside it: an engine copied under
    // another name, or none, leaves it nothing to load unless an earlier run left one there.
    void checkPageEngine()
    {
        if (engineFaultSaid_)
            return; // once is enough
        TFailureReason reason;
        if (kindAt(names_.pageEngine, reason) != TFileKind::Regular)
            report_.pageEngineMissing = names_.pageEngine;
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
            copy(source, names_.playerTarget + barra_ + fs::path(file).filename().string(), std::nullopt);
        }
    }

    // `targetNow`: what the target is, when the caller looked already.
    bool copy(TExaminedFile& source, const std::string& target, std::optional<std::optional<TFileIdentity>> targetNow)
    {
        const auto folderFailure = folderFailures_.find(fs::path(target).parent_path().string());
        if (folderFailure != folderFailures_.end()) {
            report_.failed.push_back({source.Path(), target, folderFailure->second});
            return false;
        }
        const std::optional<TFileIdentity> targetIdentity = targetNow ? *targetNow : IdentityOf(target);
        if (targetIdentity && targetIdentity != source.Identity() && sources_.count(*targetIdentity) > 0) {
            report_.failed.push_back({source.Path(), target, Reason(TFailureKind::SourceOfRun)});
            return false;
        }
        TFailureReason reason;
        const bool copied = CopyExaminedFile(source, target, reason);
        source.Close();
        if (copied) {
            report_.copied.push_back({source.Path(), target});
            return true;
        }
        if (reason.kind == TFailureKind::SameFile)
            report_.inPlace.push_back({source.Path(), target});
        else
            report_.failed.push_back({source.Path(), target, reason});
        return false;
    }

    TXMLCopy copyXML(const std::string& source, const std::string& target)
    {
        TExaminedFile file(source);
        TXMLCopy xml{source, file.Identity(), target, std::nullopt};
        switch (file.Kind()) {
        case TFileKind::Regular:
        case TFileKind::Unreadable: copy(file, target, std::nullopt); break; // a refusal: its copy says why
        case TFileKind::Other: report_.failed.push_back({source, target, unreadableReason(file)}); break;
        case TFileKind::Folder:
        case TFileKind::Missing: report_.missingInputs.push_back(source); break;
        }
        xml.copyIdentity = IdentityOf(target);
        return xml;
    }

    // The page hands the engine the XML file's copy, so no media file may take its place.
    void copyMedia(const TMediaList& list, const std::string& folder, const TXMLCopy& xml)
    {
        const int count = list.Count();
        for (int i = 0; i < count; ++i) {
            const std::string& entry = list.Items(i);
            const std::string target = folder + barra_ + ExtractFileName(entry, inputs_.rules);
            TExaminedFile source(entry);
            switch (source.Kind()) {
            case TFileKind::Regular:
            case TFileKind::Unreadable: { // a refusal: its copy says why
                // Read before the copy, which closes the file.
                CheckMediaKind(list, i, source, report_.unloadable, report_.misnamed);
                const std::optional<TFileIdentity> targetIdentity = IdentityOf(target);
                const bool onXMLCopy = target == xml.copy || (targetIdentity && targetIdentity == xml.copyIdentity);
                if (onXMLCopy && !(source.Identity() && source.Identity() == xml.identity))
                    report_.failed.push_back({entry, target, Reason(TFailureKind::GameXMLCopy)});
                else if (copy(source, target, targetIdentity))
                    noteCopy(entry, source.Identity(), target);
                break;
            }
            case TFileKind::Folder: break;
            case TFileKind::Missing: report_.missing.push_back(entry); break;
            case TFileKind::Other: report_.failed.push_back({entry, target, unreadableReason(source)}); break;
            }
        }
    }

    // Entries with one file name land on one file, the later staying; the earlier is then lost.
    void noteCopy(const std::string& entry, const std::optional<TFileIdentity>& identity, const std::string& target)
    {
        const auto [at, added] = copiedTo_.emplace(target, TCopied{entry, identity});
        if (!added) {
            if (!(identity && identity == at->second.identity))
                report_.replaced.push_back({target, at->second.entry, entry});
            at->second = {entry, identity};
        }
    }

    struct TCopied {
        std::string entry;
        std::optional<TFileIdentity> identity;
    };

    const TGameInputs& inputs_;
    const TGameNames names_;
    TGameReport& report_;
    const std::string barra_;
    std::set<TFileIdentity> sources_;
    std::map<std::string, TCopied> copiedTo_; // media target -> the entry copied there
    std::map<std::string, TFailureReason> folderFailures_; // game folders that could not be made
    bool engineFaultSaid_ = false;
};

} // namespace

bool MediaEntryMissing(const std::string& entry)
{
    TFailureReason reason;
    return kindAt(entry, reason) == TFileKind::Missing;
}

std::optional<TFailureReason> MediaEntryUnreadable(const std::string& entry)
{
    TExaminedFile file(entry);
    switch (file.Kind()) {
    case TFileKind::Folder:
    case TFileKind::Missing: return std::nullopt;
    case TFileKind::Other:
    case TFileKind::Unreadable: return unreadableReason(file);
    case TFileKind::Regular: break;
    }
    if (!MediaKindOf(file))
        return ReasonFromError(file.Error());
    return std::nullopt;
}

void CheckMediaKind(const TMediaList& list, int i, TExaminedFile& file, std::vector<TMediaKindProblem>& unloadable,
                    std::vector<TMediaKindProblem>& misnamed)
{
    const std::string& entry = list.Items(i);
    const std::optional<TMediaKind> read = MediaKindOf(file);
    if (!read)
        return; // its copy fails and says why
    const TMediaKind kind = *read;
    bool loadable = true;
    for (const TMediaUse use : {TMediaUse::Picture, TMediaUse::Sound})
        if (list.UsedAs(i, use) && !EngineCanLoad(use, kind)) {
            unloadable.push_back({entry, use, kind});
            loadable = false;
        }
    // A misnamed file the engine cannot load is said as the graver fault alone.
    if (loadable && !ExtensionFitsKind(entry, kind))
        misnamed.push_back({entry, list.UsedAs(i, TMediaUse::Sound) ? TMediaUse::Sound : TMediaUse::Picture, kind});
}

void CheckMediaKind(const TMediaList& list, int i, std::vector<TMediaKindProblem>& unloadable,
                    std::vector<TMediaKindProblem>& misnamed)
{
    TExaminedFile file(list.Items(i));
    CheckMediaKind(list, i, file, unloadable, misnamed);
}

void CreateGame(const TGameInputs& inputs, TGameReport& report)
{
    report = TGameReport{};
    TAssembly(inputs, report).run();
}

bool GameComplete(const TGameReport& report)
{
    return report.missing.empty() && report.failed.empty() && report.missingInputs.empty() &&
           report.xmlProblems.empty() && report.caseTwins.empty() && report.replaced.empty() &&
           report.unloadable.empty() && report.pageEngineMissing.empty();
}
