#pragma once
// The bar palette's bracket tools: pressed on one staff and released on another (or the
// same), they join the staves from one to the other with a bracket, a brace, a square
// bracket, a line or connected barlines on every system, as one step "Insert Bracket".

#include "edit/DragTask.h"

namespace kantorel
{
class CBracketTool : public CDragTask
{
public:
    // The kinds of bar palette tools 9 to 13, in order.
    static constexpr int kKinds[5] = {3, 2, 1, 4, 127};
    static constexpr int kFirstTool = 9;
    static bool IsBracketTool (int tool) { return tool >= kFirstTool && tool < kFirstTool + 5; }

    explicit CBracketTool (int paletteTool) : kind (kKinds[IsBracketTool (paletteTool) ? paletteTool - kFirstTool : 0]) {}
    int Kind() const { return kind; }

    void OnPress (TGesture& g) override;
    void OnDrag (TGesture&) override {}
    void OnRelease (TGesture& g) override;

private:
    int kind;
    int firstTrack = -1;
};
} // namespace kantorel
