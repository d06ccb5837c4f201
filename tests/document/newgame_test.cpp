// A new game written from scratch: the exact files, the same bytes by edits, and a clean check.
#include <gtest/gtest.h>

#include <filesystem>

#include "boarddocument.h"
#include "cli_run.h"
#include "documentfixture.h"
#include "questionsdocument.h"

namespace {

// The name has an ampersand to check escaping; the second game sound is empty, the first question
// has a right-answer sound and an empty wrong one, and the second question has no sounds at all.
TQuestions twoQuestions()
{
    TQuestions m;
    m.name = "Animais & plantas";
    m.sounds = {"media/intro.mp3", "", "media/mal.mp3"};
    m.questions = {{"media/árbore.png", "media/árbore.mp3", {"media/ben.mp3", ""}}, {"media/can.jpg", "", {}}};
    return m;
}

} // namespace

TEST(NewGame, TheQuestionsFileWrittenExactly)
{
    // The three game sounds are always written, an empty one as son=""; inside a question, an
    // empty sound or answer sound is left out; the ampersand becomes &amp; while the accented
    // letters stay as they are.
    EXPECT_EQ(WriteNewQuestionsFile(twoQuestions()), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                     "<xogo nome=\"Animais &amp; plantas\">\n"
                                                     "  <intro son=\"media/intro.mp3\"/>\n"
                                                     "  <ben son=\"\"/>\n"
                                                     "  <mal son=\"media/mal.mp3\"/>\n"
                                                     "  <preguntas>\n"
                                                     "    <pregunta>\n"
                                                     "      <imaxe>media/árbore.png</imaxe>\n"
                                                     "      <son>media/árbore.mp3</son>\n"
                                                     "      <ben son=\"media/ben.mp3\"/>\n"
                                                     "    </pregunta>\n"
                                                     "    <pregunta>\n"
                                                     "      <imaxe>media/can.jpg</imaxe>\n"
                                                     "    </pregunta>\n"
                                                     "  </preguntas>\n"
                                                     "</xogo>\n");
    // New reads back the same model it was given, so the writer and the reader agree on the
    // format.
    EXPECT_EQ(TQuestionsDocument::New(twoQuestions()).Model(), twoQuestions());
}

TEST(NewGame, TheBoardFileWrittenExactly)
{
    TBoard board;
    board[static_cast<int>(TBoardSlot::Background)] = "media/fondo.png";
    board[static_cast<int>(TBoardSlot::Piece2)] = "media/peza 2.png";
    // All eleven slots are written in slot order even when empty; each piece is an element on its
    // own lines, holding an imaxe line only when it has a picture.
    EXPECT_EQ(WriteNewBoardFile(board), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n"
                                        "  <imaxefondo>media/fondo.png</imaxefondo>\n  <logo></logo>\n"
                                        "  <botonson></botonson>\n  <axuda></axuda>\n  <tabol></tabol>\n"
                                        "  <marcador></marcador>\n  <crono></crono>\n"
                                        "  <botonpreguntas></botonpreguntas>\n  <marco></marco>\n"
                                        "  <peza1>\n  </peza1>\n  <peza2>\n    <imaxe>media/peza 2.png</imaxe>\n"
                                        "  </peza2>\n</config>\n");
    EXPECT_EQ(TBoardDocument::New(board).Model(), board);
}

// A game made in the editor from an empty one, edit by edit, is the file the writer writes for
// what it holds: the edits write the same format.
TEST(NewGame, EditsOfAnEmptyGameWriteTheNewFormat)
{
    // The question edits trace as [can], then [árbore, gato, can], then [árbore, can] after
    // removing index 1, which is the model's order.
    TQuestionsDocument d = TQuestionsDocument::New({});
    d.Apply(d.SetName("Animais & plantas"));
    d.Apply(d.AddQuestions(0, {"media/can.jpg"}));
    d.Apply(d.AddQuestions(0, {"media/árbore.png", "media/gato.png"}));
    d.Apply(d.RemoveQuestions({1}));
    d.Apply(d.SetQuestionSound(0, "media/árbore.mp3"));
    d.Apply(d.SetAnswerSound(0, TAnswerSound::Right, "media/ben.mp3"));
    // A wrong-answer sound set and then cleared must leave no trace, like the second question's
    // empty answer sounds in the model.
    d.Apply(d.SetAnswerSound(1, TAnswerSound::Wrong, "media/erro.mp3"));
    d.Apply(d.SetAnswerSound(1, TAnswerSound::Wrong, ""));
    // Wrong is set before Intro and Right never is, yet the bytes match: the sounds go in fixed
    // places whatever the order of the edits.
    d.Apply(d.SetSound(TGameSound::Wrong, "media/mal.mp3"));
    d.Apply(d.SetSound(TGameSound::Intro, "media/intro.mp3"));
    EXPECT_EQ(d.Bytes(), WriteNewQuestionsFile(twoQuestions()));

    TBoardDocument b = TBoardDocument::New({});
    TBoard board;
    for (int s = 0; s < kBoardSlots; ++s) {
        // Slot s gets media/<s>.png, for example slot 0 gets media/0.png, the same names the board
        // given to the writer holds.
        board[static_cast<std::size_t>(s)] = "media/" + std::to_string(s) + ".png";
        b.Apply(b.SetSlot(static_cast<TBoardSlot>(s), board[static_cast<std::size_t>(s)]));
    }
    EXPECT_EQ(b.Bytes(), WriteNewBoardFile(board));
    // Emptying piece 1 drops its imaxe line and emptying the logo leaves an empty element, which
    // is what the writer writes for those empty slots.
    b.Apply(b.SetSlot(TBoardSlot::Piece1, ""));
    b.Apply(b.SetSlot(TBoardSlot::Logo, ""));
    board[static_cast<int>(TBoardSlot::Piece1)] = board[static_cast<int>(TBoardSlot::Logo)] = "";
    EXPECT_EQ(b.Bytes(), WriteNewBoardFile(board));
}

// Twelve questions and a full board, saved beside real media: quelvor-cli check finds every
// medium and says nothing more.
TEST(NewGame, ANewGamePassesTheCheck)
{
    const TTempFolder folder;
    const std::string fixtures = QUELVOR_MEDIA_FIXTURES;
    // Copies a fixture into the folder's media directory under the given name and returns the
    // relative name the documents store.
    const auto media = [&](const std::string& name, const char* fixture) {
        std::filesystem::create_directories(folder.path() / "media");
        std::filesystem::copy_file(fixtures + "/" + fixture, folder / ("media/" + name));
        return "media/" + name;
    };
    TQuestionsDocument d = TQuestionsDocument::New({});
    d.Apply(d.SetName("Xogo novo"));
    std::vector<std::string> pictures;
    for (int i = 1; i <= 12; ++i)
        pictures.push_back(media("foto " + std::to_string(i) + (i % 2 ? ".png" : ".jpg"), i % 2 ? "picture.png" : "picture.jpg"));
    d.Apply(d.AddQuestions(0, pictures));
    d.Apply(d.SetQuestionSound(3, media("pregunta 4.mp3", "sound.mp3")));
    d.Apply(d.SetAnswerSound(5, TAnswerSound::Right, media("moi ben.mp3", "sound.mp3")));
    // Moving the last question to the front puts foto 12.jpg first, as checked after the undo
    // below.
    d.Apply(d.MoveQuestion(11, 0));
    const TEdit removal = d.RemoveQuestions({6});
    // Removing question 6 and undoing it must leave all twelve questions, so the count below
    // checks the undo inside a built game.
    d.Apply(removal);
    d.Undo(removal);
    for (const TGameSound s : {TGameSound::Intro, TGameSound::Right, TGameSound::Wrong})
        d.Apply(d.SetSound(s, media("son " + std::to_string(static_cast<int>(s)) + ".mp3", "sound.mp3")));
    ASSERT_EQ(d.Model().questions.size(), 12u);
    EXPECT_EQ(d.Model().questions[0].picture, "media/foto 12.jpg");

    TBoardDocument b = TBoardDocument::New({});
    for (int s = 0; s < kBoardSlots; ++s)
        b.Apply(b.SetSlot(static_cast<TBoardSlot>(s), media("taboleiro " + std::to_string(s) + ".png", "picture.png")));

    const std::string q = folder / "preguntas.xml", t = folder / "taboleiro.xml";
    SaveAndExpectScan(d, q);
    SaveAndExpectScan(b, t);
    const CliResult r = RunCli({"check", q, t});
    // The 17 media of the questions file are 12 pictures, one question sound, one right-answer
    // sound and three game sounds; the 11 of the board file are one per slot.
    EXPECT_EQ(r.out, q + ": questions file, 17 media\n" + t + ": board file, 11 media\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}
