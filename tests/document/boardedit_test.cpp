// Edits of a board file's eleven slots: the lines they change, and slots the file lacks.
#include <gtest/gtest.h>

#include "boarddocument.h"
#include "documentfixture.h"

namespace {

// Open yields nothing when the reader refuses the bytes; throwing with the reader's error makes
// the test fail with that message instead of dereferencing an empty optional.
TBoardDocument open(const std::string& bytes)
{
    TXMLRead read;
    std::optional<TBoardDocument> d = TBoardDocument::Open(bytes, read);
    if (!d)
        throw std::runtime_error("not opened: " + read.error);
    return std::move(*d);
}

} // namespace

// In the sample every slot has its line: filling it changes that line, emptying it empties the
// element, or takes a piece's picture away; each undone gives the file back.
TEST(BoardDocument, EachSlotChangesItsOwnLine)
{
    // In the sample each slot holds media/<element>.png, except the background, whose file is
    // media/fondo.png, as the check below expects.
    const std::string bytes = ReadTestFile(std::string(QUELVOR_EXAMPLES_DIR) + "/mostra/taboleiro.xml");
    const TTempFolder folder;
    for (int s = 0; s < kBoardSlots; ++s) {
        const TBoardSlot slot = static_cast<TBoardSlot>(s);
        const std::string element = BoardSlotElement(slot);
        const bool piece = slot == TBoardSlot::Piece1 || slot == TBoardSlot::Piece2;
        SCOPED_TRACE(element);
        // Each slot opens a fresh document from the same bytes, so one slot's edits never show in
        // another's changed lines.
        TBoardDocument d = open(bytes);
        const std::string old = d.Model()[static_cast<std::size_t>(s)];
        EXPECT_EQ(old, "media/" + (element == "imaxefondo" ? std::string("fondo") : element) + ".png");
        // A piece keeps its picture in a nested imaxe line indented four spaces; every other slot
        // is its own element, indented two.
        const std::string was = piece ? "    <imaxe>" + old + "</imaxe>\n" : "  <" + element + ">" + old + "</" + element + ">\n";

        const TEdit fill = d.SetSlot(slot, "media/nova.png");
        d.Apply(fill);
        EXPECT_EQ(d.Model()[static_cast<std::size_t>(s)], "media/nova.png");
        const std::string now = piece ? "    <imaxe>media/nova.png</imaxe>\n" : "  <" + element + ">media/nova.png</" + element + ">\n";
        EXPECT_EQ(ChangedLines(bytes, d.Bytes()), (TChangedLines{{was}, {now}}));
        SaveAndExpectScan(d, folder / "taboleiro.xml");
        // The fill is undone before the emptying edit is made, so both edits are measured against
        // the original bytes.
        d.Undo(fill);

        const TEdit empty = d.SetSlot(slot, "");
        d.Apply(empty);
        EXPECT_EQ(d.Model()[static_cast<std::size_t>(s)], "");
        const std::vector<std::string> emptied;
        // Emptying a piece removes its imaxe line and adds nothing, while any other slot keeps its
        // element with empty text.
        EXPECT_EQ(ChangedLines(bytes, d.Bytes()),
                  (TChangedLines{{was}, piece ? emptied : std::vector<std::string>{"  <" + element + "></" + element + ">\n"}}));
        SaveAndExpectScan(d, folder / "taboleiro.xml");
        d.Undo(empty);
        // With both edits undone, the bytes must be the file exactly as read.
        EXPECT_EQ(d.Bytes(), bytes);
    }
}

TEST(BoardDocument, ASlotTheFileLacksIsAddedInItsPlace)
{
    // The file lacks nine slots; those set are inserted in slot order around the two present
    // (background before logo, frame after it, piece 2 before velocidade), and emptying the absent
    // piece 1 writes nothing.
    TBoardDocument d = open("<config>\n  <logo>l.png</logo>\n  <velocidade>3</velocidade>\n</config>\n");
    d.Apply(d.SetSlot(TBoardSlot::Piece2, "p2.png"));
    d.Apply(d.SetSlot(TBoardSlot::Frame, "m.png"));
    d.Apply(d.SetSlot(TBoardSlot::Background, "f.png"));
    d.Apply(d.SetSlot(TBoardSlot::Piece1, ""));
    EXPECT_EQ(d.Bytes(), "<config>\n  <imaxefondo>f.png</imaxefondo>\n  <logo>l.png</logo>\n  <marco>m.png</marco>\n"
                         "  <peza2>\n    <imaxe>p2.png</imaxe>\n  </peza2>\n  <velocidade>3</velocidade>\n</config>\n");
    const TTempFolder folder;
    SaveAndExpectScan(d, folder / "t.xml");
}

TEST(BoardDocument, ASelfClosedSlotAndAPieceWithoutPicture)
{
    // On one line, the self-closed logo is opened around its text with its space kept, and a piece
    // without a picture gets the imaxe element inside it, with no line break added.
    TBoardDocument d = open("<config><logo /><peza1 cor='2'></peza1></config>");
    d.Apply(d.SetSlot(TBoardSlot::Logo, "l.png"));
    d.Apply(d.SetSlot(TBoardSlot::Piece1, "p.png"));
    EXPECT_EQ(d.Bytes(), "<config><logo >l.png</logo><peza1 cor='2'><imaxe>p.png</imaxe></peza1></config>");
    // A name the file would have to escape is refused with invalid_argument, not escaped.
    EXPECT_THROW(d.SetSlot(TBoardSlot::Clock, "a<b.png"), std::invalid_argument);
}
