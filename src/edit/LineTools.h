#pragma once
// The insertion tools that put a line or pedal item at the press and let the drag carry
// it into place: slurs drawn by hand, ottavas, guitar bends, harp pedal diagrams and
// pedal lines. Each saves the pressed cell, builds its item at the pressed slot and staff
// and is one undo step under the name the page pane gives it. A press outside a cell
// inserts nothing (the pane runs a band instead).

#include "edit/DragSelect.h"

namespace kantorel
{
class CLineTool : public CEditTool
{
public:
    // Begins on the score at the position and creates the tool's item; false, with
    // nothing changed, without a cell there (a position whose cell was not found), for a tool the class does not make, or when
    // the item cannot stand there.
    bool BeginInsert (CScore* score, const juce::String& name, const TScorePos& at, int tool);
    CBarItem* CreateItem() override;
    // The press drags the new item, never the item under the pointer.
    void MouseDown (juce::Point<int> point, CBarItem* pressed) override;

    // Whether the class makes an item for the tool index of its palette.
    virtual bool MakesTool (int tool) const = 0;

protected:
    // Writes the item into the zeroed record area (kMaxItemSize bytes) for the cell;
    // false when none can stand there.
    virtual bool Build (CBarItem& record, CTrkBar& cell) = 0;
    // After the item went into the cell (the pointer is valid until the cell's next edit).
    virtual void Placed (CBarItem&, CTrkBar&) {}
    // The hit part the drag that follows the press works on: the whole item.
    virtual int DraggedPart() const { return -0x7fff; }

    TScorePos at;
    int Slot() const;
    int Clock() const;
    int Staff() const;
};

// The line palette's slur tools (2 dashed, 3 solid) while slurs are drawn by hand: the
// slur starts at the press (on the pressed note's head when a note was pressed) and the
// drag draws its end.
class CManualSlurTool : public CLineTool
{
public:
    bool MakesTool (int tool) const override { return tool == 2 || tool == 3; }
    // The end follows the pointer within the pressed track, never before the start.
    void OnDrag (TGesture& g) override;
    // The slur stays in the pressed cell.
    void OnRelease (TGesture& g) override;
    void SetPressedNote (const CBarItem* note) { pressedNote = note; }

protected:
    bool Build (CBarItem& record, CTrkBar& cell) override;
    int DraggedPart() const override { return 100; }

private:
    const CBarItem* pressedNote = nullptr; // read only while building, at the press
};

// The line palette's ottava tools (8 up, 9 down): the sign runs from the press to the end
// of the pressed measure, clear of the notes under it, and the drag carries its end hook
// on across the measures. No ottava starts inside the span of another on the same staff.
class COttavaTool : public CLineTool
{
public:
    bool MakesTool (int tool) const override { return tool == 8 || tool == 9; }
    // The end hook follows the pointer within the pressed track, at least 150 slots after
    // the start.
    void OnDrag (TGesture& g) override;
    // The sign stays in the pressed cell; its end clock and its height follow the new end.
    void OnRelease (TGesture& g) override;

protected:
    bool Build (CBarItem& record, CTrkBar& cell) override;
    void Placed (CBarItem& item, CTrkBar& cell) override;
    int DraggedPart() const override;
};

// The guitar palette's bend tools: 16 to 22 the bend kinds 0 to 6 (pre-bend, bend up,
// pre-bend release, bend and release, and the releases over time, tremolo), 23 the slide,
// 24 the vibrato line.
class CBendTool : public CLineTool
{
public:
    bool MakesTool (int tool) const override { return BendKindOfTool (tool) >= 0; }
    // The bend kind of a guitar palette tool; -1 for the tools that make no bend.
    static int BendKindOfTool (int tool);

protected:
    bool Build (CBarItem& record, CTrkBar& cell) override;
};

// The guitar palette's barre tools: 25 "Barre at Fret Number" (a level barre with its
// fret text, which the barre dialog edits), 26 "Continue Until" (the line alone, from its
// start height to its end height). The barre reaches a quarter of the measure.
class CBarreTool : public CLineTool
{
public:
    bool MakesTool (int tool) const override { return tool == 25 || tool == 26; }

protected:
    bool Build (CBarItem& record, CTrkBar& cell) override;
};

// The line palette's harp pedal tool (14): a pedal diagram under the staff that takes the
// settings of the last harp pedal item before it in the track (all natural without one).
class CHarpTool : public CLineTool
{
public:
    bool MakesTool (int tool) const override { return tool == 14; }

protected:
    bool Build (CBarItem& record, CTrkBar& cell) override;
};

// The line palette's pedal tools: 10 the pedal bracket, 11 the notched (half) pedal, 12
// the pedal with its sign, under the staff, a quarter of the measure long.
class CPedalTool : public CLineTool
{
public:
    bool MakesTool (int tool) const override { return tool >= 10 && tool <= 12; }

protected:
    bool Build (CBarItem& record, CTrkBar& cell) override;
};
} // namespace kantorel
