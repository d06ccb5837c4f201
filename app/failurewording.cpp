// The Galician wording of each failure kind, and of the system errors a failure carries.

#include "failurewording.h"

#include <cerrno>
#include <new>
#include <system_error>

namespace {

// System errors outside the kinds that a copy meets now and then, worded where the system's
// own text would be English.
QString galicianSystemError(int error)
{
    // Only the error numbers listed here get Galician words; any other number, including one the
    // copying code handles as its own failure kind, returns an empty string, which GalicianReason
    // takes as the sign to use the system's own message instead.
    switch (error) {
    case ENOTDIR: return QStringLiteral("no camiño hai un arquivo onde debería haber un cartafol");
    case EIO: return QStringLiteral("erro de lectura ou escrita no disco");
    // EMFILE (this process has too many files open) and ENFILE (the whole system has) share one
    // wording, because the author can do the same about either.
    case EMFILE:
    case ENFILE: return QStringLiteral("hai demasiados arquivos abertos");
    case ELOOP: return QStringLiteral("hai demasiadas ligazóns simbólicas no camiño");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("o arquivo está en uso");
    case EEXIST: return QStringLiteral("xa existe un arquivo con ese nome");
    case ENOMEM: return QStringLiteral("non hai memoria suficiente");
    case EINVAL: return QStringLiteral("o sistema non admite esta operación aquí");
    case ENXIO:
    case ENODEV: return QStringLiteral("o dispositivo non está dispoñible");
    // An empty string here is a signal to the caller, never text to show.
    default: return {};
    }
}

} // namespace

QString GalicianReason(const TFailureReason& reason)
{
    // Every named failure kind returns fixed wording at once; only TFailureKind::System leaves the
    // switch, so that the error number it carries can be worded below.
    switch (reason.kind) {
    case TFailureKind::SameFile: return QStringLiteral("o orixinal e a copia son o mesmo arquivo");
    case TFailureKind::SourceOfRun: return QStringLiteral("no seu lugar está un dos arquivos de orixe do xogo");
    case TFailureKind::PageOfNoGame: return QStringLiteral("no seu lugar hai unha páxina que non é dun xogo");
    case TFailureKind::GameXMLCopy: return QStringLiteral("no seu lugar vai a copia do arquivo XML do xogo");
    case TFailureKind::NotRegularFile: return QStringLiteral("non é un arquivo normal");
    case TFailureKind::FolderInTheWay: return QStringLiteral("no seu lugar hai un cartafol");
    case TFailureKind::LinkInTheWay:
        return QStringLiteral("no seu lugar hai unha ligazón simbólica, que leva fóra do cartafol de destino");
    case TFailureKind::NotFound: return QStringLiteral("non existe o arquivo ou algún cartafol do camiño");
    case TFailureKind::NoSpace: return QStringLiteral("non queda espazo no disco");
    case TFailureKind::PermissionDenied: return QStringLiteral("non hai permiso");
    case TFailureKind::ReadOnlyFileSystem: return QStringLiteral("o disco só se pode ler");
    case TFailureKind::NameTooLong: return QStringLiteral("o nome é demasiado longo");
    case TFailureKind::NotMedia:
        return QStringLiteral("está fóra do cartafol do arquivo XML e non é unha imaxe, un son nin unha animación Flash, "
                              "así que non se leva ao xogo");
    case TFailureKind::NameRefused:
        return QStringLiteral("o disco non admite este nome, como lles pasa ás memorias USB e aos discos de Windows "
                              "con algúns caracteres");
    case TFailureKind::ChangedWhileRead:
        return QStringLiteral("cambiou mentres se lía; volva crear ou publicar o xogo");
    case TFailureKind::ChangedWhileBroughtIn: return QStringLiteral("cambiou mentres se lía; volva traelo");
    case TFailureKind::SymbolicLink:
        return QStringLiteral("é unha ligazón simbólica: escolla o arquivo ao que leva");
    case TFailureKind::Cancelled: return QStringLiteral("cancelouse");
    case TFailureKind::FileTooLarge:
        return QStringLiteral("o arquivo é demasiado grande para este disco (nun disco FAT32, como moitas memorias USB, "
                              "ningún arquivo pode pasar de 4 GB)");
    // The System kind has no words of its own: its meaning is the error number in reason.error.
    case TFailureKind::System: break;
    }
    // A System reason with error 0 has no number to word, so it is called unknown rather than
    // being passed to generic_category, which would give the English text for "success".
    if (reason.error == 0)
        return QStringLiteral("erro descoñecido");
    // For example, EIO is worded here in Galician, while an error number missing from
    // galicianSystemError, such as EPIPE, comes back empty and falls through to generic_category's
    // message.
    const QString worded = galicianSystemError(reason.error);
    // The system's own text where we have no words of our own: better than nothing.
    return worded.isEmpty() ? QString::fromStdString(std::generic_category().message(reason.error)) : worded;
}

QString GalicianPageError(const ELaunchPageError& error)
{
    // Each page error shows the path first, on a line of its own, so that a long path does not
    // break up the sentence after it.
    const QString path = QString::fromStdString(error.Path());
    // A source file of the game and a page that is not a game get full sentences telling the
    // author the file was left as it was; any other reason is shown as the path followed by the
    // worded reason in brackets, e.g. "…/xogo.html" then "(non hai permiso)".
    if (error.Reason().kind == TFailureKind::SourceOfRun)
        return path + QStringLiteral("\né un dos arquivos de orixe do xogo; quedou como estaba.");
    if (error.Reason().kind == TFailureKind::PageOfNoGame)
        return path + QStringLiteral("\nxa existe e non é a páxina dun xogo (pode ser unha páxina súa); quedou como "
                                     "estaba e non se fixo nada. Escolla outro nome para o xogo ou outro cartafol; "
                                     "se é a páxina deste xogo, estragada, bórrea antes.");
    return path + QStringLiteral("\n(") + GalicianReason(error.Reason()) + QLatin1Char(')');
}

QString UnexpectedErrorText(const std::exception& error)
{
    // Running out of memory is worded like ENOMEM directly, since bad_alloc carries no error
    // number.
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return galicianSystemError(ENOMEM);
    // Only error codes of the generic or system category go through ReasonFromError; a code from
    // any other category uses the exception's own what() text, because its value is not an error
    // number that mapping understands.
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        if (system->code().category() == std::generic_category() || system->code().category() == std::system_category())
            return GalicianReason(ReasonFromError(system->code().value()));
    return QString::fromStdString(error.what());
}

QString GalicianPreviewError(const EPreviewError& error)
{
    // Any Kind value outside the two named here falls through to the exception's what() text.
    switch (error.Kind()) {
    case TPreviewFailure::NotAFolder: return QStringLiteral("non é un cartafol");
    case TPreviewFailure::NoFreePort: return QStringLiteral("non se puido abrir un porto en 127.0.0.1");
    }
    return QString::fromStdString(error.what());
}

QString GalicianGameNameFault(const QString& name, TGameNameFault fault)
{
    // NoName breaks out of the switch to share the closing message below; every other fault
    // returns its own sentence, which quotes the rejected name between «».
    switch (fault) {
    case TGameNameFault::Separator:
        return QStringLiteral("O nome do xogo «") + name +
               QStringLiteral("» non pode levar «/», «\\» nin «:», porque con eles o xogo quedaría fóra do cartafol de "
                              "destino. Escolla outro nome.");
    case TGameNameFault::NoName: break;
    case TGameNameFault::Control:
        return QStringLiteral("O nome do xogo «") + name +
               QStringLiteral("» leva un carácter de control (un salto de liña, un tabulador), que estragaría a páxina "
                              "do xogo. Escolla outro nome.");
    case TGameNameFault::NotUtf8:
        return QStringLiteral("O nome do xogo «") + name +
               QStringLiteral("» non é texto UTF-8, como di a páxina do xogo que é o seu. Escolla outro nome.");
    // %1 is filled with MaxFileNameBytes, so the limit the author reads is the same one the name
    // was checked against.
    case TGameNameFault::TooLong:
        return QStringLiteral("O nome do xogo «") + name +
               QStringLiteral("» é demasiado longo: os nomes da súa páxina e dos seus cartafoles pasarían de %1 bytes, "
                              "máis do que garda un disco. Escolla un nome máis curto.")
                   .arg(MaxFileNameBytes);
    }
    // Reached for NoName and for any value outside the enumerators: the name leaves nothing before
    // its extension except "." or "..".
    return QStringLiteral("O nome do xogo «") + name +
           QStringLiteral("» non lle deixa ningún nome ao xogo: antes da extensión ten que haber algo que non sexa "
                          "«.» nin «..». Escolla outro nome.");
}

QString GalicianMissingInput(TGameInput input)
{
    // Each missing input gets a whole sentence saying where in the window to supply it; a value
    // outside the enumerators gives an empty string.
    switch (input) {
    case TGameInput::QuestionsFile: return QStringLiteral("Para crear o xogo falta o arquivo coas preguntas: escóllao co botón do cartafol da súa dereita.");
    case TGameInput::BoardFile: return QStringLiteral("Para crear o xogo falta o arquivo do taboleiro: escóllao co botón do cartafol da súa dereita.");
    case TGameInput::Engine: return QStringLiteral("Para crear o xogo falta o motor, vetrolo.swf: escóllao co botón do cartafol da súa dereita.");
    case TGameInput::GameName: return QStringLiteral("Para crear o xogo falta o seu nome: escríbao en «Nome do xogo».");
    case TGameInput::Destination: return QStringLiteral("Para crear o xogo falta o cartafol de destino: escóllao co botón do cartafol da súa dereita.");
    }
    return {};
}

QString GalicianPublishError(const EPublishError& error)
{
    switch (error.Fault()) {
    case TPublishFault::NoPage:
        // Found but not taken (a pipe, unreadable, written meanwhile): the reason says which.
        if (error.Reason().kind != TFailureKind::System || error.Reason().error != 0)
            return QStringLiteral("non se puido ler a páxina do xogo (") + GalicianReason(error.Reason()) +
                   QStringLiteral(").");
        // A NoPage failure whose reason is System with error 0 carries no reason of its own, so it
        // is read as the page simply not being found.
        return QStringLiteral("non se atopa a páxina do xogo no seu cartafol.");
    case TPublishFault::PageOutside:
        return QStringLiteral("a páxina do xogo é unha ligazón que leva fóra do cartafol do xogo; non se leu.");
    case TPublishFault::PageTooLarge:
        // Shifting right by 20 turns bytes into whole mebibytes, dropping any remainder: a limit
        // of 3,145,728 bytes would show as 3 MB.
        return QStringLiteral("a páxina do xogo é demasiado grande para ser a páxina que o inicia (máis de %1 MB).")
            .arg(MaxPageBytes >> 20);
    case TPublishFault::NotAGame: return QStringLiteral("a páxina do xogo non nomea os seus arquivos XML.");
    case TPublishFault::PackageInGame:
        return QStringLiteral("o paquete non pode ir dentro do cartafol do xogo nin ocupar o lugar dun dos seus arquivos; "
                              "escolla outro lugar.");
    case TPublishFault::NotAPackage:
        // A package name taken by a folder (FolderInTheWay) is named as a folder; a package name
        // taken by a file, of any other reason kind, is named as a file that is not an earlier
        // package, and in neither case is it replaced.
        return QStringLiteral("xa hai en «") + QString::fromStdString(error.Path()) +
               (error.Reason().kind == TFailureKind::FolderInTheWay
                    ? QStringLiteral("» un cartafol")
                    : QStringLiteral("» un arquivo que non é un paquete anterior de Quelvor")) +
               QStringLiteral(": non se substitúe. Escolla outro nome para o paquete.");
    case TPublishFault::EntryOutside:
        // The quoted path is the name inside the package that would escape; the advice covers the
        // game's own page, whose name comes from the game's name.
        return QStringLiteral("un nome dentro do paquete, «") + QString::fromStdString(error.Path()) +
               QStringLiteral("», sairía do cartafol onde se descomprima o paquete. Cámbielle o nome a ese arquivo, ou "
                              "ao xogo se é o da súa páxina.");
    case TPublishFault::NoPlayer:
        // Both the folder beside the program and the game's own folder are named, since the
        // message has to say that the player was not found in either.
        return QStringLiteral("non se atopou o reprodutor para navegadores actuais ao lado do programa nin no xogo.");
    case TPublishFault::NoScormFiles:
        return QStringLiteral("non se atoparon ao lado do programa os arquivos que leva un paquete SCORM.");
    case TPublishFault::WriteFailed:
        return QStringLiteral("non se puido escribir o paquete (") + GalicianReason(error.Reason()) + QStringLiteral(").");
    case TPublishFault::Cancelled: return QStringLiteral("cancelouse.");
    }
    // Reached only for a fault value outside the enumerators, which gets the exception's own text.
    return QString::fromStdString(error.what());
}
