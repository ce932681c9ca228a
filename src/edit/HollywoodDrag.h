#pragma once
// The drag of a measure's large ("Hollywood lines") meter: its numbers move it, its gap
// handles move the character gaps, in quarter points of the page.

#include "edit/DragTask.h"
#include "model/HollywoodMeter.h"
#include "model/ScoreOptions.h"

namespace kantorel
{
class CDragHollywood : public CDragTask
{
public:
    // Begins on the pressed part of the measure's large meter; false (and no gesture)
    // when the gesture cannot begin or the hit names no such meter.
    bool BeginHollywood (CScore* score, const THollywoodHit& hit);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    void Exchange() override;

    // The measure's values after a movement of (dx, dy) quarter points on a part (0 the
    // numerator, 1 the denominator, 2 and 3 the gap handles), within their limits. With
    // Shift the numbers change the thickness; a gap handle sets both gaps alike.
    struct TValues
    {
        int width = 12, xOffset = 0, yOffset = 0, topGap = 0, bottomGap = 0;
        bool operator== (const TValues&) const = default;
    };
    static TValues Moved (TValues v, int part, int dx, int dy, bool shift);

private:
    TValues Read() const;
    void Write (const TValues& v);
    THollywoodHit at;
    juce::Point<float> pending;
    bool copied = false;
    THollywoodLines savedLines {};
};
} // namespace kantorel
