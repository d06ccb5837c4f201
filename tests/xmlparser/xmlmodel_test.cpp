// The node tree on its own.
//
// Name classes, the checking setters, reference decoding, the owning lists and the
// declaration.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "refusal.h"
#include "treedump.h"
#include "xmlparser.h"

namespace {

// A message's table text as a std::string, so it compares directly with what refusal returns.
std::string msg(TXMLMessage id) { return std::string(XMLMessageText(id)); }

// ---- name classes

TEST(XmlNames, ClassesHoldExactlyTheirRanges)
{
    // True when b lies inside any of the inclusive [lo, hi] pairs.
    auto inRanges = [](int b, std::initializer_list<std::pair<int, int>> ranges) {
        for (auto [lo, hi] : ranges)
            if (b >= lo && b <= hi)
                return true;
        return false;
    };
    // Every byte value 0..255 is checked, so each class is exactly its ranges. Start bytes are
    // ':', 'A'-'Z', '_', 'a'-'z' and 0xC0-0xFF without 0xD7 and 0xF7. Name bytes add '-', '.', the
    // digits and 0xB7.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const bool start = inRanges(b, {{0x3A, 0x3A}, {0x41, 0x5A}, {0x5F, 0x5F}, {0x61, 0x7A},
                                        {0xC0, 0xD6}, {0xD8, 0xF6}, {0xF8, 0xFF}});
        const bool more = start || inRanges(b, {{0x2D, 0x2E}, {0x30, 0x39}, {0xB7, 0xB7}});
        EXPECT_EQ(NameStartChars(static_cast<unsigned char>(b)), start);
        EXPECT_EQ(NameChars(static_cast<unsigned char>(b)), more);
    }
}

// Validity is judged byte by byte: the first byte must be a start byte and each later byte a name
// byte. So "\xC3\xA9" fails on 0xA9, "\xB7a" fails on its first byte, and the empty string fails.
TEST(XmlNames, IsValidName)
{
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"a", true},         {"a:b", true},        {":x", true},          {"_1", true},
        {"a-b.c", true},     {"xml", true},        {"\xC0\xFF", true},    {"a\xB7", true},
        {"", false},         {"1a", false},        {"-a", false},         {".a", false},
        {"a b", false},      {"a\tb", false},      {"\xB7" "a", false},   {"\xC3\xA9", false},
        {"\xD7", false},     {"a\xF7", false},     {"a/", false},         {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidName(c.text), c.valid) << '\'' << c.text << '\'';
}

// ---- TXMLNode.SetName

struct SetNameCase {
    TXMLNodeKind kind;
    std::string text;
    std::string error; // empty: accepted
};

// Each case starts from a node named "before". Comments refuse "--" anywhere and a trailing '-',
// so "-" alone fails. CData refuses "]]>". Processing instructions need a valid name other than
// "xml" in any letter case. Elements and text nodes take any text.
TEST(XmlNode, SetNameRulesPerKind)
{
    const std::string comment = msg(TXMLMessage::scommentwrong);
    const std::string cdata = msg(TXMLMessage::scdatawrong);
    const std::string target = msg(TXMLMessage::spitargetwrong);
    const SetNameCase cases[] = {
        {TXMLNodeKind::xnComment, "a-b", ""},
        {TXMLNodeKind::xnComment, " x ", ""},
        {TXMLNodeKind::xnComment, "-a", ""},
        {TXMLNodeKind::xnComment, "a--b", comment},
        {TXMLNodeKind::xnComment, "--", comment},
        {TXMLNodeKind::xnComment, "ab-", comment},
        {TXMLNodeKind::xnComment, "-", comment},
        {TXMLNodeKind::xnCData, "a]]b", ""},
        {TXMLNodeKind::xnCData, "]>", ""},
        {TXMLNodeKind::xnCData, "a]]>b", cdata},
        {TXMLNodeKind::xnCData, "]]>", cdata},
        {TXMLNodeKind::xnProcessingInstruction, "xml-stylesheet", ""},
        {TXMLNodeKind::xnProcessingInstruction, "xmlx", ""},
        {TXMLNodeKind::xnProcessingInstruction, "XmL", target},
        {TXMLNodeKind::xnProcessingInstruction, "xml", target},
        {TXMLNodeKind::xnProcessingInstruction, "XML", target},
        {TXMLNodeKind::xnProcessingInstruction, "1abc", target},
        {TXMLNodeKind::xnProcessingInstruction, "a b", target},
        {TXMLNodeKind::xnProcessingInstruction, "\xC3\xA9", target},
        {TXMLNodeKind::xnElement, "not a name--]]>", ""},
        {TXMLNodeKind::xnText, "--]]>-", ""},
    };
    for (const SetNameCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(int(c.kind)) + " '" + c.text + "'");
        TXMLDoc doc;
        TXMLNode& node = *doc.CreateNode(c.kind);
        node.SetName("before");
        // refusal gives "" when the call returns and the exception's message when it throws; on
        // refusal the old name must remain.
        EXPECT_EQ(refusal([&] { node.SetName(c.text); }), c.error);
        EXPECT_EQ(node.Name(), c.error.empty() ? c.text : "before");
    }
}

TEST(XmlNode, SetNameToTheSameTextChecksNothing)
{
    // A fresh processing instruction's empty target is no name, yet setting it again is
    // accepted, because it equals the empty Name; so is an empty comment on a fresh node.
    // (No other text a setter refuses can stand in a Name: the reader writes only texts that
    // keep the setters' rules.)
    TXMLDoc doc;
    TXMLNode& pi = *doc.CreateNode(TXMLNodeKind::xnProcessingInstruction);
    EXPECT_EQ(refusal([&] { pi.SetName(""); }), "");
    EXPECT_EQ(pi.Name(), "");
    TXMLNode& comment = *doc.CreateNode(TXMLNodeKind::xnComment);
    EXPECT_EQ(refusal([&] { comment.SetName(""); }), "");
}

// ---- TXMLNode.SetValue on text nodes

struct DecodeCase {
    std::string text;
    std::string name;  // when accepted
    std::string value; // when accepted
    std::string error; // empty: accepted
};

// Parameterised over kDecodeCases; each case hands its text to SetValue on a fresh text node.
class XmlTextDecoding : public ::testing::TestWithParam<DecodeCase> {};

// For a text node, Value keeps the trimmed raw text with its references, and Name gets the
// decoded, trimmed text. A refused text changes neither, so the old name and value seeded here
// must both survive.
TEST_P(XmlTextDecoding, SetValue)
{
    const DecodeCase& c = GetParam();
    TXMLDoc doc;
    TXMLNode& node = *doc.CreateNode(TXMLNodeKind::xnText);
    node.SetValue("old value");
    node.SetName("old name");
    EXPECT_EQ(refusal([&] { node.SetValue(c.text); }), c.error);
    if (c.error.empty()) {
        EXPECT_EQ(node.Name(), c.name);
        EXPECT_EQ(node.Value(), c.value);
    } else {
        EXPECT_EQ(node.Name(), "old name");
        EXPECT_EQ(node.Value(), "old value");
    }
}

// Makes gtest show each generated case as its quoted input text.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << '\'' << c.text << '\''; }

// Used for a reference whose name is not valid, as in "&;", "&1a;", "&#;" or "&#x;".
const std::string kRefWrong = "Reference name is not valid.";
// Used when a numeric reference stops at anything but ';', as in "&#12 ;" or "&#1a;", and also
// when "&#" is followed by an uppercase 'X'.
const std::string kRefMissingEnd = "Missing reference end ';'.";

// The five predefined entities and decimal or lowercase-x hex references are replaced, and unknown
// or differently cased names stay as written. A '&' with no later ';' is dropped ("R&D" gives
// "RD"). A code above 255 keeps its low byte: 321 = 0x141 gives 'A' and 256 gives NUL. Codes above
// 2147483647 get XMLNumberMessage with the digits, without any 0x prefix.
const DecodeCase kDecodeCases[] = {
    {" a &lt; b ", "a < b", "a &lt; b", ""},
    {"&lt;&gt;&amp;&apos;&quot;", "<>&'\"", "&lt;&gt;&amp;&apos;&quot;", ""},
    {"&amp;lt;", "&lt;", "&amp;lt;", ""},
    {"&LT;", "&LT;", "&LT;", ""},
    {"&copy;", "&copy;", "&copy;", ""},
    {"&a:b-c;", "&a:b-c;", "&a:b-c;", ""},
    {"&#x41;&#66;&#321;", "ABA", "&#x41;&#66;&#321;", ""},
    {"&#xff;&#XA;", "", "", kRefMissingEnd},
    {"&#x4a;&#x4A;", "JJ", "&#x4a;&#x4A;", ""},
    {"&#0000000065;", "A", "&#0000000065;", ""},
    {"&#2147483647;", "\xFF", "&#2147483647;", ""},
    {"&#x7FFFFFFF;", "\xFF", "&#x7FFFFFFF;", ""},
    {"&#2147483648;", "", "", XMLNumberMessage("2147483648")},
    {"&#x80000000;", "", "", XMLNumberMessage("80000000")},
    {"&#99999999999999999999;", "", "", XMLNumberMessage("99999999999999999999")},
    {"R&D", "RD", "R&D", ""},
    {"a &", "a", "a &", ""},
    {"& a", "a", "& a", ""},
    {"a & b; c", "", "", kRefWrong},
    {"&;", "", "", kRefWrong},
    {"&1a;", "", "", kRefWrong},
    {"&#;", "", "", kRefWrong},
    {"&#x;", "", "", kRefWrong},
    {"&#12", "", "", kRefMissingEnd},
    {"&#X41;", "", "", kRefMissingEnd},
    {"&#", "", "", kRefMissingEnd},
    {"&#x", "", "", kRefMissingEnd},
    {"&#12 ;", "", "", kRefMissingEnd},
    {"&#1a;", "", "", kRefMissingEnd},
    // Both ends lose every byte up to 32; the decoded text is trimmed after decoding.
    {"\x01\t x \r\n\x1F", "x", "x", ""},
    {"&#32;x&#9;", "x", "&#32;x&#9;", ""},
    {"&#1;&#32;", "", "&#1;&#32;", ""},
    {"a\xC3\xA9\x7F", "a\xC3\xA9\x7F", "a\xC3\xA9\x7F", ""},
    {"a&#256;b&#x141;", std::string("a\0bA", 4), "a&#256;b&#x141;", ""},
};

// Each entry of kDecodeCases becomes one SetValue case of the References suite.
INSTANTIATE_TEST_SUITE_P(References, XmlTextDecoding, ::testing::ValuesIn(kDecodeCases));

// Only text nodes decode. On element, comment and CData nodes SetValue leaves Value and Name
// empty, while a processing instruction stores the text verbatim, untrimmed and unchecked. That
// includes " &#; x ", which a text node would refuse.
TEST(XmlNode, SetValueOfOtherKinds)
{
    TXMLDoc doc;
    for (TXMLNodeKind kind : {TXMLNodeKind::xnElement, TXMLNodeKind::xnComment, TXMLNodeKind::xnCData}) {
        TXMLNode& node = *doc.CreateNode(kind);
        node.SetValue("&lt; x");
        EXPECT_EQ(node.Value(), "");
        EXPECT_EQ(node.Name(), "");
    }
    TXMLNode& pi = *doc.CreateNode(TXMLNodeKind::xnProcessingInstruction);
    pi.SetValue(" &#; x ");
    EXPECT_EQ(pi.Value(), " &#; x ");
    EXPECT_EQ(pi.Name(), "");
}

// Setting the Value the node already holds skips decoding, so the Name set by hand in between is
// kept.
TEST(XmlNode, SetValueToTheSameTextDecodesNothing)
{
    TXMLDoc doc;
    TXMLNode& node = *doc.CreateNode(TXMLNodeKind::xnText);
    node.SetValue("a &lt; b");
    node.SetName("kept");
    EXPECT_EQ(refusal([&] { node.SetValue("a &lt; b"); }), "");
    EXPECT_EQ(node.Name(), "kept");
}

// ---- nodes, children, attributes

TEST(XmlNode, ListsExistOnlyOnElements)
{
    // Casts 0..4 reach every kind up to xnProcessingInstruction, asserted below to be 4. Only
    // xnElement gets attribute and child lists, whose child list names the node as owner, and
    // AddChild on any other kind throws std::logic_error.
    for (int k = 0; k <= 4; ++k) {
        const auto kind = static_cast<TXMLNodeKind>(k);
        SCOPED_TRACE(k);
        TXMLDoc doc;
        TXMLNode& node = *doc.CreateNode(kind);
        EXPECT_EQ(node.Kind(), kind);
        EXPECT_EQ(node.Name(), "");
        EXPECT_EQ(node.Value(), "");
        EXPECT_EQ(node.ParentList(), nullptr);
        EXPECT_EQ(node.ChildCount(), 0);
        EXPECT_EQ(node.Child(0), nullptr);
        EXPECT_FALSE(node.HasAttributes());
        if (kind == TXMLNodeKind::xnElement) {
            ASSERT_NE(node.Attributes(), nullptr);
            ASSERT_NE(node.Children(), nullptr);
            EXPECT_EQ(node.Children()->Owner(), &node);
        } else {
            EXPECT_EQ(node.Attributes(), nullptr);
            EXPECT_EQ(node.Children(), nullptr);
            EXPECT_THROW(node.AddChild(TXMLNodeKind::xnText), std::logic_error);
        }
    }
    // The kind enum must stay one byte wide.
    static_assert(sizeof(TXMLNodeKind) == 1);
    EXPECT_EQ(int(TXMLNodeKind::xnProcessingInstruction), 4);
}

// AddChild creates a node, appends it and returns it. Each child's ParentList is its parent's
// Children list, and Child gives null outside 0..ChildCount-1 instead of throwing.
TEST(XmlNode, ChildrenInOrderWithParentList)
{
    TXMLDoc doc;
    TXMLNode& root = *doc.CreateNode(TXMLNodeKind::xnElement);
    root.SetName("r");
    TXMLNode& b = root.AddChild(TXMLNodeKind::xnElement);
    b.SetName("b");
    root.AddChild(TXMLNodeKind::xnComment).SetName("c");
    b.AddChild(TXMLNodeKind::xnText).SetValue(" t ");
    EXPECT_EQ(DumpNode(root), "E{r E{b T{t}{t}} C{c}}");
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.Child(0), &b);
    EXPECT_EQ(b.ParentList(), root.Children());
    EXPECT_EQ(root.Child(-1), nullptr);
    EXPECT_EQ(root.Child(root.ChildCount()), nullptr);
    EXPECT_EQ(b.Child(0)->ParentList(), b.Children());
}

// The document's top-level list has no owner. Add returns the new index and points the node's
// ParentList at the list. Items throws std::out_of_range outside 0..Count-1, but Delete ignores
// such an index.
TEST(XmlNodes, OwningListOperations)
{
    TXMLDoc doc;
    TXMLNodes& nodes = doc.Nodes();
    EXPECT_EQ(nodes.Owner(), nullptr);
    for (const char* name : {"a", "b", "c"}) {
        TXMLNode* node = doc.CreateNode(TXMLNodeKind::xnElement);
        node->SetName(name);
        const int index = nodes.Add(node);
        EXPECT_EQ(index, nodes.Count() - 1);
        EXPECT_EQ(node->ParentList(), &nodes);
    }
    EXPECT_EQ(DumpNodes(nodes), "E{a} E{b} E{c}");
    EXPECT_THROW(nodes.Items(3), std::out_of_range);
    EXPECT_THROW(nodes.Items(-1), std::out_of_range);
    nodes.Delete(3);
    nodes.Delete(-1);
    EXPECT_EQ(DumpNodes(nodes), "E{a} E{b} E{c}");
    nodes.Delete(1);
    EXPECT_EQ(DumpNodes(nodes), "E{a} E{c}");
    nodes.Clear();
    EXPECT_EQ(nodes.Count(), 0);
    EXPECT_THROW(nodes.Items(0), std::out_of_range);
}

// Add refuses an empty name and a name already in the list, compared case-sensitively, so "ID" is
// taken after "id". It neither checks that the name is valid nor decodes the value.
TEST(XmlAttributes, AddRefusesEmptyAndRepeatedNames)
{
    TXMLDoc doc;
    TXMLNode& element = *doc.CreateNode(TXMLNodeKind::xnElement);
    TXMLAttributes& list = *element.Attributes();
    const struct {
        const char* name;
        const char* value;
        std::string error;
    } cases[] = {
        {"id", "1", ""},
        {"ID", "2", ""},
        {"x", "", ""},
        {"id", "3", "Attribute id already used."},
        {"ID", "4", "Attribute ID already used."},
        {"", "5", msg(TXMLMessage::sattrempty)},
        {"1 not checked", "&lt;", ""},
    };
    int expectedCount = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TXMLAttribute* attribute = doc.CreateAttribute(c.name, c.value);
        // Stays -1 unless Add returns.
        int index = -1;
        EXPECT_EQ(refusal([&] { index = list.Add(attribute); }), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(index, expectedCount++);
            EXPECT_EQ(&list.Items(index), attribute);
            // Taken: it cannot go into a list a second time.
            EXPECT_THROW(list.Add(attribute), std::invalid_argument);
        } else {
            // Refused: the caller still holds it, so it is refused again for its name, and
            // the list is as it was.
            EXPECT_EQ(refusal([&] { list.Add(attribute); }), c.error);
        }
        EXPECT_EQ(list.Count(), expectedCount);
    }
    EXPECT_TRUE(element.HasAttributes());
    EXPECT_EQ(DumpNode(element), "E{ @id{1} @ID{2} @x{} @1 not checked{&lt;}}");
}

// Same bounds rules as node lists. After "a" at 0 is deleted, the rest shift down, so the re-added
// "a" lands at index 2.
TEST(XmlAttributes, IndexDeleteAndClear)
{
    TXMLDoc doc;
    TXMLAttributes& list = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
    for (const char* name : {"a", "b", "c"})
        list.Add(doc.CreateAttribute(name, name));
    EXPECT_THROW(list.Items(list.Count()), std::out_of_range);
    EXPECT_THROW(list.Items(-1), std::out_of_range);
    list.Delete(list.Count());
    list.Delete(-1);
    EXPECT_EQ(list.Count(), 3);
    list.Delete(0);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).Name(), "b");
    // A deleted name may be added again.
    EXPECT_EQ(list.Add(doc.CreateAttribute("a", "again")), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

// CreateAttribute stores both texts exactly as given; any checking is left to Add.
TEST(XmlAttributes, CreateStoresBothTextsUnchecked)
{
    TXMLDoc doc;
    const TXMLAttribute& a = *doc.CreateAttribute(" not a name ", " <&> ");
    EXPECT_EQ(a.Name(), " not a name ");
    EXPECT_EQ(a.Value(), " <&> ");
}

// ---- TXMLDeclaration

struct DeclStep {
    // The setter to call, its text, and the expected refusal, "" when it is accepted.
    enum Setter { Version, Encoding, Standalone, Clear } setter;
    std::string text;
    std::string error;
    // The three texts after the step.
    std::string version, encoding, standalone;
};

// Each script runs on a fresh declaration. Version takes only "1.0", standalone only lowercase
// "yes" or "no", and encoding names such as "UTF-8" or "a.b_c-9" but not "-a" or "a b". A
// non-empty encoding or standalone sets an empty version to "1.0" even when that step is refused.
TEST(XmlDeclaration, SettersInSequence)
{
    const std::string ver = msg(TXMLMessage::sdeclverunknown);
    const std::string enc = msg(TXMLMessage::sdeclencwrong);
    const std::string sd = msg(TXMLMessage::sdeclsdwrong);
    using S = DeclStep;
    // Setting the text a field already holds, such as "" on a fresh or cleared declaration, is
    // accepted unchecked. The same "" is refused once a value is held, and a refused step
    // otherwise leaves all three texts as they were.
    const std::vector<std::vector<DeclStep>> scripts = {
        {{S::Encoding, "UTF-8", "", "1.0", "UTF-8", ""}},
        {{S::Encoding, "8bit", enc, "1.0", "", ""}},
        {{S::Encoding, "", "", "", "", ""}},
        {{S::Encoding, "iso-8859-1", "", "1.0", "iso-8859-1", ""},
         {S::Encoding, "", enc, "1.0", "iso-8859-1", ""},
         {S::Encoding, "a.b_c-9", "", "1.0", "a.b_c-9", ""},
         {S::Encoding, "a b", enc, "1.0", "a.b_c-9", ""},
         {S::Encoding, "-a", enc, "1.0", "a.b_c-9", ""},
         {S::Encoding, "\xC3\xA9", enc, "1.0", "a.b_c-9", ""}},
        {{S::Standalone, "Yes", sd, "1.0", "", ""},
         {S::Standalone, "yes", "", "1.0", "", "yes"},
         {S::Standalone, "no", "", "1.0", "", "no"},
         {S::Standalone, "", sd, "1.0", "", "no"},
         {S::Standalone, "NO", sd, "1.0", "", "no"}},
        {{S::Standalone, "", "", "", "", ""}},
        {{S::Version, "1.1", ver, "", "", ""},
         {S::Version, "", "", "", "", ""},
         {S::Version, "1.0", "", "1.0", "", ""},
         {S::Version, "1.0 ", ver, "1.0", "", ""},
         {S::Version, "", ver, "1.0", "", ""}},
        {{S::Encoding, "UTF-8", "", "1.0", "UTF-8", ""},
         {S::Standalone, "yes", "", "1.0", "UTF-8", "yes"},
         {S::Clear, "", "", "", "", ""},
         {S::Version, "", "", "", "", ""},
         {S::Encoding, "", "", "", "", ""},
         {S::Standalone, "", "", "", "", ""}},
    };
    for (std::size_t s = 0; s < scripts.size(); ++s) {
        TXMLDeclaration decl;
        EXPECT_EQ(decl.Version() + decl.Encoding() + decl.Standalone(), "");
        for (std::size_t i = 0; i < scripts[s].size(); ++i) {
            const DeclStep& step = scripts[s][i];
            SCOPED_TRACE("script " + std::to_string(s) + " step " + std::to_string(i) + " '" + step.text + "'");
            const std::string error = refusal([&] {
                switch (step.setter) {
                case S::Version: decl.SetVersion(step.text); break;
                case S::Encoding: decl.SetEncoding(step.text); break;
                case S::Standalone: decl.SetStandalone(step.text); break;
                // Clear never refuses and empties all three texts, after which "" is accepted
                // again by every setter.
                case S::Clear: decl.Clear(); break;
                }
            });
            EXPECT_EQ(error, step.error);
            EXPECT_EQ(decl.Version(), step.version);
            EXPECT_EQ(decl.Encoding(), step.encoding);
            EXPECT_EQ(decl.Standalone(), step.standalone);
        }
    }
}

} // namespace
