// The failure kind of a system error, and the English text of a failure.

#include "failurereason.h"

#include <cerrno>
#include <system_error>

// Several numbers share one kind (ENOSPC and EDQUOT are both NoSpace, EACCES and EPERM both
// PermissionDenied), and every case keeps the number, so the text can still come from the system;
// ENOENT, for one, gives {NotFound, ENOENT}.
TFailureReason ReasonFromError(int error)
{
    switch (error) {
    case ENOENT: return {TFailureKind::NotFound, error};
    case ENOSPC:
    case EDQUOT: return {TFailureKind::NoSpace, error};
    case EACCES:
    case EPERM: return {TFailureKind::PermissionDenied, error};
    case EROFS: return {TFailureKind::ReadOnlyFileSystem, error};
    case ENAMETOOLONG: return {TFailureKind::NameTooLong, error};
    case EISDIR: return {TFailureKind::FolderInTheWay, error};
    case EFBIG: return {TFailureKind::FileTooLarge, error};
    case ECANCELED: return {TFailureKind::Cancelled, error};
    default: return {TFailureKind::System, error};
    }
}

// With error 0, FailureText words a system kind itself rather than asking the system.
TFailureReason Reason(TFailureKind kind) { return {kind, 0}; }

std::string FailureText(const TFailureReason& reason)
{
    // These kinds have their own words whatever `error` holds: ReasonFromError(ECANCELED) gives
    // "stopped", and ReasonFromError(EISDIR) the folder text, never the system's message.
    switch (reason.kind) {
    case TFailureKind::SameFile: return "source and target are the same file";
    case TFailureKind::SourceOfRun: return "the target is itself a source of this game";
    case TFailureKind::PageOfNoGame: return "a page that starts no game stands there, perhaps the author's own";
    case TFailureKind::GameXMLCopy: return "the target is the game's copy of its XML file";
    case TFailureKind::NotRegularFile: return "not a regular file";
    case TFailureKind::FolderInTheWay: return "a folder stands where the file goes";
    case TFailureKind::LinkInTheWay: return "a symbolic link stands there, which leads out of the destination";
    case TFailureKind::NotMedia:
        return "it lies outside the XML file's folder and is no picture, sound or Flash movie, so it is not carried "
               "into the game";
    case TFailureKind::NameRefused: return "the disk does not take this name";
    case TFailureKind::ChangedWhileRead: return "changed while it was read; build or publish again";
    case TFailureKind::ChangedWhileBroughtIn: return "changed while it was read; bring it in again";
    case TFailureKind::SymbolicLink: return "a symbolic link: bring in the file it leads to";
    case TFailureKind::Cancelled: return "stopped";
    default: break;
    }
    // The system's own words where it gave the reason.
    if (reason.error != 0)
        return std::generic_category().message(reason.error);
    // Reached only with error 0, as Reason() makes them: Reason(NoSpace) gives "no space left on
    // the disk", while ReasonFromError(ENOSPC) took the system's message above.
    switch (reason.kind) {
    case TFailureKind::NotFound: return "no such file or folder";
    case TFailureKind::NoSpace: return "no space left on the disk";
    case TFailureKind::PermissionDenied: return "permission denied";
    case TFailureKind::ReadOnlyFileSystem: return "read-only file system";
    case TFailureKind::NameTooLong: return "name too long";
    case TFailureKind::FileTooLarge: return "file too large for the disk";
    // Of all the kinds, only System with error 0 gets here.
    default: return "unknown error";
    }
}
