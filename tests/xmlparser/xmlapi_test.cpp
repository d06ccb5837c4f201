// The model used through its API in every way a caller may use it.
//
// Setters given views of the object's own texts, lists offered what they must not take,
// trees deeper than any stack, and a const tree that nothing can change.
#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "refusal.h"
#include "treedump.h"
#include "xmlparser.h"

namespace {

// ---- setters whose argument views the object's own storage

using Setter = void (TXMLNode::*)(std::string_view);
using Argument = std::function<std::string_view(const TXMLNode&)>;

struct AliasCase {
    const char* what;
    const char* xml; // the node is the root's first child
    Setter set;
    Argument argument;
    // After the call: the refusal, or the node's two texts.
    std::string error, name, value;
};

void PrintTo(const AliasCase& c, std::ostream* os) { *os << c.what; }

std::string_view nameOf(const TXMLNode& n) { return n.Name(); }
std::string_view valueOf(const TXMLNode& n) { return n.Value(); }

class XmlAliasing : public ::testing::TestWithParam<AliasCase> {};

// Each call is made twice: once with a view of the node's own text, and once, on the same
// node of a second document, with a copy of it. Both must end alike, and as the table says;
// then once more on the texts the first call copied, which the setters keep in the
// document's storage rather than in its bytes.
TEST_P(XmlAliasing, SameAsWithACopy)
{
    const AliasCase& c = GetParam();
    TXMLDoc aliased, copied;
    aliased.LoadFromText(c.xml);
    copied.LoadFromText(c.xml);
    TXMLNode& a = *aliased.Nodes().Items(0).Child(0);
    TXMLNode& b = *copied.Nodes().Items(0).Child(0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string copy(c.argument(b));
        const std::string errorA = refusal([&] { (a.*c.set)(c.argument(a)); });
        const std::string errorB = refusal([&] { (b.*c.set)(copy); });
        EXPECT_EQ(errorA, errorB);
        EXPECT_EQ(a.Name(), b.Name());
        EXPECT_EQ(a.Value(), b.Value());
        if (round == 0) {
            EXPECT_EQ(errorA, c.error);
            EXPECT_EQ(a.Name(), c.name);
            EXPECT_EQ(a.Value(), c.value);
        }
    }
}

const std::string kRefWrong = "Reference name is not valid.";

const AliasCase kAliasCases[] = {
    {"text: its own trimmed value", "<r>   hello   </r>", &TXMLNode::SetValue,
     [](const TXMLNode& n) { return TrimXMLText(n.Value()); }, "", "hello", "hello"},
    {"text: the tail of its value", "<r>a &lt; b</r>", &TXMLNode::SetValue,
     [](const TXMLNode& n) { return n.Value().substr(2); }, "", "< b", "&lt; b"},
    {"text: its decoded name as the new value", "<r>x &amp;amp; y</r>", &TXMLNode::SetValue, nameOf, "", "x & y",
     "x &amp; y"},
    {"text: a view refused by the decoder", "<r>&amp;; z</r>", &TXMLNode::SetValue, nameOf, kRefWrong, "&; z",
     "&amp;; z"},
    {"text: its value as its name", "<r> a &lt; b </r>", &TXMLNode::SetName, valueOf, "", "a &lt; b", "a &lt; b"},
    {"text: the middle of its name", "<r>abcdef</r>", &TXMLNode::SetName,
     [](const TXMLNode& n) { return n.Name().substr(1, 3); }, "", "bcd", "abcdef"},
    {"instruction: its data as its target", "<r><?t abc?></r>", &TXMLNode::SetName, valueOf, "", "abc", "abc"},
    {"instruction: its target as its data", "<r><?target x?></r>", &TXMLNode::SetValue, nameOf, "", "target", "target"},
    {"instruction: data that is no target", "<r><?t a b?></r>", &TXMLNode::SetName, valueOf,
     "Processing Instruction target name is not valid.", "t", "a b"},
    {"comment: its own tail", "<r><!-- x - y --></r>", &TXMLNode::SetName,
     [](const TXMLNode& n) { return n.Name().substr(3); }, "", "- y ", ""},
    {"comment: a tail ending in a dash", "<r><!-- x -y--></r>", &TXMLNode::SetName,
     [](const TXMLNode& n) { return n.Name().substr(0, 4); }, "Illegal sequence '--' in comment.", " x -y", ""},
    {"CDATA: its own tail", "<r><![CDATA[]]]]></r>", &TXMLNode::SetName,
     [](const TXMLNode& n) { return n.Name().substr(1); }, "", "]", ""},
    {"element: its own name, unchanged", "<r><abc/></r>", &TXMLNode::SetName, nameOf, "", "abc", ""},
};

INSTANTIATE_TEST_SUITE_P(OwnTexts, XmlAliasing, ::testing::ValuesIn(kAliasCases));

TEST(XmlAliasing, DeclarationSettersGivenTheirOwnTexts)
{
    using DeclSetter = void (TXMLDeclaration::*)(std::string_view);
    using DeclText = const std::string& (TXMLDeclaration::*)() const;
    const struct {
        DeclSetter set;
        DeclText from;
        std::string error, version, encoding, standalone;
    } cases[] = {
        {&TXMLDeclaration::SetEncoding, &TXMLDeclaration::Version, "Wrong XML encoding declaration.", "1.0", "UTF-8",
         "yes"},
        {&TXMLDeclaration::SetStandalone, &TXMLDeclaration::Version,
         "Wrong XML standalone declaration, must be 'yes' or 'no'.", "1.0", "UTF-8", "yes"},
        {&TXMLDeclaration::SetVersion, &TXMLDeclaration::Encoding, "Unsupported XML version, must be '1.0'.", "1.0",
         "UTF-8", "yes"},
        {&TXMLDeclaration::SetEncoding, &TXMLDeclaration::Standalone, "", "1.0", "yes", "yes"},
        {&TXMLDeclaration::SetStandalone, &TXMLDeclaration::Standalone, "", "1.0", "UTF-8", "yes"},
        {&TXMLDeclaration::SetVersion, &TXMLDeclaration::Version, "", "1.0", "UTF-8", "yes"},
    };
    for (const auto& c : cases) {
        TXMLDeclaration a, b;
        for (TXMLDeclaration* d : {&a, &b}) {
            d->SetEncoding("UTF-8");
            d->SetStandalone("yes");
        }
        SCOPED_TRACE(c.version + " " + c.encoding + " " + c.standalone);
        const std::string copy = (b.*c.from)();
        EXPECT_EQ(refusal([&] { (a.*c.set)((a.*c.from)()); }), c.error);
        EXPECT_EQ(refusal([&] { (b.*c.set)(copy); }), c.error);
        for (const TXMLDeclaration* d : {&a, &b}) {
            EXPECT_EQ(d->Version(), c.version);
            EXPECT_EQ(d->Encoding(), c.encoding);
            EXPECT_EQ(d->Standalone(), c.standalone);
        }
    }
}

// ---- what the lists refuse

TEST(XmlLists, AddRefusesWhatWouldBreakTheTree)
{
    TXMLDoc doc, other;
    TXMLNode& a = *doc.CreateNode(TXMLNodeKind::xnElement);
    a.SetName("a");
    TXMLNode& b = a.AddChild(TXMLNodeKind::xnElement);
    b.SetName("b");
    TXMLNode& c = b.AddChild(TXMLNodeKind::xnElement);
    c.SetName("c");
    doc.Nodes().Add(&a);
    const std::string tree = DumpNodes(doc.Nodes());
    ASSERT_EQ(tree, "E{a E{b E{c}}}");

    // A tree in no list: x holds y, y holds z.
    TXMLNode& x = *doc.CreateNode(TXMLNodeKind::xnElement);
    TXMLNode& y = x.AddChild(TXMLNodeKind::xnElement);
    TXMLNode& z = y.AddChild(TXMLNodeKind::xnElement);
    const struct {
        const char* what;
        TXMLNodes& list;
        TXMLNode* node;
    } cases[] = {
        {"no node", *a.Children(), nullptr},
        {"a node into its own children", *x.Children(), &x},
        {"an element into its child's children", *y.Children(), &x},
        {"an element into its grandchild's children", *z.Children(), &x},
        {"a node that is in a list already", doc.Nodes(), &c},
        {"a node in a list already, into its own children", *a.Children(), &a},
        {"a node of another document", doc.Nodes(), other.CreateNode(TXMLNodeKind::xnText)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const int before = k.list.Count();
        EXPECT_THROW(k.list.Add(k.node), std::invalid_argument);
        EXPECT_EQ(k.list.Count(), before);
        EXPECT_EQ(DumpNodes(doc.Nodes()), tree);
    }
    EXPECT_EQ(x.ParentList(), nullptr);
    EXPECT_EQ(DumpNode(x), "E{ E{ E{}}}");

    // A node deleted from its list may go into another, with its subtree; and then its
    // new ancestors may not go below it.
    a.Children()->Delete(0);
    EXPECT_EQ(b.ParentList(), nullptr);
    EXPECT_EQ(z.Children()->Add(&b), 0);
    EXPECT_EQ(DumpNode(x), "E{ E{ E{ E{b E{c}}}}}");
    EXPECT_THROW(c.Children()->Add(&x), std::invalid_argument);
    EXPECT_EQ(DumpNodes(doc.Nodes()), "E{a}");
}

TEST(XmlLists, AttributesAddRefusesWhatItMustNotTake)
{
    TXMLDoc doc, other;
    TXMLAttributes& list = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
    TXMLAttributes& second = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
    TXMLAttribute* taken = doc.CreateAttribute("x", "1");
    list.Add(taken);
    const struct {
        const char* what;
        TXMLAttribute* attribute;
    } cases[] = {
        {"no attribute", nullptr},
        {"an attribute of another document", other.CreateAttribute("y", "2")},
        {"an attribute in a list already", taken},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_THROW(second.Add(k.attribute), std::invalid_argument);
        EXPECT_THROW(list.Add(k.attribute), std::invalid_argument);
        EXPECT_EQ(second.Count(), 0);
        EXPECT_EQ(list.Count(), 1);
    }
}

TEST(XmlLists, NameIndexOfALongListOutlivesTheNamesItWasGiven)
{
    // Past 64 names a list keeps a set of them; the names it holds are the document's own
    // copies, so a caller's text that changes or goes away afterwards changes nothing.
    TXMLDoc doc;
    TXMLAttributes& list = *doc.CreateNode(TXMLNodeKind::xnElement)->Attributes();
    std::string name;
    for (int i = 0; i < 100; ++i) {
        name = "n" + std::to_string(i);
        list.Add(doc.CreateAttribute(name, ""));
        name.assign(name.size(), '?');
    }
    EXPECT_EQ(list.Count(), 100);
    EXPECT_THROW(list.Add(doc.CreateAttribute("n42", "")), EXMLException);
    EXPECT_NO_THROW(list.Add(doc.CreateAttribute("??", "")));
    list.Delete(42);
    EXPECT_NO_THROW(list.Add(doc.CreateAttribute("n42", "again")));
    EXPECT_EQ(list.Items(100).Name(), "n42");
    EXPECT_EQ(list.Items(100).Value(), "again");
}

// ---- depth

TEST(XmlDeepTrees, BuiltThroughTheApiTheyAreWalkedAndFreedWithoutRecursion)
{
    constexpr int kDepth = 1'000'000; // far past what one stack frame a level would allow
    auto doc = std::make_unique<TXMLDoc>();
    TXMLNode* node = doc->CreateNode(TXMLNodeKind::xnElement);
    doc->Nodes().Add(node);
    for (int i = 1; i < kDepth; ++i)
        node = &node->AddChild(TXMLNodeKind::xnElement);
    node->AddChild(TXMLNodeKind::xnText).SetValue("end");

    const std::string dump = DumpNodes(doc->Nodes());
    EXPECT_EQ(dump.size(), std::size_t{kDepth} * 4 + 11);
    EXPECT_EQ(dump.substr(dump.size() - kDepth - 11), "T{end}{end}" + std::string(kDepth, '}'));

    // Adding the root below the deepest node walks up a million levels to refuse it.
    TXMLNode* root = &doc->Nodes().Items(0);
    doc->Nodes().Delete(0);
    EXPECT_THROW(node->Children()->Add(root), std::invalid_argument);

    doc.reset();
}

// ---- const

template <typename T>
concept Renamable = requires(T& n) { n.SetName(""); };
template <typename T>
concept Revaluable = requires(T& n) { n.SetValue(""); };
template <typename T>
concept Growable = requires(T& list) { list.Add(nullptr); };
template <typename T>
concept Shrinkable = requires(T& list) { list.Delete(0); };
template <typename T>
concept Clearable = requires(T& x) { x.Clear(); };
template <typename T>
concept AssignableTexts = requires(T& n) { n.Name = ""; };
template <typename T>
concept Reloadable = requires(T& d) { d.LoadFromText(""); };
template <typename T>
concept Buildable = requires(T& d) { d.CreateNode(TXMLNodeKind::xnText); };

// What can change a tree takes a non-const object.
static_assert(Renamable<TXMLNode> && Revaluable<TXMLNode> && !Renamable<const TXMLNode> && !Revaluable<const TXMLNode>);
static_assert(Growable<TXMLNodes> && Shrinkable<TXMLNodes> && Clearable<TXMLNodes>);
static_assert(!Growable<const TXMLNodes> && !Shrinkable<const TXMLNodes> && !Clearable<const TXMLNodes>);
static_assert(Growable<TXMLAttributes> && !Growable<const TXMLAttributes> && !Shrinkable<const TXMLAttributes> &&
              !Clearable<const TXMLAttributes>);
static_assert(Clearable<TXMLDoc> && !Clearable<const TXMLDoc> && !Reloadable<const TXMLDoc> && !Buildable<const TXMLDoc>);
static_assert(!Clearable<const TXMLDeclaration> && !Renamable<const TXMLNode>);
// Texts are read through accessors only; only the setters, with their rules, change them.
static_assert(!AssignableTexts<TXMLNode> && !AssignableTexts<TXMLAttribute>);
static_assert(!std::is_constructible_v<TXMLNode, TXMLNodeKind> && !std::is_constructible_v<TXMLAttribute>);

// Everything reached from something const is const.
static_assert(std::is_same_v<decltype(std::declval<const TXMLDoc&>().Nodes()), const TXMLNodes&>);
static_assert(std::is_same_v<decltype(std::declval<const TXMLNodes&>().Items(0)), const TXMLNode&>);
static_assert(std::is_same_v<decltype(std::declval<const TXMLNodes&>().Owner()), const TXMLNode*>);
static_assert(std::is_same_v<decltype(std::declval<const TXMLNode&>().Child(0)), const TXMLNode*>);
static_assert(std::is_same_v<decltype(std::declval<const TXMLNode&>().Children()), const TXMLNodes*>);
static_assert(std::is_same_v<decltype(std::declval<const TXMLNode&>().Attributes()), const TXMLAttributes*>);
static_assert(std::is_same_v<decltype(std::declval<const TXMLNode&>().ParentList()), const TXMLNodes*>);
static_assert(std::is_same_v<decltype(std::declval<const TXMLAttributes&>().Items(0)), const TXMLAttribute&>);

TEST(XmlConst, AConstDocumentGivesOnlyConstAccess)
{
    // The checks are the static_asserts above; this shows the same through a loaded tree.
    TXMLDoc doc;
    doc.LoadFromText("<a x='1'><b/></a>");
    const TXMLDoc& view = doc;
    const TXMLNode& a = view.Nodes().Items(0);
    static_assert(std::is_const_v<std::remove_pointer_t<decltype(a.Child(0))>>);
    EXPECT_EQ(a.Child(0)->ParentList()->Owner(), &a);
    EXPECT_EQ(DumpNodes(view.Nodes()), "E{a @x{1} E{b}}");
}

// ---- decoding never lengthens a text

TEST(XmlDecoding, NeverLengthensAText)
{
    // The reader decodes a text into room of the text's own size; any text the decoder
    // accepts must come out no longer than it went in.
    static constexpr char kAlphabet[] = "&&&##x;;;ltgampquos0129aAfF: _-.\xC3\xA9";
    std::mt19937 rng(11);
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int size = static_cast<int>(rng() % 24);
        for (int i = 0; i < size; ++i)
            text.push_back(kAlphabet[rng() % (sizeof kAlphabet - 1)]);
        try {
            EXPECT_LE(DecodeXMLReferences(text).size(), text.size()) << text;
            ++decoded;
        } catch (const EXMLException&) {
        }
    }
    EXPECT_GT(decoded, 5000); // enough of them are accepted to mean something
}

} // namespace
