/*
 * Replaces the playback side in tests, so that what the model sends can be checked without devices
 * or an audio graph. Calls that would act append to public lists or the log, and queries answer
 * from public fields that a test may change beforehand. The lists are not cleared here, so a test
 * that looks at one step has to clear them itself or compare from a known length. The prompt works
 * the same way, with answers queued before the code under test asks.
 */
#pragma once
// A recording playback link for the track tests: every MIDI send, note activity and
// routing call is kept in order; the definitions hold a few General MIDI instruments, a
// "Drum Set" and a "Standard Kit" of the GM percussion keys 35 to 81; one routing unit
// and the two GM player nodes 900 and 901 make up the graph. A scripted prompt answers
// questions from a list and keeps what it was asked.

#include "model/PlaybackLink.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <vector>

namespace kantorel::test
{
// The meaning of a, b and c depends on kind: status and two data bytes for "short", channel, patch
// and flag for "program". The defaulted comparison covers all six fields, so whole entries can be
// compared at once.
struct TSent
{
    juce::String kind; // "short" or "program"
    int output = 0, port = 0, a = 0, b = 0, c = 0;
    bool operator== (const TSent&) const = default;
};

// Indexed by key minus 35, so entry 0 is key 35 and entry 46 is key 81. The order must not change,
// because the constructor pairs names with pitches by this index.
inline const char* const kGmDrumNames[47] = {
    "Acoustic Bass Drum", "Bass Drum 1", "Side Stick", "Acoustic Snare", "Hand Clap", "Electric Snare",
    "Low Floor Tom", "Closed Hi-Hat", "High Floor Tom", "Pedal Hi-Hat", "Low Tom", "Open Hi-Hat",
    "Low-Mid Tom", "Hi-Mid Tom", "Crash Cymbal 1", "High Tom", "Ride Cymbal 1", "Chinese Cymbal",
    "Ride Bell", "Tambourine", "Splash Cymbal", "Cowbell", "Crash Cymbal 2", "Vibraslap",
    "Ride Cymbal 2", "Hi Bongo", "Low Bongo", "Mute Hi Conga", "Open Hi Conga", "Low Conga",
    "High Timbale", "Low Timbale", "High Agogo", "Low Agogo", "Cabasa", "Maracas",
    "Short Whistle", "Long Whistle", "Short Guiro", "Long Guiro", "Claves", "Hi Wood Block",
    "Low Wood Block", "Mute Cuica", "Open Cuica", "Mute Triangle", "Open Triangle"};

class CFakePlaybackLink : public IPlaybackLink
{
public:
    std::vector<TSent> sent;
    std::vector<std::pair<int, int>> activity;
    std::vector<int> stripChanges;
    std::vector<juce::String> log; // routing calls
    std::vector<TInstrumentInfo> instruments;
    std::vector<TNoteNameInfo> kit;
    // Switches for the queries below. With definitions off, the instrument, note name and program
    // lookups find nothing; programFlag counts only while definitions is on.
    bool midi = true, graph = true, definitions = true, programFlag = true;
    // GetRoutingUnit hands out the address of this member, so changes made by the caller can be
    // read here directly.
    TInsert unit;
    // Set to false, there is no unit until CreateRoutingUnit is called with the graph on.
    bool unitExists = true;
    int volumeController = 7;
    int failedPluginSource = -1; // a failing plug-in assignment leaves this source behind
    juce::String nodeName = "Vienna Instruments Pro Strings";

    CFakePlaybackLink()
    {
        for (int p = 35; p <= 81; ++p)
        {
            TNoteNameInfo e;
            e.name = kGmDrumNames[p - 35];
            e.pitch = p;
            // Keys 42, 46, 49 and 51 get another head type and voice 1, so a test can tell whether
            // both were taken from the kit.
            e.headType = p == 42 || p == 46 || p == 49 || p == 51 ? 6 : 0;
            // Gives -6 to 5, repeating every octave: key 35 has remainder 11 and lands on 5, key
            // 36 has remainder 0 and lands on -6.
            e.staffPos = (p % 12) - 6;
            e.voice = p == 42 || p == 46 || p == 49 || p == 51 ? 1 : 0;
            kit.push_back (e);
        }
        // Fills both clefs with the same value and builds the abbreviation from the first three
        // letters, so "Piano" becomes "Pia.".
        const auto add = [this] (juce::String n, int program, int clef, int lines, int offset, int steps) {
            TInstrumentInfo e;
            e.name = n;
            e.displayName = n;
            e.abbreviation = n.substring (0, 3) + ".";
            e.program = program;
            e.clef = clef;
            e.transposeClef = clef;
            e.staffLines = lines;
            e.pitchOffset = offset;
            e.transposeSteps = steps;
            instruments.push_back (e);
        };
        add ("Piano", 0, 0, 0, 0, 0);
        add ("Violin", 40, 0, 0, 0, 0);
        add ("Clarinet in Bb", 71, 0, 0, -2, 2);
        add ("Drum Set", 0, 12, 0, 0, 0);
        add ("Triangle", 0, 11, 1, 0, 0);
        // Index 4 is "Triangle" and index 7 further down is "Pizz Strings", by the order of the
        // add calls. A new instrument belongs at the end, or these lines change the wrong entry.
        instruments[4].drumKey = 81;
        add ("Lines Two", 0, 0, 2, 0, 0);
        add ("Lines Seven", 0, 0, 7, 0, 0);
        add ("Pizz Strings", 45, 0, 0, 0, 0);
        instruments[7].articulations[0] = 21;
        instruments[7].articulations[1] = 22;
    }

    bool HasMidi() override { return midi; }
    void SendShortMessage (int output, int port, int status, int d1, int d2) override
    {
        sent.push_back ({"short", output, port, status, d1, d2});
    }
    void SendProgramChange (int output, int port, int channel, int patch, int flag) override
    {
        sent.push_back ({"program", output, port, channel, patch, flag});
    }
    bool HasDeviceDefinition (int, int) override { return definitions; }
    int GetDefinitionProgramFlag (int, int) override { return definitions && programFlag ? 1 : 0; }
    // On failure out is left untouched, so callers have to look at the return value first.
    bool GetDefinitionInstrument (int, int, int i, TInstrumentInfo& out) override
    {
        if (!definitions || i < 0 || i >= (int) instruments.size())
            return false;
        out = instruments[(size_t) i];
        return true;
    }
    // Compares the exact name and takes the first match; output, port and bank data are ignored.
    bool FindDefinitionInstrument (TInstrumentInfo& out, int, int, const juce::String& name, const int16_t*) override
    {
        for (const auto& e : instruments)
            if (definitions && e.name == name)
            {
                out = e;
                return true;
            }
        return false;
    }
    int GetVolumeController (int, int, const juce::String&, const int16_t*) override
    {
        // -1 tells the caller that no controller is defined.
        return definitions ? volumeController : -1;
    }
    bool GetNoteNameList (int, int, const juce::String& name, const int16_t*, std::vector<TNoteNameInfo>& out) override
    {
        // Both names give the same kit. "Standard Kit" is known only here: it is not in the
        // instrument list, so FindDefinitionInstrument does not find it.
        if (!definitions || (name != "Standard Kit" && name != "Drum Set"))
            return false;
        out = kit;
        return true;
    }
    bool FindArticulationSwitch (const int16_t*, int, int, const juce::String&, const juce::String& articulation,
                                 TPlayback& out) override
    {
        // Answers for "pizz" whatever the instrument, and does not depend on the definitions
        // switch. Only two fields of out are written; the others keep what the caller put there.
        if (articulation == "pizz")
        {
            out.keySwitch0 = 24;
            out.voiceNumber = 0;
            return true;
        }
        return false;
    }
    int CountDefinitionPrograms (int, int) override { return definitions ? 2 : 0; }
    bool GetDefinitionProgram (int, int, int n, int& number, juce::String& name) override
    {
        if (!definitions || n < 0 || n > 1)
            return false;
        // Program 0 has number 0x200 and program 1 has 0x300, matching the count of 2 above.
        number = n == 0 ? 0x200 : 0x300;
        name = n == 0 ? "Bank Two" : "Bank Three";
        return true;
    }
    juce::String GetPortName (int port) override { return port == 3005 ? "Other Player" : "GM Player"; }
    int MapControllerValue (int, int, int value) override { return value; }

    bool HasGraph() override { return graph; }
    // Null unless the graph is on, the unit exists and the index is 0; callers meet all three
    // reasons as the same null.
    TInsert* GetRoutingUnit (int i) override { return graph && unitExists && i == 0 ? &unit : nullptr; }
    int CreateRoutingUnit() override
    {
        // Logged before the graph is checked, so an attempt that returns -1 can be seen too. On
        // success the index 0 is the one GetRoutingUnit accepts.
        log.push_back ("create");
        if (!graph)
            return -1;
        unitExists = true;
        return 0;
    }
    void DisconnectUnit (TInsert&) override { log.push_back ("disconnect"); }
    void ConnectUnit (TInsert&) override { log.push_back ("connect"); }
    int GetGmPlayerNode (int player) override { return 900 + player; }
    juce::String GetMidiOutputName (int device, int port) override
    {
        return "MIDI " + juce::String (device) + ":" + juce::String (port);
    }
    juce::String GetNodeName (int) override { return nodeName; }
    void RemoveNodeConnections (int node) override { log.push_back ("remove " + juce::String (node)); }
    void NoteActivity (int track, int velocity) override { activity.push_back ({track, velocity}); }
    void MarkStripChanged (int track, int) override { stripChanges.push_back (track); }
    int AssignTrackOutput (int, int port) override
    {
        log.push_back ("plugin " + juce::String (port));
        // Simulates an assignment that fails halfway: the source is overwritten before -1 is
        // returned, so a test can check that the caller restores it. With the default of -1 the
        // unit stays as it was.
        if (failedPluginSource >= 0)
            unit.sources[0] = failedPluginSource;
        return -1;
    }
    void AssignTrackMidiOutput (int, int port) override { log.push_back ("midi " + juce::String (port)); }
    void StartPluginLoad (const juce::String& instrument, const juce::String& path, int, int, int, int, int) override
    {
        // Only instrument and path are recorded; the numbers passed along are dropped.
        log.push_back ("load " + instrument + " " + path);
    }

    // Returns copies in sending order, so positions count within one kind and not within the full
    // list.
    std::vector<TSent> Of (const juce::String& kind) const
    {
        std::vector<TSent> out;
        for (const auto& s : sent)
            if (s.kind == kind)
                out.push_back (s);
        return out;
    }
};

// Answers are used up from the front, one per question. When the queue is empty the reply is no,
// so an unexpected question cannot crash the test.
class CScriptedPrompt : public IPrompt
{
public:
    std::deque<bool> answers;
    std::vector<juce::String> asked;
    int alerts = 0;
    bool AskYesNo (const juce::String& title, const juce::String& message) override
    {
        // Recorded before the queue is checked, so questions without a prepared answer show up as
        // well, in the form title, bar, message.
        asked.push_back (title + "|" + message);
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void PlayAlertSound() override { ++alerts; }
};
} // namespace kantorel::test
