// Repeated attribute names, as the parser and an attribute list find them.
//
// The parser finds them in a start tag, an attribute list refuses them in Add: one test
// serves both, and it changes how it looks from a few names to many, so every size around
// those changes is tried, with names that look alike to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xmlparser.h"

namespace {

// Distinct names of six bytes that share their size, first, middle and last byte, the most
// alike that names can be to a test that keys them by those; every fifth stands apart.
std::vector<std::string> alikeNames(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        std::string name = "nAAmAz";
        name[1] = static_cast<char>('a' + i % 26);
        name[2] = static_cast<char>('a' + i / 26 % 26);
        name[4] = static_cast<char>('a' + i / 676);
        if (i % 5 == 4)
            name = "other" + std::to_string(i);
        names.push_back(name);
    }
    return names;
}

const int kSizes[] = {1, 2, 3, 4, 5, 8, 62, 63, 64, 65, 130};

std::string startTag(const std::vector<std::string>& names, const std::string& last)
{
    std::string text = "<e";
    for (const std::string& n : names)
        text += " " + n + "='v'";
    return text + " " + last + "='w'/>";
}

TEST(XmlRepeats, TheParserFindsEveryRepeatAndNoOther)
{
    for (const int size : kSizes) {
        const std::vector<std::string> names = alikeNames(size);
        for (const std::size_t at : {std::size_t{0}, names.size() / 2, names.size() - 1}) {
            SCOPED_TRACE("size " + std::to_string(size) + ", repeat of " + names[at]);
            TXMLDoc doc;
            try {
                doc.LoadFromText(startTag(names, names[at]));
                ADD_FAILURE() << "a repeated name loaded";
            } catch (const EXMLException& e) {
                EXPECT_EQ(std::string(e.what()), "Attribute " + names[at] + " already used.");
            }
        }
        SCOPED_TRACE("size " + std::to_string(size) + ", no repeat");
        TXMLDoc doc;
        doc.LoadFromText(startTag(names, "nzzmzz"));
        ASSERT_EQ(doc.Nodes().Count(), 1);
        EXPECT_EQ(doc.Nodes().Items(0).Attributes()->Count(), size + 1);
    }
}

TEST(XmlRepeats, ListsFilledInTurnEachRefuseOnlyTheirOwnRepeats)
{
    // Two lists of the same names, added to in turn: what one list holds must never count
    // against the other, and each still refuses its own repeats, after a delete too.
    for (const int size : kSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::vector<std::string> names = alikeNames(size);
        TXMLDoc doc;
        TXMLAttributes& first = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
        TXMLAttributes& second = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
        for (const std::string& n : names) {
            ASSERT_NO_THROW(first.Add(doc.CreateAttribute(n, "1"))) << n;
            ASSERT_NO_THROW(second.Add(doc.CreateAttribute(n, "2"))) << n;
        }
        for (const std::string& n : {names.front(), names.back()}) {
            EXPECT_THROW(first.Add(doc.CreateAttribute(n, "")), EXMLException) << n;
            EXPECT_THROW(second.Add(doc.CreateAttribute(n, "")), EXMLException) << n;
        }
        // A name deleted from one list may come back to it, once.
        const int middle = size / 2;
        const std::string gone(first.Items(middle).Name());
        first.Delete(middle);
        EXPECT_THROW(second.Add(doc.CreateAttribute(gone, "")), EXMLException);
        EXPECT_NO_THROW(first.Add(doc.CreateAttribute(gone, "back")));
        EXPECT_THROW(first.Add(doc.CreateAttribute(gone, "")), EXMLException);
        EXPECT_NO_THROW(first.Add(doc.CreateAttribute("nzzmzz", "")));
        EXPECT_NO_THROW(second.Add(doc.CreateAttribute("nzzmzz", "")));
        EXPECT_EQ(first.Count(), size + 1);
        EXPECT_EQ(second.Count(), size + 1);
    }
}

TEST(XmlRepeats, AListRefusesItsRepeatsAfterAnotherWasFilled)
{
    // A long list filled first, a shorter one of other names after it, then the long one
    // again: its early names must still be known to it.
    for (const int size : kSizes) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::vector<std::string> longNames = alikeNames(size + 10), shortNames = alikeNames(size);
        for (std::string& n : shortNames)
            n = "s" + n;
        TXMLDoc doc;
        TXMLAttributes& longList = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
        TXMLAttributes& shortList = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
        for (const std::string& n : longNames)
            longList.Add(doc.CreateAttribute(n, ""));
        for (const std::string& n : shortNames)
            shortList.Add(doc.CreateAttribute(n, ""));
        for (const std::string& n : longNames)
            EXPECT_THROW(longList.Add(doc.CreateAttribute(n, "")), EXMLException) << n;
        for (const std::string& n : shortNames)
            EXPECT_THROW(shortList.Add(doc.CreateAttribute(n, "")), EXMLException) << n;
        EXPECT_EQ(longList.Count(), size + 10);
        EXPECT_EQ(shortList.Count(), size);
    }
}

} // namespace
