// Every questions and board file kept in the repository, and files written as authors write
// them, saved unchanged byte for byte, and given back byte for byte by the undo of every edit.
#include <gtest/gtest.h>

#include <functional>

#include "boarddocument.h"
#include "corpusfiles.h"
#include "documentfixture.h"
#include "questionsdocument.h"

namespace {

// Questions files with what the editor keeps: comments, attributes and elements the engine
// may read, text between elements, CRLF lines, a byte order mark, tabs, one long line.
const std::vector<std::string> kQuestionsFiles = {
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<xogo nome=\"Proba\" tempo=\"30\">\r\n"
    "  <!-- sons -->\r\n  <intro son=\"s/intro.mp3\" volume=\"5\"/>\r\n  <mal son='s/mal.mp3'></mal>\r\n"
    "  <preguntas orde=\"ao chou\">\r\n    <pregunta nivel=\"1\">\r\n      <imaxe> p/un.png </imaxe>\r\n"
    "      <texto>Que é?</texto>\r\n    </pregunta>\r\n    <!-- a segunda -->\r\n"
    "    <pregunta><imaxe>p/dous.png</imaxe><son>s/dous.mp3</son></pregunta>\r\n  </preguntas>\r\n</xogo>\r\n",
    "<xogo nome='Unha liña'><intro son='i.mp3'/><preguntas><pregunta><imaxe>a.png</imaxe></pregunta>"
    "<pregunta><imaxe>b.png</imaxe><ben son='b.mp3'/></pregunta></preguntas></xogo>",
    "<?xml version=\"1.0\"?>\n<xogo nome=\"Tabs &amp; máis\">\n\t<ben son=\"ben.mp3\"/>\n\t<preguntas>\n"
    "\t\t<pregunta>\n\t\t\t<imaxe>x.png</imaxe>\n\t\t\t<mal son=\"m.mp3\" outro=\"1\"/>\n\t\t</pregunta>\n"
    "\t</preguntas>\n\t<extra><imaxe>non.png</imaxe></extra>\n</xogo>\n<!-- fin -->\n",
    "<xogo nome=\"Baleiro\">\n  <preguntas/>\n</xogo>\n",
    "<xogo nome=\"Sen preguntas\">\n  <intro son=\"i.mp3\"/>\n</xogo>",
};

const std::vector<std::string> kBoardFiles = {
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config ancho=\"800\">\r\n"
    "  <!-- fondo -->\r\n  <imaxefondo>f.png</imaxefondo>\r\n  <logo/>\r\n  <tabol> t.png </tabol>\r\n"
    "  <velocidade>3</velocidade>\r\n  <peza1 cor=\"1\">\r\n    <imaxe>p1.png</imaxe>\r\n    <nome>Un</nome>\r\n"
    "  </peza1>\r\n</config>\r\n",
    "<config><logo>l.png</logo><crono>c.png<!-- ningún --></crono><peza2><imaxe>p2.png</imaxe></peza2></config>",
    "<config>\n</config>\n",
};

std::string exampleFile(const char* name) { return ReadTestFile(std::string(QUELVOR_EXAMPLES_DIR) + "/mostra/" + name); }

// The edits tried on a questions file, each made for the file as it stands.
std::vector<std::function<TEdit(const TQuestionsDocument&)>> questionsEdits()
{
    using D = const TQuestionsDocument&;
    const auto count = [](D d) { return static_cast<int>(d.Model().questions.size()); };
    std::vector<std::function<TEdit(D)>> edits = {
        [](D d) { return d.SetName("Outro & <nome>"); },
        [](D d) { return d.SetSound(TGameSound::Intro, "media/novo intro.mp3"); },
        [](D d) { return d.SetSound(TGameSound::Right, "media/ben novo.mp3"); },
        [](D d) { return d.SetSound(TGameSound::Wrong, ""); },
        [](D d) { return d.AddQuestions(0, {"media/n1.png", "media/n2.png"}); },
        [=](D d) { return d.AddQuestions(count(d), {"media/n3.png"}); },
    };
    const std::vector<std::function<TEdit(D)>> withQuestions = {
        [](D d) { return d.RemoveQuestions({0}); },
        [](D d) { return d.SetPicture(0, "media/outra.png"); },
        [](D d) { return d.SetQuestionSound(0, "media/outro son.mp3"); },
        [](D d) { return d.SetQuestionSound(0, ""); },
        [](D d) { return d.SetAnswerSound(0, TAnswerSound::Right, "media/acerto2.mp3"); },
        [](D d) { return d.SetAnswerSound(0, TAnswerSound::Wrong, ""); },
        [=](D d) { return d.MoveQuestion(0, count(d) - 1); },
        [=](D d) { return d.MoveQuestion(count(d) - 1, 0); },
    };
    edits.insert(edits.end(), withQuestions.begin(), withQuestions.end());
    return edits;
}

std::vector<std::function<TEdit(const TBoardDocument&)>> boardEdits()
{
    std::vector<std::function<TEdit(const TBoardDocument&)>> edits;
    for (int s = 0; s < kBoardSlots; ++s) {
        const TBoardSlot slot = static_cast<TBoardSlot>(s);
        edits.push_back([slot](const TBoardDocument& d) { return d.SetSlot(slot, "media/novo slot.png"); });
        edits.push_back([slot](const TBoardDocument& d) { return d.SetSlot(slot, ""); });
    }
    return edits;
}

// Opens `bytes`, expects them saved unchanged, and each edit that applies to them undone back
// to them; with `scan`, the reader and scan of every edited file saved find the model's media.
template <typename Document, typename Edits>
void roundTrip(const std::string& bytes, const Edits& edits, bool scan, const std::string& source)
{
    SCOPED_TRACE(source);
    TXMLRead read;
    std::optional<Document> document = Document::Open(bytes, read);
    ASSERT_TRUE(document) << read.error;
    const TTempFolder folder;
    const std::string path = folder / "arquivo.xml";
    TFailureReason reason;
    ASSERT_TRUE(document->File().Save(path, reason));
    ASSERT_EQ(ReadTestFile(path), bytes);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        SCOPED_TRACE("edit " + std::to_string(i));
        TEdit edit;
        try {
            edit = edits[i](*document);
        } catch (const std::invalid_argument&) {
            continue; // an index the file has no question for
        } catch (const std::logic_error& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        try {
            document->Apply(edit);
        } catch (const std::logic_error& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(document->Bytes() == bytes, edit.Empty());
        if (scan)
            SaveAndExpectScan(*document, path);
        document->Undo(edit);
        ASSERT_EQ(document->Bytes(), bytes);
    }
}

bool isKind(const std::string& bytes, TXMLFileKind kind)
{
    TXMLDoc doc;
    TMediaList list;
    return ReadXMLText(doc, "", bytes, kind, list).kind == kind;
}

} // namespace

TEST(RoundTrip, TheSampleGame)
{
    roundTrip<TQuestionsDocument>(exampleFile("preguntas.xml"), questionsEdits(), true, "preguntas.xml");
    roundTrip<TBoardDocument>(exampleFile("taboleiro.xml"), boardEdits(), true, "taboleiro.xml");
}

TEST(RoundTrip, FilesWithWhatTheEditorKeeps)
{
    for (const std::string& bytes : kQuestionsFiles)
        roundTrip<TQuestionsDocument>(bytes, questionsEdits(), true, bytes);
    for (const std::string& bytes : kBoardFiles)
        roundTrip<TBoardDocument>(bytes, boardEdits(), true, bytes);
}

// The corpora's files may name a medium twice or in odd places, which the model shows once:
// there the undo and the reader's acceptance are what is held to.
TEST(RoundTrip, EveryQuestionsAndBoardFileOfTheCorpora)
{
    int questions = 0, boards = 0;
    for (const TCorpusText& t : CorpusTexts()) {
        if (isKind(t.bytes, TXMLFileKind::Questions)) {
            ++questions;
            roundTrip<TQuestionsDocument>(t.bytes, questionsEdits(), false, t.source);
        } else if (isKind(t.bytes, TXMLFileKind::Board)) {
            ++boards;
            roundTrip<TBoardDocument>(t.bytes, boardEdits(), false, t.source);
        }
    }
    EXPECT_GT(questions, 20);
    EXPECT_GT(boards, 5);
    RecordProperty("questionsFiles", questions);
    RecordProperty("boardFiles", boards);
}
