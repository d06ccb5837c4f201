// The questions and board pickers: every outcome of a pick, on both buttons.
#include <optional>

#include <QFile>

#include <QLineEdit>
#include <QToolButton>

#include "formfixture.h"

namespace {

struct Picker {
    const char* name;
    const char* button;
    const char* edit;
    const char* state;       // the row's state line, which shows what the list holds
    const char* notThisKind; // what the state says of a file of another root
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
    "SpeedButton2",
    "Edit1",
    "estadopreg",
    "Non é un arquivo de preguntas",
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
    "SpeedButton3",
    "Edit2",
    "estadotab",
    "Non é un arquivo de taboleiro",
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
    const char* state;     // what the row says after: "scanned", "not this kind", "error"
    int errorLine;         // for "error": the reader's line, 0 for a file that cannot be read
};

const PickCase pickCases[] = {
    {"dialog cancelled", true, Content::Good, false, false, "scanned", 0},
    {"expected root", false, Content::Good, true, false, "scanned", 0},
    {"another root", false, Content::OtherRoot, false, false, "not this kind", 0},
    {"root in other letter case", false, Content::RootInOtherCase, false, false, "not this kind", 0},
    {"comment before the root", false, Content::CommentFirst, false, false, "not this kind", 0},
    {"malformed file", false, Content::Malformed, false, true, "error", 1},
    {"file deleted after the choice", false, Content::None, false, true, "error", 0},
    {"empty file: loads with no nodes", false, Content::Empty, false, false, "not this kind", 0},
};

class XMLPickerTest : public FormTest, public testing::WithParamInterface<const Picker*> {};

TEST_P(XMLPickerTest, EveryOutcomeOfAPick)
{
    const Picker& picker = *GetParam();
    for (const PickCase& c : pickCases) {
        SCOPED_TRACE(c.name);
        form = std::make_unique<TForm1>(dialogs, programDir);
        dialogs = TScriptedDialogs{};

        // An earlier pick, so that each case shows what it keeps and what it replaces.
        const QString earlier = Write(QStringLiteral("antes/a.xml"), picker.good);
        dialogs.fileAnswers.push_back(earlier);
        Button(picker.button)->click();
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
        QString stateWhileMessageShown;
        dialogs.whileMessageShown = [&](const TScriptedDialogs::Message&) { stateWhileMessageShown = State(picker.state); };
        Button(picker.button)->click();
        dialogs.whileMessageShown = nullptr;

        ASSERT_EQ(dialogs.filesShown.size(), 2u);
        EXPECT_EQ(dialogs.filesShown[1].filter, QStringLiteral("*.xml|*.xml;*.XML|*.*|*.*"));
        // The one open-file dialog starts on the file chosen last.
        EXPECT_EQ(dialogs.filesShown[1].fileName, earlier);

        const QString wantPath = c.cancel ? earlier : chosen;
        const std::string wantFolder = c.cancel ? Folder(QStringLiteral("antes")) : Folder(QStringLiteral("agora"));
        // The row's files are those named in the one picked last, from its folder.
        EXPECT_EQ(Line(picker.edit)->text(), wantPath);
        // The list, as the row's files show it: each the picked file's folder and a name. A
        // file that was not scanned lists nothing: a click on its row says why instead.
        const std::size_t messagesBefore = dialogs.messages.size();
        if (c.cancel || c.scanned) {
            std::vector<std::string> wantList;
            for (const std::string& m : picker.media)
                wantList.push_back(wantFolder + m);
            EXPECT_EQ(FilesNamedBy(picker.state), wantList);
        } else {
            const std::size_t shownBefore = dialogs.gameFiles.size();
            Button(picker.state)->click();
            EXPECT_EQ(dialogs.gameFiles.size(), shownBefore);
            ASSERT_EQ(dialogs.messages.size(), messagesBefore + 1);
            EXPECT_TRUE(dialogs.messages.back().text.startsWith(State(picker.state) + QStringLiteral(": ") + chosen))
                << dialogs.messages.back().text.toStdString();
            dialogs.messages.pop_back();
        }

        // What the file was found to be, as the row says it: every name is of a missing file.
        const std::string state = c.state;
        QString wantState;
        if (state == "scanned")
            wantState = QStringLiteral("%1 arquivos: %1 non existen").arg(picker.media.size());
        else if (state == "not this kind")
            wantState = QString::fromUtf8(picker.notThisKind);
        else if (c.content == Content::None)
            wantState = QStringLiteral("Erro no arquivo (non existe)");
        else
            wantState = c.errorLine > 0 ? QStringLiteral("Erro no arquivo (liña %1)").arg(c.errorLine)
                                        : QStringLiteral("Erro no arquivo");
        EXPECT_EQ(State(picker.state), wantState);

        if (c.message) {
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Erro no arquivo :") + chosen);
            EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("vimbrasto"));
            EXPECT_EQ(dialogs.messages[0].icon, TMessageIcon::None);
            // The row already says so while the message waits for its answer.
            EXPECT_EQ(stateWhileMessageShown.toStdString(), wantState.toStdString());
        } else {
            EXPECT_TRUE(dialogs.messages.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothPickers, XMLPickerTest, testing::Values(&questionsPicker, &boardPicker),
                         [](const testing::TestParamInfo<const Picker*>& info) { return std::string(info.param->name); });

using XMLPickerStateTest = FormTest;

// Each pick reads into the one document: a board pick replaces the questions file's tree
// but leaves the questions list, and what its row says, alone.
TEST_F(XMLPickerStateTest, EachPickReplacesTheDocumentButOnlyItsOwnList)
{
    const QString questions = Write(QStringLiteral("p/preguntas.xml"), questionsPicker.good);
    const QString board = Write(QStringLiteral("t/taboleiro.xml"), boardPicker.good);
    dialogs.fileAnswers = {questions, board};
    Button("SpeedButton2")->click();
    Button("SpeedButton3")->click();
    std::vector<std::string> wantQuestions, wantBoard;
    for (const std::string& m : questionsPicker.media)
        wantQuestions.push_back(Folder(QStringLiteral("p")) + m);
    for (const std::string& m : boardPicker.media)
        wantBoard.push_back(Folder(QStringLiteral("t")) + m);
    EXPECT_EQ(FilesNamedBy("estadopreg"), wantQuestions);
    EXPECT_EQ(FilesNamedBy("estadotab"), wantBoard);
    EXPECT_EQ(State("estadopreg"), QStringLiteral("4 arquivos: 4 non existen"));
    EXPECT_EQ(State("estadotab"), QStringLiteral("2 arquivos: 2 non existen"));
    EXPECT_TRUE(dialogs.messages.empty());
}

} // namespace
