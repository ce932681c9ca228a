/*
 * Supplies the main view's toggle lookup, splitter and content frames, and joins keys, gestures
 * and menu commands to the views that answer them. InstallMainViewHooks stores callbacks in shared
 * hook objects; a key press then enters through HandleMainKey, which records the modifiers and
 * offers the key to one route after another until one takes it. The callbacks look up the main
 * view, score view and shown score at the moment they run and test for null, so they can be
 * installed before those exist. After ResetMainViewParts the key routes stay empty until they are
 * installed again.
 */
#include "app/MainViewParts.h"

#include "app/Commands.h"
#include "app/ContentComp.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/MidiDrop.h"
#include "model/Track.h"
#include "commands/Dispatcher.h"
#include "dialogs/NewScoreDlg.h"
#include "edit/EditState.h"
#include "panels/StepEntry.h"
#include "playback/Transport.h"
#include "settings/AppearancePrefs.h"
#include "app/MainView.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "render/ShownScore.h"
#include "util/CommandIds.h"
#include "views/GraphicEditor.h"
#include "widgets/PanelContainer.h"
#include "widgets/Theme.h"

namespace kantorel
{
// Unregistered toggles leave null entries in the array, so a null button must not match one of
// them. On a miss, found is false and the result is count, which is no valid index into buttons.
TViewToggle TViewToggles::Find (const juce::Button* b, bool& found) const
{
    found = false;
    for (int i = 0; i < (int) TViewToggle::count; ++i)
        if (b != nullptr && buttons[i] == b)
        {
            found = true;
            return (TViewToggle) i;
        }
    return TViewToggle::count;
}

juce::String ToggleTooltip (const juce::String& text, const juce::String& key)
{
    // "Mixer" with key "F3" gives "Mixer (F3)"; with an empty key the text comes back without
    // brackets.
    return key.isEmpty() ? text : text + " (" + key + ")";
}

void ClickViewToggle (int id)
{
    auto* view = MainViews().mainView;
    if (view == nullptr)
        return;
    TViewToggle kind;
    switch (id)
    {
        case cmd::ToolPanel: kind = TViewToggle::tools; break;
        case cmd::InspectorPanel: kind = TViewToggle::inspector; break;
        case cmd::PartsView: kind = TViewToggle::scoreParts; break;
        case cmd::DataView: kind = TViewToggle::dataView; break;
        case cmd::MixerView: kind = TViewToggle::mixer; break;
        case cmd::LinearViewWindow: kind = TViewToggle::pageLinear; break;
        case cmd::LibraryView: kind = TViewToggle::library; break;
        // Ids without a case end here, so kind is set whenever the code below reads it.
        default: return;
    }
    // A menu command does what a click on its toggle does; a disabled toggle takes none.
    if (auto* button = view->toggles[kind]; button != nullptr && ! button->isEnabled())
        return;
    // The main view is called directly instead of through the button, so the command also works
    // when no button is registered for this toggle.
    view->ToggleClicked (kind);
}

// ---- splitter --------------------------------------------------------------------------

CSplitter::CSplitter (juce::StretchableLayoutManager* layout, bool drawEdgeLines)
    : juce::StretchableLayoutResizerBar (layout, 1, false), drawEdges (drawEdgeLines)
{
    // The bar registers as item 1 of the layout, so the layout's owner must keep index 1 for it;
    // the false in the base call makes it a horizontal bar, dragged up and down.
    setName ("Splitter");
}

void CSplitter::mouseDoubleClick (const juce::MouseEvent&)
{
    // The message is posted, not sent: the parent handles it from the message loop, after this
    // mouse callback has returned.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (1000);
}

void CSplitter::paint (juce::Graphics& g)
{
    juce::StretchableLayoutResizerBar::paint (g);
    if (drawEdges)
    {
        // The lines go over the base painting, on the first and last pixel row: rows 0 and 5 of a
        // bar 6 pixels high.
        g.setColour (ThemeColour (ThemeRole::FieldOutline));
        g.fillRect (0, 0, getWidth(), 1);
        g.fillRect (0, getHeight() - 1, getWidth(), 1);
    }
}

void CSplitter::hasBeenMoved()
{
    // A splitter inside the main view's middle pane needs only that pane's layout redone; under
    // another parent, the parent's own resized() does the work.
    if (auto* view = MainViews().mainView; view != nullptr && getParentComponent() == view->middle.get())
        view->LayoutMiddle();
    else if (auto* parent = getParentComponent())
        parent->resized();
}

// ---- view containers -------------------------------------------------------------------

CViewContainer::CViewContainer (const juce::String& name, std::unique_ptr<juce::Component> c) : content (std::move (c))
{
    setName (name);
    if (content != nullptr)
        addAndMakeVisible (*content);
}

void CViewContainer::resized()
{
    if (content != nullptr)
        content->setBounds (getLocalBounds());
}

void CViewContainer::LayoutViews (int width)
{
    // The width is stored before resized() runs, so an override can already read the new value.
    // The direct call is needed because a new linear width need not change this frame's own
    // bounds.
    linearWidth = width;
    resized();
}

void CViewContainer::mouseDown (const juce::MouseEvent& e) { GestureMouseDown (e, *this); }
void CViewContainer::mouseDrag (const juce::MouseEvent& e) { GestureMouseDrag (e, *this); }
void CViewContainer::mouseUp (const juce::MouseEvent& e) { GestureMouseUp (e, *this); }

namespace
{
std::unique_ptr<juce::Component> Make (const std::function<std::unique_ptr<juce::Component>()>& maker)
{
    // An empty maker gives a null component; the containers accept that and test their content and
    // mixer before each use.
    return maker ? maker() : nullptr;
}
} // namespace

CTrackViewContainer::CTrackViewContainer() : CViewContainer ("Track View", Make (PanelContent().trackView)) {}

void CTrackViewContainer::mouseDown (const juce::MouseEvent& e)
{
    // The gesture tracker has first claim: a press it takes must not clear the selection as well.
    if (GestureMouseDown (e, *this))
        return;
    if (e.mods.isShiftDown() && ! e.mods.isCtrlDown())
        if (auto* score = Model().shownScore)
        {
            // Shift without ctrl clears the whole selection; the repaint then covers the entire
            // main view, since the selection may show in more than one of its children.
            score->GetSelection().DeselectAll();
            if (auto* view = MainViews().mainView)
                view->repaint();
        }
}

CGraphicViewContainer::CGraphicViewContainer()
    : CViewContainer ("Lower View", Make (PanelContent().graphicEditor)), mixer (Make (PanelContent().mixer))
{
    // Added without being made visible, so the frame starts with the graphic editor showing and
    // the mixer hidden until ShowMixer.
    if (mixer != nullptr)
        addChildComponent (*mixer);
}

void CGraphicViewContainer::ShowMixer (bool show)
{
    if (content != nullptr)
        content->setVisible (! show);
    if (mixer != nullptr)
        mixer->setVisible (show);
    resized();
}

bool CGraphicViewContainer::PinchGesture (juce::Point<int>, float scale, bool horizontal)
{
    // The editor takes gestures only while it is on screen and not showing its mixer; false
    // reports the gesture as not taken.
    auto* editor = GraphicEditors().editor;
    if (editor == nullptr || ! editor->isShowing() || editor->IsMixerShown())
        return false;
    editor->viewport.MagnifyGesture (scale, horizontal);
    return true;
}

bool CGraphicViewContainer::PanGesture (float dx, float dy)
{
    auto* editor = GraphicEditors().editor;
    if (editor == nullptr || ! editor->isShowing() || editor->IsMixerShown())
        return false;
    // The cast drops fractions toward zero: a pan of 2.7 scrolls by 2, and one of -0.6 does not
    // scroll.
    editor->viewport.PanGesture ((int) dx, (int) dy);
    return true;
}

void CGraphicViewContainer::resized()
{
    // Editor and mixer both get the full area, hidden or not, so switching between them needs no
    // other geometry.
    CViewContainer::resized();
    if (mixer != nullptr)
        mixer->setBounds (getLocalBounds());
}

// ---- keys ------------------------------------------------------------------------------

MainKeyState& MainKeys()
{
    // One instance for the program, created on first use. Resetting assigns into it, so references
    // already handed out stay valid.
    static MainKeyState state;
    return state;
}

MainKeyHooks& MainKeyRoutes()
{
    static MainKeyHooks hooks;
    return hooks;
}

bool HandleMainKey (const juce::KeyPress& key)
{
    auto& keys = MainKeys();
    auto& routes = MainKeyRoutes();
    const auto mods = key.getModifiers();
    // Stored before the first return, so the state is current even for keys that nothing below
    // handles.
    keys.shift = mods.isShiftDown();
    keys.alt = mods.isAltDown();
    keys.ctrl = mods.isCtrlDown();
    const bool plain = ! keys.shift && ! keys.alt && ! keys.ctrl;
    const int code = key.getKeyCode();
    // The keypad Enter arrives as Return under X11: the key the command table maps to Record.
    if (code == juce::KeyPress::returnKey && plain)
    {
        if (ShownScore() != nullptr && routes.record)
            routes.record();
        // Plain Return is consumed even without a shown score or a record route, so it never
        // reaches the later handlers.
        return true;
    }
    const bool scoreViewOpen = routes.scoreViewOpen && routes.scoreViewOpen();
    if ((code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey || code == juce::KeyPress::endKey
         || code == juce::KeyPress::homeKey)
        && scoreViewOpen)
    {
        if (routes.pageKeys)
            routes.pageKeys (key);
        // While the score view is open these four keys stop here with any modifiers. While it is
        // closed they pass on to the checks below.
        return true;
    }
    // Past this point only shift can be held, which is why the palette test below can tell 'x'
    // from 'X'.
    if (ScoreViews().scoreView == nullptr || keys.ctrl || keys.alt)
        return false;
    if (code == juce::KeyPress::tabKey)
    {
        if (routes.isEditMidiKey && routes.isEditMidiKey (key))
        {
            if (routes.execute)
                routes.execute (cmd::EditMidiData);
            return true;
        }
        // A Tab that is not mapped to the command is refused at once and is not offered to the
        // editor, step input or score.
        return false;
    }
    const auto c = key.getTextCharacter();
    if (c == 'x' || c == 'X')
    {
        if (routes.paletteKeyDialog)
            routes.paletteKeyDialog (c == 'X');
        return true;
    }
    if (code == juce::KeyPress::F11Key)
    {
        if (routes.toggleEventList)
            routes.toggleEventList();
        return true;
    }
    const bool escape = code == juce::KeyPress::escapeKey && plain;
    // Plain Escape goes to step input first and the answer is ignored, so the graphic editor and
    // the score can still react to the same press. Other keys meet the graphic editor before step
    // input.
    if (escape && routes.stepInputKey)
        routes.stepInputKey (key);
    if (routes.graphicEditorKey && routes.graphicEditorKey (key))
        return true;
    // Escape is left out because step input has already had it above; without the test it would
    // get the key twice.
    if (! escape && routes.stepInputKey && routes.stepInputKey (key))
        return true;
    return routes.scoreKey && routes.scoreKey (key);
}
} // namespace kantorel

namespace kantorel
{
namespace
{
// The score view takes the tracker's gestures: a pinch zooms, a pan scrolls.
class CScoreViewGestures : public CGestureTarget
{
public:
    bool PinchGesture (juce::Point<int>, float scale, bool) override
    {
        auto* view = ScoreViews().scoreView;
        // A negative result from PinchZoom counts as not taken, as does having no score view; zero
        // or more counts as handled.
        return view != nullptr && view->PinchZoom (scale) >= 0;
    }
    bool PanGesture (float dx, float dy) override
    {
        if (auto* view = ScoreViews().scoreView)
            view->Pan (dx, dy);
        return true;
    }
    juce::Component* GestureComponent() override { return ScoreViews().scoreView; }
};
// Holds no state and looks up the score view on each call, so one object serves whichever view
// currently exists.
CScoreViewGestures scoreViewGestures;
} // namespace

void InstallMainViewHooks()
{
    // The page panes hand each press, drag and release to the gesture tracker first.
    EditState().touchGesture = [] (const juce::MouseEvent& e, int phase)
    {
        if (ScoreViews().scoreView == nullptr)
            return false;
        // Phase 0 is the press, 1 a drag, and every other value is treated as the release.
        switch (phase)
        {
            case 0: return GestureMouseDown (e, scoreViewGestures);
            case 1: return GestureMouseDrag (e, scoreViewGestures);
            default: return GestureMouseUp (e, scoreViewGestures);
        }
    };
    // The zoom tool's band zooms the main view.
    ScoreViews().zoomToRect = [] (juce::Rectangle<int> band)
    {
        if (auto* view = MainViews().mainView)
            view->ZoomToRect (band);
    };
    // The New Score dialog hides the side panels while it runs and brings them back after.
    NewScoreHooks().sidePanels = [] (bool show)
    {
        if (auto* view = MainViews().mainView)
            view->StashPanels (show);
    };
    // A MIDI file dropped on a drum track of a page becomes that track's notes there; on
    // any other track nothing happens.
    EditState().dropMidiIntoTrack = [] (const juce::File& file, const TScorePos& at)
    {
        auto* shown = ShownScore();
        auto* score = shown != nullptr ? shown->document.get() : nullptr;
        auto* track = score != nullptr ? score->GetTrack (at.track) : nullptr;
        if (track == nullptr || track->trackType != CTrack::kDrumTrack || ImportMidiIntoTrack (*score, at, file) != 0)
            return false;
        // Reached only after the import returned 0. The shown score is refilled from the changed
        // document before the main view attaches it again.
        FillShownScore (*shown);
        if (auto* view = MainViews().mainView)
            view->AttachScore (shown);
        return true;
    };
    // The Windows menu's view and panel commands click their toolbar toggles.
    SetHandler ("panel switch", [] (int id, int) { ClickViewToggle (id); });
    SetHandler ("library view", [] (int id, int) { ClickViewToggle (id); });
    // The main key handler and what it reaches.
    Commands().mainKey = HandleMainKey;
    auto& routes = MainKeyRoutes();
    routes.scoreViewOpen = []
    {
        auto* view = MainViews().mainView;
        return view != nullptr && view->scoreViewOpen;
    };
    routes.record = []
    {
        if (ScoreViews().fullScreen && Prefs().PlayInFullScreen)
        {
            ScoreViews().fullScreen = false;
            if (auto* view = MainViews().mainView)
                view->HidePanels (false);
        }
        DoTransportCommand (cmd::Record);
    };
    routes.pageKeys = PageKeys;
    routes.execute = [] (int id)
    {
        if (Commands().dispatch)
            Commands().dispatch (id, -1);
    };
    routes.isEditMidiKey = [] (const juce::KeyPress& key)
    {
        auto* window = App().mainWindow.get();
        if (window == nullptr)
            return false;
        // Compares against the current key mappings at each press, so a remapped command is
        // followed without reinstalling the hooks.
        for (const auto& k : window->commandManager.getKeyMappings()->getKeyPressesAssignedToCommand (cmd::EditMidiData))
            if (k == key)
                return true;
        return false;
    };
    routes.stepInputKey = HandleToolPanelKey;
    routes.scoreKey = HandleScoreKey;
}

void ResetMainViewParts()
{
    // Only these four objects are reset. Commands().mainKey is not touched here, so keys can still
    // arrive at HandleMainKey and find its routes empty.
    MainKeys() = MainKeyState();
    MainKeyRoutes() = MainKeyHooks();
    GestureTracker() = GestureTrackerState();
    PanelContent() = PanelContentMakers();
}

void PageKeys (const juce::KeyPress& key)
{
    auto* viewport = ScoreViews().viewport;
    auto* shown = ShownScore();
    auto* score = shown != nullptr ? shown->document.get() : nullptr;
    if (viewport == nullptr)
        return;
    if (! key.getModifiers().isCtrlDown() || score == nullptr || score->IsEmpty())
    {
        // The qualified call bypasses virtual dispatch, so JUCE's own scrolling runs and not an
        // override in the viewport's class. An empty or absent score also scrolls this way, since
        // it has no bar to jump to.
        viewport->juce::Viewport::keyPressed (key);
        return;
    }
    const int code = key.getKeyCode();
    // Pages count from 0: five pages give 4. The floor of 0 keeps the upper limit below from
    // falling under the lower one.
    const int lastPage = juce::jmax (0, score->GetPageCount() - 1);
    if (code == juce::KeyPress::homeKey)
    {
        score->SetCurrent (0, 0, -1);
        score->GetCurrentPos().slot = 0;
        viewport->setViewPosition (0, 0);
        if (auto* view = ScoreViews().scoreView)
            view->ShowPosition (0, 0, 0, -1);
    }
    else if (code == juce::KeyPress::endKey)
    {
        score->SetCurrent (score->GetTracks().Count() - 1, score->GetBars().Count() - 1, -1);
        score->GetCurrentPos().slot = 0;
        // The content's full size is deliberately beyond the last valid offset and JUCE clamps it:
        // content 2000 high in a view 800 high stops at 1200.
        if (auto* content = viewport->getViewedComponent())
            viewport->setViewPosition (content->getWidth(), content->getHeight());
        if (auto* view = ScoreViews().scoreView)
            view->ShowPosition (score->GetTracks().Count() - 1, score->GetBars().Count() - 1, 0, -1);
    }
    else if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        score->GetCurrent();
        // With lastPage 4, page 2 goes to 1 or 3, while page up on 0 and page down on 4 stay where
        // they are; the cursor still moves to that page's first bar.
        const int page = juce::jlimit (0, lastPage, score->GetCurrentPos().page + (code == juce::KeyPress::pageUpKey ? -1 : 1));
        // A negative first bar is raised to 0, so the cursor lands on a valid index on the first
        // track.
        score->SetCurrent (0, juce::jmax (0, score->GetPageFirstBar (page)), -1);
        score->GetCurrentPos().slot = 0;
        ScrollViewToPageCorner (page);
    }
    else
        viewport->juce::Viewport::keyPressed (key);
}
} // namespace kantorel
