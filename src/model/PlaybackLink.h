#pragma once
// What tracks ask of the playback and audio subsystems: MIDI sends to an output, the
// instrument-definition lookups, the routing unit of a track in the document's processor
// graph and the mixer's note activity. Those subsystems stand on higher floors: they
// register one IPlaybackLink at start-up. With none registered (or for any operation the
// link does not override) nothing is sent and every lookup finds nothing.
//
// The prompt seam beside it asks the user the tracks' questions and plays the alert sound;
// without a registered prompt every question is answered "No" and the alert is silent.
// Message thread only.

#include "items/Playback.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
// What the tracks read of one instrument entry of an instrument definition (the
// playback floor's TInstrumentEntry, which this floor cannot see), converted by the link.
struct TInstrumentInfo
{
    juce::String name;
    juce::String displayName;
    juce::String abbreviation;
    bool grandStaff = false;
    int lowNote = 0, highNote = 127;
    int clef = 0, transposeClef = 0;
    int staffLines = 0; // 0 five lines, 1 one, 2 two, 3 three, 4 four
    int drumKey = -1;
    int transposeSteps = 0;
    int pitchOffset = 0;
    int menu = -1, subMenu = -1, section = -1, group = -1; // positions in the definition
    int program = -1, bank = 0;
    int channel = -1; // -1 keeps the track's
    int16_t articulations[8]{};
    juce::String picture;
};

// A named number of a definition's list (controllers, key switches).
struct TNamedNumber
{
    juce::String name;
    int number = -1;
    bool separator = false;
};

// What the tracks read of one note of an instrument's or a drum kit's note list.
struct TNoteNameInfo
{
    juce::String name;
    int pitch = -1;
    int headType = 0;
    int staffPos = 0;
    int voice = 0;
    bool separator = false;
};

class IPlaybackLink;

// A track's routing unit in the processor graph: its sources, instrument and output nodes,
// its two channels, kind, effect slots and send levels. The graph owns it.
struct TInsert
{
    static constexpr int kNumSources = 128;
    static constexpr int kTrackKind = 1;
    static constexpr int kNumEffects = 8;
    int sources[kNumSources];
    int instrumentNode = -1;
    int outputNode = -1;
    int channels[2]{-1, -1};
    int kind = kTrackKind;
    bool bypassed[kNumEffects]{};
    int sendLevels[4]{-1, -1, -1, -1}; // reverb, chorus, modulation, expression
    bool changed = false;

    TInsert() { std::fill (std::begin (sources), std::end (sources), -1); }
    // Through the registered link's graph.
    void Disconnect();
    void Connect();
    // The first free source slot takes the node (false when all are taken); a unit of the
    // track kind then uses channels 0 and 1. The link's graph then connects it.
    bool AddSource (int node);
};

class IPlaybackLink
{
public:
    virtual ~IPlaybackLink() = default;

    // ---- the MIDI object (channels are sent 1 to 16 as the status's low nibble + 1)
    // False: there is no MIDI object, so nothing is sent or played.
    virtual bool HasMidi() { return false; }
    virtual void SendShortMessage (int /*outputId*/, int /*port*/, int /*status*/, int /*data1*/, int /*data2*/) {}
    // A program change with bank; channel 0 to 15.
    virtual void SendProgramChange (int /*outputId*/, int /*port*/, int /*channel*/, int /*patchId*/, int /*flag*/) {}

    // ---- instrument definitions (device id, library index ...)
    virtual bool HasDeviceDefinition (int /*device*/, int /*libraryIndex*/) { return false; }
    // The definition's program-change flag, 0 without a definition.
    virtual int GetDefinitionProgramFlag (int /*device*/, int /*libraryIndex*/) { return 0; }
    // The instrument of that index in the definition; false when there is none.
    virtual bool GetDefinitionInstrument (int /*device*/, int /*libraryIndex*/, int /*index*/, TInstrumentInfo& /*out*/)
    {
        return false;
    }
    virtual bool FindDefinitionInstrument (TInstrumentInfo& /*out*/, int /*port*/, int /*libraryIndex*/,
                                           const juce::String& /*name*/, const int16_t* /*soundId*/)
    {
        return false;
    }
    virtual int GetVolumeController (int /*device*/, int /*libraryIndex*/, const juce::String& /*voiceName*/,
                                     const int16_t* /*soundId*/)
    {
        return -1;
    }
    virtual int FindSustainController (int /*device*/, int /*libraryIndex*/, const juce::String& /*voiceName*/,
                                       const int16_t* /*soundId*/)
    {
        return -1;
    }
    virtual bool GetEntryArticulationFlag (int /*device*/, int /*libraryIndex*/, const juce::String& /*voiceName*/,
                                           const int16_t* /*soundId*/)
    {
        return false;
    }
    virtual bool GetProgramName (int /*device*/, int /*libraryIndex*/, int /*channel*/, int /*bank*/, int /*program*/,
                                 juce::String& /*numberText*/, juce::String& /*name*/)
    {
        return false;
    }
    virtual int CountDefinitionPrograms (int /*device*/, int /*libraryIndex*/) { return 0; }
    virtual bool GetDefinitionProgram (int /*device*/, int /*libraryIndex*/, int /*n*/, int& /*number*/,
                                       juce::String& /*name*/)
    {
        return false;
    }
    virtual bool GetControllerList (int /*device*/, int /*libraryIndex*/, const juce::String& /*name*/,
                                    const int16_t* /*soundId*/, std::vector<TNamedNumber>& /*out*/)
    {
        return false;
    }
    virtual bool GetKeySwitchList (int /*device*/, int /*libraryIndex*/, const juce::String& /*name*/,
                                   const int16_t* /*soundId*/, std::vector<TNamedNumber>& /*out*/)
    {
        return false;
    }
    // The note list of an instrument or drum kit of that name.
    virtual bool GetNoteNameList (int /*device*/, int /*libraryIndex*/, const juce::String& /*name*/,
                                  const int16_t* /*soundId*/, std::vector<TNoteNameInfo>& /*out*/)
    {
        return false;
    }
    virtual bool FindArticulationSwitch (const int16_t* /*soundId*/, int /*device*/, int /*libraryIndex*/,
                                         const juce::String& /*voiceName*/, const juce::String& /*articulation*/,
                                         TPlayback& /*out*/)
    {
        return false;
    }
    virtual juce::String GetGroupName (int /*port*/, int /*menu*/, int /*subMenu*/, int /*section*/, int /*group*/,
                                       int /*libraryIndex*/)
    {
        return {};
    }
    virtual juce::String GetSectionName (int /*port*/, int /*menu*/, int /*subMenu*/, int /*section*/,
                                         int /*libraryIndex*/)
    {
        return {};
    }
    virtual juce::String GetSubMenuName (int /*port*/, int /*menu*/, int /*subMenu*/, int /*libraryIndex*/) { return {}; }
    virtual juce::String GetPortName (int /*port*/) { return {}; }
    // A volume value mapped through the definition; the value itself without one.
    virtual int MapControllerValue (int /*device*/, int /*libraryIndex*/, int value) { return value; }

    // ---- the audio engine and mixer
    virtual bool HasGraph() { return false; }
    // The routing unit at the index of the current graph; null when there is none.
    virtual TInsert* GetRoutingUnit (int /*insertIndex*/) { return nullptr; }
    // Creates a routing unit in the current graph: its index, -1 on failure.
    virtual int CreateRoutingUnit() { return -1; }
    virtual void DisconnectUnit (TInsert&) {}
    virtual void ConnectUnit (TInsert&) {}
    // The unit took a new source (TInsert::AddSource): the graph connects it.
    virtual void SourceAdded (TInsert&) {}
    // The node of built-in GM player 0 or 1, -1 when there is none.
    virtual int GetGmPlayerNode (int /*player*/) { return -1; }
    virtual juce::String GetMidiOutputName (int /*device*/, int /*port*/) { return {}; }
    virtual juce::String GetNodeName (int /*node*/) { return {}; }
    virtual void RemoveNodeConnections (int /*node*/) {}
    virtual int GetPluginPortCount (int /*node*/) { return 0; }
    virtual juce::String GetPluginProgramDisplayName (int /*node*/, int /*port*/) { return {}; }
    virtual void ShowPluginWindow (int /*node*/) {}
    virtual void NoteActivity (int /*track*/, int /*velocity*/) {}
    // Flags the mixer strip of the track and of its group bus as changed.
    virtual void MarkStripChanged (int /*track*/, int /*groupBus*/) {}
    // (track, port >= 2000): -1 on failure.
    virtual int AssignTrackOutput (int /*track*/, int /*port*/) { return -1; }
    virtual void AssignTrackMidiOutput (int /*track*/, int /*port*/) {}
    // The deferred load of a sample-library preset into a plug-in (fires once, 100 ms on).
    virtual void StartPluginLoad (const juce::String& /*instrument*/, const juce::String& /*path*/, int /*track*/,
                                  int /*channel*/, int /*node*/, int /*port*/, int /*libraryIndex*/)
    {
    }
    // The group bus of the track's mixer strip (no strip: nothing).
    virtual void SetStripGroupBus (int /*track*/, int /*bus*/, bool /*repaint*/) {}
    // While playback runs, the scheduler takes the new solo and mute state.
    virtual void SoloMuteChanged() {}
};

// The registered link, null when none is.
IPlaybackLink* PlaybackLink();
void SetPlaybackLink (IPlaybackLink* link);

// The process-wide table of a track's eight voice names that the definition lookups read.
juce::String* VoiceNameTable();

// The user's answers.
class IPrompt
{
public:
    virtual ~IPrompt() = default;
    // A modal question with the buttons "Yes" and "No": true for "Yes".
    virtual bool AskYesNo (const juce::String& title, const juce::String& message) = 0;
    virtual void PlayAlertSound() = 0;
};
IPrompt* Prompt();
void SetPrompt (IPrompt* prompt);
// Through the registered prompt: "No" and silence without one.
bool AskYesNo (const juce::String& title, const juce::String& message);
void PlayAlertSound();

// A note-off a track's audition sends 50 ms after its note-on, from a message-thread timer.
struct TPendingNoteOff
{
    int outputId = 0;
    int port = 0;
    int channel = 0; // 0 to 15
    int pitch = 0;
    int track = 0;
    int groupBus = -1;
    uint32_t due = 0; // millisecond counter
};
// Queues the note-off; the timer sends it when due (SendDueNoteOffs sends every due one
// now, and with all every queued one).
void QueueNoteOff (const TPendingNoteOff& off);
int SendDueNoteOffs (bool all);
int PendingNoteOffCount();
} // namespace kantorel
