#pragma once
// The key of a new score or a key change: the key-signature preview (a treble staff with
// the key's accidentals in the chosen music font), the key names and the key chooser. Key
// codes are those of the key signature: 0 C major, 1 to 7 flats, 8 to 14 sharps, 15 the
// mixed key.

#include "widgets/Dialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace kantorel
{
class CKSPane : public juce::Component
{
public:
    void SetKey (int code);
    int Key() const { return key; }
    void SetMusicFamily (const juce::String& family);
    const juce::String& MusicFamily() const { return musicFamily; }
    // The key's caption ("D Major / B Minor") under the staff.
    void ShowCaption (bool show);
    // Framed as the key in force.
    void SetMarked (bool marked);
    bool IsMarked() const { return marked; }
    void paint (juce::Graphics& g) override;
    void mouseUp (const juce::MouseEvent& e) override;

    std::function<void()> onClick; // a click released inside the pane

private:
    int key = 0;
    bool caption = false, marked = false;
    juce::String musicFamily = "VardeloU";
};

// "C Major", "B♭ Major", "F♯ Major" ...; "Mixed" for the mixed key.
juce::String KeyNameOf (int code);
// "C Major / A Minor" ... for the key codes 0..14; "Mixed" for any other.
juce::String KeyCaptionOf (int code);

// "Choose Key": the fifteen keys as panes in two rows, the flat keys from C to C flat and
// the sharp keys from G to C sharp, the current one framed. A click on a pane ends the
// dialog with that key; Escape or a click outside ends it without one.
class CChooseKeyDlg : public CDialog
{
public:
    CChooseKeyDlg (int current, const juce::String& musicFamily);

    std::array<CKSPane, 15> panes; // by key code
    int chosen = -1;

    // Ends the dialog with the key.
    void Choose (int code);
};

// Runs the key chooser centred on the screen point (held on its screen); the chosen key
// code, -1 when the chooser was closed without one.
int RunChooseKey (juce::Rectangle<int> screenArea, int current, const juce::String& musicFamily = "VardeloU");
} // namespace kantorel
