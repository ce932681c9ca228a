#include "dialogs/ItemEditDialogs.h"
#include "edit/EditTasks.h"

#include "dialogs/BarreDlg.h"
#include "dialogs/GlissDlg.h"
#include "dialogs/MarkDlgs.h"
#include "dialogs/MarkerDlg.h"
#include "dialogs/PageTextDlgs.h"
#include "dialogs/PlaybackDlg.h"
#include "dialogs/RepeatDlgs.h"
#include "dialogs/TupletDlg.h"
#include "edit/EditState.h"
#include "items/ItemTypes.h"
#include "items/Tuplet.h"
#include "model/BarHit.h"
#include "model/ModelState.h"
#include "panels/PaletteCommands.h"

namespace kantorel
{
namespace
{
bool RunTupletDialogFor (CTuplet* item, const juce::Point<int>* at)
{
    CTupletDlg dialog (item);
    juce::Rectangle<int> beside;
    if (item != nullptr)
        if (auto& rect = ItemDialogs().itemRectOnScreen; ! rect || ! rect (beside, *item))
            beside = {};
    return dialog.Run (beside, at);
}
} // namespace

void InstallItemEditDialogs (const TItemDialogServices& services)
{
    ItemDialogs().tupletDialog = RunTupletDialogFor;
    // The tuplet cell of the note palette: the chosen ratio becomes the palettes' ratio.
    Panels().services.runTupletDialog = [] (juce::Component* button)
    {
        juce::Point<int> at;
        if (button != nullptr)
            at = button->getScreenBounds().getBottomLeft();
        if (! RunTupletDialog (button != nullptr ? &at : nullptr))
            return false;
        Panels().tupletCount = ItemDialogs().settings.tuplet.top;
        Panels().tupletSpace = ItemDialogs().settings.tuplet.bottom;
        return true;
    };
    // The tuplet commands' dialog: Add Tuplet and Edit Tuplet.
    EditState().runTupletDialog = [] (TTupletChoice& c)
    {
        // An edited tuplet's dialog opens beside the tuplet, the current item.
        juce::Rectangle<int> beside;
        auto* score = Model().shownScore;
        auto* tuplet = c.editing && score != nullptr ? CurrentLiveItemOf (*score, ItemType::kTuplet, CTuplet::kSize) : nullptr;
        if (auto& rect = ItemDialogs().itemRectOnScreen; rect && tuplet != nullptr && ! rect (beside, *tuplet))
            beside = {};
        return RunTupletChoiceDialog (c.top, c.bottom, c.display, c.applyToAll, c.editing, beside);
    };
    // A double click on a page's title block, header or footer.
    EditState().editPageText = [] (CScore& score, int kind, int index, juce::Rectangle<int> screen)
    { EditPageText (score, kind, index, screen); };
    // A double click on a mark of a note or rest.
    EditState().editNoteMark = EditNoteMark;
    // A measure's double click on a video hit point.
    BarEditHooks().editHitPoint = [] (int index)
    {
        if (auto* score = Model().shownScore)
            EditHitPoint (*score, index, CurrentMeasureEdgeOnScreen (false));
    };
    if (services.setTaskMaker)
    {
        services.setTaskMaker ("CEditRepeatTask", StartedTask<CEditRepeatTask>);
        services.setTaskMaker ("CEditGlissTask", StartedTask<CEditGlissTask>);
        services.setTaskMaker ("CEditBarreTask", StartedTask<CEditBarreTask>);
        services.setTaskMaker ("CNavigationMarkerTask", StartedTask<CNavigationMarkerTask>);
        services.setTaskMaker ("CEditPlaybackTask", StartedTask<CEditPlaybackTask>);
    }
}
} // namespace kantorel
