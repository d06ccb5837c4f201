#include "gamecreation.h"

#include <filesystem>
#include <system_error>
#include <unordered_set>

#include "filecopy.h"

namespace fs = std::filesystem;

namespace {

enum class TSourceKind { File, Folder, Missing, Other };

TSourceKind sourceKind(const std::string& path, std::string& reason)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    switch (status.type()) {
    case fs::file_type::regular: return TSourceKind::File;
    case fs::file_type::directory: return TSourceKind::Folder;
    case fs::file_type::not_found: return TSourceKind::Missing;
    case fs::file_type::none: reason = ec.message(); return TSourceKind::Other;
    default: reason = "not a regular file"; return TSourceKind::Other;
    }
}

class TAssembly {
public:
    TAssembly(const TGameInputs& inputs, TGameReport& report) : inputs_(inputs), report_(report) {}

    void run()
    {
        const TPathRules& rules = inputs_.rules;
        const std::string barra(1, rules.separator);

        const std::string destination = ExcludeTrailingSeparator(inputs_.destination);
        const std::string baseName = ExcludeTrailingSeparator(ChangeFileExt(inputs_.gameName, "", rules));
        const std::string pageName = ChangeFileExt(inputs_.gameName, ".html", rules);
        const std::string engineSource = inputs_.engine == "vetrolo.swf"
                                             ? ExcludeTrailingSeparator(inputs_.programDir) + barra + "vetrolo.swf"
                                             : inputs_.engine;
        const std::string questionsFolder = destination + barra + baseName + "preg";
        const std::string boardFolder = destination + barra + baseName + "taboleiro";
        const std::string engineTarget = destination + barra + ExtractFileName(engineSource, rules);
        const std::string pagePath = destination + barra + pageName;
        report_.destination = destination;
        report_.pagePath = pagePath;

        rememberSources(engineSource);

        std::string reason;
        if (sourceKind(engineSource, reason) == TSourceKind::File) {
            std::error_code ec;
            if (fs::exists(engineTarget, ec))
                report_.engineKept = true;
            else
                copy(engineSource, engineTarget);
        } else {
            report_.missingInputs.push_back(engineSource);
        }

        std::error_code ignored;
        fs::create_directory(questionsFolder, ignored);
        fs::create_directory(boardFolder, ignored);

        copyInput(inputs_.questionsFile, questionsFolder + barra + ExtractFileName(inputs_.questionsFile, rules));
        copyInput(inputs_.boardFile, boardFolder + barra + ExtractFileName(inputs_.boardFile, rules));
        copyMedia(inputs_.questionsMedia, questionsFolder, barra);
        copyMedia(inputs_.boardMedia, boardFolder, barra);
        const bool withPlayer = !inputs_.playerFolder.empty();
        if (withPlayer)
            copyPlayer(destination + barra + PlayerFolderName, barra);

        WriteLaunchPage(pagePath, baseName, ExtractFileName(inputs_.questionsFile, rules),
                        ExtractFileName(inputs_.boardFile, rules), inputs_.colour, withPlayer);
    }

private:
    // Every file this run reads from. Where a folder already holds a game, a media entry or an
    // XML file may lie exactly where another copy would land; the author's file wins.
    void rememberSources(const std::string& engineSource)
    {
        const auto remember = [this](const std::string& path) {
            std::string identity = FileIdentity(path);
            if (!identity.empty())
                sources_.insert(std::move(identity));
        };
        remember(engineSource);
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

    // The player's files replace those of an earlier copy, so a game always carries the
    // version the page was written for.
    void copyPlayer(const std::string& folder, const std::string& barra)
    {
        if (!PlayerFolderUsable(inputs_.playerFolder)) {
            report_.missingInputs.push_back(
                (fs::path(inputs_.playerFolder) / "ruffle.js").string());
            return;
        }
        std::error_code ignored;
        fs::create_directory(folder, ignored);
        for (const std::string& file : PlayerFiles(inputs_.playerFolder))
            copy(file, folder + barra + fs::path(file).filename().string());
    }

    void copy(const std::string& source, const std::string& target)
    {
        std::string reason;
        const std::string targetIdentity = FileIdentity(target);
        if (!targetIdentity.empty() && targetIdentity != FileIdentity(source) && sources_.count(targetIdentity) > 0) {
            report_.failed.push_back({source, target, "the target is itself a source of this game"});
            return;
        }
        if (CopyWholeFile(source, target, reason))
            report_.copied.push_back({source, target});
        else
            report_.failed.push_back({source, target, reason});
    }

    void copyInput(const std::string& source, const std::string& target)
    {
        std::string reason;
        switch (sourceKind(source, reason)) {
        case TSourceKind::File: copy(source, target); break;
        case TSourceKind::Other: report_.failed.push_back({source, target, reason}); break;
        case TSourceKind::Folder:
        case TSourceKind::Missing: report_.missingInputs.push_back(source); break;
        }
    }

    void copyMedia(const TMediaList& list, const std::string& folder, const std::string& barra)
    {
        const int count = list.Count();
        for (int i = 0; i < count; ++i) {
            const std::string& entry = list.Items(i);
            const std::string target = folder + barra + ExtractFileName(entry, inputs_.rules);
            std::string reason;
            switch (sourceKind(entry, reason)) {
            case TSourceKind::File: copy(entry, target); break;
            case TSourceKind::Folder: break;
            case TSourceKind::Missing: report_.missing.push_back(entry); break;
            case TSourceKind::Other: report_.failed.push_back({entry, target, reason}); break;
            }
        }
    }

    const TGameInputs& inputs_;
    TGameReport& report_;
    std::unordered_set<std::string> sources_;
};

} // namespace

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
    std::string reason;
    return sourceKind(entry, reason) == TSourceKind::Missing;
}

void CreateGame(const TGameInputs& inputs, TGameReport& report)
{
    report = TGameReport{};
    TAssembly(inputs, report).run();
}
