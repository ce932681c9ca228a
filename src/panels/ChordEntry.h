#pragma once
// The chord page's plain parts: a typed chord name read into root, bass and suffix, the
// frames of the chord library that match a chord, and the frame a chord gets when the
// library has none.

#include "items/GuitarFrame.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kantorel
{
class CGuitarLib;

struct TChordEntry
{
    int root = 0, bass = 0, suffix = 0, tuning = 0;
    bool flatRoot = false, flatBass = false;
};

// Reads a typed name ("Bb7/D", "f#m7b5", "/E") into the entry: false, and the entry
// untouched, when the text does not begin with a letter a to g or "/". An unknown suffix
// leaves the first suffix row.
bool ParseChordName (const juce::String& text, TChordEntry& entry);

// A new frame for the chord, with the library's defaults and the chord's name text cut
// to the frame's field (at most 15 bytes, at a whole character).
CGuitarFrame NewDefaultFrame (const TChordEntry& chord, const juce::String& name);

// The state of the frame view: the library indices of the frames that match the chord.
struct TFrameList
{
    std::vector<int> indices;
    int currentCell = 0;
    // The frame index of the current cell, -1 past the list.
    int CurrentIndex() const
    {
        return currentCell >= 0 && currentCell < (int) indices.size() ? indices[(size_t) currentCell] : -1;
    }
};

// Fills the list from the library; the current chord becomes the frame of the current
// cell, or a new default frame, spelled by the chord's flat flags. With create set and no frame for the chord, the new
// frame is added to the library and the current cell becomes 0. An empty library and no
// creation leave the current chord's fret data as it is.
void RebuildFrameList (CGuitarLib& lib, const TChordEntry& chord, bool create, TFrameList& list, CGuitarFrame& current);

// The frame a held MIDI chord (up to 16 notes, any order) stands for: the recognised
// library frame, else the current frame index kept within the library. False, with the
// outputs untouched, when the library holds no frame at all or nothing is held.
bool MidiChordFrame (const CGuitarLib& lib, std::vector<int> notes, int currentIndex, int& index, CGuitarFrame& frame);

// The clocks of the chord page's entry interval: its duration button's cells run from the
// half note down (0 half, 1 quarter, ...), 7 and above their dotted forms; -1 (none) and
// values outside 0 to 13 give 0, no advance.
int ChordIntervalClocks (int interval);
} // namespace kantorel
