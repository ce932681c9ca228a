#pragma once
// The settings of the extracted parts that a full score keeps ("ActiveParts" in the
// score file): one record per part with its page, layout, staff, engraving and text
// positions and the tracks it shows, and the document's bar-number settings.

#include "settings/FontDesc.h"
#include "settings/EngraverSettings.h"
#include "settings/NoteSpacing.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
struct TPartTextPos
{
    int32_t x = 0;
    int32_t y = 0;
    TFontDesc font {};
};

struct TPartTrack
{
    int32_t splitVoices = 0;
    int32_t unisonType[10] {};
    int32_t divisiType = 0;
    int32_t diviSelection[8] {};
    int32_t trackId = 255; // 255: no track
};

struct TPartInfo
{
    static constexpr int kNameBytes = 64;
    static constexpr int kMaxTracks = 8;

    juce::String name; // at most 63 bytes of UTF-8
    // The names shown for the part's instruments, by entry (at most 63 bytes of UTF-8
    // each; empty: the track's own name), stored as their track entries' "name".
    juce::String trackNames[kMaxTracks];
    TPartTextPos titleItems[4];
    TPartTextPos headerItems[4]; // headers 0 and 1, footers 0 and 1
    TPartTextPos instrumentItems[2];
    bool leftEdge = true;
    int32_t showClefs = 1;
    int32_t showKeySigs = 0;
    bool trackChords = false;
    int32_t size = 24;
    bool multiRests = true;
    int32_t minMulti = 3, maxMulti = 16;
    bool barsPerSystem = false, barsEvenly = false;
    int32_t minBarsPerSystem = 2, maxBarsPerSystem = 4;
    bool systemsPerPage = false;
    int32_t minSystemsPerPage = 2, maxSystemsPerPage = 9;
    int32_t width = 10200, height = 13200;
    int32_t topMargin = 600, bottomMargin = 600, leftMargin = 600, rightMargin = 600;
    int32_t marginType = 0;
    int32_t scoreSize = 80;
    int32_t viewPct = 100;
    int32_t textureIndex = 4;
    bool landScape = false;
    TNoteSpacing noteSpacing {};
    EngraverSettings engraver {};
    int32_t fontType = 0;
    int32_t trackCount = 1;
    TPartTrack tracks[kMaxTracks];

    // The defaults of a new part: the tables' values, the note spacing of 100 percent
    // and a copy of the application's engraver settings.
    void SetDefaults();
    void SetName (const juce::String& text);
    // A text cut to at most 63 bytes of UTF-8 on a whole character.
    static juce::String CutName (const juce::String& text);
};

// The document's bar-number settings.
struct TBarNumberSettings
{
    TFontDesc font {};
    int32_t type = 0;
    int32_t interval = 0;
    int32_t hOffset = 0;
    int32_t vOffset = 0;
    bool always = false;
    bool showAtStart = false;
    bool showEnclosure = false;
};
} // namespace kantorel
