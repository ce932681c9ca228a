#pragma once
// Score-wide options that the score file keeps in children of its "Settings" element,
// one record per element; files/ScoreXml.cpp reads and writes each through one field
// table.

#include <cstdint>

namespace kantorel
{
// The options of one chord kind ("major", "minor", "major7", "sus", "aug" in "Chords").
struct TChordKindOptions
{
    int16_t spelling = 0;
    int16_t baseline = 1;
    int16_t scale = 80;

    bool operator== (const TChordKindOptions&) const = default;
};

// Chord symbols and guitar frames ("Chords", with "Parentheses" for the last three).
struct TChordOptions
{
    static constexpr int kKinds = 5;

    bool replaceOmit = false;
    bool bassBelow = false;
    int16_t belowStyle = 0;
    bool largeChords = false;
    bool showFrames = false;
    bool solidBarre = false;
    bool nashville = false;
    bool showLegend = false;
    bool halfDim = false;
    TChordKindOptions kinds[kKinds];
    int16_t alterations = 0;
    int16_t modifiers = 0;
    int16_t major7th = 0;

    bool operator== (const TChordOptions&) const = default;
};

// The time code printed above the systems ("TimeCode").
struct TTimeCodeOptions
{
    uint8_t pos = 0;
    uint8_t atEnd = 0;
    uint8_t type = 0;
    uint8_t hideFirst = 0;
    uint8_t drawGrid = 0;
    uint8_t centerText = 0;
    int32_t frames = 0;
    int32_t videoAtTime = 0;
    int32_t videoFromTime = 0;

    bool operator== (const TTimeCodeOptions&) const = default;
};

// Page size and margins in page units of 1/1200 inch ("Paper").
struct TPaper
{
    int32_t width = 10200;
    int32_t height = 13200;
    int32_t topMargin = 600;
    int32_t leftMargin = 600;
    int32_t bottomMargin = 600;
    int32_t rightMargin = 600;
    int32_t marginType = 0;
    bool landScape = false;
    uint8_t numberSystem = 0;

    bool operator== (const TPaper&) const = default;
};

// The lines of film scores ("HollywoodLines").
struct THollywoodLines
{
    int16_t lineWidth = 12;
    int16_t lineXOffset = 0;
    int16_t lineYOffset = 0;
    int16_t topGap = 0;
    int16_t bottomGap = 0;

    bool operator== (const THollywoodLines&) const = default;
};
} // namespace kantorel
