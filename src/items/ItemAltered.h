#pragma once
// Part alterations: what a user changed of one item, or one system, in an extracted
// part, kept in the full score so that it survives the next generation of the part.
// Sixteen int16 values keyed by the altered item's kind, an index, the cell (track and
// measure), the voice and the alteration number.

#include "items/BarItem.h"
#include "util/Xml.h"
#include "items/ItemTypes.h"

#include <functional>

namespace kantorel
{
class CItemBuffer;

#pragma pack(push, 2)
struct CItemAltered : CBarItem
{
    static constexpr int kType = ItemType::kItemAltered;
    static constexpr int kSize = 56;
    static constexpr int kNumValues = 16;
    static constexpr int kSystemKind = 1;

    int16_t alterType; // type code of the altered item, or 1 for a system (XML "type")
    int16_t index;     // a further key the kind defines
    int16_t values[kNumValues];

    // A fresh record of a kind and index for a voice and alteration number.
    void InitAltered (int kind, int index, int voice, int alterId);

    void Draw (CArtist&, const CItemContext& ctx) {}
    void Edit (const CItemContext& ctx) {}
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    int GetSubtype() const { return alterType; }
    void SetSubtype (int n) { alterType = (int16_t) n; }
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void Remove (const CItemContext&) {}
    void SetValues (const int16_t (&v)[kNumValues]);
    // Writes the first n values and clears the rest.
    void SetFirstValues (const int16_t* v, int n);
    using CBarItem::GetValue;
    int GetValue (int i) const { return i >= 0 && i < kNumValues ? values[i] : 0; }
};
#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CItemAltered>);
static_assert (sizeof (CItemAltered) == CItemAltered::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CItemAltered, alterType) == 20);
static_assert (offsetof (CItemAltered, index) == 22);
static_assert (offsetof (CItemAltered, values) == 24);
#pragma GCC diagnostic pop

// The key of an alteration inside its item list.
struct TPartAlterKey
{
    int kind = 0;
    int index = 0;
    int voice = 0;
    int alterId = 0;
};

// The first live alteration of the list with the key, or, when none is and `create` is
// set, a new one appended to the list (null when that fails). The returned address is
// valid until the list's next change.
CItemAltered* FindPartAlter (CItemBuffer& list, const TPartAlterKey& key, bool create);

// A note's alteration keeps its stem in a part: kind kNote, index the note's clock, its
// voice; the stem (1 up, -1 down) and the note's place among the list's live notes of
// that clock and voice (NoteOrdinal) are its first two values; a stem height the part
// keeps is the third, with 1 in the fourth (0 there: the note's own height).
constexpr int kNoteStemValue = 0, kNoteOrdinalValue = 1, kNoteStemHeightValue = 2, kNoteHeightKeptValue = 3;
int NoteOrdinal (const CItemBuffer& list, const CBarItem& note);
// The note alteration of the list for that note, or, when none is and `create` is set, a
// new one (null when the list cannot take it). Valid until the list's next change.
CItemAltered* FindNoteAlter (CItemBuffer& list, int clock, int voice, int ordinal, bool create);
// The live note of the list a note alteration is for, or null.
CBarItem* FindAlteredNote (CItemBuffer& list, const CItemAltered& alteration);

// Applies the alterations of one item list when a part is built: every other live item
// saves its full-score offsets (ApplyPartAlteration with no record, then FixChildFlip);
// then each alteration goes to `elsewhere` when given and it takes it (systems, bar
// numbers, tempo marks of the measure's list), or else to the first live item of the
// list with its type code, voice and alteration number. Every alteration is marked
// deleted once handled, matched or not. Returns the number of alterations handled.
int ApplyPartAlterations (CItemBuffer& list, const std::function<bool (const CItemAltered&)>& elsewhere = {});
} // namespace kantorel
