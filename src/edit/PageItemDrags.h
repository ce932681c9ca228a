#pragma once
// Drags of the blocks of a title page and of the page headers and footers: each task
// saves the one block it moves by value, and undo and redo swap that copy with the
// document's block.

#include "edit/DragTask.h"
#include "model/PartInfo.h"
#include "model/Score.h"

namespace kantorel
{
// In a part view the part's record keeps the offsets a block was moved by, so that the
// part shows the block there again when it is extracted anew. The move is one step on
// the full score's undo list, which puts back the record and the shown part's block.
class CPartOffsetKeep
{
public:
    enum EBlock
    {
        kTitleBlock,
        kHeaderItem,
        kPartName
    };
    CPartOffsetKeep (EBlock b) : block (b) {}
    // At a release that moved the block `index` by `moved` page units: the record takes
    // the move, and the step that undoes it is made (null outside a part view or for no
    // move) for the gesture to push on the full score's list.
    std::unique_ptr<CScoreTask> Release (CScore* score, int index, juce::Point<int> moved, const juce::String& name) const;

    static TPartTextPos* PlaceOf (CScore* score, EBlock block, int index);
    // Moves block `index` of a part document by d page units.
    static void MoveBlock (CScore& part, EBlock block, int index, juce::Point<int> d);

private:
    EBlock block;
};

class CDragTitleTask : public CDragTask
{
public:
    // Begins on title block index (0 title, 1 instructions, 2 composer, 3 copyright);
    // false, with nothing changed, for an index outside 0..3.
    bool BeginBlockDrag (CScore* score, int index);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    void Exchange() override;
    int Index() const { return index; }

private:
    int index = -1;
    TTitleBlock saved;
    juce::Point<float> pending; // page units not yet whole
    juce::Point<int> moved;
    CPartOffsetKeep part { CPartOffsetKeep::kTitleBlock };
};

class CDragHeaderTask : public CDragTask
{
public:
    // Begins on header item index (0, 1 headers, 2, 3 footers); false outside 0..3.
    bool BeginBlockDrag (CScore* score, int index);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    void Exchange() override;
    int Index() const { return index; }

private:
    int index = -1;
    THeaderItem saved;
    juce::Point<float> pending;
    juce::Point<int> moved;
    CPartOffsetKeep part { CPartOffsetKeep::kHeaderItem };
};

// The part name of a part document (the instrument-name block) moves by its offsets; in
// a part view the part's record keeps the offsets, so that the part shows it there again.
class CDragInstrumentNameTask : public CDragTask
{
public:
    bool BeginBlockDrag (CScore* score);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    void Exchange() override;

private:
    TPartTitleItem saved;
    juce::Point<int> moved;
    juce::Point<float> pending;
    CPartOffsetKeep part { CPartOffsetKeep::kPartName };
};

// The movement of a gesture step in page units: pane pixels through the view scale,
// fractions carried in `pending`.
juce::Point<int> StepInPageUnits (const CScore* score, juce::Point<int> step, juce::Point<float>& pending);
} // namespace kantorel
