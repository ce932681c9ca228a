#pragma once
// The dynamics palette's insertion: a click on a staff (or the palette's command with the
// current position) puts the chosen dynamic, or a crescendo or decrescendo hairpin a
// quarter of the measure long, on the cell at the position, as one step "Insert Dynamic"
// or "Insert Hairpin". A new hairpin takes its levels from the dynamics around it.

#include "edit/DragTask.h"

namespace kantorel
{
class CInsertDynamicTask : public CDragTask
{
public:
    // Palette tools: 0 to 15 the dynamic marks, 16 crescendo, 17 decrescendo, 19 and 20
    // the same as text ("cresc.", "decresc.").
    static constexpr int kFirstHairpin = 16;
    static bool MakesItem (int tool) { return (tool >= 0 && tool <= 17) || tool == 19 || tool == 20; }

    // Begins on the document and adds the item at the position's cell, clock and slot.
    // False, with nothing changed, without a cell there or for a tool that makes nothing.
    bool BeginInsert (CScore* score, const juce::String& name, const TScorePos& at, int tool);

    // The item stays where it was put: the gesture moves nothing and is the step.
    void MouseDown (juce::Point<int> point, CBarItem* pressed) override;
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture&) override {}
    void OnRelease (TGesture&) override { Refresh(); }
    void MouseUp (juce::Point<int> point) override;
};
} // namespace kantorel
