#pragma once
// The repeat editor (winged or plain repeat barline and, with a jump record, how often
// the repeat plays) and the video hit point editor (its title and time code).

#include "edit/Cruise.h"
#include "items/HitPoint.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
class CScore;
struct CJumper;

class CRepeatDlg : public CDialog
{
public:
    // hasJumper shows the repeat count field.
    CRepeatDlg (bool winged, bool hasJumper, int count);
    void buttonClicked (juce::Button* button) override;

    CCheckBox winged { "Winged repeat" };
    CLabel repeatLabel;
    CNumeric count;
    bool hasJumper;
};

class CEditRepeatTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;

    int bar = -1;
    bool opening = false; // the opening barline (else the closing one)
    bool winged = false;
    int jumperOffset = -1; // of the end repeat in the measure's item buffer
};

// Frames per second of the score's frame-rate setting (0 23.976 and 1 24 count 24, 2 25,
// 3 29.97 and any other value 30).
int FrameRateOf (int type);
// Milliseconds of a time code at a frame rate.
int32_t SmpteToMilliseconds (int hours, int minutes, int seconds, int frames, int rate);

class CHitPointDlg : public CDialog
{
public:
    CHitPointDlg (const CHitPoint& point, int timeCodeType);
    void paint (juce::Graphics& g) override;

    CLabel titleLabel, timeLabel;
    CEditBox title;
    std::array<CNumeric, 4> time; // hours, minutes, seconds, frames
};

// Edits hit point `index` of the score's list (a new one at or past the end, or below
// 0, is appended) as the undo step "Edit Hit Point"; false when cancelled.
bool EditHitPoint (CScore& score, int index, juce::Rectangle<int> beside);
} // namespace kantorel
