/*
 * Edits a note filter through check boxes, number fields, a note-value selector and two sliders.
 * The dialog's constructor first brings the filter's values into the range the controls can show,
 * then loads the controls from them. After that buttonClicked, labelTextChanged and the slider
 * callbacks write straight into the filter the dialog was given, so nothing is left to gather at
 * the end. Positions are slider indices on screen and clocks in the filter, with
 * FilterPositionClocks and FilterPositionIndex converting between them. RunNoteFilterDialog
 * supplies the working copy and decides whether it is kept.
 */
#include "dialogs/NoteFilterDlg.h"

#include "model/Selection.h"
#include "platform/Fonts.h"
#include "render/MusicGlyphs.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
// The order is shared: entry i is drawn above check box marks[i], which in turn edits marks[i] of
// the filter. Moving a glyph here without moving the stored flags would label the boxes wrongly.
const std::array<juce::juce_wchar, 8> kFilterMarkGlyphs = {
    Glyph::articStaccatoAbove, Glyph::articAccentAbove, Glyph::articTenutoAbove, Glyph::articMarcatoAbove,
    Glyph::stringsUpBow,       Glyph::stringsDownBow,   Glyph::ornamentShake3,   Glyph::fermataAbove};

namespace
{
// One count serves the clamp, the index search, the slider's range and its ticks, so they must
// change together.
constexpr int kPositions = 16;

juce::Font FilterGlyphFont() { return platform::musicFont ("VardeloU", 6.0f); } // size 24: one em of four spaces

// Narrows the box to its text plus 20 pixels and keeps its corner and height. The dialog places
// its sliders from the fitted right edge.
void Fit (CCheckBox& box, juce::Rectangle<int> bounds, const juce::Font& font)
{
    box.setBounds (bounds.withWidth (font.getStringWidth (box.getButtonText()) + 20));
}
} // namespace

int FilterPositionClocks (int index) { return CSelection::NoteValueClocks (std::clamp (index, 0, kPositions - 1)); }

// Scans all positions and keeps the last one that does not exceed the clocks. A value between two
// positions therefore goes down to the lower one, and a value below them all gives index 0.
int FilterPositionIndex (int clocks)
{
    int index = 0;
    for (int i = 0; i < kPositions; ++i)
        if (FilterPositionClocks (i) <= clocks)
            index = i;
    return index;
}

void ShowFilterNoteValue (CTempoBtns& buttons, int noteValue)
{
    // Seven cells with and without a dot make 14 values. For 9, 9 % 7 selects cell 2 and 9 > 6
    // sets the dot; FilterNoteValueOf turns that back into 2 + 7 = 9.
    const int v = std::clamp (noteValue, 0, 13);
    buttons.SetSelection (v % 7);
    buttons.SetDotted (v > 6);
}

int FilterNoteValueOf (const CTempoBtns& buttons)
{
    // The clamp keeps the result within 0 to 13 even when the selected cell lies outside the seven
    // note values.
    return std::clamp (buttons.selected, 0, 6) + (buttons.dotted ? 7 : 0);
}

void PaintFilterCaptions (juce::Graphics& g, const std::array<CCheckBox, 8>& marks,
                          std::initializer_list<const CNumeric*> lows, std::initializer_list<const CNumeric*> highs)
{
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (FilterGlyphFont());
    // Glyph and box are matched by index. The 40-pixel text area starts 10 pixels left of the box,
    // which centres it over a box 20 pixels wide, and ends 2 pixels above it.
    for (size_t i = 0; i < marks.size(); ++i)
    {
        const auto r = marks[i].getBounds();
        g.drawText (juce::String::charToString (kFilterMarkGlyphs[i]), r.getX() - 10, r.getY() - 26, 40, 24,
                    juce::Justification::centredBottom, false);
    }
    g.setFont (UIFont (11.0f));
    // The text area reaches 6 pixels past the field on both sides, so a narrow field does not cut
    // its caption. A null field is skipped, which lets a caller leave out a range.
    auto caption = [&] (const CNumeric* field, const char* text)
    {
        if (field != nullptr)
            g.drawText (text, field->getX() - 6, field->getY() - 14, field->getWidth() + 12, 13,
                        juce::Justification::centred, false);
    };
    for (auto* f : lows)
        caption (f, "Min");
    for (auto* f : highs)
        caption (f, "Max");
}

// ---- tick slider

CTickSlider::CTickSlider() : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    // The step of 1 keeps the value whole, so callers can cast it to int and use it as a position
    // index.
    setRange (0, kPositions - 1, 1);
}

// Paints the track first, then the ticks, then the pointer, so the pointer lies on top. The
// vertical numbers suit a height of 30: the track covers 12 to 20 and the pointer 8 to 24, both
// centred on 16, while the ticks stay above them in 0 to 6.
void CTickSlider::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const int w = getWidth(), h = getHeight();
    const auto style = getSliderStyle();
    // The V2 family draws its own track background; another look and feel gets a plain bar in the
    // same rectangle.
    if (auto* v2 = dynamic_cast<juce::LookAndFeel_V2*> (&lf))
        v2->drawLinearSliderBackground (g, 4, h - 18, w - 8, 8, (float) getPositionOfValue (getValue()),
                                        (float) getPositionOfValue (getMinimum()),
                                        (float) getPositionOfValue (getMaximum()), style, *this);
    else
    {
        g.setColour (findColour (juce::Slider::backgroundColourId));
        g.fillRect (4, h - 18, w - 8, 8);
    }
    g.setColour (findColour (juce::Slider::trackColourId));
    // Ticks and pointer both take their x from getPositionOfValue, so the pointer stands exactly
    // on the tick of the current index.
    for (int v = 0; v < kPositions; ++v)
        g.fillRect ((int) getPositionOfValue (v), 0, 1, 6);
    const float x = (float) getPositionOfValue (getValue());
    juce::LookAndFeel_V2::drawGlassPointer (g, x - 8.0f, 8.0f, 16.0f, findColour (juce::Slider::thumbColourId), 1.0f, 0);
}

// ---- dialog

CNoteFilterDlg::CNoteFilterDlg (TNoteFilterSettings& f) : CDialog ("Note Filter"), filter (f)
{
    SetDialogSize (520, 430);
    BuildControls();
    // What is shown is what is applied: values outside the fields' ranges are brought in.
    f.pitchMin = (int16_t) std::clamp<int> (f.pitchMin, 0, 127);
    f.pitchMax = (int16_t) std::clamp<int> (f.pitchMax, 0, 127);
    f.durationMin = (int16_t) std::clamp<int> (f.durationMin, 15, 1920);
    f.durationMax = (int16_t) std::clamp<int> (f.durationMax, 15, 1920);
    f.velocityMin = (int16_t) std::clamp<int> (f.velocityMin, 1, 127);
    f.velocityMax = (int16_t) std::clamp<int> (f.velocityMax, 1, 127);
    f.noteValue = (int16_t) std::clamp<int> (f.noteValue, 0, 13);
    // Going to an index and back snaps the clocks to a position the slider can show. Without this,
    // an untouched slider would show one place while the filter held another, since the callbacks
    // run on a change of value.
    f.beatStart = (int16_t) FilterPositionClocks (FilterPositionIndex (f.beatStart));
    f.beatStep = (int16_t) FilterPositionClocks (FilterPositionIndex (f.beatStep));

    AddGroupBox (&typeGroup, {10, 10, 400, 236}, false, "Note Type");
    // One row per range criterion. The values are copied from the filter here, so the table has to
    // come after the clamping above.
    struct Row
    {
        CCheckBox* box;
        const char* text;
        int y;
        CNumeric *low, *high;
        int16_t lowValue, highValue;
        int min, max;
    } rows[] = {
        {&pitchCheck, "Pitch", 40, &pitchLow, &pitchHigh, f.pitchMin, f.pitchMax, 0, 127},
        {&durationCheck, "Duration", 84, &durationLow, &durationHigh, f.durationMin, f.durationMax, 15, 1920},
        {&velocityCheck, "Velocity", 128, &velocityLow, &velocityHigh, f.velocityMin, f.velocityMax, 1, 127},
    };
    for (const auto& r : rows)
    {
        AddButton (r.box, this, {20, r.y, 120, 16}, true, r.text);
        AddNumeric (r.low, this, {130, r.y - 2, 36, 19}, true, false);
        r.low->SetRangeAndValue (r.lowValue, r.min, r.max);
        AddNumeric (r.high, this, {170, r.y - 2, 36, 19}, true, false);
        r.high->SetRangeAndValue (r.highValue, r.min, r.max);
    }
    AddButton (&noteValueCheck, this, {20, 172, 100, 16}, true, "Note Head");
    AddButton (&noteValue, this, {126, 168, 224, 28}, true, "");
    noteValue.SetCellCount (8);
    ShowFilterNoteValue (noteValue, f.noteValue);
    AddButton (&marksCheck, this, {20, 222, 100, 16}, true, "Articulations");
    for (int i = 0; i < 8; ++i)
    {
        AddButton (&marks[(size_t) i], this, {130 + 30 * i, 222, 20, 16}, true, "");
        marks[(size_t) i].setToggleState (f.marks[(size_t) i], juce::dontSendNotification);
    }

    AddGroupBox (&positionGroup, {10, 256, 400, 120}, false, "Note Position");
    AddButton (&positionCheck, this, {20, 290, 120, 16}, true, "Measure Position");
    Fit (positionCheck, positionCheck.getBounds(), font);
    // Uses the right edge left by Fit, so the fitting must come first. Both sliders share this x
    // and the same width, which lines up their ticks.
    const int sliderX = positionCheck.getRight() + 50 - 16;
    AddChild (&position, sliderX, 280, 240, 30);
    AddButton (&multiplesCheck, this, {40, 336, 120, 16}, true, "Multiples of");
    Fit (multiplesCheck, multiplesCheck.getBounds(), font);
    AddChild (&multiples, sliderX, 326, 240, 30);
    // The indices are set quietly and before the callbacks exist, so loading the sliders does not
    // write to the filter.
    position.setValue (FilterPositionIndex (f.beatStart), juce::dontSendNotification);
    multiples.setValue (FilterPositionIndex (f.beatStep), juce::dontSendNotification);
    position.onValueChange = [this] { filter.beatStart = (int16_t) FilterPositionClocks ((int) position.getValue()); };
    multiples.onValueChange = [this] { filter.beatStep = (int16_t) FilterPositionClocks ((int) multiples.getValue()); };

    // Set without notification, so that loading the boxes does not run buttonClicked. A cleared
    // check leaves its values in place, and its fields stay editable.
    pitchCheck.setToggleState (f.pitchOn, juce::dontSendNotification);
    durationCheck.setToggleState (f.durationOn, juce::dontSendNotification);
    velocityCheck.setToggleState (f.velocityOn, juce::dontSendNotification);
    noteValueCheck.setToggleState (f.noteValueOn, juce::dontSendNotification);
    marksCheck.setToggleState (f.marksOn, juce::dontSendNotification);
    positionCheck.setToggleState (f.beatOn, juce::dontSendNotification);
    multiplesCheck.setToggleState (f.beatRepeat, juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CNoteFilterDlg::StoreNoteValue() { filter.noteValue = (int16_t) FilterNoteValueOf (noteValue); }

// Tries the note-value selector, then the seven criterion flags, then the articulation boxes, and
// returns at the first match. Whatever is left, such as Done, goes to CDialog.
void CNoteFilterDlg::buttonClicked (juce::Button* button)
{
    auto& f = filter;
    if (button == &noteValue)
    {
        // The selector is a single button with several cells, so the mouse position tells which
        // was hit. ClickAt has to run before StoreNoteValue, which reads the resulting cell and
        // dot.
        noteValue.ClickAt (noteValue.getMouseXYRelative());
        StoreNoteValue();
        return;
    }
    const std::pair<juce::Button*, bool*> flags[] = {
        {&pitchCheck, &f.pitchOn},         {&durationCheck, &f.durationOn}, {&velocityCheck, &f.velocityOn},
        {&noteValueCheck, &f.noteValueOn}, {&marksCheck, &f.marksOn},       {&positionCheck, &f.beatOn},
        {&multiplesCheck, &f.beatRepeat}};
    for (const auto& [box, flag] : flags)
        if (button == box)
        {
            *flag = box->getToggleState();
            return;
        }
    for (size_t i = 0; i < marks.size(); ++i)
        if (button == &marks[i])
        {
            f.marks[i] = marks[i].getToggleState();
            return;
        }
    CDialog::buttonClicked (button);
}

void CNoteFilterDlg::labelTextChanged (juce::Label* label)
{
    auto& f = filter;
    // Pairs the fields with the filter members they edit. A new range field needs an entry here,
    // or its typed values never reach the filter.
    const std::pair<CNumeric*, int16_t*> fields[] = {
        {&pitchLow, &f.pitchMin},       {&pitchHigh, &f.pitchMax},       {&durationLow, &f.durationMin},
        {&durationHigh, &f.durationMax}, {&velocityLow, &f.velocityMin}, {&velocityHigh, &f.velocityMax}};
    for (const auto& [field, value] : fields)
        if (label == field)
        {
            *value = (int16_t) field->GetValue();
            field->SetValue (*value); // a typed value out of range shows clamped
            return;
        }
}

// Runs after the child components have painted, so the captions are not covered by the group
// boxes.
void CNoteFilterDlg::paintOverChildren (juce::Graphics& g)
{
    PaintFilterCaptions (g, marks, {&pitchLow, &durationLow, &velocityLow}, {&pitchHigh, &durationHigh, &velocityHigh});
    // The note values of the even positions 2 to 14 (64th to whole) above the first slider.
    static constexpr juce::juce_wchar kNotes[] = {Glyph::note64thUp, Glyph::note32ndUp,  Glyph::note16thUp,
                                                  Glyph::note8thUp,  Glyph::noteQuarterUp, Glyph::noteHalfUp,
                                                  Glyph::noteWhole};
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (platform::musicFont ("VardeloU", 3.0f));
    for (int i = 0; i < 7; ++i)
    {
        // getPositionOfValue counts from the slider's own left edge, hence the added getX. The
        // text area of 20 pixels starts 10 to the left, centring the note on its tick.
        const int x = position.getX() + (int) position.getPositionOfValue (2 + 2 * i);
        g.drawText (juce::String::charToString (kNotes[i]), x - 10, position.getY() - 22, 20, 22,
                    juce::Justification::centredBottom, false);
    }
}

bool RunNoteFilterDialog (TNoteFilterSettings& filter)
{
    // The constructor's clamping also acts on this copy. Done can therefore change a filter nobody
    // touched, for example a velocityMin of 0 becomes 1, while leaving the dialog otherwise
    // discards even that.
    TNoteFilterSettings edited = filter;
    CNoteFilterDlg dialog (edited);
    if (dialog.RunWithTitle ("Note Filter") < 1)
        return false;
    filter = edited;
    return true;
}
} // namespace kantorel
