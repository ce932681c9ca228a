// smf-scan FILE
//
// Reads a Standard MIDI File as the import does before anything is built and prints what
// its scan found: the header, the number of measures, the options it sets and one line
// per track record (name, source track, channel, key, note count and range, first program
// and volume). Exit code 0 when the file is usable, 1 when the import would refuse it
// ("Unknown file type"), 64 for a wrong command line.

#include "exchange/MidiFile.h"

#include <juce_core/juce_core.h>

#include <cstdio>

int main (int argc, char** argv)
{
    using namespace kantorel;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: smf-scan FILE\n");
        return 64;
    }
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::CharPointer_UTF8 (argv[1]));
    CMidiFileData reader;
    if (! reader.LoadFile (file))
    {
        std::fprintf (stderr, "smf-scan: %s cannot be read\n", file.getFullPathName().toRawUTF8());
        return 1;
    }
    TMidiImport state;
    state.reader = &reader;
    int result = ReadMidiHeader (reader, state.header);
    if (result == kMidiOk)
        result = ParseMidiFile (state);
    if (result != kMidiOk)
    {
        std::printf ("Unknown file type\n");
        return 1;
    }
    const auto& h = state.header;
    std::printf ("format %d, %d track chunks (%d found), division %d\n", h.format, h.tracks, CountMidiTracks (reader),
                 h.division);
    std::printf ("measures %d, records %d, map channels to staves %s, karaoke %s, note-ons listed %d\n",
                 state.measures, state.count, state.mapChannelsToStaves ? "on" : "off",
                 reader.karaoke ? "on" : "off", (int) state.noteOns.size());
    for (int i = 0; i < state.count; ++i)
    {
        const auto& r = state.tracks[(size_t) i];
        const auto& s = r.Stats();
        std::printf ("%3d \"%s\" source %d channel %d key %d voices %d notes %d range %d-%d program %d volume %d%s\n",
                     i + 1, r.name.toRawUTF8(), r.sourceTrack, r.channel + 1, r.key, r.voices, s.notes,
                     s.notes > 0 ? s.lowest : 0, s.notes > 0 ? s.highest : 0, s.program, s.volume,
                     r.lyrics ? " lyrics" : "");
    }
    return 0;
}
