// The reader when memory runs out, and what a load leaves behind.
//
// This suite replaces the global operator new, to make the n-th allocation fail and to
// count the blocks alive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <unistd.h>

#include "treedump.h"
#include "xmlparser.h"

namespace {

long gFailAfter = -1; // allocations still to succeed; -1: never fail
long gAlive = 0;      // blocks allocated and not yet freed
long gFreed = 0;      // blocks freed

} // namespace

void* operator new(std::size_t size)
{
    if (gFailAfter == 0)
        throw std::bad_alloc();
    if (gFailAfter > 0)
        --gFailAfter;
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    ++gAlive;
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    --gAlive;
    ++gFreed;
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// A document with a bit of everything: a declaration, comments, instructions, texts with
// references, a long attribute list, and enough elements to take several pages.
std::string sampleDocument()
{
    std::string text = "<?xml version='1.0' encoding='UTF-8'?>\n<!--c--><r";
    for (int i = 0; i < 80; ++i)
        text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    text += ">\n";
    for (int i = 0; i < 3000; ++i)
        text += "  <e n='" + std::to_string(i) + "'>t &lt; " + std::to_string(i) + "<?p d?><![CDATA[x]]></e>\n";
    return text + "</r>\n<?after?>";
}

TEST(XmlAllocation, EveryFailedAllocationLeavesTheDocumentEmpty)
{
    const std::string text = sampleDocument();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("quelvor-alloc-" + std::to_string(::getpid()) + ".xml");
    const std::string path = file.string();
    std::ofstream(path, std::ios::binary) << text;
    TXMLDoc reference;
    reference.LoadFromText(text);
    const std::string tree = DumpNodes(reference.Nodes());

    for (const bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "LoadFromFile" : "LoadFromText");
        long failures = 0;
        for (long n = 0;; ++n) {
            TXMLDoc doc;
            doc.LoadFromText("<?xml version='1.0'?><earlier x='1'/>");
            bool failed = false;
            gFailAfter = n;
            try {
                if (fromFile)
                    doc.LoadFromFile(path);
                else
                    doc.LoadFromText(text);
            } catch (const std::bad_alloc&) {
                failed = true;
            } catch (const EXMLException& e) {
                // Out of memory while a text is decoded is reported as a fault of the text.
                EXPECT_STREQ(e.what(), std::bad_alloc().what());
                failed = true;
            }
            gFailAfter = -1;
            if (!failed) {
                EXPECT_EQ(DumpNodes(doc.Nodes()), tree);
                break;
            }
            ++failures;
            EXPECT_EQ(doc.Nodes().Count(), 0) << "allocation " << n;
            EXPECT_EQ(doc.Declaration().Version(), "") << "allocation " << n;
        }
        EXPECT_GT(failures, 3);
    }
    std::filesystem::remove(file);
}

TEST(XmlAllocation, ClearFreesTheTreeInAFewBlocksAndLeavesNothing)
{
    std::string text = "<r>";
    for (int i = 0; i < 100000; ++i)
        text += "<e a='1'>x</e>";
    text += "</r>";
    const long before = gAlive;
    TXMLDoc doc;
    doc.LoadFromText(text);
    ASSERT_EQ(doc.Nodes().Items(0).ChildCount(), 100000);
    const long freedBefore = gFreed;
    doc.Clear();
    // 300,000 nodes and attributes, yet only the text and the pages go back.
    EXPECT_LT(gFreed - freedBefore, 16);
    EXPECT_EQ(gAlive, before);

    // So does the document itself, after a tree built through its API.
    {
        TXMLDoc built;
        TXMLNode& root = *built.CreateNode(TXMLNodeKind::xnElement);
        built.Nodes().Add(&root);
        for (int i = 0; i < 1000; ++i)
            root.Attributes()->Add(built.CreateAttribute("a" + std::to_string(i), "v"));
        root.AddChild(TXMLNodeKind::xnText).SetValue("x &amp; y");
    }
    EXPECT_EQ(gAlive, before);
}

} // namespace
