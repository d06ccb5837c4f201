#include <gtest/gtest.h>

#include "xmlparser.h"

TEST(XmlDocSmoke, LoadsTheIssueExample)
{
    TXMLDoc doc;
    doc.LoadFromText("<a x='1'> a &lt; b <!--c--></a>\n");
    ASSERT_EQ(doc.Nodes().Count(), 1);
    const TXMLNode& a = doc.Nodes().Items(0);
    EXPECT_EQ(a.Name(), "a");
    ASSERT_EQ(a.ChildCount(), 2);
    EXPECT_EQ(a.Child(0)->Name(), "a < b");
    EXPECT_EQ(a.Child(0)->Value(), "a &lt; b");
    EXPECT_EQ(a.Child(1)->Name(), "c");
    EXPECT_EQ(doc.Line(), 2);
}
