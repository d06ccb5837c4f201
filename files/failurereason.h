// Why a copy or the launch page failed, as a kind each front end words in its own language.
//
// The window words it in Galician, quelvor-cli in English.
#pragma once

#include <string>

enum class TFailureKind {
    SameFile,           // source and target are one file, under any spelling or link
    SourceOfRun,        // the target is itself one of the files this game is made from
    PageOfNoGame,       // a page that starts no game (the author's own, say) has the launch page's name
    GameXMLCopy,        // a media file would replace the game's copy of its XML file
    NotRegularFile,     // a pipe, a device or the like, where a file is read or written
    FolderInTheWay,     // a folder stands where the file goes
    LinkInTheWay,       // a symbolic link stands where a game's folder goes: it leads elsewhere
    NotFound,           // the file or a folder on its path does not exist
    NoSpace,            // the disk, or the user's quota, is full
    PermissionDenied,   // the system refuses access
    ReadOnlyFileSystem, // the file system is mounted read-only
    NameTooLong,        // a name, or the whole path, is longer than the file system allows
    NotMedia,           // from outside the XML file's folder, and no picture, sound or Flash movie
    NameRefused,        // the disk refuses the name (a USB stick, a Windows disk)
    FileTooLarge,       // larger than the disk takes in one file (4 GB on FAT32)
    ChangedWhileRead,   // the file was written while it was read: what was read may mix two versions
    ChangedWhileBroughtIn, // the same for a file brought into a game: bringing it in again mends it
    SymbolicLink,       // a file brought in is a symbolic link, not followed: the file it leads to is meant
    Cancelled,          // the author stopped the work
    System,             // any other refusal of the system; `error` holds it
};

struct TFailureReason {
    TFailureKind kind = TFailureKind::System;
    int error = 0; // the system's error number where the system gave the reason, else 0

    bool operator==(const TFailureReason&) const = default;
};

// The kind a system error number falls under; `System` keeps the number for its own text.
TFailureReason ReasonFromError(int error);
TFailureReason Reason(TFailureKind kind);

// English, for the command line and for messages that name no language.
std::string FailureText(const TFailureReason& reason);
