// Applying an instrument entry of an output's definition to a track or to one voice:
// names, staff type, clefs and lines, the drum map, the playback tables, programs, and
// the question whether a voice becomes the way the track plays an articulation.

#include "items/ItemOps.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackWalks.h"

#include <set>

namespace kantorel
{
namespace
{
// Ports from 2000 up have their note names read into the drum map; ports below 3000 may have a
// preset loaded.
constexpr int kFirstPlugin = 2000, kNodePort = 3000;
bool IsPercussionClefCode (int c)
{
    return c == 11 || c == 12;
}

// The articulation record and name of an entry's code; -1 for a code that names none.
int ArticulationRecordOfCode (int code, juce::String& name)
{
    // Codes 21 to 23 are tested first and have records of their own. Any other code is one-based,
    // so code 1 gives record 0. For a result of -1 the name is left unchanged.
    switch (code)
    {
        case 21: name = "pizz"; return 63;
        case 22: name = "arco"; return 62;
        case 23: name = "legato"; return 61;
        default: break;
    }
    if (code - 1 >= 0 && code - 1 < kStoredArticulations)
    {
        name = ArticulationEntryName (code - 1);
        return code - 1;
    }
    return -1;
}
} // namespace

juce::String ArticulationQuestion (int part)
{
    // AssignInstrument joins these pieces around the articulation's name to make one question.
    switch (part)
    {
        case 0: return "The instrument assigned to this voice can be used as the articulation";
        case 1: return ": ";
        case 2: return "Do you want to force this track's ";
        default: return {};
    }
}

int CTrack::GetOutputDefinitionFlag()
{
    auto* link = PlaybackLink();
    // Without a playback link the answer is 0, the same as for a definition whose flag is not set.
    return link != nullptr ? link->GetDefinitionProgramFlag (voices[0].deviceId, voices[0].libraryIndex) : 0;
}

int CTrack::MapControllerValue (int voice, int value)
{
    auto* link = PlaybackLink();
    const int v = std::clamp (voice, 0, kNumVoices - 1);
    // The device is that of voice 0 while the library is the voice's own. Without a link the value
    // passes through unchanged.
    return link != nullptr ? link->MapControllerValue (voices[0].deviceId, voices[v].libraryIndex, value) : value;
}

void CTrack::AssignInstrument (int port, int voice, int instrument, bool loadPreset, bool apply)
{
    auto* link = PlaybackLink();
    // A voice of -1 means the whole track; other values have to name an existing voice.
    if (link == nullptr || (voice != -1 && (voice < 0 || voice >= kNumVoices)))
        return;
    // From here v is a usable array index, while voice keeps the -1 that tells a whole track from
    // voice 0.
    const int v = std::max (voice, 0);
    const int L = voices[v].libraryIndex;
    TInstrumentInfo entry;
    if (instrument == -1)
    {
        // An instrument of -1 is looked up by the name of voice 0. This uses the voice's sound id,
        // so it has to come before the ids are cleared below.
        if (!link->FindDefinitionInstrument (entry, port, L, GetVoiceNameFillTable (0), soundId[v]))
            return;
    }
    else if (!link->HasDeviceDefinition (port, L) || !link->GetDefinitionInstrument (port, L, instrument, entry))
    {
        if (GetName (true).isEmpty())
            SetName ("Default");
        int number = 0;
        juce::String programName;
        if (link->CountDefinitionPrograms (port, L) > 0 && link->GetDefinitionProgram (port, L, 0, number, programName))
            for (int w = 0; w < kNumVoices; ++w)
            {
                // The part above the low byte comes from the definition's first program, while
                // each voice keeps its own low byte: 0x0105 and a patch of 0x0020 give 0x0120. A
                // negative number is stored but not passed to SetVoicePatchId.
                voices[w].patchId = (number & ~0xff) | (voices[w].patchId & 0xff);
                if (number >= 0)
                    SetVoicePatchId (w, voices[w].patchId, true);
            }
        return;
    }

    const auto portName = link->GetPortName (port);
    // The voices' sound ids are the definition's to set again.
    for (auto& ids : soundId)
        std::fill (std::begin (ids), std::end (ids), (int16_t) 0);

    if (loadPreset && entry.name.isNotEmpty() && voices[0].node != -1 && (port < kNodePort || portName == "ARIA Player"))
    {
        // The path is taken from the narrowest level that has a name: group, then section, then
        // submenu.
        auto path = link->GetGroupName (port, entry.menu, entry.subMenu, entry.section, entry.group, L);
        if (path.isEmpty())
            path = link->GetSectionName (port, entry.menu, entry.subMenu, entry.section, L);
        if (path.isEmpty())
            path = link->GetSubMenuName (port, entry.menu, entry.subMenu, L);
        // One leading digit and then one leading space are cut off, so "3 Strings" becomes
        // "Strings".
        if (path.isNotEmpty() && juce::CharacterFunctions::isDigit (path[0]))
            path = path.substring (1);
        if (path.startsWithChar (' '))
            path = path.substring (1);
        link->StartPluginLoad (entry.name, path, index, voices[0].channel, voices[0].node, voices[0].deviceId, L);
    }

    if (apply)
    {
        // The entry takes over the voice's present channel, so applying it does not move the voice
        // to the definition's channel.
        entry.channel = voices[v].channel;
        ApplyInstrumentEntry (voice, entry);
        SetVoiceLibraryIndex (voice, L);
        SetVoiceName (v, entry.name);
        // Only voices after the first are offered as an articulation. The first code must name a
        // record for the question to appear, but a yes applies to every code of the entry that has
        // one.
        if (voice > 0 && entry.articulations[0] != 0)
        {
            juce::String name;
            if (ArticulationRecordOfCode (entry.articulations[0], name) >= 0)
            {
                const auto message = ArticulationQuestion (0) + ArticulationQuestion (1) + name + "\n" +
                                     ArticulationQuestion (2) + name + " articulation to use this voice?";
                if (AskYesNo (message, {}))
                    for (int code : entry.articulations)
                    {
                        juce::String mark;
                        const int record = code != 0 ? ArticulationRecordOfCode (code, mark) : -1;
                        if (record < 0)
                            continue;
                        auto& p = articulationTable.entries[record];
                        link->FindArticulationSwitch (soundId[v], voices[0].deviceId, L, GetVoiceNameFillTable (v),
                                                      mark, p);
                        // The stored voice number is one-based, so v = 2 is written as 3. The key,
                        // controller and program switches found by the lookup are set back to -1,
                        // which leaves the voice number to select the sound.
                        p.voiceNumber = (int8_t) (v + 1);
                        p.keySwitch0 = p.keySwitch1 = -1;
                        p.ctrlNum0 = p.ctrlNum1 = -1;
                        p.prgSwitch0 = p.prgSwitch1 = -1;
                    }
            }
        }
        if (voice <= 0)
        {
            SetName (entry.displayName.isNotEmpty() ? entry.displayName : entry.name);
            SetAbbreviation (entry.abbreviation);
            ApplyArticulationDefinitions();
            if (port >= kFirstPlugin)
            {
                std::vector<TNoteNameInfo> list;
                if (link->GetNoteNameList (voices[0].deviceId, L, entry.name, soundId[0], list))
                {
                    int filled = 0;
                    std::set<int> used;
                    // The lambda does not check for room itself; both callers test filled against
                    // kNumDrumParts first. The slot's channel is left alone, and used keeps a
                    // pitch from filling two slots.
                    const auto take = [&] (const TNoteNameInfo& e) {
                        auto& part = drumMap[filled++];
                        part.pitch = (int16_t) e.pitch;
                        part.head = (int16_t) (e.headType & 0x3f);
                        part.staffPos = (int16_t) e.staffPos;
                        part.voice = (int16_t) std::clamp (e.voice, 0, kNumVoices - 1);
                        used.insert (e.pitch);
                    };
                    if (IsDrums())
                    {
                        // On a drum track the pitches already written take slots first, in rising
                        // order, so a long list cannot push them out. The remaining names follow
                        // in list order.
                        std::set<int> written;
                        ForEachTrackHead (*this, [&] (CTrkBar&, CRawNote& n, int h) { written.insert (n.Head (h).pitch); });
                        for (int pitch : written)
                            for (const auto& e : list)
                                if (e.pitch == pitch && filled < kNumDrumParts && used.count (pitch) == 0)
                                    take (e);
                    }
                    for (const auto& e : list)
                        if (filled < kNumDrumParts && e.pitch >= 0 && e.pitch <= 127 && used.count (e.pitch) == 0)
                            take (e);
                    if (IsDrums())
                        ApplyDrumMap();
                }
            }
        }
    }
    // The setup is sent and the pitch offset set even when apply is false, so a call without it
    // still reaches the output.
    SendVoiceSetup();
    if (voice == -1)
        SetVoicePitch (-1, entry.pitchOffset);
    else
        SetVoicePitch (v, entry.pitchOffset);
}

void CTrack::ApplyInstrumentEntry (int voice, const TInstrumentInfo& entry)
{
    // Both -1 and 0 count as the whole track: names, range, transposition and the default drum map
    // change only then.
    const bool whole = voice <= 0;
    const int v = std::clamp (voice, 0, kNumVoices - 1);
    // The old offset and clef are kept because the code below overwrites them, and the clef change
    // and transposition further down compare with them.
    const int oldOffset = voices[0].pitch;
    const int oldClef = clef;
    if (whole)
    {
        SetName (entry.displayName.isNotEmpty() ? entry.displayName : entry.name);
        SetAbbreviation (entry.abbreviation);
        rangeLow = std::clamp (entry.lowNote, 0, 127);
        rangeHigh = std::clamp (entry.highNote, 0, 127);
        transposeSteps = std::clamp (entry.transposeSteps, -48, 48);
        SetVoiceStemDirection (voice, 0);
        SetVoicePitch (voice, entry.pitchOffset);
        LoadDefaultDrumMap();
    }
    // A percussion clef decides before the grand staff flag does. The staves get the type before
    // SetClef runs, which reads it to fill the extra clefs.
    trackType = IsPercussionClefCode (entry.clef) ? kDrumTrack : entry.grandStaff ? 1 : 0;
    SetStaffTrackType (trackType, true);
    SetClef (entry.clef, true);
    SetTransposeClef (entry.transposeClef);
    ApplyClefStaffDefaults();
    // The clef defaults may have chosen another line map and hidden the meters, so both are set
    // again here. The entry's own line count then has the last word.
    SetLineMap (1984, true);
    drawFlags = (uint8_t) (drawFlags | kDrawMeters | kDrawFillRests);
    // The index is the number of lines and equals the number of bits set: 256 has one, 384 two,
    // 896 three and 960 four. Index 0, and any value out of range, gives the five of 1984.
    static constexpr int kLineMaps[5] = {1984, 256, 384, 896, 960};
    SetLineMap (entry.staffLines >= 0 && entry.staffLines < 5 ? kLineMaps[entry.staffLines] : 1984, true);
    // An entry with clef 11 and a key of its own has a single drum. The whole map is reset,
    // channels included, and slot 0 gets the key, replacing the kit loaded above.
    if (entry.clef == 11 && entry.drumKey >= 0 && entry.drumKey <= 127)
    {
        for (auto& part : drumMap)
            part = TDrumPart{};
        drumMap[0].pitch = (int16_t) entry.drumKey;
    }
    // SetTransposeClef puts clef back after its work, so the comparison sees the entry's clef. The
    // first cell gets the old clef to work out the change.
    if (score != nullptr && !score->GetBars().IsEmpty() && clef != oldClef && cells.Count() > 0)
        cells[0].ApplyClefChange (0, 0, oldClef);
    if (!IsDrums() && !IsTablature() && voices[0].pitch != oldOffset)
    {
        // Written pitch plus offset stays the same: going from offset 0 to -2 gives a delta of 2,
        // so a written 60 becomes 62. Drums and tablature are left out, as their numbers stand for
        // keys and strings.
        const int delta = oldOffset - voices[0].pitch;
        for (int c = 0; c < cells.Count(); ++c)
        {
            auto& cell = cells[c];
            if (!cell.HasBuffer())
                continue;
            TransposeCellNotes (cell, delta);
            // The rests are placed anew after the notes have moved, and the changed items are
            // updated last.
            for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
                if (i->type == ItemType::kRest)
                    cell.OffsetRestForVoices (*i);
            cell.UpdateChangedItems (3);
        }
    }
    // Channel 9, counted from zero, is the percussion channel of General MIDI. This case goes
    // first, so for such a track the entry's channel is not used.
    if (IsDrums() && voices[0].node == -1)
        SetVoiceChannel (-1, 9);
    else if (entry.channel != -1)
        SetVoiceChannel (voice, entry.channel);
    if (entry.program >= 0)
        SetVoicePatchId (voice, (entry.bank & ~0xff) | (entry.program & 0xff), true);
    SetVoicePitch (voice, entry.pitchOffset);
    for (int w = 0; w < kNumVoices; ++w)
        if (w != v && voices[w].channel == voices[v].channel && voices[w].patchId != -1 && voice != -1)
            voices[w].patchId = -1;
    auto* link = PlaybackLink();
    if (link == nullptr || !link->HasDeviceDefinition (voices[0].deviceId, voices[0].libraryIndex) ||
        link->GetDefinitionProgramFlag (voices[0].deviceId, voices[0].libraryIndex) == 0)
        for (auto& tv : voices)
            tv.patchId = (tv.patchId & ~0xff) | 0xff;
}

void CTrack::ApplyArticulationDefinitions()
{
    articulationTable.Init (true);
    auto* link = PlaybackLink();
    GetVoiceNameFillTable (0);
    // Only voice 0 supplies the name, sound id and library, so the table describes the track's
    // main instrument. Without a link the entries stay as Init left them.
    if (link != nullptr)
        for (int a = 0; a < kStoredArticulations; ++a)
            link->FindArticulationSwitch (soundId[0], voices[0].deviceId, voices[0].libraryIndex, GetVoiceName (0),
                                          ArticulationEntryName (a), articulationTable.entries[a]);
    expressionTable.Init (false);
    for (auto& e : expressionTable.entries)
        e = TPlayback{};
    auto& e = expressionTable.entries;
    // These defaults are in place before the lookup below, so they are what remains when there is
    // no link.
    e[0].flags = 4, e[0].velValue = 30;
    e[1].flags = 6, e[1].durValue = 50, e[1].velValue = 30;
    e[2].flags = 6, e[2].durValue = 0, e[2].velValue = 30;
    e[9].flags = 2, e[9].durValue = 50;
    e[10].flags = 2, e[10].durValue = 0;
    e[15].flags = 1, e[15].attackFromValue = -90, e[15].attackToValue = 0;
    static const char* kExpressions[6] = {"Marcato", "Staccato", "arco", "pizz", "legato", "slur"};
    if (link != nullptr)
        for (int x = 0; x < 6; ++x)
            link->FindArticulationSwitch (soundId[0], voices[0].deviceId, voices[0].libraryIndex, GetVoiceName (0),
                                          kExpressions[x], e[x]);
    // Entry 5 is always a copy of entry 4, so the slur plays as legato does and whatever the
    // lookup stored for it is replaced.
    e[5] = e[4];
    for (int x = 0; x < TPlaybackTable::kEntries; ++x)
        if (x != 5 && (x == 2 || e[x].durValue < 1))
        {
            e[x].flags = (uint8_t) (e[x].flags + 2);
            e[x].durValue = 0;
        }
}
} // namespace kantorel
