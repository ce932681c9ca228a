// The main view timer's step for the attached score: what the views show of the score's
// state follows it, so that changes made without a notice (commands, the keyboard, an
// undo) show within a tick.

#include "app/MainView.h"
#include "app/ViewGlue.h"

#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "model/Score.h"
#include "render/ShownScore.h"

namespace kantorel
{
void CMainView::UpdateCursor()
{
    auto* score = attachedScore != nullptr ? attachedScore->document.get() : nullptr;
    TCursorMark now;
    if (score != nullptr)
    {
        const auto& c = score->GetCurrentPos();
        now = {score, c.item, c.track, c.bar, c.clock, c.slot, c.row, c.page};
    }
    if (now == shownCursor)
        return;
    const auto before = shownCursor;
    shownCursor = now;
    // The cursor draws with its page: the pages it left and reached draw again.
    auto* view = scoreView.get();
    if (view == nullptr || score == nullptr || ScoreViews().score != attachedScore)
        return;
    for (int i = 0; i < view->GetPaneCount(); ++i)
        if (auto* pane = view->GetPane (i))
        {
            const int page = pane->GetPageIndex();
            if (score->IsScrollView() || page == now.page || (before.score == score && page == before.page))
                pane->repaint();
        }
}

void CMainView::AttachedScoreTick()
{
    auto* score = attachedScore != nullptr ? attachedScore->document.get() : nullptr;
    if (score == nullptr)
    {
        shownCursor = {};
        return;
    }
    UpdateCursor();
    FollowPageView();
    if (transport != nullptr)
    {
        auto& bar = *transport;
        if ((int) bar.zoomSlider.getValue() != attachedScore->Zoom())
            bar.zoomSlider.setValue (attachedScore->Zoom(), juce::dontSendNotification);
        if (bar.transposeButton.getToggleState() != score->GetTransposed())
            bar.transposeButton.setToggleState (score->GetTransposed(), juce::dontSendNotification);
        // The parts toggle is lit while an extracted part is shown.
        const bool part = score->GetFullScorePointer() != nullptr;
        if (bar.partsToggle.getToggleState() != part)
            bar.partsToggle.setToggleState (part, juce::dontSendNotification);
    }
    // Tracks are inserted and deleted in the full score only.
    const bool boxes = score->GetFullScorePointer() == nullptr;
    insertBox.setEnabled (boxes);
    deleteBox.setEnabled (boxes);
}
} // namespace kantorel
