/*
 * Edits the playback of mordents, turns and trills. TOrnament::FromMark unpacks a note mark into
 * plain numbers and StoreInto packs them back, while the dialogs work on the record in between.
 * TOrnamentLists holds the voice, key switch, program and controller lists used by both dialogs;
 * it must be built, filled and shown in that order, and its contents reach the record through
 * Store. CMordentBtn paints its picture from the shared record, so changes to the record have to
 * be followed by a repaint. The two Run functions edit a copy and replace the caller's record when
 * the dialog is accepted.
 */
#include "dialogs/OrnamentDlgs.h"

#include "edit/ItemDialogs.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/Fonts.h"
#include "render/MusicGlyphs.h"
#include "widgets/ComboFillers.h"
#include "widgets/Resources.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The trill's style byte: bits 0-2 the rate + 1 (0: not set, the rate follows the clocks),
// bits 3-4 the acceleration; the high bits stay as older files left them.
constexpr uint8_t kRateMask = 0x07, kAccelerationMask = 0x18;
constexpr int kAccelerationShift = 3;

// Sets the state without notification, so a handler that adjusts other buttons does not trigger
// further clicks.
void SetToggle (juce::Button& b, bool on)
{
    b.setToggleState (on, juce::dontSendNotification);
}

// Item ids start at 1, because a combo box uses 0 for no selection; id 1 means value 0. No
// selection gives 0 as well, so a caller that must tell them apart has to test the id first.
int ListValue (const juce::ComboBox& box)
{
    return std::max (0, box.getSelectedId() - 1);
}

// Limits before narrowing, so a large number saturates instead of wrapping: 200 becomes 127, not
// -56.
int8_t Signed (int v)
{
    return (int8_t) std::clamp (v, -128, 127);
}

uint8_t Unsigned (int v)
{
    return (uint8_t) std::clamp (v, 0, 255);
}

// A radio row: exactly the clicked one on.
template <size_t N>
int ClickedIndex (std::array<CRadioBtn, N>& row, juce::Button* b)
{
    // A button from elsewhere gives -1 and leaves the row untouched, which lets a caller try
    // several rows in turn. Setting the whole row also keeps a radio button on when it is clicked
    // a second time.
    for (size_t i = 0; i < N; ++i)
        if (b == &row[i])
        {
            for (size_t j = 0; j < N; ++j)
                SetToggle (row[j], j == i);
            return (int) i;
        }
    return -1;
}

template <size_t N>
void AddRadioRow (CPane& group, juce::Button::Listener* listener, std::array<CRadioBtn, N>& row, int x, int y, int w)
{
    // The buttons stand 20 pixels apart and take their text from their component names, so the
    // names must be set when the array is made.
    for (size_t i = 0; i < N; ++i)
        group.AddButton (&row[i], listener, {x, y + 20 * (int) i, w, 18}, true, row[i].getName());
}

int TextWidth (std::initializer_list<const char*> texts, const juce::Font& font)
{
    int w = 0;
    // Measures the translated texts and rounds up, so the label column fits the widest of them in
    // the current language.
    for (auto* t : texts)
        w = std::max (w, (int) std::ceil (font.getStringWidthFloat (juce::translate (t))));
    return w;
}

// The scope boxes exclude each other: a click sets the scope to the box's number when it
// was not set, else back to 0.
void ClickScope (int& scope, int number, CCheckBox& track, CCheckBox& score)
{
    // The toggles are set from the number, overriding what the click did to the box. From scope 1,
    // a click on the score box gives 2 and clears the track box; a second click gives 0 and clears
    // both.
    scope = scope == number ? 0 : number;
    SetToggle (track, scope == 1);
    SetToggle (score, scope == 2);
}

// Small written-out notes for the picture strips: heads on a staff of five lines.
void DrawStaff (juce::Graphics& g, float x, float w)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // The lines lie at y 10, 16, 22, 28 and 34. DrawNotes relies on the middle one being 22.
    for (int i = 0; i < 5; ++i)
        g.drawHorizontalLine (10 + 6 * i, x + 2, x + w - 2);
}

// Notes at staff steps (0 the middle line, up positive) of equal spacing; beams join
// notes of the same count of beams.
void DrawNotes (juce::Graphics& g, float x, float w, std::initializer_list<int> steps, int beams, int longLast)
{
    g.setColour (juce::Colours::black);
    const int n = (int) steps.size();
    // The width less a margin of 12 is shared out evenly: three notes in 64 pixels get about 17.3
    // each. The max avoids a division by zero for an empty list.
    const float gap = (w - 12) / (float) std::max (1, n);
    float stemTop = 0, firstStem = 0, lastStem = 0;
    int i = 0;
    for (int step : steps)
    {
        const float cx = x + 8 + gap * ((float) i + 0.5f);
        // A staff step is half the line spacing of 6, so step 1 lies at 19 and step -1 at 25.
        const float cy = 22.0f - 3.0f * (float) step;
        const bool last = i == n - 1 && longLast != 0;
        if (last)
            g.drawEllipse (cx - 3.2f, cy - 2.4f, 6.4f, 4.8f, 1.2f);
        else
            g.fillEllipse (cx - 3.2f, cy - 2.4f, 6.4f, 4.8f);
        const float sx = cx + 2.8f;
        g.drawLine (sx, cy, sx, 4.0f, 1.0f);
        // A long last note keeps its open head and stem but stays out of the beam, which ends at
        // the note before it.
        if (! last)
        {
            if (i == 0)
                firstStem = sx;
            lastStem = sx;
        }
        stemTop = 4.0f;
        ++i;
    }
    // Beams are stacked downward 3 pixels apart from the stem tops. A single note has equal first
    // and last stems and gets none.
    for (int b = 0; b < beams && lastStem > firstStem; ++b)
        g.fillRect (firstStem, stemTop + 3.0f * (float) b, lastStem - firstStem + 1.0f, 2.0f);
}
} // namespace

// ---- The record --------------------------------------------------------------------------

int TrillRateClocks (int rate)
{
    // Halves from step to step: rates 1 to 4 give 240, 120, 60 and 30 clocks. Rate 0 and anything
    // out of range give 0, meaning no fixed length.
    return rate >= 1 && rate <= 4 ? 480 >> rate : 0;
}

// Matches exact lengths: 60 gives rate 3, while 100 belongs to no rate and gives 0.
int TrillRateOfClocks (int clocks)
{
    for (int r = 1; r <= 4; ++r)
        if (TrillRateClocks (r) == clocks)
            return r;
    return 0;
}

TOrnament TOrnament::FromMark (const TNoteMark& mark)
{
    TOrnament o;
    const auto& p = mark.playback;
    o.play = (p.flags & TPlayback::kSilent) == 0;
    o.lower = mark.Has (TNoteMark::kBit4);
    o.choice = mark.GetPlayType();
    o.voice = std::max (0, (int) p.voiceNumber);
    // The stored suffixes do not follow the order in time: 0 is the regular set, 2 the start and 1
    // the end. StoreInto has to use the same pairing.
    o.midi[kRegular] = {p.keySwitch0, p.prgSwitch0, p.ctrlNum0, p.ctrlValue0};
    o.midi[kAtStart] = {p.keySwitch2, p.prgSwitch2, p.ctrlNum2, p.ctrlValue2};
    o.midi[kAtEnd] = {p.keySwitch1, p.prgSwitch1, p.ctrlNum1, p.ctrlValue1};
    for (auto& m : o.midi)
    {
        // Negative stored numbers are read as 0, the lowest value the lists can return.
        m.keySwitch = std::max (0, m.keySwitch);
        m.program = std::max (0, m.program);
        m.controller = std::max (0, m.controller);
    }
    // Other kinds of mark leave the record's trill fields at their defaults, and StoreInto skips
    // those fields for them too.
    if (HasTrillDialog (mark.kind))
    {
        const auto& t = mark.trill;
        o.interval = std::clamp ((int) t.interval, 0, 2);
        o.auxFirst = t.auxFirst;
        o.clocks = std::max (1, (int) t.clocks);
        const int stored = t.style & kRateMask;
        // Stored 1 to 5 means rate 0 to 4; for 0, 6 or 7 the rate is found from the clocks. A
        // style of 0x13 has 3 in the low bits and 2 in the next two, so it gives rate 2 and
        // acceleration 2.
        o.rate = stored >= 1 && stored <= 5 ? stored - 1 : TrillRateOfClocks (o.clocks);
        o.acceleration = (t.style & kAccelerationMask) >> kAccelerationShift;
    }
    return o;
}

void TOrnament::StoreInto (TNoteMark& mark) const
{
    auto& p = mark.playback;
    // Changes the silent bit alone and keeps the other flags. The record holds the opposite sense,
    // play.
    p.flags = (uint8_t) (play ? p.flags & ~TPlayback::kSilent : p.flags | TPlayback::kSilent);
    if (HasMordentDialog (mark.kind))
    {
        mark.Set (TNoteMark::kBit4, lower);
        mark.SetPlayType (std::clamp (choice, 0, 3));
    }
    p.voiceNumber = Signed (voice);
    p.keySwitch0 = Signed (midi[kRegular].keySwitch), p.prgSwitch0 = Signed (midi[kRegular].program);
    p.ctrlNum0 = Signed (midi[kRegular].controller), p.ctrlValue0 = (uint8_t) std::clamp (midi[kRegular].value, 0, 127);
    // A mark without the trill dialog keeps its start and end sets as they were, since the mordent
    // dialog edits the regular set alone.
    if (! HasTrillDialog (mark.kind))
        return;
    p.keySwitch2 = Signed (midi[kAtStart].keySwitch), p.prgSwitch2 = Signed (midi[kAtStart].program);
    p.ctrlNum2 = Signed (midi[kAtStart].controller), p.ctrlValue2 = (uint8_t) std::clamp (midi[kAtStart].value, 0, 127);
    p.keySwitch1 = Signed (midi[kAtEnd].keySwitch), p.prgSwitch1 = Signed (midi[kAtEnd].program);
    p.ctrlNum1 = Signed (midi[kAtEnd].controller), p.ctrlValue1 = (uint8_t) std::clamp (midi[kAtEnd].value, 0, 127);
    auto& t = mark.trill;
    t.interval = (uint8_t) std::clamp (interval, 0, 2);
    t.auxFirst = Unsigned (auxFirst);
    t.clocks = (uint8_t) std::clamp (clocks, 1, 255);
    // Clears both bit fields before inserting the new ones, so old bits cannot mix in. Rate 2 and
    // acceleration 2 give 3 | 0x10 = 0x13, plus whatever high bits were there. The stored rate is
    // 1 to 5, so a later FromMark reads it from this byte and not from the clocks.
    const int style = (t.style & ~(kRateMask | kAccelerationMask)) | (std::clamp (rate, 0, 4) + 1)
                      | (std::clamp (acceleration, 0, 3) << kAccelerationShift);
    t.style = (uint8_t) style;
}

// ---- The lists of one set of switches ---------------------------------------------------

void TOrnamentLists::Build (CPane& group, juce::ComboBox::Listener* listener, juce::Label::Listener* fieldListener, int top)
{
    static constexpr const char* kNames[4] = {"Use Voice", "Key Switch", "Prg Change", "Controller"};
    const juce::Font font (15.0f);
    // The texts are measured without the colon added below; the extra 8 pixels leave room for it.
    const int w = TextWidth ({"Use Voice", "Key Switch", "Prg Change", "Controller", "Value"}, font) + 8;
    // The row order is shared with Fill, Show and Store: voice, key switch, program, controller.
    // Changing it in one place would send a list's value to the wrong field.
    for (int i = 0; i < 4; ++i)
    {
        const int y = top + 24 * i;
        group.AddStaticText (&labels[(size_t) i], {10, y, w, 20}, true, juce::translate (kNames[i]) + ":",
                             juce::Justification::centredLeft);
        group.AddComboBox (&lists[(size_t) i], listener, {10 + w + 4, y, 190, 20}, true);
    }
    const int y = top + 24 * 4;
    group.AddStaticText (&valueLabel, {10, y, w, 20}, true, juce::translate ("Value") + ":", juce::Justification::centredLeft);
    group.AddNumeric (&value, fieldListener, {10 + w + 4, y, 40, 20}, true, false);
    // A starting value until Show puts in the number of the current set.
    value.SetRangeAndValue (0, 0, 127);
}

void TOrnamentLists::Fill (int trackIndex, int voice)
{
    auto* score = Model().shownScore;
    // A negative track index means the track at the score's current position. Without a score or
    // such a track, the lists are left unfilled.
    auto* track = score != nullptr ? score->GetTrack (trackIndex < 0 ? score->GetCurrentPos().track : trackIndex) : nullptr;
    if (track == nullptr)
        return;
    const int v = std::clamp (voice, 0, 7);
    // The device is taken from the track's first voice, but library, channel and patch from the
    // voice asked for.
    deviceId = track->voices[0].deviceId;
    libraryIndex = track->voices[v].libraryIndex;
    channel = track->voices[v].channel;
    patch = track->voices[v].patchId | 0xff;
    FillVoiceCombo (lists[0], true);
    FillKeySwitchCombo (lists[1], deviceId, channel, libraryIndex, false);
    FillNoteNameCombo (lists[2], deviceId, channel, libraryIndex, patch, false);
    FillControllerCombo (lists[3], juce::translate ("None"), deviceId, libraryIndex, false);
}

// Selects among the items that Fill put in, so Fill has to run first.
void TOrnamentLists::Show (int voiceValue, const TOrnament::TMidi& midi)
{
    SelectVoiceItem (lists[0], voiceValue);
    SelectKeySwitchItem (lists[1], midi.keySwitch);
    SelectNoteNameItem (lists[2], midi.program);
    SelectControllerItem (lists[3], midi.controller);
    value.SetValue (std::clamp (midi.value, 0, 127));
}

void TOrnamentLists::Store (int& voiceValue, TOrnament::TMidi& midi) const
{
    const auto store = [] (const juce::ComboBox& box, int& field)
    {
        // With nothing selected the field keeps its number. Storing ListValue's 0 here would lose
        // a value that has no item in the list.
        if (box.getSelectedId() > 0)
            field = ListValue (box);
    };
    store (lists[0], voiceValue);
    store (lists[1], midi.keySwitch);
    store (lists[2], midi.program);
    store (lists[3], midi.controller);
    midi.value = std::clamp (value.GetValue(), 0, 127);
}

// ---- Picture buttons ---------------------------------------------------------------------

juce::Image OrnamentStrip (bool turns)
{
    const juce::String name = turns ? "Turns_png" : "Mordents_png";
    auto& cache = Resources().images;
    // An image already held under this name is used as it is; otherwise the strip is drawn once
    // and stored, so later paints find it.
    if (auto it = cache.find (name); it != cache.end())
        return it->second;
    constexpr int kCell = 64, kHeight = 48;
    // The mordent strip has three cells, the first for the ornament's own picture; the turn strip
    // has four, one per way of playing.
    const int cells = turns ? 4 : 3;
    juce::Image strip (juce::Image::ARGB, kCell * cells, kHeight, true);
    juce::Graphics g (strip);
    for (int c = 0; c < cells; ++c)
    {
        const float x = (float) (kCell * c);
        if (! turns && c == 0)
        {
            // The ornament's own cell: a note the glyph is drawn over.
            DrawStaff (g, x, kCell);
            DrawNotes (g, x + 16, 32, {0}, 0, 0);
            continue;
        }
        DrawStaff (g, x, kCell);
        if (! turns)
        {
            if (c == 1)
                DrawNotes (g, x, kCell, {0, 1, 0}, 2, 0); // main, upper, main
            else
                DrawNotes (g, x, kCell, {0, 1, 0, 1, 0}, 3, 0); // the long form
        }
        else if (c == 0)
            DrawNotes (g, x, kCell, {1, 0, -1, 0}, 2, 0); // upper, main, lower, main
        else if (c == 1)
            DrawNotes (g, x, kCell, {0, 1, 0, -1, 0}, 2, 0); // from the main note
        else if (c == 2)
            DrawNotes (g, x, kCell, {1, 0, -1, 0}, 1, 1); // three quick notes to a held one
        else
            DrawNotes (g, x, kCell, {0, 1, 0, -1, 0}, 2, 1); // the delayed turn
    }
    cache[name] = strip;
    return strip;
}

void CMordentBtn::paintButton (juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds();
    g.setColour (ThemeColour (ThemeRole::Dialog).withAlpha (0.75f));
    g.fillRect (bounds);
    const int choice = record != nullptr ? record->choice : 0;
    // Button 0 shows the result and cannot be chosen; button n stands for choice n - 1.
    const bool chosen = number > 0 && number == choice + 1;
    if (chosen)
    {
        g.setColour (ThemeColour (ThemeRole::FieldHilite).withAlpha (1.0f));
        g.fillRect (2, 2, getWidth() - 3, getHeight() - 3);
    }
    // The notes are black: their cell is paper, whatever the theme's dialog colour.
    const int x0 = (getWidth() - 64) / 2;
    g.setColour (juce::Colours::white);
    g.fillRect (x0, 4, 64, std::min (44, getHeight() - 8));
    // Button 0 uses the first mordent cell in both dialogs, as the turn strip has no cell of its
    // own for it. The other buttons count from cell 0 for turns and from cell 1 for mordents: turn
    // button 3 reads cell 2, at x 128.
    const auto strip = OrnamentStrip (turn && number > 0);
    const int cell = number == 0 ? 0 : turn ? number - 1 : number;
    const int sx = 64 * cell;
    // A strip found in the cache may be narrower than expected; a cell beyond its edge is not
    // drawn.
    if (strip.isValid() && sx + 64 <= strip.getWidth())
        g.drawImage (strip, x0, 4, 64, 44, sx, 2, 64, 44);
    g.setColour (juce::Colour (0xff808080));
    g.drawRect (bounds);
    if (number != 0 || record == nullptr)
        return;
    // The ornament over cell 0, as the record now plays it.
    uint16_t glyph = 0;
    float x = 20, y = 10;
    // The sign depends on the record's lower and choice, so both must be followed by a repaint of
    // button 0. The assignments to y and x after the commas belong to their own branches and place
    // the differently shaped signs.
    if (turn)
        glyph = record->lower ? Glyph::ornamentTurnInverted : Glyph::ornamentTurn, y = 8;
    else if (record->choice == 0)
        glyph = record->lower ? Glyph::ornamentMordent : Glyph::ornamentShortTrill;
    else
        glyph = record->lower ? Glyph::ornamentPrecompTrillWithMordent : Glyph::ornamentTremblement, x = 16;
    g.setColour (juce::Colours::black);
    g.setFont (platform::musicFont ("VardeloU", 6.0f));
    // The glyph's origin is its baseline: the point given is its top-left corner.
    g.drawSingleLineText (juce::String::charToString ((juce::juce_wchar) glyph), (int) x + (getWidth() - 64) / 2,
                          (int) y + 3 + 12);
}

// ---- Set Mordent/Turn ---------------------------------------------------------------------

CMordentDlg::CMordentDlg (TOrnament& r, bool isTurn, int track, int noteVoice)
    : CDialog ("Set Mordent/Turn"), record (r), turn (isTurn)
{
    SetDialogSize (360, 386);
    BuildControls();
    // A mark can hold a play type this dialog has no picture for; it is brought down to the last
    // one offered.
    record.choice = std::clamp (record.choice, 0, Choices() - 1);
    AddGroupBox (&playbackGroup, {8, 4, 268, 150}, false, juce::translate ("Playback"));
    for (int i = 0; i <= Choices(); ++i)
    {
        auto& b = pictures[(size_t) i];
        b.number = i;
        b.turn = turn;
        // The button keeps a pointer to the record, so the record must outlive the dialog. The Run
        // function's copy does.
        b.record = &record;
        b.addListener (this);
        // Button 0 stands on the left and the rest form two columns: 1 and 2 at x 110 and 186 in
        // the upper row, 3 and 4 below them.
        const int x = i == 0 ? 10 : 110 + 76 * ((i - 1) % 2);
        const int y = i <= 2 ? 22 : 76;
        playbackGroup.AddChild (&b, x, y, 70, 50);
    }
    playbackGroup.AddStaticText (&equals, {84, 37, 22, 20}, true, "=", juce::Justification::centred);
    AddButton (&play, this, {16, 160, 150, 18}, true, juce::translate ("Play"));
    AddButton (&lower, this, {16, 180, 200, 18}, true, juce::translate ("Lower Mordent/Turn"));
    SetToggle (play, record.play);
    SetToggle (lower, record.lower);
    AddGroupBox (&sendGroup, {8, 202, 344, 138}, false, juce::translate ("Send"));
    send.Build (sendGroup, this, this, 16);
    send.Fill (track, noteVoice);
    send.Show (record.voice, record.midi[TOrnament::kRegular]);
    AddButton (&changeTrack, this, {16, 344, 200, 18}, true, juce::translate ("Change all in track"));
    AddButton (&changeScore, this, {16, 364, 200, 18}, true, juce::translate ("Change all in score"));
    // Starts at 0 each time, so a change to the whole track or score has to be asked for anew.
    record.scope = 0;
    SetToggle (changeTrack, false);
    SetToggle (changeScore, false);
}

void CMordentDlg::buttonClicked (juce::Button* b)
{
    for (int i = 1; i <= Choices(); ++i)
        if (b == &pictures[(size_t) i])
        {
            record.choice = i - 1;
            // Repaints all pictures: the highlight moves from one to another, and picture 0 may
            // need a different sign.
            for (auto& p : pictures)
                p.repaint();
            return;
        }
    if (b == &pictures[0])
        return;
    if (b == &play)
        record.play = play.getToggleState();
    else if (b == &lower)
    {
        record.lower = lower.getToggleState();
        pictures[0].repaint();
    }
    else if (b == &changeTrack)
        ClickScope (record.scope, 1, changeTrack, changeScore);
    else if (b == &changeScore)
        ClickScope (record.scope, 2, changeTrack, changeScore);
    else
    {
        // The lists are read here and not as they change. Store must come before CDialog gets the
        // click.
        if (b == &doneButton)
            send.Store (record.voice, record.midi[TOrnament::kRegular]);
        CDialog::buttonClicked (b);
    }
}

// ---- Edit Trill ---------------------------------------------------------------------------

CTrillDlg::CTrillDlg (TOrnament& r, int track, int noteVoice) : CDialog ("Edit Trill"), record (r)
{
    SetDialogSize (420, 452);
    BuildControls();
    AddGroupBox (&intervalGroup, {8, 4, 150, 84}, false, juce::translate ("Interval"));
    AddRadioRow (intervalGroup, this, intervals, 10, 20, 130);
    AddGroupBox (&accelerationGroup, {8, 94, 150, 104}, false, juce::translate ("Acceleration"));
    AddRadioRow (accelerationGroup, this, accelerations, 10, 20, 130);
    AddButton (&auxFirst, this, {16, 206, 150, 18}, true, juce::translate ("Auxilary First"));
    AddGroupBox (&rateGroup, {166, 4, 150, 150}, false, juce::translate ("Rate"));
    AddRadioRow (rateGroup, this, rates, 10, 20, 130);
    rateGroup.AddNumeric (&clocks, this, {28, 122, 44, 20}, true, false);
    clocks.SetRangeAndValue (std::clamp (record.clocks, 1, 255), 1, 255);
    rateGroup.AddStaticText (&clocksText, {76, 122, 70, 20}, true, juce::translate ("clocks"), juce::Justification::centredLeft);
    AddGroupBox (&sendGroup, {166, 160, 150, 84}, false, juce::translate ("Send MIDI"));
    AddRadioRow (sendGroup, this, options, 10, 20, 136);
    AddGroupBox (&midiGroup, {8, 250, 404, 144}, false, juce::translate ("MIDI"));
    send.Build (midiGroup, this, this, 18);
    send.Fill (track, noteVoice);
    AddButton (&changeTrack, this, {16, 404, 200, 18}, true, juce::translate ("Change all in track"));
    AddButton (&changeScore, this, {16, 426, 200, 18}, true, juce::translate ("Change all in score"));

    record.interval = std::clamp (record.interval, 0, 2);
    for (int i = 0; i < 3; ++i)
        SetToggle (intervals[(size_t) i], i == record.interval);
    // The box shows the opposite of the number: ticked means 0 in the record. buttonClicked turns
    // it round in the same way.
    SetToggle (auxFirst, record.auxFirst == 0);
    record.acceleration = std::clamp (record.acceleration, 0, 3);
    for (int i = 0; i < 4; ++i)
        SetToggle (accelerations[(size_t) i], i == record.acceleration);
    ShowRate();
    // Remembers whose MIDI set the lists are showing, so that Store writes to the right one.
    option = TOrnament::kRegular;
    for (int i = 0; i < 3; ++i)
        SetToggle (options[(size_t) i], i == option);
    send.Show (record.voice, record.midi[(size_t) option]);
    record.scope = 0;
    SetToggle (changeTrack, false);
    SetToggle (changeScore, false);
}

// Brings the radio row and the clocks field in line with the record, after a click as well as
// after typing.
void CTrillDlg::ShowRate()
{
    record.rate = std::clamp (record.rate, 0, 4);
    for (int i = 0; i < 5; ++i)
        SetToggle (rates[(size_t) i], i == record.rate);
    clocks.SetValue (std::clamp (record.clocks, 1, 255));
}

void CTrillDlg::labelTextChanged (juce::Label* label)
{
    if (label != &clocks)
        return;
    // A typed length ticks the rate it belongs to; other lengths keep the rate as chosen.
    record.clocks = clocks.Clamp (clocks.getText().getIntValue());
    // Typing 60 ticks rate 3, and 100 changes no tick. Rate 0 stays even when the length would
    // match a fixed rate.
    if (const int r = TrillRateOfClocks (record.clocks); r > 0 && record.rate != 0)
        record.rate = r;
    ShowRate();
}

void CTrillDlg::buttonClicked (juce::Button* b)
{
    // ClickedIndex gives -1 for a foreign button, so the rows can be tried one after another, and
    // just the row that holds the button has its toggles changed.
    if (const int i = ClickedIndex (intervals, b); i >= 0)
        record.interval = i;
    else if (const int a = ClickedIndex (accelerations, b); a >= 0)
        record.acceleration = a;
    else if (const int r = ClickedIndex (rates, b); r >= 0)
    {
        record.rate = r;
        // Rates 1 to 4 set their own length; rate 0 has none and keeps the clocks as they are.
        if (r > 0)
            record.clocks = TrillRateClocks (r);
        ShowRate();
    }
    else if (const int o = ClickedIndex (options, b); o >= 0)
    {
        // The lists edit the chosen option's set: keep what they show, then show the other.
        send.Store (record.voice, record.midi[(size_t) option]);
        // Must change between the two calls: done before Store, the old set's numbers would
        // overwrite the newly chosen set. The voice is shared by all three sets.
        option = o;
        send.Show (record.voice, record.midi[(size_t) option]);
    }
    else if (b == &auxFirst)
        record.auxFirst = auxFirst.getToggleState() ? 0 : 1;
    else if (b == &changeTrack)
        ClickScope (record.scope, 1, changeTrack, changeScore);
    else if (b == &changeScore)
        ClickScope (record.scope, 2, changeTrack, changeScore);
    else
    {
        if (b == &doneButton)
        {
            // Done takes the clocks field as it stands and stores the set now showing; the other
            // sets were stored when the option changed.
            record.clocks = clocks.Clamp (clocks.GetValue());
            send.Store (record.voice, record.midi[(size_t) option]);
        }
        CDialog::buttonClicked (b);
    }
}

bool RunMordentDialog (TOrnament& record, bool turn, int track, int noteVoice, juce::Rectangle<int> beside)
{
    // The dialog's constructor already limits the choice and resets the scope, so it gets a copy
    // and a cancelled dialog leaves the caller's record unchanged.
    TOrnament copy = record;
    CMordentDlg dialog (copy, turn, track, noteVoice);
    if (RunItemDialog (dialog, "Set Mordent/Turn", beside) <= 0)
        return false;
    record = copy;
    return true;
}

bool RunTrillDialog (TOrnament& record, int track, int noteVoice, juce::Rectangle<int> beside)
{
    TOrnament copy = record;
    CTrillDlg dialog (copy, track, noteVoice);
    if (RunItemDialog (dialog, "Edit Trill", beside) <= 0)
        return false;
    // Hands back the scope along with the values, so the caller can tell whether the whole track
    // or score was meant.
    record = copy;
    return true;
}
} // namespace kantorel
