#pragma once
// A score built in code for the linear views: tracks and bars with notes and controller
// data in some cells, shown as the current score.

#include "edit/EditFixture.h"

#include "app/ResetAll.h"
#include "items/Data.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "views/LinearLayout.h"

#include <gtest/gtest.h>

namespace kantorel::test
{
// A mouse event on c at p (a drag when down is given and differs from p).
inline juce::MouseEvent MouseAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {}, int clicks = 1,
                                 juce::Point<int> down = {-1, -1})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto at = p.toFloat();
    const auto from = down.x < 0 ? at : down.toFloat();
    return juce::MouseEvent (source, at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), from,
                             juce::Time::getCurrentTime(), clicks, down.x >= 0 && down != p);
}

class ViewsTest : public ::testing::Test
{
protected:
    CScore score;

    // Tracks x bars; a note in every cell of an even bar (pitch 48 + 4 x track), a
    // controller ramp in bar 1 of track 0.
    void Build (int tracks, int bars)
    {
        score.BuildEmpty (tracks, bars, 4, 4);
        for (int t = 0; t < tracks; ++t)
            for (int b = 0; b < bars; b += 2)
                score.GetTrkBar (t, b)->AddItem (*TRecord (ItemType::kNote, 480, 0, 48 + 4 * t));
        if (bars > 1)
            for (int c = 0; c < 4; ++c)
            {
                TRecord r (ItemType::kController, c * 480);
                auto* d = static_cast<CData*> (r.Bar());
                d->InitData (CData::kController, c * 480);
                d->SetDataBytes (7, 30 * c + 10);
                score.GetTrkBar (0, 1)->AddItem (*d);
            }
        score.MakeCurrent();
        score.Relayout();
        score.SetCurrent (0, 0, 0);
        Model().shownScore = &score;
        LinearViews().rowHeights.assign ((size_t) tracks, LinearViews().trackHeight);
    }
    void TearDown() override
    {
        score.ClearUndoList();
        Model().shownScore = nullptr;
        LinearViews().Reset();
        ResetAll();
    }
};
} // namespace kantorel::test
