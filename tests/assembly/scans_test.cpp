// The questions and board scans: what each collects, where each entry came from, the root chosen.

#include <gtest/gtest.h>

#include <vector>

#include "scans.h"

namespace {

// One case of a scan: a label shown in the trace, the document text, and the list's contents
// expected after scanning it.
struct TScanCase {
    const char* what;
    const char* xml;
    std::vector<std::string> expected; // in list order
};

using TScan = void (*)(const TXMLNode&, const std::string&, TMediaList&, const TMediaSource&);

// Each case gets a fresh document and a fresh list. Its first top-level node is scanned with the
// folder "D/" and an empty source, and the list is then compared in its own iteration order.
void runCases(TScan scan, const std::vector<TScanCase>& cases)
{
    for (const TScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        TXMLDoc doc;
        doc.LoadFromText(c.xml);
        // Items(0) needs a node, so a text that loads nothing ends the test here rather than
        // indexing an empty collection.
        ASSERT_GT(doc.Nodes().Count(), 0);
        TMediaList list;
        // The folder is joined to each name as given, so "D/" followed by nothing marks a name
        // that was offered empty.
        scan(doc.Nodes().Items(0), "D/", list, {});
        EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), c.expected);
    }
}

TEST(QuestionsScan, CollectsWhatTheFormatNames)
{
    // The expected lists follow the list's sorting, not the document: b.wav comes first although
    // intro is met first, and p/ko.wav comes before p/ok.wav. An empty son attribute offers
    // nothing, while an empty imaxe still offers the folder alone.
    runCases(&ScanQuestions, {
        {"every kind, sorted, not in file order",
         "<xogo t='1'><intro son='i.wav'/><ben son='b.wav'/><mal son='m.wav'/>"
         "<preguntas><pregunta><imaxe>p/1.png</imaxe><son>p/1.wav</son><ben son='p/ok.wav'/><mal son='p/ko.wav'/>"
         "</pregunta><pregunta><imaxe>p/2.png</imaxe></pregunta></preguntas></xogo>",
         {"D/b.wav", "D/i.wav", "D/m.wav", "D/p/1.png", "D/p/1.wav", "D/p/2.png", "D/p/ko.wav", "D/p/ok.wav"}},
        {"a root without attributes yields nothing",
         "<xogo><intro son='i.wav'/><preguntas><pregunta><imaxe>a.png</imaxe></pregunta></preguntas></xogo>", {}},
        {"a root without children yields nothing", "<xogo t='1'/>", {}},
        {"an empty or absent son attribute adds nothing; other attributes and content are ignored",
         "<xogo t='1'><intro son=''/><intro x='a.wav'>b.wav</intro><ben son=''/><mal/></xogo>", {}},
        {"an empty imaxe, or one holding CDATA or beginning with a comment, gives the folder alone",
         "<xogo t='1'><preguntas><pregunta><imaxe/><imaxe><![CDATA[c.png]]></imaxe>"
         "<son><!--x-->s.wav</son></pregunta></preguntas></xogo>",
         {"D/"}},
        {"a processing instruction as first child gives its data",
         "<xogo t='1'><preguntas><pregunta><imaxe><?pi data.png?></imaxe></pregunta></preguntas></xogo>",
         {"D/data.png"}},
        {"content is trimmed, references are not decoded",
         "<xogo t='1'><preguntas><pregunta><imaxe>  preg/a&amp;b.png \n</imaxe></pregunta></preguntas></xogo>",
         {"D/preg/a&amp;b.png"}},
        {"attribute values stay raw",
         "<xogo t='1'><intro son=' a.mp3'/><ben son='x&amp;y.wav'/></xogo>", {"D/ a.mp3", "D/x&amp;y.wav"}},
        {"the same file in another letter case is held once, in the form met first",
         "<xogo t='1'><intro son='Son.WAV'/><preguntas><pregunta><son>son.wav</son></pregunta></preguntas></xogo>",
         {"D/Son.WAV"}},
        {"only the fixed depth is visited",
         "<xogo t='1'><imaxe>r.png</imaxe><son>r.wav</son><pregunta><imaxe>q.png</imaxe></pregunta>"
         "<preguntas><imaxe>x.png</imaxe><grupo><pregunta><imaxe>g.png</imaxe></pregunta></grupo>"
         "<pregunta><imaxe><imaxe>deep.png</imaxe></imaxe><outra>o.png</outra><intro son='n.wav'/></pregunta>"
         "</preguntas></xogo>",
         {"D/"}},
        {"names are compared with letter case",
         "<xogo t='1'><Intro son='a.wav'/><Preguntas><pregunta><imaxe>b.png</imaxe></pregunta></Preguntas>"
         "<preguntas><Pregunta><imaxe>c.png</imaxe></Pregunta><pregunta><Imaxe>d.png</Imaxe></pregunta></preguntas>"
         "</xogo>",
         {}},
        {"nodes that are not elements are passed over, whatever their name",
         "<xogo t='1'><!--intro--><?ben son='x'?>preguntas<![CDATA[mal]]>"
         "<preguntas><!--pregunta-->pregunta<pregunta><!--imaxe-->imaxe<?son s.wav?><imaxe>ok.png</imaxe></pregunta>"
         "</preguntas></xogo>",
         {"D/ok.png"}},
    });
}

TEST(QuestionsScan, UsesTheFolderAsGivenAndAddsToTheList)
{
    TXMLDoc doc;
    doc.LoadFromText("<xogo t='1'><intro son='a.wav'/></xogo>");
    // A scan does not clear the list: the entry added first stays, and each call adds to what is
    // there.
    TMediaList list;
    list.Add("earlier");
    // The folder keeps its backslashes as written. The source argument is left out, so the scan's
    // declaration must give it a default.
    ScanQuestions(doc.Nodes().Items(0), "C:\\xogos\\", list);
    // An empty folder gives the bare name, which is a different entry from "C:\\xogos\\a.wav", so
    // the list ends with three entries.
    ScanQuestions(doc.Nodes().Items(0), "", list);
    // The order a, C, e shows that sorting ignores letter case; by bytes, "C" (0x43) would come
    // before "a" (0x61).
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
              (std::vector<std::string>{"a.wav", "C:\\xogos\\a.wav", "earlier"}));
}

// What each scan tells its source: every entry it offers the list, repeats included, with
// the node the name came from, shown as kind and name, and the use the engine makes of it.
std::vector<std::string> sources(TScan scan, const char* xml, TMediaList& list)
{
    TXMLDoc doc;
    doc.LoadFromText(xml);
    std::vector<std::string> told;
    // The callback is told every offer before the list merges repeats, so this vector can hold
    // more lines than the list has entries.
    scan(doc.Nodes().Items(0), "D/", list, [&told](const std::string& entry, const TXMLNode& node, TMediaUse use) {
        // Kinds other than element and text, such as the CDATA node below, are shown as "other".
        const char* kind = node.Kind() == TXMLNodeKind::xnElement ? "element " : node.Kind() == TXMLNodeKind::xnText ? "text " : "other ";
        told.push_back(entry + " from " + kind + std::string(node.Name()) +
                       (use == TMediaUse::Sound ? " as a sound" : " as a picture"));
    });
    return told;
}

// A name from a "son" attribute or a "son" element is a sound; every other one a picture, the
// board's "botonson" (a button's picture) included.
TEST(ScanSources, EachEntryWithTheNodeItsNameCameFromAndItsUse)
{
    // Six offers arrive in document order. The empty imaxe is told from the element itself. The
    // CDATA son is told from its CDATA node, although its entry is the folder alone. p.png is
    // offered twice, with two different uses.
    TMediaList questions;
    EXPECT_EQ(sources(&ScanQuestions,
                      "<xogo t='1'><intro son='i.wav'/><preguntas><pregunta><imaxe>p.png</imaxe><imaxe/>"
                      "<son><![CDATA[c]]></son><mal son='I.WAV'/><son>p.png</son></pregunta></preguntas></xogo>",
                      questions),
              (std::vector<std::string>{"D/i.wav from element intro as a sound", "D/p.png from text p.png as a picture",
                                        "D/ from element imaxe as a picture", "D/ from other c as a sound",
                                        "D/I.WAV from element mal as a sound", "D/p.png from text p.png as a sound"}));
    // The list keeps each entry's uses: "p.png" is named as both.
    ASSERT_EQ(questions.Count(), 3); // "D/", "D/i.wav", "D/p.png"
    // Entry 0 is "D/", first in sorted order. The empty imaxe names it as a picture and the CDATA
    // son names it as a sound.
    EXPECT_TRUE(questions.UsedAs(0, TMediaUse::Picture) && questions.UsedAs(0, TMediaUse::Sound));
    // "D/i.wav" is named only through son attributes, intro's and mal's, so it is a sound alone.
    EXPECT_TRUE(!questions.UsedAs(1, TMediaUse::Picture) && questions.UsedAs(1, TMediaUse::Sound));
    EXPECT_TRUE(questions.UsedAs(2, TMediaUse::Picture) && questions.UsedAs(2, TMediaUse::Sound));

    TMediaList board;
    // The spaces around l.png do not reach the entry. botonson is a picture although its name
    // holds "son".
    EXPECT_EQ(sources(&ScanBoard, "<config><botonson> l.png </botonson><peza2><imaxe>x</imaxe></peza2></config>", board),
              (std::vector<std::string>{"D/l.png from text l.png as a picture", "D/x from text x as a picture"}));
}

TEST(BoardScan, CollectsWhatTheFormatNames)
{
    // In the board, an empty top-level element adds nothing, unlike an empty imaxe inside a piece,
    // which adds the folder. Only peza1 and peza2 are pieces, so peza3 is passed over. A.PNG joins
    // a.png as in the questions scan.
    runCases(&ScanBoard, {
        {"every kind, sorted",
         "<config><imaxefondo>f.png</imaxefondo><logo>l.png</logo><botonson>bs.png</botonson><axuda>ax.png</axuda>"
         "<tabol>t.png</tabol><marcador>m.png</marcador><crono>c.png</crono><botonpreguntas>bp.png</botonpreguntas>"
         "<marco>mc.png</marco><peza1><imaxe>p1.png</imaxe></peza1><peza2><imaxe>p2.png</imaxe></peza2></config>",
         {"D/ax.png", "D/bp.png", "D/bs.png", "D/c.png", "D/f.png", "D/l.png", "D/m.png", "D/mc.png", "D/p1.png",
          "D/p2.png", "D/t.png"}},
        {"a root without children yields nothing", "<config a='1'/>", {}},
        {"an empty element adds nothing; one holding only a comment adds the folder",
         "<config><logo/><crono></crono><marco>  </marco><tabol><!--none--></tabol></config>", {"D/"}},
        {"attributes are ignored",
         "<config><logo src='l.png'/><peza1 imaxe='p.png'><imaxe src='i.png'>x.png</imaxe></peza1></config>", {"D/x.png"}},
        {"an empty imaxe in a piece gives the folder alone, as in the questions scan",
         "<config><peza2><imaxe/></peza2></config>", {"D/"}},
        {"only the fixed depth is visited",
         "<config><imaxe>r.png</imaxe><outra><imaxe>o.png</imaxe></outra>"
         "<peza1><logo>l.png</logo><imaxe><imaxe>deep.png</imaxe></imaxe></peza1><peza3><imaxe>p3.png</imaxe></peza3></config>",
         {"D/"}},
        {"two peza1 are both scanned; one picture named by several pieces is held once",
         "<config><peza1><imaxe>a.png</imaxe><imaxe>b.png</imaxe></peza1><peza1><imaxe>c.png</imaxe></peza1>"
         "<peza2><imaxe>A.PNG</imaxe></peza2></config>",
         {"D/a.png", "D/b.png", "D/c.png"}},
        {"names are compared with letter case", "<config><Logo>l.png</Logo><Peza1><imaxe>p.png</imaxe></Peza1></config>", {}},
        {"nodes that are not elements are passed over, whatever their name",
         "<config><!--logo-->peza1<?marco m.png?><peza1><!--imaxe-->imaxe<imaxe>ok.png</imaxe></peza1></config>",
         {"D/ok.png"}},
    });
}

} // namespace

namespace {

// Which scan a file gets: its first top-level node must be the element its kind begins with.
TEST(ScanChoice, ByTheFirstTopLevelNode)
{
    // Each case gives, by pointer, the kind its text must yield, or null when neither scan
    // applies, so one table holds both kinds of answer.
    struct TCase {
        const char* text;
        const TXMLFileKind* kind; // none: neither scan
    };
    // They are static so the table can point at them for the whole test.
    static constexpr TXMLFileKind questions = TXMLFileKind::Questions, board = TXMLFileKind::Board;
    const TCase cases[] = {
        {"<xogo/>", &questions},
        {"<config/>", &board},
        {"<?xml version='1.0'?><xogo a='1'/>", &questions}, // the declaration is no node
        {"<Xogo/>", nullptr},                                // letter case counts
        {"<!--xogo--><xogo/>", nullptr},                     // a comment first
        {"<?pi x?><config/>", nullptr},
        {"<outro/>", nullptr},
        {"", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        TXMLDoc doc;
        doc.LoadFromText(c.text);
        // KindOf gives no value when the first top-level node is neither root, the empty text
        // included.
        const std::optional<TXMLFileKind> kind = KindOf(doc);
        ASSERT_EQ(kind.has_value(), c.kind != nullptr);
        // For each kind, ExpectedRoot must be non-null exactly for the kind the case names. In
        // that case it must be the first top-level node itself, compared by address.
        for (const TXMLFileKind k : {questions, board}) {
            const bool expected = c.kind && *c.kind == k;
            EXPECT_EQ(ExpectedRoot(doc, k) != nullptr, expected);
            if (expected) {
                EXPECT_EQ(*kind, k);
                EXPECT_EQ(ExpectedRoot(doc, k), &doc.Nodes().Items(0));
            }
        }
    }
    // These are the root names the kinds expect, in the letter case the <Xogo/> case shows must
    // match.
    EXPECT_STREQ(ExpectedRootName(questions), "xogo");
    EXPECT_STREQ(ExpectedRootName(board), "config");
}

} // namespace
