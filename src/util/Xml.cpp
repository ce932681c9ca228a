/*
 * Reads, changes and writes XML on top of pugixml. XmlTree owns the document together with the
 * text buffer it was parsed in, and XmlNode pointers stand for nodes inside it, so they last no
 * longer than the tree. Attribute lookups go through small per-thread tables that a shared change
 * counter keeps honest: code that frees or moves attributes must call TreeChanged first. Text
 * leaves either through TextWriter, which walks a finished tree, or through XmlStreamOut, which
 * writes elements as they are made and needs Finish at the end. The number and flag readers at the
 * end turn attribute text into bounded values.
 */
#include "util/Xml.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace kantorel
{
namespace
{
// N turns a node pointer into the library's handle, V and W turn a handle back. N needs a non-null
// pointer, while V and W map an empty handle to null, which is how the end of a child list reaches
// callers.
pugi::xml_node N (const XmlNode* n) noexcept { return pugi::xml_node (n->Raw()); }
const XmlNode* V (pugi::xml_node n) noexcept { return n ? XmlNode::From (n.internal_object()) : nullptr; }
XmlNode* W (pugi::xml_node n) noexcept { return n ? XmlNode::From (n.internal_object()) : nullptr; }

// The node passed in is itself a candidate, so callers hand over a first child or a next sibling.
// Text and other non-element nodes are stepped over; the result is an empty handle when no element
// follows.
pugi::xml_node FirstElement (pugi::xml_node n) noexcept
{
    while (n && n.type() != pugi::node_element)
        n = n.next_sibling();
    return n;
}

// Used for tag names, which match in any case; attribute names are compared exactly by SameName,
// Find and FindAttribute. Lower-casing is done only for bytes that differ.
bool EqualsIgnoringCase (const char* a, const char* b) noexcept
{
    for (;; ++a, ++b)
    {
        const auto ca = (unsigned char) *a, cb = (unsigned char) *b;
        if (ca != cb && std::tolower (ca) != std::tolower (cb))
            return false;
        if (ca == 0)
            return true;
    }
}

// Walks the library's list without touching the thread's table. It serves elements too large for
// the table and callers that must not cause a table to be filled.
pugi::xml_attribute FindAttribute (pugi::xml_node n, const char* name) noexcept
{
    for (auto a = n.first_attribute(); a; a = a.next_attribute())
        if (std::strcmp (a.name(), name) == 0)
            return a;
    return {};
}

// Readers ask an element for many attributes by name, most of them absent. The names and
// values of the element asked last are kept in a table of the thread, so that each
// question compares a few bytes in place of walking the library's list. Every change
// that could move, add or free an attribute or node counts in `treeChanges`, and a table
// from before the last change is filled again. Filling a table counts too, so that a
// writer that goes on setting attributes of one element counts only once while nothing
// else happened (see setAttribute).
std::atomic<uint64_t> treeChanges { 1 };
// Returns the counter's new value. It starts at 1, so a fresh table with change 0 never passes for
// current. The relaxed order suffices for counting but orders no other memory: threads that share
// a tree need their own synchronisation.
uint64_t TreeChanged() noexcept { return treeChanges.fetch_add (1, std::memory_order_relaxed) + 1; }

// The first two bytes of a name (the second is its end for a one-letter name).
uint16_t Lead (const char* s) noexcept
{
    const auto c0 = (unsigned char) s[0];
    // An empty name returns before s[1] is used. "id" gives 0x6469 (0x69 for "i", 0x64 for "d" in
    // the high byte), and the one-letter name "x" gives 0x0078.
    return c0 == 0 ? 0 : (uint16_t) (c0 | ((unsigned char) s[1] << 8));
}

// One of 64 bits for a name's lead bytes: a name whose bit the element lacks is absent.
uint64_t LeadBit (uint16_t lead) noexcept { return uint64_t (1) << ((lead * 0x9e37u) >> 10 & 63); }

// One element's attributes as pointers into the tree's memory. They may be followed only while
// node and change both match the question, because any counted change may have freed what they
// point to.
struct AttributeTable
{
    static constexpr int kMax = 32;
    const void* node = nullptr;
    uint64_t change = 0;
    uint64_t leads = 0; // the LeadBit of every name
    int count = 0;
    // Three parallel arrays; the entries below count are valid, in the element's attribute order.
    uint16_t lead[kMax];
    const char* names[kMax];
    const char* values[kMax];

    // False for an element with more attributes than the table holds.
    bool Fill (const void* n, pugi::xml_node e) noexcept
    {
        // Cleared first, so that giving up on a 33rd attribute leaves a table that matches no
        // element. Each later question about such an element then tries to fill again and falls
        // back to the walk.
        node = nullptr;
        count = 0;
        leads = 0;
        for (auto a = e.first_attribute(); a; a = a.next_attribute())
        {
            if (count == kMax)
                return false;
            names[count] = a.name();
            values[count] = a.value();
            lead[count] = Lead (names[count]);
            leads |= LeadBit (lead[count]);
            ++count;
        }
        node = n;
        // Filling counts as a change and the table takes the new count as its own, so the next
        // question on this thread finds it current. The counter is shared, so tables of other
        // threads become out of date and are refilled, which costs time but not correctness.
        change = TreeChanged();
        return true;
    }

    // Gives null for an absent name, whereas an attribute with an empty value gives a pointer to
    // an empty text.
    const char* Find (const char* name) const noexcept
    {
        const uint16_t want = Lead (name);
        // A missing bit proves the name absent. A bit that is set proves nothing, since different
        // lead bytes can share one of the 64 bits, so the loop below still compares.
        if ((leads & LeadBit (want)) == 0)
            return nullptr;
        for (int i = 0; i < count; ++i)
            if (lead[i] == want)
            {
                // The two lead bytes agree; a name that ends there is the one.
                if (name[1] == 0)
                    return values[i];
                // Equal lead bytes and a second byte that is not zero mean that both names have at
                // least two bytes, so starting at the third stays within both texts.
                const char* a = names[i] + 2;
                const char* b = name + 2;
                while (*a == *b && *a != 0)
                    ++a, ++b;
                if (*a == *b)
                    return values[i];
            }
        return nullptr;
    }
};
thread_local AttributeTable lastAsked;

// The element a writer set attributes on last, with the LeadBit of each name it holds:
// while nothing else changed since, a name whose bit is missing is appended at once.
struct WrittenNames
{
    // Identifies the element of the current run of sets; setAttribute starts the record afresh
    // when this or the change count does not match.
    const void* node = nullptr;
    uint64_t change = 0;
    uint64_t leads = 0;
};
thread_local WrittenNames lastWritten;

bool SameName (const char* a, const char* b) noexcept
{
    while (*a == *b && *a != 0)
        ++a, ++b;
    return *a == *b;
}
} // namespace

// ---- reading

std::string_view XmlNode::Tag() const noexcept { return N (this).name(); }
juce::String XmlNode::getTagName() const { return juce::String::fromUTF8 (N (this).name()); }
bool XmlNode::hasTagName (XmlName name) const noexcept { return EqualsIgnoringCase (N (this).name(), name.text); }

// A table hit needs the same element and an unchanged counter; otherwise the table is refilled,
// and only an element that does not fit is walked. The pointer returned belongs to the tree and
// must not be kept across a change to this attribute or the end of the tree.
const char* XmlNode::Attribute (XmlName name) const noexcept
{
    auto& table = lastAsked;
    const auto now = treeChanges.load (std::memory_order_relaxed);
    if ((table.node != this || table.change != now) && ! table.Fill (this, N (this)))
    {
        auto a = kantorel::FindAttribute (N (this), name.text);
        return a ? a.value() : nullptr;
    }
    return table.Find (name.text);
}

// Neither uses nor fills the table, so it does not advance the counter. A writer that looks up
// attributes this way between its sets keeps its run in setAttribute going.
const char* XmlNode::FindAttribute (XmlName name) const noexcept
{
    auto a = kantorel::FindAttribute (N (this), name.text);
    return a ? a.value() : nullptr;
}

juce::String XmlNode::getStringAttribute (XmlName name, const juce::String& fallback) const
{
    const char* v = Attribute (name);
    return v != nullptr ? juce::String::fromUTF8 (v) : fallback;
}

int XmlNode::getIntAttribute (XmlName name, int fallback) const
{
    const char* v = Attribute (name);
    if (v == nullptr)
        return fallback;
    // The fallback stands for an absent attribute only: one that is present without a number reads
    // as 0. Numbers beyond int are held at its ends, so "99999999999" gives INT_MAX. XmlGetInt
    // differs, as it returns its fallback for text without a number.
    return (int) std::clamp<int64_t> (XmlParseTerminatedNumber (v).value_or (0), INT_MIN, INT_MAX);
}

double XmlNode::getDoubleAttribute (XmlName name, double fallback) const
{
    const char* v = Attribute (name);
    if (v == nullptr)
        return fallback;
    // As with the integer reader, an attribute that is present is parsed whatever it holds, and
    // the fallback is not used for text that is no number.
    juce::CharPointer_UTF8 p (v);
    return juce::CharacterFunctions::readDoubleValue (p);
}

bool XmlNode::getBoolAttribute (XmlName name, bool fallback) const { return XmlGetBool (*this, name, fallback); }

int XmlNode::getNumAttributes() const noexcept
{
    int n = 0;
    for (auto a = N (this).first_attribute(); a; a = a.next_attribute())
        ++n;
    return n;
}

// Walks from the first attribute on every call, so a loop over all indexes takes quadratic time.
// An index out of range, negative ones included, gives an empty string.
juce::String XmlNode::getAttributeName (int index) const
{
    for (auto a = N (this).first_attribute(); a; a = a.next_attribute())
        if (index-- == 0)
            return juce::String::fromUTF8 (a.name());
    return {};
}

juce::String XmlNode::getAttributeValue (int index) const
{
    for (auto a = N (this).first_attribute(); a; a = a.next_attribute())
        if (index-- == 0)
            return juce::String::fromUTF8 (a.value());
    return {};
}

namespace
{
// The names a list's reader met last, by their place on the element: files written by
// the system give an element's attributes in the same order every time, so the name at a
// place is most often the one met there last, and one comparison finds it.
struct AttributeOrder
{
    // Attributes from the seventeenth on have no remembered place and are looked up by hash each
    // time.
    static constexpr int kPlaces = 16;
    // The address of the name list this record belongs to; it tells whether the remembered indexes
    // apply to the list being read.
    const char* const* names = nullptr;
    uint8_t index[kPlaces] {}; // 1 + the list index of the name met at the place, 0: none
};
// Sixteen records per thread, chosen by the list's address. Two lists that fall on the same record
// push each other out, which loses the hints but not the result.
thread_local std::array<AttributeOrder, 16> attributeOrders;
} // namespace

// Collects many attributes in one pass: values[i] receives the value of the list's name i, or null
// when the element lacks it. The values array must have a place for every name of the index. The
// pointers belong to the tree, as with Attribute.
void XmlNode::ReadAttributes (const XmlNameIndex& index, const char** values, size_t count) const noexcept
{
    std::fill (values, values + count, nullptr);
    // The shift drops low address bits that alignment tends to keep equal: an address ending in
    // 0x1230 gives 0x123, and & 15 picks record 3.
    auto& order = attributeOrders[((uintptr_t) index.names >> 4) & 15];
    if (order.names != index.names)
        order = { index.names, {} };
    int place = 0;
    for (auto a = N (this).first_attribute(); a; a = a.next_attribute(), ++place)
    {
        const char* name = a.name();
        int found = -1;
        // The remembered index is a guess and is confirmed by comparing the name, so a file with
        // another attribute order falls through to the hash lookup and still gets the right entry.
        if (place < AttributeOrder::kPlaces && order.index[place] != 0
            && SameName (index.names[order.index[place] - 1], name))
            found = order.index[place] - 1;
        else
        {
            // Linear probing: slots hold 1 + the list index and 0 ends a chain. The mask must be a
            // power of two less one, and the table needs at least one empty slot, or the search
            // for an unknown name would not end.
            for (uint32_t s = XmlNameHash (name) & index.mask; index.slots[s] != 0; s = (s + 1) & index.mask)
                if (SameName (index.names[index.slots[s] - 1], name))
                {
                    found = index.slots[s] - 1;
                    break;
                }
            // An unknown name has found = -1 and so stores 0, which clears the hint for this
            // place.
            if (place < AttributeOrder::kPlaces)
                order.index[place] = (uint8_t) (found + 1);
        }
        // Of two attributes with the same name the first one counts, as in Attribute.
        if (found >= 0 && values[found] == nullptr)
            values[found] = a.value();
    }
}

const XmlNode* XmlNode::getFirstChildElement() const noexcept { return V (FirstElement (N (this).first_child())); }
XmlNode* XmlNode::getFirstChildElement() noexcept { return W (FirstElement (N (this).first_child())); }
const XmlNode* XmlNode::getNextElement() const noexcept { return V (FirstElement (N (this).next_sibling())); }
XmlNode* XmlNode::getNextElement() noexcept { return W (FirstElement (N (this).next_sibling())); }

// The first direct child whose tag matches in any case; deeper descendants are not searched.
const XmlNode* XmlNode::getChildByName (XmlName tag) const noexcept
{
    for (auto* c = getFirstChildElement(); c != nullptr; c = c->getNextElement())
        if (c->hasTagName (tag))
            return c;
    return nullptr;
}

XmlNode* XmlNode::getChildByName (XmlName tag) noexcept
{
    return const_cast<XmlNode*> (static_cast<const XmlNode*> (this)->getChildByName (tag));
}

int XmlNode::getNumChildElements() const noexcept
{
    int n = 0;
    for (auto* c = getFirstChildElement(); c != nullptr; c = c->getNextElement())
        ++n;
    return n;
}

// Null for a negative index and for one past the last child. Text between the elements does not
// count towards the index.
const XmlNode* XmlNode::getChildElement (int index) const noexcept
{
    if (index < 0)
        return nullptr;
    auto* c = getFirstChildElement();
    while (c != nullptr && index-- > 0)
        c = c->getNextElement();
    return c;
}

XmlChildRange<const XmlNode> XmlNode::getChildWithTagNameIterator (XmlName tag) const noexcept
{
    // The range is handed the first matching child, or null when there is none.
    auto* c = getFirstChildElement();
    while (c != nullptr && ! c->hasTagName (tag))
        c = c->getNextElement();
    return { c, tag.text };
}

// Joins the text of all descendants in document order: an element holding "x", a child with "y"
// and then "z" gives "xyz". The walk keeps no stack, so deep nesting costs no call depth.
juce::String XmlNode::getAllSubText() const
{
    std::string text;
    auto root = N (this);
    for (auto n = root.first_child(); n;)
    {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
        if (n.first_child())
            n = n.first_child();
        else
        {
            // Climbs until a node with a next sibling is found. Stopping at root matters because
            // root's own siblings are not part of the element's text.
            while (n && n != root && ! n.next_sibling())
                n = n.parent();
            if (! n || n == root)
                break;
            n = n.next_sibling();
        }
    }
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// ---- writing

void XmlNode::setAttribute (XmlName name, std::string_view value)
{
    // Replaces the attribute if the element has it, else appends it at the end. The thread's
    // record lets a run of sets on one element skip both the counting and, for new names, the
    // search.
    auto n = N (this);
    auto& written = lastWritten;
    // The change is counted before the element changes, and only when this thread did not
    // set the last attribute of this element as the last change of all: a table filled
    // since then has counted itself and so makes the writer count again.
    if (written.node != this || written.change != treeChanges.load (std::memory_order_relaxed))
    {
        written.node = this;
        written.leads = 0;
        for (auto a = n.first_attribute(); a; a = a.next_attribute())
            written.leads |= LeadBit (Lead (a.name()));
        // The record keeps the count it caused. Say it is 5: further sets find 5 and do not count.
        // If a reader then fills its table, the counter becomes 6, the next set sees the
        // difference and moves it to 7, and that table is out of date as it must be.
        written.change = TreeChanged();
    }
    const uint64_t bit = LeadBit (Lead (name.text));
    pugi::xml_attribute a;
    // A clear bit means that no attribute has this name, so the search is skipped and the
    // attribute is appended. With a set bit the names have to be compared, as another name may own
    // the bit.
    if ((written.leads & bit) != 0)
        for (auto b = n.first_attribute(); b; b = b.next_attribute())
            if (SameName (b.name(), name.text))
            {
                a = b;
                break;
            }
    if (! a)
        a = n.append_attribute (name.text);
    a.set_value (value.data(), value.size());
    // Keeps the record in step with the element; without it a second set of the same name would
    // append a duplicate.
    written.leads |= bit;
}

void XmlNode::setAttribute (XmlName name, const juce::String& value)
{
    setAttribute (name, std::string_view (value.toRawUTF8(), value.getNumBytesAsUTF8()));
}

void XmlNode::setAttribute (XmlName name, int value)
{
    char buffer[16];
    // to_chars writes no terminator, so the length goes along with the text. The longest int,
    // "-2147483648", takes 11 of the 16 bytes.
    const auto end = std::to_chars (buffer, buffer + sizeof (buffer), value).ptr;
    setAttribute (name, std::string_view (buffer, (size_t) (end - buffer)));
}

void XmlNode::setAttribute (XmlName name, double value)
{
    // The shortest text that reads back as the same double, as the files always held.
    setAttribute (name, juce::var (value).toString());
}

void XmlNode::removeAttribute (XmlName name) noexcept
{
    // Counted before the attribute is freed, since a table may still hold pointers to its name and
    // value.
    TreeChanged();
    auto n = N (this);
    if (auto a = kantorel::FindAttribute (n, name.text))
        n.remove_attribute (a);
}

void XmlNode::setTagName (XmlName tag) { N (this).set_name (tag.text); }

// Adding a node is not counted: it leaves the attributes of existing elements where they are, and
// those are all that the tables point to.
XmlNode* XmlNode::createNewChildElement (XmlName tag) { return W (N (this).append_child (tag.text)); }

void XmlNode::addTextElement (const juce::String& text)
{
    N (this).append_child (pugi::node_pcdata).set_value (text.toRawUTF8());
}

XmlNode* XmlNode::addCopyOf (const XmlNode& other) { return W (N (this).append_copy (N (&other))); }

// Frees the child with everything below it, so pointers to any of those nodes are dead afterwards.
// A null child removes nothing.
void XmlNode::removeChildElement (XmlNode* child) noexcept
{
    TreeChanged();
    if (child != nullptr)
        N (this).remove_child (N (child));
}

namespace
{
// Copies attributes, then children in order, calling itself once per nesting level. JUCE keeps
// text as child elements of its own kind, and these become text nodes here.
void CopyInto (const juce::XmlElement& from, XmlNode& to)
{
    for (int i = 0; i < from.getNumAttributes(); ++i)
        to.setAttribute (from.getAttributeName (i), from.getAttributeValue (i));
    for (auto* c = from.getFirstChildElement(); c != nullptr; c = c->getNextElement())
    {
        if (c->isTextElement())
            to.addTextElement (c->getText());
        else
            CopyInto (*c, *to.createNewChildElement (c->getTagName()));
    }
}

// The opposite direction. CDATA sections arrive as ordinary text, and node kinds other than
// elements and text are left out.
void CopyInto (pugi::xml_node from, juce::XmlElement& to)
{
    for (auto a = from.first_attribute(); a; a = a.next_attribute())
        to.setAttribute (juce::Identifier (a.name()), juce::String::fromUTF8 (a.value()));
    for (auto c = from.first_child(); c; c = c.next_sibling())
    {
        if (c.type() == pugi::node_element)
            CopyInto (c, *to.createNewChildElement (juce::String::fromUTF8 (c.name())));
        else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            to.addTextElement (juce::String::fromUTF8 (c.value()));
    }
}
} // namespace

XmlNode* XmlNode::addCopyOf (const juce::XmlElement& other)
{
    auto* child = createNewChildElement (other.getTagName());
    CopyInto (other, *child);
    return child;
}

// The result is an independent copy owned by the caller; later changes to either side do not reach
// the other.
std::unique_ptr<juce::XmlElement> XmlNode::ToJuce() const
{
    auto e = std::make_unique<juce::XmlElement> (getTagName());
    CopyInto (N (this), *e);
    return e;
}

// ---- trees

XmlTree::XmlTree() : doc (std::make_unique<pugi::xml_document>()) {}
XmlTree::XmlTree (XmlName rootTag) : XmlTree() { doc->append_child (rootTag.text); }
// Counted before the members are freed: a later tree may place an element at the same address, and
// a table or written record must not take it for the old one.
XmlTree::~XmlTree() { TreeChanged(); }
// Nothing is counted here because the document object only changes owner and its nodes keep their
// addresses. The tree moved from has no document left and must be assigned to before any other
// use.
XmlTree::XmlTree (XmlTree&&) noexcept = default;
XmlTree& XmlTree::operator= (XmlTree&& other) noexcept
{
    // The tree held so far is freed by this assignment, so its tables must go out of date, as in
    // the destructor.
    TreeChanged();
    // The document goes first, because the names and values of the old one point into the old text
    // buffers that the next two lines release.
    doc = std::move (other.doc);
    text = std::move (other.text);
    largeText = std::move (other.largeText);
    return *this;
}

// Null for a tree without an element, for example after Reset or a failed parse.
XmlNode* XmlTree::Root() noexcept { return W (FirstElement (doc->first_child())); }
const XmlNode* XmlTree::Root() const noexcept { return V (FirstElement (doc->first_child())); }

void XmlTree::Reset()
{
    TreeChanged();
    // The document is emptied before the buffers, since its strings lie inside them.
    doc->reset();
    text.free();
    largeText.Free();
}

namespace
{
// Depth of the deepest element, walking without recursion; stops past the limit.
bool DepthWithin (pugi::xml_node root, int maxDepth)
{
    // Counts steps below the top element. With elements a, b and c nested in that order, reaching
    // c makes depth 2, so a maxDepth of 1 refuses them. Text inside an element counts as a step
    // too. The limit also bounds the recursion of CopyInto and TextWriter::Element, which go one
    // call deeper per level.
    int depth = 0;
    for (auto n = root.first_child(); n;)
    {
        if (n.type() == pugi::node_element && n.first_child())
        {
            n = n.first_child();
            if (++depth > maxDepth)
                return false;
            continue;
        }
        // Climbs past finished parents, giving back one depth for each, until a sibling remains;
        // reaching the root of the walk means that everything was within the limit.
        while (! n.next_sibling())
        {
            n = n.parent();
            --depth;
            if (n == root || ! n)
                return true;
        }
        n = n.next_sibling();
    }
    return true;
}

// Gives the middle part of the message that ParseHeld builds around it, between "the file is not
// XML: " and the byte position.
const char* ParseError (pugi::xml_parse_status status)
{
    switch (status)
    {
        case pugi::status_out_of_memory: return "too little memory";
        case pugi::status_unrecognized_tag: return "a tag without a name";
        case pugi::status_bad_pi: return "an unterminated processing instruction";
        case pugi::status_bad_comment: return "an unterminated comment";
        case pugi::status_bad_cdata: return "a misplaced or unterminated CDATA section";
        case pugi::status_bad_doctype: return "a misplaced declaration";
        case pugi::status_bad_pcdata: return "text that cannot be read";
        case pugi::status_bad_start_element: return "an unterminated tag";
        case pugi::status_bad_attribute: return "an attribute that cannot be read";
        case pugi::status_bad_end_element: return "a close tag that cannot be read";
        case pugi::status_end_element_mismatch: return "a close tag that matches no open tag";
        case pugi::status_no_document_element: return "no element";
        default: return "a parse error";
    }
}
} // namespace

// Takes the buffer over and drops the previous tree first. The buffer must have size + 1 bytes,
// because ParseHeld writes a terminator behind the text.
bool XmlTree::ParseOwned (juce::HeapBlock<char>&& buffer, size_t size, juce::String& why, const XmlParseLimits& limits)
{
    Reset();
    text = std::move (buffer);
    return ParseHeld (text.get(), size, why, limits);
}

bool XmlTree::ParseOwned (platform::LargeBlock&& buffer, size_t size, juce::String& why, const XmlParseLimits& limits)
{
    Reset();
    largeText = std::move (buffer);
    return ParseHeld (largeText.get(), size, why, limits);
}

// Parses the text in the buffer the tree already owns; the nodes then point into that buffer, so
// it must live as long as the document. On failure the tree is empty and why says what went wrong.
// limits.checked leaves out the UTF-8 and depth checks but not the size limit, so a caller that
// sets it must have made sure of both.
bool XmlTree::ParseHeld (char* held, size_t size, juce::String& why, const XmlParseLimits& limits)
{
    if ((int64_t) size > limits.maxBytes)
    {
        // Reset releases the buffer behind held, so the pointer must not be used after this point.
        Reset();
        why = "the text is larger than the size limit";
        return false;
    }
    if (! limits.checked && ! IsValidUtf8 (held, size))
    {
        Reset();
        why = "the file is not UTF-8 text";
        return false;
    }
    held[size] = 0;
    // No end-of-line or attribute white-space normalisation: values read back as written.
    // Parsed as a fragment so that text outside the root stays visible to the checks below.
    constexpr unsigned options = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_fragment;
    const auto result = doc->load_buffer_inplace (held, size, options, pugi::encoding_utf8);
    bool ok = (bool) result;
    if (! ok)
        why = "the file is not XML: " + juce::String (ParseError (result.status)) + " at byte "
              + juce::String ((int64_t) result.offset);
    else
    {
        // One root element, and nothing but white space, comments and declarations outside it.
        int roots = 0;
        // White space alone makes no node with these options, nor do comments and declarations, so
        // a text node found at this level is real text outside the root.
        for (auto n = doc->first_child(); n && ok; n = n.next_sibling())
        {
            if (n.type() == pugi::node_element && ++roots > 1)
            {
                why = "the file is not XML: a second root element";
                ok = false;
            }
            else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            {
                why = "the file is not XML: text outside the root element";
                ok = false;
            }
        }
        // A fragment may legally hold no element, so the parser reports success for an empty text
        // and the case is caught here.
        if (ok && roots == 0)
        {
            why = "the file is not XML: no element";
            ok = false;
        }
        if (ok && ! limits.checked && ! DepthWithin (*doc, limits.maxDepth))
        {
            why = "the XML nests deeper than the limit";
            ok = false;
        }
    }
    if (! ok)
        Reset();
    return ok;
}

bool XmlTree::Parse (std::string_view t, juce::String& why, const XmlParseLimits& limits)
{
    // Parsing changes the text in place, so the caller's view is copied, with one byte more for
    // the terminator.
    juce::HeapBlock<char> copy (t.size() + 1);
    std::memcpy (copy.get(), t.data(), t.size());
    return ParseOwned (std::move (copy), t.size(), why, limits);
}

XmlTreePtr::XmlTreePtr (std::unique_ptr<XmlTree> t) : tree (std::move (t)) {}
XmlTreePtr::XmlTreePtr (XmlTreePtr&&) noexcept = default;
XmlTreePtr& XmlTreePtr::operator= (XmlTreePtr&&) noexcept = default;
XmlTreePtr::~XmlTreePtr() = default;
// Null both for an empty pointer and for a tree that has no root element.
XmlNode* XmlTreePtr::get() const noexcept { return tree != nullptr ? tree->Root() : nullptr; }
void XmlTreePtr::reset() { tree.reset(); }

XmlTreePtr XmlTree::Make (XmlName rootTag) { return XmlTreePtr (std::make_unique<XmlTree> (rootTag)); }

// Deep-copies the element with its attributes and children into a new tree as its root.
XmlTreePtr XmlTree::Make (const XmlNode& copyOf)
{
    auto tree = std::make_unique<XmlTree>();
    tree->doc->append_copy (N (&copyOf));
    return XmlTreePtr (std::move (tree));
}

XmlTreePtr XmlTree::FromText (std::string_view t, const XmlParseLimits& limits)
{
    auto tree = std::make_unique<XmlTree>();
    juce::String why;
    // The reason for a failure is dropped here; callers see just a null pointer.
    return tree->Parse (t, why, limits) ? XmlTreePtr (std::move (tree)) : nullptr;
}

XmlTreePtr XmlTree::FromText (const juce::String& t, const XmlParseLimits& limits)
{
    return FromText (std::string_view (t.toRawUTF8(), t.getNumBytesAsUTF8()), limits);
}

XmlTreePtr XmlTree::FromText (const char* t, const XmlParseLimits& limits) { return FromText (std::string_view (t), limits); }

XmlTreePtr XmlTree::FromJuce (const juce::XmlElement& element)
{
    auto tree = std::make_unique<XmlTree> (element.getTagName());
    CopyInto (element, *tree->Root());
    return XmlTreePtr (std::move (tree));
}

XmlTreePtr XmlTree::FromFile (const juce::File& file, juce::String& why, const XmlParseLimits& limits)
{
    // The size is tested before anything is allocated, so a huge file is refused without taking
    // memory for it. A missing file has size 0 in JUCE and is caught by the open test.
    const auto size = file.getSize();
    if (size > limits.maxBytes)
    {
        why = "the file is larger than the size limit";
        return nullptr;
    }
    juce::FileInputStream in (file);
    if (! in.openedOk())
    {
        why = "the file could not be read";
        return nullptr;
    }
    juce::HeapBlock<char> buffer ((size_t) size + 1);
    // A short read counts as a failure, so a file that shrank after its size was taken is not
    // parsed with a tail of unset bytes.
    if (in.read (buffer.get(), (int) size) != (int) size)
    {
        why = "the file could not be read";
        return nullptr;
    }
    auto tree = std::make_unique<XmlTree>();
    return tree->ParseOwned (std::move (buffer), (size_t) size, why, limits) ? XmlTreePtr (std::move (tree)) : nullptr;
}

// ---- text form

namespace
{
// The characters written as they are; everything else is escaped.
struct LegalTable
{
    // Indexed by the ASCII code and filled at compile time. The characters & < > and the double
    // quote are missing from the set, as are control characters, which sends them to the escaping
    // branch.
    bool legal[128] {};
    constexpr LegalTable()
    {
        for (int c = 0; c < 128; ++c)
            legal[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                       || std::string_view (" .,;:-()_+=?!$#@[]/|*%~{}'\\").find ((char) c) != std::string_view::npos;
    }
};
constexpr LegalTable kLegal;

// Writes XML text into a buffer and hands it to the sink in pieces of about kChunk bytes. An
// indent of -1 stands for the one-line form and is passed down to every child, so the format's
// null newLine is not used there.
class TextWriter
{
public:
    // The extra 4096 bytes leave room for what is added between the flush threshold and the next
    // chance to flush, so the buffer seldom has to grow.
    TextWriter (const XmlSink& s, const XmlTextFormat& f) : sink (s), format (f) { buffer.reserve (kChunk + 4096); }

    bool Write (const XmlNode& root)
    {
        Header();
        Element (pugi::xml_node (root.Raw()), RootIndent());
        Trailer();
        return Flush();
    }

protected:
    // An element whose start tag is written and whose content is being written.
    struct Frame
    {
        pugi::xml_node node;
        int indent;
        // Set while text was the last thing written. No line break or indent may then be added,
        // since it would become part of the element's text when read back.
        bool lastWasText;
        pugi::xml_attribute lastAttribute; // the last attribute when the start tag was written
    };

    void Header()
    {
        // The declaration is followed by a blank line, or by a single space in the one-line form.
        if (! format.header)
            return;
        Put ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        if (format.newLine == nullptr)
            Put (' ');
        else
        {
            Put (format.newLine);
            Put (format.newLine);
        }
    }
    void Trailer()
    {
        if (format.newLine != nullptr)
            Put (format.newLine);
    }
    int RootIndent() const { return format.newLine == nullptr ? -1 : 0; }

protected:
    static constexpr size_t kChunk = 1 << 16;
    XmlSink sink;
    XmlTextFormat format;
    std::string buffer;
    size_t flushed = 0; // bytes handed to the sink so far
    // Stays set once the sink has refused a piece, so that later pieces are not sent after a gap.
    bool failed = false;

    // Grows steadily across flushes, which lets Attribute measure what it wrote as a difference of
    // two positions.
    size_t Position() const { return flushed + buffer.size(); }
    void Put (char c) { buffer.push_back (c); }
    void Put (std::string_view s) { buffer.append (s); }
    void Spaces (int n) { buffer.append ((size_t) std::max (n, 0), ' '); }
    // Called around whole tags rather than for each character, so the buffer may exceed kChunk by
    // one long tag or text.
    void MaybeFlush()
    {
        if (buffer.size() >= kChunk)
            Flush();
    }

protected:
    bool Flush()
    {
        if (! failed && ! buffer.empty() && ! sink (buffer.data(), buffer.size()))
            failed = true;
        // Counted and cleared even after a failure, so writing can run on to its end without the
        // buffer growing; the result then reports the failure.
        flushed += buffer.size();
        buffer.clear();
        return ! failed;
    }

protected:
    // Writes pure ASCII: any character outside the table becomes an entity or a number. With
    // changeNewLines, used for attribute values, a line feed becomes "&#10;", because XML readers
    // may turn a raw one into a space; in element text it stays as it is.
    void Escaped (const char* s, bool changeNewLines)
    {
        const auto* p = (const unsigned char*) s;
        while (*p != 0)
        {
            const unsigned char c = *p;
            if (c < 128 && kLegal.legal[c])
            {
                // Runs of plain characters are appended in one go, as they make up most of the
                // text.
                const auto* start = p;
                while (*p != 0 && *p < 128 && kLegal.legal[*p])
                    ++p;
                buffer.append ((const char*) start, (size_t) (p - start));
                continue;
            }
            uint32_t code = c;
            int extra = 0;
            if (c >= 0xf0)
                code = c & 0x07, extra = 3;
            else if (c >= 0xe0)
                code = c & 0x0f, extra = 2;
            else if (c >= 0xc0)
                code = c & 0x1f, extra = 1;
            ++p;
            // Decodes one UTF-8 character: 0xC3 0xA9 starts with 3, then (3 << 6) | 0x29 = 233,
            // written as "&#233;". The loop ends at a byte that is no continuation, the terminator
            // included, so a sequence cut short is not read past its end.
            for (; extra > 0 && (*p & 0xc0) == 0x80; --extra)
                code = (code << 6) | (*p++ & 0x3f);
            switch (code)
            {
                case '&': Put ("&amp;"); break;
                case '"': Put ("&quot;"); break;
                case '>': Put ("&gt;"); break;
                case '<': Put ("&lt;"); break;
                case '\n':
                case '\r':
                    if (! changeNewLines)
                    {
                        Put ((char) code);
                        break;
                    }
                    [[fallthrough]];
                default:
                {
                    char number[16];
                    const int n = std::snprintf (number, sizeof (number), "&#%u;", code);
                    buffer.append (number, (size_t) n);
                }
            }
        }
    }

    static bool IsText (pugi::xml_node n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

protected:
    // The first text or element child; comments and instructions are not written.
    static pugi::xml_node FirstContent (pugi::xml_node e)
    {
        // An empty result makes Element write "/>", so an element that holds nothing but comments
        // comes out as an empty one.
        auto child = e.first_child();
        while (child && ! IsText (child) && child.type() != pugi::node_element)
            child = child.next_sibling();
        return child;
    }

    // "<tag" and the attributes, wrapped after the format's line length.
    void StartTag (pugi::xml_node e, int indent)
    {
        if (indent >= 0)
            Spaces (indent);
        const char* tag = e.name();
        Put ('<');
        Put (tag);
        // With indent 2 and the tag "item" this is 7; the space that Attribute puts before the
        // name brings wrapped names to column 8, right under the first one. The tag is measured in
        // characters, not bytes.
        const int attIndent = indent + (int) juce::CharPointer_UTF8 (tag).length() + 1;
        int lineLen = 0;
        for (auto a = e.first_attribute(); a; a = a.next_attribute())
            Attribute (a.name(), a.value(), indent, attIndent, lineLen);
    }

    // ' name="value"', on a new line when the line so far is longer than the wrap.
    void Attribute (const char* name, const char* value, int indent, int attIndent, int& lineLen)
    {
        // The length is tested before writing, so a line may run over the wrap by one attribute.
        // lineLen counts just the attributes, and a negative indent means that there is no newLine
        // to write.
        if (lineLen > format.lineWrap && indent >= 0)
        {
            Put (format.newLine);
            Spaces (attIndent);
            lineLen = 0;
        }
        const size_t start = Position();
        Put (' ');
        Put (name);
        Put ("=\"");
        Escaped (value, true);
        Put ('"');
        lineLen += (int) (Position() - start);
    }

    // A child after text starts where the text ends; on one line nothing is indented.
    static int IndentAfter (int indent, bool lastWasText) { return indent < 0 ? -1 : (lastWasText ? 0 : indent + 2); }
    static int ChildIndent (const Frame& f) { return IndentAfter (f.indent, f.lastWasText); }

    // One child of an element whose start tag is written: its whole text.
    void Child (Frame& f, pugi::xml_node child)
    {
        if (IsText (child))
        {
            Escaped (child.value(), false);
            f.lastWasText = true;
        }
        else if (child.type() == pugi::node_element)
        {
            // Each child starts on a new line, except in the one-line form and directly after
            // text.
            if (f.indent >= 0 && ! f.lastWasText)
                Put (format.newLine);
            MaybeFlush();
            Element (child, ChildIndent (f));
            f.lastWasText = false;
        }
    }

    // The start tag of a child element that has content, leaving the content to come.
    Frame Open (Frame& f, pugi::xml_node child)
    {
        if (f.indent >= 0 && ! f.lastWasText)
            Put (format.newLine);
        MaybeFlush();
        const int indent = ChildIndent (f);
        StartTag (child, indent);
        Put ('>');
        f.lastWasText = false;
        return { child, indent, false, child.last_attribute() };
    }

    void EndTag (const Frame& f)
    {
        // The end tag gets its own line when the last content was an element. After text it
        // follows at once, so an element holding "x" stays on one line and reads back as "x".
        if (f.indent >= 0 && ! f.lastWasText)
        {
            Put (format.newLine);
            Spaces (f.indent);
        }
        Put ("</");
        Put (f.node.name());
        Put ('>');
        MaybeFlush();
    }

    // Calls itself through Child, one level per nesting depth, so the depth of the tree decides
    // the stack used.
    void Element (pugi::xml_node e, int indent)
    {
        StartTag (e, indent);
        auto child = FirstContent (e);
        if (! child)
        {
            Put ("/>");
            MaybeFlush();
            return;
        }
        Put ('>');
        Frame f { e, indent, false, {} };
        // The loop visits the remaining siblings of any kind; Child ignores those that are neither
        // text nor elements.
        for (; child; child = child.next_sibling())
            Child (f, child);
        EndTag (f);
    }
};
} // namespace

bool WriteXmlText (const XmlNode& root, const XmlSink& sink, const XmlTextFormat& format)
{
    return TextWriter (sink, format).Write (root);
}

bool WriteXmlText (const XmlNode& root, juce::OutputStream& out, const XmlTextFormat& format)
{
    return WriteXmlText (root, [&out] (const char* d, size_t n) { return out.write (d, n); }, format);
}

juce::String XmlToString (const XmlNode& root, const XmlTextFormat& format)
{
    std::string text;
    // The sink accepts every piece, so the returned flag carries no news and is ignored.
    WriteXmlText (root, [&text] (const char* d, size_t n) {
        text.append (d, n);
        return true;
    }, format);
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// ---- writing through XmlOut

void XmlOut::setAttribute (XmlName name, int value)
{
    char buffer[16];
    const auto end = std::to_chars (buffer, buffer + sizeof (buffer), value).ptr;
    setAttribute (name, std::string_view (buffer, (size_t) (end - buffer)));
}

void XmlOut::setAttribute (XmlName name, double value) { setAttribute (name, juce::var (value).toString()); }

// The object made from an element is its own root; those made by createNewChildElement share the
// root's store.
XmlTreeOut::XmlTreeOut (XmlNode& element) : node (&element), root (this) {}
XmlTreeOut::~XmlTreeOut() = default;

XmlOut* XmlTreeOut::createNewChildElement (XmlName tag)
{
    if (root->made == nullptr)
        root->made = std::make_unique<std::deque<XmlTreeOut>>();
    auto& made = *root->made;
    // A deque keeps its elements in place when it grows at the end, so pointers returned earlier
    // stay valid. All of them live until the root object goes.
    return &made.emplace_back (*node->createNewChildElement (tag), *root);
}

// Writes elements while they are being made. levels is the stack of open elements; an element's
// start tag is held back, with its attributes in pending, until content arrives or the element
// closes. Writing to an element closes whatever is open below it, so content must be produced in
// document order.
class XmlStreamOut::Writer : public TextWriter
{
public:
    Writer (XmlName rootTag, const XmlSink& s, const XmlTextFormat& f) : TextWriter (s, f)
    {
        Header();
        levels.push_back ({ rootTag.text, RootIndent(), false, true, 0 });
        pendingAt = 0;
        // Depth 0 gets a full ring too, although just its first handle is used, so that the index
        // child * kRing works for all depths.
        for (size_t k = 0; k < kRing; ++k)
            handles.emplace_back (*this, 0);
    }

    XmlOut& Root() { return handles.front(); }

    // Closes everything still open and reports failure if the sink refused data or a handle was
    // misused. After the first call levels is empty, so a second one writes no second end.
    bool Finish()
    {
        if (! levels.empty())
        {
            CloseTo (0);
            Close();
            Trailer();
        }
        return Flush() && ! misused;
    }

private:
    // The handle of an element: the element at its depth with its serial number there.
    // Each depth has a ring of handles, so a handle kept past the element's end stays
    // recognisable as closed for the next few siblings.
    static constexpr size_t kRing = 4;
    // Each operation first asks whether its element is still open. On a closed one it does nothing
    // but mark the writer as misused; createNewChildElement then returns the handle itself, so
    // that a caller can go on without testing for null.
    class Handle final : public XmlOut
    {
    public:
        Handle (Writer& w, size_t d) : writer (w), depth (d) {}
        using XmlOut::setAttribute;
        void setAttribute (XmlName name, std::string_view value) override
        {
            if (Open())
                writer.SetAttribute (depth, name.text, value);
        }
        int getNumAttributes() const override { return Open() ? writer.NumAttributes (depth) : 0; }
        void removeAttribute (XmlName name) override
        {
            if (Open())
                writer.RemoveAttribute (depth, name.text);
        }
        XmlOut* createNewChildElement (XmlName tag) override { return Open() ? writer.NewChild (depth, tag.text) : this; }
        void addTextElement (const juce::String& text) override
        {
            if (Open())
                writer.Text (depth, text.toRawUTF8());
        }
        void addCopyOf (const XmlNode& element) override
        {
            if (Open())
                writer.Copy (depth, pugi::xml_node (element.Raw()));
        }
        uint64_t serial = 0;

    private:
        Writer& writer;
        size_t depth;
        bool Open() const { return writer.IsOpen (depth, serial); }
    };

    // One open element. Its place in levels is its depth, the root being 0.
    struct Level
    {
        std::string tag;
        int indent;
        bool lastWasText;
        bool startPending; // the start tag waits for more attributes
        uint64_t serial;   // of the element at this depth
    };
    struct PendingAttribute
    {
        // Offsets instead of pointers, because pendingText may move its memory as it grows.
        uint32_t name, value; // offsets of zero-terminated texts in `pendingText`
    };

    std::vector<Level> levels;
    std::deque<Handle> handles; // kRing per depth, stable while the writer lives
    // Gives each new element its serial. The counts go on rising when elements close, so siblings
    // at one depth differ.
    std::vector<uint64_t> opened; // elements opened so far at each depth
    // The attributes of the element whose start tag is pending.
    size_t pendingAt = SIZE_MAX;
    std::string pendingText;
    std::vector<PendingAttribute> pending;
    uint64_t pendingLeads = 0;
    bool misused = false;

    bool IsOpen (size_t depth, uint64_t serial)
    {
        // Depth alone cannot tell siblings apart: when the second child at depth 1 opens, the
        // level holds serial 2 and the first child's handle, with serial 1, is refused.
        if (depth < levels.size() && levels[depth].serial == serial)
            return true;
        misused = true;
        return false;
    }

    void SetAttribute (size_t depth, const char* name, std::string_view value)
    {
        // Attributes can be set just while the start tag is held back. Once a child or text has
        // been added the tag is written and the call counts as misuse.
        if (depth != pendingAt)
        {
            misused = true;
            return;
        }
        const uint64_t bit = LeadBit (Lead (name));
        if ((pendingLeads & bit) != 0)
            for (auto& a : pending)
                if (SameName (pendingText.data() + a.name, name))
                {
                    // The attribute keeps its place and points to the new value; the old bytes
                    // stay in pendingText until the tag is written.
                    a.value = Append (value);
                    return;
                }
        pendingLeads |= bit;
        // Stored in a step of its own so that the name is appended before the value.
        const uint32_t n = Append (name);
        pending.push_back ({ n, Append (value) });
    }

    int NumAttributes (size_t depth)
    {
        if (depth != pendingAt)
        {
            misused = true;
            return 0;
        }
        return (int) pending.size();
    }

    void RemoveAttribute (size_t depth, const char* name)
    {
        if (depth != pendingAt)
        {
            misused = true;
            return;
        }
        pending.erase (std::remove_if (pending.begin(), pending.end(),
                                       [&] (const PendingAttribute& a) { return SameName (pendingText.data() + a.name, name); }),
                       pending.end());
        // Rebuilt from what remains, since the bit of the removed name may also belong to another
        // attribute.
        pendingLeads = 0;
        for (const auto& a : pending)
            pendingLeads |= LeadBit (Lead (pendingText.data() + a.name));
    }

    uint32_t Append (std::string_view text)
    {
        const auto at = (uint32_t) pendingText.size();
        pendingText.append (text);
        pendingText.push_back (0);
        return at;
    }

    // Writes the pending start tag, ending it as an element with content or an empty one.
    void EndStartTag (Level& level, bool empty)
    {
        // Does for pending attributes what StartTag does for a tree node, so both ways of writing
        // lay out a tag alike.
        const int indent = level.indent;
        if (indent >= 0)
            Spaces (indent);
        Put ('<');
        Put (level.tag);
        const int attIndent = indent + (int) juce::CharPointer_UTF8 (level.tag.c_str()).length() + 1;
        int lineLen = 0;
        for (const auto& a : pending)
            Attribute (pendingText.data() + a.name, pendingText.data() + a.value, indent, attIndent, lineLen);
        Put (empty ? "/>" : ">");
        level.startPending = false;
        pending.clear();
        pendingText.clear();
        pendingLeads = 0;
        // SIZE_MAX matches no depth, so later attribute calls are refused until the next child
        // opens.
        pendingAt = SIZE_MAX;
    }

    // Closes the elements deeper than `depth` and readies it for content.
    Level& ContentOf (size_t depth)
    {
        // Each kind of content passes through here, so a parent that goes on writing ends its open
        // child by that act. The reference returned holds until levels is next changed.
        CloseTo (depth);
        auto& level = levels[depth];
        if (level.startPending)
            EndStartTag (level, false);
        return level;
    }

    void CloseTo (size_t depth)
    {
        while (levels.size() > depth + 1)
            Close();
    }

    void Close()
    {
        auto& level = levels.back();
        // A start tag still pending here means that no content came, so the element is written as
        // an empty one.
        if (level.startPending)
            EndStartTag (level, true);
        else
        {
            if (level.indent >= 0 && ! level.lastWasText)
            {
                Put (format.newLine);
                Spaces (level.indent);
            }
            Put ("</");
            Put (level.tag);
            Put ('>');
        }
        MaybeFlush();
        levels.pop_back();
    }

    XmlOut* NewChild (size_t depth, const char* tag)
    {
        auto& level = ContentOf (depth);
        if (level.indent >= 0 && ! level.lastWasText)
            Put (format.newLine);
        MaybeFlush();
        // Worked out before lastWasText is cleared, as a child after text gets indent 0. Both
        // steps come before push_back, which may move the levels and leave the reference behind.
        const int indent = IndentAfter (level.indent, level.lastWasText);
        level.lastWasText = false;
        const size_t child = depth + 1;
        if (opened.size() <= child)
            opened.resize (child + 1, 0);
        // Serials start at 1 for children.
        const uint64_t serial = ++opened[child];
        levels.push_back ({ tag, indent, false, true, serial });
        pendingAt = child;
        // Adds one ring for a new depth: growing from 4 to 8 handles, the sizes 4 to 7 divided by
        // 4 all give depth 1.
        while (handles.size() < (child + 1) * kRing)
            handles.emplace_back (*this, handles.size() / kRing);
        // The ring is used in turn: serial 6 at depth 2 takes 2 * 4 + 6 % 4 = 10. Four siblings
        // later the same handle stands for a new element, so a pointer kept that long no longer
        // shows as closed.
        auto& handle = handles[child * kRing + serial % kRing];
        handle.serial = serial;
        return &handle;
    }

    void Text (size_t depth, const char* text)
    {
        auto& level = ContentOf (depth);
        Escaped (text, false);
        level.lastWasText = true;
    }

    void Copy (size_t depth, pugi::xml_node element)
    {
        auto& level = ContentOf (depth);
        // A temporary frame lends the level's layout state to Child, which writes the line break,
        // the indent and the whole subtree; the new state is then copied back.
        Frame frame { {}, level.indent, level.lastWasText, {} };
        TextWriter::Child (frame, element);
        level.lastWasText = frame.lastWasText;
    }
};

XmlStreamOut::XmlStreamOut (XmlName rootTag, const XmlSink& sink, const XmlTextFormat& format)
    : writer (std::make_unique<Writer> (rootTag, sink, format))
{
}

XmlStreamOut::~XmlStreamOut() = default;
XmlOut& XmlStreamOut::Root() { return writer->Root(); }
// Has to be called to complete the text: the destructor neither closes open elements nor flushes
// the buffer.
bool XmlStreamOut::Finish() { return writer->Finish(); }

juce::String XmlNode::toString (const XmlTextFormat& format) const { return XmlToString (*this, format); }
juce::String XmlNode::toString() const { return XmlToString (*this); }

bool XmlNode::isEquivalentTo (const XmlNode* other, bool) const
{
    // Both sides are compared as one-line text, so comments make no difference, while the order of
    // the attributes does.
    const XmlTextFormat oneLine { false, nullptr, 60 };
    return other != nullptr && XmlToString (*this, oneLine) == XmlToString (*other, oneLine);
}

// Accepts exactly well-formed UTF-8. Blocks of plain ASCII are skipped quickly and everything else
// is decoded one character at a time. An empty range is valid.
bool IsValidUtf8 (const char* data, size_t size) noexcept
{
    const auto* p = (const unsigned char*) data;
    const auto* end = p + size;
    while (p < end)
    {
        // ASCII thirty-two bytes, then eight bytes at a time.
        if (end - p >= 32)
        {
            uint64_t words[4];
            std::memcpy (words, p, 32);
            // A byte is ASCII when its top bit is clear, so one test of the combined words covers
            // 32 bytes. The copy with memcpy avoids reading through an unaligned pointer.
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0)
            {
                p += 32;
                continue;
            }
        }
        if (end - p >= 8)
        {
            uint64_t word;
            std::memcpy (&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0)
            {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80)
        {
            ++p;
            continue;
        }
        int extra;
        uint32_t code;
        // Lead bytes 0xC0 and 0xC1 could only encode values below 0x80 in two bytes, and those
        // above 0xF4 lie beyond U+10FFFF, so both groups are refused here.
        if (c >= 0xc2 && c <= 0xdf)
            extra = 1, code = c & 0x1f;
        else if (c >= 0xe0 && c <= 0xef)
            extra = 2, code = c & 0x0f;
        else if (c >= 0xf0 && c <= 0xf4)
            extra = 3, code = c & 0x07;
        else
            return false;
        // A character needs extra + 1 bytes, so one cut off by the end of the data is refused
        // before its missing bytes are read.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        // Refuses values written longer than needed, surrogates, and values beyond Unicode. 0xE0
        // 0x80 0xAF decodes to 0x2F, which is below 0x800, and is therefore rejected.
        if ((extra == 2 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) || (extra == 3 && (code < 0x10000 || code > 0x10ffff)))
            return false;
        p += extra + 1;
    }
    return true;
}

// ---- attribute rules


std::optional<int64_t> XmlParseNumber (std::string_view text) noexcept
{
    // Leading white space and one sign are allowed, and reading stops at the first non-digit, so
    // "12px" gives 12. Text without a digit gives no value, which callers can tell from 0.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    uint64_t magnitude = 0;
    const uint64_t limit = (uint64_t) std::numeric_limits<int64_t>::max();
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        const auto digit = (uint64_t) (text[i] - '0');
        // The test comes before the multiplication so that nothing wraps. limit + 1 marks an
        // overflow and stays put for all further digits, as it exceeds (limit - digit) / 10 for
        // each of them.
        magnitude = magnitude > (limit - digit) / 10 ? limit + 1 : magnitude * 10 + digit;
        digits = true;
    }
    if (! digits)
        return std::nullopt;
    // Numbers too large are held at the ends of the range. The most negative value itself has
    // magnitude limit + 1 and so comes out right by this branch.
    if (magnitude > limit)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return negative ? -(int64_t) magnitude : (int64_t) magnitude;
}

int64_t XmlLeadingNumber (juce::StringRef text) noexcept
{
    return XmlParseNumber (std::string_view (text.text.getAddress())).value_or (0);
}

int XmlLeadingInt (juce::StringRef text) noexcept
{
    // The range is symmetric, so that the result can be negated: "-2147483648" gives -2147483647.
    constexpr int64_t limit = std::numeric_limits<int>::max();
    return (int) std::clamp<int64_t> (XmlLeadingNumber (text), -limit, limit);
}

bool XmlTextIsTrue (XmlName name) noexcept
{
    // The text tested is a value, though it comes in as an XmlName. "yes", "True" and "2" are
    // true, while "0", "no" and "on" are false, the last because it has neither a matching first
    // letter nor a number.
    const char* p = name.text;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    if (*p == 't' || *p == 'T' || *p == 'y' || *p == 'Y')
        return true;
    const auto v = XmlParseTerminatedNumber (name.text);
    return v && *v != 0;
}

bool ParseInteger (juce::StringRef text, int64_t& out) noexcept
{
    const auto v = XmlParseNumber (std::string_view (text.text.getAddress()));
    // out keeps its former value when the text has no number.
    if (v)
        out = *v;
    return v.has_value();
}

std::optional<int64_t> XmlNumberAttribute (const XmlNode& e, XmlName name) noexcept
{
    const char* v = e.Attribute (name);
    // An absent attribute gives no value and one without a number gives 0; DigitsAttribute below
    // gives no value in both cases.
    return v != nullptr ? std::optional<int64_t> (XmlParseTerminatedNumber (v).value_or (0)) : std::nullopt;
}

namespace
{
std::optional<int64_t> DigitsAttribute (const XmlNode& e, XmlName name) noexcept
{
    const char* v = e.Attribute (name);
    return v != nullptr ? XmlParseTerminatedNumber (v) : std::nullopt;
}
} // namespace

int XmlGetInt (const XmlNode& e, XmlName name, int fallback, int lo, int hi) noexcept
{
    const auto v = DigitsAttribute (e, name);
    // The limits apply to a value that was read; the fallback is returned as it is, even outside
    // lo to hi. lo must not exceed hi.
    return v ? (int) std::clamp<int64_t> (*v, lo, hi) : fallback;
}

int64_t XmlGetInt64 (const XmlNode& e, XmlName name, int64_t fallback, int64_t lo, int64_t hi) noexcept
{
    const auto v = DigitsAttribute (e, name);
    return v ? std::clamp<int64_t> (*v, lo, hi) : fallback;
}

bool XmlGetBool (const XmlNode& e, XmlName name, bool fallback) noexcept
{
    const char* v = e.Attribute (name);
    return v != nullptr ? XmlTextIsTrue (v) : fallback;
}

bool XmlReadFlag (const XmlNode& element, XmlName name, uint8_t& target) noexcept
{
    bool flag = target != 0;
    const bool found = XmlReadFlag (element, name, flag);
    // Written back even when the attribute is absent, so a target of 5 becomes 1 while still
    // meaning true.
    target = flag ? 1 : 0;
    return found;
}

bool XmlReadFlag (const XmlNode& element, XmlName name, bool& target) noexcept
{
    const char* v = element.Attribute (name);
    if (v == nullptr)
        return false;
    target = XmlTextIsTrue (v);
    return true;
}

const XmlNode* XmlFindChild (const XmlNode& element, XmlName tag) noexcept { return element.getChildByName (tag); }

namespace
{
template <typename T>
void SetList (XmlOut& element, XmlName name, const T* values, int count)
{
    // An empty list leaves the attribute out altogether, which GetList reads back as zeros.
    if (count <= 0 || values == nullptr)
        return;
    std::string text;
    text.reserve ((size_t) count * 4);
    char number[24];
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ',';
        // Widening to long long prints byte elements as numbers rather than characters, and 24
        // bytes hold the longest such number with its sign and terminator.
        text.append (number, (size_t) std::snprintf (number, sizeof (number), "%lld", (long long) values[i]));
    }
    element.setAttribute (name, std::string_view (text));
}

template <typename T>
void GetList (const XmlNode& element, XmlName name, T* values, int count)
{
    if (count <= 0 || values == nullptr)
        return;
    // All places are cleared first, so an absent attribute or a short list leaves zeros: "1,2"
    // read into four places gives 1, 2, 0, 0. Entries beyond count are ignored.
    for (int i = 0; i < count; ++i)
        values[i] = 0;
    const char* text = element.Attribute (name);
    if (text == nullptr)
        return;
    std::string_view rest (text);
    for (int i = 0; i < count && ! rest.empty(); ++i)
    {
        // Each entry ends at the next comma, and one without digits reads as 0, so "5,,7" gives 5,
        // 0, 7. A number too large for the element loses its high bits: 300 in a byte becomes 44.
        const auto comma = rest.find (',');
        // The low bits that fit the element, as a cast through uint64 gives.
        values[i] = (T) (uint64_t) XmlParseNumber (rest.substr (0, comma)).value_or (0);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr (comma + 1);
    }
}
} // namespace

void XmlSetIntList (XmlOut& e, XmlName n, const int32_t* v, int c) { SetList (e, n, v, c); }
void XmlSetByteList (XmlOut& e, XmlName n, const uint8_t* v, int c) { SetList (e, n, v, c); }
void XmlSetShortList (XmlOut& e, XmlName n, const int16_t* v, int c) { SetList (e, n, v, c); }
void XmlGetIntList (const XmlNode& e, XmlName n, int32_t* v, int c) { GetList (e, n, v, c); }
void XmlGetByteList (const XmlNode& e, XmlName n, uint8_t* v, int c) { GetList (e, n, v, c); }
void XmlGetShortList (const XmlNode& e, XmlName n, int16_t* v, int c) { GetList (e, n, v, c); }

int CapCount (int64_t count, int fieldMax, int64_t roomBytes, int entryBytes) noexcept
{
    // Bounds a count by the field's maximum and by the entries that fit in the room: count 100,
    // maximum 64 and 200 bytes at 8 each give 25. Negative counts and negative room give 0, and an
    // entryBytes of 0 or less leaves the room out of account.
    int64_t cap = fieldMax;
    if (entryBytes > 0)
        cap = std::min<int64_t> (cap, std::max<int64_t> (0, roomBytes) / entryBytes);
    return (int) std::clamp<int64_t> (count, 0, std::max<int64_t> (0, cap));
}
} // namespace kantorel
