/*
 * Runs the voice pool: it starts, steals, releases and fades voices, mixes them into the output
 * and two effect sends, and loads the preset regions they play. A voice's index moves between the
 * free, active and released lists. Note-on takes a free voice or steals one, note-off moves it to
 * released, and rendering returns finished voices to free. Voices cut short are rendered at once
 * into a ring that later blocks drain, so the slot can be reused immediately. InitVoices has to
 * run before notes, since it creates the voices, region sets and readers. Sounding voices point
 * into their part's region set, so program changes and wavetable loads stop them first.
 */
#include "synth/SynVoices.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace kantorel
{
namespace
{
// Flushes denormal results to zero while the pool renders (filters and envelopes decay
// towards zero) and restores the caller's mode after.
class DenormalGuard
{
public:
#if defined(__SSE__) || defined(__x86_64__)
    // 0x8040 sets two bits of the SSE control register: bit 15 flushes denormal results to zero
    // and bit 6 treats denormal inputs as zero. The mode belongs to the calling thread, so the
    // destructor puts the saved value back on every way out of the scope. Without SSE the class is
    // empty and changes nothing.
    DenormalGuard() : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040); }
    ~DenormalGuard() { _mm_setcsr (saved); }

private:
    unsigned saved;
#endif
};

// Gives null instead of throwing when memory runs out, so callers test the pointer. The zeroing
// matters for the fade ring, which is added into and must start silent.
float* NewFloats (int n)
{
    auto* p = new (std::nothrow) float[(size_t) n];
    if (p != nullptr)
        std::memset (p, 0, sizeof (float) * (size_t) n);
    return p;
}
} // namespace

MSynVoices::~MSynVoices()
{
    for (auto*& v : voices)
        delete v;
    // Only the two send buses are owned here. Entries 0 and 1 point at the caller's output while
    // Render runs and are null otherwise, so they must not be deleted.
    delete[] buses[2];
    delete[] buses[3];
    for (auto*& f : fade)
        delete[] f;
    delete[] scratch;
    delete[] control;
    delete reverb;
    delete chorus;
}

uint32_t MSynVoices::NextRandom()
{
    // A 32-bit xorshift step. It maps zero to zero, so the state must be seeded with a nonzero
    // value, as InitVoices does.
    uint32_t x = random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    random = x;
    return x;
}

// Can run again on a live pool: objects that exist are kept, the lists are rebuilt and each voice
// is freed. A voice that could not be allocated never enters the free list, so the list-driven
// code doesn't meet a null entry. Setup continues after a failure, and the first failure from the
// rate or block size step is reported only if nothing failed earlier.
int MSynVoices::InitVoices()
{
    int result = kSynOk;
    for (int i = 0; i < kVoiceCount; ++i)
        if (voices[i] == nullptr && (voices[i] = new (std::nothrow) MSynVoiceWtbl) == nullptr)
            result = kSynNoObject;
    freeList.Clear();
    active.Clear();
    released.Clear();
    for (int i = 0; i < kVoiceCount; ++i)
        if (voices[i] != nullptr)
        {
            voices[i]->Free();
            freeList.Append (i);
        }
    if (reverb == nullptr)
        reverb = new (std::nothrow) MEftRev;
    if (chorus == nullptr)
        chorus = new (std::nothrow) MEftCho;
    if (reverb == nullptr || chorus == nullptr)
        result = kSynNoObject;
    random = 0x12345678u;
    if (const int r = SetSampleRate (sampleRate); r != kSynOk && result == kSynOk)
        result = r;
    if (const int r = SetBlockSize (blockSize); r != kSynOk && result == kSynOk)
        result = r;
    fadePosition = fadeLeft = 0;
    return result;
}

int MSynVoices::SetSampleRate (float rate)
{
    sampleRate = rate > 0.0f ? rate : 44100.0f;
    if (const int r = rates.Build (sampleRate); r != kSynOk)
        return r;
    // Ten milliseconds of samples, the length of a voice's fade-out: 44100 * 10 / 1000 gives 441.
    // At least one, because the ring position is taken modulo this length.
    fadeLength = std::max (1, (int) (sampleRate * 10.0f / 1000.0f));
    int result = kSynOk;
    for (auto*& f : fade)
    {
        delete[] f;
        if ((f = NewFloats (fadeLength)) == nullptr)
            result = kSynNoBuffer;
    }
    // The new rings are silent, so whatever was left of earlier fades is dropped and draining
    // starts over.
    fadePosition = fadeLeft = 0;
    for (auto* v : voices)
        if (v != nullptr)
            v->SetSampleRate (sampleRate, &rates);
    if (reverb != nullptr)
        reverb->SetSampleRate (sampleRate);
    if (chorus != nullptr)
        chorus->SetSampleRate (sampleRate);
    return result;
}

int MSynVoices::SetBlockSize (int n)
{
    blockSize = n >= 1 ? n : 1024;
    delete[] buses[2];
    delete[] buses[3];
    delete[] scratch;
    delete[] control;
    buses[2] = NewFloats (blockSize);
    buses[3] = NewFloats (blockSize);
    scratch = NewFloats (blockSize);
    control = new (std::nothrow) int32_t[(size_t) blockSize];
    // All voices share one scratch and one control block, which works because they render one
    // after another. The old blocks are already deleted here, so each voice needs the new pointers
    // before it renders again.
    for (auto* v : voices)
        if (v != nullptr)
        {
            v->SetBlockSize (blockSize);
            v->SetScratch (scratch, control);
        }
    if (reverb != nullptr)
        reverb->SetBlockSize (blockSize);
    if (chorus != nullptr)
        chorus->SetBlockSize (blockSize);
    OnBlockSize();
    // After a failed allocation the pool still accepts calls, but Render writes silence until a
    // later call succeeds.
    return buses[2] && buses[3] && scratch && control ? kSynOk : kSynNoBuffer;
}

int MSynVoices::EnableReverb (int on)
{
    // Reset only on the change from off to on, so that an old tail isn't heard again. Enabling an
    // effect that is already on leaves its sound undisturbed.
    if (on && ! reverbOn && reverb != nullptr)
        reverb->Reset();
    reverbOn = on ? 1 : 0;
    return kSynOk;
}

int MSynVoices::EnableChorus (int on)
{
    if (on && ! chorusOn && chorus != nullptr)
        chorus->Reset();
    chorusOn = on ? 1 : 0;
    return kSynOk;
}

// Leaves the voice free but touches no list: the caller removes the index from its old list and
// then either appends it to the free list or restarts the voice.
void MSynVoices::StopVoiceWithFade (int v)
{
    MSynVoiceWtbl* voice = voices[v];
    const int length = voice->StopWithFade();
    if (length > 0 && fade[0] != nullptr && scratch != nullptr)
    {
        // The whole fade at once, into the ring that the next renders drain.
        int done = 0, at = fadePosition;
        const int total = std::min (length, fadeLength);
        while (done < total && voice->Sounding())
        {
            // A chunk is limited by what remains, by the voice's block size and by the end of the
            // ring. With a ring of 441, a position of 300 and a block size of 1024, it renders 141
            // samples up to the end, then 300 from the start.
            const int chunk = std::min ({ total - done, blockSize, fadeLength - at });
            float* ring[kBusCount] = { fade[0] + at, fade[1] + at, fade[2] + at, fade[3] + at };
            voice->Render (ring, chunk);
            done += chunk;
            at = (at + chunk) % fadeLength;
        }
        // The whole ring is due again, even when an earlier fade was partly drained. The new fade
        // was added on top of the undrained rest, and drained slots were zeroed, so overlapping
        // fades simply sum.
        fadeLeft = fadeLength;
    }
    voice->Free();
}

// Moves voices that have become free from the given list to the free list. The index advances only
// when nothing was removed, since removal brings another entry into the same slot.
void MSynVoices::Collect (VoiceList& list)
{
    for (int i = 0; i < list.count;)
    {
        const int v = list.index[i];
        if (voices[v]->state == MSynVoice::kFree)
        {
            list.RemoveAt (i);
            freeList.Append (v);
        }
        else
            ++i;
    }
}

// Takes a free voice first, then the front of the released list, then the first active voice of
// the same part, and failing that the front of the active list. A stolen voice is faded into the
// ring before it is handed over. The returned index is in no list, so the caller must append it;
// -1 means all three lists were empty.
int MSynVoices::AllocateVoice (const MSynVoiceInfo& part)
{
    int v = -1;
    if (freeList.count > 0)
    {
        v = freeList.index[0];
        freeList.RemoveAt (0);
        return v;
    }
    if (released.count > 0)
    {
        v = released.index[0];
        released.RemoveAt (0);
    }
    else if (active.count > 0)
    {
        int at = 0;
        for (int i = 0; i < active.count; ++i)
            if (voices[active.index[i]]->OfPart (part))
            {
                at = i;
                break;
            }
        v = active.index[at];
        active.RemoveAt (at);
    }
    if (v >= 0)
        StopVoiceWithFade (v);
    return v;
}

int MSynVoices::NoteOff (const MSynVoiceInfo& part)
{
    for (int i = 0; i < active.count;)
    {
        const int v = active.index[i];
        if (voices[v]->NoteOff (part, 0))
        {
            // A voice that took the note-off may already be free, if it never rendered. Such a
            // voice goes straight back to the free list instead of waiting in released.
            active.RemoveAt (i);
            (voices[v]->state == MSynVoice::kFree ? freeList : released).Append (v);
        }
        else
            ++i;
    }
    return kSynOk;
}

void MSynVoices::SustainNote (const MSynVoiceInfo& part)
{
    for (int i = 0; i < active.count; ++i)
    {
        MSynVoiceWtbl* voice = voices[active.index[i]];
        // Sustained voices stay in the active list, where ReleaseSustained looks for them. The
        // count test leaves out older strikes of the same key: with a part count of 5, voices with
        // counts of 4 and above are held.
        if (voice->OfPart (part) && voice->state == MSynVoice::kOn && voice->key == (part.key & 0x7F)
            && voice->keyCount + 1 >= part.keyCount)
            voice->Sustain();
    }
}

void MSynVoices::ReleaseSustained (const MSynVoiceInfo& part)
{
    for (int i = 0; i < active.count;)
    {
        const int v = active.index[i];
        MSynVoiceWtbl* voice = voices[v];
        if (voice->OfPart (part) && voice->state == MSynVoice::kSustained)
        {
            voice->ForceRelease();
            active.RemoveAt (i);
            (voice->state == MSynVoice::kFree ? freeList : released).Append (v);
        }
        else
            ++i;
    }
}

void MSynVoices::ReleasePart (const MSynVoiceInfo& part)
{
    for (int i = 0; i < active.count;)
    {
        const int v = active.index[i];
        MSynVoiceWtbl* voice = voices[v];
        if (voice->OfPart (part) && voice->NoteOff (part, 1))
        {
            active.RemoveAt (i);
            (voice->state == MSynVoice::kFree ? freeList : released).Append (v);
        }
        else
            ++i;
    }
}

void MSynVoices::StopPart (const MSynVoiceInfo& part)
{
    // Covers released voices too, as their tails still read the part's regions. ProgramChange
    // relies on this before it refills the set.
    for (VoiceList* list : { &active, &released })
        for (int i = 0; i < list->count;)
        {
            const int v = list->index[i];
            if (voices[v]->OfPart (part))
            {
                list->RemoveAt (i);
                StopVoiceWithFade (v);
                freeList.Append (v);
            }
            else
                ++i;
        }
}

// Cuts hard, with no fade: the ring is cleared as well, so nothing rendered from the old sample
// data is heard later. Voices are freed first because Collect only moves those whose state is
// free.
void MSynVoices::StopAll()
{
    for (int i = 0; i < kVoiceCount; ++i)
        if (voices[i] != nullptr)
            voices[i]->Free();
    Collect (active);
    Collect (released);
    fadeLeft = 0;
    fadePosition = 0;
    for (auto* f : fade)
        if (f != nullptr)
            std::memset (f, 0, sizeof (float) * (size_t) fadeLength);
}

void MSynVoices::PartUpdate (const MSynVoiceInfo& part, int kind)
{
    for (const VoiceList* list : { &active, &released })
        for (int i = 0; i < list->count; ++i)
        {
            MSynVoiceWtbl* voice = voices[list->index[i]];
            if (! voice->OfPart (part) || ! voice->Sounding())
                continue;
            switch (kind)
            {
                case kUpdatePitch: voice->UpdatePitch (part); break;
                case kUpdateBusGains: voice->UpdateBusGains (part); break;
                case kUpdateVibrato: voice->UpdateVibrato (part); break;
                case kUpdateCutoff: voice->UpdateCutoff (part); break;
                case kUpdateResonance: voice->UpdateResonance (part); break;
                default: break;
            }
        }
}

void MSynVoices::Render (float* left, float* right, int n)
{
    if (left == nullptr || right == nullptr || n <= 0)
        return;
    DenormalGuard guard;
    if (buses[2] == nullptr || buses[3] == nullptr || scratch == nullptr || control == nullptr)
    {
        std::memset (left, 0, sizeof (float) * (size_t) n);
        std::memset (right, 0, sizeof (float) * (size_t) n);
        return;
    }
    // Requests longer than a block are split, because the send, scratch and control buffers hold
    // blockSize samples. With a block size of 1024, a request for 2500 runs as 1024, 1024 and 452.
    while (n > 0)
    {
        const int m = std::min (n, blockSize);
        buses[0] = left;
        buses[1] = right;
        for (int b = 0; b < kBusCount; ++b)
            std::memset (buses[b], 0, sizeof (float) * (size_t) m);
        if (fadeLeft > 0 && fade[0] != nullptr)
        {
            // Slots are zeroed as they are read, ready for the next fade to be added. A ring of
            // 441 drained in blocks of 256 gives 256 samples, then 185, after which position and
            // count return to zero. The ring also carries the send buses, so faded voices still
            // feed reverb and chorus.
            const int k = std::min (m, fadeLeft);
            for (int b = 0; b < kBusCount; ++b)
                for (int i = 0, at = fadePosition; i < k; ++i, at = at + 1 == fadeLength ? 0 : at + 1)
                {
                    buses[b][i] += fade[b][at];
                    fade[b][at] = 0.0f;
                }
            fadePosition = (fadePosition + k) % fadeLength;
            fadeLeft -= k;
            if (fadeLeft <= 0)
                fadePosition = fadeLeft = 0;
        }
        for (VoiceList* list : { &active, &released })
        {
            for (int i = 0; i < list->count; ++i)
                voices[list->index[i]]->Render (buses, m);
            // Voices can finish during the block, so they are collected here, after the loop over
            // the list, rather than while it is being walked.
            Collect (*list);
        }
        if (reverbOn && reverb != nullptr)
            reverb->ProcessStereoAdding (buses[2], left, right, m);
        if (chorusOn && chorus != nullptr)
            chorus->ProcessStereoAdding (buses[3], left, right, m);
        left += m;
        right += m;
        n -= m;
    }
    buses[0] = buses[1] = nullptr;
}

// ---------------------------------------------------------------------------------------

MSynVoicesWtbl::~MSynVoicesWtbl()
{
    for (auto*& s : regionSets)
        delete s;
    for (auto*& r : readers)
        delete r;
}

int MSynVoicesWtbl::InitVoices()
{
    int result = kSynOk;
    for (auto*& r : readers)
        if (r == nullptr && (r = new (std::nothrow) MWtblReader) == nullptr)
            result = kSynNoObject;
    for (int i = 0; i < kRegionSets; ++i)
    {
        if (regionSets[i] == nullptr && (regionSets[i] = new (std::nothrow) MSynRegionsWtbl) == nullptr)
        {
            result = kSynNoObject;
            continue;
        }
        if (regionSets[i]->Init() != kSynOk)
            result = kSynNoObject;
        setReader[i] = 0;
    }
    if (const int r = MSynVoices::InitVoices(); r != kSynOk && result == kSynOk)
        result = r;
    return result;
}

int MSynVoicesWtbl::SetSampleRate (float rate)
{
    const int result = MSynVoices::SetSampleRate (rate);
    for (int i = 0; i < kRegionSets; ++i)
        if (regionSets[i] != nullptr && requests[i].valid && regionSets[i]->loadRate != sampleRate)
            LoadPreset (i, requests[i]);
    return result;
}

int MSynVoicesWtbl::LoadPreset (int i, const Request& q)
{
    const int r = LoadPresetInto (i, q);
    results[i] = r;
    return r;
}

int MSynVoicesWtbl::LoadPresetInto (int i, const Request& q)
{
    MSynRegionsWtbl* set = regionSets[i];
    if (set == nullptr || set->regions == nullptr)
        return kSynNoObject;
    MWtblReader* reader = GetReader (setReader[i]);
    set->Clear();
    set->loadRate = sampleRate;
    if (reader == nullptr)
        return kSynNoWavetable;
    int count = 0;
    const int r = reader->GetRegions (q.bankMsb, q.bankLsb, q.program, q.drum, sampleRate, set->regions, &count,
                                      set->capacity, nullptr);
    if (r != kSynOk)
        return r;
    // The count is filled in only after the reader succeeds, so a failed load doesn't publish
    // regions. The load rate was stored earlier, so a failed request isn't repeated by setting the
    // same rate again.
    set->count = count;
    set->reader = reader;
    set->bankMsb = (uint8_t) q.bankMsb;
    set->bankLsb = (uint8_t) q.bankLsb;
    set->program = (uint8_t) q.program;
    set->drum = q.drum;
    ++set->presetTag;
    return kSynOk;
}

int MSynVoicesWtbl::ProgramChange (const MSynVoiceInfo& part, int bankMsb, int bankLsb, int program)
{
    // Sixteen parts per port: port 1, part 9 uses set 25. The request is stored before loading, so
    // it survives a failed load and is tried again when a wavetable is opened.
    const int i = part.port * 16 + part.part;
    if (i < 0 || i >= kRegionSets)
        return kSynBadArgument;
    StopPart (part);
    requests[i] = { 1, bankMsb & 0x7F, bankLsb & 0x7F, program & 0x7F, part.drum ? 1 : 0 };
    return LoadPreset (i, requests[i]);
}

void MSynVoicesWtbl::ReloadPresets (int reader)
{
    for (int i = 0; i < kRegionSets; ++i)
        if (setReader[i] == reader && regionSets[i] != nullptr)
        {
            regionSets[i]->Clear();
            if (requests[i].valid)
                LoadPreset (i, requests[i]);
        }
}

int MSynVoicesWtbl::LoadWavetable (int reader, const char* path)
{
    MWtblReader* r = GetReader (reader);
    if (r == nullptr)
        return kSynBadArgument;
    StopAll(); // no voice may play from the data being replaced
    for (int i = 0; i < kRegionSets; ++i)
        if (setReader[i] == reader && regionSets[i] != nullptr)
            regionSets[i]->Clear();
    // The sets were emptied first because their regions refer to the data that Open replaces.
    // Presets are requested again even if Open fails; each outcome goes into results, while the
    // caller gets the result of Open.
    const int result = r->Open (path);
    ReloadPresets (reader);
    return result;
}

int MSynVoicesWtbl::LoadWavetableMemory (int reader, const uint8_t* data, uint32_t size)
{
    MWtblReader* r = GetReader (reader);
    if (r == nullptr)
        return kSynBadArgument;
    StopAll();
    for (int i = 0; i < kRegionSets; ++i)
        if (setReader[i] == reader && regionSets[i] != nullptr)
            regionSets[i]->Clear();
    const int result = r->OpenMemory (data, size);
    ReloadPresets (reader);
    return result;
}

// Starts one voice for each region that contains the key and velocity, so a layered preset uses
// several voices per note. Regions are matched with the shifted key, while comparisons with
// playing voices use the part's unshifted key. Drum parts ignore the shift, since their keys
// select sounds.
int MSynVoicesWtbl::NoteOn (const MSynVoiceInfo& part)
{
    const int setIndex = part.port * 16 + part.part;
    if (setIndex < 0 || setIndex >= kRegionSets || regionSets[setIndex] == nullptr)
        return kSynBadArgument;
    const MSynRegionsWtbl& set = *regionSets[setIndex];
    int key = part.key & 0x7F;
    if (! part.drum)
        key = SynClamp (key + part.keyShift, 0, 127);
    const int velocity = part.velocity & 0x7F;
    const int serial = ++noteSerial; // the layers of this note never cut each other
    for (int r = 0; r < set.count; ++r)
    {
        const MSynRegionWtbl& region = set.regions[r];
        if (! region.Contains (key, velocity))
            continue;
        if (part.mono && ! part.drum)
        {
            // A previous key of 128 or more, such as the default 255, means there is nothing to
            // glide from. If a voice of the part takes the glide, this region starts no new voice;
            // all the part's active voices are offered the move, so layers glide together.
            if (part.portamentoOn && part.portamentoTime > 0 && part.previousKey < 128)
            {
                bool moved = false;
                for (int i = 0; i < active.count; ++i)
                    if (voices[active.index[i]]->OfPart (part)
                        && voices[active.index[i]]->Legato (part, part.key & 0x7F, voices[active.index[i]]->key) != 0)
                        moved = true;
                if (moved)
                    continue;
            }
            else
                for (int i = 0; i < active.count;)
                {
                    const int v = active.index[i];
                    if (voices[v]->OfPart (part) && voices[v]->key != (part.key & 0x7F))
                    {
                        active.RemoveAt (i);
                        StopVoiceWithFade (v);
                        freeList.Append (v);
                    }
                    else
                        ++i;
                }
        }
        const bool cutSameKey = ! part.polySameKey;
        const bool cutClass = region.exclusiveClass > 0;
        if (cutSameKey || cutClass)
            for (VoiceList* list : { &active, &released })
                for (int i = 0; i < list->count;)
                {
                    const int v = list->index[i];
                    MSynVoiceWtbl* voice = voices[v];
                    // The serial keeps layers apart from cuts: a second region with the same key
                    // or exclusive class would otherwise silence the voice that the first one just
                    // started. The class applies within one part only.
                    const bool cut = voice->OfPart (part) && voice->Sounding() && voice->noteSerial != serial
                                     && ((cutSameKey && voice->key == (part.key & 0x7F))
                                         || (cutClass && voice->exclusiveClass == region.exclusiveClass));
                    if (cut)
                    {
                        list->RemoveAt (i);
                        StopVoiceWithFade (v);
                        freeList.Append (v);
                    }
                    else
                        ++i;
                }
        const int v = AllocateVoice (part);
        if (v < 0)
            return kSynListFull;
        voices[v]->Start (part, region);
        voices[v]->noteSerial = serial;
        active.Append (v);
    }
    return kSynOk;
}

// Returns a mono part to an earlier key that is still held; a key of 128 or more means there is
// none, so it acts as a plain note-off. Voices that can glide are moved. Otherwise the part is
// released and the earlier key is struck anew, which changes the caller's key and velocity.
int MSynVoicesWtbl::MonoRelease (MSynVoiceInfo& part, int key, int velocity)
{
    if (! part.mono || part.drum || key >= 128)
        return NoteOff (part);
    bool moved = false;
    // Legato also returns 1 for voices it doesn't concern, so the part test is needed before
    // counting a move.
    for (int i = 0; i < active.count; ++i)
        if (voices[active.index[i]]->Legato (part, key, part.key & 0x7F) != 0 && voices[active.index[i]]->OfPart (part))
            moved = true;
    if (moved)
        return kSynOk;
    ReleasePart (part);
    part.key = key;
    part.velocity = velocity & 0x7F;
    return NoteOn (part);
}
} // namespace kantorel
