#pragma once
// Small fixtures of the model tests: item records made by type code, a tiny score, and
// XML text helpers.

#include "app/ResetAll.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace kantorel::test
{
// A record of a type code at a clock, in a scratch of its own.
struct TItem
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    TItem (int code, int clock, int voice = 0)
    {
        auto* r = Bar();
        r->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (code, r, kMaxItemSize);
        r->InitItem (voice, clock, 0);
    }
    CBarItem* Bar() { return reinterpret_cast<CBarItem*> (bytes.data()); }
    const CBarItem& operator*() { return *Bar(); }
};

inline juce::String Text (const XmlNode& e)
{
    return e.toString (XmlTextFormat { false, "\r\n", 60 });
}

inline XmlTreePtr Parse (const juce::String& text)
{
    return XmlTree::FromText (text);
}

// The live item codes of a buffer, in buffer order.
inline std::vector<int> Codes (CItemBuffer& items)
{
    std::vector<int> out;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        out.push_back (i->type);
    return out;
}

// The test main resets the process-wide state before each test; the tear-down resets it
// again, so that nothing points into a fixture's score while the fixture goes.
class ModelTest : public ::testing::Test
{
protected:
    void TearDown() override { ResetAll(); }
};
} // namespace kantorel::test
