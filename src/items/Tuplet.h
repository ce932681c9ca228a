#pragma once
// Tuplets: the sign of a group played in another ratio: music-font digits, optionally in
// a bracket or under a curve, above or below the notes. The notes carry the ratio.

#include "items/TieType.h"
#include "util/Xml.h"

namespace kantorel
{
struct CRawHead;

// What a tuplet is made from: a summary of its notes and the chosen ratio and form.
struct TTupletGroup
{
    int startSPos = 0, endSPos = 0;
    int clock = 0, slot = 0, endSlot = 0;
    int staff = 0, endStaff = 0, voice = 0;
    int height = 100;
    int index = 3;       // duration index of the average written value
    bool stemUp = false; // a group that starts with a rest counts as stem up
    int top = 3, bot = 2;
    int bracketKind = 0; // 1 curve, 2 broken curve, 3 bracket, 4 broken bracket
    bool showSecond = false;
};

// Summarises the notes and rests of a group (in clock order) for a new tuplet and gives
// each its tuplet flag and the ratio of the group; false for an empty group.
bool SummarizeNoteGroup (CRawHead* const* notes, int count, TTupletGroup& group);

#pragma pack(push, 2)
struct CTuplet : CTieType
{
    uint8_t tupletFlags; // hasBracket, hasSlur, breakIt, showSecond, manualFilp, forceBracket
    uint8_t spare;
    int16_t height; // hook length, hundredths of a space; >= 0 above
    uint8_t tupletTop;
    uint8_t tupletBot;
    int16_t numberHOffset; // page units
    int16_t numberVOffset; // hundredths of a space
    int16_t dragShift[2];
    int16_t childOffsets[5];

    static constexpr int kSize = 64;
    static constexpr uint8_t kHasBracket = 0x01;
    static constexpr uint8_t kHasSlur = 0x02;
    static constexpr uint8_t kBreakIt = 0x04;
    static constexpr uint8_t kShowSecond = 0x08;
    static constexpr uint8_t kManualFlip = 0x10;
    static constexpr uint8_t kForceBracket = 0x20;

    bool Has (uint8_t bit) const { return (tupletFlags & bit) != 0; }
    void Set (uint8_t bit, bool on) { tupletFlags = (uint8_t) (on ? (tupletFlags | bit) : (tupletFlags & ~bit)); }

    bool IsAbove() const { return height >= 0; }
    void SetAbove (bool above) { SetAboveBit (above); }
    // Fills the record from a group summary.
    void InitFromGroup (const TTupletGroup& group);
    // The end offsets with the drag shift, and the part offsets in a part view.
    TOffsets GetOffsets (const CItemContext& ctx) const;
    // The hook height drawn: a part view's own height when it has one.
    int DrawnHeight (const CItemContext& ctx) const;
    int GetShapePoints (TPoint* points, const CItemContext& ctx) const;
    void DrawShape (CArtist& artist, const TPoint* points, int count, const CItemContext& ctx);
    // The digits of the number: top, and with showSecond a colon and the bottom.
    int GetNumberGlyphs (uint16_t* out) const;
    // The inked box of the number drawn at its point (the fifth shape point).
    TRect GetNumberBox (TPoint at, const CItemContext& ctx) const;
    bool HitTest (TPoint p, const CItemContext& ctx) const;
    bool MovesOnDrop() const { return false; }

    // Re-links the tuplet to its notes (given in clock order, from its slot to endSlot):
    // direction mode -1 keep, 0 majority of stems, 1 against it, 2 above, 3 below.
    // Without notes the tuplet is marked deleted.
    void UpdateNotes (int mode, const CRawHead* const* notes, int count, const CItemContext& ctx);
    // How far the number reaches beyond the line on the tuplet's side, hundredths of a space.
    int NumberReach() const;
    // Whether the notes of the other tuplet (same staff and voice, this measure) lie
    // inside this one's and it is not the same span.
    bool Encloses (const CTuplet& inner) const;
    // Moves an enclosing tuplet's line out, keeping its slant, until it passes half a
    // space outside the inner tuplet's line and number on the same side; true when moved.
    bool ClearInner (const CTuplet& inner);
    // Drag of a grab target (0 start hook, 1 bracket start, 2 bracket end, 3 end hook,
    // 4 number, kWholeItem the whole) by hundredths of a space (the number: page units).
    void DragBy (int target, int dx, int dy);
    // The same on the part offsets; the number is not moved in a part.
    void DragPartBy (int target, int dx, int dy);
    bool HasPartOffsets() const;
    // Takes the part offsets of another tuplet, or clears them without one.
    void CopyPartOffsets (const CBarItem* source);
    // A step of a drag of the pointer (drawing units) on the grabbed target. A part view
    // moves the part offsets.
    void Drag (TDragContext& c, const CItemContext& ctx);
    // Turns the tuplet to the other side of its notes and places it there again. In a part
    // view the part height takes the new height, so that the full score's tuplet, given
    // the part offsets, turns in a part built again (ApplyPartFlip).
    void Flip (const CItemContext& ctx);
    // In a part being built: a part height on the other side of the height turns the
    // tuplet to the part height's side between the part's own notes.
    void ApplyPartFlip (const CItemContext& ctx);
    // Clears the tuplet flag and ratio of its notes (given) and marks it deleted.
    void DeleteWith (CRawHead* const* notes, int count);
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
    // Older binary files (ItemLegacyLines.cpp): the tie-family conversion, the flags in the
    // present bit order, offsets in present units and the number's offset moved to where
    // the present drawing puts it.
    void UpgradeLegacy();
};
#pragma pack(pop)
static_assert (sizeof (CTuplet) == CTuplet::kSize);
} // namespace kantorel
