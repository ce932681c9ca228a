#pragma once
// The key of a new score: the key-signature preview (a treble staff with the key's
// accidentals in the chosen music font), the key names and the key chooser. Key codes are
// those of the key signature: 0 C major, 1 to 7 flats, 8 to 14 sharps, 15 the mixed key.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CKSPane : public juce::Component
{
public:
    void SetKey (int code);
    int Key() const { return key; }
    void SetMusicFamily (const juce::String& family);
    void paint (juce::Graphics& g) override;

private:
    int key = 0;
    juce::String musicFamily = "VardeloU";
};

// "C Major", "B♭ Major", "F♯ Major" ...; "Mixed" for the mixed key.
juce::String KeyNameOf (int code);

// The key chooser: the fifteen keys from seven flats to seven sharps as a menu beside the
// area (the current one ticked); the chosen code, -1 when none was chosen.
int RunChooseKey (juce::Rectangle<int> screenArea, int current);
} // namespace kantorel
