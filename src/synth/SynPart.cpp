/*
 * Turns the MIDI state of a part into the figures the voice pool plays from. Setters store the
 * value through the base class, derive pitch, bus attenuation or an offset from it and, where
 * sounding voices must follow, send the pool an update. Notes go straight to the pool or, for a
 * rhythm part, through its drum map, which adapts a copy of the part's voice info for each key.
 * Since derived values read the stored ones, the base call has to come first.
 */
#include "synth/SynPart.h"

#include "synth/SynModule.h"
#include "synth/SynTables.h"

namespace kantorel
{
namespace
{
// The level a drum key sends to the reverb, 0..127.
constexpr uint8_t kDrumReverb[61] = { 127, 127, 63, 63, 63, 0, 63, 63, 32, 32, 127, 127, 127, 127, 127, 31,
                                      127, 32, 127, 31, 127, 127, 127, 127, 127, 127, 127, 63, 127, 63, 127, 127,
                                      127, 95, 95, 127, 127, 95, 127, 127, 100, 100, 63, 63, 127, 127, 63, 63,
                                      95, 95, 95, 127, 127, 95, 127, 63, 127, 127, 95, 95, 95 };

// 960 is the largest attenuation used; RecomputeBuses also gives it to a bus that is switched off.
int Capped (int v) { return v > 960 ? 960 : v; }
} // namespace

MSynPartGs::MSynPartGs (int port, int part, MSynModuleGs* module) : MMidPartGs (port, part, module), synth (module)
{
    Info().port = port;
    Info().part = part;
    // The pool is the module itself, seen through its voice side; the part does not own it.
    pool = module;
}

int MSynPartGs::Reset()
{
    // Holds back the bus updates that the many setters in the base reset would each send; one push
    // follows at the end.
    resettingPart = 1;
    // Only the voice info portion of the part is replaced by defaults. Port and part must be
    // written back at once, because the base reset releases notes through this info.
    static_cast<MSynVoiceInfo&> (*this) = MSynVoiceInfo {};
    Info().port = portIndex;
    Info().part = partIndex;
    tuning = 0;
    for (int& n : soundingNotes)
        n = 0;
    MMidPartGs::Reset();
    // The derived flags are set again before the recompute calls, since the key shift depends on
    // drum.
    Info().drum = rhythmMap != 0;
    Info().mono = playMode == 3;
    RecomputePitch();
    RecomputeKeyShift();
    RecomputeBuses();
    resettingPart = 0;
    PushBusGains();
    pool->PartUpdate (Info(), MSynVoices::kUpdatePitch);
    // The program again (the base reset stores 0 without a program change).
    if (rx[kRxProgramChange])
        SetProgram (program);
    return kSynOk;
}

// Works in attenuations, so volume, master volume and expression add up instead of multiplying. A
// randomPan of 1 or more replaces the pan settings for this computation.
void MSynPartGs::RecomputeBuses (int randomPan)
{
    const MSynConstTables& t = SynTables();
    const int vol = t.volume[controllers[7] & 0x7F] + t.volume[masterVolume & 0x7F] + t.volume[controllers[11] & 0x7F];
    // Master pan and part pan are offsets around 64: 64 and 100 give 100, so left reads entry 100
    // and right entry 28. At 64 both sides read the same entry, and the clamp keeps both indexes
    // in 1..127.
    const int p = randomPan >= 1 ? SynClamp (randomPan, 1, 127) : SynClamp (masterPan + controllers[10] - 64, 1, 127);
    busAttenuation[kDryLeft] = Capped (vol + t.panGs[p]);
    busAttenuation[kDryRight] = Capped (vol + t.panGs[128 - p]);
    busAttenuation[kReverb] = reverbOn && synth->reverbBusesOn
                                  ? Capped (t.send[controllers[91] & 0x7F] + t.send[reverbLevel & 0x7F] + vol + 260)
                                  : 960;
    busAttenuation[kChorus] = chorusOn && synth->chorusBusesOn
                                  ? Capped (t.send[controllers[93] & 0x7F] + t.send[chorusLevel & 0x7F] + vol - 60)
                                  : 960;
}

void MSynPartGs::PushBusGains()
{
    if (! resettingPart)
        pool->PartUpdate (Info(), MSynVoices::kUpdateBusGains);
}

void MSynPartGs::RecomputePitch()
{
    // Coarse tune counts semitones of 100 cents from 64, and fine tune spans about a semitone
    // either way: 8192 * 100 >> 13 is 100, less 100 gives 0.
    tuning = (coarseTune - 64) * 100 + ((fineTune * 100) >> 13) - 100;
    // Master tune is in tenths of a cent. A bend of 12288 with range 2 gives 4096 * 200 >> 13 =
    // 100 cents.
    pitchOffset = masterTune / 10 + (((pitchBend - 8192) * pitchBendRange * 100) >> 13) + tuning;
}

void MSynPartGs::RecomputeKeyShift()
{
    // Drum keys choose the sound, so they are not transposed. Otherwise both shifts centre on 64:
    // 76 and 64 give 12 semitones, limited to 24 either way.
    Info().keyShift = Info().drum ? 0 : SynClamp (MMidPartGs::keyShift + masterKeyShift - 128, -24, 24);
}

// Replaces the GS version without calling it, so the receive switch is tested again here. Velocity
// 0 is passed on before the key range test, so a release is not lost when the range has changed.
int MSynPartGs::NoteOn (const MMidMsg& msg)
{
    if (! rx[kRxNoteMessage])
        return kSynOk;
    const int k = msg.Data (0);
    if (msg.Data (1) == 0)
        return NoteOff (msg);
    if (k < keyRangeLow || k > keyRangeHigh)
        return kSynOk;
    RecomputePitch();
    key = k;
    // Taken before the count is raised, so the first strike of a key carries 0.
    keyCount = soundingNotes[k];
    velocity = MapVelocity (msg.Data (1));
    velocityAttenuation = SynTables().volume[velocity];
    const bool randomPan = controllers[10] == 0;
    // The random position has to be in the bus values before the voice starts and is undone
    // afterwards. No gains are pushed, so notes already sounding stay where they are.
    if (randomPan)
        RecomputeBuses (1 + (int) (pool->NextRandom() % 126));
    if (Info().drum && drumMap != nullptr)
        static_cast<MSynMapGs*> (drumMap)->NoteOn (msg, *this);
    else
        pool->NoteOn (Info());
    if (randomPan)
        RecomputeBuses();
    // Counts and portamento source move on only now; while the voice was starting, previousKey
    // still named the key before this one.
    ++soundingNotes[k];
    MMidPart::NoteOn (msg); // held count and portamento source
    previousKey = k;
    return kSynOk;
}

int MSynPartGs::NoteOff (const MMidMsg& msg)
{
    if (! rx[kRxNoteMessage])
        return kSynOk;
    const int k = msg.Data (0);
    key = k;
    keyCount = soundingNotes[k];
    if (Info().drum && drumMap != nullptr)
        static_cast<MSynMapGs*> (drumMap)->NoteOff (msg, *this);
    else if (controllers[64] > 63)
        pool->SustainNote (Info());
    else if (Info().mono)
    {
        // The held count is lowered before the search for another held key; 255 means none is
        // left. The early return avoids lowering the counts a second time below.
        MMidPart::NoteOff (msg);
        const int fallback = HeldKeySearch (k);
        if (soundingNotes[k] > 0)
            --soundingNotes[k];
        pool->MonoRelease (Info(), fallback, velocity);
        return kSynOk;
    }
    else
        pool->NoteOff (Info());
    if (soundingNotes[k] > 0)
        --soundingNotes[k];
    return MMidPart::NoteOff (msg);
}

int MSynPartGs::PitchBendMessage (const MMidMsg& msg)
{
    MMidPartGs::PitchBendMessage (msg);
    RecomputePitch();
    pool->PartUpdate (Info(), MSynVoices::kUpdatePitch);
    return kSynOk;
}

void MSynPartGs::SetModulation (int v)
{
    MMidPartGs::SetModulation (v);
    modulation = v & 0x7F;
    pool->PartUpdate (Info(), MSynVoices::kUpdateVibrato);
}

void MSynPartGs::SetPortamentoTime (int v)
{
    MMidPartGs::SetPortamentoTime (v);
    portamentoTime = v & 0x7F;
}

// Each of these values feeds the bus attenuations, so all are recomputed and pushed. During a
// reset the push is suppressed.
#define KANTOREL_BUS_SETTER(Name)       \
    void MSynPartGs::Name (int v)       \
    {                                   \
        MMidPartGs::Name (v);           \
        RecomputeBuses();               \
        PushBusGains();                 \
    }
KANTOREL_BUS_SETTER (SetVolume)
KANTOREL_BUS_SETTER (SetPan)
KANTOREL_BUS_SETTER (SetExpression)
KANTOREL_BUS_SETTER (SetReverbSend)
KANTOREL_BUS_SETTER (SetChorusSend)
KANTOREL_BUS_SETTER (SetMasterVolume)
KANTOREL_BUS_SETTER (SetMasterPan)
KANTOREL_BUS_SETTER (SetReverbLevel)
KANTOREL_BUS_SETTER (SetChorusLevel)
#undef KANTOREL_BUS_SETTER

void MSynPartGs::SetHold (int v)
{
    // The old value is read before the base call overwrites it. Only a move from 64 or more to
    // below 64 releases notes: 90 to 30 does, 30 to 20 does not.
    const int old = controllers[64];
    MMidPartGs::SetHold (v);
    if (old >= 64 && v < 64)
        pool->ReleaseSustained (Info());
}

void MSynPartGs::SetPortamento (int v)
{
    MMidPartGs::SetPortamento (v);
    portamentoOn = v > 63;
}

void MSynPartGs::SetResonance (int v)
{
    MMidPartGs::SetResonance (v);
    resonance = (v & 0x7F) - 64;
    pool->PartUpdate (Info(), MSynVoices::kUpdateResonance);
}

void MSynPartGs::SetReleaseTime (int v)
{
    MMidPartGs::SetReleaseTime (v);
    // One controller offsets both envelopes around 64: 100 gives 36 and 0 gives -64. Nothing is
    // sent to the pool here, unlike for brightness or resonance.
    ampRelease = filterRelease = (v & 0x7F) - 64;
}

void MSynPartGs::SetAttackTime (int v)
{
    MMidPartGs::SetAttackTime (v);
    ampAttack = filterAttack = (v & 0x7F) - 64;
}

void MSynPartGs::SetDecayTime (int v)
{
    MMidPartGs::SetDecayTime (v);
    ampDecay = filterDecay = (v & 0x7F) - 64;
}

void MSynPartGs::SetBrightness (int v)
{
    MMidPartGs::SetBrightness (v);
    brightness = (v & 0x7F) - 64;
    pool->PartUpdate (Info(), MSynVoices::kUpdateCutoff);
}

void MSynPartGs::SetVibratoRate (int v)
{
    MMidPartGs::SetVibratoRate (v);
    vibratoRate = (v & 0x7F) - 64;
    pool->PartUpdate (Info(), MSynVoices::kUpdateVibrato);
}

void MSynPartGs::SetVibratoDepth (int v)
{
    MMidPartGs::SetVibratoDepth (v);
    vibratoDepth = (v & 0x7F) - 64;
    pool->PartUpdate (Info(), MSynVoices::kUpdateVibrato);
}

void MSynPartGs::SetVibratoDelay (int v)
{
    MMidPartGs::SetVibratoDelay (v);
    vibratoDelay = (v & 0x7F) - 64;
}

void MSynPartGs::SetPortamentoControl (int v)
{
    MMidPartGs::SetPortamentoControl (v);
    previousKey = v;
}

// These values all enter the pitch offset, which is recomputed after the store and sent on so that
// sounding notes are retuned.
#define KANTOREL_PITCH_SETTER(Name)                           \
    void MSynPartGs::Name (int v)                             \
    {                                                         \
        MMidPartGs::Name (v);                                 \
        RecomputePitch();                                     \
        pool->PartUpdate (Info(), MSynVoices::kUpdatePitch);  \
    }
KANTOREL_PITCH_SETTER (SetPitchBendRange)
KANTOREL_PITCH_SETTER (SetFineTune)
KANTOREL_PITCH_SETTER (SetCoarseTune)
KANTOREL_PITCH_SETTER (SetMasterTune)
#undef KANTOREL_PITCH_SETTER

void MSynPartGs::SetMasterKeyShift (int v)
{
    MMidPartGs::SetMasterKeyShift (v);
    RecomputeKeyShift();
}

void MSynPartGs::SetKeyShift (int v)
{
    MMidPartGs::SetKeyShift (v);
    RecomputeKeyShift();
}

// The strike counts are cleared along with the held counts; a leftover would give the next note on
// that key a wrong keyCount.
void MSynPartGs::AllNotesOff()
{
    MMidPartGs::AllNotesOff();
    for (int& n : soundingNotes)
        n = 0;
    pool->ReleasePart (Info());
}

void MSynPartGs::AllSoundOff()
{
    MMidPartGs::AllSoundOff();
    for (int& n : soundingNotes)
        n = 0;
    pool->StopPart (Info());
}

void MSynPartGs::SetMonoMode (int channels)
{
    MMidPartGs::SetMonoMode (channels);
    // Read back from playMode because the base ignores a channel count above 16 and then nothing
    // may change.
    mono = playMode == 3;
}

void MSynPartGs::SetPolyMode (int v)
{
    MMidPartGs::SetPolyMode (v);
    mono = playMode == 3;
}

void MSynPartGs::SetProgram (int v)
{
    // The base method gives no sign that it ignored the change, so the switch is tested again to
    // avoid a needless preset lookup.
    if (! rx[kRxProgramChange])
        return;
    MMidPartGs::SetProgram (v);
    // A rhythm part whose bank select is not 0 keeps its drum set.
    if (Info().drum && controllers[0] != 0)
        return;
    // The bank is read at this moment, so a bank select has to arrive before the program change it
    // belongs to.
    pool->ProgramChange (Info(), Info().drum ? 0 : controllers[0], controllers[32], program);
}

int MSynPartGs::ProgramResult() const { return pool->PresetResult (portIndex, partIndex); }

void MSynPartGs::SetRhythmPart (int n, MMidMapGs* map)
{
    // The drum flag must be right before the base call, which ends in SetProgram and there decides
    // between a drum set and a normal preset. The condition matches the cases in which the base
    // really switches.
    if (n != rhythmMap && (n == 0 || map != nullptr))
        Info().drum = n != 0;
    MMidPartGs::SetRhythmPart (n, map);
    // Takes the flag from the stored map number again, then the key shift, which is 0 for drums.
    Info().drum = rhythmMap != 0;
    RecomputeKeyShift();
}

// ---------------------------------------------------------------------------------------

MSynMapGs::MSynMapGs (int port, int index, MSynModuleGs* module) : MMidMapGs (port, index, module), synth (module) {}

int MSynMapGs::DrumReverbLevel (int key)
{
    key &= 0x7F;
    // The table covers keys 27 to 87, so key 36 reads entry 9; keys outside it get level 0.
    return key >= 27 && key <= 87 ? kDrumReverb[key - 27] : 0;
}

int MSynMapGs::NoteOn (const MMidMsg& msg, MSynPartGs& part)
{
    if (msg.Data (1) == 0)
        return kSynOk;
    // The map's own voice info receives a copy of the part's, so the key and reverb changes for
    // this drum do not leak back into the part.
    MSynVoiceInfo& info = *this;
    info = part.Info();
    info.key = msg.Data (0);
    info.polySameKey = 0;
    // The key's own reverb level is added as further attenuation on top of the part's send, up to
    // the limit of 960.
    info.busAttenuation[kReverb] = std::min (
        960, info.busAttenuation[kReverb] + SynTables().send[DrumReverbLevel (info.key)]);
    return synth->NoteOn (info);
}

int MSynMapGs::NoteOff (const MMidMsg& msg, MSynPartGs& part)
{
    MSynVoiceInfo& info = *this;
    // Copied afresh because another note or another part on the same map may have used this info
    // since the note-on.
    info = part.Info();
    info.key = msg.Data (0);
    info.keyCount = part.soundingNotes[info.key];
    if (part.controllers[64] >= 64)
        synth->SustainNote (info);
    else
        synth->NoteOff (info);
    return kSynOk;
}
} // namespace kantorel
