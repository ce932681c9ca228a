#pragma once
// The one XML layer of the system, on pugixml.
//
// XmlNode is a view of one element of a parse tree: it exists only as a reference or a
// pointer (an XmlNode* is the tree's own node), so readers walk the tree without copies
// and writers append to it in place. XmlTree owns a tree, either parsed in place from a
// buffer it holds or built by a writer, and serialises it to exactly the text form the
// system's files have always had (declaration, two-space indentation, attributes wrapped
// after 60 characters, every character outside a small ASCII set as a numeric reference,
// the chosen line ends).
//
// The attribute rules: an integer is the text's leading decimal number (blanks and one
// sign allowed, saturating at 64 bits); a flag is on when the text, after blanks, begins
// with "t" or "y" (either case) or holds a non-zero number. A missing attribute leaves
// the field as it is. What a number outside a field's range does is the reader's choice,
// one helper each: XmlGetInt clamps, XmlReadNumber and XmlReadField refuse it (the field
// keeps its value), the list readers keep the low bits that fit.

#include "platform/LargeBlock.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

namespace pugi
{
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace kantorel
{
// A name argument: a literal, a juce::String or a juce::Identifier, held as UTF-8.
class XmlName
{
public:
    XmlName (const char* n) noexcept : text (n) {}
    XmlName (const juce::String& n) noexcept : text (n.toRawUTF8()) {}
    XmlName (const juce::Identifier& n) noexcept : text (n.getCharPointer().getAddress()) {}
    XmlName (juce::StringRef n) noexcept : text (n.text.getAddress()) {}
    const char* text;
};

class XmlNode;
struct XmlTextFormat;
struct XmlNameIndex;

// Element children of a node in document order.
template <typename Node>
class XmlChildRange
{
public:
    class Iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node*;
        using difference_type = std::ptrdiff_t;
        using pointer = Node**;
        using reference = Node*;
        explicit Iterator (Node* n, const char* t) : node (n), tag (t) {}
        Node* operator*() const { return node; }
        Iterator& operator++();
        bool operator== (const Iterator& o) const { return node == o.node; }
        bool operator!= (const Iterator& o) const { return node != o.node; }

    private:
        Node* node;
        const char* tag;
    };
    XmlChildRange (Node* first, const char* t) : head (first), tag (t) {}
    Iterator begin() const { return Iterator (head, tag); }
    Iterator end() const { return Iterator (nullptr, tag); }

private:
    Node* head;
    const char* tag;
};

class XmlNode
{
public:
    XmlNode() = delete;
    XmlNode (const XmlNode&) = delete;
    XmlNode& operator= (const XmlNode&) = delete;

    // ---- reading
    std::string_view Tag() const noexcept;
    juce::String getTagName() const;
    // Tag names compare without regard to case, as the readers always have.
    bool hasTagName (XmlName name) const noexcept;

    // The attribute's text, nullptr when it is missing.
    const char* Attribute (XmlName name) const noexcept;
    // The same, found by walking the element's attributes up to the name: for a reader
    // that asks an element for one name only.
    const char* FindAttribute (XmlName name) const noexcept;
    bool hasAttribute (XmlName name) const noexcept { return Attribute (name) != nullptr; }
    juce::String getStringAttribute (XmlName name, const juce::String& fallback = {}) const;
    // The attribute's leading number clamped to the range of int; fallback when missing.
    int getIntAttribute (XmlName name, int fallback = 0) const;
    double getDoubleAttribute (XmlName name, double fallback = 0.0) const;
    bool getBoolAttribute (XmlName name, bool fallback = false) const;
    int getNumAttributes() const noexcept;
    juce::String getAttributeName (int index) const;
    juce::String getAttributeValue (int index) const;
    // One walk over the attributes: values[i] is the text of the first attribute named
    // index.names[i], nullptr when there is none (see XmlAttributes below).
    void ReadAttributes (const XmlNameIndex& index, const char** values, size_t count) const noexcept;

    const XmlNode* getFirstChildElement() const noexcept;
    XmlNode* getFirstChildElement() noexcept;
    const XmlNode* getNextElement() const noexcept;
    XmlNode* getNextElement() noexcept;
    // The first child element with this tag (compared without regard to case).
    const XmlNode* getChildByName (XmlName tag) const noexcept;
    XmlNode* getChildByName (XmlName tag) noexcept;
    // Counts and indexes by walking the children: use the ranges below in loops.
    int getNumChildElements() const noexcept;
    const XmlNode* getChildElement (int index) const noexcept;
    XmlNode* getChildElement (int index) noexcept
    {
        return const_cast<XmlNode*> (static_cast<const XmlNode*> (this)->getChildElement (index));
    }
    XmlChildRange<const XmlNode> getChildIterator() const noexcept { return { getFirstChildElement(), nullptr }; }
    XmlChildRange<XmlNode> getChildIterator() noexcept { return { getFirstChildElement(), nullptr }; }
    XmlChildRange<const XmlNode> getChildWithTagNameIterator (XmlName tag) const noexcept;
    // The text of the element's text children, in order.
    juce::String getAllSubText() const;

    // ---- writing
    // Sets the attribute's value in place when it exists, else appends it.
    void setAttribute (XmlName name, std::string_view value);
    void setAttribute (XmlName name, const juce::String& value);
    void setAttribute (XmlName name, const char* value) { setAttribute (name, std::string_view (value)); }
    void setAttribute (XmlName name, int value);
    void setAttribute (XmlName name, double value);
    void removeAttribute (XmlName name) noexcept;
    void setTagName (XmlName tag);
    XmlNode* createNewChildElement (XmlName tag);
    void addTextElement (const juce::String& text);
    // Appends a deep copy of another tree's element.
    XmlNode* addCopyOf (const XmlNode& other);
    void removeChildElement (XmlNode* child) noexcept;

    // The text form (see XmlTextFormat), and whether two elements have the same text form.
    juce::String toString (const XmlTextFormat& format) const;
    juce::String toString() const;
    bool isEquivalentTo (const XmlNode* other, bool ignoreOrderOfAttributes = false) const;

    // ---- conversion at the edges where a JUCE interface wants its own element type
    std::unique_ptr<juce::XmlElement> ToJuce() const;
    XmlNode* addCopyOf (const juce::XmlElement& other);

    pugi::xml_node_struct* Raw() const noexcept
    {
        return reinterpret_cast<pugi::xml_node_struct*> (const_cast<XmlNode*> (this));
    }
    static XmlNode* From (pugi::xml_node_struct* n) noexcept { return reinterpret_cast<XmlNode*> (n); }
};

template <typename Node>
typename XmlChildRange<Node>::Iterator& XmlChildRange<Node>::Iterator::operator++()
{
    do
        node = node->getNextElement();
    while (node != nullptr && tag != nullptr && ! node->hasTagName (tag));
    return *this;
}

// Limits every parse applies; a DOCTYPE is skipped (nothing it names is fetched or
// expanded), entities other than the five predefined ones and numeric references stay
// as they are written.
struct XmlParseLimits
{
    int maxDepth = 64;
    int64_t maxBytes = int64_t (1) << 30;
    // The caller has checked already that the text is UTF-8 and nests no deeper than
    // maxDepth: the parse skips both passes.
    bool checked = false;
};

// The text form of a tree.
struct XmlTextFormat
{
    bool header = true;        // <?xml version="1.0" encoding="UTF-8"?> and two line ends
    const char* newLine = "\r\n"; // nullptr: everything on one line
    int lineWrap = 60;
};

class XmlTree;

// An owned tree that reads like a pointer to its root element (null when the tree is
// empty or a parse failed).
class XmlTreePtr
{
public:
    XmlTreePtr() = default;
    XmlTreePtr (std::nullptr_t) {}
    explicit XmlTreePtr (std::unique_ptr<XmlTree> t);
    XmlTreePtr (XmlTreePtr&&) noexcept;
    XmlTreePtr& operator= (XmlTreePtr&&) noexcept;
    ~XmlTreePtr();
    XmlNode* get() const noexcept;
    XmlNode* operator->() const noexcept { return get(); }
    XmlNode& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    bool operator== (std::nullptr_t) const noexcept { return get() == nullptr; }
    XmlTree* Tree() const noexcept { return tree.get(); }
    void reset();

private:
    std::unique_ptr<XmlTree> tree;
};

class XmlTree
{
public:
    // An empty tree, or one whose root element has this tag.
    XmlTree();
    explicit XmlTree (XmlName rootTag);
    ~XmlTree();
    XmlTree (XmlTree&&) noexcept;
    XmlTree& operator= (XmlTree&&) noexcept;

    // Parses text that the tree then owns and parses in place (no second copy): the
    // buffer must hold size bytes plus room for a terminating zero (size + 1).
    // False with the reason in `why` for text that is not UTF-8, not one well-formed
    // element, nests deeper than the limit or is larger than it.
    bool ParseOwned (juce::HeapBlock<char>&& buffer, size_t size, juce::String& why, const XmlParseLimits& limits = {});
    bool ParseOwned (platform::LargeBlock&& buffer, size_t size, juce::String& why, const XmlParseLimits& limits = {});
    bool Parse (std::string_view text, juce::String& why, const XmlParseLimits& limits = {});
    static XmlTreePtr Make (XmlName rootTag);
    // A tree holding a deep copy of the element.
    static XmlTreePtr Make (const XmlNode& copyOf);
    static XmlTreePtr FromText (std::string_view text, const XmlParseLimits& limits = {});
    static XmlTreePtr FromText (const juce::String& text, const XmlParseLimits& limits = {});
    static XmlTreePtr FromText (const char* text, const XmlParseLimits& limits = {});
    static XmlTreePtr FromJuce (const juce::XmlElement& element);
    static XmlTreePtr FromFile (const juce::File& file, juce::String& why, const XmlParseLimits& limits = {});

    XmlNode* Root() noexcept;
    const XmlNode* Root() const noexcept;
    operator XmlNode&() noexcept { return *Root(); }
    operator const XmlNode&() const noexcept { return *Root(); }
    XmlNode* operator->() noexcept { return Root(); }
    const XmlNode* operator->() const noexcept { return Root(); }
    // Frees the tree and the text it was parsed from.
    void Reset();

private:
    bool ParseHeld (char* held, size_t size, juce::String& why, const XmlParseLimits& limits);
    std::unique_ptr<pugi::xml_document> doc;
    juce::HeapBlock<char> text;
    platform::LargeBlock largeText;
};

// Streams the text form of an element tree in chunks of about 64 KB; stops and returns
// false as soon as the sink does.
using XmlSink = std::function<bool (const char* data, size_t size)>;
bool WriteXmlText (const XmlNode& root, const XmlSink& sink, const XmlTextFormat& format = {});
juce::String XmlToString (const XmlNode& root, const XmlTextFormat& format = {});
bool WriteXmlText (const XmlNode& root, juce::OutputStream& out, const XmlTextFormat& format = {});

// Where a writer puts an element: a node of a tree (XmlTreeOut) or the text of a file
// being written (XmlStreamOut). A writer sets an element's attributes, then appends its
// children in order; a child handle stays valid until the writer appends a sibling after
// it or returns to an ancestor.
class XmlOut
{
public:
    virtual ~XmlOut() = default;
    // Sets the attribute's value when the element already has it, else appends it.
    virtual void setAttribute (XmlName name, std::string_view value) = 0;
    void setAttribute (XmlName name, const juce::String& value)
    {
        setAttribute (name, std::string_view (value.toRawUTF8(), value.getNumBytesAsUTF8()));
    }
    void setAttribute (XmlName name, const char* value) { setAttribute (name, std::string_view (value)); }
    void setAttribute (XmlName name, int value);
    // The shortest text that reads back as the same double.
    void setAttribute (XmlName name, double value);
    // The attributes set so far, and taking one away again: both only before the
    // element gets content.
    virtual int getNumAttributes() const = 0;
    virtual void removeAttribute (XmlName name) = 0;
    virtual XmlOut* createNewChildElement (XmlName tag) = 0;
    virtual void addTextElement (const juce::String& text) = 0;
    // Appends a deep copy of an element of a tree.
    virtual void addCopyOf (const XmlNode& element) = 0;
};

// Writes into a tree: each handle is a node of it.
class XmlTreeOut final : public XmlOut
{
public:
    explicit XmlTreeOut (XmlNode& element);
    // The handle of a child, made and owned by the handle of the tree's top element.
    XmlTreeOut (XmlNode& element, XmlTreeOut& owner) : node (&element), root (&owner) {}
    ~XmlTreeOut() override;
    XmlTreeOut (const XmlTreeOut&) = delete;
    XmlTreeOut& operator= (const XmlTreeOut&) = delete;

    XmlNode& Node() const noexcept { return *node; }
    using XmlOut::setAttribute;
    void setAttribute (XmlName name, std::string_view value) override { node->setAttribute (name, value); }
    int getNumAttributes() const override { return node->getNumAttributes(); }
    void removeAttribute (XmlName name) override { node->removeAttribute (name); }
    XmlOut* createNewChildElement (XmlName tag) override;
    void addTextElement (const juce::String& text) override { node->addTextElement (text); }
    void addCopyOf (const XmlNode& element) override { node->addCopyOf (element); }

private:
    XmlNode* node;
    XmlTreeOut* root;
    std::unique_ptr<std::deque<XmlTreeOut>> made; // the root's: the handles of every child
};

// Writes the text form of a document as its writer goes, without a tree: the text is
// byte for byte what WriteXmlText gives for the tree the same writer would build.
class XmlStreamOut
{
public:
    XmlStreamOut (XmlName rootTag, const XmlSink& sink, const XmlTextFormat& format = {});
    ~XmlStreamOut();
    XmlStreamOut (const XmlStreamOut&) = delete;
    XmlStreamOut& operator= (const XmlStreamOut&) = delete;

    XmlOut& Root();
    // Writes the end tags. False when the sink failed, or when the writer set an attribute
    // of an element after giving it content or wrote through a handle that was closed
    // (the text would not match the tree).
    bool Finish();

private:
    class Writer;
    std::unique_ptr<Writer> writer;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values
// beyond U+10FFFF).
bool IsValidUtf8 (const char* data, size_t size) noexcept;

// ---- the attribute rules

// The leading decimal number of a text (leading blanks and one sign allowed); nullopt
// when it has no digits. Values beyond 64 bits saturate.
std::optional<int64_t> XmlParseNumber (std::string_view text) noexcept;
int64_t XmlLeadingNumber (juce::StringRef text) noexcept;
int XmlLeadingInt (juce::StringRef text) noexcept;
// The flag rule: a non-zero leading number, or a text beginning with t, T, y or Y.
bool XmlTextIsTrue (XmlName text) noexcept;
bool ParseInteger (juce::StringRef text, int64_t& out) noexcept;

// The attribute's number (0 for a text without digits), nullopt when it is missing.
std::optional<int64_t> XmlNumberAttribute (const XmlNode& e, XmlName name) noexcept;
// The attribute clamped to [lo, hi]; fallback when missing or not a number.
int XmlGetInt (const XmlNode& e, XmlName name, int fallback, int lo, int hi) noexcept;
int64_t XmlGetInt64 (const XmlNode& e, XmlName name, int64_t fallback, int64_t lo, int64_t hi) noexcept;
bool XmlGetBool (const XmlNode& e, XmlName name, bool fallback) noexcept;
// Sets target from the attribute when it is present and its number lies in [lo, hi]
// (a text without digits reads 0); otherwise target keeps its value. Returns whether
// target was set.
template <typename T>
bool XmlReadNumber (const XmlNode& element, XmlName name, T& target, int64_t lo, int64_t hi) noexcept
{
    if (auto v = XmlNumberAttribute (element, name); v && *v >= lo && *v <= hi)
    {
        target = (T) *v;
        return true;
    }
    return false;
}
// Sets target from the attribute when present and within the field's own range.
template <typename T>
void XmlReadField (const XmlNode& element, XmlName name, T& target) noexcept
{
    if constexpr (std::is_same_v<T, bool>)
        target = XmlGetBool (element, name, target);
    else
        XmlReadNumber (element, name, target, (int64_t) std::numeric_limits<T>::min(),
                       std::is_same_v<T, uint64_t> ? INT64_MAX : (int64_t) std::numeric_limits<T>::max());
}
// Sets a flag from the attribute when it is present; otherwise it keeps its value.
bool XmlReadFlag (const XmlNode& element, XmlName name, bool& target) noexcept;
bool XmlReadFlag (const XmlNode& element, XmlName name, uint8_t& target) noexcept;
// Numbers in decimal, flags as 1 and 0.
template <typename T>
void XmlSetNumber (XmlOut& e, XmlName name, T value)
{
    e.setAttribute (name, (int) value);
}
inline void XmlSetFlag (XmlOut& e, XmlName name, bool value) { e.setAttribute (name, value ? 1 : 0); }
// The first child with this tag, compared without regard to case; nullptr when none.
const XmlNode* XmlFindChild (const XmlNode& element, XmlName tag) noexcept;

// Writes the attribute only when the value differs from the default the reader assumes.
template <typename T>
void XmlSetIfSet (XmlOut& e, XmlName name, T value, T absent = T {})
{
    if (value != absent)
        e.setAttribute (name, (int) value);
}
inline void XmlSetIfSet (XmlOut& e, XmlName name, const juce::String& value)
{
    if (value.isNotEmpty())
        e.setAttribute (name, value);
}

// Integer lists as comma-separated text ("3,-1,40"). Writers set nothing for a count of
// 0 or less; readers zero all count values, then fill them from the list (an empty entry
// reads 0, surplus entries are ignored, each value keeps the low bits of the element's width).
void XmlSetIntList (XmlOut& element, XmlName name, const int32_t* values, int count);
void XmlSetByteList (XmlOut& element, XmlName name, const uint8_t* values, int count);
void XmlSetShortList (XmlOut& element, XmlName name, const int16_t* values, int count);
void XmlGetIntList (const XmlNode& element, XmlName name, int32_t* values, int count);
void XmlGetByteList (const XmlNode& element, XmlName name, uint8_t* values, int count);
void XmlGetShortList (const XmlNode& element, XmlName name, int16_t* values, int count);

// A count read from a file that drives writes into a record: at most what its field can
// hold and what fits in the room left in the record at `entryBytes` per entry; never
// below 0.
int CapCount (int64_t count, int fieldMax, int64_t roomBytes, int entryBytes) noexcept;

// ---- one walk over an element's attributes

// The leading decimal number of a text that ends at its first zero byte, by the rule of
// XmlParseNumber.
inline std::optional<int64_t> XmlParseTerminatedNumber (const char* p) noexcept
{
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return std::nullopt;
    constexpr uint64_t limit = (uint64_t) std::numeric_limits<int64_t>::max();
    uint64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (uint64_t) (*p - '0');
        magnitude = magnitude > (limit - digit) / 10 ? limit + 1 : magnitude * 10 + digit;
    }
    if (magnitude > limit)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return negative ? -(int64_t) magnitude : (int64_t) magnitude;
}

// The attribute rules on an attribute's text (nullptr: the attribute is missing), the
// same as XmlGetInt, XmlGetBool and XmlNumberAttribute give.
inline int XmlTextInt (const char* v, int fallback, int lo, int hi) noexcept
{
    if (v == nullptr)
        return fallback;
    const auto n = XmlParseTerminatedNumber (v);
    return n ? (int) std::clamp<int64_t> (*n, lo, hi) : fallback;
}
inline bool XmlTextBool (const char* v, bool fallback) noexcept { return v != nullptr ? XmlTextIsTrue (v) : fallback; }
inline std::optional<int64_t> XmlTextNumber (const char* v) noexcept
{
    return v != nullptr ? std::optional<int64_t> (XmlParseTerminatedNumber (v).value_or (0)) : std::nullopt;
}

// A name's hash from its length and its first and last two bytes: cheap to take while
// walking attributes, and enough to spread a reader's few dozen names.
constexpr uint32_t XmlNameHash (const char* s) noexcept
{
    uint32_t n = 0;
    while (s[n] != 0)
        ++n;
    if (n == 0)
        return 0;
    const auto b = [s] (uint32_t i) { return (uint32_t) (unsigned char) s[i]; };
    const uint32_t key = n | b (0) << 8 | b (n > 1 ? 1 : 0) << 16 | b (n - 1) << 24;
    uint32_t h = (key ^ b (n > 2 ? n - 2 : 0) * 0x9e3779b1u) * 0x85ebca6bu;
    h ^= h >> 16;
    h *= 0x7feb352du;
    return h ^ (h >> 15);
}

// The hash index of a name list, as XmlNode::ReadAttributes takes it.
struct XmlNameIndex
{
    const char* const* names;
    const uint8_t* slots; // 1 + the index of the name hashed there, 0 for an empty slot
    uint32_t mask;
};

// A reader's attribute names with their hash index, built when compiling:
//   constexpr XmlNameList kNames {"clock", "slot"};   kNames.Of ("slot") == 1
// Of() names an index by its name and fails to compile for a name not in the list.
template <size_t N>
class XmlNameList
{
    static_assert (N > 0 && N < 255);

public:
    static constexpr uint32_t kSlots = []
    {
        uint32_t n = 8;
        while (n < 4 * N)
            n *= 2;
        return n;
    }();

    template <typename... S>
    consteval XmlNameList (const S&... n) : names { n... }
    {
        for (size_t i = 0; i < N; ++i)
        {
            for (size_t j = 0; j < i; ++j)
                if (std::string_view (names[i]) == names[j])
                    throw "a name is listed twice";
            uint32_t s = XmlNameHash (names[i]) & (kSlots - 1);
            while (slots[s] != 0)
                s = (s + 1) & (kSlots - 1);
            slots[s] = (uint8_t) (i + 1);
        }
    }

    consteval size_t Of (std::string_view name) const
    {
        for (size_t i = 0; i < N; ++i)
            if (name == names[i])
                return i;
        throw "the name is not in the list";
    }
    XmlNameIndex Index() const noexcept { return { names.data(), slots.data(), kSlots - 1 }; }

    std::array<const char*, N> names;
    std::array<uint8_t, kSlots> slots {};
};
template <typename... S>
XmlNameList (const S&...) -> XmlNameList<sizeof...(S)>;

// The texts of a list's attributes on one element, found in one walk, each read by the
// attribute rules above. A name argument is turned into its index when compiling:
//   inline constexpr XmlNameList kNames {"clock", "slot"};
//   XmlAttributes<kNames> a (e);   a.Int ("clock", 0, -32768, 32767)
// Valid while the element is not changed.
template <const auto& List>
class XmlAttributes
{
public:
    static constexpr size_t kCount = List.names.size();
    struct Name
    {
        consteval Name (const char* n) : index (List.Of (n)) {}
        size_t index;
    };

    explicit XmlAttributes (const XmlNode& e) noexcept { e.ReadAttributes (List.Index(), values, kCount); }
    const char* Text (Name n) const noexcept { return values[n.index]; }
    int Int (Name n, int fallback, int lo, int hi) const noexcept { return XmlTextInt (values[n.index], fallback, lo, hi); }
    bool Bool (Name n, bool fallback) const noexcept { return XmlTextBool (values[n.index], fallback); }
    std::optional<int64_t> Number (Name n) const noexcept { return XmlTextNumber (values[n.index]); }
    // By the name's place in the list, for readers that walk the list in order.
    const char* TextAt (size_t i) const noexcept { return i < kCount ? values[i] : nullptr; }

private:
    const char* values[kCount];
};

// ---- field tables

// One attribute of a record that mirrors an element: a flag or an integer member, or a
// text that the record makes and takes itself. A record's element is written and read
// through one table of these, in the order written, so that the reader knows exactly
// the fields the writer writes.
template <typename R>
struct XmlField
{
    struct Text
    {
        juce::String (*write) (const R&);
        void (*read) (const juce::String&, R&);
    };
    using Member = std::variant<bool R::*, uint8_t R::*, int16_t R::*, int32_t R::*, Text>;

    const char* name;
    Member member;
    bool onlyWhenSet = false; // a number or flag that is 0 is not written
};

// Numbers in decimal and flags as 1 and 0.
template <typename R, typename Fields>
void XmlWriteFields (XmlOut& e, const R& record, const Fields& fields)
{
    for (const XmlField<R>& f : fields)
        std::visit (
            [&] (const auto& m) {
                if constexpr (std::is_same_v<std::decay_t<decltype (m)>, typename XmlField<R>::Text>)
                    e.setAttribute (f.name, m.write (record));
                else if (const int v = (int) (record.*m); v != 0 || ! f.onlyWhenSet)
                    e.setAttribute (f.name, v);
            },
            f.member);
}

// A missing attribute leaves its member as it is; a flag reads by the flag rule, a number
// keeps the low bits that fit its member (the rule of the score file).
template <typename R, typename Fields>
void XmlReadFields (const XmlNode& e, R& record, const Fields& fields)
{
    for (const XmlField<R>& f : fields)
        std::visit (
            [&] (const auto& m) {
                using M = std::decay_t<decltype (m)>;
                if constexpr (std::is_same_v<M, typename XmlField<R>::Text>)
                {
                    if (const char* text = e.Attribute (f.name))
                        m.read (juce::String::fromUTF8 (text), record);
                }
                else if constexpr (std::is_same_v<M, bool R::*>)
                    XmlReadFlag (e, f.name, record.*m);
                else if (const auto v = XmlNumberAttribute (e, f.name))
                    record.*m = (std::remove_reference_t<decltype (record.*m)>) (uint64_t) *v;
            },
            f.member);
}
} // namespace kantorel
