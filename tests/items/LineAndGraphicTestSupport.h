#pragma once
// Helpers shared by the tests of bar numbers, endings, graphics, pictures and harp pedals:
// a scratch record, the XML round trip through the kinds' handlers, and the shared fake
// context placed as their expectations lay it out.

#include "support/CheckedXmlOut.h"
#include "items/DragState.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemTypes.h"
#include "items/DrawContext.h"
#include "support/FakeItemContext.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace kantorel::test
{
struct Record
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    template <class T> T& As() { return *reinterpret_cast<T*> (bytes.data()); }
    CBarItem& Bar() { return As<CBarItem>(); }
};

struct LineAndGraphicFixture : ::testing::Test
{
    void SetUp() override { ResetFakeContext(); }
};

// A new record of the code in `out`, as the creators make one.
inline void NewKind (int code, Record& out)
{
    out.bytes.fill (0);
    WriteEndMarker (out.bytes.data());
    ConstructItemByType (code, &out.Bar(), kMaxItemSize);
    (out.Bar()).Ops().InitDefaults (out.Bar());
    (out.Bar()).Ops().InitItem (out.Bar(), 0, 0, 0);
}

inline XmlTreePtr WriteKindXml (const CScoreItem& item)
{
    const auto& ops = item.Ops();
    auto e = XmlTree::Make (ops.GetTypeName (item));
    test::WriteChecked (*e, [&] (XmlOut& out) { ops.WriteXml (item, out); });
    return e;
}

// Revives a record of the code in `out` (zeroed end marker first), reads the element into
// it and sizes it by its computed size, as the cell reader does.
inline void ReadKindXml (const XmlNode& e, int code, Record& out)
{
    out.bytes.fill (0);
    WriteEndMarker (out.bytes.data());
    ConstructItemByType (code, &out.Bar(), kMaxItemSize);
    const auto& ops = (out.Bar()).Ops();
    ops.InitDefaults (out.Bar());
    ops.ReadXml (out.Bar(), e);
    out.Bar().SetSize (juce::jlimit ((int) kBarItemHeaderSize, kMaxItemSize, ops.ComputeSize (out.Bar())));
}

// Writes the record, reads it back and checks the bytes are the same.
inline void ExpectRoundTrip (const CScoreItem& item)
{
    auto e = WriteKindXml (item);
    Record back;
    ReadKindXml (*e, item.GetType(), back);
    ASSERT_EQ (back.Bar().GetSize(), item.GetSize()) << e->toString();
    EXPECT_EQ (std::memcmp (back.bytes.data(), item.Bytes(), (size_t) item.GetSize()), 0) << e->toString();
    auto again = WriteKindXml (back.Bar());
    EXPECT_TRUE (again->isEquivalentTo (e.get(), false)) << again->toString() << "\n" << e->toString();
}

// The calls of one operation made from outside the renderer (depth 0).
template <class Artist>
std::vector<typename std::decay_t<decltype (std::declval<Artist>().log)>::value_type> TopCalls (const Artist& artist,
                                                                                                const std::string& op)
{
    std::decay_t<decltype (artist.log)> result;
    for (const auto& c : artist.log)
        if (c.depth == 0 && c.op == op)
            result.push_back (c);
    return result;
}

inline XmlTreePtr Parse (const char* text)
{
    return XmlTree::FromText (juce::String (text));
}
} // namespace kantorel::test
