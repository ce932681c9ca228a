#pragma once
// What the new-score dialog hands to the set-up of a new score from its template: the
// four title texts, the tempo, font type, meter and key, and whether the template is kept
// as it is.

#include <juce_core/juce_core.h>

namespace kantorel
{
class CScore;

struct TNewDocumentSettings
{
    juce::String title, composer, instructions, copyright;
    int tempo = 12000;     // hundredths of a beat per minute
    int beatUnitIndex = 2; // the beat unit is this + 1 (3: a quarter note)
    bool dotted = false;
    bool showTempoText = true;
    int fontType = 0; // 0 keeps the template's
    int meterKind = 4; // a meter preset (4: 4/4)
    bool meterFlag = false;
    int key = 0; // 0 keeps the template's keys
    bool keepTemplate = false;
};

// Applies the settings to the score the template was opened into.
bool ApplyNewDocumentSettings (CScore& score, const TNewDocumentSettings& settings);
} // namespace kantorel
