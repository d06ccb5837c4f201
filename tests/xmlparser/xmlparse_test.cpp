// The parser: input text in, the tree (or the message) and the line reached out.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "treedump.h"
#include "xmlparser.h"

using namespace std::string_literals;

namespace {

// Expected texts are built through XMLMessageText from the message id, so each table compares
// against whatever text the id maps to and not against a copy of it.
std::string msg(TXMLMessage id) { return std::string(XMLMessageText(id)); }
std::string endTag(const std::string& open, const std::string& expected)
{
    // The opening is passed as the test expects it to be quoted, e.g. endTag("<a>", "</a>") for an
    // element left open and endTag("<", ">") for a start tag cut off before its closing bracket.
    return XMLFormat(TXMLMessage::smissingendtag, {open, expected});
}

// Every case is parsed by a document that already holds a declaration and a tree, so each
// case also shows that nothing of the earlier load survives.
const std::string kEarlier = "<?xml version='1.0' encoding='x' standalone='yes'?><p q='r'><s/></p>";

// Puts a version, encoding, standalone flag and a one-root tree in the document, so a test that
// loads over it can check that none of these survives; in gtest a failed ASSERT here returns only
// from this helper.
void loadEarlier(TXMLDoc& doc)
{
    doc.LoadFromText(kEarlier);
    ASSERT_EQ(doc.Nodes().Count(), 1);
    ASSERT_EQ(doc.Line(), 1);
}

// Renders input bytes printably for parameter names and traces: LF as "\n", any other byte below
// 32 or from 127 up as "\x" with two hex digits, so "\xC3\xA9" prints as \xc3\xa9 and an embedded
// NUL as \x00 instead of cutting the text short.
std::string escaped(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c < 32 || c >= 127) {
            // "\x" plus two hex digits plus the terminator is five bytes, inside the eight here.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// ---- texts that load

struct LoadCase {
    std::string input;
    // The expected DumpNodes text; the cases show a text node as two braces, the first with &lt;
    // and &gt; decoded and the second as written.
    std::string tree;
    // The expected doc.Line() after the load: it starts at 1 and rises by one for each LF the
    // cursor passes, so "<a/>\n" ends on 2.
    int line;
    // The declaration fields default to empty, so a case that omits them also checks that the
    // earlier load's "1.0", "x" and "yes" are gone.
    std::string version = "";
    std::string encoding = "";
    std::string standalone = "";
};

// gtest finds this overload by argument-dependent lookup and uses it to print the parameter in
// failure output, quoted and escaped.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << '\'' << escaped(c.input) << '\''; }

class XmlLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(XmlLoads, TreeDeclarationAndLine)
{
    const LoadCase& c = GetParam();
    TXMLDoc doc;
    loadEarlier(doc);
    // FAIL() returns from the test body, so a refused text skips the tree, line and declaration
    // checks rather than reporting them against a stale document.
    try {
        doc.LoadFromText(c.input);
    } catch (const EXMLException& e) {
        FAIL() << "refused: " << e.what();
    }
    EXPECT_EQ(DumpNodes(doc.Nodes()), c.tree);
    EXPECT_EQ(doc.Line(), c.line);
    EXPECT_EQ(doc.Declaration().Version(), c.version);
    EXPECT_EQ(doc.Declaration().Encoding(), c.encoding);
    EXPECT_EQ(doc.Declaration().Standalone(), c.standalone);
}

const LoadCase kStructure[] = {
    {"<a x='1'> a &lt; b <!--c--></a>\n", "E{a @x{1} T{a < b}{a &lt; b} C{c}}", 2},
    {"<a/>", "E{a}", 1},
    {"<a></a >", "E{a}", 1},
    {"<a></a\t\r\n >", "E{a}", 2},
    {"<a><a></a></a>", "E{a E{a}}", 1},
    {"<a><b><c>t</c></b></a>", "E{a E{b E{c T{t}{t}}}}", 1},
    {"<a>  </a>", "E{a}", 1},
    {"<a>\x01\x1f </a>", "E{a}", 1},
    {"<a>\x01x\x7f</a>", "E{a T{x\x7f}{x\x7f}}", 1},
    {"<a>\n\t\r\n</a>", "E{a}", 3},
    {"<a> x <b/> y </a>", "E{a T{x}{x} E{b} T{y}{y}}", 1},
    {"<a>x<!--c-->y<?p d?>z</a>", "E{a T{x}{x} C{c} T{y}{y} P{p}{d} T{z}{z}}", 1},
    {"<a><![CDATA[<b>&amp;]]></a>", "E{a D{<b>&amp;}}", 1},
    {"<a><![CDATA[]]><![CDATA[ ]] ]]></a>", "E{a D{} D{ ]] }}", 1},
    {"<a><!----></a>", "E{a C{}}", 1},
    {"<a><!-- - --></a>", "E{a C{ - }}", 1},
    {"<a>]]> -- &gt;</a>", "E{a T{]]> -- >}{]]> -- &gt;}}", 1},
    {"<a>&#10;</a>", "E{a T{}{&#10;}}", 1},
    {"<a>&copy; R&D</a>", "E{a T{&copy; RD}{&copy; R&D}}", 1},
    {"<a>\xC3\xA9</a>", "E{a T{\xC3\xA9}{\xC3\xA9}}", 1},
    {"<\xC3\xC0:_.-9\xB7/>", "E{\xC3\xC0:_.-9\xB7}", 1},
    // Attributes: in order, raw, any quote, no blank needed between them.
    {"<a x='1' X='2'/>", "E{a @x{1} @X{2}}", 1},
    {"<a x='1'y=\"2\"/>", "E{a @x{1} @y{2}}", 1},
    {"<a x='&lt;'/>", "E{a @x{&lt;}}", 1},
    {"<a x=\"'<>\" y='\"' z=''/>", "E{a @x{'<>} @y{\"} @z{}}", 1},
    {"<a x = '1'\n/>", "E{a @x{1}}", 2},
    {"<a\nx\n=\n'a\nb'\n>\n</a>", "E{a @x{a\nb}}", 7},
    // Processing instructions: target, then blanks skipped, data up to "?>" as written.
    {"<?xml-stylesheet href='s.css'?><a/>", "P{xml-stylesheet}{href='s.css'} E{a}", 1},
    {"<a><?t  data  ?></a>", "E{a P{t}{data  }}", 1},
    {"<a><?t'x'?><?u?><?xmlish?></a>", "E{a P{t}{'x'} P{u}{} P{xmlish}{}}", 1},
    {"<?p\n\nd\n?><a/>", "P{p}{d\n} E{a}", 4},
    // Top level: comments and instructions on either side of the one root.
    {"<!--c--><?p d?><a/><?q?>", "C{c} P{p}{d} E{a} P{q}{}", 1},
    {"<a/>  <!--c-->", "E{a} C{c}", 1},
    {"<a/>\n\n<!--c-->\n", "E{a} C{c}", 4},
    // Before the first "<" anything is skipped, its line feeds uncounted.
    {"\xEF\xBB\xBF\n\n<a/>", "E{a}", 1},
    {"junk & text\n\n<a/>\n", "E{a}", 2},
    {"\xEF\xBB\xBF<?xml version='1.0'?><a/>", "E{a}", 1, "1.0"},
    // NUL ends the text: nothing after it is read.
    {"<a/>\0<b/><c/>"s, "E{a}", 1},
    {"<a/>\n\0\n\n"s, "E{a}", 2},
    // No bytes, or a NUL first: no nodes, no error, and Line as the earlier load left it.
    {"", "", 1},
    {"\0<a/>"s, "", 1},
    // Line: every LF the cursor passes, CR never.
    {"<a>\n</a>\n", "E{a}", 3},
    {"<a>\r\nx\r\n</a>\r\n", "E{a T{x}{x}}", 4},
    {"<a>\rx\r</a>\r", "E{a T{x}{x}}", 1},
    {"<a><!--\n\n--><![CDATA[\n]]>x\ny</a>", "E{a C{\n\n} D{\n} T{x\ny}{x\ny}}", 5},
};

// Each array gets its own instantiation prefix, so a failing case is named by table and index.
INSTANTIATE_TEST_SUITE_P(Structure, XmlLoads, ::testing::ValuesIn(kStructure));

// An empty encoding or standalone value is accepted and leaves the field empty, as the fourth and
// fifth cases show.
const LoadCase kDeclarations[] = {
    {"<?xml version='1.0'?><a/>", "E{a}", 1, "1.0"},
    {"<?xml version=\"1.0\"?><a/>", "E{a}", 1, "1.0"},
    {"<?xml\tversion='1.0'?><a/>", "E{a}", 1, "1.0"},
    {"<?xml version='1.0' encoding=''?><a/>", "E{a}", 1, "1.0"},
    {"<?xml version='1.0' standalone=''?><a/>", "E{a}", 1, "1.0"},
    {"<?xml version='1.0' encoding='UTF-8'?><a/>", "E{a}", 1, "1.0", "UTF-8"},
    {"<?xml version='1.0' encoding=\"iso-8859-1\" standalone='no'?><a/>", "E{a}", 1, "1.0", "iso-8859-1", "no"},
    {"<?xml version='1.0' standalone=\"yes\"?><a/>", "E{a}", 1, "1.0", "", "yes"},
    {"<?xml version='1.0'encoding='x'standalone='yes'?><a/>", "E{a}", 1, "1.0", "x", "yes"},
    {"<?xml version = '1.0' encoding = 'x' standalone = 'no' ?><a/>", "E{a}", 1, "1.0", "x", "no"},
    // The one blank after "<?xml" passes uncounted; every other blank of it counts.
    {"<?xml\nversion='1.0'?><a/>", "E{a}", 1, "1.0"},
    {"<?xml version\n=\n'1.0'\nencoding\n=\n'x'\n?>\n<a/>", "E{a}", 8, "1.0", "x"},
};

INSTANTIATE_TEST_SUITE_P(Declaration, XmlLoads, ::testing::ValuesIn(kDeclarations));

// ---- texts that fail

struct FailCase {
    // Compared byte for byte with e.what().
    std::string input;
    std::string message;
    // Where the cursor stood when the parser gave up: for most tag faults the line the fault is
    // on, for a text cut off at its end the line of that end.
    int line;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << '\'' << escaped(c.input) << '\''; }

class XmlFails : public ::testing::TestWithParam<FailCase> {};

// ADD_FAILURE, unlike FAIL, lets the test go on, so a text that wrongly loads is still checked for
// its line and for an empty document.
TEST_P(XmlFails, MessageLineAndAnEmptyDocument)
{
    const FailCase& c = GetParam();
    TXMLDoc doc;
    loadEarlier(doc);
    try {
        doc.LoadFromText(c.input);
        ADD_FAILURE() << "loaded: " << DumpNodes(doc.Nodes());
    } catch (const EXMLException& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(doc.Line(), c.line);
    // A failed load leaves no nodes and no declaration fields even though loadEarlier filled all
    // of them, so a failure never shows a mix of old and new content.
    EXPECT_EQ(doc.Nodes().Count(), 0);
    EXPECT_EQ(doc.Declaration().Version(), "");
    EXPECT_EQ(doc.Declaration().Encoding(), "");
    EXPECT_EQ(doc.Declaration().Standalone(), "");
}

// Anything but comments and instructions after the root, a second root included, gives smainempty
// like a text with no root; "<!DOCTYPE" needs a blank after it, or the name read fails with
// swrongname.
const FailCase kTopLevel[] = {
    {"   ", msg(TXMLMessage::smainempty), 1},
    {"\n\n", msg(TXMLMessage::smainempty), 1},
    {"no markup at all", msg(TXMLMessage::smainempty), 1},
    {"<!--c-->\n<?p?>\n", msg(TXMLMessage::smainempty), 3},
    {"<a/><b/>", msg(TXMLMessage::smainempty), 1},
    {"<a/>x", msg(TXMLMessage::smainempty), 1},
    {"<a/>\n</a>", msg(TXMLMessage::smainempty), 2},
    {"<a/><![CDATA[x]]>", msg(TXMLMessage::smainempty), 1},
    {"<a/><!DOCTYPEx>", msg(TXMLMessage::smainempty), 1},
    {"<!--c-->x<a/>", msg(TXMLMessage::smainempty), 1},
    {"<!DOCTYPE a><a/>", "DTD not handle in this version.", 1},
    {"<!DOCTYPE\na><a/>", "DTD not handle in this version.", 1},
    {"<a/>\n<!DOCTYPE a>", "DTD not handle in this version.", 2},
    {"<!DOCTYPE", msg(TXMLMessage::swrongname), 1},
    {"<!DOCTYPEa><a/>", msg(TXMLMessage::swrongname), 1},
    {"</a>", msg(TXMLMessage::swrongname), 1},
    {"<![CDATA[x]]><a/>", msg(TXMLMessage::swrongname), 1},
    {"< a/>", msg(TXMLMessage::swrongname), 1},
    {"<1a/>", msg(TXMLMessage::swrongname), 1},
};

INSTANTIATE_TEST_SUITE_P(TopLevel, XmlFails, ::testing::ValuesIn(kTopLevel));

// The declaration takes exactly one blank after "<?xml", then version, encoding and standalone in
// that order, each name in lower case; an unknown name or a wrong order is reported as a
// declaration never closed with "?>".
const FailCase kDeclarationFaults[] = {
    {"<?xml version=\"1.0'?><a/>", msg(TXMLMessage::sattrquote), 1},
    {"<?xml version='1.1'?><a/>", msg(TXMLMessage::sdeclverunknown), 1},
    {"<?xml version='1.00'?><a/>", msg(TXMLMessage::sattrquote), 1},
    {"<?xml version='1.", msg(TXMLMessage::sdeclverunknown), 1},
    {"<?xml version='", msg(TXMLMessage::sattrquote), 1},
    {"<?xml version=1.0?><a/>", msg(TXMLMessage::sattrquote), 1},
    {"<?xml version'1.0'?><a/>", msg(TXMLMessage::sattrequal), 1},
    {"<?xml  version='1.0'?><a/>", msg(TXMLMessage::sdeclwrong), 1},
    {"<?xml encoding='x'?><a/>", msg(TXMLMessage::sdeclwrong), 1},
    {"<?xml Version='1.0'?><a/>", msg(TXMLMessage::sdeclwrong), 1},
    {"<?xml version='1.0' standalone='yes' encoding='x'?><a/>", endTag("<?xml", "?>"), 1},
    {"<?xml version='1.0' other='x'?><a/>", endTag("<?xml", "?>"), 1},
    {"<?xml version='1.0'", endTag("<?xml", "?>"), 1},
    {"<?xml version='1.0' encoding='UTF-8?><a/>", msg(TXMLMessage::sattrquote), 1},
    {"<?xml version='1.0' encoding=UTF-8?><a/>", msg(TXMLMessage::sattrquote), 1},
    {"<?xml version='1.0' encoding 'x'?><a/>", msg(TXMLMessage::sattrequal), 1},
    {"<?xml version='1.0' encoding='8bit'?><a/>", msg(TXMLMessage::sdeclencwrong), 1},
    {"<?xml version='1.0' standalone='Yes'?><a/>", msg(TXMLMessage::sdeclsdwrong), 1},
    // Line feeds inside the values pass uncounted.
    {"<?xml version='\n1.'?><a/>", msg(TXMLMessage::sdeclverunknown), 1},
    {"<?xml version='1.0' encoding='a\nb'?><a/>", msg(TXMLMessage::sdeclencwrong), 1},
    {"<?xml version='1.0' standalone='y\nes'?><a/>", msg(TXMLMessage::sdeclsdwrong), 1},
    {"<?xml version='1.0' encoding='a\n\n", msg(TXMLMessage::sattrquote), 1},
    {"<?xml version='1.0'?>", msg(TXMLMessage::smainempty), 1},
    // A declaration anywhere but at the first "<" is a processing instruction named xml.
    {"<!--c--><?xml version='1.0'?><a/>", msg(TXMLMessage::sdeclpos), 1},
    {"<?xml version='1.0'?>\n<?xml version='1.0'?><a/>", msg(TXMLMessage::sdeclpos), 2},
    {"<?xml?><a/>", msg(TXMLMessage::sdeclpos), 1},
    {"<a><?xml version='1.0'?></a>", msg(TXMLMessage::sdeclpos), 1},
    {"<?XML version='1.0'?><a/>", msg(TXMLMessage::spitargetxml), 1},
    {"<a><?Xml?></a>", msg(TXMLMessage::spitargetxml), 1},
};

INSTANTIATE_TEST_SUITE_P(Declaration, XmlFails, ::testing::ValuesIn(kDeclarationFaults));

// The open element's own tag is quoted in the end-tag message, e.g. "<b>" when "<a>\n<b>\n" ends
// inside b, and Line is where the text ran out, here 3.
const FailCase kElementFaults[] = {
    {"<a>", endTag("<a>", "</a>"), 1},
    {"<a>\n<b>\n", endTag("<b>", "</b>"), 3},
    {"<a>\nx\n", endTag("<a>", "</a>"), 3},
    {"<a><b></a>", msg(TXMLMessage::swrongname), 1},
    {"<ab></a>", msg(TXMLMessage::swrongname), 1},
    {"<a></A>", msg(TXMLMessage::swrongname), 1},
    {"<a></ a>", msg(TXMLMessage::swrongname), 1},
    {"<a><!DOCTYPE a></a>", msg(TXMLMessage::swrongname), 1},
    {"<a><!x></a>", msg(TXMLMessage::swrongname), 1},
    {"<a>\n< b/></a>", msg(TXMLMessage::swrongname), 2},
    {"<a / >", endTag("<", ">"), 1},
    {"<a", endTag("<", ">"), 1},
    {"<a x='1'", endTag("<", ">"), 1},
    {"<a x='1'/", endTag("<", ">"), 1},
    {"<a\xC3\xA9/>", endTag("<", ">"), 1},
    {"<a>\0</a>"s, endTag("<a>", "</a>"), 1},
    {"<a><b>\n\0</b></a>"s, endTag("<b>", "</b>"), 2},
    // An end tag with the open element's name that goes on otherwise: a wrong name while
    // more follows, an element left open when the text ends after it (and its blanks,
    // which are looked over, not counted).
    {"<a></ab>", msg(TXMLMessage::swrongname), 1},
    {"<a></ab></a>", msg(TXMLMessage::swrongname), 1},
    {"<a></a x>", msg(TXMLMessage::swrongname), 1},
    {"<a></a/>", msg(TXMLMessage::swrongname), 1},
    {"<a></a", endTag("<a>", "</a>"), 1},
    {"<a></a \n\n", endTag("<a>", "</a>"), 1},
    {"<a><b></b></a\n", endTag("<a>", "</a>"), 1},
    {"<a><b></b\0></b></a>"s, endTag("<b>", "</b>"), 1},
};

INSTANTIATE_TEST_SUITE_P(Element, XmlFails, ::testing::ValuesIn(kElementFaults));

// The repeat's name is part of the message, and Line is the line of the repeat, so the third case
// fails on 3 with x first seen on 1.
const FailCase kAttributeFaults[] = {
    {"<a x='1' x='2'/>", "Attribute x already used.", 1},
    {"<a x='1'\ny='2'\nx='3'/>", "Attribute x already used.", 3},
    {"<a x=1/>", msg(TXMLMessage::sattrquote), 1},
    {"<a x/>", msg(TXMLMessage::sattrequal), 1},
    {"<a x\n/>", msg(TXMLMessage::sattrequal), 2},
    {"<a x='1/>", msg(TXMLMessage::sattrquote), 1},
    {"<a x=\"1'/>", msg(TXMLMessage::sattrquote), 1},
    {"<a x='1\n\n", msg(TXMLMessage::sattrquote), 3},
    {"<a x='1\0'/>"s, msg(TXMLMessage::sattrquote), 1},
};

INSTANTIATE_TEST_SUITE_P(Attributes, XmlFails, ::testing::ValuesIn(kAttributeFaults));

// A numeric reference too large to hold is reported through XMLNumberMessage with its digits as
// written, hexadecimal ones without the x.
const FailCase kContentFaults[] = {
    // A refused reference fails before the cursor moves over its text, so Line is where
    // the text began.
    {"<a>&#;</a>", msg(TXMLMessage::srefwrong), 1},
    {"<a>\n<b/>x\n&#12</a>", msg(TXMLMessage::srefmissingend), 2},
    {"<a>&#X41;</a>", msg(TXMLMessage::srefmissingend), 1},
    {"<a>a & b; c</a>", msg(TXMLMessage::srefwrong), 1},
    {"<a>&;</a>", msg(TXMLMessage::srefwrong), 1},
    {"<a>&#99999999999;</a>", XMLNumberMessage("99999999999"), 1},
    {"<a>&#xFFFFFFFF;</a>", XMLNumberMessage("FFFFFFFF"), 1},
    {"<a><!-- a--b --></a>", msg(TXMLMessage::scommentwrong), 1},
    {"<a><!-- x ---></a>", msg(TXMLMessage::scommentwrong), 1},
    {"<!--\n-\n---><a/>", msg(TXMLMessage::scommentwrong), 3},
    {"<a><!-- x", endTag("<!--", "-->"), 1},
    {"<a><!-- x\n\n", endTag("<!--", "-->"), 3},
    {"<a><!-->", endTag("<!--", "-->"), 1},
    {"<a><![CDATA[x", endTag("<![CDATA[", "]]>"), 1},
    {"<a><![CDATA[x]]", endTag("<![CDATA[", "]]>"), 1},
    {"<a><?p x", endTag("<?", "?>"), 1},
    {"<?p\nx\n", endTag("<?", "?>"), 3},
    {"<a><?p?</a>", endTag("<?", "?>"), 1},
    {"<a><? p?></a>", msg(TXMLMessage::spitargetmissing), 1},
    {"<a><?" "?></a>", msg(TXMLMessage::spitargetmissing), 1},
    {"<?1p?><a/>", msg(TXMLMessage::spitargetmissing), 1},
};

INSTANTIATE_TEST_SUITE_P(Content, XmlFails, ::testing::ValuesIn(kContentFaults));

// ---- the line of each node

// Each node in document order as its kind's letter (as in the tree dump) and its Line.
std::string nodeLines(const TXMLNodes& top)
{
    // Walks the tree depth first with an explicit stack of lists and the index of the next node in
    // each, so every node is written before its children and the children before its later
    // siblings.
    std::string out;
    std::vector<std::pair<const TXMLNodes*, int>> lists{{&top, 0}};
    while (!lists.empty()) {
        // The binding is taken afresh on each pass because emplace_back below may reallocate the
        // vector; next is advanced before that push for the same reason.
        auto& [list, next] = lists.back();
        // A list that is used up is dropped, and the walk resumes in its parent list at the index
        // saved there.
        if (next == list->Count()) {
            lists.pop_back();
            continue;
        }
        const TXMLNode& node = list->Items(next++);
        // Indexes "ECTDP" by the kind's integer value, so the letters follow the order of
        // TXMLNodeKind's values.
        out += (out.empty() ? "" : " ") + std::string(1, "ECTDP"[static_cast<int>(node.Kind())]) +
               std::to_string(node.Line());
        if (node.Kind() == TXMLNodeKind::xnElement)
            lists.emplace_back(node.Children(), 0);
    }
    return out;
}

TEST(XmlNodeLines, EachNodeHasTheLineOfItsFirstByte)
{
    const struct {
        std::string input;
        std::string lines;
    } cases[] = {
        {"<a>\n  <b x='1'\n/>\n  text\n<!--c-->\n</a>", "E1 E2 T4 C5"},
        // A text's first byte is the first of its Value, past the blanks the run begins with.
        {"<a>\n\n  x\n  y\n</a>", "E1 T3"},
        {"<a>x\n<b/>\n\n</a>", "E1 T1 E2"},
        {"<a><?p\n?>\n<![CDATA[\n]]>\n<d/></a>", "E1 P1 D3 E5"},
        {"<!--\n-->\n<a/>\n<!--x-->\n<?p?>", "C1 E3 C4 P5"},
        {"<a x='\n\n'><b/></a>", "E1 E3"},
        {"<a><b></b\n\n><c/></a>", "E1 E1 E3"},
        // The places where line feeds pass uncounted, and CR, which never counts.
        {"\n\n\n<a>\n<b/></a>", "E1 E2"},
        {"<?xml\nversion='1.0'?>\n<a/>", "E2"},
        {"<?xml version='1.0' encoding='UTF-8'\n?>\n<!--c--><a/>", "C3 E3"},
        {"<a>\r\n<b/>\r<c/>\n\r</a>", "E1 E2 E2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(escaped(c.input));
        TXMLDoc doc;
        doc.LoadFromText(c.input);
        EXPECT_EQ(nodeLines(doc.Nodes()), c.lines);
    }
    TXMLDoc doc;
    EXPECT_EQ(doc.CreateNode(TXMLNodeKind::xnElement)->Line(), 0);
}

// ---- nesting depth

std::string nested(int depth, bool closed)
{
    // nested(2, true) gives "<a><a></a></a>"; with closed false only the opening tags are written,
    // so the text ends with every element still open.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    if (closed)
        for (int i = 0; i < depth; ++i)
            text += "</a>";
    return text;
}

TEST(XmlDepth, DeepestAllowedNestingLoads)
{
    TXMLDoc doc;
    // Loads one chain exactly XMLMaxDepth elements deep, the root included.
    doc.LoadFromText(nested(XMLMaxDepth, true));
    int depth = 0;
    // Follows the first child down and relies on Child(0) giving null for an element with no
    // children, which ends the count at the deepest one.
    for (const TXMLNode* n = &doc.Nodes().Items(0); n; n = n->Child(0))
        ++depth;
    EXPECT_EQ(depth, XMLMaxDepth);
}

// Every case must give the depth message, even the unclosed texts, so the limit is met while
// opening tags are read, before the missing end tags are reached; a million levels also shows that
// depth is refused at the limit rather than at a size the machine cannot handle.
TEST(XmlDepth, OneLevelMoreFailsCleanly)
{
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {nested(XMLMaxDepth + 1, true), 1},
        {nested(1'000'000, false), 1},
        {nested(1'000'000, true), 1},
        {"<r>\n" + nested(XMLMaxDepth, false), 2},
    };
    for (const auto& c : cases) {
        // The texts run to millions of bytes, so only their size identifies the case.
        SCOPED_TRACE(c.text.size());
        TXMLDoc doc;
        loadEarlier(doc);
        try {
            doc.LoadFromText(c.text);
            ADD_FAILURE() << "loaded";
        } catch (const EXMLException& e) {
            EXPECT_EQ(std::string(e.what()), XMLDepthMessage());
        }
        EXPECT_EQ(doc.Nodes().Count(), 0);
        EXPECT_EQ(doc.Line(), c.line);
    }
}

// Depth falls again at each end tag, so ten times XMLMaxDepth sibling subtrees, each two deep,
// load under one root.
TEST(XmlDepth, SiblingsDoNotAddUp)
{
    std::string text = "<r>";
    for (int i = 0; i < 10 * XMLMaxDepth; ++i)
        text += "<a><b/></a>";
    text += "</r>";
    TXMLDoc doc;
    doc.LoadFromText(text);
    EXPECT_EQ(doc.Nodes().Items(0).ChildCount(), 10 * XMLMaxDepth);
}

// ---- messages passed on by the parser are the model's own, byte for byte

TEST(XmlParse, RaisedAgainWithTheModelsMessage)
{
    // Each case makes the model refuse the same thing the document text holds, a comment with
    // "--", a bad or too large reference, a repeated attribute, a bad encoding, and expects the
    // parser's message to be exactly the model's.
    TXMLDoc model;
    TXMLNode& comment = *model.CreateNode(TXMLNodeKind::xnComment);
    TXMLNode& text = *model.CreateNode(TXMLNodeKind::xnText);
    TXMLAttributes& attributes = *model.CreateNode(TXMLNodeKind::xnElement)->Attributes();
    // One "k" goes in first, so the Add in the cases below is a repeat.
    attributes.Add(model.CreateAttribute("k", ""));
    TXMLDeclaration declaration;
    const struct {
        std::function<void()> model;
        std::string document;
    } cases[] = {
        {[&] { comment.SetName("a--"); }, "<a><!--a----></a>"},
        {[&] { text.SetValue("&#x;"); }, "<a>&#x;</a>"},
        {[&] { text.SetValue("&#4294967296;"); }, "<a>&#4294967296;</a>"},
        {[&] { attributes.Add(model.CreateAttribute("k", "")); }, "<a k='' k=''/>"},
        {[&] { declaration.SetEncoding("1"); }, "<?xml version='1.0' encoding='1'?><a/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        std::string fromModel, fromParser;
        try {
            // If the model call does not throw, fromModel stays empty and EXPECT_FALSE reports it,
            // so two empty strings can never pass as equal messages.
            c.model();
        } catch (const EXMLException& e) {
            fromModel = e.what();
        }
        TXMLDoc doc;
        try {
            doc.LoadFromText(c.document);
        } catch (const EXMLException& e) {
            fromParser = e.what();
        }
        EXPECT_FALSE(fromModel.empty());
        EXPECT_EQ(fromParser, fromModel);
    }
}

TEST(XmlParse, FreshDocument)
{
    const TXMLDoc doc;
    EXPECT_EQ(doc.Nodes().Count(), 0);
    // The document's own list has no owning node, while an element's child list is owned by that
    // element, as the next test checks.
    EXPECT_EQ(doc.Nodes().Owner(), nullptr);
    EXPECT_EQ(doc.Line(), 0);
    EXPECT_EQ(doc.FileName(), "");
    EXPECT_EQ(doc.Declaration().Version() + doc.Declaration().Encoding() + doc.Declaration().Standalone(), "");
}

// Top-level nodes point back to the document's list, and a child to its parent's list, so
// ParentList tells which list holds a node at either level.
TEST(XmlParse, TopLevelNodesBelongToTheDocumentList)
{
    TXMLDoc doc;
    doc.LoadFromText("<!--c--><a><b/></a>");
    const TXMLNodes& nodes = doc.Nodes();
    ASSERT_EQ(nodes.Count(), 2);
    EXPECT_EQ(nodes.Items(0).ParentList(), &nodes);
    EXPECT_EQ(nodes.Items(1).ParentList(), &nodes);
    const TXMLNode& a = nodes.Items(1);
    EXPECT_EQ(a.Child(0)->ParentList(), a.Children());
    EXPECT_EQ(a.Children()->Owner(), &a);
}

TEST(XmlParse, ClearKeepsFileNameAndLine)
{
    TXMLDoc doc;
    doc.LoadFromText("<?xml version='1.0' encoding='x'?>\n<a/>\n");
    // Two LFs are passed, after "?>" and after "<a/>", so Line is 1 + 2 = 3.
    ASSERT_EQ(doc.Line(), 3);
    // Clear drops the nodes and the declaration but leaves Line where the last load left it.
    doc.Clear();
    EXPECT_EQ(doc.Nodes().Count(), 0);
    EXPECT_EQ(doc.Declaration().Version() + doc.Declaration().Encoding(), "");
    EXPECT_EQ(doc.Line(), 3);
}

} // namespace
