/*
 * Checks the XML layer from writing to reading. JUCE's own writer is the reference: a tree
 * converted from JUCE must give the same bytes, and the streaming writer must in turn give the
 * bytes of the tree. BuildSample drives both writers through their common interface, so a single
 * sequence of calls can be compared across them. The attribute tests fix how text becomes numbers
 * and flags and how lookups behave between writes. The parse tests fix what is refused and that a
 * refused text leaves no tree behind.
 */
#include "support/CheckedXmlOut.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace kantorel;

namespace
{
// The reference text, made by JUCE with a wrap at 60 columns. A null newLine makes JUCE put the
// whole document on one line.
juce::String JuceText (const juce::XmlElement& e, const char* newLine = "\r\n")
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    format.newLineChars = newLine;
    return e.toString (format);
}

// A tree with every case the text form treats specially: escapes in attributes and in
// text, characters beyond ASCII, tabs and line ends, long attribute lists that wrap,
// text beside elements, empty elements and deep nesting.
std::unique_ptr<juce::XmlElement> Sample()
{
    auto root = std::make_unique<juce::XmlElement> ("Score");
    root->setAttribute ("version", "5.0");
    // The last character takes four bytes in UTF-8 and lies beyond the 16-bit range, so it tests
    // more than the two-byte letter does.
    root->setAttribute ("name", juce::String (juce::CharPointer_UTF8 ("Sch\xc3\xb6n & \"gut\" <a> \xf0\x9d\x84\x9e")));
    root->setAttribute ("lines", "one\r\ntwo\tthree`^");
    root->setAttribute ("n", -2147483647 - 1);
    root->setAttribute ("d", 0.1);
    auto* wide = root->createNewChildElement ("Measure");
    // Twenty attributes of up to 19 characters, such as attribute19="19000", run well past the 60
    // columns and force several wraps.
    for (int i = 0; i < 20; ++i)
        wide->setAttribute ("attribute" + juce::String (i), i * 1000);
    wide->createNewChildElement ("Empty");
    auto* text = root->createNewChildElement ("Text");
    text->addTextElement ("line one\nline <two> & \xc2\xa0");
    text->createNewChildElement ("b")->setAttribute ("x", 1);
    text->addTextElement ("tail");
    // Each pass steps into the element it just made, so D9 ends up ten levels below the root and
    // carries the leaf attribute.
    auto* deep = root.get();
    for (int i = 0; i < 10; ++i)
        deep = deep->createNewChildElement ("D" + juce::String (i));
    deep->setAttribute ("leaf", "yes");
    return root;
}
} // namespace

TEST (XmlText, WritesTheSameBytesAsTheFrameworkWriter)
{
    const auto sample = Sample();
    const auto tree = XmlTree::FromJuce (*sample);
    EXPECT_EQ (XmlToString (*tree), JuceText (*sample));
    XmlTextFormat lf;
    lf.newLine = "\n";
    EXPECT_EQ (XmlToString (*tree, lf), JuceText (*sample, "\n"));
    XmlTextFormat oneLine;
    oneLine.newLine = nullptr;
    EXPECT_EQ (XmlToString (*tree, oneLine), JuceText (*sample, nullptr));

    // Read back, the text gives the same tree and so the same bytes again.
    const auto text = XmlToString (*tree);
    // The line breaks and indents added for layout must not return as text elements, or the second
    // writing would differ from the first.
    const auto back = XmlTree::FromText (text);
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (XmlToString (*back.get()), text);
    // The false makes attribute order count too, so reading has to keep the order in which
    // attributes were written.
    EXPECT_TRUE (back.get()->ToJuce()->isEquivalentTo (sample.get(), false));
}

TEST (XmlText, StreamsInChunksAndStopsWhenTheSinkFails)
{
    XmlTree tree ("Big");
    // Large enough to need more than one chunk, which the check on the chunk count relies on.
    for (int i = 0; i < 20000; ++i)
        tree->createNewChildElement ("Item")->setAttribute ("index", i);
    std::string joined;
    int chunks = 0;
    ASSERT_TRUE (WriteXmlText (*tree.Root(), [&] (const char* d, size_t n) {
        ++chunks;
        joined.append (d, n);
        return true;
    }));
    EXPECT_GT (chunks, 1);
    // The chunks are joined as bytes and decoded once at the end, so a chunk border may fall
    // anywhere.
    EXPECT_EQ (juce::String::fromUTF8 (joined.data(), (int) joined.size()), XmlToString (*tree.Root()));
    int calls = 0;
    // The sink accepts the first chunk and refuses the second. A count of exactly 2 shows that the
    // writer does not call it again after a refusal.
    EXPECT_FALSE (WriteXmlText (*tree.Root(), [&] (const char*, size_t) { return ++calls < 2; }));
    EXPECT_EQ (calls, 2);
}

namespace
{
// Writes a document with every case the text form treats specially through the writing
// interface, including what a writer may still change before an element gets content.
void BuildSample (XmlOut& root)
{
    // Attributes come before the first child, because a streaming writer can change them only
    // until the start tag is written.
    root.setAttribute ("version", "4.0");
    root.setAttribute ("name", juce::String (juce::CharPointer_UTF8 ("Sch\xc3\xb6n & \"gut\" <a> \xf0\x9d\x84\x9e")));
    root.setAttribute ("lines", "one\r\ntwo\tthree`^");
    root.setAttribute ("n", -2147483647 - 1);
    root.setAttribute ("d", 0.1);
    root.setAttribute ("version", "5.0"); // replaced in place
    root.setAttribute ("gone", 1);
    root.removeAttribute ("gone");
    // Five are left: version, name, lines, n and d. Setting version again adds none, and gone was
    // removed.
    EXPECT_EQ (root.getNumAttributes(), 5);
    auto* wide = root.createNewChildElement ("Measure");
    for (int i = 0; i < 20; ++i)
        wide->setAttribute ("attribute" + juce::String (i), i * 1000);
    wide->createNewChildElement ("Empty");
    auto* text = root.createNewChildElement ("Text");
    text->addTextElement ("line one\nline <two> & \xc2\xa0");
    text->createNewChildElement ("b")->setAttribute ("x", 1);
    text->addTextElement ("tail");
    auto* inner = text->createNewChildElement ("em");
    inner->createNewChildElement ("j");
    // Going back to text while em is still the innermost element means em has to be closed first.
    // The stream must work this out from the call, since the interface has no explicit close here.
    text->createNewChildElement ("k");
    // Adding D0 to the root ends Text, so the text pointer may not be written through from here
    // on. The copy added after the loop ends the whole chain of ten in the same way.
    XmlOut* deep = &root;
    for (int i = 0; i < 10; ++i)
        deep = deep->createNewChildElement ("D" + juce::String (i));
    deep->setAttribute ("leaf", "yes");
    // The copied element mixes text with nested and empty elements, so the copy has to carry a
    // whole subtree in order.
    const auto copied = XmlTree::FromText ("<Copied a=\"1\"><x>t<y/></x><z/></Copied>");
    root.addCopyOf (*copied);
    root.createNewChildElement ("Last")->createNewChildElement ("Inner");
}
} // namespace

TEST (XmlText, StreamedAsWrittenGivesTheTreesBytes)
{
    // Built once and then written anew for each line end form as the expected text.
    XmlTree whole ("Score");
    XmlTreeOut treeOut (*whole.Root());
    BuildSample (treeOut);
    for (const auto* newLine : { "\r\n", "\n", (const char*) nullptr })
    {
        XmlTextFormat format;
        format.newLine = newLine;
        // Declared before the stream, whose sink appends to it by reference, so it outlives the
        // stream.
        std::string text;
        XmlStreamOut stream ("Score", [&text] (const char* d, size_t n) {
            text.append (d, n);
            return true;
        }, format);
        BuildSample (stream.Root());
        // Closing tags for elements still open, the root among them, can be written only now, so
        // the text is complete only after this call.
        ASSERT_TRUE (stream.Finish());
        EXPECT_EQ (juce::String::fromUTF8 (text.data(), (int) text.size()), XmlToString (*whole.Root(), format))
            << (newLine == nullptr ? "one line" : "");
    }
}

TEST (XmlText, StreamRefusesWritesItsTextCannotHold)
{
    // The sink accepts everything, so a false result can come only from the write itself. The
    // writing calls report no error of their own; Finish is where a refused write shows.
    const auto finished = [] (const std::function<void (XmlOut&)>& write) {
        XmlStreamOut stream ("Score", [] (const char*, size_t) { return true; });
        write (stream.Root());
        return stream.Finish();
    };
    EXPECT_TRUE (finished ([] (XmlOut& root) { root.createNewChildElement ("Track")->setAttribute ("n", 1); }));
    EXPECT_FALSE (finished ([] (XmlOut& root) {
        root.createNewChildElement ("Cell");
        root.setAttribute ("late", 1); // the start tag is written
    }));
    EXPECT_FALSE (finished ([] (XmlOut& root) {
        auto* track = root.createNewChildElement ("Track");
        root.createNewChildElement ("Next");
        // The refused call still has to return a usable element, because callers chain on its
        // result without a check.
        track->createNewChildElement ("Cell")->setAttribute ("n", 2); // a closed element
    }));
    EXPECT_FALSE (finished ([] (XmlOut& root) {
        auto* a = root.createNewChildElement ("A")->createNewChildElement ("B");
        // Text on the root closes both B and A, so the attribute on B comes too late.
        root.addTextElement ("x");
        a->setAttribute ("n", 1);
    }));

    int calls = 0;
    // After the sink has refused its second chunk, the many remaining writes and Finish must
    // neither crash nor call it again.
    XmlStreamOut failing ("Big", [&calls] (const char*, size_t) { return ++calls < 2; });
    for (int i = 0; i < 20000; ++i)
        failing.Root().createNewChildElement ("Item")->setAttribute ("index", i);
    EXPECT_FALSE (failing.Finish());
    EXPECT_EQ (calls, 2);
}

TEST (XmlAttributes, NumberAndFlagRules)
{
    const auto tree = XmlTree::FromText ((
        R"(<e big="99999999999999999999999" neg="-40" lead="  12abc" none="abc" empty="" t="true" y="Yes" two="2" )"
        R"(zero="0" f="false" minus="-1"/>)"));
    ASSERT_NE (tree, nullptr);
    const XmlNode& e = *tree;
    struct IntCase
    {
        const char* name;
        int expected;
    };
    // The arguments after the name are the fallback 7 and the range -5 to 100. A number outside
    // the range is clamped: -40 gives -5, and a number too long for an int gives 100. Leading
    // blanks and trailing letters are skipped, so "  12abc" gives 12. Text without digits gives
    // the fallback, as a missing attribute does.
    for (auto c : { IntCase { "big", 100 }, IntCase { "neg", -5 }, IntCase { "lead", 12 }, IntCase { "none", 7 },
                    IntCase { "empty", 7 }, IntCase { "missing", 7 } })
        EXPECT_EQ (XmlGetInt (e, c.name, 7, -5, 100), c.expected) << c.name;
    // Without a range the value stops at the largest int instead of wrapping.
    EXPECT_EQ (e.getIntAttribute ("big"), INT_MAX);
    // The type of the field sets the range: -40 fits 16 signed bits but not an unsigned byte.
    int16_t field = 3;
    XmlReadField (e, "neg", field);
    EXPECT_EQ (field, -40);
    uint8_t byte = 3;
    XmlReadField (e, "neg", byte);
    EXPECT_EQ (byte, 3); // outside the field: refused, neither clamped nor cut to its low bits
    XmlReadField (e, "none", byte);
    EXPECT_EQ (byte, 0); // no digits: 0
    int32_t ranged = 9;
    // Here a number outside the range is refused, where XmlGetInt would clamp it. The result tells
    // whether the field was set, and the missing attribute below leaves the 12 in place.
    EXPECT_FALSE (XmlReadNumber (e, "big", ranged, -5, 100));
    EXPECT_TRUE (XmlReadNumber (e, "lead", ranged, -5, 100));
    EXPECT_EQ (ranged, 12);
    EXPECT_FALSE (XmlReadNumber (e, "missing", ranged, -5, 100));
    EXPECT_EQ (ranged, 12);

    struct FlagCase
    {
        const char* name;
        bool expected;
    };
    for (auto c : { FlagCase { "t", true }, FlagCase { "y", true }, FlagCase { "two", true }, FlagCase { "minus", true },
                    FlagCase { "zero", false }, FlagCase { "f", false }, FlagCase { "none", false },
                    FlagCase { "empty", false } })
    {
        // The fallback is the opposite of the expected value, so a pass cannot come from the
        // fallback. An attribute that is present but empty or not understood is therefore false
        // even when the fallback is true.
        EXPECT_EQ (XmlGetBool (e, c.name, ! c.expected), c.expected) << c.name;
        EXPECT_EQ (e.getBoolAttribute (c.name, ! c.expected), c.expected) << c.name;
    }
    EXPECT_TRUE (XmlGetBool (e, "missing", true));
    EXPECT_FALSE (XmlGetBool (e, "missing", false));
}

namespace
{
// The list is a template argument below, so it must be a compile-time constant. The position of a
// name in it is the index that TextAt takes.
constexpr XmlNameList kRuleNames { "big", "neg", "lead", "none", "empty", "t", "y", "two", "zero", "f", "minus", "missing" };
} // namespace

TEST (XmlAttributes, OneWalkReadsAsTheLookupsDo)
{
    // Every rule case, a name given twice (the first counts) and names the list lacks.
    const auto tree = XmlTree::FromText ((
        R"(<e big="99999999999999999999999" neg="-40" lead="  12abc" none="abc" empty="" t="true" y="Yes" )"
        R"(two="2" zero="0" other="5" f="false" minus="-1" two="0" Big="1"/>)"));
    ASSERT_NE (tree, nullptr);
    const XmlNode& e = *tree;
    // The attributes are gathered here in one pass; the checks below compare that result with
    // separate lookups by name.
    const XmlAttributes<kRuleNames> a (e);
    for (const char* name : kRuleNames.names)
    {
        // Found by content through string_view, since equal names need not share an address.
        const size_t i = (size_t) (std::find (kRuleNames.names.begin(), kRuleNames.names.end(), std::string_view (name))
                                   - kRuleNames.names.begin());
        const char* text = a.TextAt (i);
        // For "missing" both sides must be null, and the text functions below must then treat null
        // as an absent attribute.
        EXPECT_EQ (text == nullptr, e.Attribute (name) == nullptr) << name;
        if (text != nullptr)
            EXPECT_STREQ (text, e.Attribute (name)) << name;
        EXPECT_EQ (XmlTextInt (text, 7, -5, 100), XmlGetInt (e, name, 7, -5, 100)) << name;
        EXPECT_EQ (XmlTextBool (text, true), XmlGetBool (e, name, true)) << name;
        EXPECT_EQ (XmlTextNumber (text), XmlNumberAttribute (e, name)) << name;
    }
    // The element gives two="2" and later two="0"; the first one wins.
    EXPECT_STREQ (a.Text ("two"), "2");
    EXPECT_EQ (a.Text ("missing"), nullptr);
    EXPECT_EQ (a.Int ("big", 0, -5, 100), 100);
    EXPECT_TRUE (a.Bool ("y", false));
    // An index one past the list gives null rather than reading beyond it.
    EXPECT_EQ (a.TextAt (kRuleNames.names.size()), nullptr);
}

TEST (XmlAttributes, LookupsSeeEveryWriteBetweenThem)
{
    // A writer that goes on with an element after a lookup filled the lookup table.
    XmlTree tree ("e");
    auto& e = *tree.Root();
    e.setAttribute ("a", 1);
    EXPECT_EQ (e.getIntAttribute ("a"), 1);
    // This failed lookup matters: an absence remembered from here would hide the write that
    // follows.
    EXPECT_EQ (e.Attribute ("b"), nullptr);
    e.setAttribute ("b", 2);
    EXPECT_EQ (e.getIntAttribute ("b"), 2);
    // The longer value needs new storage, so a lookup that kept the old place of the text would
    // return stale data.
    e.setAttribute ("a", "a long value that needs new room");
    EXPECT_EQ (e.getStringAttribute ("a"), "a long value that needs new room");
    auto& child = *e.createNewChildElement ("c");
    child.setAttribute ("a", 3);
    // The parent gains an attribute after its child already has one, so the attributes of the two
    // elements are written in turn. Each must still find its own.
    e.setAttribute ("c", 4);
    EXPECT_EQ (child.getIntAttribute ("a"), 3);
    EXPECT_EQ (e.getIntAttribute ("c"), 4);
    e.removeAttribute ("b");
    EXPECT_EQ (e.Attribute ("b"), nullptr);
    // The replaced attribute keeps its first place, and the removed one leaves no gap in the text.
    EXPECT_EQ (XmlToString (e, { false, nullptr, 60 }), "<e a=\"a long value that needs new room\" c=\"4\"><c a=\"3\"/></e>");
}

TEST (XmlAttributes, ListsAndWriteIfSet)
{
    XmlTree tree ("e");
    auto& e = *tree.Root();
    const int16_t shorts[] = { 3, -1, 40 };
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetShortList (out, "s", shorts, 3); });
    // A list of no values writes no attribute at all, just as a zero or an empty text does with
    // XmlSetIfSet.
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetShortList (out, "none", shorts, 0); });
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetIfSet (out, "zero", 0); });
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetIfSet (out, "five", 5); });
    test::WriteChecked (e, [&] (XmlOut& out) { XmlSetIfSet (out, "text", juce::String()); });
    EXPECT_EQ (XmlToString (e, { false, nullptr, 60 }), "<e s=\"3,-1,40\" five=\"5\"/>");
    e.setAttribute ("s", "300,,70000,-70000,9");
    uint8_t bytes[4] = { 9, 9, 9, 9 };
    XmlGetByteList (e, "s", bytes, 4);
    // List entries are cut to their low eight bits, unlike single fields, which refuse them: 300
    // gives 44, 70000 gives 112 and -70000 gives 144. An empty entry gives 0, and the fifth entry
    // is ignored because the array holds four.
    EXPECT_EQ (std::vector<int> (bytes, bytes + 4), (std::vector<int> { 300 & 0xff, 0, 70000 & 0xff, -70000 & 0xff }));
    int16_t back[2] = { 1, 1 };
    XmlGetShortList (e, "s", back, 2);
    EXPECT_EQ (back[0], 300);
    EXPECT_EQ (back[1], 0);
}

TEST (XmlParse, RefusesWhatIsNotOneSafeElementTree)
{
    struct Case
    {
        std::string text;
        const char* why;
    };
    // Seventy levels exceed the default depth limit, yet the text is otherwise well formed, so
    // depth alone can refuse it. The same text passes below with a limit of 80.
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<a>";
    for (int i = 0; i < 70; ++i)
        deep += "</a>";
    // The UTF-8 rows cover a byte that starts no character, a sequence cut short, an encoded
    // surrogate and an overlong form.
    const Case cases[] = {
        { "<a><b></a>", "not XML" },         { "<a/><b/>", "second root" },     { "text<a/>", "not XML" },
        { "", "not XML" },                   { "<a x=\"\xff\"/>", "UTF-8" },    { "<a>\xc3</a>", "UTF-8" },
        { "<a>\xed\xa0\x80</a>", "UTF-8" }, { "<a>\xc0\xaf</a>", "UTF-8" },    { deep, "nests" },
        { std::string (10, '<'), "not XML" }, { "<a><!-- open</a>", "not XML" },
    };
    for (const auto& c : cases)
    {
        XmlTree tree;
        juce::String why;
        EXPECT_FALSE (tree.Parse (c.text, why)) << c.text;
        EXPECT_TRUE (why.contains (c.why)) << c.text << ": " << why;
        // A failed parse leaves no root, so callers never see half a tree.
        EXPECT_EQ (tree.Root(), nullptr);
    }
    XmlTree tree;
    juce::String why;
    XmlParseLimits roomy;
    roomy.maxDepth = 80;
    EXPECT_TRUE (tree.Parse (deep, why, roomy)) << why;
    XmlParseLimits small;
    // The text is 6 bytes long, so a limit of 4 refuses it although it is valid XML.
    small.maxBytes = 4;
    EXPECT_FALSE (tree.Parse ("<abc/>", why, small));
}

TEST (XmlParse, DeclarationsNameNothingThatIsFetchedOrExpanded)
{
    // A DOCTYPE with a remote system identifier and an external entity: the parse skips
    // the declaration and leaves the reference as it is written.
    const char* text = "<?xml version=\"1.0\"?>\n"
                       "<!DOCTYPE Score SYSTEM \"http://192.0.2.1/score.dtd\" [\n"
                       "  <!ENTITY ext SYSTEM \"file:///etc/passwd\">\n"
                       "  <!ENTITY inner \"expanded\">\n]>\n"
                       "<Score a=\"&amp;&#65;&#x42;\">&ext;&inner;<b/></Score>";
    XmlTree tree;
    juce::String why;
    ASSERT_TRUE (tree.Parse (text, why)) << why;
    EXPECT_EQ (tree->getTagName(), "Score");
    // Built-in and numeric references are decoded: &amp; &#65; and &#x42; give "&AB". The two
    // names declared in the DOCTYPE stay as literal text, as the next check shows.
    EXPECT_EQ (tree->getStringAttribute ("a"), "&AB");
    EXPECT_EQ (tree->getAllSubText(), "&ext;&inner;");
    EXPECT_NE (tree->getChildByName ("B"), nullptr); // tags compare without case
}

TEST (XmlTree, WalksChildrenInOrderAndConvertsAtTheFrameworkEdge)
{
    // Text and a comment stand between the elements; iterating, counting and indexing children
    // must pass over them.
    const auto tree = XmlTree::FromText ("<r>x<a i=\"0\"/><!-- c --><b i=\"1\"/>y<a i=\"2\"/></r>");
    ASSERT_NE (tree, nullptr);
    std::vector<int> all, onlyA;
    for (auto* c : tree->getChildIterator())
        all.push_back (c->getIntAttribute ("i"));
    for (auto* c : tree->getChildWithTagNameIterator ("a"))
        onlyA.push_back (c->getIntAttribute ("i"));
    EXPECT_EQ (all, (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (onlyA, (std::vector<int> { 0, 2 }));
    EXPECT_EQ (tree->getNumChildElements(), 3);
    EXPECT_EQ (tree->getChildElement (2)->getIntAttribute ("i"), 2);
    EXPECT_EQ (tree->getChildElement (3), nullptr);

    XmlTree out ("copy");
    out->setAttribute ("k", 1);
    out->setAttribute ("k", 2); // replaced in place
    out->addCopyOf (*tree);
    // The same element is added once from the tree and once from its JUCE form. Both copies must
    // write the same text, so the conversion loses nothing the writer shows. The temporary JUCE
    // element lives until the end of this statement.
    out->addCopyOf (*tree->ToJuce());
    EXPECT_EQ (out->getStringAttribute ("k"), "2");
    EXPECT_EQ (out->getNumAttributes(), 1);
    EXPECT_EQ (XmlToString (*out->getChildElement (0)), XmlToString (*out->getChildElement (1)));
}
