#pragma once
// The lyric page's text taken apart into syllables and placed on the notes of a track
// and voice, and the verse's lyrics read back as text. Plain functions over a score, so
// that a table of texts is tested on a score built in code.

#include "items/StaffVoice.h"
#include "settings/FontDesc.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace kantorel
{
class CScore;

struct TSyllable
{
    juce::String text; // with a trailing "-" (hyphen) or "_" (extender) as typed
    int span = 1;       // notes the syllable takes: 1 + the underscores typed
    bool separated = false; // a space, tab or hyphen ended it (the next goes to the next note)
};

// Space or tab (a space before "-" stays with the syllable), "-" and the last character
// end a syllable; underscores add to its span.
std::vector<TSyllable> SplitSyllables (const juce::String& text);

struct TLyricPlacing
{
    int track = 0, bar = 0, slot = 0;
    TStaffVoice voice {0, 0};
    int verse = 0;
    TFontDesc font {};
    bool skipTied = false;
    bool verseNumber = false; // the first syllable placed shows the verse number
};
struct TLyricResult
{
    int placed = 0;               // lyric items made
    std::vector<int> changedBars; // measures changed, each once
    int lastBar = 0, lastSlot = 0;
};

// Places the syllables from the placing's position on: each on the next note (or over the
// lyric of the verse already there, which is deleted). It stops at the last note of the
// track. saveCell (track, bar) saves a cell before its first change; false stops the entry.
TLyricResult PlaceLyrics (CScore& score, const TLyricPlacing& at, const std::vector<TSyllable>& syllables,
                          const std::function<bool (int track, int bar)>& saveCell);

// The first syllable a load found: its font (size 0: the score's lyric font) and whether it
// shows the verse number.
struct TLoadedLyric
{
    TFontDesc font {};
    bool verseNumber = false;
    bool found = false;
};

// The verse's text from a measure on, for the track and voice, up to the end of its
// section (or of the score with toEnd): syllables joined by spaces, "-" after a hyphened
// one, one "_" per note an extender runs over, a space for each note without a syllable.
// A section ends after a measure with a right barline, or before one with a left barline
// or a pickup; a pickup the load starts on does not end it.
juce::String LoadLyricText (CScore& score, int track, int bar, TStaffVoice voice, int verse, bool skipTied, bool toEnd,
                           TLoadedLyric* first = nullptr);
} // namespace kantorel
