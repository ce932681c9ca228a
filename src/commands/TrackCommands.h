#pragma once
// The handlers behind the track inspector, the track list and the mixer: inserting and
// deleting tracks, voice controllers, channels, clefs, names, buses and source buses, mute
// and solo, and reconnecting the track outputs. Track -1 is the current track everywhere.
// A change to a track of an extracted part is made on the same track of the full score
// too; the full score is then marked changed and the solo and mute state is resolved
// through the dispatcher's "resolve solo and mute" command (cmd::ResolveSoloMute).
// Message thread only.

#include "model/Track.h"
#include "panels/InstrumentPickerChoice.h"
#include "util/CommandIds.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace kantorel
{
class CScore;

constexpr int kMaxScoreTracks = 128;
constexpr int kResolveSoloMuteCommand = cmd::ResolveSoloMute;
constexpr int kInsertTrackCommand = cmd::InsertTrack;
constexpr int kDeleteTrackCommand = cmd::DeleteTrack;

// What a new track is made with.
struct TInsertTrackRequest
{
    int position = -1; // track index; -1 the current track
    bool below = true;
    int port = 0;
    int libraryIndex = 0;
    int channel = -1; // -1: the first free channel of the port
    int voice = -1;
    int countCode = 0;    // below 30000 one track, else countCode - 29999 tracks
    int instrument = -1;  // the definition's instrument; -1 keeps the track's defaults
    bool loadPreset = false;
    bool applyInstrument = true;
};

// The flags of a group bus's mixer strip.
struct TBusStripFlags
{
    bool solo = false, mute = false;
};
// The mixer's group-bus strips, registered by the mixer.
class IBusStrips
{
public:
    virtual ~IBusStrips() = default;
    virtual int CountBuses() = 0;
    virtual TBusStripFlags GetFlags (int bus) = 0;
    // Shows the buttons without notifying and keeps the implicit mute (another bus is
    // soloed) on the strip.
    virtual void ShowBusButtons (int bus, bool solo, bool mute, bool implicitMute) = 0;
};

// What the track commands ask of later subsystems: the instrument picker (true when the
// user chose; empty: nothing is ever chosen) and the mixer's bus strips (null: none).
struct TrackCommandHooksState
{
    std::function<bool (TInstrumentChoice& choice, const juce::String& currentName, juce::Component* owner,
                        juce::Rectangle<int> where)>
        pickInstrument;
    // The picker for a new track, with the insert-below option (true when the user chose;
    // empty: Insert Track inserts one track on the current track's output at once).
    std::function<bool (TInstrumentChoice& choice)> pickNewTrack;
    IBusStrips* busStrips = nullptr;
    void Reset() { *this = TrackCommandHooksState(); }
};
TrackCommandHooksState& TrackCommandHooks();

// The number of tracks the count code inserts beside present ones: never past 128 in all.
int InsertTrackCount (int presentTracks, int countCode);
// The channel a track gets on a port: the track's own when the port is unchanged, else the
// first free channel of the port (0 when none); plug-in instances always 0. track -1: none.
int ChooseOutputChannel (const CScore& score, int track, int port);

// The insert and delete of tracks are tasks of the document's structure, made through the
// dispatcher's task slots "CInsertTrackTask" (cmd cmd::InsertTrack, param = InsertTrackParam) and
// "CDeleteTrackTask" (cmd cmd::DeleteTrack, param = the track). Without a maker nothing changes and
// the command is logged as not done.
int InsertTrackParam (int position, bool below, int count);
void DecodeInsertTrackParam (int param, int& position, bool& below, int& count);
// The insertion a choice asks for: at its track (below with insertBelow) on its output,
// one track with its instrument, or for 30000 + (n - 1) n default tracks.
TInsertTrackRequest InsertRequestOf (const TInstrumentChoice& choice);
// Inserts the tracks as one undoable "Insert Track" and sets them up; the number inserted.
int InsertTrack (const TInsertTrackRequest& request);
// Deletes the track (-1 the current) as one undoable "Delete Track"; false when nothing
// was deleted.
bool DeleteTrack (int track);

// Changes the track's (-1 the current) output and instrument as one undoable "Change
// Track's Instrument" on the full score: with changeOutput the voice (or every voice)
// moves to the choice's port, definition and channel, then a chosen instrument is
// assigned (its name, clef and the rest with useDefinition). False when nothing changed.
bool ChangeTrackInstrument (int track, const TInstrumentChoice& choice);
// Asks the picker for the instrument of the track's voice (-1 every voice); the channel
// is the track's own when the port stays, else the first free one of the port (0 when
// none; plug-in instances 0); then ChangeTrackInstrument. True when one was chosen.
bool ChooseTrackInstrument (juce::Component* owner, int track, int voice, juce::Rectangle<int> where);
// Resolves the group buses' solo and mute: a bus is implicitly muted while another is
// soloed and it is not; its routing unit is suspended accordingly and left disconnected
// while its strip is muted; the tracks routed to each bus take its solo and mute.
void ApplyBusSoloMute();

// Mute and solo on one voice or all (-1), of one track or, on a full score, every track.
void SetTrackMute (int track, int voice, bool value, bool allTracks);
void SetTrackSolo (int track, int voice, bool value, bool allTracks);
// What the track's strip buttons show: with any track of the score soloed the track's
// solo bit and mute = not soloed; else solo off and its mute bit.
struct TSoloMuteButtons
{
    bool solo = false, mute = false;
};
TSoloMuteButtons GetSoloMuteButtons (const CScore& fullScore, int track);

// Controller 10 stores the pan (sent unless -1), 7 sets the volume, others the effect
// level; on one voice or all (-1). Nothing without tracks or measures.
void SetTrackVoiceController (int track, int voice, int controller, int value);
// The channel pop-up: "1" to "16" (ids 1-16), the track's channel ticked; the choice is
// set on the track's first voice, and with allVoicesFollow on all eight.
std::vector<CTrack::TMenuEntry> BuildChannelMenu (const CTrack& track);
void ChooseTrackChannel (int track, int id, bool allVoicesFollow);
// The bus pop-up: "Master Bus" (id 1), then the group buses (id n + 2); the choice routes
// the track (-1 the master bus).
std::vector<CTrack::TMenuEntry> BuildBusMenu (const CTrack& track, const juce::StringArray& groupBusNames);
void ChooseTrackBus (int track, int id);
// The source-bus pop-up of a source node with that many channels: one channel "Mono Bus "
// (id 1), else "Stereo Bus 1/2", "3/4" ... (ids n + 1), the current pair ticked.
std::vector<CTrack::TMenuEntry> BuildSourceBusMenu (int channels, int currentBus);
void ChooseTrackSourceBus (int track, int id);
// The plug-in port pop-up: entry n + 1 per port of the track's plug-in (its name and
// program), the current one ticked. Without a plug-in the menu is empty and every voice
// is set to port 0. The choice (id n + 1) is stored on all eight voices.
std::vector<CTrack::TMenuEntry> BuildPluginPortMenu (int track);
void ChooseTrackPluginPort (int track, int id);
// Sets the patch on one voice or all (-1) and sends it; the voices sharing its output and
// channel follow, on the full score and in a part view on the part.
void SetTrackVoicePatch (int track, int voice, int patch);
// What the mixer shows of a track's output: its name, output port and the source node of
// its routing unit (-1 when none).
struct TTrackOutputInfo
{
    juce::String name;
    int port = -1;
    int sourceNode = -1;
};
TTrackOutputInfo GetTrackOutputInfo (int track);
// Long (which 0), short (1) or third (2) name field, cut to the 64-byte field.
void SetTrackName (int track, int which, const juce::String& text);
// The clef or transposing clef; a score shown transposed switches the track to concert
// pitch and back around the change.
void SetTrackClef (int track, int clef, bool transposing);

// Fills the dispatcher's "insert track", "delete track" and "resolve solo and mute"
// slots. The delete asks confirmDelete with the track's name first (none: no question).
void InstallTrackCommands (std::function<bool (const juce::String& trackName)> confirmDelete);
} // namespace kantorel
