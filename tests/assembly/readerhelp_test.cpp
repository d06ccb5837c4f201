// What the window and check add to the reader's refusals: an explanation for every message,
// and, for real files, the words and the line that say what to change.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "readerhelp.h"
#include "tempfolder.h"
#include "xmlerrors.h"
#include "xmlfileread.h"

namespace {

// Every message of the reader's table, filled as the reader fills it, has both texts, and no
// two messages share one: a message added to the table without its own explanation fails.
TEST(ReaderHelp, EveryMessageOfTheReaderHasItsOwnExplanation)
{
    // One set per language collects every explanation given so far. Both sets outlive each call of
    // the lambda, so uniqueness is checked across the whole table and across the extra messages
    // after it.
    std::set<std::string> galician, english;
    // The opened construct and its line default to empty and 0, as for a message that points at
    // nothing left open. SCOPED_TRACE tags any failure with the message being checked.
    const auto expectHelp = [&](const std::string& message, const std::string& opened = {}, int line = 0) {
        SCOPED_TRACE(message);
        const TReaderHelp help = ReaderHelp(message, opened, line);
        EXPECT_FALSE(help.galician.empty());
        EXPECT_FALSE(help.english.empty());
        // insert's second is false when the same text is already in the set, so an explanation
        // shared with an earlier message fails here and prints that text.
        EXPECT_TRUE(galician.insert(help.galician).second) << "shared: " << help.galician;
        EXPECT_TRUE(english.insert(help.english).second) << "shared: " << help.english;
    };
    // The table is walked by index from 0 up to XMLMessageCount, so a message added to it is
    // checked with no change to this test. The switch only gives some messages the arguments or
    // context they need.
    for (int i = 0; i < XMLMessageCount; ++i) {
        const auto id = static_cast<TXMLMessage>(i);
        switch (id) {
        case TXMLMessage::sattrdouble: expectHelp(XMLFormat(id, {"son"})); break;
        case TXMLMessage::smissingendtag:
            // Each construct the reader can leave open is told apart.
            expectHelp(XMLFormat(id, {"<preguntas>", "</preguntas>"}), "<preguntas>", 3);
            expectHelp(XMLFormat(id, {"<", ">"}), "<imaxe>", 2);
            expectHelp(XMLFormat(id, {"<!--", "-->"}), "<!--", 4);
            expectHelp(XMLFormat(id, {"<![CDATA[", "]]>"}), "<![CDATA[", 4);
            expectHelp(XMLFormat(id, {"<?", "?>"}), "<?", 4);
            expectHelp(XMLFormat(id, {"<?xml", "?>"}));
            break;
        case TXMLMessage::swrongname:
            expectHelp(std::string(XMLMessageText(id)));
            expectHelp(std::string(XMLMessageText(id)), "<pregunta>", 5);
            break;
        default: expectHelp(std::string(XMLMessageText(id)));
        }
    }
    // These messages come from outside the table but go through the same lambda, so their texts
    // must also differ from every one in the table.
    expectHelp(std::string(sdtdnothandled));
    expectHelp(XMLDepthMessage());
    expectHelp(XMLNumberMessage("99999999999"));
    // A text the reader never produces gets no explanation: the Galician side comes back empty
    // instead of some general text.
    EXPECT_EQ(ReaderHelp("Something no reader says.", "", 0).galician, "");
}

// Real files as an author mistypes them: the reader's message stays its own, and the help
// names what to change and, for something left open, which tag and its line.
TEST(ReaderHelp, RealFaultsSayWhatToChangeAndWhere)
{
    // Each case holds the file's text, the reader's message as it must arrive unchanged, the line
    // the reader reports, and both expected help texts.
    const struct {
        const char* text;
        const char* message; // the reader's, unchanged
        int line;
        const char* galician;
        const char* english;
    } cases[] = {
        {"<xogo a='1>\n<intro/>\n</xogo>\n", "Missing quote for an attribute's value.", 4,
         "falta unha comiña (\") ao principio ou ao final do valor dun atributo",
         "a quote (\") is missing at the start or the end of an attribute's value"},
        {"<xogo a='1'>\n<preguntas>\n<pregunta>\n</pregunt>\n</preguntas>\n</xogo>\n", "Imposible abrir o libro.", 4,
         "esta etiqueta de peche non pecha a etiqueta aberta, <pregunta>, da liña 3: ten que ser </pregunta>, escrita "
         "igual, maiúsculas incluídas",
         "this end tag does not close the open element <pregunta> of line 3: it must be </pregunta>, spelt alike, "
         "letter case included"},
        {"<xogo a='1'>\n\n<preguntas>\n<pregunta/>\n</xogo>\n", "Imposible abrir o libro.", 5,
         "esta etiqueta de peche non pecha a etiqueta aberta, <preguntas>, da liña 3: ten que ser </preguntas>, escrita "
         "igual, maiúsculas incluídas",
         "this end tag does not close the open element <preguntas> of line 3: it must be </preguntas>, spelt alike, "
         "letter case included"},
        {"<xogo a='1'>\n<preguntas>\n", "End of tag '<preguntas>' missing (</preguntas>).", 3,
         "a etiqueta <preguntas>, aberta na liña 2, non se pecha: falta </preguntas> antes do final do arquivo (ou está "
         "mal escrita)",
         "the element <preguntas>, opened on line 2, is never closed: add </preguntas> (or mend its spelling)"},
        {"<xogo a='1'>\n< intro/>\n</xogo>\n", "Imposible abrir o libro.", 2,
         "despois de «<» ten que vir o nome dunha etiqueta; para escribir o carácter < escriba &lt;",
         "a tag's name must follow \"<\": write a lone < as &lt;"},
        {"<xogo a='1'/>\n<!-- notas\nsen rematar\n", "End of tag '<!--' missing (-->).", 4,
         "o comentario «<!--» aberto na liña 2 non se pecha: falta «-->»",
         "the comment, opened on line 2, is never closed: add \"-->\""},
        {"<xogo a='1'\n    b='2'", "End of tag '<' missing (>).", 2,
         "a etiqueta <xogo> da liña 1 non se pecha con «>»: revise que as comiñas dos atributos vaian por parellas",
         "the start tag <xogo> on line 1 has no closing \">\": check that its attributes' quotes come in pairs"},
        {"<xogo a='1' a='2'/>", "Attribute a already used.", 1, "unha etiqueta leva dúas veces o atributo «a»: deixe só un",
         "a tag has the attribute \"a\" twice: keep one"},
        {"<xogo a='1'>Tom &#; Jerry</xogo>", "Reference name is not valid.", 1,
         "despois de «&» ten que vir unha referencia: &amp; &lt; &gt; &quot; &apos; ou &#número; para escribir o "
         "carácter & escriba &amp;",
         "\"&\" must begin a reference (&amp; &lt; &gt; &quot; &apos; or &#number;): write a lone & as &amp;"},
    };
    const TTempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file name is reused, so each case overwrites the previous case's text.
        const std::string file = folder / "f.xml";
        WriteTestFile(file, c.text);
        TXMLDoc doc;
        // The callback does nothing with the kind and node it is handed; only the outcome, error
        // and line of the result are looked at.
        const TXMLRead read = ReadXMLFile(doc, file, std::nullopt, [](TXMLFileKind, const TXMLNode&) {});
        // ASSERT_EQ returns from the whole test, so one case that does load stops every case after
        // it as well.
        ASSERT_EQ(read.outcome, TXMLPickOutcome::NotLoaded);
        EXPECT_EQ(read.error, c.message);
        EXPECT_EQ(read.line, c.line);
        const TReaderHelp help = ReaderHelp(read);
        EXPECT_EQ(help.galician, c.galician);
        EXPECT_EQ(help.english, c.english);
    }
}

} // namespace
