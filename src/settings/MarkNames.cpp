/*
 * Looks up display names by number in fixed tables. Two functions index one table each and give an
 * empty string outside it; GetMarkName maps one shared code range onto the articulation, jazz mark
 * and playback keyword tables, and reports through its result whether the code had a name.
 */
#include "settings/MarkNames.h"

#include "settings/NameTables.h"

namespace kantorel
{
namespace
{
constexpr const char* kArticulations[kArticulationNameCount] = {
    "Accent", "Accent Dot", "Heavy Accent", "Marcato", "Marcato Dot", "Heavier Marcato", "Marcato Inverted",
    "Marcato Dot Inverted", "Staccatissimo", "Staccato", "Tenuto", "Up Bow", "Down Bow", "Up Bow Inverted",
    "Down Bow Inverted", "Arpeggio", "Tremolo Eighths", "Tremolo Sixteenths", "Tremolo Thirty Seconds",
    "Tremolo Sixty Fourths", "Natural Harmonic", "Artificial Harmonic", "Plus Sign", "Fermata", "Fermata Inverted",
    "Pedal down", "Pedal up", "Pause", "Grand Pause", "Toe Pedal", "Heel Pedal", "Toe to Heel Pedal",
    "Heel to Toe Pedal", "Legato Dot", "Arrow Up", "Arrow Down",
};

constexpr const char* kJazzMarks[kJazzMarkNameCount] = {
    "Lift", "Slide, Pick Scrape, or Gliss Up", "Rip or Wah Wah", "Fall Off", "Slide, Pick Scrape, or Gliss Down",
    "Spill, Stab, or Fall Off", "Flip", "Smear", "Bend", "Doit", "Plop",
    "Wow Wow, Shake, Growl, Lip Trill, or Wide Lip trill",
};
} // namespace

juce::String GetArticulationName (int index)
{
    return index >= 0 && index < kArticulationNameCount ? juce::String (kArticulations[index]) : juce::String();
}

juce::String GetJazzMarkName (int index)
{
    return index >= 0 && index < kJazzMarkNameCount ? juce::String (kJazzMarks[index]) : juce::String();
}

bool GetMarkName (int code, juce::String& name)
{
    // Codes from 1000 up are an offset into the keyword table: 1003 gives index 3, "pizz", and
    // 1006 is refused.
    if (code >= 1000)
    {
        if (code - 1000 >= kTrackExpressionCount)
            return false;
        name = TrackExpressionNames[code - 1000];
        return true;
    }
    switch (code)
    {
        case 63: name = TrackExpressionNames[3]; return true;
        case 62: name = TrackExpressionNames[2]; return true;
        case 61: name = TrackExpressionNames[4]; return true;
        default: break;
    }
    // Only the first 24 of the 36 articulation names can be reached by mark code, up to "Fermata";
    // from 24 on the codes belong to the jazz marks. So code 24 is "Lift", while
    // GetArticulationName (24) is "Fermata Inverted".
    if (code >= 0 && code <= 23)
    {
        name = kArticulations[code];
        return true;
    }
    if (code >= 24 && code <= 35)
    {
        name = kJazzMarks[code - 24];
        return true;
    }
    return false;
}
} // namespace kantorel
