#pragma once
// The record of an instrument choice: what the instrument picker and the library panel
// are given (track, voice, port, definition) and fill (the instrument and the flags), and
// what the track commands insert or change a track from.

namespace kantorel
{
struct TInstrumentChoice
{
    int track = -1;      // -1 the current track
    int voice = -1;      // -1 every voice (a new track)
    int channel = -1;    // -1 keeps the voice's channel, or lets an insertion pick a free one
    int port = 0;
    int definition = 0;  // the definition among those of the port (the library index)
    int instrument = -1; // the definition's instrument entry; 30000 + (n - 1) asks for n tracks; -1 none
    bool insertBelow = false;   // insert after the track rather than at it
    bool useDefinition = true;  // name, clef and the rest from the definition
    bool changeOutput = true;   // the voice moves to the port and definition
    bool loadInstrument = false;
};
} // namespace kantorel
