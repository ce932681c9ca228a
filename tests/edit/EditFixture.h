#pragma once
// The edit tests' fixture: a small score built in code (two tracks, four measures in two
// systems on one page, a note in each cell), its contents as XML text for before/after
// comparisons, and helpers to find and select items.

#include "exchange/PartExtraction.h"
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"

#include "app/ResetAll.h"
#include "edit/EditState.h"
#include "edit/ScoreTask.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "util/Xml.h"
#include "widgets/EditTools.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace kantorel::test
{
// A record of a type code at a clock, in a scratch of its own; notes get one head.
struct TRecord
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    TRecord (int code, int clock, int voice = 0, int pitch = 67, int sPos = -1, int index = 3)
    {
        auto* r = Bar();
        r->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (code, r, kMaxItemSize);
        r->InitItem (voice, clock, clock * 1024 / 1920);
        if (code == ItemType::kNote || code == ItemType::kRawNote)
        {
            auto* n = static_cast<CRawNote*> (r);
            n->SetIndex (index);
            n->headCount = 1;
            n->Head (0) = TNoteHead {};
            n->Head (0).pitch = (uint8_t) pitch;
            n->Head (0).sPos = (int8_t) sPos;
            n->Head (0).onVelocity = 64;
            n->Head (0).clocks = (int16_t) CRawHead::IndexClocks (index);
            n->size = (uint16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
        }
        else if (code == ItemType::kRest)
            static_cast<CRest*> (r)->SetIndex (index);
    }
    CBarItem* Bar() { return reinterpret_cast<CBarItem*> (bytes.data()); }
    const CBarItem& operator*() { return *Bar(); }
};

// The whole document as its score file writes it, as XML text.
inline juce::String DocumentXml (const CScore& score)
{
    XmlTree tree ("Root");
    test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { CScoreXml::WriteXml (score, out); });
    return tree.Root()->toString (XmlTextFormat { false, "\n", 60 });
}

// The document's tracks, cells and measures as XML text.
inline juce::String ScoreXml (const CScore& score)
{
    XmlTree tree ("Document");
    auto& root = *tree.Root();
    root.setAttribute ("tracks", score.GetTracks().Count());
    root.setAttribute ("bars", score.GetBars().Count());
    for (const auto& t : score.GetTracks())
    {
        auto* e = root.createNewChildElement ("Track");
        e->setAttribute ("name", t.GetName());
        for (const auto& c : t.Cells())
            test::WriteChecked (*e, [&] (XmlOut& out) { c.WriteXml (out); });
    }
    for (const auto& b : score.GetBars())
        test::WriteChecked (root, [&] (XmlOut& out) { b.WriteXml (out); });
    return root.toString (XmlTextFormat { false, "\n", 60 });
}

// The live items of a cell of a type (-1 any), in buffer order.
inline std::vector<CBarItem*> Items (CScore& s, int t, int b, int code = -1)
{
    std::vector<CBarItem*> out;
    auto* c = s.GetTrkBar (t, b);
    if (c == nullptr || ! c->HasBuffer())
        return out;
    for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
        if (code < 0 || i->type == code)
            out.push_back (i);
    return out;
}

// Writes the header of a live record of the type and size into the host's bytes from
// offset at, as a pointer kept from before a buffer moved its records may find them; the
// returned address lies inside the buffer but starts no record.
inline CBarItem* PlantRecordHeader (CBarItem& host, int at, int type, int size)
{
    auto* fake = reinterpret_cast<CBarItem*> (reinterpret_cast<uint8_t*> (&host) + at);
    std::memset (fake, 0, sizeof (CBarItem));
    fake->SetSize (size);
    fake->SetType (type);
    return fake;
}

class EditTest : public ::testing::Test
{
protected:
    CScore score;

    // Two tracks, four measures in two systems; a quarter note at clock 0 of every
    // cell, pitch 60 + track * 12 + bar.
    void SetUp() override
    {
        score.BuildEmpty (2, 4, 2, 2);
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 4; ++b)
                score.GetTrkBar (t, b)->AddItem (*TRecord (ItemType::kNote, 0, 0, 60 + t * 12 + b));
        score.MakeCurrent();
        score.Relayout();
        score.SetCurrent (0, 0, 0);
    }
    void TearDown() override
    {
        score.ClearUndoList();
        ResetAll();
    }
    // Selects the live items of a type (-1 any) of the cells of a range.
    void Select (int t0, int b0, int t1, int b1, int code = -1)
    {
        for (int t = t0; t <= t1; ++t)
            for (int b = b0; b <= b1; ++b)
                for (auto* i : Items (score, t, b, code))
                    score.GetSelection().ExtendBounds (*i, -1, score.GetTrkBar (t, b));
    }
    int Pitch (int t, int b, int k = 0)
    {
        auto notes = Items (score, t, b, ItemType::kNote);
        return k < (int) notes.size() ? static_cast<CRawNote*> (notes[(size_t) k])->Head (0).pitch : -1;
    }
};

// An edit fixture whose full score shows the part view of part 1 (the fixture's second
// track): `ShowPart` extracts it and makes it current at measure 1.
class PartViewTest : public EditTest
{
protected:
    void ShowPart()
    {
        score.InitParts();
        ASSERT_GE (score.GetPartCount(), 2);
        ASSERT_TRUE (ExtractParts (score, documents, 1));
        part = documents.Get (1);
        ASSERT_NE (part, nullptr);
        score.SetShownPart (1);
        part->MakeCurrent();
        part->SetCurrent (0, 1, 0);
    }
    // The part view built again from the full score, as a part shown anew is.
    void RebuildPart()
    {
        score.MakeCurrent();
        documents.Free();
        ASSERT_TRUE (ExtractParts (score, documents, 1));
        part = documents.Get (1);
        ASSERT_NE (part, nullptr);
        part->MakeCurrent();
    }
    void TearDown() override
    {
        score.ClearUndoList();
        score.MakeCurrent();
        documents.Free();
        EditTest::TearDown();
    }
    CPartDocuments documents;
    CScore* part = nullptr;
};
} // namespace kantorel::test
