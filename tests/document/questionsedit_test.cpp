// Edits of a questions file: the model they give, and the only lines they change.
#include <gtest/gtest.h>

#include "documentfixture.h"
#include "questionsdocument.h"

namespace {

std::string sample() { return ReadTestFile(std::string(QUELVOR_EXAMPLES_DIR) + "/mostra/preguntas.xml"); }

TQuestionsDocument open(const std::string& bytes)
{
    TXMLRead read;
    std::optional<TQuestionsDocument> d = TQuestionsDocument::Open(bytes, read);
    if (!d)
        throw std::runtime_error("not opened: " + read.error);
    return std::move(*d);
}

struct TEditCase {
    const char* what;
    std::function<TEdit(const TQuestionsDocument&)> make;
    TChangedLines lines;
};

} // namespace

TEST(QuestionsDocument, ReadsTheSampleGame)
{
    const TQuestionsDocument d = open(sample());
    EXPECT_EQ(d.Model().name, "Mostra");
    EXPECT_EQ(d.Model().sounds, (std::array<std::string, 3>{"media/intro.mp3", "media/ben.mp3", "media/mal.mp3"}));
    ASSERT_EQ(d.Model().questions.size(), 2u);
    EXPECT_EQ(d.Model().questions[0],
              (TQuestion{"media/árbore grande.png", "media/pregunta1.mp3", {"media/acerto.mp3", "media/erro.mp3"}}));
    EXPECT_EQ(d.Model().questions[1].picture, "media/castelo.png");
}

// Each edit of the sample changes only the lines of what it changes, and its undo gives the
// file back; saved, the reader and the scan find the model's media.
TEST(QuestionsDocument, EachEditChangesOnlyItsLines)
{
    const std::vector<TEditCase> cases = {
        {"name", [](auto& d) { return d.SetName("Xogo \"A\" & <B>"); },
         {{"<xogo nome=\"Mostra\">\n"}, {"<xogo nome=\"Xogo &quot;A&quot; &amp; &lt;B>\">\n"}}},
        {"intro", [](auto& d) { return d.SetSound(TGameSound::Intro, "media/ola.mp3"); },
         {{"  <intro son=\"media/intro.mp3\"/>\n"}, {"  <intro son=\"media/ola.mp3\"/>\n"}}},
        {"no mal", [](auto& d) { return d.SetSound(TGameSound::Wrong, ""); },
         {{"  <mal son=\"media/mal.mp3\"/>\n"}, {"  <mal son=\"\"/>\n"}}},
        {"add two in the middle", [](auto& d) { return d.AddQuestions(1, {"media/a.png", "media/b c.png"}); },
         {{},
          {"    <pregunta>\n", "      <imaxe>media/a.png</imaxe>\n", "    </pregunta>\n", "    <pregunta>\n",
           "      <imaxe>media/b c.png</imaxe>\n", "    </pregunta>\n"}}},
        {"add at the end", [](auto& d) { return d.AddQuestions(2, {"media/z.png"}); },
         {{}, {"    <pregunta>\n", "      <imaxe>media/z.png</imaxe>\n", "    </pregunta>\n"}}},
        {"remove the first", [](auto& d) { return d.RemoveQuestions({0}); },
         {{"    <pregunta>\n", "      <imaxe>media/árbore grande.png</imaxe>\n", "      <son>media/pregunta1.mp3</son>\n",
           "      <ben son=\"media/acerto.mp3\"/>\n", "      <mal son=\"media/erro.mp3\"/>\n", "    </pregunta>\n"},
          {}}},
        {"picture", [](auto& d) { return d.SetPicture(1, "media/torre.png"); },
         {{"      <imaxe>media/castelo.png</imaxe>\n"}, {"      <imaxe>media/torre.png</imaxe>\n"}}},
        {"no question sound", [](auto& d) { return d.SetQuestionSound(0, ""); },
         {{"      <son>media/pregunta1.mp3</son>\n"}, {}}},
        {"no right answer sound", [](auto& d) { return d.SetAnswerSound(1, TAnswerSound::Right, ""); },
         {{"      <ben son=\"media/acerto.mp3\"/>\n"}, {}}},
    };
    const std::string bytes = sample();
    const TTempFolder folder;
    for (const TEditCase& c : cases) {
        SCOPED_TRACE(c.what);
        TQuestionsDocument d = open(bytes);
        const TEdit edit = c.make(d);
        d.Apply(edit);
        EXPECT_TRUE(ReplacesLines(bytes, d.Bytes(), c.lines)) << ChangedLines(bytes, d.Bytes());
        SaveAndExpectScan(d, folder / "preguntas.xml");
        d.Undo(edit);
        EXPECT_EQ(d.Bytes(), bytes);
    }
}

TEST(QuestionsDocument, MovesAQuestionWithEverythingItHolds)
{
    const std::string bytes = sample();
    TQuestionsDocument d = open(bytes);
    const TQuestions before = d.Model();
    const TEdit down = d.MoveQuestion(0, 1);
    d.Apply(down);
    EXPECT_EQ(d.Model().questions, (std::vector<TQuestion>{before.questions[1], before.questions[0]}));
    // The same lines, in the other order.
    const std::vector<std::string> lines = LinesWithEnds(d.Bytes());
    EXPECT_EQ(lines[7], "    <pregunta>\n");
    EXPECT_EQ(lines[8], "      <imaxe>media/castelo.png</imaxe>\n");
    EXPECT_EQ(lines[14], "      <imaxe>media/árbore grande.png</imaxe>\n");
    EXPECT_EQ(Sorted(LinesWithEnds(d.Bytes())), Sorted(LinesWithEnds(bytes)));
    // Back up again with the move the other way: the file is as it was.
    d.Apply(d.MoveQuestion(1, 0));
    EXPECT_EQ(d.Bytes(), bytes);
}

TEST(QuestionsDocument, EditsOfAFileWrittenOtherwiseKeepItsWays)
{
    // CRLF lines and a byte order mark; a question with what the model does not show; a root
    // without attributes, which the scan passes over until the editor gives it its name.
    const std::string bytes = "\xEF\xBB\xBF<xogo>\r\n\t<preguntas>\r\n\t\t<pregunta nivel=\"2\">\r\n"
                              "\t\t\t<texto>Onde?</texto>\r\n\t\t</pregunta>\r\n\t</preguntas>\r\n</xogo>\r\n";
    TQuestionsDocument d = open(bytes);
    const TEdit edit = d.SetPicture(0, "p.png");
    d.Apply(edit);
    EXPECT_EQ(d.Bytes(), "\xEF\xBB\xBF<xogo nome=\"\">\r\n\t<preguntas>\r\n\t\t<pregunta nivel=\"2\">\r\n"
                         "\t\t\t<imaxe>p.png</imaxe>\r\n\t\t\t<texto>Onde?</texto>\r\n\t\t</pregunta>\r\n\t</preguntas>\r\n"
                         "</xogo>\r\n");
    const TTempFolder folder;
    SaveAndExpectScan(d, folder / "q.xml");
    d.Apply(d.AddQuestions(1, {"q.png"}));
    d.Apply(d.SetSound(TGameSound::Right, "ben.mp3"));
    EXPECT_EQ(d.Bytes(), "\xEF\xBB\xBF<xogo nome=\"\">\r\n\t<ben son=\"ben.mp3\"/>\r\n\t<preguntas>\r\n"
                         "\t\t<pregunta nivel=\"2\">\r\n\t\t\t<imaxe>p.png</imaxe>\r\n\t\t\t<texto>Onde?</texto>\r\n"
                         "\t\t</pregunta>\r\n\t\t<pregunta>\r\n\t\t\t<imaxe>q.png</imaxe>\r\n\t\t</pregunta>\r\n"
                         "\t</preguntas>\r\n</xogo>\r\n");
    SaveAndExpectScan(d, folder / "q.xml");
}

TEST(QuestionsDocument, AFileOnOneLineIsEditedWithinIt)
{
    const std::string bytes = "<xogo nome='x'><preguntas><pregunta><imaxe>a.png</imaxe></pregunta></preguntas></xogo>";
    TQuestionsDocument d = open(bytes);
    d.Apply(d.AddQuestions(0, {"b.png"}));
    d.Apply(d.SetAnswerSound(1, TAnswerSound::Wrong, "m.mp3"));
    EXPECT_EQ(d.Bytes(), "<xogo nome='x'><preguntas><pregunta><imaxe>b.png</imaxe></pregunta><pregunta><imaxe>a.png"
                         "</imaxe><mal son=\"m.mp3\"/></pregunta></preguntas></xogo>");
    d.Apply(d.SetName("it's"));
    EXPECT_EQ(d.Model().name, "it's");
    EXPECT_TRUE(d.Bytes().starts_with("<xogo nome='it&apos;s'>"));
}

// A name the file would have to escape, or the scan would trim, is refused, not written as
// another; so is a question that is not there.
TEST(QuestionsDocument, RefusesWhatCannotBeWritten)
{
    const TQuestionsDocument d = open(sample());
    for (const char* name : {"a&b.png", "a<b.png", "a\"b.png", "o'neill.png", " a.png", "a.png ", "a\nb.png",
                             "\xC3(.png"})
        EXPECT_THROW(d.SetPicture(0, name), std::invalid_argument) << name;
    EXPECT_THROW(d.AddQuestions(0, {"ok.png", "a&b.png"}), std::invalid_argument);
    EXPECT_THROW(d.SetSound(TGameSound::Intro, "a&amp;b.mp3"), std::invalid_argument);
    EXPECT_THROW(d.SetPicture(2, "ok.png"), std::invalid_argument);
    EXPECT_THROW(d.AddQuestions(3, {"ok.png"}), std::invalid_argument);
    EXPECT_THROW(d.MoveQuestion(0, 2), std::invalid_argument);
    EXPECT_THROW(d.SetName("a\tb"), std::invalid_argument);
}

// A file the reader refuses is not opened: the reader's message and line say why; a file of
// the other kind is not opened either.
TEST(QuestionsDocument, AFileTheReaderRefusesIsNotOpened)
{
    TXMLRead read;
    EXPECT_FALSE(TQuestionsDocument::Open("<xogo nome=\"a\">\n\n\n  <intro son=\"a.mp3/>\n</xogo>\n", read));
    EXPECT_EQ(read.outcome, TXMLPickOutcome::NotLoaded);
    EXPECT_EQ(read.error, "Missing quote for an attribute's value.");
    EXPECT_EQ(read.line, 6);
    EXPECT_FALSE(TQuestionsDocument::Open("<config/>", read));
    EXPECT_EQ(read.outcome, TXMLPickOutcome::WrongRoot);
}

TEST(QuestionsDocument, AnEditMadeForOtherBytesIsRefused)
{
    TQuestionsDocument d = open(sample());
    const TQuestionsDocument other = open(sample());
    const TEdit stale = other.SetPicture(1, "x.png");
    d.Apply(d.RemoveQuestions({0}));
    const std::string now = d.Bytes();
    EXPECT_THROW(d.Apply(stale), std::logic_error);
    EXPECT_EQ(d.Bytes(), now);
}
