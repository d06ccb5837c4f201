// How the editor brings a picture or a sound into the game's media folder.
//
// The editor never names the author's own file: it copies it into `media/` beside the XML
// file under a name every disk and browser takes, and names the copy. The importer is an
// interface so that a converting one (pictures made to play) can take the plain copy's place.
// Importers are called on a worker thread, one file at a time, and keep no state between files.
#pragma once

#include <string>

#include <QString>

struct TImported {
    bool ok = false;
    std::string name; // relative to the XML file's folder, "/" between names: "media/foto 1.jpg"
    QString refusal;  // why not, in Galician
};

// What the slot a file is brought into takes: a question's picture and the board's slots a
// picture, the game's and the questions' sounds a sound.
enum class TWanted { Picture, Sound };

class TMediaImporter {
public:
    virtual ~TMediaImporter() = default;
    // Brings `source` into `xmlFolder`/media as the `wanted` kind, never writing over a file
    // there; `background` for the board's background, which may be larger than other pictures.
    virtual TImported Import(const std::string& source, const std::string& xmlFolder, TWanted wanted,
                             bool background = false) = 0;
};

// Copies the file as it is, whatever it holds.
class TCopyImporter : public TMediaImporter {
public:
    TImported Import(const std::string& source, const std::string& xmlFolder, TWanted wanted,
                     bool background = false) override;
};

// Makes a picture play (upright, shrunk, of a kind the engine shows) with the pictures library,
// or a sound (a constant-rate MP3 at 44.1 kHz) with the sounds library, the same code as
// quelvor-cli import. A file of the other kind, or of neither, is refused; a Flash movie,
// which the engine shows where a picture goes, is copied as it is.
class TPlayableImporter : public TMediaImporter {
public:
    TImported Import(const std::string& source, const std::string& xmlFolder, TWanted wanted,
                     bool background = false) override;

private:
    TCopyImporter copy_;
};

// A name for `fileName` that a stick, the web and the XML take: lower case, each character
// they refuse made a "_", nothing at the ends that a scan trims or a stick refuses.
std::string MediaFileName(const std::string& fileName);
