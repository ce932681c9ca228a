/*
 * Turns a synthesizer result code into a fixed English text, through one switch that keeps no
 * state.
 */
#include "synth/SynthTypes.h"

namespace kantorel
{
// The result is a string literal, so the caller gets a pointer that stays valid for the whole run,
// must not free it and need not test it for null; the call allocates nothing.
const char* SynResultText (int code)
{
    switch (code)
    {
        case kSynOk: return "no error";
        case kSynNoWavetable: return "no SoundFont is loaded";
        case kSynCannotOpen: return "the file cannot be opened";
        case kSynReadFailed: return "a read failed";
        case kSynShortRead: return "the file ends early";
        case kSynSeekOutside: return "a position lies outside the file";
        case kSynNoData: return "no file is held";
        case kSynPastParent: return "a chunk runs past the chunk that holds it";
        case kSynNotRiff: return "the file is not a RIFF file of the expected form";
        case kSynNotSoundFont: return "the file is not a SoundFont";
        case kSynNoBuffer: return "there is not enough memory";
        case kSynNoObject: return "an object cannot be created";
        case kSynBadArgument: return "an argument is invalid";
        case kSynOutsideRegion: return "the key or velocity lies outside every region";
        case kSynChecksum: return "a checksum does not match";
        case kSynNoPreset: return "no such preset";
        case kSynListFull: return "a voice list is full";
        case kSynListEmpty: return "a voice list is empty";
        case kSynNoSound: return "no preset of the SoundFont reaches a sample that can be played";
        // Codes without a case land here: 2, for example, is not among the result codes and reads
        // as unknown.
        default: return "unknown error";
    }
}
} // namespace kantorel
