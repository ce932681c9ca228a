#include "app/LibraryWiring.h"

#include "app/MainView.h"
#include "commands/Dispatcher.h"
#include "commands/TrackCommands.h"
#include "edit/EditState.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/InstrumentPicker.h"
#include "panels/LibraryPanel.h"
#include "widgets/PanelContainer.h"
#include "panels/LibraryQueries.h"
#include "views/LinearLayout.h"

#include <algorithm>

namespace kantorel
{
namespace
{
CScore* FullScore() { return Model().fullScore != nullptr ? Model().fullScore : Model().shownScore; }

void AfterInstrumentChange()
{
    if (auto& after = CommandDispatch().afterTask)
        after();
    if (auto& changed = LibraryHooks().instrumentChanged)
        changed();
    if (auto* view = MainViews().mainView)
        view->repaint();
}

// Inserts the tracks a choice asks for (one, or n default tracks for the rows that add
// parts) as one undoable "Insert Track".
bool InsertChosenTracks (const TInstrumentChoice& choice)
{
    const auto request = InsertRequestOf (choice);
    if (InsertTrack (request) <= 0)
        return false;
    AfterInstrumentChange();
    return true;
}

// An instrument dropped from the library panel on a page: on a track's staff a single
// instrument goes to that track (its channel kept on the same device); the default-track
// rows, and a drop beside every staff, insert new tracks.
// The library panel's choice for a drop, and the score that takes it; null when nothing can
// (no panel, no score, or a part shown).
CScore* DropChoiceOf (TInstrumentChoice& choice)
{
    auto* panel = LibraryPanels().current;
    auto* full = FullScore();
    if (panel == nullptr || full == nullptr || Model().shownScore != full)
        return nullptr;
    panel->GetDropOptions (choice);
    return full;
}

bool DropInstrument (const TScorePos& at)
{
    TInstrumentChoice choice;
    auto* full = DropChoiceOf (choice);
    if (full == nullptr)
        return false;
    const auto* track = full->GetTracks().GetAt (at.track);
    if (track != nullptr && choice.instrument >= 0 && choice.instrument < kAddPartsNumber)
    {
        const auto& v = track->voices[0];
        choice.track = at.track;
        choice.voice = -1;
        choice.channel = choice.port == v.deviceId && choice.port < kFirstPluginPort
                             ? (int) v.channel
                             : ChooseOutputChannel (*full, -1, choice.port);
        if (! ChangeTrackInstrument (at.track, choice))
            return false;
        AfterInstrumentChange();
        return true;
    }
    choice.voice = -1;
    choice.channel = -1;
    choice.track = track != nullptr ? at.track : std::max (full->GetTracks().Count() - 1, 0);
    choice.insertBelow = track == nullptr;
    return InsertChosenTracks (choice);
}

// An instrument dropped between rows of the track list: new tracks before the track at the
// position, after the last one when the position is the track count.
bool DropInstrumentBetweenTracks (int position)
{
    TInstrumentChoice choice;
    auto* full = DropChoiceOf (choice);
    if (full == nullptr)
        return false;
    choice.voice = -1;
    choice.channel = -1;
    const int count = full->GetTracks().Count();
    choice.insertBelow = position >= count;
    choice.track = std::clamp (position, 0, std::max (count - 1, 0));
    return InsertChosenTracks (choice);
}

} // namespace

void InstallLibraryPanel()
{
    TrackCommandHooks().pickInstrument =
        [] (TInstrumentChoice& choice, const juce::String& name, juce::Component* owner, juce::Rectangle<int> where)
    { return RunInstrumentPicker (choice, name, false, owner, where); };
    TrackCommandHooks().pickNewTrack = [] (TInstrumentChoice& choice)
    {
        // Before any picker chose an output, a new track starts on the library panel's.
        const auto* panel = LibraryPanels().current;
        if (choice.port < 0 && LibraryPanels().rememberedPort < 0 && panel != nullptr && panel->port >= 0)
        {
            choice.port = panel->port;
            choice.definition = std::max (panel->definition, 0);
        }
        return RunInstrumentPicker (choice, {}, true, nullptr, {});
    };
    LibraryHooks().insertTrack = [] (const TInstrumentChoice& choice) { InsertChosenTracks (choice); };
    // Other panels' drops keep the receiver they had.
    EditState().panelDrop = [other = EditState().panelDrop] (const juce::String& description, const TScorePos& at)
    {
        if (description == "InstrumentDrop")
            DropInstrument (at);
        else if (other)
            other (description, at);
    };
    // The track list's drops: on a row the row's track takes the instrument, between rows
    // new tracks go in there.
    LinearViews().services.replaceInstrument = [] (int track)
    {
        TScorePos at;
        at.track = track;
        return DropInstrument (at);
    };
    LinearViews().services.insertInstrumentTrack = DropInstrumentBetweenTracks;
    // The main view's library side panel shows this floor's panel.
    PanelContent().libraryPanel = [] { return std::make_unique<CLibraryPanel>(); };
}
} // namespace kantorel
