// A track's names, voice output settings, outputs and routing unit, mute and solo, the
// audition of a note, the definition's menus, and the programs and controllers it sends.

#include "items/Utf8Field.h"
#include "model/NoteOffClock.h"
#include "model/Score.h"
#include "model/Track.h"

#include <juce_core/juce_core.h>

namespace kantorel
{
namespace
{
constexpr int kFirstPlugin = 2000;
constexpr uint8_t kVoiceMuteBit = 0x01, kVoiceSoloBit = 0x02;

int GetterVoice (int voice)
{
    return std::clamp (voice, 0, CTrack::kNumVoices - 1);
}
bool IsVoice (int voice)
{
    return voice >= 0 && voice < CTrack::kNumVoices;
}
// The voices a setter changes: all eight for -1, one for 0 to 7, none otherwise.
template <typename F>
void ForVoices (int voice, F&& f)
{
    if (voice == -1)
        for (int v = 0; v < CTrack::kNumVoices; ++v)
            f (v);
    else if (IsVoice (voice))
        f (voice);
}
// The link when there is a MIDI object to send to.
IPlaybackLink* Midi()
{
    auto* link = PlaybackLink();
    return link != nullptr && link->HasMidi() ? link : nullptr;
}
juce::String Field (const char* field)
{
    return ReadUtf8Field (field, CTrack::kNameBytes);
}
} // namespace

// ---- names

juce::String CTrack::GetName (bool raw) const
{
    const auto text = Field (name);
    if (text.isEmpty() && !raw)
        return "Track " + juce::String (uniqueId + 1);
    return text;
}

juce::String CTrack::GetAbbreviation (bool raw) const
{
    const auto text = Field (abbr);
    if (text.isEmpty() && !raw)
        return "Track " + juce::String (uniqueId + 1);
    return text;
}

juce::String CTrack::GetShortName (bool fallback) const
{
    const auto text = Field (shortName);
    return text.isEmpty() && fallback ? GetName (true) : text;
}

juce::String CTrack::GetVoiceName (int voice) const
{
    return Field (voiceNames[GetterVoice (voice)]);
}

juce::String CTrack::GetVoiceNameFillTable (int voice)
{
    auto* table = VoiceNameTable();
    for (int v = 0; v < kNumVoices; ++v)
        table[v] = Field (voiceNames[v]);
    return GetVoiceName (voice);
}

void CTrack::CopyVoiceName (int voice, char* buffer)
{
    GetVoiceNameFillTable (voice);
    CopyUtf8Field (GetVoiceName (voice), buffer, kNameBytes);
}

void CTrack::SetName (const juce::String& text)
{
    CopyUtf8Field (text, name, kNameBytes);
}
void CTrack::SetAbbreviation (const juce::String& text)
{
    CopyUtf8Field (text, abbr, kNameBytes);
}
void CTrack::SetShortName (const juce::String& text)
{
    CopyUtf8Field (text, shortName, kNameBytes);
}
void CTrack::SetVoiceName (int voice, const juce::String& text)
{
    if (voice == -1)
        voice = 0;
    if (IsVoice (voice))
        CopyUtf8Field (text, voiceNames[voice], kNameBytes);
}

// ---- voice output settings

void CTrack::SetVoiceProgram (int voice, int program)
{
    ForVoices (voice, [&] (int v) { voices[v].patchId = (voices[v].patchId & ~0xff) | (program & 0xff); });
}

void CTrack::SetVoiceBank (int voice, int bank, bool send)
{
    ForVoices (voice, [&] (int v) {
        auto& tv = voices[v];
        tv.patchId = (bank & ~0xff) | (tv.patchId & 0xff);
        if (bank != -1 && send)
            if (auto* midi = Midi())
                midi->SendProgramChange (GetOutputId(), tv.port, tv.channel, tv.patchId, 1);
    });
}

int CTrack::GetVoiceProgram (int voice) const
{
    return (int8_t) (voices[GetterVoice (voice)].patchId & 0xff);
}
int CTrack::GetVoiceBank (int voice) const
{
    return voices[GetterVoice (voice)].patchId | 0xff;
}
int CTrack::GetVoicePatchId (int voice) const
{
    return voices[GetterVoice (voice)].patchId;
}

void CTrack::SetVoiceVolume (int voice, int value, bool send)
{
    if (value < -1 || value > 127)
        return;
    ForVoices (voice, [&] (int v) { voices[v].volume = (int8_t) value; });
    if (value != -1 && send && (voice == -1 || IsVoice (voice)))
    {
        const int v = std::max (voice, 0);
        SendControllerToVoice (v, GetVolumeController (v), value);
    }
}

void CTrack::SetVoicePan (int voice, int value, bool send)
{
    if (value < -1 || value > 127)
        return;
    ForVoices (voice, [&] (int v) { voices[v].pan = (int8_t) value; });
    if (value != -1 && send && (voice == -1 || IsVoice (voice)))
        SendControllerToVoice (std::max (voice, 0), 10, value);
}

int CTrack::GetVoiceVolume (int voice) const
{
    return voices[GetterVoice (voice)].volume;
}
int CTrack::GetVoicePan (int voice) const
{
    return voices[GetterVoice (voice)].pan;
}
int CTrack::GetVoiceChannel (int voice) const
{
    return voices[GetterVoice (voice)].channel;
}
int CTrack::GetVoicePitch (int voice) const
{
    return voices[GetterVoice (voice)].pitch;
}
int CTrack::GetVoicePort (int voice) const
{
    return voices[GetterVoice (voice)].port;
}

void CTrack::SetVoiceStemDirection (int voice, int direction)
{
    ForVoices (voice, [&] (int v) { stemDirection[v] = direction; });
}
int CTrack::GetVoiceStemDirection (int voice) const
{
    return stemDirection[GetterVoice (voice)];
}

void CTrack::SendVoiceEffects()
{
    const auto& v0 = voices[0];
    SendControllerToVoice (0, 91, v0.reverb);
    SendControllerToVoice (0, 93, v0.chorus);
    SendControllerToVoice (0, 1, v0.modulation);
    SendControllerToVoice (0, 11, v0.expression);
}

int CTrack::GetVolumeController (int voice)
{
    if (volumeController != -1)
        return volumeController;
    auto* link = PlaybackLink();
    if (link == nullptr)
        return -1;
    const int v = GetterVoice (voice);
    return link->GetVolumeController (voices[0].deviceId, voices[v].libraryIndex, GetVoiceName (v), soundId[0]);
}

int CTrack::GetSustainController (int voice)
{
    auto* link = PlaybackLink();
    if (link == nullptr)
        return -1;
    const int v = GetterVoice (voice);
    return link->FindSustainController (voices[0].deviceId, voices[v].libraryIndex, GetVoiceName (v), soundId[v]);
}

bool CTrack::GetInstrumentArticulationFlag (int voice)
{
    auto* link = PlaybackLink();
    const int v = GetterVoice (voice);
    return link != nullptr &&
           link->GetEntryArticulationFlag (voices[0].deviceId, voices[v].libraryIndex, GetVoiceName (v), soundId[v]);
}

juce::String CTrack::GetVoicePatchName (int voice)
{
    const int v = GetterVoice (voice);
    auto* link = PlaybackLink();
    if (voices[0].deviceId == -1 || voices[v].patchId == -1 || link == nullptr)
        return "None";
    juce::String number, text;
    const int patch = voices[v].patchId;
    if (!link->GetProgramName (voices[0].deviceId, voices[v].libraryIndex, voices[v].channel, patch | 0xff,
                               patch & 0xff, number, text) ||
        text.isEmpty())
        return "None";
    return text;
}

juce::String CTrack::GetVoiceBankName (int voice)
{
    const int v = GetterVoice (voice);
    auto* link = PlaybackLink();
    if (voices[0].deviceId == -1 || link == nullptr)
        return "None";
    const int want = voices[v].patchId | 0xff;
    const int count = link->CountDefinitionPrograms (voices[0].deviceId, voices[v].libraryIndex);
    for (int n = 0; n < count; ++n)
    {
        int number = 0;
        juce::String text;
        if (link->GetDefinitionProgram (voices[0].deviceId, voices[v].libraryIndex, n, number, text) && number == want)
            return text;
    }
    return "None";
}

// ---- outputs and the routing unit

int CTrack::GetOutputId() const
{
    if (voices[0].deviceId < kFirstPlugin)
        return voices[0].deviceId;
    const auto* unit = GetRoutingUnit();
    if (unit == nullptr)
        return -1;
    return kFirstPlugin + unit->sources[0];
}

TInsert* CTrack::GetRoutingUnit() const
{
    auto* link = PlaybackLink();
    if (link == nullptr || !link->HasGraph() || insertIndex < 0)
        return nullptr;
    return link->GetRoutingUnit (insertIndex);
}

void CTrack::SetOutputDevice (int device)
{
    if (device < 2)
        if (auto* unit = GetRoutingUnit())
        {
            unit->Disconnect();
            std::fill (std::begin (unit->sources), std::end (unit->sources), -1);
            unit->Connect();
            const int node = device >= 0 ? PlaybackLink()->GetGmPlayerNode (device) : -1;
            if (node != -1)
                unit->AddSource (node);
            unit->instrumentNode = node;
            unit->changed = true;
        }
    for (auto& v : voices)
        v.deviceId = device;
}

void CTrack::SetVoiceNode (int node)
{
    for (auto& v : voices)
        v.node = node;
}

juce::String CTrack::GetOutputName (int port)
{
    auto* link = PlaybackLink();
    if (link == nullptr)
        return {};
    if (voices[0].node == -1)
        return link->GetMidiOutputName (voices[0].deviceId, port);
    auto text = link->GetNodeName (voices[0].node);
    if (text.isEmpty())
    {
        link->RemoveNodeConnections (voices[0].node);
        return {};
    }
    return text.replace ("Vienna Ensemble Pro", "VE PRO").replace ("Vienna Instruments Pro", "VI PRO");
}

int CTrack::GetPluginPortCount() const
{
    const auto* unit = GetRoutingUnit();
    if (unit == nullptr || unit->sources[0] == -1 || unit->kind != TInsert::kTrackKind)
        return 0;
    return PlaybackLink()->GetPluginPortCount (unit->sources[0]);
}

juce::String CTrack::GetPluginProgramName() const
{
    if (GetPluginPortCount() <= 0)
        return {};
    return PlaybackLink()->GetPluginProgramDisplayName (voices[0].node, voices[0].port);
}

void CTrack::ShowPluginWindow() const
{
    if (auto* link = PlaybackLink(); link != nullptr && voices[0].node != -1)
        link->ShowPluginWindow (voices[0].node);
}

void CTrack::SendShortMessage (int status, int data1, int data2)
{
    if (auto* midi = Midi())
        midi->SendShortMessage (GetOutputId(), voices[0].port, status + (voices[0].channel & 15), data1, data2);
}

void CTrack::PlayNote (int pitch, int velocity, int voice, bool withNoteOff)
{
    auto* midi = Midi();
    if (midi == nullptr)
        return;
    const auto& tv = voices[GetterVoice (voice)];
    const int sounding = pitch + tv.pitch + GetTransposeOffset();
    // A pitch the MIDI protocol cannot carry is not sent.
    if (sounding < 0 || sounding > 127)
        return;
    const int output = GetOutputId();
    const int channel = tv.channel & 15;
    midi->SendShortMessage (output, tv.port, 0x90 | channel, sounding, std::clamp (velocity, 0, 127));
    midi->NoteActivity (index, velocity);
    if (withNoteOff)
    {
        TPendingNoteOff off;
        off.outputId = output;
        off.port = tv.port;
        off.channel = channel;
        off.pitch = sounding;
        off.track = index;
        off.groupBus = groupBus;
        off.due = NoteOffClockNow() + 50;
        QueueNoteOff (off);
    }
}

// ---- mute and solo

namespace
{
// One step of SetMute or SetSolo: bit is the track's bit, voiceBit the voice's; the
// result is the effective state afterwards.
bool SetVoiceState (CTrack& t, int voice, bool on, uint8_t bit, uint8_t voiceBit)
{
    if (voice == -1)
    {
        t.displayFlags = (uint8_t) (on ? t.displayFlags | bit : t.displayFlags & ~bit);
        for (auto& v : t.voices)
            v.voiceSoloMute = 0;
        return on;
    }
    const bool trackBit = (t.displayFlags & bit) != 0;
    if (!IsVoice (voice) || voice >= t.numVoices)
        return trackBit;
    auto& state = t.voices[voice].voiceSoloMute;
    const bool effective = trackBit || (state & voiceBit) != 0;
    if (on != effective)
        state ^= voiceBit;
    return trackBit || (state & voiceBit) != 0;
}
} // namespace

bool CTrack::SetMute (int voice, bool on)
{
    const bool result = SetVoiceState (*this, voice, on, kMute, kVoiceMuteBit);
    // Muting unsolos; the unsolo never mutes, so this goes one level deep only.
    if (result)
        SetVoiceState (*this, voice, false, kSolo, kVoiceSoloBit);
    return result;
}

bool CTrack::SetSolo (int voice, bool on)
{
    const bool result = SetVoiceState (*this, voice, on, kSolo, kVoiceSoloBit);
    if (result)
        SetVoiceState (*this, voice, false, kMute, kVoiceMuteBit);
    return result;
}

bool CTrack::IsMuted (int voice) const
{
    if (voice == -1 || (displayFlags & kMute) != 0)
        return (displayFlags & kMute) != 0;
    return IsVoice (voice) && voice < numVoices && (voices[voice].voiceSoloMute & kVoiceMuteBit) != 0;
}

bool CTrack::IsSoloed (int voice) const
{
    if (voice == -1 || (displayFlags & kSolo) != 0)
        return (displayFlags & kSolo) != 0;
    return IsVoice (voice) && voice < numVoices && (voices[voice].voiceSoloMute & kVoiceSoloBit) != 0;
}

void CTrack::SaveMuteSoloState()
{
    savedMute = (displayFlags & kMute) != 0;
    savedSolo = (displayFlags & kSolo) != 0;
    for (int v = 0; v < kNumVoices; ++v)
        savedVoiceStates[v] = voices[v].voiceSoloMute;
}

void CTrack::RestoreMuteSoloState()
{
    displayFlags = (uint8_t) ((displayFlags & ~(kMute | kSolo)) | (savedMute ? kMute : 0) | (savedSolo ? kSolo : 0));
    for (int v = 0; v < kNumVoices; ++v)
        voices[v].voiceSoloMute = (uint8_t) savedVoiceStates[v];
}

// ---- the definition's menus

int CTrack::BuildControllerMenu (int voice, std::vector<TMenuEntry>& menu)
{
    auto* link = PlaybackLink();
    const int v = GetterVoice (voice);
    GetVoiceNameFillTable (v);
    std::vector<TNamedNumber> list;
    if (link == nullptr ||
        !link->GetControllerList (voices[0].deviceId, voices[v].libraryIndex, GetVoiceName (v), soundId[v], list))
        return 0;
    int added = 0;
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k].name.isNotEmpty())
        {
            menu.push_back ({1000 + (int) k, list[k].name, list[k].number != -1, false, list[k].separator});
            ++added;
        }
    return added;
}

int CTrack::BuildKeySwitchMenu (int voice, std::vector<TMenuEntry>& menu)
{
    auto* link = PlaybackLink();
    const int v = GetterVoice (voice);
    GetVoiceNameFillTable (v);
    std::vector<TNamedNumber> list;
    if (link == nullptr ||
        !link->GetKeySwitchList (voices[0].deviceId, voices[v].libraryIndex, GetVoiceName (v), soundId[v], list))
        return 0;
    for (size_t k = 0; k < list.size(); ++k)
        menu.push_back ({2000 + (int) k, list[k].name, list[k].number != -1, false, false});
    return (int) list.size();
}

int CTrack::BuildNoteNameMenu (int voice, int currentNote, std::vector<TMenuEntry>& menu)
{
    auto* link = PlaybackLink();
    const int v = GetterVoice (voice);
    GetVoiceNameFillTable (v);
    std::vector<TNoteNameInfo> list;
    if (link == nullptr ||
        !link->GetNoteNameList (voices[0].deviceId, voices[v].libraryIndex, GetVoiceName (v), soundId[v], list))
        return 0;
    for (const auto& e : list)
        menu.push_back ({3000 + e.pitch, e.name, e.pitch != -1, currentNote >= 0 && e.pitch == currentNote, e.separator});
    return (int) list.size();
}

// ---- output setup and controller sends

void CTrack::SetOutputPort (int port, int libraryIndex, int channel, int voice)
{
    SetOutputDevice (-1);
    SetVoiceNode (-1);
    TInsert* unit = GetRoutingUnit();
    if (unit == nullptr)
        unit = CreateTrackInsert();
    if (unit == nullptr || port == -1)
    {
        for (auto& v : voices)
            v.channel = 0, v.libraryIndex = 0;
        sourceBus = 0;
        if (unit != nullptr)
        {
            unit->Disconnect();
            unit->sources[0] = 0;
            unit->sources[1] = 1;
            unit->Connect();
            unit->Disconnect();
        }
        return;
    }
    if (channel != -1)
        SetVoiceChannel (voice, channel);
    if (libraryIndex != -1)
        SetVoiceLibraryIndex (-1, libraryIndex);
    auto* link = PlaybackLink();
    if (port < kFirstPlugin)
        link->AssignTrackMidiOutput (index, port);
    else if (link->AssignTrackOutput (index, port) == -1 && unit->sources[0] != -1)
        SetOutputDevice (0);
}

TInsert* CTrack::CreateTrackInsert()
{
    insertIndex = -1;
    groupBus = -1;
    auto* link = PlaybackLink();
    if (link == nullptr || !link->HasGraph())
        return nullptr;
    link->SetStripGroupBus (index, -1, false);
    const int made = link->CreateRoutingUnit();
    if (made < 0)
        return nullptr;
    insertIndex = made;
    return GetRoutingUnit();
}

void CTrack::SetSourceBus (int bus)
{
    if (auto* unit = GetRoutingUnit())
    {
        // The bus is a pair of the source's output channels; the sources stay the nodes.
        unit->Disconnect();
        unit->channels[0] = 2 * bus;
        unit->channels[1] = 2 * bus + 1;
        unit->Connect();
    }
    sourceBus = bus;
}

void CTrack::SetGroupBus (int bus, bool repaint)
{
    groupBus = bus;
    if (auto* link = PlaybackLink())
        link->SetStripGroupBus (index, bus, repaint);
}

void CTrack::SetEffectEnabled (int slot, bool on)
{
    auto* unit = GetRoutingUnit();
    if (unit == nullptr || slot < 0 || slot >= TInsert::kNumEffects)
        return;
    unit->bypassed[slot] = true;
    unit->Disconnect();
    unit->bypassed[slot] = !on;
    unit->Connect();
}

void CTrack::SetVoiceChannel (int voice, int channel)
{
    if (channel > 15)
        return;
    ForVoices (voice, [&] (int v) { voices[v].channel = (uint8_t) std::max (channel, 0); });
}

void CTrack::SetVoiceLibraryIndex (int voice, int libraryIndex)
{
    ForVoices (voice, [&] (int v) { voices[v].libraryIndex = std::max (0, libraryIndex); });
}

void CTrack::SetVoicePitch (int voice, int offset)
{
    ForVoices (voice, [&] (int v) { voices[v].pitch = (int8_t) std::clamp (offset, -127, 127); });
}

void CTrack::SetVoicePorts (int port)
{
    for (auto& v : voices)
        v.port = port;
}

void CTrack::SetVoicePatchId (int voice, int patch, bool send)
{
    if (voice != -1 && !IsVoice (voice))
        return;
    ForVoices (voice, [&] (int v) { voices[v].patchId = patch; });
    if (!send || patch == -1)
        return;
    if (auto* midi = Midi())
    {
        const auto& tv = voices[std::max (voice, 0)];
        midi->SendProgramChange (GetOutputId(), tv.port, tv.channel, patch, 1);
    }
}

void CTrack::SetVoiceEffectLevel (int voice, int controller, int value, bool send)
{
    if (value < -1 || value > 127)
        return;
    ForVoices (voice, [&] (int v) {
        auto& tv = voices[v];
        switch (controller)
        {
            case 91: tv.reverb = (int8_t) value; break;
            case 93: tv.chorus = (int8_t) value; break;
            case 11: tv.expression = (int8_t) value; break;
            case 1: tv.modulation = (int8_t) value; break;
            default: return;
        }
        if (send && value != -1)
            SendControllerToVoice (v, controller, value);
    });
}

int CTrack::GetVoiceEffectLevel (int controller) const
{
    switch (controller)
    {
        case 91: return voices[0].reverb;
        case 93: return voices[0].chorus;
        case 11: return voices[0].expression;
        case 1: return voices[0].modulation;
        default: return 0;
    }
}

void CTrack::SendControllerToVoice (int voice, int controller, int value)
{
    if (value < 0 || value > 127 || controller < 0 || controller > 127)
        return;
    auto* midi = Midi();
    if (midi == nullptr)
        return;
    const int v = GetterVoice (voice);
    if (controller == 7)
        value = std::clamp (midi->MapControllerValue (voices[0].deviceId, voices[v].libraryIndex, value), 0, 127);
    midi->SendShortMessage (GetOutputId(), voices[v].port, 0xB0 | (voices[v].channel & 15), controller, value);
}

void CTrack::SendVoiceSetup()
{
    if (auto* midi = Midi())
    {
        const int output = GetOutputId();
        for (int v = 0; v < kNumVoices; ++v)
        {
            const auto& tv = voices[v];
            bool shared = false;
            for (int w = 0; w < v; ++w)
                shared = shared || (voices[w].channel == tv.channel && voices[w].patchId == tv.patchId);
            if (tv.patchId != -1 && !shared)
                midi->SendProgramChange (output, tv.port, tv.channel, tv.patchId, 0);
            const int controller = volumeController != -1
                                       ? volumeController
                                       : midi->GetVolumeController (voices[0].deviceId, tv.libraryIndex,
                                                                    GetVoiceName (v), soundId[0]);
            if (controller != -1)
                SendControllerToVoice (v, controller, tv.volume == -1 ? 100 : tv.volume);
            const int levels[4][2] = {{91, tv.reverb}, {93, tv.chorus}, {1, tv.modulation}, {11, tv.expression}};
            for (const auto& l : levels)
                if (l[1] >= 0 && l[1] <= 127)
                    midi->SendShortMessage (output, tv.port, 0xB0 | (tv.channel & 15), l[0], l[1]);
        }
    }
    if (auto* unit = GetRoutingUnit())
    {
        unit->sendLevels[0] = voices[0].reverb;
        unit->sendLevels[1] = voices[0].chorus;
        unit->sendLevels[2] = voices[0].modulation;
        unit->sendLevels[3] = voices[0].expression;
    }
}
} // namespace kantorel
