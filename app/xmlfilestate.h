// What the window says of a picked XML file: its state line and its "Arquivos do xogo" rows.
//
// What the window says of a picked XML file on its row, at once and as the file changes: one
// short line with a mark, and the rows of the "Arquivos do xogo" dialog. Made from what
// quelvor-cli check finds, so that the two never disagree about a file.
#pragma once

#include <string>
#include <vector>

#include <QString>

#include "dialogs.h"
#include "scans.h"
#include "xmlfilecheck.h"

enum class TStateMark { None, Ok, Warning, Error };

struct TRowState {
    QString text; // empty: nothing to say
    TStateMark mark = TStateMark::None;
    // What to change, for a file the reader refused: too long for the line itself.
    QString detail = {};
};

// "3 arquivos, todos presentes", "3 arquivos: 2 non existen, 1 non serve",
// "Non é un arquivo de preguntas", "Erro no arquivo (liña 4)"...
TRowState XMLRowState(const TXMLFileCheck& check, TXMLFileKind kind);

// Every media entry of the file, and every spelling its list left out, problems first.
std::vector<TGameFileRow> GameFileRows(const TXMLFileCheck& check);

// The engine row: "Non existe" or "Non é unha película Flash" when that is so, else nothing.
TRowState EngineState(const std::string& engine);
