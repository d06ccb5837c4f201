#include "gamecreation.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <unordered_set>

#include "filecopy.h"

namespace fs = std::filesystem;

namespace {

enum class TSourceKind { File, Folder, Missing, Other };

TSourceKind sourceKind(const std::string& path, TFailureReason& reason)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    switch (status.type()) {
    case fs::file_type::regular: return TSourceKind::File;
    case fs::file_type::directory: return TSourceKind::Folder;
    case fs::file_type::not_found: return TSourceKind::Missing;
    case fs::file_type::none: reason = ReasonFromError(ec.value()); return TSourceKind::Other;
    default: reason = Reason(TFailureKind::NotRegularFile); return TSourceKind::Other;
    }
}

bool sameFile(const std::string& a, const std::string& b)
{
    const std::string identity = FileIdentity(a);
    return !identity.empty() && identity == FileIdentity(b);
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

        copyInput(inputs_.questionsFile, names_.questionsCopy);
        copyInput(inputs_.boardFile, names_.boardCopy);
        copyMedia(inputs_.questionsMedia, names_.questionsFolder, inputs_.questionsFile, names_.questionsCopy);
        copyMedia(inputs_.boardMedia, names_.boardFolder, inputs_.boardFile, names_.boardCopy);
        const bool withPlayer = !inputs_.playerFolder.empty();
        if (withPlayer)
            copyPlayer();
        checkPageEngine();

        // The page is written like any file, so the same rule keeps it off the author's files.
        if (sources_.count(FileIdentity(names_.pagePath)) > 0)
            throw ELaunchPageError(names_.pagePath, false, Reason(TFailureKind::SourceOfRun));
        WriteLaunchPage(names_.pagePath, names_.baseName, names_.questionsFileName, names_.boardFileName,
                        inputs_.colour, withPlayer ? PlayerScriptLine() : std::string());
    }

private:
    // Every file this run reads from. Where a folder already holds a game, a media entry or an
    // XML file may lie exactly where another copy would land; the author's file wins.
    void rememberSources()
    {
        const auto remember = [this](const std::string& path) {
            std::string identity = FileIdentity(path);
            if (!identity.empty())
                sources_.insert(std::move(identity));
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
                if (MediaEntryMissing(twin.dropped))
                    report_.missing.push_back(twin.dropped);
                else if (!sameFile(twin.kept, twin.dropped))
                    report_.caseTwins.push_back(twin);
            }
    }

    // An engine already in the destination is kept; anything else standing in its place
    // would leave the game without one.
    void copyEngine()
    {
        const std::size_t faultsBefore = report_.failed.size() + report_.missingInputs.size();
        TFailureReason reason;
        switch (sourceKind(names_.engineSource, reason)) {
        case TSourceKind::File: break;
        case TSourceKind::Other: report_.failed.push_back({names_.engineSource, names_.engineTarget, reason}); break;
        case TSourceKind::Folder:
        case TSourceKind::Missing: report_.missingInputs.push_back(names_.engineSource); break;
        }
        if (report_.failed.size() + report_.missingInputs.size() == faultsBefore) {
            switch (sourceKind(names_.engineTarget, reason)) {
            case TSourceKind::File: report_.engineKept = true; break;
            case TSourceKind::Missing: copy(names_.engineSource, names_.engineTarget); break;
            case TSourceKind::Folder:
                report_.failed.push_back({names_.engineSource, names_.engineTarget, Reason(TFailureKind::FolderInTheWay)});
                break;
            case TSourceKind::Other: report_.failed.push_back({names_.engineSource, names_.engineTarget, reason}); break;
            }
        }
        engineFaultSaid_ = report_.failed.size() + report_.missingInputs.size() != faultsBefore;
    }

    // One level, as the game's folders are made; an existing folder is used as it is. When it
    // cannot be made, that is the reason each copy into it fails.
    void makeFolder(const std::string& folder)
    {
        std::error_code ec;
        if (!fs::create_directory(folder, ec) && ec)
            folderFailures_[folder] = ReasonFromError(ec.value());
    }

    // The page always loads "vetrolo.swf" beside it: an engine copied under another name, or
    // none, leaves it nothing to load unless an earlier run left one there.
    void checkPageEngine()
    {
        if (engineFaultSaid_)
            return; // once is enough
        const std::string pageEngine = names_.destination + barra_ + "vetrolo.swf";
        TFailureReason reason;
        if (sourceKind(pageEngine, reason) != TSourceKind::File)
            report_.pageEngineMissing = pageEngine;
    }

    // The player's files replace those of an earlier copy, so a game always carries the
    // version the page was written for.
    void copyPlayer()
    {
        if (!PlayerFolderUsable(inputs_.playerFolder)) {
            report_.missingInputs.push_back((fs::path(inputs_.playerFolder) / "ruffle.js").string());
            return;
        }
        makeFolder(names_.playerTarget);
        for (const std::string& file : PlayerFiles(inputs_.playerFolder))
            copy(file, names_.playerTarget + barra_ + fs::path(file).filename().string());
    }

    bool copy(const std::string& source, const std::string& target)
    {
        const auto folderFailure = folderFailures_.find(fs::path(target).parent_path().string());
        if (folderFailure != folderFailures_.end()) {
            report_.failed.push_back({source, target, folderFailure->second});
            return false;
        }
        const std::string targetIdentity = FileIdentity(target);
        if (!targetIdentity.empty() && targetIdentity != FileIdentity(source) && sources_.count(targetIdentity) > 0) {
            report_.failed.push_back({source, target, Reason(TFailureKind::SourceOfRun)});
            return false;
        }
        TFailureReason reason;
        if (CopyWholeFile(source, target, reason)) {
            report_.copied.push_back({source, target});
            return true;
        }
        if (reason.kind == TFailureKind::SameFile)
            report_.inPlace.push_back({source, target});
        else
            report_.failed.push_back({source, target, reason});
        return false;
    }

    void copyInput(const std::string& source, const std::string& target)
    {
        TFailureReason reason;
        switch (sourceKind(source, reason)) {
        case TSourceKind::File: copy(source, target); break;
        case TSourceKind::Other: report_.failed.push_back({source, target, reason}); break;
        case TSourceKind::Folder:
        case TSourceKind::Missing: report_.missingInputs.push_back(source); break;
        }
    }

    // `xmlFile` and `xmlCopy`: the XML file of the list and where its copy went. The page hands
    // the engine that copy, so no media file may take its place.
    void copyMedia(const TMediaList& list, const std::string& folder, const std::string& xmlFile,
                   const std::string& xmlCopy)
    {
        const int count = list.Count();
        for (int i = 0; i < count; ++i) {
            const std::string& entry = list.Items(i);
            const std::string target = folder + barra_ + ExtractFileName(entry, inputs_.rules);
            TFailureReason reason;
            switch (sourceKind(entry, reason)) {
            case TSourceKind::File:
                if ((target == xmlCopy || sameFile(target, xmlCopy)) && !sameFile(entry, xmlFile))
                    report_.failed.push_back({entry, target, Reason(TFailureKind::GameXMLCopy)});
                else if (copy(entry, target))
                    noteCopy(entry, target);
                CheckMediaKind(list, i, report_.unloadable, report_.misnamed);
                break;
            case TSourceKind::Folder: break;
            case TSourceKind::Missing: report_.missing.push_back(entry); break;
            case TSourceKind::Other: report_.failed.push_back({entry, target, reason}); break;
            }
        }
    }

    // Entries with one file name land on one file, the later staying; the earlier is then lost.
    void noteCopy(const std::string& entry, const std::string& target)
    {
        const auto [at, added] = copiedTo_.emplace(target, entry);
        if (!added) {
            if (!sameFile(at->second, entry))
                report_.replaced.push_back({target, at->second, entry});
            at->second = entry;
        }
    }

    const TGameInputs& inputs_;
    const TGameNames names_;
    TGameReport& report_;
    const std::string barra_;
    std::unordered_set<std::string> sources_;
    std::map<std::string, std::string> copiedTo_; // media target -> the entry copied there
    std::map<std::string, TFailureReason> folderFailures_; // game folders that could not be made
    bool engineFaultSaid_ = false;
};

} // namespace

TGameNames GameNames(const TGameInputs& inputs)
{
    const TPathRules& rules = inputs.rules;
    const std::string barra(1, rules.separator);
    TGameNames n;
    n.destination = ExcludeTrailingSeparator(inputs.destination);
    n.baseName = ExcludeTrailingSeparator(ChangeFileExt(inputs.gameName, "", rules));
    n.pageName = ChangeFileExt(inputs.gameName, ".html", rules);
    n.pagePath = n.destination + barra + n.pageName;
    n.pageAddress = n.pageName;
    std::replace(n.pageAddress.begin(), n.pageAddress.end(), rules.separator, '/');
    n.engineSource = inputs.engine == "vetrolo.swf" ? ExcludeTrailingSeparator(inputs.programDir) + barra + "vetrolo.swf"
                                                    : inputs.engine;
    n.engineTarget = n.destination + barra + ExtractFileName(n.engineSource, rules);
    n.questionsFolder = n.destination + barra + n.baseName + "preg";
    n.boardFolder = n.destination + barra + n.baseName + "taboleiro";
    n.questionsFileName = ExtractFileName(inputs.questionsFile, rules);
    n.boardFileName = ExtractFileName(inputs.boardFile, rules);
    n.questionsCopy = n.questionsFolder + barra + n.questionsFileName;
    n.boardCopy = n.boardFolder + barra + n.boardFileName;
    n.playerTarget = n.destination + barra + PlayerFolderName;
    return n;
}

bool GameInputsComplete(const TGameInputs& inputs)
{
    for (const std::string* text :
         {&inputs.questionsFile, &inputs.boardFile, &inputs.engine, &inputs.gameName, &inputs.destination})
        if (text->empty())
            return false;
    return true;
}

bool MediaEntryMissing(const std::string& entry)
{
    TFailureReason reason;
    return sourceKind(entry, reason) == TSourceKind::Missing;
}

std::optional<TFailureReason> MediaEntryUnreadable(const std::string& entry)
{
    TFailureReason reason;
    switch (sourceKind(entry, reason)) {
    case TSourceKind::Folder:
    case TSourceKind::Missing: return std::nullopt;
    case TSourceKind::Other: return reason;
    case TSourceKind::File: break;
    }
    int error = 0;
    if (!MediaKindOfFile(entry, &error))
        return ReasonFromError(error);
    return std::nullopt;
}

void CheckMediaKind(const TMediaList& list, int i, std::vector<TMediaKindProblem>& unloadable,
                    std::vector<TMediaKindProblem>& misnamed)
{
    const std::string& entry = list.Items(i);
    const std::optional<TMediaKind> read = MediaKindOfFile(entry);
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
