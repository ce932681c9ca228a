#pragma once
// The mixer: a row of channel strips (CBusComponent) for the tracks, group buses and
// effect buses of the shown document (CMixerView), the panel at its right with the master
// strip and the category switches (CMixerInfo), and the two undoable mixer edits:
// "Duplicate bus" (a Ctrl-drag of a strip onto another) and "Delete Group Bus".

#include "audio/Insert.h"
#include "model/Track.h"
#include "edit/ScoreTask.h"
#include "panels/MixerTools.h"
#include "widgets/Pane.h"
#include "widgets/Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;
class CAudioProcessorGraph;
class CMixerView;
class CMixerInfo;

// A strip is 404 pixels high and stands 20 above the bottom of a pane at least that high.
constexpr int kStripHeight = 404, kStripsHeight = 424;

// Strip kinds.
enum EStripKind : int
{
    kStripTrack = 0,
    kStripGroup = 1,
    kStripEffect = 2,
    kStripMaster = 3
};

// The level meter: two linear levels 0..1.
class CVUMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Stores the levels; repaints only when one changed. True when it did.
    bool SetLevels (float left, float right);
    void paint (juce::Graphics& g) override;
    float left = 0.0f, right = 0.0f;
};

class CBusComponent;
// The four effect slots of a strip.
class CEffectsPane : public juce::Component
{
public:
    explicit CEffectsPane (CBusComponent& strip) : strip (strip) {}
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    CBusComponent& strip;
};

class CBusComponent : public CPane, public juce::Slider::Listener, private juce::Timer
{
public:
    CBusComponent();
    ~CBusComponent() override;
    void SetKind (int kind);
    void SetMidiTrack (bool flag);
    void SetSendLabels();
    void Refresh();
    void SetControllerValue (int controller, int value);
    juce::String GetBusName();
    void SetBusName (const juce::String& name);
    void CopySettingsTo (CBusComponent& target, bool duplicate);
    // One meter tick: the activity decays, the meter takes its levels. True when it repainted.
    bool UpdateMeter();
    // The routing unit this strip stands for in the current graph; null when none.
    audio::TInsert* GetInsert() const;
    int TrackIndex() const;
    void EffectSlotClick (int slot, const juce::MouseEvent& e);
    void EffectSlotMenu (int slot);
    // A group strip's name: edited in a call-out box at the name box; Return keeps the text.
    void ClickInName();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void sliderValueChanged (juce::Slider* s) override;
    void buttonClicked (juce::Button* b) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    juce::String outputText;
    juce::Slider fader { juce::Slider::LinearVertical, juce::Slider::NoTextBox };
    CKnob pan;
    std::array<juce::Slider, 4> sends;
    CMuteBtn mute { false }, solo { true };
    CVUMeter meter;
    CEffectsPane effects { *this };
    juce::Rectangle<int> sourceBox, nameBox, outputBox;
    int kind = kStripTrack;
    int index = 0;
    int outputBus = -1;
    int activity = 0, released = 0;
    bool current = false, midiTrack = false, duplicate = false, soloState = false, muteState = false,
         midiControl = false, implicitMute = false;
    CMixerView* view = nullptr;

private:
    void timerCallback() override;
    int pendingSlot = -1;
};

// The copy of a strip that follows the pointer during a Ctrl-drag.
class CBusOutline : public CBusComponent, public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&, bool,
                      bool, bool, bool) override;
    int minX = 0, maxX = 0, startY = 0;
    juce::ComponentDragger dragger;
    CBusComponent* source = nullptr;
};

class CMixerView : public CPane, private juce::Timer
{
public:
    static constexpr int kTracks = 128, kGroups = 8, kEffects = 4;
    CMixerView();
    ~CMixerView() override;
    void RebuildStrips();
    void UpdateMeters();
    void NoteActivity (int track, int velocity);
    void SetCurrentTrack (int track);
    void SwapTrackStrips (int a, int b);
    void SyncGroupFaders();
    CBusComponent* FindTrackStripAt (juce::Point<int> p);
    CBusComponent* FindGroupStripAt (juce::Point<int> p);
    juce::String GetGroupBusName (int bus);
    void paint (juce::Graphics& g) override;
    // The Ctrl-drag of a strip onto another.
    void StartStripDrag (CBusComponent& strip, const juce::MouseEvent& e);
    void DragStrip (const juce::MouseEvent& e);
    void DropStrip (const juce::MouseEvent& e);
    // Duplicates a strip's settings onto another as one "Duplicate bus" step; false when
    // nothing changed (a group strip dropped on itself).
    bool DuplicateStrip (CBusComponent& from, CBusComponent& to);

    // The group-bus strips as the track commands see them (solo and mute resolution).
    int CountBuses();
    bool GetBusSolo (int bus);
    bool GetBusMute (int bus);
    void ShowBusButtons (int bus, bool solo, bool mute, bool implicitMute);

    bool showTracks = true, showEffects = true, showGroups = true, midiView = true;
    int trackStart = 4, trackEnd = 4, groupStart = 4, groupEnd = 4;
    juce::Viewport* viewport = nullptr;
    CMixerInfo* info = nullptr;
    std::array<CBusComponent, kTracks> trackStrips;
    std::array<CBusComponent, kGroups> groupStrips;
    std::array<CBusComponent, kEffects> effectStrips;
    std::unique_ptr<CBusOutline> outline;
    // Strips repainted by the last meter tick (the benchmarks and tests read it).
    int lastRepaints = 0;

private:
    void timerCallback() override { UpdateMeters(); }
    // Whether the strips stand for another score than the one shown, or a track's strip
    // for a kind of output (MIDI or audio) its track no longer has.
    bool StripsOutdated (const CScore& score);
    int currentTrack = -1;
    const CScore* builtScore = nullptr;
    int builtTracks = -1;
};

class CMixerInfoBtn : public juce::Button
{
public:
    CMixerInfoBtn (int index, const juce::String& text);
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    const int index;
    bool midiSelected = true; // the split button: which half is lit
};

class CMixerInfo : public CPane
{
public:
    CMixerInfo();
    ~CMixerInfo() override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* b) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void UpdateAddGroupButton();
    // "+" and the menu's "Add group channel": a group bus more (at most 8).
    void AddGroupBus();
    void ToggleCategory (int index, bool leftHalf);
    void ApplyMenu (int id);

    std::array<std::unique_ptr<CMixerInfoBtn>, 4> buttons;
    juce::TextButton addButton { "+" };
    CBusComponent master;
    CMixerView* view = nullptr;
    // How far the mixer's strips are scrolled up in a pane lower than they are: the master
    // strip and the switches beside it follow.
    int scrollY = 0;
};

// The process-wide mixer parts.
struct MixerViewState
{
    CMixerView* view = nullptr;
    CMixerInfo* info = nullptr;
    int stripWidth = 80; // 50 with "Narrow channel strips"
    // Set while another subsystem runs a batch over documents (no rebuild) and while the
    // meters must not update.
    bool batch = false, metersPaused = false;
    // The graph the mixer works on in place of the engine's current one (offline use).
    CAudioProcessorGraph* graph = nullptr;
    void Reset() { *this = MixerViewState(); }
};
MixerViewState& MixerViews();

// "Duplicate bus": the target strip's unit, flags and track output before the drop.
class CDragBusTask : public CScoreTask
{
public:
    CDragBusTask (CScore& score, int kind, int index);
    void Exchange() override;
    bool ok = false;

private:
    int kind, index;
    audio::TInsert savedUnit;
    int savedKind = 0, savedOutputBus = -1;
    bool savedMidiTrack = false;
    std::array<TTrackVoice, CTrack::kNumVoices> savedVoices {};
};

// "Delete Group Bus": the removed group unit and its place; its nodes stay
// in the graph (unconnected) while the step can bring them back.
class CMixerGroupTask : public CScoreTask
{
public:
    CMixerGroupTask (CScore& score, int bus);
    ~CMixerGroupTask() override;
    void Exchange() override;
    bool ok = false;

private:
    int bus = 0;
    uint64_t graphToken = 0;
    bool busRemoved = true;
    audio::TInsert removed;
};
// The graph the mixer works on; null without a device or document.
CAudioProcessorGraph* MixerGraph();
// Deletes group bus `bus` as one undoable step; false when there is no such bus.
bool DeleteGroupBus (int bus);
// Routes every track's unit of the score into its group bus or the master, as the tracks
// say (after an exchange of the group units).
void ReassertTrackRouting (CAudioProcessorGraph& g, CScore& score);
} // namespace kantorel
