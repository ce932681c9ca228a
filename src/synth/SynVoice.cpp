/*
 * Plays one note of one preset region: block by block it reads the sample at a changing pitch,
 * filters it, applies the volume envelope and adds the result to the buses. Start sets up pitch,
 * filter and amplitude, the Update methods bring later controller changes into the running
 * generators, and the release methods end the note. Pitch, cutoff and attenuation take turns in
 * one stream buffer, so Render has to use up each before it makes the next. The part, the region
 * and the rate tables are held by pointer and must outlive the note.
 */
#include "synth/SynVoice.h"

#include <cstdlib>

namespace kantorel
{
int MSynVoice::SetSampleRate (float rate, const MSynRateTables* tables)
{
    // A rate of zero or less becomes 44100, the same fallback as in MSynRateTables::Build, so
    // voice and tables agree. The ms members are sample counts: at 44100 Hz ms15 is 661.
    sampleRate = rate > 0.0f ? rate : 44100.0f;
    rates = tables;
    ms10 = (int) (sampleRate * 0.010f);
    ms15 = (int) (sampleRate * 0.015f);
    ms50 = (int) (sampleRate * 0.050f);
    ms1000 = (int) sampleRate;
    return kSynOk;
}

int MSynVoice::SetBlockSize (int n)
{
    blockSize = n > 0 ? n : 1024;
    return kSynOk;
}

// ---------------------------------------------------------------------------------------

namespace
{
inline int SampleAt (const uint8_t* samples, uint32_t frame)
{
    // Copying the bytes allows for data at an odd address; the value comes out right on a
    // little-endian host. The frame isn't checked here, so callers keep it inside the sample.
    int16_t v;
    std::memcpy (&v, samples + 2 * (size_t) frame, 2);
    return v;
}
} // namespace

MSynVoiceWtbl::MSynVoiceWtbl()
{
    filter.minCutoff = 100.0f;
    filter.BuildTable();
}

int MSynVoiceWtbl::SetSampleRate (float rate, const MSynRateTables* tables)
{
    MSynVoice::SetSampleRate (rate, tables);
    // Passes the member, not the argument, so that the filter gets the fallback rate too.
    filter.SetSampleRate (sampleRate);
    return kSynOk;
}

// Rounds the scaled timecents down to a GS index, so that a part offset can move it two steps per
// unit, and reads the time there. At 44100 Hz, tc 0 gives index 38, about 974 ms; an offset of 5
// makes it index 48.
int MSynVoiceWtbl::EnvelopeTime (int offset, int tc, int scale, int k) const
{
    const int t = tc + ((scale * k) >> 7);
    return rates->GsTime (rates->GsIndex (t) + 2 * offset);
}

// There is no part offset here, so the time is read directly and skips the rounding to a GS index.
int MSynVoiceWtbl::HoldTime (int tc, int scale, int k) const { return rates->Time (tc + ((scale * k) >> 7)); }

int MSynVoiceWtbl::DecayTime (int offset, int tc, int scale, int k, int sustain, int full) const
{
    // The table time covers the whole range and a shorter fall takes its share of it, so the slope
    // stays the same: a sustain of 480 out of 960 takes half the time, and 0 takes none. The
    // product needs 64 bits, since 25 s at 96 kHz times 960 exceeds an int.
    const int64_t t = EnvelopeTime (offset, tc, scale, k);
    return (int) (t * SynClamp (sustain, 0, full) / full);
}

int MSynVoiceWtbl::SustainWithOffset (int o, int s, int full, bool soft)
{
    if (o == 0)
        return s;
    // s is an attenuation, so a positive offset makes the sustain louder: s 480 with o 32 gives
    // 237, and o 63 gives 0.
    if (o > 0)
        return s - o * s / 63;
    return soft ? s + (full - s) * o / 64 : s + (full - s) * o * o / 4096;
}

int MSynVoiceWtbl::ReleaseTime (int offset, int tc, int remaining, int full) const
{
    // remaining is how far the level still has to fall, so a note released halfway down needs half
    // the time. Callers pass remaining equal to full to get the unscaled time.
    const int64_t t = rates->GsTime (rates->GsIndex (tc) + 2 * offset);
    return (int) (t * SynClamp (remaining, 0, full) / full);
}

void MSynVoiceWtbl::Start (const MSynVoiceInfo& part, const MSynRegionWtbl& r)
{
    state = kStarting;
    info = &part;
    region = &r;
    startKey = key = part.key & 0x7F;
    velocity = part.velocity & 0x7F;
    keyCount = part.keyCount;
    // The Prepare methods read region, key and velocity from the members, so those are set before
    // this point.
    PreparePitch (part);
    PrepareFilter (part);
    PrepareAmplitude (part);
    UpdateBusGains (part);
    // While this is 0 nothing has been heard, and a note-off can free the voice at once without a
    // click.
    rendered = 0;
    state = kOn;
    exclusiveClass = r.exclusiveClass;
}

void MSynVoiceWtbl::PreparePitch (const MSynVoiceInfo& part)
{
    const MSynRegionWtbl& r = *region;
    const int pitchKey = part.drum ? key : SynClamp (key + part.keyShift, 0, 127);
    // Key 67 on root key 60 at 100 cents per key gives 700 cents. A root key of 128 or more leaves
    // just the tuning.
    basePitch = r.rootKey < 128 ? (pitchKey - r.rootKey) * r.scaleTuning + r.tuning : r.tuning;
    partPitch = part.pitchOffset;

    position = r.start;
    phase = 0;
    sampleEnd = r.end;
    loopStart = r.loopStart;
    loopEnd = r.loopEnd;
    // A loop shorter than one frame plays as none.
    loopLength = (r.loopFlags & 1) != 0 && r.loopEnd > r.loopStart ? r.loopEnd - r.loopStart : 0;

    portamento.Ramp (0, 0, 0, 0);
    if (part.portamentoOn && part.portamentoTime > 0 && part.previousKey < 128)
    {
        // The glide starts at the distance to the previous key: from 60 to 64, d is -4 and the
        // ramp starts at -400 cents. The table holds samples per cent times 128, hence the factor
        // 100 per key and the shift by 7.
        const int d = part.previousKey - key;
        const int64_t glide = ((int64_t) std::abs (d) * rates->portamento[SynClamp (part.portamentoTime, 1, 127)] * 100) >> 7;
        if (glide > 0)
            portamento.Ramp (d * 100, 0, 0, (int) std::min<int64_t> (glide, 1 << 30));
    }

    pitchFeatures = part.pitchFeatures;
    // The flag survives only if the region really bends the pitch, because the update, release and
    // render code tests the flag and not the amount.
    if ((pitchFeatures & MSynVoiceInfo::kPitchEnvelope) && r.modEnvToPitch != 0)
    {
        const int amount = r.modEnvToPitch;
        pitchEnv.Setup (0, amount, ConstantPitch(), rates->Time (r.modDelay),
                        EnvelopeTime (0, r.modAttack, r.modVelToAttack, velocity),
                        HoldTime (r.modHold, r.modKeyToHold, key),
                        DecayTime (0, r.modDecay, r.modKeyToDecay, key, r.modSustain, 1000),
                        std::abs (r.modSustain * amount / 1000));
    }
    else
        pitchFeatures &= ~MSynVoiceInfo::kPitchEnvelope;

    vibrato.Reset();
    modLfoPitch.Reset();
    if (pitchFeatures & MSynVoiceInfo::kPitchVibrato)
    {
        // The constant pitch must enter the stream once. With the envelope on it is the envelope's
        // offset and the vibrato is added to that; otherwise the vibrato carries it.
        vibrato.offset = (pitchFeatures & MSynVoiceInfo::kPitchEnvelope) ? 0 : ConstantPitch();
        vibrato.SetDelay (rates->lfoDelay[SynClamp (part.vibratoDelay * 2 + r.vibDelay, 0, 127)]);
        vibrato.SetQuarterPeriod (rates->lfoQuarter[SynClamp (r.vibRate + part.vibratoRate, 0, 127)]);
        UpdateVibrato (part);
        if (r.modLfoToPitch != 0)
        {
            modLfoPitch.SetDelay (rates->Time (r.modLfoDelay));
            modLfoPitch.SetQuarterPeriod (r.modLfoQuarter);
            modLfoPitch.SetDepth (r.modLfoToPitch);
        }
    }
}

void MSynVoiceWtbl::UpdateVibrato (const MSynVoiceInfo& part)
{
    // Without the vibrato flag the oscillator was not set up for this note, so there is no depth
    // to change.
    if (region == nullptr || ! (pitchFeatures & MSynVoiceInfo::kPitchVibrato))
        return;
    const int regionDepth = region->vibDepth;
    // Both terms of the index are limited to the table, like rate and delay.
    const int index = SynClamp (part.vibratoDepth * 2 + std::abs (regionDepth), 0, 127);
    // The table has no negative entries, so the size is looked up first and the region's sign put
    // back after. Region depth -20 with modulation 64 gives 18 + 23 cents, so -41.
    int depth = SynTables().vibratoDepth[index] + (part.modulation & 0x7F) * 47 / 127;
    if (regionDepth < 0)
        depth = -depth;
    vibrato.SetDepth (depth);
}

void MSynVoiceWtbl::PrepareFilter (const MSynVoiceInfo& part)
{
    const MSynRegionWtbl& r = *region;
    filterFeatures = part.filterFeatures;
    if (r.cutoff >= 128)
        filterFeatures &= ~MSynVoiceInfo::kFilterOn;
    modLfoFilter.Reset();
    if (! (filterFeatures & MSynVoiceInfo::kFilterOn))
        return;
    // Clears what the voice's previous note left in the filter, which would otherwise sound at the
    // start of this one.
    filter.low = filter.band = filter.high = 0.0f;
    filter.SetControlStream (nullptr);
    // Brightness is left out so that UpdateCutoff can add a new value to the same base. A cutoff
    // of 80 with velToCutoff 17 gives 88 at velocity 64, before key tracking.
    cutoffIndex = r.cutoff + r.velToCutoff * velocity / 127 + r.keyToCutoff * key / 127;
    UpdateResonance (part);
    const int base = part.brightness + cutoffIndex;
    if ((filterFeatures & MSynVoiceInfo::kFilterEnvelope) && r.modEnvToFilter != 0)
    {
        const int amount = r.modEnvToFilter;
        const int sustain = SustainWithOffset (part.filterSustain, r.modSustain, 1000, true);
        filterEnv.Setup (0, amount, base, rates->Time (r.modDelay),
                         EnvelopeTime (part.filterAttack, r.modAttack, r.modVelToAttack, velocity),
                         HoldTime (r.modHold, r.modKeyToHold, key),
                         DecayTime (part.filterDecay, r.modDecay, r.modKeyToDecay, key, r.modSustain, 1000),
                         std::abs (amount * sustain / 1000));
    }
    else
        filterFeatures &= ~MSynVoiceInfo::kFilterEnvelope;
    if ((filterFeatures & MSynVoiceInfo::kFilterLfo) && r.modLfoToFilter != 0)
    {
        // As with the pitch, one generator carries the base: the envelope if it runs, otherwise
        // the LFO.
        modLfoFilter.offset = (filterFeatures & MSynVoiceInfo::kFilterEnvelope) ? 0 : base;
        modLfoFilter.SetDelay (rates->Time (r.modLfoDelay));
        modLfoFilter.SetQuarterPeriod (r.modLfoQuarter);
        modLfoFilter.SetDepth (r.modLfoToFilter);
    }
    else
        filterFeatures &= ~MSynVoiceInfo::kFilterLfo;
    // With nothing moving the cutoff, one fixed index is enough, and the region's envelope amount
    // is added to it as a constant. UpdateCutoff uses the same sum; if the two differed, the first
    // brightness change would make the sound jump.
    if (! (filterFeatures & (MSynVoiceInfo::kFilterEnvelope | MSynVoiceInfo::kFilterLfo)))
        filter.SetCutoffIndex (base + ((filterFeatures & MSynVoiceInfo::kFilterEnvelope) ? 0 : r.modEnvToFilter));
}

void MSynVoiceWtbl::PrepareAmplitude (const MSynVoiceInfo& part)
{
    const MSynRegionWtbl& r = *region;
    // The factor 8 turns cB into the 1/80 dB of the gain table: 60 cB from the region and 119 from
    // the velocity make 1432.
    baseAttenuation = (r.attenuation + part.velocityAttenuation) * 8;
    const int sustain = SynClamp (SustainWithOffset (part.ampSustain, r.volSustain, 960, false), 0, 960);
    // Render frees the voice when this flag is set, so it must not carry over from the previous
    // note.
    volumeEnv.finished = 0;
    // The envelope works in attenuation: it starts at 7680, which is 96 dB down, and rises to the
    // note's own level, baseAttenuation. The sustain is limited to 0..960 beforehand because it
    // also sets the decay time.
    volumeEnv.Setup (7680, 0, baseAttenuation, rates->Time (r.volDelay),
                     EnvelopeTime (part.ampAttack, r.volAttack, r.volVelToAttack, velocity),
                     HoldTime (r.volHold, r.volKeyToHold, key),
                     DecayTime (part.ampDecay, r.volDecay, r.volKeyToDecay, key, sustain, 960), sustain * 8);
    modLfoVolume.Reset();
    ampFeatures = part.ampFeatures;
    if ((ampFeatures & MSynVoiceInfo::kAmpTremolo) && r.modLfoToVolume != 0)
    {
        modLfoVolume.SetDelay (rates->Time (r.modLfoDelay));
        modLfoVolume.SetQuarterPeriod (r.modLfoQuarter);
        // The sign is turned because the stream holds attenuation: a positive region depth has to
        // make the sound louder.
        modLfoVolume.SetDepth (-8 * r.modLfoToVolume);
    }
    else
        ampFeatures &= ~MSynVoiceInfo::kAmpTremolo;
}

void MSynVoiceWtbl::UpdateBusGains (const MSynVoiceInfo& part)
{
    if (region == nullptr)
        return;
    const int own[MSynVoiceInfo::kBusCount] = { region->panLeft, region->panRight, region->reverbSend + 60,
                                                region->chorusSend + 60 };
    // With the part at 0 and the region at its default pan of 60, the sum is 480, about half
    // amplitude. The upper limit of 960 becomes 7680, which Render takes as silence.
    for (int i = 0; i < MSynVoiceInfo::kBusCount; ++i)
        busAttenuation[i] = SynClamp (part.busAttenuation[i] + own[i], 0, 960) * 8;
}

void MSynVoiceWtbl::UpdatePitch (const MSynVoiceInfo& part)
{
    // When neither envelope nor vibrato is on, storing the value is enough, because the next block
    // asks ConstantPitch() again.
    partPitch = part.pitchOffset;
    if (pitchFeatures & MSynVoiceInfo::kPitchEnvelope)
        pitchEnv.SetOffset (ConstantPitch());
    else if (pitchFeatures & MSynVoiceInfo::kPitchVibrato)
        vibrato.SetOffset (ConstantPitch());
}

void MSynVoiceWtbl::UpdateCutoff (const MSynVoiceInfo& part)
{
    // cutoffIndex is computed only when the filter is on, so without that flag there is no base to
    // update.
    if (region == nullptr || ! (filterFeatures & MSynVoiceInfo::kFilterOn))
        return;
    const int base = cutoffIndex + part.brightness;
    if (filterFeatures & MSynVoiceInfo::kFilterEnvelope)
        filterEnv.SetOffset (base);
    else if (filterFeatures & MSynVoiceInfo::kFilterLfo)
        modLfoFilter.SetOffset (base);
    else
        filter.SetCutoffIndex (base + region->modEnvToFilter);
}

void MSynVoiceWtbl::UpdateResonance (const MSynVoiceInfo& part)
{
    // A region resonance of 112 cB gives index 63, and each unit from the part adds two. The sum
    // is limited to the 128 table entries.
    if (region != nullptr)
        filter.SetResonanceIndex (SynClamp (region->resonance * 128 / 225 + 2 * part.resonance, 0, 127));
}

int MSynVoiceWtbl::NoteOff (const MSynVoiceInfo& part, int forced)
{
    if (! OfPart (part))
        return 0;
    // A normal note-off needs the same key and a voice whose keyCount is at most one behind the
    // part's: 4 matches 5, but 3 doesn't. A forced one ignores the key and also takes sustained
    // voices.
    const bool match = forced ? (state == kOn || state == kSustained)
                              : (state == kOn && key == (part.key & 0x7F) && keyCount + 1 >= part.keyCount);
    if (! match)
        return 0;
    // A drum sound that decays by itself, or plays its sample once, ignores its note-off.
    if (! forced && info->drum
        && (SustainWithOffset (info->ampSustain, region->volSustain, 960, false) > 0 || loopLength == 0))
        return 0;
    if (! rendered)
    {
        state = kFree;
        return 1;
    }
    // The amplitude goes last because it decides the new state: kReleasing, or kFree if the voice
    // is already silent.
    ReleasePitch();
    ReleaseFilter();
    ReleaseAmplitude();
    return 1;
}

void MSynVoiceWtbl::ForceRelease()
{
    // A voice already in release is left alone, since a second release would restart its fade.
    // Unlike NoteOff, this checks neither the part nor the key, and drums are not exempt.
    if (! Sounding() || state == kReleasing)
        return;
    if (! rendered)
    {
        state = kFree;
        return;
    }
    ReleasePitch();
    ReleaseFilter();
    ReleaseAmplitude();
}

void MSynVoiceWtbl::ReleasePitch()
{
    if (pitchFeatures & MSynVoiceInfo::kPitchEnvelope)
        pitchEnv.Release (ReleaseTime (0, region->modRelease, 1000, 1000));
    // A loop that ends at release lets the sample play out.
    if ((region->loopFlags & 2) != 0)
        loopLength = 0;
}

void MSynVoiceWtbl::ReleaseFilter()
{
    if (filterFeatures & MSynVoiceInfo::kFilterEnvelope)
        filterEnv.Release (ReleaseTime (info->filterRelease, region->modRelease, 1000, 1000));
}

void MSynVoiceWtbl::ReleaseAmplitude()
{
    const int level = volumeEnv.out;
    // The level is in 1/80 dB, so this is more than 96 dB down and there is nothing left to fade.
    if (level >= 7688)
    {
        state = kFree;
        return;
    }
    // The time follows the range still to fall: at level 3840 (48 dB) 480 of 960 remain, so half
    // the release time is used. The minimum of 15 ms in the next step keeps a very short release
    // from clicking.
    int n = ReleaseTime (info->ampRelease, region->volRelease, 960 - level / 8, 960);
    n = std::max (n, ms15);
    volumeEnv.Release (std::max (n, 1));
    state = kReleasing;
}

int MSynVoiceWtbl::StopWithFade()
{
    // Returns the samples the fade will take, so a caller knows when the voice is done; 0 means it
    // was free at once because nothing audible was playing.
    if (rendered && Sounding() && volumeEnv.out < 7681)
    {
        volumeEnv.Release (ms10);
        state = kReleasing;
        return ms10;
    }
    state = kFree;
    return 0;
}

int MSynVoiceWtbl::Legato (const MSynVoiceInfo& part, int newKey, int oldKey)
{
    // A newKey of 128 or more means the part's current key. Otherwise only a voice playing oldKey
    // moves, and the others report 1 unchanged.
    if (newKey >= 128)
        newKey = part.key & 0x7F;
    else if (key != oldKey)
        return 1;
    // Returns 0 when this voice cannot glide: it belongs to another part, already plays the key,
    // or portamento is off or has no time or previous key.
    if (! OfPart (part) || newKey == key || ! part.portamentoOn || part.portamentoTime <= 0 || part.previousKey >= 128)
        return 0;
    const int shift = region->rootKey < 128 ? (newKey - key) * region->scaleTuning : 0;
    const int present = portamento.Running() ? portamento.out : 0;
    const int64_t glide =
        ((int64_t) std::abs (shift) * rates->portamento[SynClamp (part.portamentoTime, 1, 127)]) >> 7;
    // The base jumps to the new key and the ramp starts lower by the same amount, so the pitch
    // heard doesn't jump. Going up 400 cents with 50 left of an old glide, the ramp starts at
    // -350.
    basePitch += shift;
    portamento.Ramp (present - shift, 0, 0, (int) std::min<int64_t> (std::max<int64_t> (glide, 1), 1 << 30));
    // Has to follow the change of basePitch, since it hands the new constant pitch to the envelope
    // or the vibrato.
    UpdatePitch (part);
    key = newKey;
    keyCount = part.keyCount;
    return 1;
}

// Returns 1 if the stream holds a pitch in cents for each sample, and 0 if it was left unwritten
// and one constant step serves the block. The first generator overwrites the stream and later ones
// add to it.
int MSynVoiceWtbl::RenderControls (int n)
{
    int32_t* s = stream;
    const bool env = (pitchFeatures & MSynVoiceInfo::kPitchEnvelope) != 0;
    const bool vib = (pitchFeatures & MSynVoiceInfo::kPitchVibrato) != 0 && (vibrato.state != 0 || modLfoPitch.state != 0);
    int varies = 0;
    if (env)
    {
        if (state == kReleasing)
            pitchEnv.RenderRelease (s, n);
        else
            pitchEnv.Render (s, n);
        if (pitchFeatures & MSynVoiceInfo::kPitchVibrato)
        {
            vibrato.Render (s, n, true);
            modLfoPitch.Render (s, n, true);
        }
        varies = 1;
    }
    else if (vib)
    {
        vibrato.Render (s, n, false);
        modLfoPitch.Render (s, n, true);
        varies = 1;
    }
    if (portamento.Running())
    {
        // The ramp is added to the stream, so if nothing has written it in this block it must
        // first be filled with the constant pitch.
        if (! varies)
            for (int i = 0; i < n; ++i)
                s[i] = ConstantPitch();
        const int k = portamento.RenderRamp (s, n, true);
        (void) k;
        varies = 1;
    }
    return varies;
}

namespace
{
// The sample loops, with the step constant for the block or read per sample. The
// position and its 14-bit fraction advance as one 64-bit value, so that each sample
// waits for nothing but one addition.
template <bool PerSample>
void LoopedRun (const uint8_t* data, float* out, const int32_t* pitch, int n, int step, uint32_t& pos, int& ph,
                uint32_t ls, uint32_t le, uint32_t len)
{
    const MSynConstTables& t = SynTables();
    // Frame and fraction share one number, in which 16384 is one frame; a step of 24576 moves one
    // and a half frames.
    uint64_t at = ((uint64_t) pos << 14) | (uint32_t) ph;
    const uint64_t loopEndAt = (uint64_t) le << 14;
    for (int i = 0; i < n; ++i)
    {
        const uint32_t p = (uint32_t) (at >> 14);
        const int f = (int) (at & 0x3FFF);
        const int s0 = SampleAt (data, p);
        // The frame after the loop's last one is its first, so interpolation runs smoothly across
        // the seam.
        const int s1 = SampleAt (data, p + 1 >= le ? ls : p + 1);
        // Two 16-bit samples differ by at most 65535, and times a 14-bit fraction that still fits
        // an int.
        out[i] = (float) (s0 + (((s1 - s0) * f) >> 14));
        if (PerSample)
            step = t.PitchStep (pitch[i]);
        at += (uint32_t) step;
        if (at >= loopEndAt)
        {
            // Wraps however far the step went.
            const uint32_t q = (uint32_t) (at >> 14);
            // In a loop from 100 to 110, frame 123 becomes 103, and the fraction is kept so that
            // the pitch stays exact. len must not be 0, which GenerateSamples ensures by its test
            // of loopLength.
            at = ((uint64_t) (ls + (q - ls) % len) << 14) | (at & 0x3FFF);
        }
    }
    pos = (uint32_t) (at >> 14);
    ph = (int) (at & 0x3FFF);
}

template <bool PerSample>
int OneShotRun (const uint8_t* data, float* out, const int32_t* pitch, int n, int step, uint32_t& pos, int& ph,
                uint32_t end)
{
    const MSynConstTables& t = SynTables();
    uint64_t at = ((uint64_t) pos << 14) | (uint32_t) ph;
    const uint64_t endAt = (uint64_t) end << 14;
    int i = 0;
    // Returns how many samples were made before the end. A count below n tells Render that the
    // sample has run out; the rest of the block is filled with zeros so that the filter and the
    // mix can still run over n samples.
    for (; i < n && at < endAt; ++i)
    {
        const uint32_t p = (uint32_t) (at >> 14);
        const int f = (int) (at & 0x3FFF);
        const int s0 = SampleAt (data, p);
        // Past the last frame there is nothing to read, so the sound is interpolated towards zero.
        const int s1 = p + 1 < end ? SampleAt (data, p + 1) : 0;
        out[i] = (float) (s0 + (((s1 - s0) * f) >> 14));
        if (PerSample)
            step = t.PitchStep (pitch[i]);
        at += (uint32_t) step;
    }
    for (int j = i; j < n; ++j)
        out[j] = 0.0f;
    pos = (uint32_t) (at >> 14);
    ph = (int) (at & 0x3FFF);
    return i;
}
} // namespace

int MSynVoiceWtbl::GenerateSamples (int n, bool perSample)
{
    const uint8_t* data = region->samples;
    const int step = SynTables().PitchStep (ConstantPitch());
    if (loopLength > 0)
    {
        if (perSample)
            LoopedRun<true> (data, scratch, stream, n, step, position, phase, loopStart, loopEnd, loopLength);
        else
            LoopedRun<false> (data, scratch, stream, n, step, position, phase, loopStart, loopEnd, loopLength);
        return n;
    }
    return perSample ? OneShotRun<true> (data, scratch, stream, n, step, position, phase, sampleEnd)
                     : OneShotRun<false> (data, scratch, stream, n, step, position, phase, sampleEnd);
}

void MSynVoiceWtbl::RunFilter (int n)
{
    // From here the stream holds cutoff indices and the pitch in it is lost, so the samples must
    // already have been generated.
    if (! (filterFeatures & MSynVoiceInfo::kFilterOn))
        return;
    const bool env = (filterFeatures & MSynVoiceInfo::kFilterEnvelope) != 0;
    const bool lfo = (filterFeatures & MSynVoiceInfo::kFilterLfo) != 0;
    if (env)
    {
        if (state == kReleasing)
            filterEnv.RenderRelease (stream, n);
        else
            filterEnv.Render (stream, n);
        if (lfo)
            modLfoFilter.Render (stream, n, true);
    }
    else if (lfo)
        modLfoFilter.Render (stream, n, false);
    // Without a moving cutoff the filter gets no stream and keeps the index set by SetCutoffIndex.
    filter.SetControlStream (env || lfo ? stream : nullptr);
    filter.ProcessInPlaceWriting (scratch, n);
}

void MSynVoiceWtbl::Render (float* const* buses, int n)
{
    if (! Sounding() || region == nullptr || n <= 0)
        return;
    const bool perSample = RenderControls (n) != 0;
    // The samples keep their 16-bit scale here; the gain table's division by 32767 brings them to
    // about -1..1 when the envelope is applied.
    const int played = GenerateSamples (n, perSample);
    RunFilter (n);

    // The attenuation stream: the volume envelope, and the tremolo added to it. A
    // sustained level without tremolo is one gain for the whole block.
    const MSynConstTables& t = SynTables();
    float* x = scratch;
    int releaseEnded = 0;
    const bool tremolo = (ampFeatures & MSynVoiceInfo::kAmpTremolo) != 0;
    if (state != kReleasing && volumeEnv.stage == MEftTrnEg::kSustain && ! tremolo)
    {
        volumeEnv.Render (stream, 1); // keeps the envelope's own checks
        const float g = t.Gain (volumeEnv.out);
        for (int i = 0; i < n; ++i)
            x[i] *= g;
    }
    else
    {
        if (state == kReleasing)
            releaseEnded = volumeEnv.RenderRelease (stream, n);
        else
            volumeEnv.Render (stream, n);
        if (tremolo)
            modLfoVolume.Render (stream, n, true);
        // Gain() limits its index, so a tremolo that pushes the sum past the table's ends is still
        // looked up inside it.
        for (int i = 0; i < n; ++i)
            x[i] *= t.Gain (stream[i]);
    }

    float gains[MSynVoiceInfo::kBusCount];
    // The envelope gain has already divided by 32767, so the factor here cancels the second
    // division: an attenuation of 480 gives 0.501. At 7680 the bus is skipped entirely instead of
    // getting a tiny signal.
    for (int b = 0; b < MSynVoiceInfo::kBusCount; ++b)
        gains[b] = busAttenuation[b] >= 7680 || buses[b] == nullptr ? 0.0f : t.Gain (busAttenuation[b]) * 32767.0f;
    if (gains[0] != 0.0f && gains[1] != 0.0f)
    {
        float* l = buses[0];
        float* r = buses[1];
        const float gl = gains[0], gr = gains[1];
        for (int i = 0; i < n; ++i)
        {
            l[i] += gl * x[i];
            r[i] += gr * x[i];
        }
        // Left and right are done in one pass above; zeroing their gains keeps the loop below from
        // adding them again.
        gains[0] = gains[1] = 0.0f;
    }
    for (int b = 0; b < MSynVoiceInfo::kBusCount; ++b)
    {
        if (gains[b] == 0.0f)
            continue;
        const float g = gains[b];
        float* out = buses[b];
        for (int i = 0; i < n; ++i)
            out[i] += g * x[i];
    }
    // From now on ending the note goes through a fade, because the listener has heard it.
    rendered = 1;
    // The voice is freed only after the block is mixed, so the last samples of a release or a
    // one-shot sound are still heard.
    if (releaseEnded || volumeEnv.finished || played < n)
        state = kFree;
}
} // namespace kantorel
