// The board file as the editor sees it: its eleven pictures.
//
// A TBoardDocument is a board file's bytes (TEditedXML) with the eleven slots read from them,
// as the board scan reads them: the first element of each name among the root's children, and
// for the two pieces the first "imaxe" of the first "peza1" or "peza2". Edits are made, applied
// and undone as those of a TQuestionsDocument.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editedxml.h"

enum class TBoardSlot {
    Background,      // imaxefondo
    Logo,            // logo
    SoundButton,     // botonson
    Help,            // axuda
    Board,           // tabol
    Score,           // marcador
    Clock,           // crono
    QuestionsButton, // botonpreguntas
    Frame,           // marco
    Piece1,          // peza1's imaxe
    Piece2,          // peza2's imaxe
};
inline constexpr int kBoardSlots = 11;

// The slot's name in the editor ("Fondo", "Logotipo", ...), in Galician.
const char* BoardSlotLabel(TBoardSlot slot);
// The element the slot is read from ("imaxefondo", ..., "peza1").
const char* BoardSlotElement(TBoardSlot slot);

// Each slot's picture, empty for none, by TBoardSlot.
using TBoard = std::array<std::string, kBoardSlots>;

class TBoardDocument {
public:
    // None when the reader refuses the bytes or they are no board file; `read` says why.
    static std::optional<TBoardDocument> Open(std::string bytes, TXMLRead& read);
    // A new file holding `board`, written as WriteNewBoardFile writes it.
    static TBoardDocument New(const TBoard& board);

    const TBoard& Model() const { return board_; }
    // Every picture the board names, each once, in slot order: what the scan of the bytes lists.
    std::vector<std::string> MediaNames() const;
    TEditedXML& File() { return file_; }
    const TEditedXML& File() const { return file_; }
    const std::string& Bytes() const { return file_.Bytes(); }

    // The empty name empties the slot. A name that cannot be written (MediaNameFault) throws
    // std::invalid_argument.
    TEdit SetSlot(TBoardSlot slot, std::string_view name) const;

    void Apply(const TEdit& edit);
    void Undo(const TEdit& edit);

private:
    explicit TBoardDocument(TEditedXML file);
    void readModel();

    TEditedXML file_;
    TBoard board_;
};

// A board file that holds `board` and nothing else: the XML declaration, root "config" and its
// eleven elements in slot order, an empty slot as an empty element (a piece without "imaxe"),
// indented two spaces, LF line ends. Throws std::invalid_argument for a name that cannot be
// written.
std::string WriteNewBoardFile(const TBoard& board);
