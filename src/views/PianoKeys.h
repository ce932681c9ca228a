#pragma once
// The keyboard beside the piano-roll lane: one row per pitch in step with the lane's rows,
// octave labels (drum sound names on a drum track), the hovered key marked; a press sounds
// the pitch, a drag over the keys a glissando, a double click selects every note of that
// pitch in the current track.

#include "widgets/Pane.h"

namespace kantorel
{
class CGraphicEditor;

class CGraphicPianoKeys : public CPane
{
public:
    explicit CGraphicPianoKeys (CGraphicEditor& editor);
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // 127 - (y + scroll) / row height; may lie outside 0..127.
    int PitchAt (int y) const;
    // Silences the sounding pitch, if any.
    void Silence();

    int horizontalOffset = 0;
    int scrollOffset = 0;
    int hoveredPitch = -1;
    int soundingPitch = -1;

private:
    CGraphicEditor& editor;
    void Sound (int pitch, int velocity);
};
} // namespace kantorel
