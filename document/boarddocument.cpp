// The board file's eleven slots and their edit.

#include "boarddocument.h"

#include <algorithm>
#include <stdexcept>

#include "layoutread.h"
#include "layoutsplices.h"
#include "writtennames.h"

namespace {

// Indexed by the integer value of TBoardSlot, so this order must follow the enum's; kLabels and
// kOrder keep the same order, and a new slot needs all three and kBoardSlots.
constexpr const char* kElements[kBoardSlots] = {"imaxefondo", "logo",    "botonson", "axuda",
                                                "tabol",      "marcador", "crono",    "botonpreguntas",
                                                "marco",      "peza1",    "peza2"};
constexpr const char* kLabels[kBoardSlots] = {"Fondo",      "Logotipo",  "Botón do son", "Axuda",
                                              "Taboleiro",  "Marcador",  "Cronómetro",   "Botón das preguntas",
                                              "Marco",      "Peza 1",    "Peza 2"};
// The sibling order InsertInOrder uses to place a missing element among the root's children.
constexpr std::string_view kOrder[] = {"imaxefondo", "logo",  "botonson", "axuda",
                                                            "tabol",      "marcador", "crono", "botonpreguntas",
                                                            "marco",      "peza1", "peza2"};

// Only the pieces keep their picture in a nested "imaxe"; every other slot's picture is its
// element's own content.
bool isPiece(TBoardSlot slot) { return slot == TBoardSlot::Piece1 || slot == TBoardSlot::Piece2; }

void checkMediaName(std::string_view name)
{
    // Called before a name is put into any splice or text, so a bad name throws with nothing
    // changed.
    if (MediaNameFault(name))
        throw std::invalid_argument("a media name that cannot be written: " + std::string(name));
}

} // namespace

// The slot's value indexes the tables directly, so it must be one of the eleven enumerators.
const char* BoardSlotLabel(TBoardSlot slot) { return kLabels[static_cast<int>(slot)]; }
const char* BoardSlotElement(TBoardSlot slot) { return kElements[static_cast<int>(slot)]; }

// readModel runs at once, so Model() matches the bytes from construction on.
TBoardDocument::TBoardDocument(TEditedXML file) : file_(std::move(file)) { readModel(); }

std::optional<TBoardDocument> TBoardDocument::Open(std::string bytes, TXMLRead& read)
{
    std::optional<TEditedXML> file = TEditedXML::Read(TXMLFileKind::Board, std::move(bytes), read);
    if (!file)
        return std::nullopt;
    return TBoardDocument(std::move(*file));
}

TBoardDocument TBoardDocument::New(const TBoard& board)
{
    TXMLRead read;
    // New reads back the text it just wrote; a refusal means WriteNewBoardFile wrote bytes the
    // reader rejects, a logic error rather than bad input.
    std::optional<TBoardDocument> document = Open(WriteNewBoardFile(board), read);
    if (!document)
        throw std::logic_error("a new board file the reader refuses: " + read.error);
    return std::move(*document);
}

void TBoardDocument::readModel()
{
    const std::string_view text = file_.Bytes();
    const TLaidNode& root = file_.Layout().Root();
    // Reset first, so a slot whose element an edit removed reads as empty instead of keeping its
    // old name.
    board_ = TBoard();
    for (int s = 0; s < kBoardSlots; ++s) {
        // Only the first element of each name counts; for a piece, a peza1 or peza2 without
        // "imaxe" leaves the slot empty.
        const TLaidNode* e = FirstChild(root, kElements[s]);
        if (e && isPiece(static_cast<TBoardSlot>(s)))
            e = FirstChild(*e, "imaxe");
        if (e)
            board_[static_cast<std::size_t>(s)] = ContentOf(*e, text);
    }
}

std::vector<std::string> TBoardDocument::MediaNames() const
{
    std::vector<std::string> names;
    // Empty slots are skipped and a repeat keeps its first slot's place: background and frame both
    // "a.png" give one "a.png" at the background's position.
    for (const std::string& name : board_)
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

TEdit TBoardDocument::SetSlot(TBoardSlot slot, std::string_view name) const
{
    checkMediaName(name);
    const std::string_view text = file_.Bytes();
    const TLaidNode& root = file_.Layout().Root();
    // SetSlot only builds splices against the current bytes; nothing changes until Apply, and the
    // edit throws if applied to other bytes.
    const TSplicer splicer(text, file_.Layout());
    const std::string element = BoardSlotElement(slot);
    const std::string picture = "<imaxe>" + std::string(name) + "</imaxe>";
    const TLaidNode* e = FirstChild(root, element);
    std::vector<TSplice> splices;
    // A plain slot keeps its element and only clears or replaces its content; a missing element
    // with an empty name gives an empty edit, and with a name a new element is inserted at its
    // kOrder place.
    if (!isPiece(slot)) {
        if (e)
            splices.push_back(name.empty() ? splicer.ClearContent(*e) : splicer.SetContent(*e, name));
        else if (!name.empty())
            splices.push_back(
                splicer.InsertInOrder(root, kOrder, element, {{0, "<" + element + ">" + std::string(name) + "</" + element + ">"}}));
        return TEdit(std::move(splices));
    }
    // A piece's picture is its "imaxe", which goes with the picture: an empty one would name
    // the file's folder.
    const TLaidNode* image = e ? FirstChild(*e, "imaxe") : nullptr;
    // A present "imaxe" is replaced or, for the empty name, removed whole while peza stays; a peza
    // without "imaxe" gets one appended; a missing peza is inserted with its "imaxe"; an empty
    // name with no "imaxe" gives an empty edit.
    if (image)
        splices.push_back(name.empty() ? splicer.Remove(*image) : splicer.SetContent(*image, name));
    else if (e && !name.empty())
        splices.push_back(splicer.Append(*e, {{0, picture}}));
    else if (!name.empty())
        splices.push_back(splicer.InsertInOrder(root, kOrder, element,
                                                {{0, "<" + element + ">"}, {1, picture}, {0, "</" + element + ">"}}));
    return TEdit(std::move(splices));
}

void TBoardDocument::Apply(const TEdit& edit)
{
    // file_.Apply throws before changing the bytes when the edit does not fit, so readModel runs
    // only on bytes that changed and board_ stays in step.
    file_.Apply(edit);
    readModel();
}

void TBoardDocument::Undo(const TEdit& edit)
{
    file_.Undo(edit);
    readModel();
}

std::string WriteNewBoardFile(const TBoard& board)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n";
    for (int s = 0; s < kBoardSlots; ++s) {
        const std::string& name = board[static_cast<std::size_t>(s)];
        checkMediaName(name);
        const std::string element = kElements[s];
        // Piece1 "p.png" writes "  <peza1>\n    <imaxe>p.png</imaxe>\n  </peza1>\n"; an empty Logo
        // writes "  <logo></logo>\n".
        if (!isPiece(static_cast<TBoardSlot>(s)))
            out += "  <" + element + ">" + name + "</" + element + ">\n";
        else if (name.empty())
            out += "  <" + element + ">\n  </" + element + ">\n";
        else
            out += "  <" + element + ">\n    <imaxe>" + name + "</imaxe>\n  </" + element + ">\n";
    }
    out += "</config>\n";
    return out;
}
