#pragma once
// Seam: what the dynamics, hairpins, expressions, chord symbols and guitar frames ask of
// the document, its staves, bars and tracks while they lay out, draw and play. The score
// document and cell code fill it as they make a score, system, bar and staff current;
// until then it holds plain defaults (one staff, one bar of 1024 slots). Message thread
// only.

#include "model/FontDesc.h"
#include "model/FontTable.h"
#include "settings/ChordSuffixTable.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <optional>

namespace kantorel
{
// The chord-symbol settings of the current score.
struct TScoreChordSettings
{
    TChordSpelling spelling;
    bool replaceOmit = false;
    std::array<int, 5> partSizes{90, 90, 90, 90, 90}; // general, minor, digits, add/sus, dim/aug
    std::array<int16_t, 5> raise{};                   // raise flags of categories 0..4
    bool parenAtSpace = false;
    bool parenAddSus = false;
    bool parenAlterations = false;
    int displayStyle = 0;
    bool showDiagrams = false;
    bool stackedBass = false;
    bool barreAsLine = false;
    bool largeChords = false;
    int chordFontChoice = 0;
    juce::String chordFontName{"Times New Roman"};
    int chordFontSize = 12;
    int chordFontStyle = 0;
};

struct Family14ServicesState
{
    // The current score, and whether a linked part score is shown.
    bool scoreCurrent = false;
    bool partView = false;
    bool suppressPartOffsets = false;
    TScoreChordSettings chord;
    TFontDesc dynamicsFont = FontTable().musicFont;

    // The current staff: its space, middle line y and the base offsets (hundredths of a
    // space) of the dynamics line and of the three chord-symbol rows.
    int staffSpace = 8;
    int staffMiddleY = 200;
    // Offsets grow downwards: the dynamics below the staff, the chord rows above it.
    int dynamicsLine = 600;
    int hairpinLine = 600;
    std::array<int, 3> chordRows{-600, -900, -1200};
    // The current bar: its left x and width (slots 0..1023 span the width), its index and
    // the score's bar count.
    int barLeftX = 100;
    int barWidth = 1024;
    int currentBar = 0;
    int barCount = 1;
    int lineThickness = 1;
    int currentKey = 0; // key (KeyTable row) in force at the item being edited
    juce::Rectangle<int> chordFrameArea{600, 600, 9000, 1440};
    bool freeFramePlacement = false;

    // The item being dragged (compared by address, never dereferenced) and the running
    // drag totals the drawing adds while it is dragged.
    const void* dragItem = nullptr;
    int dragDx = 0;
    int dragEndDx = 0;
    int dragHitPart = 0;
    int savedLineType = 0;

    // Overridable conversions; the defaults use the fields above.
    std::function<int (int slot)> slotToX;
    std::function<int (int offset)> offsetToY;
    std::function<int (int bars, int slot, int hOffset)> spanEndX;
    std::function<int (int bars)> barLength;                    // clocks of the bar `bars` after the current
    std::function<int (int track, int voice)> volumeController; // -1 when the voice has none

    int SlotToX (int slot) const;
    int OffsetToY (int offset) const;
    int YToOffset (int y) const;
    int SpanEndX (int bars, int slot, int hOffset) const;
    int BarLength (int bars) const;
    int VolumeController (int track, int voice) const;
    // (value x space + 49) / 100: hundredths of a space to drawing units.
    int Hundredths (int value) const { return (value * staffSpace + 49) / 100; }

    void Reset() { *this = Family14ServicesState{}; }
};
Family14ServicesState& Family14Services();

// A tempo entry accepted by the tempo map (clock, tempo value, raw tempo).
struct TTempoSink
{
    std::function<bool (int clock, int value, int rawTempo)> setPoint;
};
} // namespace kantorel
