// The layout of a text against the reader's tree of it, and where it finds what edits need.
#include <gtest/gtest.h>

#include "corpusfiles.h"
#include "xmllayout.h"

// Every text of the repository's corpora that the reader takes is laid out as the reader
// reads it: node for node, name for name, attribute for attribute, text for text.
TEST(XMLLayout, AgreesWithTheReaderOnEveryCorpusText)
{
    const std::vector<TCorpusText> texts = CorpusTexts();
    ASSERT_GT(texts.size(), 2000u) << "the corpora were not found";
    int accepted = 0;
    for (const TCorpusText& t : texts) {
        TXMLDoc doc;
        try {
            doc.LoadFromText(t.bytes);
        } catch (const EXMLException&) {
            continue;
        }
        if (doc.Nodes().Count() == 0)
            continue;
        ++accepted;
        const std::optional<TXMLLayout> layout = LayOutXML(t.bytes);
        ASSERT_TRUE(layout) << t.source;
        EXPECT_TRUE(LayoutAgrees(*layout, t.bytes, doc)) << t.source;
    }
    EXPECT_GT(accepted, 500);
}

TEST(XMLLayout, TheOffsetsOfTagsContentAndAttributes)
{
    // A byte order mark, CRLF lines, a self-closed element, single quotes, an end tag with a
    // blank before its ">", and a text between comments.
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xogo nome='a &amp; b'>\r\n"
                             "  <intro  son=\"i.mp3\" />\r\n  <!--x--> t <!--y-->\r\n</xogo >\r\n";
    const std::optional<TXMLLayout> layout = LayOutXML(text);
    ASSERT_TRUE(layout);
    const TLaidNode& root = layout->Root();
    const auto at = [&](std::string_view s) { return text.find(s); };
    EXPECT_EQ(root.begin, at("<xogo"));
    EXPECT_EQ(root.end, at("</xogo >") + 8);
    EXPECT_EQ(root.nameEnd, at(" nome"));
    ASSERT_EQ(root.attributes.size(), 1u);
    EXPECT_EQ(root.attributes[0].quote, '\'');
    EXPECT_EQ(text.substr(root.attributes[0].valueBegin, root.attributes[0].valueEnd - root.attributes[0].valueBegin),
              "a &amp; b");
    ASSERT_EQ(root.children.size(), 4u);
    const TLaidNode& intro = root.children[0];
    EXPECT_TRUE(intro.selfClosed);
    EXPECT_EQ(intro.startTagEnd, at("/>") + 2);
    EXPECT_EQ(root.children[2].kind, TXMLNodeKind::xnText);
    EXPECT_EQ(text.substr(root.children[2].begin, root.children[2].end - root.children[2].begin), "t");
    EXPECT_EQ(text.substr(root.contentEnd, 2), "</");
}

// A walk that would read a refused text differently answers none rather than a layout.
TEST(XMLLayout, RefusesWhatTheReaderRefuses)
{
    for (const char* text : {"<a>", "<a></b>", "<a x=1/>", "<a/><b/>", "<a><!-- x</a>", "<a></ab>"})
        EXPECT_FALSE(LayOutXML(text)) << text;
}
