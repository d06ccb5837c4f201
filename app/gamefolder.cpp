// The game's folder and its media/ made and tried for writing before the editor works in them.
#include "gamefolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <QDir>
#include <QFile>

#include "failurereason.h"
#include "failurewording.h"

namespace fs = std::filesystem;

namespace {

// Writes and removes a hidden file in `folder`: a folder's permissions and mount options say
// less than a write does (an ACL, a full disk, a network share's own rules).
bool writable(const fs::path& folder, int& error)
{
    std::string name = (folder / ".quelvor-proba-XXXXXX").string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    const bool written = ::write(fd, "\n", 1) == 1;
    error = written ? 0 : errno;
    ::close(fd);
    ::unlink(name.c_str());
    return written;
}

QString shown(const fs::path& folder)
{
    return QDir::toNativeSeparators(QFile::decodeName(folder.c_str()));
}

} // namespace

QString MakeMediaFolder(const std::string& xmlFolder)
{
    const fs::path media = fs::path(xmlFolder) / "media";
    std::error_code error;
    fs::create_directories(media, error);
    if (!error && !fs::is_directory(media, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (!error)
        return {};
    return QStringLiteral("Non se puido crear o cartafol ") + shown(media) + QStringLiteral(": ") +
           GalicianReason(ReasonFromError(error.value()));
}

QString GameFolderFault(const QString& folder)
{
    const fs::path game(QFile::encodeName(folder).toStdString());
    const QString made = MakeMediaFolder(game.string());
    if (!made.isEmpty())
        return made;
    for (const fs::path& place : {game, game / "media"}) {
        int error = 0;
        if (!writable(place, error))
            return QStringLiteral("Non se pode escribir no cartafol ") + shown(place) + QStringLiteral(": ") +
                   GalicianReason(ReasonFromError(error));
    }
    return {};
}
