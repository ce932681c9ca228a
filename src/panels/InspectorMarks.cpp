// The mark playback pane, the articulation grid and page, and the expression page.

#include "panels/InspectorMarks.h"

#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/Fonts.h"
#include "playback/PortDefinitions.h"
#include "render/MusicGlyphs.h"
#include "settings/MarkNames.h"
#include "widgets/ComboFillers.h"
#include "widgets/Theme.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// The document the pages work on, or null. The callers test it before use, and again on each event
// instead of keeping the pointer, because the shown document can change between two events.
CScore* Shown()
{
    return Model().shownScore;
}

// Returns the width of the widest text after translation, so the fields placed to the right of a
// column of labels move with the language. Pass every label of the column: one left out could run
// under its field.
int TextWidth (std::initializer_list<const char*> texts)
{
    const juce::Font font (15.0f);
    int w = 0;
    for (auto* t : texts)
        w = std::max (w, font.getStringWidth (juce::translate (t)));
    return w;
}

// Sets the state without a notification. The loaders and the click handlers use it to show what a
// record holds, and a notification would run the handlers again in the middle of that.
void SetToggle (juce::Button& b, bool on)
{
    b.setToggleState (on, juce::dontSendNotification);
}

// Reads what was typed, brings it into the field's range and shows the result, so that the field
// and the stored value agree. With the range 1 to 200 of the duration field, a typed 500 is shown
// and returned as 200. The handlers cast the result to the narrow types of the record, so a range
// set for a field must also fit the type it is stored in, such as -127 to 127 for an int8_t.
int Field (CNumeric& field, juce::Label* label)
{
    const int v = field.Clamp (LeadingInteger (label->getText()));
    field.SetValue (v);
    return v;
}

// Takes the keyboard focus from whichever component holds it, which may be one outside the page.
// The list handlers call it so that a list does not keep the keys after a choice.
void ReleaseFocus()
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
}

// The order is shared: the same index picks the caption here, the box in lists and the entry in
// the values given to FillMarkLists. Moving one means moving it in all of them, and in the code
// that stores the lists.
const char* const kListNames[5] = { "Use Voice", "Bank Change", "Prg Change", "Key Switch", "Controller" };
// The index of a text is the number stored in velocityType: 0 adds, 1 sets and 2 scales.
// Reordering the texts would change the meaning of stored records.
const char* const kVelocityTypes[3] = { "Add to velocity", "Set velocity", "Scale velocity by" };

// Fills the five lists of an output and selects the given values.
void FillMarkLists (std::array<CComboPopupBox, 5>& lists, int deviceId, int libraryIndex, int channel, int patch,
                    const int (&values)[5])
{
    // Each list is filled before anything is selected, because an item can be picked only once it
    // is there. The voice list needs nothing of the output; the others take their items from the
    // device and library, some also from the channel or patch.
    FillVoiceCombo (lists[0], true);
    FillProgramCombo (lists[1], deviceId, libraryIndex, lists[1].values);
    FillNoteNameCombo (lists[2], deviceId, channel, libraryIndex, patch, false);
    FillKeySwitchCombo (lists[3], deviceId, channel, libraryIndex, false);
    FillControllerCombo (lists[4], juce::translate ("None"), deviceId, libraryIndex, false);
    SelectVoiceItem (lists[0], values[0]);
    SelectProgramItem (lists[1], values[1]);
    SelectNoteNameItem (lists[2], values[2]);
    SelectKeySwitchItem (lists[3], values[3]);
    SelectControllerItem (lists[4], values[4]);
}

// Turns the item id into the stored number: id 1 gives 0, id 5 gives 4. JUCE reports id 0 when
// nothing is selected, which also gives 0 here, so a caller that must tell the two apart has to
// look at the id first.
int ListValue (const juce::ComboBox& box)
{
    return std::max (0, box.getSelectedId() - 1);
}
} // namespace

// ---- Mark playback pane

void CMarkPlaybackPane::Build (bool dialog, bool compact, bool startEndChoice)
{
    // Creates the controls in one of two arrangements: MIDI group beside the playback group for a
    // dialog, below it on the page. Compact leaves out the attack, pause and tremolo rows, and
    // startEndChoice adds the two side buttons. Load still sets the controls that were left out,
    // which does no harm as they are members that were never placed. Call it before Load, since it
    // sets the ranges of the fields.
    dialogMode = dialog;
    side = 0;
    if (!dialogMode)
        setBounds (6, 0, 285, 482);
    // Each group of rows has its own label width, so a long translation in one group does not push
    // the fields of another to the right.
    const int w1 = TextWidth ({ "Attack from", "Duration to", "Velocity with" });
    const int w2 = TextWidth ({ "Pause for", "Tremolo" });
    const int w3 = TextWidth ({ "Use Voice", "Bank Change", "Prg Change", "Key Switch", "Controller" });
    AddGroupBox (&playbackGroup, { 8, 8, 268, 248 }, false, juce::translate ("Playback"));
    auto& p = playbackGroup;
    const auto left = juce::Justification::centredLeft;
    p.AddStaticText (&changeText, { 16, 28 - 8, 150, 19 }, dialog, juce::translate ("Change") + ":", left);
    // Rows are placed in the group's coordinates (the table's y less the group's top).
    const auto row = [] (int y) { return y - 8; };
    if (!compact)
    {
        p.AddButton (&attackBox, this, { 16, row (48), 150, 16 }, dialog, juce::translate ("Attack from"));
        p.AddNumeric (&attackFromField, this, { w1 + 42, row (48), 30, 19 }, dialog, false);
        p.AddStaticText (&toText, { w1 + 78, row (48), 30, 19 }, dialog, juce::translate ("to"), left);
        p.AddNumeric (&attackToField, this, { w1 + 84 + juce::Font (15.0f).getStringWidth (juce::translate ("to")), row (48), 30, 19 },
                      dialog, false);
    }
    // The duration row moves up into the attack row's place when that is left out, and the rows
    // below are counted from r. In the full form r is 68, so the second velocity type (i = 1) lies
    // at 68 + 40 + 18 = 126, which is 118 inside the group.
    const int r = compact ? 48 : 68;
    p.AddButton (&durationBox, this, { 16, row (r), 250, 16 }, dialog, juce::translate ("Duration to"));
    p.AddNumeric (&durationField, this, { w1 + 42, row (r), 30, 19 }, dialog, false);
    p.AddStaticText (&percentText, { w1 + 78, row (r), 150, 19 }, dialog, juce::translate ("% of note value"), left);
    p.AddButton (&velocityBox, this, { 16, row (r + 20), 150, 16 }, dialog, juce::translate ("Velocity with"));
    p.AddNumeric (&velocityField, this, { w1 + 42, row (r + 20), 30, 19 }, dialog, false);
    for (int i = 0; i < 3; ++i)
    {
        p.AddButton (&velocityTypes[(size_t) i], this, { 32, row (r + 40 + 18 * i), 150, 16 }, dialog, juce::translate (kVelocityTypes[i]));
        velocityTypes[(size_t) i].setRadioGroupId (5620);
    }
    if (!compact)
    {
        p.AddButton (&pauseBox, this, { 16, row (r + 104), w2 + 36, 16 }, dialog, juce::translate ("Pause for"));
        p.AddNumeric (&pauseField, this, { w2 + 40, row (r + 104), 30, 19 }, dialog, false);
        p.AddStaticText (&tenthsText, { w2 + 74, row (r + 104), 150, 19 }, dialog, juce::translate ("1/10 of a second"), left);
        p.AddButton (&tremoloBox, this, { 16, row (r + 124), w2 + 20, 16 }, dialog, juce::translate ("Tremolo"));
        p.AddNumeric (&repetitionsField, this, { w2 + 40, row (r + 124), 30, 19 }, dialog, false);
        p.AddStaticText (&repetitionsText, { w2 + 74, row (r + 124), 150, 19 }, dialog, juce::translate ("repetions"), left);
        p.AddButton (&measuredButton, this, { 32, row (r + 144), 250, 16 }, dialog, juce::translate ("Measured (number of beams)"));
        p.AddButton (&unmeasuredButton, this, { 32, row (r + 162), 250, 16 }, dialog, juce::translate ("Unmeasured (note divisions)"));
    }
    // buttonClicked reads the new toggle state to decide whether to set or clear a value, so these
    // boxes must flip themselves before the click is reported.
    for (auto* b : { (CCheckBox*) &attackBox, (CCheckBox*) &durationBox, (CCheckBox*) &velocityBox, (CCheckBox*) &pauseBox,
                     (CCheckBox*) &tremoloBox })
        b->setClickingTogglesState (true);

    const juce::Rectangle<int> midi = dialog ? juce::Rectangle<int> (8 + 268 + 8, 8, 268, 248) : juce::Rectangle<int> (8, 8 + 248 + 8, 268, 260);
    AddGroupBox (&midiGroup, midi, false, juce::translate ("Send MIDI"));
    auto& m = midiGroup;
    int y = 20;
    if (startEndChoice)
    {
        m.AddButton (&startButton, this, { 30, y, 110, 16 }, dialog, juce::translate ("At note start"));
        m.AddButton (&endButton, this, { 145, y, 110, 16 }, dialog, juce::translate ("At note end"));
        SetToggle (startButton, true);
        y += 20;
    }
    y += dialog && !compact ? 16 : 6;
    m.AddStaticText (&midiTexts[0], { 0 + 8, y, w3 + 18, 19 }, dialog, juce::translate ("Offset by") + ":", left);
    m.AddNumeric (&offsetField, this, { w3 + 28, y, 30, 19 }, dialog, false);
    m.AddStaticText (&clocksText, { w3 + 62, y, 150, 19 }, dialog, juce::translate ("clocks"), left);
    y += dialog ? 34 : 24;
    // The list takes the room right of the labels, less a margin of 10, but at most 160. With w3 =
    // 80 that is 268 - 108 - 10 = 150; with w3 = 60 it would be 170 and is held to 160.
    const int listWidth = std::min (160, 268 - (w3 + 28) - 10);
    for (int i = 0; i < 5; ++i)
    {
        m.AddStaticText (&midiTexts[(size_t) (1 + i)], { 8, y, w3 + 18, 19 }, dialog, juce::translate (kListNames[i]) + ":", left);
        m.AddComboBox (&lists[(size_t) i], this, { w3 + 28, y, listWidth, 19 }, dialog);
        // The key switch and controller lists each have a number of their own on an extra row
        // below, so these two steps move y by 42 instead of 22.
        if (i == 3 || i == 4)
        {
            y += 20;
            auto& sub = i == 3 ? ksVelocityField : ctrlValueField;
            m.AddStaticText (i == 3 ? &midiTexts[6] : &valueText, { w3 + 28, y, 60, 19 }, dialog,
                             juce::translate (i == 3 ? "Velocity" : "Value") + ":", left);
            m.AddNumeric (&sub, this, { w3 + 28 + 62, y, 30, 19 }, dialog, false);
        }
        y += 22;
    }
    if (dialog)
    {
        AddButton (&changeTrackBox, this, { 16, midi.getBottom() + 6, 150, 16 }, dialog, juce::translate ("Change all in track"));
        AddButton (&changeScoreBox, this, { 16, midi.getBottom() + 26, 150, 16 }, dialog, juce::translate ("Change all in score"));
        changeTrackBox.setClickingTogglesState (true);
        changeScoreBox.setClickingTogglesState (true);
    }
    // These ranges are what Field holds typed text to, and each fits the type its value is cast to
    // in labelTextChanged: 255 for the pause needs the unsigned byte, and 480 for the attack needs
    // 16 bits.
    attackFromField.SetRange (-480, 480);
    attackToField.SetRange (-480, 480);
    durationField.SetRange (1, 200);
    velocityField.SetRange (-127, 127);
    pauseField.SetRange (1, 255);
    repetitionsField.SetRange (0, 5);
    offsetField.SetRange (-127, 127);
    ctrlValueField.SetRange (0, 127);
    ksVelocityField.SetRange (0, 127);
}

// Keeps the pointer and shows the record's values. The record is not copied: later edits go
// straight into it, so it must outlive its use here. Null detaches the pane, after which the
// handlers do nothing. The lists are not touched, so call FillLists afterwards; it reads both the
// record and the side that is reset here.
void CMarkPlaybackPane::Load (TPlayback* r)
{
    record = r;
    if (record == nullptr)
        return;
    SetToggle (attackBox, (record->flags & 0x01) != 0);
    SetToggle (durationBox, (record->flags & 0x02) != 0);
    SetToggle (velocityBox, (record->flags & 0x04) != 0);
    SetToggle (pauseBox, (record->flags & 0x20) != 0);
    attackFromField.SetValue (record->attackFromValue);
    attackToField.SetValue (record->attackToValue);
    durationField.SetValue (record->durValue);
    velocityField.SetValue (record->velValue);
    pauseField.SetValue (record->pauseValue);
    for (int i = 0; i < 3; ++i)
        SetToggle (velocityTypes[(size_t) i], i == record->velocityType);
    // One signed number holds the whole tremolo setting: 0 is off, a positive number is measured
    // and a negative one unmeasured, with the repetitions as its size. So -3 shows the box ticked,
    // "Unmeasured" and 3, while 0 shows "Measured" because it carries no sign.
    SetToggle (tremoloBox, record->tremolo != 0);
    SetToggle (measuredButton, record->tremolo >= 0);
    SetToggle (unmeasuredButton, record->tremolo < 0);
    repetitionsField.SetValue (std::abs ((int) record->tremolo));
    side = 0;
    SetToggle (startButton, true);
    SetToggle (endButton, false);
    ShowSide();
}

// Shows the three numbers that exist once for the note's start and once for its end. The lists
// also differ by side but are refilled by FillLists, so a change of side needs both calls.
void CMarkPlaybackPane::ShowSide()
{
    if (record == nullptr)
        return;
    offsetField.SetValue (side == 0 ? record->offsetClock0 : record->offsetClock1);
    ctrlValueField.SetValue (side == 0 ? record->ctrlValue0 : record->ctrlValue1);
    ksVelocityField.SetValue (side == 0 ? record->keySwitchVel0 : record->keySwitchVel1);
}

// Fills the lists for the output of a track's voice and selects the record's values for the
// current side. A negative trackIndex means the inspector's track. The output found here is kept
// in members, because StoreLists needs it later to refill the program list without looking up the
// track again.
void CMarkPlaybackPane::FillLists (int trackIndex, int voice)
{
    auto* score = Shown();
    if (record == nullptr || score == nullptr || score->GetTracks().Count() == 0)
        return;
    auto* track = score->GetTrack (trackIndex < 0 ? InspectorTrackIndex (*score) : trackIndex);
    if (track == nullptr)
        return;
    // Holds the voice to the indexes 0 to 7: -1 becomes 0 and 9 becomes 7.
    const int v = voice < 1 ? 0 : std::min (voice, 7);
    deviceId = track->voices[0].deviceId;
    libraryIndex = track->voices[v].libraryIndex;
    channel = track->voices[v].channel;
    patch = track->voices[v].patchId | 0xff;
    // The bank number counts from 1, with 0 for no bank, so bank 3 asks for program index 2. A
    // chosen bank replaces the voice's own patch, so that the program names belong to that bank.
    // The low eight bits are set in both cases, which leaves just the upper bits to tell one patch
    // from another: 0x0105 and 0x0120 both become 0x01ff.
    const int bank = side == 0 ? record->bankIndex0 : record->bankIndex1;
    if (bank != 0)
        patch = GetProgramNumberByIndex (deviceId, libraryIndex, bank - 1) | 0xff;
    const int values[5] = { record->voiceNumber, bank, side == 0 ? record->prgSwitch0 : record->prgSwitch1,
                            side == 0 ? record->keySwitch0 : record->keySwitch1, side == 0 ? record->ctrlNum0 : record->ctrlNum1 };
    FillMarkLists (lists, deviceId, libraryIndex, channel, patch, values);
}

// Moves the choices of the five lists into the fields of the current side. It must run before side
// changes, or the choices made for the start would be written over those for the end.
void CMarkPlaybackPane::StoreLists()
{
    if (record == nullptr)
        return;
    // A list that shows no choice (never filled, or the record's value is not among its
    // items) keeps the record's value instead of writing 0 over it.
    const auto store = [] (const juce::ComboBox& box, auto& field)
    {
        if (box.getSelectedId() > 0)
            field = (std::remove_reference_t<decltype (field)>) ListValue (box);
    };
    store (lists[0], record->voiceNumber);
    store (lists[1], side == 0 ? record->bankIndex0 : record->bankIndex1);
    store (lists[2], side == 0 ? record->prgSwitch0 : record->prgSwitch1);
    store (lists[3], side == 0 ? record->keySwitch0 : record->keySwitch1);
    store (lists[4], side == 0 ? record->ctrlNum0 : record->ctrlNum1);
    const int bank = side == 0 ? record->bankIndex0 : record->bankIndex1;
    const int program = side == 0 ? record->prgSwitch0 : record->prgSwitch1;
    // The program names depend on the bank, which may just have changed, so the list is built
    // anew. The program was taken from the record beforehand, as refilling the list drops its
    // selection.
    patch = GetProgramNumberByIndex (deviceId, libraryIndex, bank - 1) | 0xff;
    FillNoteNameCombo (lists[2], deviceId, channel, libraryIndex, patch, false);
    SelectNoteNameItem (lists[2], program);
}

// Copies the selected working entry into the track's table after each edit on the page; no undo
// step is recorded. In a part view the full score's track gets the same entry so that the two stay
// alike; on a full score both pointers name one track and the second write repeats the first. In a
// dialog it does nothing, and the edits stay in the record that was given to Load.
void CMarkPlaybackPane::StoreToTrack()
{
    auto* score = Shown();
    if (dialogMode || score == nullptr || score->GetTracks().Count() == 0)
        return;
    auto& state = InspectorState();
    if (state.selectedEntry < 0 || state.selectedEntry >= 36)
        return;
    // This is the working entry rather than record. The two are the same object on the page,
    // because the page always gives Load the element of the selected entry. Loading another record
    // there would leave its edits out of the track.
    const auto& working = state.working[(size_t) state.selectedEntry];
    const int t = InspectorTrackIndex (*score);
    for (auto* track : { score->GetTrack (t), FullScoreTrack (*score, t) })
        if (track != nullptr)
            track->articulationTable.entries[state.selectedEntry] = working;
    MarkDocumentChanged (*score);
}

// Returns 0 for this mark alone, 1 for the track and 2 for the score. buttonClicked clears one box
// when the other is ticked, so the order of the tests decides nothing in normal use.
int CMarkPlaybackPane::GetChangeScope() const
{
    return changeTrackBox.getToggleState() ? 1 : changeScoreBox.getToggleState() ? 2 : 0;
}

// Writes a click into the record and then, through StoreToTrack, into the track. With no record
// loaded it returns at once, since every branch that edits would dereference it.
void CMarkPlaybackPane::buttonClicked (juce::Button* b)
{
    if (record == nullptr)
        return;
    // Sets or clears one bit and leaves the others alone. With flags at 0x06, unticking the
    // velocity box (0x04) leaves 0x02, the duration.
    const auto flag = [&] (uint8_t bit) { record->flags = (uint8_t) (b->getToggleState() ? record->flags | bit : record->flags & ~bit); };
    if (b == &attackBox)
        flag (0x01);
    else if (b == &durationBox)
        flag (0x02);
    else if (b == &pauseBox)
        flag (0x20);
    else if (b == &velocityBox)
    {
        flag (0x04);
        if (!b->getToggleState())
            record->velocityType = 0;
    }
    else if (b == &tremoloBox)
    {
        if (b->getToggleState())
        {
            // A ticked tremolo needs a count, because 0 would store as off. An empty count gets a
            // start value: records with index 19 to 22 get 1 to 4, so index 21 gets 3, and others
            // get 2. The count is read again below since it may just have been set.
            if (repetitionsField.GetValue() == 0)
                repetitionsField.SetValue (record->index >= 19 && record->index <= 22 ? record->index - 18 : 2);
            const int n = repetitionsField.GetValue();
            record->tremolo = (int8_t) (unmeasuredButton.getToggleState() ? -n : n);
        }
        else
        {
            // The count is cleared together with the record, so ticking the box again starts from
            // the default count and not from the last one.
            record->tremolo = 0;
            repetitionsField.SetValue (0);
        }
    }
    else if (b == &measuredButton || b == &unmeasuredButton)
    {
        // Changes the sign and keeps the count: 3 becomes -3 for "Unmeasured". With a count of 0
        // the result is 0 either way, so these buttons alone do not switch a tremolo on.
        const bool measured = b == &measuredButton;
        SetToggle (measuredButton, measured);
        SetToggle (unmeasuredButton, !measured);
        const int n = repetitionsField.GetValue();
        record->tremolo = (int8_t) (measured ? n : -n);
    }
    else if (b == &startButton || b == &endButton)
    {
        // The order matters here: the lists are stored while side still names the old one, then
        // side changes, and then the numbers and lists are shown for the new one.
        StoreLists();
        side = b == &endButton ? 1 : 0;
        SetToggle (startButton, side == 0);
        SetToggle (endButton, side == 1);
        ShowSide();
        auto* score = Shown();
        FillLists (-1, score != nullptr ? score->GetCurrentPos().voice : 0);
    }
    else if (b == &changeTrackBox && b->getToggleState())
        SetToggle (changeScoreBox, false);
    else if (b == &changeScoreBox && b->getToggleState())
        SetToggle (changeTrackBox, false);
    for (int i = 0; i < 3; ++i)
        if (b == &velocityTypes[(size_t) i])
            record->velocityType = (uint8_t) i;
    // The three buttons are set again from the record after any click, because unticking the
    // velocity box also puts the type back to 0.
    for (int i = 0; i < 3; ++i)
        SetToggle (velocityTypes[(size_t) i], i == record->velocityType);
    StoreToTrack();
}

// Stores an edited number in the record and then in the track. The offset, controller value and
// key switch velocity go to the start or end field according to side.
void CMarkPlaybackPane::labelTextChanged (juce::Label* label)
{
    if (record == nullptr)
        return;
    if (label == &attackFromField)
        record->attackFromValue = (int16_t) Field (attackFromField, label);
    else if (label == &attackToField)
        record->attackToValue = (int16_t) Field (attackToField, label);
    else if (label == &durationField)
        record->durValue = (int16_t) Field (durationField, label);
    else if (label == &velocityField)
        record->velValue = (int16_t) Field (velocityField, label);
    else if (label == &pauseField)
        record->pauseValue = (uint8_t) Field (pauseField, label);
    else if (label == &repetitionsField)
    {
        const int n = Field (repetitionsField, label);
        // The field shows the count without its sign, so the sign is taken from the old value:
        // typing 4 over a record of -2 gives -4. The new count does not turn an unmeasured tremolo
        // into a measured one.
        record->tremolo = (int8_t) (record->tremolo < 0 ? -n : n);
    }
    else if (label == &offsetField)
        (side == 0 ? record->offsetClock0 : record->offsetClock1) = (int8_t) Field (offsetField, label);
    else if (label == &ctrlValueField)
        (side == 0 ? record->ctrlValue0 : record->ctrlValue1) = (uint8_t) Field (ctrlValueField, label);
    else if (label == &ksVelocityField)
        (side == 0 ? record->keySwitchVel0 : record->keySwitchVel1) = (uint8_t) Field (ksVelocityField, label);
    StoreToTrack();
}

// One handler serves all five lists. It does not ask which one changed, because StoreLists writes
// them all and leaves out those without a selection.
void CMarkPlaybackPane::comboBoxChanged (juce::ComboBox*)
{
    ReleaseFocus();
    StoreLists();
    StoreToTrack();
}

// ---- Articulation grid

namespace
{
// Indexed by the cell number, like kJazzGlyphs, so the two must keep the same order and length:
// cell 3 has "Smooth Lift" here and brassLiftMedium there.
const char* const kJazzNames[12] = { "Plop", "Scoop", "Lift", "Smooth Lift", "Doit", "Fall", "Smooth Fall", "Rough Fall",
                                     "Flip", "Smear", "Bend", "Turn" };
// The glyphs of the jazz marks (symbol codes 70-81).
constexpr juce::juce_wchar kJazzGlyphs[12] = {Glyph::brassPlop,
                                              Glyph::brassScoop,
                                              Glyph::brassLiftShort,
                                              Glyph::brassLiftMedium,
                                              Glyph::brassDoitMedium,
                                              Glyph::brassFallLipShort,
                                              Glyph::brassFallSmoothShort,
                                              Glyph::brassFallSmoothMedium,
                                              Glyph::brassJazzTurn,
                                              Glyph::brassSmear,
                                              Glyph::brassBend,
                                              Glyph::ornamentTurn};
// The glyphs of the normal cells. A cell shows the mark its entry governs (the mark of
// code entry + 16, which the track's table entry plays and "Apply" changes): cells 0-14
// the accents to the bowings, 15 the arpeggio, 16-19 the four tremolos, 20-22 the
// harmonics and the plus sign, 23 the fermata.
constexpr juce::juce_wchar kNormalGlyphs[24] = {Glyph::articAccentAbove,
                                                Glyph::articAccentStaccatoAbove,
                                                Glyph::articMarcatoAbove,
                                                Glyph::articMarcatoAbove,
                                                Glyph::articTenutoAccentAbove,
                                                Glyph::articMarcatoStaccatoAbove,
                                                Glyph::articMarcatoBelow,
                                                Glyph::articTenutoAccentBelow,
                                                Glyph::articStaccatissimoWedgeAbove,
                                                Glyph::articStaccatoAbove,
                                                Glyph::articTenutoAbove,
                                                Glyph::stringsUpBow,
                                                Glyph::stringsDownBow,
                                                Glyph::stringsUpBowTurned,
                                                Glyph::stringsDownBowTurned,
                                                Glyph::arpeggiato,
                                                Glyph::tremolo1,
                                                Glyph::tremolo2,
                                                Glyph::tremolo3,
                                                Glyph::tremolo4,
                                                Glyph::stringsHarmonic,
                                                Glyph::stringsMuteOn,
                                                Glyph::pluckedLeftHandPizzicato,
                                                Glyph::fermataAbove};
// The page takes each command number as a cell of the grid, so this has to be a cell that exists
// in both modes.
constexpr int kMarkModeCommand = 0; // cell 0 after a mode switch
} // namespace

// Gives the tooltip text of a cell, or an empty string outside the grid of that mode (12 jazz
// cells, 24 normal ones). Jazz names are indexed by cell, while a normal cell goes through its
// entry and mark code, from which 16 is taken to get the index of the name.
juce::String CMarkTablePane::CellName (int cell, bool jazz)
{
    if (jazz)
        return cell >= 0 && cell < 12 ? juce::translate (kJazzNames[cell]) : juce::String();
    // The name of the mark the cell's entry governs.
    return cell >= 0 && cell < 24 ? juce::translate (GetArticulationName (MarkCodeOfEntry (MarkGridEntry (cell, false)) - 16))
                                  : juce::String();
}

// Stores the component that receives the cell numbers as command messages; the pointer is not
// owned. The mode and the selected entry are process-wide, so they are put back here to match the
// "Normal" button that is shown as chosen.
void CMarkTablePane::Init (juce::Component* o)
{
    owner = o;
    InspectorState().jazzMode = false;
    InspectorState().selectedEntry = 0;
    AddButton (&normalButton, this, { 74, 10, 60, 16 }, false, juce::translate ("Normal"));
    AddButton (&jazzButton, this, { 164, 10, 60, 16 }, false, juce::translate ("Jazz"));
    SetToggle (normalButton, true);
}

void CMarkTablePane::paint (juce::Graphics& g)
{
    const bool jazz = InspectorState().jazzMode;
    const int cells = jazz ? 12 : 24;
    // The frame fits rows of 11 cells of 24 px plus one pixel for the last line: 11 * 24 + 1 = 265
    // wide. The 24 normal cells need three rows (73 high), the 12 jazz cells two (49 high).
    const juce::Rectangle<float> grid (1.0f, 30.0f, 265.0f, jazz ? 49.0f : 73.0f);
    g.setColour (ThemeColour (ThemeRole::BoxBack));
    g.fillRoundedRectangle (grid, 6.0f);
    g.setColour (ThemeColour (ThemeRole::FieldOutline));
    g.drawRoundedRectangle (grid, 6.0f, 1.0f);
    for (int c = 0; c < cells; ++c)
    {
        // Cell 13 is column 2 of row 1, so x = 1 + 48 = 49 and y = 30 + 24 = 54. MarkGridCellAt
        // has to use the same layout for a click to hit the cell that is drawn.
        const int x = 1 + 24 * (c % 11), y = 30 + 24 * (c / 11);
        g.setColour (ThemeColour (ThemeRole::FieldOutline));
        g.drawHorizontalLine (y + 24, (float) x, (float) x + 24);
        g.drawVerticalLine (x + 24, (float) y, (float) y + 24);
        // The selection is kept as a table entry and not as a cell, so the cell is converted
        // before comparing.
        if (MarkGridEntry (c, jazz) == InspectorState().selectedEntry)
        {
            const auto hilite = ThemeColour (ThemeRole::HiliteTop);
            g.setGradientFill (juce::ColourGradient (hilite.withAlpha (0.4f), 0, (float) y + 1, hilite, 0, (float) y + 24, false));
            g.fillRect (x + 1, y + 1, 23, 23);
        }
        g.setColour (ThemeColour (ThemeRole::Text));
        g.setFont (platform::musicFont ("VardeloU", jazz ? 18.0f / 4.0f : 20.0f / 4.0f));
        const auto glyph = juce::String::charToString (jazz ? kJazzGlyphs[c] : kNormalGlyphs[c]);
        const int w = g.getCurrentFont().getStringWidth (glyph);
        g.drawSingleLineText (glyph, x + (24 - w) / 2, y + 18);
    }
}

void CMarkTablePane::mouseMove (const juce::MouseEvent& e)
{
    const bool jazz = InspectorState().jazzMode;
    const int cell = MarkGridCellAt (e.getPosition(), jazz);
    if (cell >= 0)
        setTooltip (CellName (cell, jazz));
}

// Keeps the modifiers of the press and passes the cell on to the owner. postCommandMessage does
// not call the owner at once: its handler runs later from the message loop, and there the cell is
// turned into its entry. A press outside the cells changes only the modifiers.
void CMarkTablePane::mouseDown (const juce::MouseEvent& e)
{
    LastClickModifiers() = ModifiersOf (e.mods);
    const int cell = MarkGridCellAt (e.getPosition(), InspectorState().jazzMode);
    if (cell < 0)
        return;
    InspectorState().selectedEntry = cell;
    if (owner != nullptr)
        owner->postCommandMessage (cell);
    repaint();
}

// Switches between the two grids. The mode is set before the message is posted, because the owner
// uses it to turn cell 0 into an entry of the new grid.
void CMarkTablePane::buttonClicked (juce::Button* b)
{
    const bool jazz = b == &jazzButton;
    if (b != &jazzButton && b != &normalButton)
        return;
    InspectorState().jazzMode = jazz;
    SetToggle (normalButton, !jazz);
    SetToggle (jazzButton, jazz);
    InspectorState().selectedEntry = 0;
    if (owner != nullptr)
        owner->postCommandMessage (kMarkModeCommand);
    repaint();
}

// ---- Articulation page

CArticulationPanel::CArticulationPanel()
{
    // Build comes before Load, as Load fills the controls that Build set up. The pane gets a
    // pointer into the process-wide working table, whose elements stay at their address while
    // edits and refreshes overwrite them. The values shown here are replaced by the track's own in
    // Refresh.
    setName ("Articulations");
    addAndMakeVisible (section);
    section.setBounds (8, 8, 280, 620);
    section.AddChild (&grid, 7, 20, 284, 110);
    grid.Init (this);
    pane.Build (false, false, true);
    auto& state = InspectorState();
    pane.Load (&state.working[0]);
    state.selectedEntry = 0;
    AddChild (&pane, 6, 140, 285, 482);
    // The place is read from the pane's bounds, so the pane must be added first. With the pane at
    // x = 6 and 285 wide, the button starts at 6 + 285 - 70 = 221.
    AddButton (&applyButton, this, { pane.getRight() - 70, pane.getY() - 5, 60, 21 }, false, juce::translate ("Apply"));
    setSize (300, 640);
}

// Reads all 36 entries of the inspector's track into the working table and shows the selected one
// again. Whatever the table held is overwritten, so an edit has to reach the track before this
// runs; the pane does that after each change. Without a document or track the page stays as it
// was.
void CArticulationPanel::Refresh()
{
    auto* score = Shown();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    const int t = InspectorTrackIndex (*score);
    auto* track = score->GetTrack (t);
    if (track == nullptr)
        return;
    auto& state = InspectorState();
    for (int n = 0; n < 36; ++n)
        track->GetPlaybackAttributes (n, state.working[(size_t) n]);
    pane.Load (&state.working[(size_t) std::clamp (state.selectedEntry, 0, 35)]);
    pane.FillLists (t, score->GetCurrentPos().voice);
}

// Makes an entry the one being edited. The index is set before Load so that the pane's record and
// the entry StoreToTrack writes are the same. Load also goes back to the start side, and the lists
// are filled after it for that side.
void CArticulationPanel::SelectEntry (int entry)
{
    auto& state = InspectorState();
    state.selectedEntry = std::clamp (entry, 0, 35);
    grid.repaint();
    pane.Load (&state.working[(size_t) state.selectedEntry]);
    if (auto* score = Shown())
        pane.FillLists (-1, score->GetCurrentPos().voice);
}

// Receives the cell numbers posted by the grid, for a press as well as for a change of mode. A
// cell without an entry gives a negative number and leaves the selection alone.
void CArticulationPanel::handleCommandMessage (int cell)
{
    const int entry = MarkGridEntry (cell, InspectorState().jazzMode);
    if (entry >= 0)
        SelectEntry (entry);
}

// Puts table values into the marks already in the score; editing the pane alone changes just the
// table. The modifiers are taken from this button's press, as the stored ones may still be those
// of a press on the grid.
void CArticulationPanel::buttonClicked (juce::Button* b)
{
    if (b != &applyButton)
        return;
    auto* score = Shown();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    if (auto* cb = dynamic_cast<CButton*> (b))
        LastClickModifiers() = ModifiersOf (juce::ModifierKeys (cb->downMods));
    auto& state = InspectorState();
    const int t = InspectorTrackIndex (*score);
    // Command held: every definition of the track's table goes into its items.
    if (LastClickModifiers().command)
        ApplyTrackTable (*score, t);
    else
        ApplyArticulationEntry (*score, t, state.selectedEntry, state.working[(size_t) std::clamp (state.selectedEntry, 0, 35)]);
    // The slot can be empty, and calling an empty std::function throws, so it is tested first.
    if (auto& repaintViews = state.services.repaintViews)
        repaintViews();
}

// ---- Expression page

namespace
{
// Indexed like the track's dynamics and the page's dynamicFields, so the order ties each glyph to
// the velocity typed below it.
constexpr juce::juce_wchar kDynamicGlyphs[16] = {
    Glyph::dynamicPPPP,     Glyph::dynamicPPP,        Glyph::dynamicPP,         Glyph::dynamicPiano,
    Glyph::dynamicMP,       Glyph::dynamicMF,         Glyph::dynamicForte,      Glyph::dynamicFF,
    Glyph::dynamicFFF,      Glyph::dynamicFFFF,       Glyph::dynamicSforzando1, Glyph::dynamicForzando,
    Glyph::dynamicSforzato, Glyph::dynamicSforzatoFF, Glyph::dynamicFortePiano, Glyph::dynamicSforzandoPiano};
}

// Draws the glyphs in two rows of eight, in the same 33 px steps as the fields the expression page
// adds to this pane. Glyph 11 has k = 3, so it is centred in the 34 px from x = 109 with its
// baseline at 90, and its field lies at x = 109, y = 100. Move both together.
void CDynamicPane::paint (juce::Graphics& g)
{
    CSectionPane::paint (g);
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (platform::musicFont ("VardeloU", 16.0f / 4.0f));
    for (int i = 0; i < 16; ++i)
    {
        const auto s = juce::String::charToString (kDynamicGlyphs[i]);
        const int k = i % 8, w = g.getCurrentFont().getStringWidth (s);
        g.drawSingleLineText (s, 10 + 33 * k + (34 - w) / 2, i < 8 ? 40 : 90);
    }
}

// Lays out the page from top to bottom, taking the place of a group from the bottom of the one
// before it: the list ends at 18 + 80 = 98, so "Alter Notes" starts at 114. Changing a height
// therefore moves what follows, but the outer section has a fixed height and has to be adjusted by
// hand.
CExpressionPanel::CExpressionPanel()
{
    setName ("Expressions");
    addAndMakeVisible (section);
    section.setBounds (8, 8, 280, 450);
    section.AddGroupBox (&listGroup, { 6, 18, 268, 80 }, false, {});
    for (int n = 0; n < 6; ++n)
    {
        section.AddButton (&expressionButtons[(size_t) n], this, { n < 3 ? 16 : 116, 40 + 18 * (n % 3) - 4, 100, 16 }, false,
                           TrackExpressionName (n));
        expressionButtons[(size_t) n].setRadioGroupId (5630);
    }
    AddButton (&applyButton, this, { 220, 109, 60, 21 }, false, juce::translate ("Apply"));
    addAndMakeVisible (dynamics);
    dynamics.setBounds (8, section.getBottom() + 8, 280, 160);
    for (int i = 0; i < 16; ++i)
    {
        dynamics.AddNumeric (&dynamicFields[(size_t) i], this, { 10 + 33 * (i % 8), i < 8 ? 50 : 100, 30, 19 }, false, false);
        dynamicFields[(size_t) i].SetRange (1, 127);
    }
    const auto left = juce::Justification::centredLeft;
    dynamics.AddStaticText (&texts[0], { 10, 130, 96, 19 }, false, juce::translate ("Volume controller") + ":", left);
    dynamics.AddComboBox (&volumeControllerList, this, { 109, 130, 280 - 109 - 10, 20 }, false);
    SetToggle (expressionButtons[0], true);

    const int w = TextWidth ({ "Attack from", "Duration to", "Velocity with" });
    section.AddGroupBox (&alterGroup, { 6, listGroup.getBottom() + 16, 268, 120 }, false, juce::translate ("Alter Notes"));
    alterGroup.AddButton (&durationBox, this, { 16, 20, 250, 16 }, false, juce::translate ("Duration to"));
    alterGroup.AddNumeric (&durationField, this, { w + 34, 20, 30, 19 }, false, false);
    alterGroup.AddStaticText (&texts[1], { w + 68, 20, 150, 19 }, false, juce::translate ("% of note value"), left);
    alterGroup.AddButton (&velocityBox, this, { 16, 40, 150, 16 }, false, juce::translate ("Velocity with"));
    alterGroup.AddNumeric (&velocityField, this, { w + 34, 40, 30, 19 }, false, false);
    durationBox.setClickingTogglesState (true);
    velocityBox.setClickingTogglesState (true);
    for (int i = 0; i < 3; ++i)
    {
        alterGroup.AddButton (&velocityTypes[(size_t) i], this, { 32, 60 + 18 * i, 150, 16 }, false, juce::translate (kVelocityTypes[i]));
        velocityTypes[(size_t) i].setRadioGroupId (5631);
    }
    durationField.SetRange (0, 200);
    velocityField.SetRange (-127, 127);

    section.AddGroupBox (&midiGroup, { 6, alterGroup.getBottom() + 10, 268, 220 }, false, juce::translate ("Send MIDI"));
    const int u = TextWidth ({ "Use Voice", "Bank Change", "Prg Change", "Key Switch", "Controller" });
    midiGroup.AddStaticText (&texts[2], { 8, 20, u + 18, 19 }, false, juce::translate ("Offset by") + ":", left);
    midiGroup.AddNumeric (&offsetField, this, { u + 28, 20, 30, 19 }, false, false);
    midiGroup.AddStaticText (&texts[3], { u + 62, 20, 100, 19 }, false, juce::translate ("clocks"), left);
    offsetField.SetRange (-127, 127);
    int y = 50;
    for (int i = 0; i < 5; ++i)
    {
        midiGroup.AddStaticText (&texts[(size_t) (4 + i)], { 8, y, u + 18, 19 }, false, juce::translate (kListNames[i]) + ":", left);
        midiGroup.AddComboBox (&lists[(size_t) i], this, { u + 28, y, std::min (160, 264 - (u + 28)), 19 }, false);
        y += 22;
    }
    midiGroup.AddStaticText (&texts[9], { u + 28, y - 2, 60, 19 }, false, juce::translate ("Value") + ":", left);
    midiGroup.AddNumeric (&ctrlValueField, this, { u + 28 + 62, y - 2, 30, 19 }, false, false);
    ctrlValueField.SetRange (0, 127);
    setSize (300, dynamics.getBottom() + 8);
}

// Copies the six expressions and sixteen dynamics of the inspector's track into the page. current
// is set again before the lists and controls are filled, since both read through it.
// UpdateControls then also writes the selected copy back to the track.
void CExpressionPanel::Refresh()
{
    auto* score = Shown();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    auto* track = InspectorTrack (*score);
    if (track == nullptr)
        return;
    // Values from the track are brought into 1 to 127 for display, so a stored 0 shows as 1. The
    // track keeps its 0 until a dynamics field is edited, when all sixteen are written.
    for (int i = 0; i < 16; ++i)
        dynamicFields[(size_t) i].SetRangeAndValue (std::clamp<int> (track->dynamics[i], 1, 127), 1, 127);
    for (int n = 0; n < 6; ++n)
        track->GetExpressionPlayback (n, expressionCopy[(size_t) n]);
    current = &expressionCopy[(size_t) std::clamp (selectedExpression, 0, 5)];
    FillLists();
    UpdateControls();
}

// Uses the output of the track's first voice, whatever voice the cursor is in. An expression uses
// just the first field of each start and end pair, the ones ending in 0, as this page has no
// choice of side.
void CExpressionPanel::FillLists()
{
    auto* score = Shown();
    auto* track = score != nullptr ? InspectorTrack (*score) : nullptr;
    if (track == nullptr)
        return;
    const auto& v = track->voices[0];
    const int patch = GetProgramNumberByIndex (v.deviceId, v.libraryIndex, current->bankIndex0 - 1) | 0xff;
    const int values[5] = { current->voiceNumber, current->bankIndex0, current->prgSwitch0, current->keySwitch0, current->ctrlNum0 };
    FillMarkLists (lists, v.deviceId, v.libraryIndex, v.channel, patch, values);
    FillControllerCombo (volumeControllerList, juce::translate ("Default"), v.deviceId, v.libraryIndex, false);
    // The stored controller is -1 for "Default", and one is added to make that item 0 of the list.
    // comboBoxChanged undoes this.
    SelectControllerItem (volumeControllerList, track->volumeController + 1);
}

// Shows the current expression and also stores it: at the end the copy goes to the shown track and
// its full-score track. Handlers change the copy first and then call this. It runs on a mere
// refresh or selection too, so it does not mark the document changed; the handlers that edit do so
// themselves.
void CExpressionPanel::UpdateControls()
{
    SetToggle (durationBox, (current->flags & 0x02) != 0);
    SetToggle (velocityBox, (current->flags & 0x04) != 0);
    // Without the velocity flag the type is held at 0. A click on "Scale velocity by" while the
    // box is off sets 2, which this puts back to 0 before the buttons are drawn and the copy is
    // stored.
    if ((current->flags & 0x04) == 0)
        current->velocityType = 0;
    durationField.SetValue (current->durValue);
    velocityField.SetValue (current->velValue);
    offsetField.SetValue (current->offsetClock0);
    ctrlValueField.SetValue (current->ctrlValue0);
    for (int i = 0; i < 3; ++i)
        SetToggle (velocityTypes[(size_t) i], i == current->velocityType);
    for (int n = 0; n < 6; ++n)
        SetToggle (expressionButtons[(size_t) n], n == selectedExpression);
    auto* score = Shown();
    if (score == nullptr)
        return;
    const int t = InspectorTrackIndex (*score);
    for (auto* track : { score->GetTrack (t), FullScoreTrack (*score, t) })
        if (track != nullptr)
            track->SetExpressionPlayback (selectedExpression, *current);
}

// Handles "Apply", the choice of an expression and the edits of the current one. The first two
// return early, because neither is an edit of the table and the document should not be marked
// changed for them here.
void CExpressionPanel::buttonClicked (juce::Button* b)
{
    auto* score = Shown();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    if (b == &applyButton)
    {
        ApplyExpressionEntry (*score, InspectorTrackIndex (*score), selectedExpression, *current);
        if (auto& repaintViews = InspectorState().services.repaintViews)
            repaintViews();
        return;
    }
    // The lists are filled again for the newly chosen expression before UpdateControls, and both
    // work on current, so that pointer has to move first.
    for (int n = 0; n < 6; ++n)
        if (b == &expressionButtons[(size_t) n])
        {
            selectedExpression = n;
            current = &expressionCopy[(size_t) n];
            FillLists();
            UpdateControls();
            return;
        }
    const auto flag = [&] (uint8_t bit) { current->flags = (uint8_t) (b->getToggleState() ? current->flags | bit : current->flags & ~bit); };
    if (b == &durationBox)
        flag (TPlayback::kApplyDuration);
    else if (b == &velocityBox)
        flag (TPlayback::kApplyVelocity);
    for (int i = 0; i < 3; ++i)
        if (b == &velocityTypes[(size_t) i])
            current->velocityType = (uint8_t) i;
    UpdateControls();
    MarkDocumentChanged (*score);
}

// Stores a typed number in the current expression, or in the dynamics when the label is none of
// the expression's own fields. A new field on this page needs a branch of its own, or its edits
// would end up in the last one.
void CExpressionPanel::labelTextChanged (juce::Label* label)
{
    auto* score = Shown();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    if (label == &durationField)
        current->durValue = (int16_t) Field (durationField, label);
    else if (label == &velocityField)
        current->velValue = (int16_t) Field (velocityField, label);
    else if (label == &offsetField)
        current->offsetClock0 = (int8_t) Field (offsetField, label);
    else if (label == &ctrlValueField)
        current->ctrlValue0 = (uint8_t) Field (ctrlValueField, label);
    else
    {
        auto* track = InspectorTrack (*score);
        auto* full = FullScoreTrack (*score, InspectorTrackIndex (*score));
        // All sixteen dynamics are written to both tracks. The edited one is read from its text
        // through Field, the rest from the values their fields already hold, so the fields must
        // have been loaded by Refresh.
        for (int i = 0; i < 16; ++i)
        {
            auto& field = dynamicFields[(size_t) i];
            const int v = label == &field ? Field (field, label) : field.GetValue();
            for (auto* tr : { track, full })
                if (tr != nullptr)
                    tr->dynamics[i] = std::clamp (v, 1, 127);
        }
    }
    UpdateControls();
    MarkDocumentChanged (*score);
}

// Stores the list choices. The volume controller belongs to the track and is written there
// directly; the other five lists belong to the current expression, whose copy reaches the track
// through UpdateControls.
void CExpressionPanel::comboBoxChanged (juce::ComboBox* box)
{
    ReleaseFocus();
    auto* score = Shown();
    if (score == nullptr || score->GetTracks().Count() == 0)
        return;
    if (box == &volumeControllerList)
    {
        // Item ids start at 1 and the first item is "Default", so id 1 gives -1, id 2 gives
        // controller 0 and id 9 gives controller 7. No selection (id 0) would give -2 and is held
        // to -1, the same as "Default".
        const int controller = std::max (-1, volumeControllerList.getSelectedId() - 2);
        const int t = InspectorTrackIndex (*score);
        for (auto* track : { score->GetTrack (t), FullScoreTrack (*score, t) })
            if (track != nullptr)
                track->volumeController = controller;
        MarkDocumentChanged (*score);
        return;
    }
    // All five values are taken from the lists, whichever of them changed. A list without a
    // selection gives 0 here, unlike in the mark playback pane, where the old value is kept.
    current->voiceNumber = (int8_t) ListValue (lists[0]);
    current->bankIndex0 = (uint8_t) ListValue (lists[1]);
    current->prgSwitch0 = (int8_t) ListValue (lists[2]);
    current->keySwitch0 = (int8_t) ListValue (lists[3]);
    current->ctrlNum0 = (int8_t) ListValue (lists[4]);
    auto* track = InspectorTrack (*score);
    if (track != nullptr)
    {
        const auto& v = track->voices[0];
        const int patch = GetProgramNumberByIndex (v.deviceId, v.libraryIndex, current->bankIndex0 - 1) | 0xff;
        // A new bank brings other program names, so the list is built again and the stored program
        // selected in it once more.
        FillNoteNameCombo (lists[2], v.deviceId, v.channel, v.libraryIndex, patch, false);
        SelectNoteNameItem (lists[2], current->prgSwitch0);
    }
    UpdateControls();
    MarkDocumentChanged (*score);
}
} // namespace kantorel
