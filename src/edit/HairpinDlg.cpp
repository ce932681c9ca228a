/*
 * Lets the user shape a hairpin's seven levels and its playback, text and scope settings. The
 * numeric fields hold the levels: the pane draws its handles from them and writes drags and
 * strokes back into them, so there is no second copy to keep in step. On the pane, Press resets
 * the gesture, DragTo moves a handle or records a stroke, and Release turns the stroke into
 * levels. Done copies the controls into the hairpin and the shared scope, while the controller and
 * the font family are also stored as soon as they are picked.
 */
#include "edit/HairpinDlg.h"

#include "edit/ItemDialogs.h"
#include "items/Hairpin.h"
#include "widgets/ComboFillers.h"
#include "widgets/FontListBox.h"

#include <cmath>

namespace kantorel
{
// The pane keeps a reference, so the fields must outlive it; the dialog declares its array ahead
// of the pane for this reason.
CDataPane::CDataPane (std::array<CNumeric, kHandles>& f) : fields (f) {}

juce::Rectangle<int> CDataPane::HandleRect (int handle) const
{
    // At the dialog's pane width of 340 the step is (340 - 40) / 6 = 50, which puts the handles'
    // left edges at 10, 60 and so on up to 310. The lower limit of 1 keeps them in order on a very
    // narrow pane.
    const int step = std::max (1, (getWidth() - 40) / (kHandles - 1));
    const int x = 10 + handle * step;
    // One value unit is one pixel: in a pane 150 high the baseline is 140, so value 100 centres
    // the handle at y 40.
    const int y = Baseline() - fields[(size_t) handle].GetValue();
    return {x, y - 4, 20, 8};
}

void CDataPane::Press (juce::Point<int> p, const juce::ModifierKeys& mods)
{
    grabbed = -1;
    shift = mods.isShiftDown();
    alt = mods.isAltDown();
    control = mods.isCtrlDown();
    first = last = leftmost = rightmost = p;
    // Zero marks a column the stroke has not touched, so the traces of an earlier stroke must be
    // cleared here.
    stroke.fill (0);
    // If handles overlap, the one with the lowest index is grabbed.
    for (int k = 0; k < kHandles; ++k)
        if (HandleRect (k).contains (p))
        {
            grabbed = k;
            break;
        }
}

void CDataPane::DragTo (juce::Point<int> p)
{
    if (grabbed >= 0)
    {
        // The inverse of HandleRect: with the baseline at 140, a mouse at y 40 gives 100. A
        // pointer outside the pane is held to the ends of the range.
        fields[(size_t) grabbed].SetValue (std::clamp (Baseline() - p.y, 0, 127));
        repaint();
        return;
    }
    drawing = true;
    // Drags leave the pane: columns are held to the stroke buffer, heights to the baseline.
    const int x0 = Column (last.x), x1 = Column (p.x);
    // Mouse events can skip columns, so the columns from the last point to this one are filled one
    // by one, in either direction.
    const int dir = x1 >= x0 ? 1 : -1;
    for (int x = x0;; x += dir)
    {
        // From (10, 50) to (14, 70) the columns 10 to 14 get 50, 55, 60, 65 and 70. A purely
        // vertical move takes t as 1, which avoids a division by zero and stores the new height.
        const double t = x1 == x0 ? 1.0 : (double) (x - x0) / (double) (x1 - x0);
        const int y = (int) std::lround (last.y + t * (p.y - last.y));
        // The lower limit is 1, not 0, because 0 would read as an undrawn column.
        stroke[(size_t) x] = std::max (1, std::min (y, Baseline()));
        if (x == x1)
            break;
    }
    // The outermost points are kept with their heights: they bound the handles a stroke can set
    // and are the ends of the straight line used with Shift.
    if (p.x < leftmost.x)
        leftmost = p;
    if (p.x > rightmost.x)
        rightmost = p;
    last = p;
    repaint();
}

void CDataPane::Release()
{
    // The flag is read before it is cleared, so a click that neither grabbed a handle nor moved
    // leaves the fields alone.
    const bool drew = drawing;
    drawing = false;
    if (grabbed >= 0 || ! drew)
    {
        grabbed = -1;
        repaint();
        return;
    }
    if (rightmost.x < leftmost.x)
        std::swap (leftmost, rightmost);
    for (int k = 0; k < kHandles; ++k)
    {
        const auto r = HandleRect (k);
        const int centre = r.getX() + r.getWidth() / 2;
        if (centre < leftmost.x || centre > rightmost.x)
            continue;
        int height = 0;
        if (shift)
        {
            // Here t is the handle's share of the way between the ends; a stroke of a single
            // column uses its left end, which avoids dividing by zero.
            const double t = rightmost.x == leftmost.x ? 0.0
                                                       : (double) (centre - leftmost.x) / (rightmost.x - leftmost.x);
            height = std::max (1, std::min ((int) std::lround (leftmost.y + t * (rightmost.y - leftmost.y)), Baseline()));
        }
        else
            height = stroke[(size_t) Column (centre)];
        // An undrawn column leaves its handle's value as it was.
        if (height == 0)
            continue;
        // Despite its name, height is a y measured from the top, so it is taken from the baseline:
        // in a pane 150 high, y 40 gives 150 - 40 - 10 = 100.
        fields[(size_t) k].SetValue (std::clamp (getHeight() - height - 10, 0, 127));
    }
    repaint();
}

void CDataPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds());
    g.drawHorizontalLine (Baseline(), 0.0f, (float) getWidth());
    juce::Path curve;
    for (int k = 0; k < kHandles; ++k)
    {
        const auto c = HandleRect (k).getCentre().toFloat();
        if (k == 0)
            curve.startNewSubPath (c);
        else
            curve.lineTo (c);
    }
    g.setColour (juce::Colours::darkblue);
    g.strokePath (curve, juce::PathStrokeType (1.5f));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    for (int k = 0; k < kHandles; ++k)
    {
        const auto r = HandleRect (k);
        g.setColour (k == grabbed ? juce::Colours::orange : juce::Colours::steelblue);
        g.fillRect (r);
        g.setColour (juce::Colours::black);
        g.drawText (juce::String (fields[(size_t) k].GetValue()), r.translated (0, -14).withHeight (12),
                    juce::Justification::centred);
    }
    // The trace is shown only during the stroke; the loop stops at the narrower of the pane and
    // the buffer.
    if (drawing)
    {
        g.setColour (juce::Colours::red);
        for (int x = 0; x < std::min (getWidth(), kColumns); ++x)
            if (stroke[(size_t) x] != 0)
                g.fillRect (x, stroke[(size_t) x], 1, 1);
    }
}

CHairpinDlg::CHairpinDlg (CHairpin& h) : CDialog ("Edit Hairpin"), hairpin (h)
{
    SetDialogSize (460, 480);
    BuildControls();
    // The scope is shared through ItemDialogs and is reset before the boxes below read it, so
    // choices made in an earlier opening do not carry over.
    auto& scope = ItemDialogs().hairpinScope;
    scope.Reset();

    // Fields first: the pane draws its handles at their values.
    AddStaticText (&valuesLabel, {16, 216, 56, 20}, true, "Values:", juce::Justification::centredLeft);
    for (int k = 0; k < CDataPane::kHandles; ++k)
    {
        auto& f = values[(size_t) k];
        AddNumeric (&f, this, {76 + 40 * k, 216, 34, 20}, true, false);
        // A stored level outside 0 to 127 is brought into range before it reaches the field.
        f.SetRangeAndValue (std::clamp<int> (h.values[k], 0, 127), 0, 127);
    }
    AddChild (&pane, 16, 10, 340, 150);
    AddStaticText (&hint, {16, 166, 340, 20}, true, "Hold shift key down for straight lines",
                   juce::Justification::centredLeft);

    AddGroupBox (&playbackGroup, {8, 244, 444, 94}, false, "Playback");
    AddButton (&velocity, this, {16, 264, 80, 16}, true, "Velocity");
    AddButton (&controller, this, {16, 284, 90, 16}, true, "Controller");
    velocity.setRadioGroupId (1, juce::dontSendNotification);
    controller.setRadioGroupId (1, juce::dontSendNotification);
    (h.playType == 1 ? controller : velocity).setToggleState (true, juce::dontSendNotification);
    AddComboBox (&controllerBox, this, {110, 282, 170, 20}, true);
    // The list has to be filled before the hairpin's controller can be selected in it.
    FillControllerCombo (controllerBox, {}, 0, 0, false);
    SelectControllerItem (controllerBox, h.controller);
    AddButton (&play, this, {16, 314, 60, 16}, true, "Play");
    AddButton (&allVoices, this, {76, 314, 120, 16}, true, "On all voices");
    play.setToggleState (! h.IsMuted(), juce::dontSendNotification);
    allVoices.setToggleState (h.allVoices != 0, juce::dontSendNotification);

    AddGroupBox (&scopeGroup, {8, 344, 444, 56}, false, "Change all of this type");
    AddButton (&inThisTrack, this, {16, 366, 130, 16}, true, "In this track");
    AddButton (&inEntireScore, this, {150, 366, 130, 16}, true, "In entire score");
    AddButton (&includeValues, this, {290, 366, 140, 16}, true, "Include values");
    inThisTrack.setToggleState (scope.inThisTrack, juce::dontSendNotification);
    inEntireScore.setToggleState (scope.inEntireScore, juce::dontSendNotification);
    includeValues.setToggleState (scope.includeValues, juce::dontSendNotification);

    AddGroupBox (&textGroup, {8, 406, 444, 50}, false, "Text");
    AddButton (&fontButton, this, {16, 426, 60, 21}, true, "Font");
    AddButton (&dashes, this, {90, 428, 140, 16}, true, "Show dashes");
    dashes.setToggleState (h.hasDash != 0, juce::dontSendNotification);
    // The text settings apply to hairpins in text form.
    fontButton.setEnabled (h.useText != 0);
    dashes.setEnabled (h.useText != 0);
}

int CHairpinDlg::Run (const juce::String& title, juce::Rectangle<int> beside)
{
    return RunItemDialog (*this, title, beside);
}

void CHairpinDlg::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &controllerBox)
    {
        // Picking a controller also selects the controller mode; the radio group turns Velocity
        // off.
        controller.setToggleState (true, juce::dontSendNotification);
        // Item ids are the controller number plus one, because JUCE uses id 0 for no selection: id
        // 8 stores controller 7.
        hairpin.controller = (int16_t) std::clamp (controllerBox.getSelectedId() - 1, 0, 127);
    }
}

void CHairpinDlg::buttonClicked (juce::Button* button)
{
    // The radio pair is exclusive by its group; the mode is read on Done.
    if (button == &velocity || button == &controller)
        return;
    if (button == &fontButton)
    {
        const auto beside = fontButton.getScreenBounds();
        // A chooser set in ItemDialogs takes the place of the built-in list; a result below 0
        // means no choice, and the family stays.
        int chosen = -1;
        if (auto& choose = ItemDialogs().chooseFont)
            chosen = choose (hairpin.font.family, beside);
        else
        {
            CFontListBox list;
            chosen = list.RunAtRect (beside.withWidth (200), hairpin.font.family);
        }
        if (chosen >= 0)
            hairpin.font.family = (int16_t) chosen;
        return;
    }
    if (button == &doneButton)
    {
        for (int k = 0; k < CDataPane::kHandles; ++k)
            hairpin.values[k] = (int16_t) values[(size_t) k].GetValue();
        hairpin.playType = velocity.getToggleState() ? 0 : 1;
        // With nothing selected the id is 0, and the hairpin keeps the controller it had.
        if (controllerBox.getSelectedId() > 0)
            hairpin.controller = (int16_t) std::clamp (controllerBox.getSelectedId() - 1, 0, 127);
        hairpin.SetMuted (! play.getToggleState());
        hairpin.allVoices = allVoices.getToggleState() ? 1 : 0;
        hairpin.hasDash = dashes.getToggleState() ? 1 : 0;
        auto& scope = ItemDialogs().hairpinScope;
        scope.inThisTrack = inThisTrack.getToggleState();
        scope.inEntireScore = inEntireScore.getToggleState();
        scope.includeValues = includeValues.getToggleState();
        // The hairpin and the scope are complete before the modal loop ends with 1.
        EndModal (1);
        return;
    }
    CDialog::buttonClicked (button);
}
} // namespace kantorel
