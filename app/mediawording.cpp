// The Galician phrases for a medium's kind and faults, and its state in "Arquivos do xogo".

#include "mediawording.h"

#include "failurewording.h"
#include "pathrules.h"

namespace {

// Converts with fromStdString, which reads the bytes as UTF-8.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Only the file name part of an entry, as ExtractFileName cuts it.
QString fileName(const std::string& entry) { return q(ExtractFileName(entry)); }

// "é un son MP3 de 48 kHz", or "de 32 e 48 kHz" for a sound joined from two.
QString wrongSpeedKind(const std::vector<int>& rates)
{
    // Joins the rates with commas and a final " e ": with two rates the second is preceded by " e
    // "; with three, the second by ", " and the third by " e ". Each is written by KiloHertzText
    // with a comma as decimal sign.
    QString list;
    for (std::size_t i = 0; i < rates.size(); ++i)
        list += (i == 0 ? QString() : i + 1 == rates.size() ? QStringLiteral(" e ") : QStringLiteral(", ")) +
                q(KiloHertzText(rates[i], ','));
    return QStringLiteral("é un son MP3 de ") + list + QStringLiteral(" kHz");
}

// Shared opening of the editor's wording and of an entry's state, so both read alike.
QString wrongSpeedState() { return QStringLiteral("O xogo reprodúceo á velocidade errada: "); }

} // namespace

QString KindPhrase(TMediaKind kind)
{
    // Used by the default branch alone: the four kinds below have phrases of their own, and every
    // other kind becomes "un son " or "unha imaxe " followed by its name, as IsSoundKind decides.
    const QString name = QString::fromLatin1(MediaKindName(kind));
    switch (kind) {
    case TMediaKind::SWF: return QStringLiteral("unha animación Flash");
    case TMediaKind::HTML: return QStringLiteral("unha páxina HTML");
    case TMediaKind::Empty: return QStringLiteral("un arquivo baleiro");
    case TMediaKind::Unknown: return QStringLiteral("un arquivo dun tipo que Quelvor non recoñece");
    default: break;
    }
    return (IsSoundKind(kind) ? QStringLiteral("un son ") : QStringLiteral("unha imaxe ")) + name;
}

QString UnloadableWhy(TMediaUse use, TMediaKind kind)
{
    // Only TMediaUse::Sound names the MP3 limit; any other use states the limits for pictures and
    // Flash animations.
    return QStringLiteral("é ") + KindPhrase(kind) +
           (use == TMediaUse::Sound ? QStringLiteral("; o motor só reproduce sons MP3")
                                    : QStringLiteral("; o motor só mostra imaxes JPEG, PNG e GIF e animacións Flash"));
}

QString MisnamedWhy(const std::string& entry, TMediaKind kind)
{
    // With no extension the phrase says "sen extensión"; when UsualExtension gives nothing for the
    // kind, the advice to rename is left out and the phrase ends after the extension.
    const std::string_view extension = MediaExtension(entry);
    const std::string usual = UsualExtension(kind);
    return QStringLiteral("é ") + KindPhrase(kind) +
           (extension.empty() ? QStringLiteral(" sen extensión") : QStringLiteral(" coa extensión ") + q(std::string(extension))) +
           (usual.empty() ? QString()
                          : QStringLiteral("; cámbielle a extensión a ") + q(usual) +
                                QStringLiteral(" e cambie tamén o nome no arquivo XML"));
}

QString WrongSpeedWhy(const std::vector<int>& rates)
{
    // Advises the command-line import, where WrongSpeedInEditor points to the slot's Converter
    // button instead.
    return wrongSpeedKind(rates) + QStringLiteral("; tráiao de novo con quelvor-cli import, que o deixa en 44,1 kHz");
}

QString WrongSpeedInEditor(const std::vector<int>& rates)
{
    return wrongSpeedState() + wrongSpeedKind(rates) + QStringLiteral(". Converter déixao en 44,1 kHz.");
}

QString WrongSpeedLine(const TWrongSpeed& sound)
{
    return q(sound.entry) + QStringLiteral(" (") + WrongSpeedWhy(sound.rates) + QLatin1Char(')');
}

QString StickWhy(const TStickProblem& problem)
{
    switch (problem.why) {
    // The refused character is a single byte, read as Latin-1.
    case TStickRefusal::Character: return QStringLiteral("leva «") + QChar::fromLatin1(problem.character) + QStringLiteral("»");
    case TStickRefusal::ControlCharacter: return QStringLiteral("leva un carácter de control");
    case TStickRefusal::TrailingDot: return QStringLiteral("remata nun punto");
    case TStickRefusal::TrailingBlank: return QStringLiteral("remata nun espazo");
    case TStickRefusal::ReservedName: return QStringLiteral("é un nome reservado");
    }
    // Reached only by a value outside the enumeration; gives an empty reason.
    return {};
}

QString WebWhy(char character)
{
    // The two marker values are checked first, so that neither is printed as if it were a
    // character in the name.
    if (character == NotUtf8Name)
        return QStringLiteral("o nome non é texto UTF-8, como o le o motor");
    if (character == ControlCharacterName)
        return QStringLiteral("o nome leva un carácter de control, que un arquivo zip non pode levar");
    return QStringLiteral("leva «") + QChar::fromLatin1(character) + QStringLiteral("»");
}

QString MissingWords(const std::string& nearMiss)
{
    if (nearMiss.empty())
        return QStringLiteral("Non existe");
    return QStringLiteral("Non existe; no cartafol hai «") + q(nearMiss) + QStringLiteral("»");
}

TEntryState EntryState(const TMediaEntryCheck& entry)
{
    // The checks run in a fixed order and the first that finds something is the state shown: the
    // target, a file left behind, the placement, the engine's limits, the sample rate, the web,
    // the stick, the extension, the folder. Changing the order changes which of several faults the
    // author reads.
    const TEntryFindings& f = entry.findings;
    switch (f.target) {
    case TEntryTarget::Missing: return {MissingWords(f.nearMiss), true};
    case TEntryTarget::Folder: return {QStringLiteral("É un cartafol, non un arquivo"), true};
    case TEntryTarget::EmptyName: return {QStringLiteral("Nome baleiro: non nomea ningún arquivo"), true};
    case TEntryTarget::Unreadable:
        return {QStringLiteral("Non se pode ler (") + GalicianReason(f.reason) + QLatin1Char(')'), true};
    case TEntryTarget::File: break;
    }
    // Only a real file gets this far; every other target has returned above.
    if (f.notCarried)
        return {QStringLiteral("Está fóra do cartafol do arquivo XML e non é unha imaxe, un son nin unha animación Flash: "
                               "non se copiará"),
                true};
    switch (entry.placement.place) {
    case TPlace::Namesake:
        // A namesake that is the very same file takes no other file's place, so it falls through
        // to the later checks.
        if (!entry.placement.sameFile)
            return {QStringLiteral("Ten o mesmo nome ca ") + q(entry.other) + QStringLiteral(", que ocupará o seu lugar"), true};
        break;
    case TPlace::CaseNamesake:
        if (!entry.placement.sameFile)
            return {QStringLiteral("O seu nome só se diferencia do de ") + q(entry.other) +
                        QStringLiteral(" nas maiúsculas e minúsculas, e unha memoria USB tomaríaos polo mesmo: non se copiará"),
                    true};
        break;
    case TPlace::XMLCopyName:
        return {QStringLiteral("Ten o nome da copia do arquivo XML (") + fileName(entry.other) +
                    QStringLiteral("): non se copiará"),
                true};
    case TPlace::Copy:
    case TPlace::XMLFileItself:
    case TPlace::NotCopied: break;
    }
    if (!f.unloadable.empty())
        return {QStringLiteral("O motor non pode cargalo: ") + UnloadableWhy(f.unloadable.front(), *f.kind), true};
    if (!f.wrongRates.empty())
        return {wrongSpeedState() + WrongSpeedWhy(f.wrongRates), true};
    // The control character gets its own wording, about zip files, before the general web case
    // would print it as a character.
    if (f.web == ControlCharacterName)
        return {QStringLiteral("O nome leva un carácter de control, que un arquivo zip non pode levar: cámbielle o nome"),
                true};
    if (f.web)
        return {QStringLiteral("Un navegador non o pode pedir a un servidor web: ") + WebWhy(*f.web) +
                    QStringLiteral("; cámbielle o nome"),
                true};
    if (f.stick)
        return {QStringLiteral("Unha memoria USB ou un disco de Windows non admiten o nome: ") + StickWhy(*f.stick), true};
    if (f.misnamed)
        return {QStringLiteral("A extensión non corresponde ao contido: ") + MisnamedWhy(entry.entry, *f.kind), true};
    // Present but outside the XML file's folder is still flagged as a problem.
    if (f.outside)
        return {QStringLiteral("Presente, pero fóra do cartafol do arquivo XML"), true};
    // The only entry state that is not a problem.
    return {QStringLiteral("Presente"), false};
}

TEntryState TwinState(const TCaseTwinCheck& twin)
{
    switch (twin.finding) {
    // A left-out spelling that names no file reuses the wording of a missing entry, with the near
    // miss NearMissOfTwin finds.
    case TTwinFinding::Missing: return {MissingWords(NearMissOfTwin(twin.twin)), true};
    case TTwinFinding::Twin:
        // Two spellings that differ only in Unicode normal form are told as such; any other twin
        // is told as differing in letter case.
        if (OnlyUnicodeFormDiffers(twin.twin.dropped, twin.twin.kept))
            return {QStringLiteral("É o mesmo nome ca ") + q(twin.twin.kept) +
                        QStringLiteral(" escrito noutra forma Unicode (NFC fronte a NFD): non se copiará"),
                    true};
        return {QStringLiteral("Só se diferencia de ") + q(twin.twin.kept) +
                    QStringLiteral(" nas maiúsculas e minúsculas: non se copiará"),
                true};
    case TTwinFinding::None: break;
    }
    return {QStringLiteral("Presente"), false};
}
