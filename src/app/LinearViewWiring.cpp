/*
 * Connects the track list, the data view and the mixer with the score and the track commands, in
 * both directions, by filling tables of callbacks. A menu choice runs from a service through
 * ShowEntries and OutputMenus().show to a track command, and then to RepaintLinearViews. The
 * callbacks look up the shown score and the views on each call, so they follow a change of either.
 * InstallLinearViews overwrites the slots it sets, so wiring that wants to extend one of them,
 * such as onFound, has to run after it.
 */
#include "app/LinearViewWiring.h"

#include "app/Commands.h"
#include "app/MainView.h"
#include "app/ViewGlue.h"
#include "audio/MixerStrips.h"
#include "audio/OutputMenus.h"
#include "commands/Dispatcher.h"
#include "commands/TrackCommands.h"
#include "edit/ScoreTask.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/SelectionState.h"
#include "model/Track.h"
#include "util/CommandIds.h"
#include "views/LinearLayout.h"
#include "views/ViewContainers.h"
#include "widgets/PanelContainer.h"

namespace kantorel
{
namespace
{
// The mixer's group strips, as the track commands resolve solo and mute.
class CBusStrips : public IBusStrips
{
public:
    int CountBuses() override { return MixerViews().view != nullptr ? MixerViews().view->CountBuses() : 0; }
    TBusStripFlags GetFlags (int bus) override
    {
        auto* view = MixerViews().view;
        return view != nullptr ? TBusStripFlags {view->GetBusSolo (bus), view->GetBusMute (bus)} : TBusStripFlags {};
    }
    void ShowBusButtons (int bus, bool solo, bool mute, bool implicitMute) override
    {
        if (auto* view = MixerViews().view)
            view->ShowBusButtons (bus, solo, mute, implicitMute);
    }
};
// Lives at namespace scope because the track commands' hook keeps only its address.
CBusStrips busStrips;

// Shows a list of entries as a pop-up at the component; the chosen id, 0 when dismissed.
int ShowEntries (const std::vector<CTrack::TMenuEntry>& entries, juce::Component* at)
{
    juce::PopupMenu menu;
    for (const auto& e : entries)
    {
        menu.addItem (e.id, e.text, e.enabled, e.ticked);
        if (e.separatorAfter)
            menu.addSeparator();
    }
    // Without an installed show function the result is 0, the same as a dismissed menu. The
    // services below pass the id on untested, so the track commands receive that 0 too.
    if (auto& show = OutputMenus().show)
        return show (menu, at);
    return 0;
}

void RepaintLinearViews()
{
    if (auto* c = ViewContainers().trackView)
    {
        c->list.Refresh();
        c->data.repaint();
        c->dataHeader.repaint();
    }
    // A mixer that is not on screen is not rebuilt, so a change made meanwhile appears there only
    // with a later rebuild.
    if (auto* lower = ViewContainers().lower; lower != nullptr && lower->mixer.isShowing())
        lower->mixer.RebuildStrips();
}

CScore* Shown()
{
    return Model().shownScore;
}
} // namespace

void RefreshLinearViews()
{
    if (auto* c = ViewContainers().trackView)
        c->Refresh();
    if (auto* lower = ViewContainers().lower; lower != nullptr && lower->mixer.isShowing())
        lower->mixer.RebuildStrips();
}

void LinearViewsTrackMoved (CScore& score, int from, int to)
{
    // The model calls in the middle of the move: the strips follow once it is done.
    juce::MessageManager::callAsync (
        [changed = &score, from, to]
        {
            // The captured score pointer is only compared, never read through, so the score may be
            // gone by now. If another score is shown, its strips are not swapped.
            auto* view = MixerViews().view;
            if (view != nullptr && changed == Shown())
                view->SwapTrackStrips (from, to);
        });
}

bool IsDataViewShown()
{
    auto* view = MainViews().mainView;
    return view != nullptr && view->dataViewOpen;
}

bool IsMixerViewShown()
{
    auto* view = MainViews().mainView;
    return view != nullptr && view->mixerShown;
}

void InstallLinearViews()
{
    CScoreTask::GetLinearViewHooks().repaint = RepaintLinearViews;
    auto& s = LinearViews().services;
    s.moveCursorTo = [] (int track, int bar, int clock) { MoveCursorTo (track, bar, clock, -1); };
    s.deselectAllAndRefresh = []
    {
        if (auto* score = Shown())
            score->GetSelection().DeselectAll();
        RepaintLinearViews();
    };
    s.dispatch = [] (int id, int param) { DispatchCommand (id, param); };
    s.setController = ChangeTrackController;
    s.setMute = [] (int t, bool on, bool all)
    {
        // The flag is set before ResolveSoloMute is dispatched, because resolving works from the
        // flags; the repaint comes last so that the views show the outcome. setSolo keeps the same
        // order.
        SetTrackMute (t, -1, on, all);
        DispatchCommand (cmd::ResolveSoloMute, -1);
        RepaintLinearViews();
    };
    s.setSolo = [] (int t, bool on, bool all)
    {
        SetTrackSolo (t, -1, on, all);
        DispatchCommand (cmd::ResolveSoloMute, -1);
        RepaintLinearViews();
    };
    s.chooseInstrument = [] (juce::Component* owner, int t)
    { return ChooseTrackInstrument (owner, t, -1, GetPopupAnchor (t, false)); };
    s.chooseChannel = [] (juce::Component* owner, int t)
    {
        if (auto* track = Shown() != nullptr ? Shown()->GetTrack (t) : nullptr)
            ChooseTrackChannel (t, ShowEntries (BuildChannelMenu (*track), owner), false);
        RepaintLinearViews();
    };
    s.choosePort = [] (juce::Component* owner, int t)
    {
        ChooseTrackPluginPort (t, ShowEntries (BuildPluginPortMenu (t), owner));
        RepaintLinearViews();
    };
    s.chooseOutputBus = [] (juce::Component* owner, int t)
    {
        auto* track = Shown() != nullptr ? Shown()->GetTrack (t) : nullptr;
        if (track == nullptr)
            return;
        juce::StringArray names;
        if (auto* view = MixerViews().view)
            for (int b = 0; b < view->CountBuses(); ++b)
                names.add (view->GetGroupBusName (b));
        // The menu is built from the track and the bus names before it opens; once it closes, only
        // the index t is used, not the track pointer.
        ChooseTrackBus (t, ShowEntries (BuildBusMenu (*track, names), owner));
        RepaintLinearViews();
    };
    s.chooseSourceBus = [] (juce::Component* owner, int t)
    {
        // The clamp keeps the strip lookup within 0 to 127; the command below still gets t as
        // passed. Channels count in pairs here, so a left channel of 4 means bus 2, and a strip
        // without an insert starts at bus 0.
        auto* unit = MixerViews().view != nullptr ? MixerViews().view->trackStrips[(size_t) std::clamp (t, 0, 127)].GetInsert() : nullptr;
        const int current = unit != nullptr ? unit->leftChannel / 2 : 0;
        ChooseTrackSourceBus (t, ShowEntries (BuildSourceBusMenu (2, current), owner));
        RepaintLinearViews();
    };
    // Translates a bus index to the menu ids ChooseTrackBus takes: a negative bus becomes 1, bus 0
    // becomes 2 and bus 3 becomes 5. The dismissed id 0 cannot arise here.
    s.setTrackOutputBus = [] (int t, int bus) { ChooseTrackBus (t, bus < 0 ? 1 : bus + 2); };
    s.applyBusSoloMute = [] { ApplyBusSoloMute(); };
    // A rebuild shows the buses' states again; it changes nothing the user made.
    s.reapplyBusSoloMute = []
    {
        // The flags have to be read before ApplyBusSoloMute runs, as it may mark the scores
        // changed. The shown score and its full score are kept separately; when they are the same
        // object, the second restore repeats the first with equal values.
        auto* shown = Shown();
        auto* full = shown != nullptr ? &shown->GetFullScore() : nullptr;
        const bool kept[4] = {shown != nullptr && shown->IsModified(), shown != nullptr && shown->IsModifiedSinceSave(),
                              full != nullptr && full->IsModified(), full != nullptr && full->IsModifiedSinceSave()};
        ApplyBusSoloMute();
        if (shown != nullptr)
        {
            shown->SetModified (kept[0]);
            shown->SetModifiedSinceSave (kept[1]);
        }
        if (full != nullptr)
        {
            full->SetModified (kept[2]);
            full->SetModifiedSinceSave (kept[3]);
        }
    };
    s.setEffectActive = [] (int t, int slot, bool active)
    {
        if (auto* score = Shown())
            if (auto* track = score->GetTrack (t))
            {
                track->SetEffectEnabled (slot, active);
                score->MarkChanged();
            }
    };
    s.assignSharedPlugin = [] (int t, int node)
    {
        TInstrumentChoice choice;
        choice.track = t;
        choice.port = 3000 + node;
        choice.useDefinition = false;
        ChangeTrackInstrument (t, choice);
    };
    s.relayout = []
    {
        if (auto* c = ViewContainers().trackView)
            c->Refresh();
    };

    // The hooks of the lower floors that wait for these views.
    TrackCommandHooks().busStrips = &busStrips;
    MixerStrips().repaintStrip = [] (int track)
    {
        // Track numbers outside the strip array are ignored rather than clamped, so no wrong strip
        // is repainted.
        if (auto* view = MixerViews().view; view != nullptr && track >= 0 && track < CMixerView::kTracks)
            view->trackStrips[(size_t) track].repaint();
    };
    // The strips' menus open at the strip (under the mouse without one), synchronously.
    OutputMenus().show = [] (const juce::PopupMenu& menu, juce::Component* target)
    {
        auto options = juce::PopupMenu::Options();
        options = target != nullptr ? options.withTargetComponent (target) : options.withMousePosition();
        // showMenu is not const, so a copy is shown. It blocks in a modal loop while other
        // messages are still handled, and returns the chosen id, or 0 when dismissed; ShowEntries
        // relies on getting that result directly.
        auto shown = menu;
        return shown.showMenu (options);
    };
    // What find selected: the linear view shows the found cell (the graphic editor's
    // wiring adds its own part).
    SelectionState().onFound = [] (int)
    {
        // The target is the score's current position, not the callback's argument, so the cursor
        // has to be on the found cell before onFound is called.
        if (auto* c = ViewContainers().trackView; c != nullptr && Shown() != nullptr)
        {
            c->viewport.ScrollToBar (Shown()->GetCurrentPos().bar);
            c->list.ScrollToTrack (Shown()->GetCurrentPos().track);
            c->data.repaint();
        }
    };

    // The main view's data view and lower container show the track view and the mixer.
    PanelContent().trackView = MakeTrackView;
    // As with the track view, the function is stored and not called, so no pane is built during
    // installation.
    PanelContent().mixer = MakeMixerPane;
}
} // namespace kantorel
