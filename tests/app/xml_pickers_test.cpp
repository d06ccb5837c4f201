// The questions and board pickers: every outcome of a pick, on both buttons.
#include <optional>

#include <QFile>

#include <QLineEdit>
#include <QToolButton>

#include "formfixture.h"

namespace {

struct Picker {
    const char* name;
    QToolButton* TForm1::*button;
    QLineEdit* TForm1::*edit;
    std::unique_ptr<TMediaList> TForm1::*list;
    std::string TForm1::*folder;
    const char* root;
    QByteArray good;                  // a file the picker scans
    std::vector<std::string> media;   // what it names, in list order
    QByteArray otherRoot;             // the other picker's kind of file
    const char* otherRootName;
    QByteArray rootInOtherCase;
    const char* rootInOtherCaseName;
};

const Picker questionsPicker{
    "questions",
    &TForm1::SpeedButton2,
    &TForm1::Edit1,
    &TForm1::listapreg,
    &TForm1::dirpreg,
    "xogo",
    "<xogo titulo=\"Animais\"><intro son=\"sons/ola.mp3\"/><preguntas><pregunta>"
    "<imaxe>imaxes/Gato.png</imaxe><son>sons/miau.mp3</son><ben son=\"sons/ben.mp3\"/>"
    "</pregunta></preguntas></xogo>",
    {"imaxes/Gato.png", "sons/ben.mp3", "sons/miau.mp3", "sons/ola.mp3"},
    "<config><logo>logo.png</logo></config>",
    "config",
    "<Xogo titulo=\"a\"><intro son=\"x.mp3\"/></Xogo>",
    "Xogo",
};

const Picker boardPicker{
    "board",
    &TForm1::SpeedButton3,
    &TForm1::Edit2,
    &TForm1::listatab,
    &TForm1::dirtab,
    "config",
    "<config><imaxefondo>fondo.jpg</imaxefondo><peza1><imaxe>fichas/a.png</imaxe></peza1></config>",
    {"fichas/a.png", "fondo.jpg"},
    "<xogo titulo=\"a\"><intro son=\"x.mp3\"/></xogo>",
    "xogo",
    "<CONFIG><logo>logo.png</logo></CONFIG>",
    "CONFIG",
};

enum class Content { None, Good, OtherRoot, RootInOtherCase, CommentFirst, Malformed, Empty };

struct PickCase {
    const char* name;
    bool cancel;
    Content content;       // None: the chosen file no longer exists
    bool scanned;          // the list holds what the new file names
    bool message;          // "Erro no arquivo :" shown
    const char* document;  // what docxml holds after: "" empty, "root", "other", "case", "comment", "earlier"
};

const PickCase pickCases[] = {
    {"dialog cancelled", true, Content::Good, false, false, "earlier"},
    {"expected root", false, Content::Good, true, false, "root"},
    {"another root", false, Content::OtherRoot, false, false, "other"},
    {"root in other letter case", false, Content::RootInOtherCase, false, false, "case"},
    {"comment before the root", false, Content::CommentFirst, false, false, "comment"},
    {"malformed file", false, Content::Malformed, false, true, ""},
    {"file deleted after the choice", false, Content::None, false, true, ""},
    {"empty file: loads with no nodes", false, Content::Empty, false, false, ""},
};

std::string describe(const TXMLDoc& doc)
{
    if (doc.Nodes().Count() == 0)
        return "";
    const TXMLNode& first = doc.Nodes().Items(0);
    if (first.Kind() == TXMLNodeKind::xnComment)
        return "comment";
    return first.Kind() == TXMLNodeKind::xnElement ? "element " + std::string(first.Name()) : "other";
}

class XMLPickerTest : public FormTest, public testing::WithParamInterface<const Picker*> {};

TEST_P(XMLPickerTest, EveryOutcomeOfAPick)
{
    const Picker& picker = *GetParam();
    for (const PickCase& c : pickCases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<TForm1>(dialogs, programDir);
        dialogs = TScriptedDialogs{};
        TForm1& f = *form;

        // An earlier pick, so that each case shows what it keeps and what it replaces.
        const QString earlier = Write(QStringLiteral("antes/a.xml"), picker.good);
        dialogs.fileAnswers.push_back(earlier);
        (f.*picker.button)->click();
        ASSERT_EQ(dialogs.messages.size(), 0u);

        QByteArray bytes;
        switch (c.content) {
        case Content::None:
        case Content::Good:
            bytes = picker.good;
            break;
        case Content::OtherRoot:
            bytes = picker.otherRoot;
            break;
        case Content::RootInOtherCase:
            bytes = picker.rootInOtherCase;
            break;
        case Content::CommentFirst:
            bytes = "<!-- feito a man -->" + picker.good;
            break;
        case Content::Malformed:
            bytes = QByteArray("<") + picker.root + "><a></" + picker.root + ">";
            break;
        case Content::Empty:
            break;
        }
        const QString chosen = Write(QStringLiteral("agora/b.xml"), bytes);
        if (c.content == Content::None) {
            ASSERT_TRUE(QFile::remove(chosen));
        }
        dialogs.fileAnswers.push_back(c.cancel ? std::nullopt : std::optional<QString>(chosen));
        (f.*picker.button)->click();

        ASSERT_EQ(dialogs.filesShown.size(), 2u);
        EXPECT_EQ(dialogs.filesShown[1].filter, QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*"));
        // The one open-file dialog starts on the file chosen last.
        EXPECT_EQ(dialogs.filesShown[1].fileName, earlier);

        const QString wantPath = c.cancel ? earlier : chosen;
        const std::string wantFolder = c.cancel ? Folder(QStringLiteral("antes")) : Folder(QStringLiteral("agora"));
        EXPECT_EQ((f.*picker.edit)->text(), wantPath);
        EXPECT_EQ(f.*picker.folder, wantFolder);
        std::vector<std::string> wantList;
        if (c.cancel || c.scanned)
            for (const std::string& m : picker.media)
                wantList.push_back(wantFolder + m);
        EXPECT_EQ(Entries(*(f.*picker.list)), wantList);

        std::string wantDocument;
        const std::string doc = c.document;
        if (doc == "earlier" || doc == "root")
            wantDocument = std::string("element ") + picker.root;
        else if (doc == "other")
            wantDocument = std::string("element ") + picker.otherRootName;
        else if (doc == "case")
            wantDocument = std::string("element ") + picker.rootInOtherCaseName;
        else
            wantDocument = doc;
        EXPECT_EQ(describe(*f.docxml), wantDocument);

        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Erro no arquivo :") + chosen);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("vimbrasto"));
            EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::None);
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPickers, XMLPickerTest, testing::Values(&questionsPicker, &boardPicker),
                         [](const testing::TestParamInfo<const Picker*>& info) { return std::string(info.param->name); });

using XMLPickerStateTest = FormTest;

// Each pick reads into the one document: a board pick replaces the questions file's tree
// but leaves the questions list alone.
TEST_F(XMLPickerStateTest, EachPickReplacesTheDocumentButOnlyItsOwnList)
{
    const QString questions = Write(QStringLiteral("p/preguntas.xml"), questionsPicker.good);
    const QString board = Write(QStringLiteral("t/taboleiro.xml"), boardPicker.good);
    dialogs.fileAnswers = {questions, board};
    form->SpeedButton2->click();
    form->SpeedButton3->click();
    EXPECT_EQ(form->listapreg->Count(), 4);
    EXPECT_EQ(form->listatab->Count(), 2);
    EXPECT_EQ(describe(*form->docxml), "element config");
    EXPECT_EQ(form->dirpreg, Folder(QStringLiteral("p")));
    EXPECT_EQ(form->dirtab, Folder(QStringLiteral("t")));
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
