/*
 * Builds and runs the tabbed panel that edits the score on view: style flags and music font, font
 * map, time code and page background. The score holds the state: Refresh copies it into the
 * controls, and the click and edit handlers write changes back, then call the optional changed
 * callback so the owner can update other views. Each handler asks the model for the shown score at
 * the time and does nothing when there is none. The font map view keeps its own table in between:
 * its edits alter the table first, and Store then replaces the full score's map with it. The strip
 * and preview paint straight from that table.
 */
#include "panels/LayoutPanelScore.h"
#include "dialogs/SymbolChooserDlg.h"

#include "dialogs/ScoreFontsDlg.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "platform/AppFolders.h"
#include "settings/FontMap.h"
#include "settings/FontTable.h"
#include "settings/Library.h"
#include "settings/SettingsFiles.h"
#include "util/TextFunctions.h"

#include <algorithm>
#include <limits>

namespace kantorel
{
namespace
{
// The position in this list is the background index stored in the score, and kPaperTones is read
// with the same index. A new background needs an entry at the same place in both arrays, and the
// count of 17 also stands in the bounds checks and in the swatch loop.
const char* const kBackgrounds[17] = {"White",        "Light Grey",   "Grey Stone", "Off White",   "White Rough", "White Grainy",
                                      "White Rippled", "White Cotton", "Buff",       "Buff Recycled", "Cream",      "White Cream",
                                      "Moca Cream",   "Old Rice",     "White Rice", "Silk",        "Old Paper"};
// The paper tones of the backgrounds, drawn as flat colours.
const uint32_t kPaperTones[17] = {0xffffffff, 0xffeeeeee, 0xffd8d8d4, 0xfffaf8f0, 0xfff6f6f2, 0xfff4f4f0,
                                  0xfff2f2ee, 0xfff8f7f2, 0xfff0e4c8, 0xffe8dcc0, 0xfff8f0d8, 0xfffaf6e8,
                                  0xffeee0c8, 0xfff0ead8, 0xfff6f4ea, 0xfff4f0ec, 0xffe8d8b8};
// The position is the font type that Refresh compares with the full score and that buttonClicked
// passes to SwitchMusicFont, so the order is part of the stored meaning.
const char* const kFontNames[3] = {"Vardelo", "Vardelo Groove", "Bravura"};
} // namespace

// Gives the whole number of frames counted in a second, so 23.976 counts as 24 and 29.97 as 30.
// The result is never 0, which StartTimeMilliseconds relies on when it divides by it.
int FramesPerSecond (int rate)
{
    static constexpr int kRates[5] = {24, 24, 25, 30, 30};
    return rate >= 0 && rate < 5 ? kRates[rate] : 24;
}

int32_t StartTimeMilliseconds (int64_t hours, int64_t minutes, int64_t seconds, int64_t frames, int rate)
{
    // Limiting each part to 0 to 2^31 before multiplying keeps the sum within 64 bits: even the
    // largest hours value gives about 7.7e15 milliseconds. Negative parts count as 0.
    auto clampPart = [] (int64_t v) { return std::clamp<int64_t> (v, 0, int64_t (1) << 31); };
    // 1 h 2 min 3 s and 12 frames at rate 2 is 3723 s, or 3723000 ms, plus 12 * 1000 / 25 = 480,
    // giving 3723480. The frames are multiplied before the division so that the fraction of a
    // second is not lost; what remains below a millisecond is dropped.
    const int64_t ms = ((clampPart (hours) * 60 + clampPart (minutes)) * 60 + clampPart (seconds)) * 1000
                       + clampPart (frames) * 1000 / FramesPerSecond (rate);
    return (int32_t) std::clamp<int64_t> (ms, 0, std::numeric_limits<int32_t>::max());
}

// An index outside 0 to 16 gives an empty name instead of reading past the list.
juce::String BackgroundName (int index) { return index >= 0 && index < 17 ? kBackgrounds[index] : ""; }

// The pages and most controls are members, and the tabs and panes are handed plain pointers to
// them. Only the flag checkboxes and the swatches are created on the heap, in the loops further
// down.
CScorePanel::CScorePanel()
{
    setName ("Score");
    addAndMakeVisible (tabs);
    stylePage.setSize (284, 520);
    backgroundPage.setSize (284, 520);
    tabs.AddPage ("Style", juce::Colour (0x00ffffff), &stylePage);
    timeCodePage.setSize (284, 520);
    fontMap.setSize (284, 520);
    tabs.AddPage ("Font Map", juce::Colour (0x00ffffff), &fontMap);
    tabs.AddPage ("Time Code", juce::Colour (0x00ffffff), &timeCodePage);
    // A double-clicked cell maps a symbol chosen from the symbol chooser.
    fontMap.chooseSymbol = [] (int& family, int& size, int& symbol)
    {
        // The chooser works on a font description with 16-bit fields, so family and size are
        // copied in and, only after a confirmed choice, copied back to the caller's variables.
        TFontDesc font {};
        font.family = (int16_t) family;
        font.size = (int16_t) size;
        if (! ChooseSymbol (font, symbol, false))
            return false;
        family = font.family;
        size = font.size;
        return true;
    };
    // The callback is looked up when the map changes, not now, so the owner may set the panel's
    // changed after construction.
    fontMap.changed = [this]
    {
        if (changed)
            changed();
    };
    tabs.AddPage ("Background", juce::Colour (0x00ffffff), &backgroundPage);
    {
        auto& page = timeCodePage;
        const char* displays[3] = {"None", "Above every measure", "Above every system"};
        // ty is the running top edge of the next row. It starts at 8, reaches 62 after the three
        // display buttons, 134 after the four options, and 240 for the start time headings once
        // the rates and both gaps are added. A row added above moves everything below it.
        int ty = 8;
        for (int i = 0; i < 3; ++i, ty += 18)
            page.AddButton (&displayButtons[i], this, {12, ty, 200, 16}, false, displays[i]);
        for (auto* b : {&atEnd, &hideFirst, &filmCues, &centerText})
        {
            page.AddButton (b, this, {12, ty, 240, 16}, false, b->getButtonText());
            ty += 18;
        }
        ty += 8;
        const char* rates[5] = {"23.976", "24", "25", "29.97 (drop)", "30 (non-drop)"};
        for (int i = 0; i < 5; ++i, ty += 18)
            page.AddButton (&rateButtons[i], this, {12, ty, 200, 16}, false, rates[i]);
        ty += 8;
        const char* heads[4] = {"Hours", "Minutes", "Seconds", "Frames"};
        CNumeric* smpte[4] = {&hours, &minutes, &seconds, &frames};
        // 29 is the highest frame number at any of the rates; Refresh narrows the frames field to
        // the rate in use.
        const int maxima[4] = {99, 59, 59, 29};
        for (int i = 0; i < 4; ++i)
        {
            page.AddStaticText (&timeLabels[i], {12 + 62 * i, ty, 60, 18}, false, heads[i], juce::Justification::centred);
            page.AddNumeric (smpte[i], this, {22 + 62 * i, ty + 20, 40, 19}, false, false);
            smpte[i]->SetRangeAndValue (0, 0, maxima[i]);
        }
        ty += 48;
        page.AddStaticText (&timeLabels[4], {12, ty, 80, 19}, false, "Start video", juce::Justification::centredLeft);
        page.AddNumeric (&videoInScore, this, {92, ty, 60, 19}, false, false);
        page.AddStaticText (&timeLabels[5], {156, ty, 120, 19}, false, "seconds in score", juce::Justification::centredLeft);
        ty += 24;
        page.AddStaticText (&timeLabels[6], {12, ty, 80, 19}, false, "Start video", juce::Justification::centredLeft);
        page.AddNumeric (&videoInVideo, this, {92, ty, 60, 19}, false, false);
        page.AddStaticText (&timeLabels[7], {156, ty, 120, 19}, false, "seconds in video", juce::Justification::centredLeft);
        for (auto* v : {&videoInScore, &videoInVideo})
        {
            // These two fields count hundredths of a second while the score stores milliseconds.
            // The upper limit is a tenth of the largest 32-bit value, so that the value times 10
            // still fits.
            v->hundredths = true;
            v->SetRangeAndValue (0, 0, std::numeric_limits<int32_t>::max() / 10);
        }
    }
    stylePage.AddStaticText (&musicFontTitle, {4, 4, 270, 18}, false, "Music Font", juce::Justification::centredLeft);
    musicFontTitle.setFont (juce::Font (13.0f, juce::Font::bold));
    int y = 24;
    for (int i = 0; i < 3; ++i)
    {
        stylePage.AddButton (&fontButtons[i], this, {12, y, 160, 16}, false, kFontNames[i]);
        y += 18;
    }
    stylePage.AddButton (&settingsButton, this, {180, 24, 90, 22}, false, "Settings...");
    y += 8;
    stylePage.AddStaticText (&displayTitle, {4, y, 270, 18}, false, "Display", juce::Justification::centredLeft);
    displayTitle.setFont (juce::Font (13.0f, juce::Font::bold));
    y += 20;
    // Each row ties a checkbox to the getter Refresh reads and the setter buttonClicked calls, so
    // a plain flag needs only a new row here. The order is the order on the page.
    const std::pair<const char*, TScoreFlag> rows[] = {
        {"Double bar at end", {&CScore::GetDoubleBarAtEnd, &CScore::SetDoubleBarAtEnd}},
        {"System separations on left", {&CScore::GetSeparations, &CScore::SetSeparations}},
        {"Horizontal pages as booklet", {&CScore::GetShowAsBooklet, &CScore::SetShowAsBooklet}},
        {"Center single notes in measures", {&CScore::GetCenterSingleNotes, &CScore::SetCenterSingleNotes}},
        {"Empty measures with whole rests", {&CScore::GetFilledRests, &CScore::SetFilledRests}},
        {"Right justify track names", {&CScore::GetRightJustifyTrackNames, &CScore::SetRightJustifyTrackNames}},
        {"Show group names", {&CScore::GetShowGroupNames, &CScore::StoreShowGroupNames}},
        {"Lowered accidentals in track names", {&CScore::GetLoweredAccidentals, &CScore::SetLoweredAccidentals}},
        {"Draw repeats as winged repeats", {&CScore::GetWingedRepeats, &CScore::SetWingedRepeats}},
    };
    for (const auto& r : rows)
    {
        // The page gets the raw pointer and checks keeps ownership. When the vector grows it moves
        // the unique_ptr, not the checkbox, so the page's pointer stays valid.
        auto box = std::make_unique<CCheckBox> (r.first);
        stylePage.AddButton (box.get(), this, {12, y, 260, 16}, false, r.first);
        checks.emplace_back (std::move (box), r.second);
        y += 20;
    }
    for (int i = 0; i < 17; ++i)
    {
        auto s = std::make_unique<CSwatch> (*this, i);
        backgroundPage.addAndMakeVisible (*s);
        // Four swatches to a row: index 6 falls in column 2 of row 1, at x 8 + 128 = 136 and y 8 +
        // 76 = 84.
        s->setBounds (8 + 64 * (i % 4), 8 + 76 * (i / 4), 60, 72);
        swatches.push_back (std::move (s));
    }
    // Setting the size last makes resized lay out the tabs once the pages have been added.
    setSize (300, 560);
}

// tabs is declared before the pages and so is destroyed after them. Clearing it here lets go of
// the pages while they still exist.
CScorePanel::~CScorePanel() { tabs.clearTabs(); }

void CScorePanel::resized() { tabs.setBounds (8, 6, juce::jmin (284, getWidth() - 8), juce::jmax (0, getHeight() - 12)); }

// May be null. Callers fetch it anew each time and test it, since the shown score can change
// between two events.
CScore* CScorePanel::Score() const { return Model().shownScore; }

// Copies the score into the controls and changes nothing in the score. Without a score the
// controls keep what they last showed. The toggle states are set without notification, as
// otherwise showing a state would come back through buttonClicked as if the user had clicked.
void CScorePanel::Refresh()
{
    auto* score = Score();
    if (score == nullptr)
        return;
    const auto& full = score->GetFullScore();
    const int type = full.GetFontType();
    // A negative family index hides the button of that font. The first font has no such test and
    // stays on offer.
    fontButtons[1].setVisible (FontTable().grooveFamily >= 0);
    fontButtons[2].setVisible (FontTable().bravuraFamily >= 0);
    for (int i = 0; i < 3; ++i)
        fontButtons[i].setToggleState (i == type, juce::dontSendNotification);
    for (auto& c : checks)
        c.first->setToggleState ((score->*(c.second.get)) (), juce::dontSendNotification);
    for (auto& s : swatches)
        s->repaint();
    fontMap.Refresh();
    const auto& tc = score->GetTimeCode();
    for (int i = 0; i < 3; ++i)
        displayButtons[i].setToggleState (tc.pos == i, juce::dontSendNotification);
    atEnd.setToggleState (tc.atEnd != 0, juce::dontSendNotification);
    hideFirst.setToggleState (tc.hideFirst != 0, juce::dontSendNotification);
    filmCues.setToggleState (tc.drawGrid != 0, juce::dontSendNotification);
    centerText.setToggleState (tc.centerText != 0, juce::dontSendNotification);
    // A stored rate outside the table lights the "24" button, in line with FramesPerSecond, which
    // also falls back to 24.
    const int rate = tc.type >= 0 && tc.type < 5 ? tc.type : 1;
    for (int i = 0; i < 5; ++i)
        rateButtons[i].setToggleState (i == rate, juce::dontSendNotification);
    TSmpte t;
    // Despite its name, tc.frames holds the start time in milliseconds, as labelTextChanged stores
    // it; the rate is needed to split it into fields.
    MillisecondsToSmpte (tc.frames, rate, t);
    // Frame numbers start at 0, so 25 frames a second allow 0 to 24. The range is set before the
    // value so that the value meets the limits of the current rate.
    frames.SetRange (0, FramesPerSecond (rate) - 1);
    hours.SetValue (t.hours);
    minutes.SetValue (t.minutes);
    seconds.SetValue (t.seconds);
    frames.SetValue (t.frames);
    // Milliseconds to the hundredths the field counts in: 12340 ms becomes 1234, that is 12.34
    // seconds.
    videoInScore.SetValue (tc.videoAtTime / 10);
    videoInVideo.SetValue (tc.videoFromTime / 10);
}

// Works on a copy of the time code and stores it whole, so the settings not edited here are kept.
// An edit of one start time field recomputes the time from all four. Labels other than these six
// fields leave the score untouched.
void CScorePanel::labelTextChanged (juce::Label* label)
{
    auto* score = Score();
    if (score == nullptr)
        return;
    auto tc = score->GetTimeCode();
    if (label == &hours || label == &minutes || label == &seconds || label == &frames)
        tc.frames = StartTimeMilliseconds (hours.GetValue(), minutes.GetValue(), seconds.GetValue(), frames.GetValue(), tc.type);
    else if (label == &videoInScore || label == &videoInVideo)
    {
        // The product is formed in 64 bits and held to the 32-bit maximum before it is narrowed.
        tc.videoAtTime = (int32_t) std::min<int64_t> ((int64_t) videoInScore.GetValue() * 10, std::numeric_limits<int32_t>::max());
        tc.videoFromTime = (int32_t) std::min<int64_t> ((int64_t) videoInVideo.GetValue() * 10, std::numeric_limits<int32_t>::max());
    }
    else
        return;
    score->SetTimeCode (tc);
    score->MarkChanged();
    if (changed)
        changed();
}

// One handler serves the buttons of the Style and Time Code pages and finds the sender by address.
// The time code is dealt with first, then the music font, the dialog button and the flag
// checkboxes; each branch returns once it has done its work.
void CScorePanel::buttonClicked (juce::Button* button)
{
    auto* score = Score();
    if (score == nullptr)
        return;
    auto tc = score->GetTimeCode();
    for (int i = 0; i < 3; ++i)
        if (button == &displayButtons[i])
            tc.pos = (uint8_t) i;
    for (int i = 0; i < 5; ++i)
        if (button == &rateButtons[i])
            tc.type = (uint8_t) i;
    if (button == &atEnd)
        tc.atEnd = atEnd.getToggleState() ? 1 : 0;
    else if (button == &hideFirst)
        tc.hideFirst = hideFirst.getToggleState() ? 1 : 0;
    else if (button == &filmCues)
        tc.drawGrid = filmCues.getToggleState() ? 1 : 0;
    else if (button == &centerText)
        tc.centerText = centerText.getToggleState() ? 1 : 0;
    // For a button of the Style page the copy is unaltered here, so this stores the same values
    // again. The test below decides whether the click counts as a time code change.
    score->SetTimeCode (tc);
    bool timeCodeButton = button == &atEnd || button == &hideFirst || button == &filmCues || button == &centerText;
    for (auto& b : displayButtons)
        timeCodeButton = timeCodeButton || button == &b;
    for (auto& b : rateButtons)
        timeCodeButton = timeCodeButton || button == &b;
    if (timeCodeButton)
    {
        // A new rate keeps the start time in milliseconds but alters its frame number and the
        // frame limit: 480 ms is 12 frames at 25 a second and 14.4 at 30. The fields must
        // therefore be filled again.
        Refresh();
        score->MarkChanged();
        if (changed)
            changed();
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (button == &fontButtons[i])
        {
            SwitchMusicFont (*score, i);
            // The lit font button follows the font type of the full score, not the click, so it is
            // read back after the switch.
            Refresh();
            if (changed)
                changed();
            return;
        }
    if (button == &settingsButton)
    {
        // Only a result of 1 from the dialog is passed on to the owner as a change.
        if (RunScoreFontsDialog (*score, score->GetFullScore().GetFontType()) == 1 && changed)
            changed();
        return;
    }
    for (auto& c : checks)
        if (c.first.get() == button)
        {
            (score->*(c.second.set)) (button->getToggleState());
            // Two flags need a further call after their setter, and they are recognised by the
            // setter's address. Giving either row another setter in the constructor's table would
            // silently skip that call.
            if (c.second.set == &CScore::StoreShowGroupNames)
                score->SetShowGroupNames (button->getToggleState());
            else if (c.second.set == &CScore::SetRightJustifyTrackNames)
                score->RecalcNameAreas();
            score->MarkChanged();
            if (changed)
                changed();
            return;
        }
}

// The range check protects the lookups by index. The swatches are repainted because the frame
// marking the current background is drawn by each swatch itself, so the old one has to lose it.
void CScorePanel::ChooseBackground (int index)
{
    auto* score = Score();
    if (score == nullptr || index < 0 || index >= 17)
        return;
    score->SetBackground (index);
    // When the shown score is an extracted part, its full score is a different object and is told
    // the background as well, through its separate setting for parts.
    if (score->GetFullScorePointer() != nullptr && score->GetFullScorePointer() != score)
        score->GetFullScorePointer()->SetPartBackground (index);
    score->MarkChanged();
    for (auto& s : swatches)
        s->repaint();
    if (changed)
        changed();
}

// The bottom 12 pixels carry the name and the rest the tone, so a 60 by 72 swatch shows a 60 by 60
// square. The frame of the chosen background comes last so that it lies over both.
void CScorePanel::CSwatch::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (kPaperTones[index]));
    g.fillRect (0, 0, getWidth(), getHeight() - 12);
    g.setColour (juce::Colours::white);
    g.setFont (10.0f);
    g.drawText (BackgroundName (index), 0, getHeight() - 12, getWidth(), 12, juce::Justification::centred, true);
    auto* score = owner.Score();
    if (score != nullptr && score->GetBackground() == index)
    {
        g.setColour (juce::Colour (0xff4aa3df));
        g.drawRect (getLocalBounds(), 2);
    }
}

void CScorePanel::CSwatch::mouseUp (const juce::MouseEvent&) { owner.ChooseBackground (index); }
} // namespace kantorel

namespace kantorel
{
// The strip is one wide component, 224 codes of 50 pixels or 11200 in all, scrolled inside the
// viewport.
CFontMapView::CFontMapView()
{
    setName ("Font Map");
    addAndMakeVisible (preview);
    preview.setBounds (8, 8, 150, 150);
    AddStaticText (&xLabel, {170, 12, 60, 19}, false, "X Offset:", juce::Justification::centredLeft);
    AddStaticText (&xValue, {232, 12, 40, 19}, false, "0", juce::Justification::centredLeft);
    AddStaticText (&yLabel, {170, 34, 60, 19}, false, "Y Offset:", juce::Justification::centredLeft);
    AddStaticText (&yValue, {232, 34, 40, 19}, false, "0", juce::Justification::centredLeft);
    AddButton (&resetButton, this, {170, 58, 96, 22}, false, "Reset");
    AddButton (&clearButton, this, {170, 84, 96, 22}, false, "Clear All");
    AddButton (&loadButton, this, {170, 110, 96, 22}, false, "Load...");
    AddButton (&saveButton, this, {170, 136, 96, 22}, false, "Save As...");
    addAndMakeVisible (viewport);
    // False keeps ownership here: the strip is a member, and the viewport must not delete it.
    viewport.setViewedComponent (&strip, false);
    viewport.setScrollBarsShown (false, true);
    viewport.setScrollBarThickness (12);
    viewport.setSingleStepSizes (kCellWidth, kCellWidth);
    strip.setSize ((kLastCode - kFirstCode + 1) * kCellWidth, 146);
    // Needed for the strip to receive Delete and Backspace after a click.
    strip.setWantsKeyboardFocus (true);
}

// The height of 158 is the strip's 146 plus the 12 of the scroll bar, so no cell is covered.
void CFontMapView::resized() { viewport.setBounds (8, 170, juce::jmin (250, getWidth() - 16), 158); }

void CFontMapView::Refresh()
{
    // Clearing first means that codes the score does not map, or the lack of a score, leave empty
    // entries instead of those of the previous score. A fontChar of 0 marks a code as unmapped
    // throughout this view.
    for (auto& e : table)
        e = TFontMapEntry {};
    if (auto* score = Model().shownScore)
        for (int code = kFirstCode; code <= kLastCode; ++code)
            if (const auto* e = score->GetFullScore().FindFontMapEntry (code); e != nullptr && e->fontChar != 0)
                table[code] = *e;
    Select (33);
}

void CFontMapView::Select (int code)
{
    // The limit makes a click or code outside the strip usable: 300 selects 255. Since selected is
    // set here, it can index the table without a further check. Select only updates the display;
    // code that has altered the table calls Store as well.
    selected = juce::jlimit (kFirstCode, kLastCode, code);
    xValue.setText (juce::String (table[selected].xOffset), juce::dontSendNotification);
    yValue.setText (juce::String (table[selected].yOffset), juce::dontSendNotification);
    strip.repaint();
    preview.repaint();
}

void CFontMapView::Store()
{
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    // The map belongs to the full score, so an edit made while a part is shown is stored there
    // too.
    auto& full = score->GetFullScore();
    std::vector<TFontMapEntry> entries;
    for (int c = kFirstCode; c <= kLastCode; ++c)
        if (table[c].fontChar != 0)
            entries.push_back (table[c]);
    // The whole map is replaced, not merged, so a code left out of entries loses its mapping.
    full.SetFontMap (std::move (entries));
    full.MarkChanged();
    strip.repaint();
    preview.repaint();
    if (changed)
        changed();
}

void CFontMapView::ClearEntry (int code)
{
    if (code < kFirstCode || code > kLastCode)
        return;
    table[code] = TFontMapEntry {};
    // Selecting again brings the offset labels to 0 before Store repaints and tells the owner.
    Select (code);
    Store();
}

// Overwrites the font, size and symbol of the entry but leaves its offsets, so a code that is
// mapped again keeps its position. A code outside 32 to 255 is ignored.
void CFontMapView::MapEntry (int code, int family, int size, int symbol)
{
    if (code < kFirstCode || code > kLastCode)
        return;
    if (symbol == 32)
    {
        ClearEntry (code);
        return;
    }
    auto& e = table[code];
    e.symbol = (uint16_t) code;
    // The inner jmax keeps the upper limit at 0 when there are no font families, as a limit of -1
    // would lie below the lower one.
    e.family = (int16_t) juce::jlimit (0, juce::jmax (0, GetFontFamilyCount() - 1), family);
    e.fontSize = (int16_t) juce::jlimit (0, 255, size);
    // The lower limit of 1 keeps the entry from counting as unmapped. Codes above 32767 turn
    // negative in the 16-bit field, so 57424 is held as -8112; readers must cast to uint16_t to
    // get the code back, and tests for a mapping must compare with 0, not look for a positive
    // value.
    e.fontChar = (int16_t) juce::jlimit (1, 0xffff, symbol);
    // Offered as the starting font the next time an unmapped code is double-clicked.
    lastFamily = e.family;
    Select (code);
    Store();
}

void CFontMapView::MoveOffsets (int dx, int dy)
{
    auto& e = table[selected];
    if (e.fontChar == 0)
        return;
    e.xOffset = (int16_t) juce::jlimit (-50, 50, e.xOffset + dx);
    // Screen y grows downwards while the stored offset grows upwards, hence the minus: dragging up
    // by 3 pixels gives dy -3 and raises yOffset by 3. Both offsets stay within -50 to 50.
    e.yOffset = (int16_t) juce::jlimit (-50, 50, e.yOffset - dy);
    Select (selected);
    Store();
}

void CFontMapView::buttonClicked (juce::Button* button)
{
    if (Model().shownScore == nullptr)
        return;
    if (button == &resetButton)
    {
        table[selected].xOffset = table[selected].yOffset = 0;
        Select (selected);
        Store();
    }
    else if (button == &clearButton)
    {
        for (auto& e : table)
            e = TFontMapEntry {};
        Select (selected);
        Store();
    }
    else if (button == &loadButton)
    {
        // A chooser set by the owner takes the place of the standard file dialog; an empty File
        // means the user cancelled.
        const auto file = chooseLoadFile ? chooseLoadFile()
                                         : ChooseSettingsFileToOpen ("Load Font Map", GetLibrariesFolder ("Font Map"));
        CFontMap map;
        // A file that does not read is reported and leaves the score's map as it was.
        if (file == juce::File() || ! LoadFontMapFile (map, file))
            return;
        for (auto& e : table)
            e = TFontMapEntry {};
        // The range test comes before the code is used as an index, as the file may hold others.
        // If a code occurs twice, the later entry wins.
        for (const auto& e : map.entries)
            if (e.symbol >= kFirstCode && e.symbol <= kLastCode && e.fontChar != 0)
                table[e.symbol] = e;
        Select (33);
        Store();
    }
    else if (button == &saveButton)
    {
        const auto file = chooseSaveFile ? chooseSaveFile()
                                         : ChooseSettingsFileToSave ("Save Font Map As", GetLibrarySaveFolder ("Font Map"));
        if (file == juce::File())
            return;
        CFontMap map;
        // Saves the map held by the score, not the table; each edit has already reached the score
        // through Store.
        map.entries = Model().shownScore->GetFullScore().GetFontMap();
        SaveFontMapFile (map, file);
    }
}

// Each cell shows the mapped symbol in blue at the top, the music font's own character below it
// and the code number at the foot. The selection tint goes first so that the glyphs stay readable
// over it.
void CFontMapView::CStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));
    const auto& music = FontTable().musicFont;
    for (int c = kFirstCode; c <= kLastCode; ++c)
    {
        const int x = (c - kFirstCode) * kCellWidth;
        if (c == owner.selected)
        {
            g.setColour (juce::Colour (0xff4aa3df).withAlpha (0.4f));
            g.fillRect (x, 0, kCellWidth, getHeight());
        }
        g.setColour (juce::Colours::black);
        g.setFont (MakeFontWithHeight (music.family, (float) music.size * 1.25f, 0));
        g.drawText (juce::String::charToString ((juce::juce_wchar) c), x, 60, kCellWidth, 70, juce::Justification::centred, false);
        const auto& e = owner.table[c];
        if (e.fontChar != 0)
        {
            g.setColour (juce::Colour (0xff2060a0));
            g.setFont (MakeFontWithHeight (e.family, (float) juce::jmax (8, (int) e.fontSize), 0));
            g.drawText (juce::String::charToString ((juce::juce_wchar) (uint16_t) e.fontChar), x, 4, kCellWidth, 50,
                        juce::Justification::centred, false);
        }
        g.setColour (juce::Colours::grey);
        g.drawVerticalLine (x + kCellWidth - 1, 0.0f, (float) getHeight());
        g.setFont (10.0f);
        g.drawText (juce::String (c), x, getHeight() - 14, kCellWidth, 12, juce::Justification::centred, false);
    }
}

void CFontMapView::CStrip::mouseDown (const juce::MouseEvent& e)
{
    // The cell number plus the first code: x 120 lies in cell 2, which is code 34.
    owner.Select (e.x / kCellWidth + kFirstCode);
    grabKeyboardFocus();
}

void CFontMapView::CStrip::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int code = e.x / kCellWidth + kFirstCode;
    owner.Select (code);
    if (! owner.chooseSymbol || Model().shownScore == nullptr)
        return;
    // Uses selected instead of the computed code, because Select has limited it to the table.
    const auto& entry = owner.table[owner.selected];
    const auto& music = FontTable().musicFont;
    // A mapped code opens the chooser on its present symbol. An unmapped one starts with the
    // family mapped last, or the music font if there is none yet, and with the code itself as
    // symbol.
    int family = entry.fontChar != 0 ? entry.family : (owner.lastFamily >= 0 ? owner.lastFamily : music.family);
    int size = entry.fontChar != 0 ? entry.fontSize : music.size;
    int symbol = entry.fontChar != 0 ? (uint16_t) entry.fontChar : owner.selected;
    if (owner.chooseSymbol (family, size, symbol))
        owner.MapEntry (owner.selected, family, size, symbol);
}

bool CFontMapView::CStrip::keyPressed (const juce::KeyPress& key)
{
    // Only the bare keys clear the entry; held mouse buttons are left out of the modifier test.
    // Other keys return false so that they can be handled elsewhere.
    if ((key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey)
        && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys())
    {
        owner.ClearEntry (owner.selected);
        return true;
    }
    return false;
}

// Both glyphs are drawn at twice their size from the origin where the grey lines cross, x 50 and
// baseline 90, which shows how the mapped symbol sits against the original.
void CFontMapView::CPreview::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffe0e0e0));
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds());
    g.drawHorizontalLine (90, 0.0f, (float) getWidth());
    g.drawVerticalLine (50, 0.0f, (float) getHeight());
    const auto& music = FontTable().musicFont;
    g.setColour (juce::Colours::black);
    g.setFont (MakeFontWithHeight (music.family, (float) music.size * 2.0f, 0));
    g.drawSingleLineText (juce::String::charToString ((juce::juce_wchar) owner.selected), 50, 90);
    const auto& e = owner.table[owner.selected];
    if (e.fontChar != 0)
    {
        g.setColour (juce::Colour (0xff2060a0));
        // A size of 0 means the size of the music font here.
        g.setFont (MakeFontWithHeight (e.family, (float) (e.fontSize > 0 ? e.fontSize : music.size) * 2.0f, 0));
        // Offsets are doubled to match the doubled glyphs, so offsets of 5 and -3 put the symbol
        // at x 60 and baseline 96.
        g.drawSingleLineText (juce::String::charToString ((juce::juce_wchar) (uint16_t) e.fontChar), 50 + 2 * e.xOffset,
                              90 - 2 * e.yOffset);
    }
}

void CFontMapView::CPreview::mouseDown (const juce::MouseEvent& e) { last = e.getPosition(); }

void CFontMapView::CPreview::mouseDrag (const juce::MouseEvent& e)
{
    const auto d = e.getPosition() - last;
    // Moving last along makes each event pass on only the new distance. MoveOffsets adds to the
    // stored offsets, so passing the distance from the start of the drag would count earlier
    // movement again.
    last = e.getPosition();
    owner.MoveOffsets (d.x, d.y);
}
} // namespace kantorel
