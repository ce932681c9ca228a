#pragma once
// What every class of the built-in synthesizer shares: its result codes, the message
// records by which MIDI enters the sound module, and a few small helpers. Plain C++ with
// no framework: the synthesizer runs headless and on the audio thread.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace kantorel
{
// Result codes of the synthesizer's operations (they never throw).
enum : int
{
    kSynOk = 0,
    kSynNoWavetable = -1,   // no wavetable loaded
    kSynCannotOpen = 1,     // a file cannot be opened
    kSynReadFailed = 5,     // a read failed, or a memory read starts outside the data
    kSynShortRead = 6,      // a read returned fewer bytes than asked
    kSynSeekOutside = 8,    // a seek lands outside the held data
    kSynNoData = 9,         // no file or data is held
    kSynPastParent = 10,    // a RIFF chunk runs past its parent
    kSynNotRiff = 11,       // not a RIFF file, or not the expected form
    kSynNotSoundFont = 12,  // not a SoundFont
    kSynNoBuffer = 13,      // a buffer cannot be allocated
    kSynNoObject = 18,      // an object cannot be created
    kSynBadArgument = 22,   // an invalid argument or an index outside the module
    kSynOutsideRegion = 23, // key or velocity outside a region
    kSynChecksum = 24,      // a GS checksum mismatch
    kSynNoPreset = 29,      // no such preset
    kSynListFull = 30,      // a voice list is full
    kSynListEmpty = 31,     // a voice list is empty
    kSynNoSound = 32,       // a SoundFont none of whose presets reaches a playable sample
};

// What a result code means, for messages.
const char* SynResultText (int code);

// A channel message: port, status byte (kind in the high nibble, channel in the low one)
// and the data bytes (first, second, then a 0). A missing data pointer reads as zeros.
struct MMidMsg
{
    uint8_t port = 0;
    uint8_t status = 0;
    const uint8_t* data = nullptr;

    // Data byte i (0 or 1), masked to 7 bits, so that no stray byte indexes a table.
    int Data (int i) const { return data != nullptr ? (data[i] & 0x7F) : 0; }
};

// A system-exclusive message: the bytes after F0 (manufacturer id first, F7 last).
struct MMidSysEx
{
    uint8_t port = 0;
    const uint8_t* data = nullptr;
    int length = 0;
};

// Reads of little-endian values from bytes that may lie at any alignment.
inline uint16_t SynReadU16 (const uint8_t* p) { return (uint16_t) (p[0] | (p[1] << 8)); }
inline int16_t SynReadS16 (const uint8_t* p) { return (int16_t) SynReadU16 (p); }
inline uint32_t SynReadU32 (const uint8_t* p)
{
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}
// A four-character code as the 32-bit little-endian value files hold.
constexpr uint32_t SynFourCc (const char (&s)[5])
{
    return (uint32_t) (uint8_t) s[0] | ((uint32_t) (uint8_t) s[1] << 8) | ((uint32_t) (uint8_t) s[2] << 16)
           | ((uint32_t) (uint8_t) s[3] << 24);
}

template <typename T>
constexpr T SynClamp (T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace kantorel
