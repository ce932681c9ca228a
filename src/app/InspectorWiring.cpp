// Start-up wiring of the inspector (see InspectorWiring.h).

#include "app/InspectorWiring.h"

#include "app/Commands.h"
#include "app/MainView.h"
#include "app/ViewGlue.h"
#include "audio/AudioEngine.h"
#include "commands/Dispatcher.h"
#include "commands/TrackCommands.h"
#include "dialogs/ChooseClef.h"
#include "dialogs/FontChooserDlg.h"
#include "edit/EditState.h"
#include "model/PlaybackLink.h"
#include "panels/Inspector.h"
#include "panels/LibraryPanel.h"
#include "util/CommandIds.h"
#include "widgets/PanelContainer.h"

namespace kantorel
{
void WireInspector()
{
    // A track's instrument chosen in the library panel or the picker shows on its page.
    LibraryHooks().instrumentChanged = RefreshInspector;
    // A pressed note of a percussive track selects its entry on the drum-map page.
    EditState().drumNoteClicked = SelectInspectorDrumPitch;
    InspectorServices s;
    s.setMute = [] (int t, int v, bool on) { SetTrackMute (t, v, on, false); };
    s.setSolo = [] (int t, int v, bool on) { SetTrackSolo (t, v, on, false); };
    s.setVoiceController = ChangeTrackController;
    s.setVoicePatch = [] (int t, int v, int patch) { SetTrackVoicePatch (t, v, patch); };
    s.chooseInstrument = [] (juce::Component* owner, int t, int v, juce::Rectangle<int> where)
    { return ChooseTrackInstrument (owner, t, v, where); };
    s.setClef = [] (int t, int clef, bool transposing) { SetTrackClef (t, clef, transposing); };
    s.moveCursorTo = [] (int track, int bar, int clock) { MoveCursorTo (track, bar, clock, -1); };
    s.hidePanel = []
    {
        if (auto* view = MainViews().mainView; view != nullptr && view->inspector != nullptr)
            view->ShowPanel (6, false);
    };
    s.repaintViews = []
    {
        if (auto* view = MainViews().mainView)
            view->repaint();
    };
    s.showPluginWindow = [] (int node)
    {
        if (auto* engine = TheAudioEngine())
            engine->ShowPluginWindow (node);
    };
    s.ask = [] (const juce::String& question) { return AskYesNo ({}, question); };
    // The name and tablature fonts, and the clef, through the program's own choosers.
    s.chooseFont = [] (TFontDesc& font) { return RunChooseFontDialog (nullptr, font); };
    s.chooseClef = [] (int clef, juce::Point<int> screen)
    {
        int kind = clef;
        return RunChooseClefDialog (screen, kind, 0) ? kind : -1;
    };
    InstallInspector (s);

    // The inspector's frame takes its three pages from here.
    PanelContent().inspectorPage = MakeInspectorPage;
    PanelContent().refreshInspectorPage = RefreshInspectorPage;
}
} // namespace kantorel
