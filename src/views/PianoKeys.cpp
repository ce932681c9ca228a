/*
 * Draws the keyboard beside the piano-roll lane and turns mouse positions into pitches that are
 * sounded or selected. Hit-testing and painting both derive rows from rowHeight and scrollOffset,
 * so a change to one formula needs the same change in the other. soundingPitch holds the one pitch
 * now held down: a press sets it, a drag moves it and a release clears it to -1. Sounds go to the
 * score's current track, and without one the keys are silent.
 */
#include "views/PianoKeys.h"

#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
namespace
{
const char* kNames[] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};

// Null without a score or with an empty one, so callers test the result. A current track beyond
// the last one is clamped to the last.
CTrack* CurrentTrackOf (CScore* score)
{
    return score != nullptr && ! score->IsEmpty()
               ? score->GetTrack (std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1))
               : nullptr;
}
} // namespace

CGraphicPianoKeys::CGraphicPianoKeys (CGraphicEditor& e) : editor (e)
{
    setName ("Piano Keys");
}

// Rounds the row downwards for negative positions too. With 10-pixel rows v = 25 is row 2, pitch
// 125, while v = -1 is row -1, pitch 128; plain division would give row 0 and report the top key
// for a point above it.
int CGraphicPianoKeys::PitchAt (int y) const
{
    const int r = std::max (1, editor.info.settings.rowHeight);
    const int v = y + scrollOffset;
    return 127 - (v >= 0 ? v / r : (v - r + 1) / r);
}

// Velocity 0 is the release: Silence and mouseDrag end a pitch with it.
void CGraphicPianoKeys::Sound (int pitch, int velocity)
{
    if (auto* track = CurrentTrackOf (LinearScore()))
        track->PlayNote (pitch, velocity, LinearScore()->GetCurrentPos().voice, false);
}

// Repeatable, because the pitch is reset to -1: a release after a press that sounded nothing sends
// nothing.
void CGraphicPianoKeys::Silence()
{
    if (soundingPitch >= 0)
        Sound (soundingPitch, 0);
    soundingPitch = -1;
}

void CGraphicPianoKeys::mouseMove (const juce::MouseEvent& e)
{
    const int p = PitchAt (e.y);
    // Repaints just on a change of row. The value may lie outside 0..127, and then paint marks no
    // key, since its loop stays within that range.
    if (p != hoveredPitch)
    {
        hoveredPitch = p;
        repaint();
    }
    editor.window.ForwardMouseMove (e);
}

void CGraphicPianoKeys::mouseExit (const juce::MouseEvent&)
{
    hoveredPitch = -1;
    repaint();
}

void CGraphicPianoKeys::mouseDown (const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    auto* track = CurrentTrackOf (score);
    const int p = PitchAt (e.y);
    if (track == nullptr || p < 0 || p > 127)
        return;
    // Must come before soundingPitch is overwritten, or the earlier pitch would never get its
    // release.
    Silence();
    // The first click of a double click has already sounded the key; the second goes on to select.
    // It leaves soundingPitch at -1, so dragging on from it plays no glissando.
    if (e.getNumberOfClicks() < 2)
    {
        soundingPitch = p;
        Sound (p, 100);
        return;
    }
    // With Ctrl the notes found are added to the existing selection.
    if (! e.mods.isCtrlDown())
    {
        DeselectEverything (*score);
    }
    const int t = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    for (int b = 0; b < score->GetBars().Count(); ++b)
    {
        auto* cell = score->GetTrkBar (t, b);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (IsNote (i->type) && ! i->IsDeleted())
            {
                auto& note = static_cast<CRawNote&> (*i);
                // Chords are tested head by head, so just the heads at this pitch join the
                // selection.
                for (int h = 0; h < note.GetHeadCount(); ++h)
                    if (note.Head (h).pitch == p)
                        score->GetSelection().ExtendBounds (note, h, cell);
            }
    }
    score->GetSelection().CountItems();
    editor.window.RepaintAll();
    editor.window.pianoLane.repaint();
    if (auto& r = GraphicEditors().services.repaintViews)
        r();
}

void CGraphicPianoKeys::mouseDrag (const juce::MouseEvent& e)
{
    mouseMove (e);
    const int q = PitchAt (e.y);
    // Starts no sound of its own: without a sounding press it does nothing. Outside the keys the
    // last pitch keeps sounding.
    if (soundingPitch >= 0 && q != soundingPitch && q >= 0 && q <= 127)
    {
        Sound (soundingPitch, 0);
        soundingPitch = q;
        Sound (q, 100);
    }
    // autoScroll expects a position relative to the viewport, hence the conversion; it acts within
    // 3 pixels of an edge, at a speed of at most 50.
    auto& vp = editor.window.pianoViewport;
    const auto at = e.getEventRelativeTo (&vp).getPosition();
    vp.autoScroll (at.x, at.y, 3, 50);
}

void CGraphicPianoKeys::mouseUp (const juce::MouseEvent&)
{
    Silence();
}

void CGraphicPianoKeys::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    editor.window.mouseWheelMove (e.getEventRelativeTo (&editor.window), wheel);
}

void CGraphicPianoKeys::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int r = std::max (1, editor.info.settings.rowHeight);
    const juce::Colour grey (0xffb0b0b0);
    // Divides each channel's distance from white by 1.5: 176 becomes 255 - 79 / 1.5, or 202.
    g.fillAll (juce::Colour ((juce::uint8) (255 - (255 - grey.getRed()) / 1.5), (juce::uint8) (255 - (255 - grey.getGreen()) / 1.5),
                             (juce::uint8) (255 - (255 - grey.getBlue()) / 1.5)));
    const auto outline = juce::Colours::black.withAlpha (0.7f), black = juce::Colour (0xff202020);
    const auto line = juce::Colours::black;
    g.saveState();
    g.setOrigin (0, -scrollOffset);
    // The visible pitches with a row to spare at both ends. Scrolled by 300 with a height of 200
    // and rows of 10, this gives 76 to 98.
    const int first = std::clamp (127 - (scrollOffset + h) / r - 1, 0, 127), last = std::clamp (127 - scrollOffset / r + 1, 0, 127);
    auto* track = CurrentTrackOf (LinearScore());
    if (track != nullptr && track->IsDrums())
    {
        g.setFont (std::min (0.8f * (float) r, 11.0f));
        for (int n = last; n >= first; --n)
        {
            const int y = (127 - n) * r;
            g.setColour (outline);
            g.drawRect (0, y, w, r + 1);
            auto name = track->GetDrumNoteName (n);
            // A sound without a name shows its note name instead: pitch 38 reads D1.
            if (name.isEmpty())
                name = juce::String (kNames[n % 12]) + juce::String (n / 12 - 2);
            g.drawText (name, 4, y, w - 4, r, juce::Justification::centredLeft, true);
        }
    }
    else
    {
        g.setFont ((float) r);
        const int middleC = Prefs().MiddleC;
        for (int i = last; i >= first; --i)
        {
            // m lies one pixel above the row's top, and t shifts it by pitch class to place
            // separators, labels and marks.
            const int m = (127 - i) * r - 1, c = i % 12;
            const int t = (c == 1 || c == 6) ? m : (c == 3 || c == 10) ? m + 2 : m + 1;
            const bool blackKey = c == 1 || c == 3 || c == 6 || c == 8 || c == 10;
            const auto separator = [&] (int y)
            {
                g.setColour (black);
                g.fillRect (0, y, w, 1);
                g.drawLine ((float) (w - 1), (float) (y - 1), (float) (w - 1), (float) (y + 2));
            };
            // C and F have a white key directly below them, so their separator runs along the
            // row's bottom edge. At a black key it runs through the middle of the row, where the
            // two white keys meet behind it.
            if (c == 0)
            {
                g.setColour (line);
                g.drawText ("C" + juce::String (i / 12 - 2 + middleC), 0, t, w - 4, r - 2, juce::Justification::bottomRight);
                separator (t + r);
            }
            else if (c == 5)
                separator (t + r);
            else if (blackKey)
            {
                g.setColour (black);
                g.fillRoundedRectangle (-2.0f, (float) (t + 1), 0.65f * (float) w, (float) (r - 2), 2.0f);
                separator (t + r / 2);
            }
            if (i == hoveredPitch)
            {
                g.setColour (blackKey ? line : ThemeColour (ThemeRole::HiliteTop));
                const int y = blackKey ? t + 2 : (c == 2 || c == 7 || c == 9) ? t + 3 : (c == 4 || c == 11) ? t + 5 : t + 1;
                g.fillRect (blackKey ? 26 : 60, y, 16, std::max (0, r - 4));
            }
        }
    }
    g.restoreState();
    g.setColour (outline);
    g.fillRect (w - 1, 0, 1, h);
    g.fillRect (0, 0, 1, h);
}
} // namespace kantorel
