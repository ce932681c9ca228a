#pragma once
// Shared helpers of the jump, lyric, multi-measure rest, symbol, text, page-text and
// hit-point tests: records built in scratch storage, XML round trips through the text of
// an element, and the shared fake context placed as their expectations lay it out.

#include "items/TextAndJumpOps.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "settings/AppearancePrefs.h"
#include "support/FakeItemContext.h"

#include "support/RecordingArtist.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kantorel::test
{
// A record of a kind, revived by its code in scratch storage.
template <class T> struct Record
{
    TItemScratch scratch;
    explicit Record (int code)
    {
        scratch.Reset();
        ConstructItemByType (code, scratch.Item(), kMaxItemSize);
    }
    T& operator*() { return *reinterpret_cast<T*> (scratch.bytes); }
    T* operator->() { return reinterpret_cast<T*> (scratch.bytes); }
};

// The calls of one operation made from outside the renderer (depth 0).
inline std::vector<ArtistCall> TopCalls (const RecordingArtist& a, const std::string& op)
{
    std::vector<ArtistCall> out;
    for (const auto& c : a.topLevelCalls())
        if (c.op == op)
            out.push_back (c);
    return out;
}

inline juce::String ElementText (const XmlNode& e)
{
    return e.toString (XmlTextFormat { false, nullptr, 60 });
}

// Writes the item, parses the written text back into a fresh scratch record and returns
// the element text of both writes (they must match for an exact round trip).
struct RoundTrip
{
    TItemScratch back;
    juce::String first, second;
    juce::Result result = juce::Result::ok();

    explicit RoundTrip (const CScoreItem& item)
    {
        auto e = WriteItemXml (item);
        first = ElementText (*e);
        auto parsed = XmlTree::FromText (first);
        result = ReadItemXml (*parsed, back);
        second = ElementText (*WriteItemXml (*back.Item()));
    }
    template <class T> const T& Back() const { return *reinterpret_cast<const T*> (back.bytes); }
};

// The shared fake context as these items' expectations lay it out; the test main has reset
// the rest of the process-wide state.
class TextAndJumpFixture : public ::testing::Test
{
protected:
    void SetUp() override { ResetFakeContext(); }
    RecordingArtist artist;
};
} // namespace kantorel::test
