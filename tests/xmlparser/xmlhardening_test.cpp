// Input no author writes but a reader must survive.
//
// Very large files, huge attribute lists, random bytes. Each must load or be refused
// cleanly, never crash or leave a partial tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "xmlparser.h"

namespace fs = std::filesystem;

TEST(XmlHardening, LoadsAFileOf200Megabytes)
{
    const fs::path file = fs::temp_directory_path() / ("quelvor-200mb-" + std::to_string(::getpid()) + ".xml");
    const std::string chunk(200 * 1024 - 1, 'x');
    {
        std::ofstream out(file, std::ios::binary);
        out << "<xogo>\n";
        for (int i = 0; i < 1000; ++i)
            out << "<texto>" << chunk << "</texto>\n";
        out << "</xogo>\n";
    }
    ASSERT_GT(fs::file_size(file), 200u * 1000 * 1024);
    TXMLDoc doc;
    doc.LoadFromFile(file.string());
    fs::remove(file);
    ASSERT_EQ(doc.Nodes().Count(), 1);
    const TXMLNode& root = doc.Nodes().Items(0);
    ASSERT_EQ(root.ChildCount(), 1000);
    EXPECT_EQ(root.Child(999)->Child(0)->Name().size(), chunk.size());
    EXPECT_EQ(doc.Line(), 1003); // 1002 line feeds, counted from line 1
}

TEST(XmlHardening, HundredThousandAttributes)
{
    std::string text = "<a";
    for (int i = 0; i < 100000; ++i)
        text += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
    TXMLDoc doc;
    doc.LoadFromText(text + "/>");
    ASSERT_EQ(doc.Nodes().Count(), 1);
    const TXMLAttributes& attributes = *doc.Nodes().Items(0).Attributes();
    ASSERT_EQ(attributes.Count(), 100000);
    EXPECT_EQ(attributes.Items(99999).Name(), "n99999");
    EXPECT_EQ(attributes.Items(99999).Value(), "99999");

    // A repeat at the very end is still found, with the name in the message.
    try {
        doc.LoadFromText(text + " n4711='again'/>");
        FAIL() << "a repeated attribute loaded";
    } catch (const EXMLException& e) {
        EXPECT_STREQ(e.what(), "Attribute n4711 already used.");
    }
    EXPECT_EQ(doc.Nodes().Count(), 0);
}

TEST(XmlHardening, AttributeListsStayExactAcrossDeletes)
{
    // Long lists keep an index of their names; it must agree with the list at all times.
    TXMLDoc doc;
    TXMLAttributes& list = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
    for (int i = 0; i < 200; ++i)
        list.Add(doc.CreateAttribute("a" + std::to_string(i), ""));
    list.Delete(10);
    EXPECT_NO_THROW(list.Add(doc.CreateAttribute("a10", "back")));
    EXPECT_THROW(list.Add(doc.CreateAttribute("a10", "")), EXMLException);
    list.Delete(0);
    EXPECT_NO_THROW(list.Add(doc.CreateAttribute("a0", "")));
    EXPECT_THROW(list.Add(doc.CreateAttribute("a199", "")), EXMLException);
    list.Clear();
    EXPECT_NO_THROW(list.Add(doc.CreateAttribute("a199", "")));
    EXPECT_EQ(list.Count(), 1);
}

TEST(XmlHardening, RandomBytesLoadOrFailCleanly)
{
    // Bytes drawn mostly from the characters that steer the parser, so that the parse gets
    // deep into each construct before it meets a fault.
    static constexpr char kSteering[] = "<<<>>//!!?-?-[[]]==''\"\"&&;;#x01aAbxml CDATA DOCTYPE \n\t\r\0\xc3\xa9";
    const std::string alphabet(kSteering, sizeof kSteering - 1); // the NUL included
    std::mt19937 rng(20261215);
    TXMLDoc doc;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int size = static_cast<int>(rng() % 200);
        for (int i = 0; i < size; ++i)
            text.push_back(round % 5 == 0 ? static_cast<char>(rng()) : alphabet[rng() % alphabet.size()]);
        try {
            doc.LoadFromText(text);
            int elements = 0;
            for (int i = 0; i < doc.Nodes().Count(); ++i)
                elements += doc.Nodes().Items(i).Kind() == TXMLNodeKind::xnElement;
            // Loaded: one root element, or nothing at all for an empty text.
            EXPECT_TRUE(elements == 1 || doc.Nodes().Count() == 0) << "input #" << round;
        } catch (const EXMLException&) {
            EXPECT_EQ(doc.Nodes().Count(), 0) << "input #" << round;
            EXPECT_TRUE(doc.Declaration().Version().empty());
        }
    }
}
