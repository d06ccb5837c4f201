// A first load through the public header, and that the header keeps the reader's insides out.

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

// The public headers name the storage, the builder and the node layouts without defining
// them: a user of the reader compiles none of its insides.
template <typename T>
concept Defined = requires { sizeof(T); };
static_assert(!Defined<TXMLStorage> && !Defined<TXMLBuilder> && !Defined<TXMLElementBlock> && !Defined<TXMLValueBlock>,
              "xmlparser.h brings in the reader's storage");
static_assert(Defined<TXMLDoc> && Defined<TXMLNode>);
