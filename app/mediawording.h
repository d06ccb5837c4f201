// The window's Galician for what the rules find of a medium, and its state in "Arquivos do xogo".
//
// The window's Galician for what the rules find of a medium: its kind, why the engine cannot
// load it, a lying extension, a sound it plays at the wrong speed, a name a stick or the web cannot take, and its state as the
// "Arquivos do xogo" dialog shows it. The report of "Crear xogo" and that dialog say it alike.
#pragma once

#include <QString>

#include <vector>

#include "mediakind.h"
#include "namerules.h"
#include "xmlfilecheck.h"

// "un son WAV", "unha imaxe BMP", "unha animación Flash"...
QString KindPhrase(TMediaKind kind);
// "é un son WAV; o motor só reproduce sons MP3", and the like.
QString UnloadableWhy(TMediaUse use, TMediaKind kind);
// "é unha imaxe JPEG coa extensión .png; cámbielle a extensión a .jpg e cambie tamén o nome no
// arquivo XML".
QString MisnamedWhy(const std::string& entry, TMediaKind kind);
// "é un son MP3 de 48 kHz; tráiao de novo con quelvor-cli import, que o deixa en 44,1 kHz": an
// MP3 whose frames are at `rates` (Hz), which the engine plays at the wrong speed.
QString WrongSpeedWhy(const std::vector<int>& rates);
// The same said in the editor's sound slot, which offers "Converter" instead of the command:
// "O xogo reprodúceo á velocidade errada: é un son MP3 de 48 kHz. Converter déixao en 44,1 kHz."
QString WrongSpeedInEditor(const std::vector<int>& rates);
// Its line in a report's list, under "O xogo reproduce estes sons á velocidade errada:": the
// path, and that in brackets.
QString WrongSpeedLine(const TWrongSpeed& sound);
// "leva «:»", "remata nun punto"...
QString StickWhy(const TStickProblem& problem);
// Why a browser cannot ask a web server for a name, from what WebBreaks found in it.
QString WebWhy(char character);

// "Non existe", or, when its folder holds the file the author surely meant, "Non existe; no
// cartafol hai «gato.png»".
QString MissingWords(const std::string& nearMiss);

// An entry's state with its reason, and whether it is a problem.
struct TEntryState {
    QString text;
    bool problem = false;
};
TEntryState EntryState(const TMediaEntryCheck& entry);
// A spelling the list left out for its letter case (it names no file, or another one).
TEntryState TwinState(const TCaseTwinCheck& twin);
