// The message table: every identifier's text and key, and how "%s" places are filled.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "xmlparser.h"

namespace {

// One row per message: its enum value, the identifier expected from XMLMessageIdentifier (and used
// to build its key), and the exact text XMLMessageText and a bare RaiseXML must give.
struct MessageRow {
    TXMLMessage id;
    const char* identifier;
    const char* text;
};

// In table order; the texts are the reader's interface, so they are spelled out here
// rather than read back from the table under test.
const MessageRow kMessages[] = {
    {TXMLMessage::sdeclwrong, "sdeclwrong",
     "The xml declaration must have 'version' and 'encoding' and/or 'standalone' in this order."},
    {TXMLMessage::sdeclverunknown, "sdeclverunknown", "Unsupported XML version, must be '1.0'."},
    {TXMLMessage::sdeclencwrong, "sdeclencwrong", "Wrong XML encoding declaration."},
    {TXMLMessage::sdeclsdwrong, "sdeclsdwrong", "Wrong XML standalone declaration, must be 'yes' or 'no'."},
    {TXMLMessage::sdeclpos, "sdeclpos", "The xml declaration must be on the first line and first character."},
    {TXMLMessage::spitargetmissing, "spitargetmissing", "Processing Instruction target name missing."},
    {TXMLMessage::spitargetxml, "spitargetxml", "Processing Instruction target name is 'xml'."},
    {TXMLMessage::spitargetwrong, "spitargetwrong", "Processing Instruction target name is not valid."},
    {TXMLMessage::scommentwrong, "scommentwrong", "Illegal sequence '--' in comment."},
    {TXMLMessage::scdatawrong, "scdatawrong", "Illegal sequence ']]>' in CDATA."},
    {TXMLMessage::srefmissingend, "srefmissingend", "Missing reference end ';'."},
    {TXMLMessage::srefwrong, "srefwrong", "Reference name is not valid."},
    {TXMLMessage::sattrequal, "sattrequal", "Missing equal sign for an attribute."},
    {TXMLMessage::sattrquote, "sattrquote", "Missing quote for an attribute's value."},
    {TXMLMessage::sattrdouble, "sattrdouble", "Attribute %s already used."},
    {TXMLMessage::sattrempty, "sattrempty", "Attribute's name is empty."},
    {TXMLMessage::smainempty, "smainempty", "The main xml document is empty."},
    {TXMLMessage::smissingendtag, "smissingendtag", "End of tag '%s' missing (%s)."},
    {TXMLMessage::swrongname, "swrongname", "Imposible abrir o libro."},
};

// The enum must run from 0 to XMLMessageCount-1 in the order of kMessages, so each row's array
// position equals its cast id. The ASSERT stops the test when the counts differ, because position
// checks would then mean nothing.
TEST(XmlMessages, TableHasNineteenMessagesInOrder)
{
    ASSERT_EQ(std::size(kMessages), static_cast<std::size_t>(XMLMessageCount));
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
        EXPECT_EQ(static_cast<std::size_t>(kMessages[i].id), i) << kMessages[i].identifier;
}

// For each row, the three lookups must agree. The text is verbatim, and the key is "xmlparser."
// followed by the identifier, e.g. "xmlparser.sattrdouble".
TEST(XmlMessages, TextIdentifierAndKeyOfEachMessage)
{
    for (const MessageRow& row : kMessages) {
        // Labels any failure with the row's identifier, so a mismatch inside the loop names its
        // message.
        SCOPED_TRACE(row.identifier);
        EXPECT_EQ(XMLMessageText(row.id), row.text);
        EXPECT_EQ(XMLMessageIdentifier(row.id), row.identifier);
        EXPECT_EQ(XMLMessageKey(row.id), std::string("xmlparser.") + row.identifier);
    }
}

// A bare RaiseXML throws an EXMLException whose what() is the raw text with every "%s" left in
// place, e.g. "Attribute %s already used." for sattrdouble.
TEST(XmlMessages, RaisingGivesTheTextUnfilled)
{
    for (const MessageRow& row : kMessages) {
        SCOPED_TRACE(row.identifier);
        try {
            RaiseXML(row.id);
            // Reached only when RaiseXML returned normally, which counts as a failure.
            ADD_FAILURE() << "nothing raised";
        } catch (const EXMLException& e) {
            EXPECT_EQ(std::string(e.what()), row.text);
        }
    }
}

// sdtdnothandled is a separate text checked on its own; the loop shows it equals no text in the
// table.
TEST(XmlMessages, DtdTextStandsOutsideTheTable)
{
    EXPECT_EQ(sdtdnothandled, "DTD not handle in this version.");
    for (const MessageRow& row : kMessages)
        EXPECT_NE(XMLMessageText(row.id), sdtdnothandled);
}

TEST(XmlMessages, ExceptionIsItsMessageAndFileErrorsAreApart)
{
    // Compile-time checks: EXMLException is a std::runtime_error, and neither exception type
    // derives from the other, so a handler for one never catches the other.
    static_assert(std::is_base_of_v<std::runtime_error, EXMLException>);
    static_assert(!std::is_base_of_v<EXMLException, EXMLFileError>);
    static_assert(!std::is_base_of_v<EXMLFileError, EXMLException>);
    // Built directly, the exception carries exactly the string it was given.
    EXPECT_STREQ(EXMLException("as given").what(), "as given");
}

// A message id, the zero, one or two arguments passed for it, and the exact filled text expected.
struct FormatCase {
    TXMLMessage id;
    std::vector<std::string> args;
    const char* expected;
};

// Places are filled in order, one argument each, and the inserted text is not scanned again. So an
// argument holding "%s" stays literal, and an empty argument leaves the two spaces around its
// place touching.
TEST(XmlMessages, FillingPlacesLeftToRight)
{
    const FormatCase cases[] = {
        {TXMLMessage::smissingendtag, {"<a>", "</a>"}, "End of tag '<a>' missing (</a>)."},
        {TXMLMessage::smissingendtag, {"<", ">"}, "End of tag '<' missing (>)."},
        {TXMLMessage::smissingendtag, {"<![CDATA[", "]]>"}, "End of tag '<![CDATA[' missing (]]>)."},
        {TXMLMessage::smissingendtag, {"<?xml", "?>"}, "End of tag '<?xml' missing (?>)."},
        {TXMLMessage::sattrdouble, {"id"}, "Attribute id already used."},
        // An argument is placed as it is, even when it holds "%s" itself.
        {TXMLMessage::sattrdouble, {"%s"}, "Attribute %s already used."},
        {TXMLMessage::smissingendtag, {"%s", "x"}, "End of tag '%s' missing (x)."},
        {TXMLMessage::sattrdouble, {""}, "Attribute  already used."},
        // A message without places is its text.
        {TXMLMessage::smainempty, {}, "The main xml document is empty."},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.expected);
        // Views into c.args, or empty views when the argument is absent; each is passed only in
        // the switch branch whose size shows it exists.
        const std::string_view a0 = c.args.size() > 0 ? std::string_view(c.args[0]) : std::string_view();
        const std::string_view a1 = c.args.size() > 1 ? std::string_view(c.args[1]) : std::string_view();
        std::string filled;
        // The brace list's length is fixed at each call, so the argument count picks the call. Any
        // size of two or more passes the first two.
        switch (c.args.size()) {
        case 0: filled = XMLFormat(c.id, {}); break;
        case 1: filled = XMLFormat(c.id, {a0}); break;
        default: filled = XMLFormat(c.id, {a0, a1}); break;
        }
        EXPECT_EQ(filled, c.expected);
        // RaiseXMLFmt must throw with the same filled text XMLFormat returned for the same
        // arguments.
        try {
            switch (c.args.size()) {
            case 0: RaiseXMLFmt(c.id, {}); break;
            case 1: RaiseXMLFmt(c.id, {a0}); break;
            default: RaiseXMLFmt(c.id, {a0, a1}); break;
            }
            ADD_FAILURE() << "nothing raised";
        } catch (const EXMLException& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

// These messages come from outside the table. The depth message must mention the limit 256, and
// the number message must quote the refused digits, e.g. '99999999999'.
TEST(XmlMessages, OurOwnMessagesSayWhatHappened)
{
    EXPECT_EQ(XMLMaxDepth, 256);
    const std::string depth = XMLDepthMessage();
    EXPECT_NE(depth.find("256"), std::string::npos) << depth;
    const std::string number = XMLNumberMessage("99999999999");
    EXPECT_NE(number.find("'99999999999'"), std::string::npos) << number;
    // Neither message may coincide with any table text, so the two can be told apart from table
    // messages.
    for (const MessageRow& row : kMessages) {
        EXPECT_NE(depth, XMLMessageText(row.id));
        EXPECT_NE(number, XMLMessageText(row.id));
    }
}

} // namespace
