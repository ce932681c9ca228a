/*
 * Finds, creates and applies the records that carry a part's changes to single items. A record is
 * looked up by its key with a linear walk over the live items, and a missing one is built in a
 * local byte array and copied into the list. Notes have no alteration number in their key; they
 * are told apart by their place among the notes of the same clock and voice, which NoteOrdinal
 * counts and FindAlteredNote resolves again. ApplyPartAlterations uses up the records when a part
 * is built.
 */
#include "items/ItemAltered.h"

#include "items/ItemBuffer.h"
#include "items/SymbolItemOps.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "items/ItemContext.h"

#include <climits>
#include <cstring>
#include <vector>

namespace kantorel
{
// The clear comes first so that it cannot wipe the key fields set after it. Kind and index are
// stored as int16_t and have to fit that range to be found again.
void CItemAltered::InitAltered (int kind, int idx, int voice, int alterId)
{
    std::memset (Bytes() + kRecordHeaderSize, 0, kSize - kRecordHeaderSize);
    Init (kType, kSize);
    alterType = (int16_t) kind;
    index = (int16_t) idx;
    CBarItem::SetVoice (voice);
    SetAlterId (alterId);
}

void CItemAltered::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& s = ctx;
    // The bounds are a strip ending at the right edge of the bar, at least 1 wide even at a tiny
    // scale.
    const int w = std::max (1, (int) Ops().ScaleSize (*this, 4.0f, ctx));
    const int top = std::min (s.GetStaffTopY(), s.GetStaffBottomY());
    const int bottom = std::max (s.GetStaffTopY(), s.GetStaffBottomY());
    out = TRect (s.GetBarRightX() - w, top, w, bottom - top);
}

void CItemAltered::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("type", alterType);
    e.setAttribute ("index", index);
    XmlSetShortList (e, "values", values, kNumValues);
}

void CItemAltered::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    alterType = (int16_t) XmlGetInt (e, "type", alterType, -32768, 32767);
    index = (int16_t) XmlGetInt (e, "index", index, -32768, 32767);
    XmlGetShortList (e, "values", values, kNumValues);
}

void CItemAltered::SetValues (const int16_t (&v)[kNumValues])
{
    std::memcpy (values, v, sizeof (values));
}

// With n = 3, values 0 to 2 are copied and 3 to 15 become 0; an n of 20 counts as 16, and a null v
// leaves zeros. v must not point into this record's own values, which are cleared before the copy.
void CItemAltered::SetFirstValues (const int16_t* v, int n)
{
    std::memset (values, 0, sizeof (values));
    n = std::clamp (n, 0, (int) kNumValues);
    if (v != nullptr)
        std::memcpy (values, v, sizeof (int16_t) * (size_t) n);
}

CItemAltered* FindPartAlter (CItemBuffer& list, const TPartAlterKey& key, bool create)
{
    for (CBarItem* item = list.FirstLive(); item != nullptr; item = list.NextLive (item))
    {
        // The size is tested before the cast, as a shorter record would not hold all the values.
        if (item->type != CItemAltered::kType || item->size < CItemAltered::kSize)
            continue;
        auto* altered = static_cast<CItemAltered*> (item);
        if (altered->GetVoice() == key.voice && altered->alterType == key.kind && altered->index == key.index &&
            altered->GetAlterId() == key.alterId)
            return altered;
    }
    if (!create)
        return nullptr;
    alignas (8) uint8_t bytes[CItemAltered::kSize] = {};
    auto* fresh = reinterpret_cast<CItemAltered*> (bytes);
    fresh->InitAltered (key.kind, key.index, key.voice, key.alterId);
    // AppendItem copies the local bytes, so the address returned lies in the list and not on the
    // stack.
    return static_cast<CItemAltered*> (list.AppendItem (*fresh));
}

// The walk stops at the address of the note, so it must be the list's own record and not a copy.
// The third live note at clock 96 in a voice gets 2.
int NoteOrdinal (const CItemBuffer& list, const CBarItem& note)
{
    int n = 0;
    for (const CBarItem* i = list.FirstLive(); i != nullptr && i != &note; i = list.NextLive (i))
        n += i->type == note.type && i->clock == note.clock && i->GetVoice() == note.GetVoice() ? 1 : 0;
    return n;
}

CItemAltered* FindNoteAlter (CItemBuffer& list, int clock, int voice, int ordinal, bool create)
{
    for (CBarItem* item = list.FirstLive(); item != nullptr; item = list.NextLive (item))
    {
        if (item->type != CItemAltered::kType || item->size < CItemAltered::kSize)
            continue;
        auto* altered = static_cast<CItemAltered*> (item);
        if (altered->alterType == ItemType::kNote && altered->index == clock && altered->GetVoice() == voice
            && altered->values[kNoteOrdinalValue] == ordinal)
            return altered;
    }
    if (!create)
        return nullptr;
    alignas (8) uint8_t bytes[CItemAltered::kSize] = {};
    auto* fresh = reinterpret_cast<CItemAltered*> (bytes);
    fresh->InitAltered (ItemType::kNote, clock, voice, 0);
    fresh->clock = (int16_t) clock;
    fresh->values[kNoteOrdinalValue] = (int16_t) ordinal;
    return static_cast<CItemAltered*> (list.AppendItem (*fresh));
}

CBarItem* FindAlteredNote (CItemBuffer& list, const CItemAltered& alteration)
{
    int n = alteration.values[kNoteOrdinalValue];
    // n drops only on a note of the right clock and voice, because && tests those first. For
    // ordinal 1 the first match lowers n to 0 and the second is returned.
    for (CBarItem* i = list.FirstLive(); i != nullptr; i = list.NextLive (i))
        if (i->type == ItemType::kNote && i->clock == alteration.index && i->GetVoice() == alteration.GetVoice()
            && n-- == 0)
            return i;
    return nullptr;
}

int ApplyPartAlterations (CItemBuffer& list, const std::function<bool (const CItemAltered&)>& elsewhere)
{
    // This pass must finish before any alteration is applied, or the offsets saved could already
    // hold a part's changes.
    for (CBarItem* item = list.FirstLive(); item != nullptr; item = list.NextLive (item))
    {
        if (item->type == CItemAltered::kType)
            continue;
        const auto& ops = SymbolOpsOf (item->type);
        ops.ApplyPartAlteration (*item, nullptr);
        ops.FixChildFlip (*item);
    }
    int handled = 0;
    for (CBarItem* item = list.FirstLive(); item != nullptr; item = list.NextLive (item))
    {
        if (item->type != CItemAltered::kType || item->size < CItemAltered::kSize)
            continue;
        auto& altered = static_cast<CItemAltered&> (*item);
        if (!(elsewhere && elsewhere (altered)))
            for (CBarItem* target = list.FirstLive(); target != nullptr; target = list.NextLive (target))
                if (target->type == altered.alterType && target->IsSameVoiceAndAlteration (altered))
                {
                    SymbolOpsOf (target->type).ApplyPartAlteration (*target, &altered);
                    break;
                }
        // A deleted record keeps its size and place, so NextLive can still step on from it. The
        // callbacks must not insert or remove records, as the walk holds addresses into the list.
        altered.MarkDeleted();
        ++handled;
    }
    return handled;
}
} // namespace kantorel
