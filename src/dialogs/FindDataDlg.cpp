/*
 * Lets the user edit a TFindSettings through check boxes, number fields, a note-head picker and a
 * combo box. The constructor first brings the settings into range and then fills the controls from
 * them, so controls and settings agree from the start. After that, the three change handlers find
 * the control by its address and write the matching field. RunDataFilterDialog wraps this in a
 * local copy, and InstallFilterDialogs registers it with the selection code, next to the note
 * filter dialog.
 */
#include "dialogs/FindDataDlg.h"

#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// These are 10.00 and 300.00 beats per minute; the upper bound still fits the int16_t in which the
// settings hold tempos.
constexpr int kTempoMin = 1000, kTempoMax = 30000; // hundredths of a beat per minute

// The cast loses nothing as long as both bounds fit 16 bits; the largest used here is 30000. lo
// must not exceed hi, as std::clamp requires. For example, 200 with bounds 0 and 127 gives 127.
int16_t Clamp16 (int v, int lo, int hi) { return (int16_t) std::clamp (v, lo, hi); }

// Makes the box as wide as its text plus 20 pixels. The button text must already be set, and the
// layout relies on the result, since fields are placed from a box's right edge.
void FitBox (CCheckBox& box, const juce::Font& font)
{
    box.setSize (font.getStringWidth (box.getButtonText()) + 20, box.getHeight());
}
} // namespace

// Each coarse step covers 128 bend values and this gives the lowest: 0 gives -8192, 64 gives 0 and
// 127 gives 8064.
int PitchBendRangeLow (int coarse) { return (std::clamp (coarse, 0, 127) - 64) * 128; }
// The highest value of the same step: 64 gives 127, and 127 gives 8191, the top of the bend range.
int PitchBendRangeHigh (int coarse) { return (std::clamp (coarse, 0, 127) - 64) * 128 + 127; }
// Adding 8192 before dividing keeps the number from being negative, so the division rounds down:
// -1 becomes 8191 / 128 = 63, while 0 becomes 64. Both ends of a step therefore map back to that
// step.
int PitchBendCoarse (int value) { return (std::clamp (value, -8192, 8191) + 8192) / 128; }

// The settings are kept by reference and changed in place, so they must outlive the dialog.
CFindDataDlg::CFindDataDlg (TFindSettings& s, int m) : CDialog (m == 1 ? "Include" : "Data Filter"), mode (m), settings (s)
{
    SetDialogSize (750, 400);
    BuildControls();
    // What is shown is what is applied: values outside the fields' ranges are brought in.
    s.pitchMin = Clamp16 (s.pitchMin, 0, 127);
    s.pitchMax = Clamp16 (s.pitchMax, 0, 127);
    // Durations and velocities start at 1, so a stored 0 becomes 1.
    s.durationMin = Clamp16 (s.durationMin, 1, 1920);
    s.durationMax = Clamp16 (s.durationMax, 1, 1920);
    s.velocityMin = Clamp16 (s.velocityMin, 1, 127);
    s.velocityMax = Clamp16 (s.velocityMax, 1, 127);
    s.noteValue = Clamp16 (s.noteValue, 0, 13);
    s.controllerNumber = Clamp16 (s.controllerNumber, 0, 127);
    s.valueMin = Clamp16 (s.valueMin, 0, 127);
    s.valueMax = Clamp16 (s.valueMax, 0, 127);
    // The fields can only show whole coarse steps, so the bounds are widened to the edges of their
    // steps: a minimum of 100 becomes 0 and a maximum of 100 becomes 127.
    s.pitchBendMin = (int16_t) PitchBendRangeLow (PitchBendCoarse (s.pitchBendMin));
    s.pitchBendMax = (int16_t) PitchBendRangeHigh (PitchBendCoarse (s.pitchBendMax));
    s.program = Clamp16 (s.program, 0, 127);
    s.tempoMin = Clamp16 (s.tempoMin, kTempoMin, kTempoMax);
    s.tempoMax = Clamp16 (s.tempoMax, kTempoMin, kTempoMax);
    s.hairpinMin = Clamp16 (s.hairpinMin, 0, 127);
    s.hairpinMax = Clamp16 (s.hairpinMax, 0, 127);
    s.dynamicMin = Clamp16 (s.dynamicMin, 0, 127);
    s.dynamicMax = Clamp16 (s.dynamicMax, 0, 127);
    // Six modes, one for each entry of the expression type list filled below.
    s.expressionMode = Clamp16 (s.expressionMode, 0, 5);

    // The width of 100 is provisional until FitBox measures the text. The state is set without
    // notification, so filling the dialog doesn't run the change handler.
    auto check = [this] (CCheckBox& box, int x, int y, const char* text, bool on)
    {
        AddButton (&box, this, {x, y, 100, 16}, true, text);
        FitBox (box, font);
        box.setToggleState (on, juce::dontSendNotification);
    };
    // y is the top of the row's 16-pixel check box; the 19-pixel field starts 2 pixels higher so
    // that both are centred on nearly the same line.
    auto field = [this] (CNumeric& f, int x, int y, int value, int lo, int hi)
    {
        AddNumeric (&f, this, {x, y - 2, 36, 19}, true, false);
        f.SetRangeAndValue (value, lo, hi);
    };

    // Notes.
    AddGroupBox (&notesGroup, {10, 10, 624, 144}, false, "Notes");
    check (noteCheck, 20, 40, "Note", s.notesOn);
    int x = 164;
    // The three note ranges are laid out from left to right in a loop because each position
    // depends on the measured width of the check box before it.
    struct Range
    {
        CCheckBox* box;
        const char* text;
        bool on;
        CNumeric *low, *high;
        int lowValue, highValue, lo, hi;
    } ranges[] = {
        {&pitchCheck, "Pitch", s.pitchOn, &pitchLow, &pitchHigh, s.pitchMin, s.pitchMax, 0, 127},
        {&durationCheck, "Duration", s.durationOn, &durationLow, &durationHigh, s.durationMin, s.durationMax, 1, 1920},
        {&velocityCheck, "Velocity", s.velocityOn, &velocityLow, &velocityHigh, s.velocityMin, s.velocityMax, 1, 127},
    };
    for (const auto& r : ranges)
    {
        check (*r.box, x, 40, r.text, r.on);
        x = r.box->getRight();
        field (*r.low, x, 40, r.lowValue, r.lo, r.hi);
        field (*r.high, x + 40, 40, r.highValue, r.lo, r.hi);
        // Steps past the high field's offset, its width and a gap. If a box ends at 220, its
        // fields start at 220 and 260, and the next box starts at 316.
        x += 40 + 36 + 20;
    }
    check (noteValueCheck, 164, 80, "Note Head", s.noteValueOn);
    AddButton (&noteValue, this, {noteValueCheck.getRight() + 10, 74, 224, 28}, true, "");
    noteValue.SetCellCount (8);
    ShowFilterNoteValue (noteValue, s.noteValue);
    check (marksCheck, 164, 130, "Articulations", s.marksOn);
    for (int i = 0; i < 8; ++i)
    {
        AddButton (&marks[(size_t) i], this, {marksCheck.getRight() + 10 + 30 * i, 130, 20, 16}, true, "");
        marks[(size_t) i].setToggleState (s.marks[(size_t) i], juce::dontSendNotification);
    }

    // MIDI data.
    AddGroupBox (&dataGroup, {10, 164, 320, 178}, false, "MIDI Data");
    check (controllerCheck, 20, 194, "Controller", s.controllersOn);
    check (controllerNumberCheck, 164, 194, "Number", s.controllerNumberOn);
    field (controllerNumber, 240, 194, s.controllerNumber, 0, 127);
    check (controllerValueCheck, 164, 234, "Value", s.valueRangeOn);
    field (controllerLow, 240, 234, s.valueMin, 0, 127);
    field (controllerHigh, 280, 234, s.valueMax, 0, 127);
    check (pitchBendCheck, 20, 274, "Pitch Bend", s.pitchBendOn);
    // Starts from the same flag as the controller's "Value" box, but the bounds beside it are the
    // pitch bend's own.
    check (pitchBendValueCheck, 164, 274, "Value", s.valueRangeOn);
    field (pitchBendLow, 240, 274, PitchBendCoarse (s.pitchBendMin), 0, 127);
    field (pitchBendHigh, 280, 274, PitchBendCoarse (s.pitchBendMax), 0, 127);
    check (programCheck, 20, 314, "Prg Change", s.programsOn);
    check (programNumberCheck, 164, 314, "Number", s.programMatchOn);
    field (program, 240, 314, s.program, 0, 127);

    // Playback control.
    AddGroupBox (&playbackGroup, {340, 164, 294, 178}, false, "Playback Control");
    check (tempoCheck, 350, 194, "Tempo", s.tempoOn);
    check (tempoAmountCheck, 440, 194, "Amount", s.tempoRangeOn);
    // Set before field() puts in the first values, because these two hold hundredths: 12000 stands
    // for 120.00.
    tempoLow.hundredths = tempoHigh.hundredths = true;
    field (tempoLow, 520, 194, s.tempoMin, kTempoMin, kTempoMax);
    field (tempoHigh, 570, 194, s.tempoMax, kTempoMin, kTempoMax);
    // Ten pixels wider than the other fields; the low one then ends at 566, still clear of the
    // high one at 570.
    tempoLow.setSize (46, 19);
    tempoHigh.setSize (46, 19);
    check (hairpinCheck, 350, 234, "Hair Pin", s.hairpinsOn);
    check (hairpinAmountCheck, 440, 234, "Amount", s.hairpinRangeOn);
    field (hairpinLow, 520, 234, s.hairpinMin, 0, 127);
    field (hairpinHigh, 570, 234, s.hairpinMax, 0, 127);
    check (dynamicCheck, 350, 274, "Dynamic", s.dynamicsOn);
    check (dynamicAmountCheck, 440, 274, "Amount", s.dynamicRangeOn);
    field (dynamicLow, 520, 274, s.dynamicMin, 0, 127);
    field (dynamicHigh, 570, 274, s.dynamicMax, 0, 127);
    check (expressionCheck, 350, 314, "Expression", s.expressionsOn);
    check (expressionTypeCheck, 440, 314, "Type", s.expressionModeOn);
    AddComboBox (&expressionType, this, {520, 312, 100, 20}, true);
    const char* types[] = {"Tempo", "Bank Change", "Prg Change", "Controller", "Voice Change", "Key Switch"};
    // A combo box id of 0 means no selection, so modes 0 to 5 get ids 1 to 6.
    for (int i = 0; i < 6; ++i)
        expressionType.addItem (types[i], i + 1);
    expressionType.setSelectedId (s.expressionMode + 1, juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CFindDataDlg::StoreNoteValue() { settings.noteValue = (int16_t) FilterNoteValueOf (noteValue); }

// Each recognised button returns after its field is written; only the others reach the base class.
void CFindDataDlg::buttonClicked (juce::Button* button)
{
    auto& s = settings;
    if (button == &noteValue)
    {
        // ClickAt gets the mouse position relative to the picker itself, and the value is read
        // back only after the click has been applied.
        noteValue.ClickAt (noteValue.getMouseXYRelative());
        StoreNoteValue();
        return;
    }
    // The controller's and the pitch bend's "Value" are one switch of the settings.
    if (button == &controllerValueCheck || button == &pitchBendValueCheck)
    {
        // The clicked box decides and the other follows. Without notification, the second update
        // doesn't come back into this handler.
        s.valueRangeOn = button->getToggleState();
        controllerValueCheck.setToggleState (s.valueRangeOn, juce::dontSendNotification);
        pitchBendValueCheck.setToggleState (s.valueRangeOn, juce::dontSendNotification);
        return;
    }
    // Pairs each plain switch with its flag. The two "Value" boxes are absent because they share
    // one flag and are handled above.
    const std::pair<juce::Button*, bool*> flags[] = {
        {&noteCheck, &s.notesOn},
        {&pitchCheck, &s.pitchOn},
        {&durationCheck, &s.durationOn},
        {&velocityCheck, &s.velocityOn},
        {&noteValueCheck, &s.noteValueOn},
        {&marksCheck, &s.marksOn},
        {&controllerCheck, &s.controllersOn},
        {&controllerNumberCheck, &s.controllerNumberOn},
        {&pitchBendCheck, &s.pitchBendOn},
        {&programCheck, &s.programsOn},
        {&programNumberCheck, &s.programMatchOn},
        {&tempoCheck, &s.tempoOn},
        {&tempoAmountCheck, &s.tempoRangeOn},
        {&hairpinCheck, &s.hairpinsOn},
        {&hairpinAmountCheck, &s.hairpinRangeOn},
        {&dynamicCheck, &s.dynamicsOn},
        {&dynamicAmountCheck, &s.dynamicRangeOn},
        {&expressionCheck, &s.expressionsOn},
        {&expressionTypeCheck, &s.expressionModeOn},
    };
    for (const auto& [box, flag] : flags)
        if (button == box)
        {
            *flag = box->getToggleState();
            return;
        }
    for (size_t i = 0; i < marks.size(); ++i)
        if (button == &marks[i])
        {
            s.marks[i] = marks[i].getToggleState();
            return;
        }
    CDialog::buttonClicked (button);
}

void CFindDataDlg::labelTextChanged (juce::Label* label)
{
    auto& s = settings;
    // The callback takes any label; one that isn't a number field has no setting here.
    auto* field = dynamic_cast<CNumeric*> (label);
    if (field == nullptr)
        return;
    const int v = field->GetValue();
    field->SetValue (v); // a typed value out of range shows clamped
    // A coarse step is stored as its lower or upper edge: 80 is stored as 2048 from the low field
    // but as 2175 from the high one.
    if (field == &pitchBendLow)
        s.pitchBendMin = (int16_t) PitchBendRangeLow (v);
    else if (field == &pitchBendHigh)
        s.pitchBendMax = (int16_t) PitchBendRangeHigh (v);
    // These fields are stored exactly as shown. The pitch-bend pair must stay out of this table,
    // or its coarse number would overwrite the converted one.
    const std::pair<CNumeric*, int16_t*> fields[] = {
        {&pitchLow, &s.pitchMin},           {&pitchHigh, &s.pitchMax},       {&durationLow, &s.durationMin},
        {&durationHigh, &s.durationMax},    {&velocityLow, &s.velocityMin}, {&velocityHigh, &s.velocityMax},
        {&controllerNumber, &s.controllerNumber}, {&controllerLow, &s.valueMin}, {&controllerHigh, &s.valueMax},
        {&program, &s.program},             {&tempoLow, &s.tempoMin},        {&tempoHigh, &s.tempoMax},
        {&hairpinLow, &s.hairpinMin},       {&hairpinHigh, &s.hairpinMax},   {&dynamicLow, &s.dynamicMin},
        {&dynamicHigh, &s.dynamicMax}};
    for (const auto& [f, value] : fields)
        if (f == field)
            *value = (int16_t) v;
}

void CFindDataDlg::comboBoxChanged (juce::ComboBox* box)
{
    // Without a selection the id is 0, which would be stored as mode -1.
    if (box == &expressionType && expressionType.getSelectedId() > 0)
        settings.expressionMode = (int16_t) (expressionType.getSelectedId() - 1);
}

// The two lists run in parallel, a range's low and high field at the same position, so a new range
// needs an entry in both.
void CFindDataDlg::paintOverChildren (juce::Graphics& g)
{
    PaintFilterCaptions (g, marks,
                         {&pitchLow, &durationLow, &velocityLow, &controllerLow, &pitchBendLow, &tempoLow, &hairpinLow,
                          &dynamicLow},
                         {&pitchHigh, &durationHigh, &velocityHigh, &controllerHigh, &pitchBendHigh, &tempoHigh,
                          &hairpinHigh, &dynamicHigh});
}

bool RunDataFilterDialog (TFindSettings& settings, int mode)
{
    // The constructor already clamps what it is given, so working on the copy also keeps that
    // adjustment from the caller on cancel. The copy is declared before the dialog, which refers
    // to it until destroyed.
    TFindSettings edited = settings;
    CFindDataDlg dialog (edited, mode);
    if (dialog.RunWithTitle (mode == 1 ? "Include" : "Data Filter") < 1)
        return false;
    settings = edited;
    return true;
}

void InstallFilterDialogs()
{
    SelectionState().runDialog = [] (TFilterDialog kind, TNoteFilterSettings& notes, TFindSettings& find)
    {
        // The kind decides which of the two settings is edited; any kind other than noteFilter and
        // dataFilter runs as find, mode 0.
        if (kind == TFilterDialog::noteFilter)
            return RunNoteFilterDialog (notes);
        return RunDataFilterDialog (find, kind == TFilterDialog::dataFilter ? 1 : 0);
    };
}
} // namespace kantorel
