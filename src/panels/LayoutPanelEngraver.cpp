/*
 * Edits the engraver settings and note spacing of the shown score, or of the shown part's record,
 * through fields built mostly from one table. A changed field goes into the panel's own settings
 * or spacing copy, and that whole copy is then stored and applied; on a full score this makes an
 * undo step, whose callback puts the slider back and reads the fields again. Because whole copies
 * are stored, field edits first call ReadShownIfStale, so that older values do not overwrite newer
 * ones. The slider and curve buttons compute a preset table instead, and the moves of one drag
 * share one undo step.
 */
#include "panels/LayoutPanelEngraver.h"

#include "edit/UndoList.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "settings/Library.h"

namespace kantorel
{
namespace
{
using E = EngraverSettings;
// Each row gives the tab, group heading, label, settings member, lowest and highest value, whether
// the field shows hundredths, and whether a change lays the score out again. Row i belongs to
// fields[i], and row order is page order, so the rows of a tab and group must stay together: a
// change of either starts a new heading. The Ties Thickness row must stay just before the Tuplets
// row, as the constructor adds the tuplet placement controls after it. Limits must fit int16_t, to
// which StoreField casts.
const std::vector<TEngraverField> kFields = {
    {"Score", "Layout Spacing", "Spaces between staves", &E::staffSpace, 300, 3200, true, true},
    {"Score", "Layout Spacing", "Spaces between systems", &E::systemSpace, 300, 3200, true, true},
    {"Score", "Layout Spacing", "Spaces between groups", &E::groupSpace, 300, 3200, true, true},
    {"Score", "Layout Spacing", "Minimum space for empty measures", &E::emptyBarMinSpace, 800, 2500, true, true},
    {"Score", "Layout Spacing", "Systems per page", &E::linesPerPage, 1, 32, false, true},
    {"Score", "Layout Spacing", "Measures per System", &E::barsPerLine, 1, 32, false, true},
    {"Score", "Element Spacing", "Bar line to clef", &E::barToClef, 0, 400, true, true},
    {"Score", "Element Spacing", "Bar line to other", &E::barToOther, 0, 400, true, true},
    {"Score", "Element Spacing", "Clef to note", &E::clefToNote, 0, 400, true, true},
    {"Score", "Element Spacing", "Clef to other", &E::clefToOther, 0, 400, true, true},
    {"Score", "Element Spacing", "Key to note", &E::keyToNote, 0, 400, true, true},
    {"Score", "Element Spacing", "Key to other", &E::keyToOther, 0, 400, true, true},
    {"Score", "Element Spacing", "Meter to other", &E::meterToOther, 0, 400, true, true},
    {"Score", "Element Spacing", "Accidental to note", &E::accToNote, 0, 400, true, true},
    {"Score", "Element Spacing", "Minimum space at end of bar", &E::endOfBarSpace, 0, 400, true, true},
    {"Score", "Element Spacing", "Bracket to track name", &E::bracketToName, 0, 400, true, true},
    {"Score", "Line Thickness", "Bar lines", &E::barLineUnits, 10, 50, true, false},
    {"Score", "Line Thickness", "Beam lines", &E::beamLineUnits, 10, 50, true, false},
    {"Score", "Line Thickness", "Staff lines", &E::staffLineUnits, 10, 50, true, false},
    {"Score", "Line Thickness", "Stem lines", &E::stemLineUnits, 10, 50, true, false},
    {"Score", "Line Thickness", "Leger lines", &E::legerLineUnits, 10, 50, true, false},
    {"Symbols", "Hairpins", "Thickness", &E::hairpinThickness, 0, 32767, true, false},
    {"Symbols", "Slurs", "Vertical space from note", &E::slurYOffset, 0, 100, true, false},
    {"Symbols", "Slurs", "Horizontal space from note center", &E::slurXOffset, -50, 50, true, false},
    {"Symbols", "Slurs", "Vertical space from stem", &E::slurStemYOffset, -100, 100, true, false},
    {"Symbols", "Slurs", "Horizontal space from stem", &E::slurStemXOffset, 0, 50, true, false},
    {"Symbols", "Slurs", "Thickness", &E::slurThickness, 0, 50, true, false},
    {"Symbols", "Ties", "Min space above/below note", &E::tieYOffset, 0, 100, true, false},
    {"Symbols", "Ties", "Min space between note and tie", &E::tieXOffset, 0, 100, true, false},
    {"Symbols", "Ties", "Thickness", &E::tieThickness, 10, 100, true, false},
    {"Symbols", "Tuplets", "Thickness", &E::tupletThickness, 0, 32767, true, false},
};
// Both name lists follow the indexes of the spacing table: duration d and kind k are entry[d][k]
// and cell d * 3 + k. Dotted Quarter is entry[3][1] and spacingCells[10].
const char* const kDurations[8] = {"Breve", "Whole", "Half", "Quarter", "Eighth", "Sixteenth", "Thirty second", "Sixty fourth"};
const char* const kKinds[3] = {"Normal", "Dotted", "Triplet"};

// Compares the raw bytes of the whole struct, so a new plain member takes part with no change
// here; a member holding a pointer would be compared by address, not by content.
bool Same (const EngraverSettings& a, const EngraverSettings& b) { return std::memcmp (&a, &b, sizeof a) == 0; }
bool Same (const TNoteSpacing& a, const TNoteSpacing& b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// The part record of a shown extracted part, else null.
TPartInfo* ShownPartRecord (CScore& shown)
{
    auto* full = shown.GetFullScorePointer();
    // Null sends the callers to the score's own settings. A shown index below zero or past the end
    // of the parts list is turned away before the record is addressed.
    if (full == nullptr || ! full->HasPartList() || full->GetShownPart() < 0 || full->GetShownPart() >= (int) full->GetParts().size())
        return nullptr;
    // This points into the parts list, so the callers fetch it again for each edit and do not keep
    // it.
    return &full->GetParts()[(size_t) full->GetShownPart()];
}
} // namespace

const std::vector<TEngraverField>& EngraverFields() { return kFields; }

float SpacingFactor (int position) { return 0.70f + 0.05f * (float) juce::jlimit (0, 12, position); }

// Must run before the score is changed, since it keeps the state that Exchange later brings back.
// On failure it rolls back and makes the former current task current again; the caller then drops
// this task and applies nothing.
bool CEngraverTask::Start (CScore& score, bool spacingStep, int slider)
{
    noteSpacing = spacingStep;
    sliderValue = slider;
    auto* last = score.GetCurrentTask();
    if (! Begin (&score, spacingStep ? "Edit Note Spacing Settings" : "Edit Engraver Settings") || ! SaveAll())
    {
        Rollback();
        score.SetCurrentTask (last);
        return false;
    }
    savedSpacing = score.GetNoteSpacingTable();
    return true;
}

// Swaps instead of just restoring, so the same call serves undo and redo: the score gets
// savedSpacing, and savedSpacing takes the table the score had. The table is swapped for both
// kinds of step, but the bars are spaced again only for a note spacing step.
void CEngraverTask::Exchange()
{
    auto* s = GetScore();
    if (s == nullptr || ! IsOk())
        return;
    CScoreTask::Exchange();
    const auto shown = s->GetNoteSpacingTable();
    s->SetNoteSpacingTable (savedSpacing);
    savedSpacing = shown;
    if (noteSpacing)
        s->RespaceAllBars();
    // Called last, so that a callback which reads the score finds the swapped values. It takes the
    // slider position kept for the other state and returns the one it replaced: with 6 kept and 9
    // showing, undo sets 6 and keeps 9 for redo.
    if (exchanged)
        sliderValue = exchanged (sliderValue);
}

void ApplyEngraverSettings (CScore& score, const EngraverSettings& values, bool relayout)
{
    // The values are set and laid out with the scroll view off, and it is turned on again only if
    // it was on before. The name areas are recalculated after the relayout, and also when there is
    // none.
    const bool scroll = score.IsScrollView();
    if (scroll)
        score.SetScrollView (false, false);
    score.SetEngraver (values);
    if (relayout)
        score.RelayoutAll();
    score.RecalcNameAreas();
    if (scroll)
        score.SetScrollView (true, false);
}

void ApplyNoteSpacing (CScore& score, const TNoteSpacing& table, int)
{
    const bool scroll = score.IsScrollView();
    if (scroll)
        score.SetScrollView (false, false);
    // The table has to be in the score before the bars are spaced, as RespaceAllBars is given no
    // table of its own.
    score.SetNoteSpacingTable (table);
    score.RespaceAllBars();
    if (scroll)
        score.SetScrollView (true, false);
}

CEngraverPanel::CEngraverPanel()
{
    setName ("Engraver");
    // Gives both copies start values before any score is read, because the fields below are filled
    // from them. Factor 1.0 and curve 0 agree with slider position 6 and the Normal button set
    // further down.
    SetEngraverDefaults (settings);
    SetNoteSpacingPreset (spacing, 1.0f, 0);
    addAndMakeVisible (tabs);
    for (auto* page : {&scorePage, &notesPage, &symbolsPage})
        page->setSize (284, 520);
    tabs.AddPage ("Score", juce::Colour (0x00ffffff), &scorePage);
    tabs.AddPage ("Notes", juce::Colour (0x00ffffff), &notesPage);
    tabs.AddPage ("Symbols", juce::Colour (0x00ffffff), &symbolsPage);
    juce::Font font (13.0f);
    int widest = 0;
    for (const auto& f : kFields)
        if (juce::String (f.tab) == "Score")
            widest = juce::jmax (widest, (int) font.getStringWidthFloat (juce::String (f.label) + ":"));
    // The column fits the widest Score label plus 26 pixels, but at most 198 (284 - 50 - 36). At
    // that cap a field starts at 210 and ends at 252, inside the 284 pixel page. The Symbols
    // labels use the same width.
    const int labelWidth = juce::jmin (widest + 26, 284 - 50 - 36);
    int y = 4;
    juce::String group, tab;
    for (size_t i = 0; i < kFields.size(); ++i)
    {
        const auto& f = kFields[i];
        auto& page = juce::String (f.tab) == "Score" ? scorePage : symbolsPage;
        // One running y serves both pages, so a new tab starts at the top again; clearing the
        // group makes its first row add a heading.
        if (tab != f.tab)
        {
            tab = f.tab;
            y = 4;
            group = {};
        }
        if (group != f.group)
        {
            group = f.group;
            auto head = std::make_unique<CLabel>();
            page.AddStaticText (head.get(), {4, y, 270, 18}, false, group, juce::Justification::centredLeft);
            head->setFont (juce::Font (13.0f, juce::Font::bold));
            // The vector keeps the label alive for as long as the page shows it. Moving the
            // unique_ptr does not move the label, so the pointer given to the page stays valid.
            labels.push_back (std::move (head));
            y += 20;
        }
        auto label = std::make_unique<CLabel>();
        page.AddStaticText (label.get(), {12, y, labelWidth, 19}, false, juce::String (f.label) + ":", juce::Justification::centredLeft);
        labels.push_back (std::move (label));
        auto field = std::make_unique<CNumeric>();
        page.AddNumeric (field.get(), this, {12 + labelWidth, y, 42, 19}, false, false);
        field->hundredths = f.decimal;
        field->SetRangeAndValue (juce::jlimit (f.minValue, f.maxValue, (int) (settings.*(f.field))), f.minValue, f.maxValue);
        fields.push_back (std::move (field));
        y += 20;
        if (std::string_view (f.label) == "Thickness" && std::string_view (f.group) == "Ties")
        {
            // The tuplet placement sits before the tuplet thickness.
            auto head = std::make_unique<CLabel>();
            page.AddStaticText (head.get(), {4, y, 270, 18}, false, "Tuplets", juce::Justification::centredLeft);
            head->setFont (juce::Font (13.0f, juce::Font::bold));
            labels.push_back (std::move (head));
            y += 20;
            auto place = std::make_unique<CLabel>();
            page.AddStaticText (place.get(), {12, y, 110, 19}, false, "Default Placement:", juce::Justification::centredLeft);
            labels.push_back (std::move (place));
            page.AddComboBox (&tupletSide, this, {126, y, 140, 20}, false);
            // Item ids start at 1 because JUCE uses 0 for no selection. The rest of the code works
            // with the item index, 0 to 3, which is the value kept in settings.tupletSide.
            tupletSide.addItemList ({"Beam/Stem Side", "Head Side", "Above", "Below"}, 1);
            y += 22;
            page.AddButton (&tupletOutside, this, {12, y, 200, 16}, false, "Outside Staff");
            y += 20;
            // The heading was added by hand above, so the group is named here to keep the tuplet
            // Thickness row from adding it a second time.
            group = "Tuplets";
        }
    }
    // Notes: the slider and curves, the spacing table, the grace notes.
    y = 4;
    auto head = std::make_unique<CLabel>();
    notesPage.AddStaticText (head.get(), {4, y, 270, 18}, false, "Apply Note Spacing", juce::Justification::centredLeft);
    labels.push_back (std::move (head));
    y += 20;
    notesPage.AddStaticText (&tight, {8, y, 40, 19}, false, "Tight", juce::Justification::centredLeft);
    notesPage.addAndMakeVisible (slider);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0, 12, 1);
    // Set silently and before the listener is added, so that building the panel does not count as
    // a slider edit.
    slider.setValue (6, juce::dontSendNotification);
    slider.setBounds (48, y, 180, 20);
    slider.addListener (this);
    notesPage.AddStaticText (&loose, {232, y, 44, 19}, false, "Loose", juce::Justification::centredLeft);
    y += 24;
    const char* curveNames[3] = {"Normal", "Fibonacci", "Proportional"};
    for (int i = 0; i < 3; ++i, y += 18)
        notesPage.AddButton (&curves[i], this, {12, y, 150, 16}, false, curveNames[i]);
    curves[0].setToggleState (true, juce::dontSendNotification);
    y += 8;
    for (int k = 0; k < 3; ++k)
    {
        auto col = std::make_unique<CLabel>();
        notesPage.AddStaticText (col.get(), {110 + 56 * k, y, 54, 18}, false, kKinds[k], juce::Justification::centred);
        labels.push_back (std::move (col));
    }
    y += 20;
    for (int d = 0; d < 8; ++d, y += 20)
    {
        auto row = std::make_unique<CLabel>();
        notesPage.AddStaticText (row.get(), {8, y, 100, 19}, false, kDurations[d], juce::Justification::centredLeft);
        labels.push_back (std::move (row));
        for (int k = 0; k < 3; ++k)
        {
            auto cell = std::make_unique<CNumeric>();
            notesPage.AddNumeric (cell.get(), this, {116 + 56 * k, y, 42, 19}, false, false);
            cell->hundredths = true;
            cell->SetRangeAndValue (juce::jlimit (100, 1000, (int) spacing.entry[d][k]), 100, 1000);
            spacingCells.push_back (std::move (cell));
        }
    }
    y += 8;
    const char* grace[2] = {"Space around grace notes", "Extra space after last grace note"};
    CNumeric* graceFields[2] = {&graceAround, &graceAfter};
    for (int i = 0; i < 2; ++i, y += 20)
    {
        auto l = std::make_unique<CLabel>();
        notesPage.AddStaticText (l.get(), {8, y, 200, 19}, false, juce::String (grace[i]) + ":", juce::Justification::centredLeft);
        labels.push_back (std::move (l));
        notesPage.AddNumeric (graceFields[i], this, {216, y, 42, 19}, false, false);
        graceFields[i]->hundredths = true;
        graceFields[i]->SetRangeAndValue (100, 25, 1000);
    }
    AddButton (&loadButton, this, {200, 6, 44, 20}, false, "Load");
    AddButton (&saveButton, this, {246, 6, 44, 20}, false, "Save");
    setSize (300, 560);
}

// The pages are members of this panel, so the tabs let go of them here, before the members are
// destroyed.
CEngraverPanel::~CEngraverPanel() { tabs.clearTabs(); }

void CEngraverPanel::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xffc0c0c0).withAlpha (0.06f)); }

void CEngraverPanel::resized() { tabs.setBounds (8, 6, juce::jmin (284, getWidth() - 8), juce::jmax (0, getHeight() - 12)); }

CScore* CEngraverPanel::Score() const { return Model().shownScore; }

// Gives the curve number that SetNoteSpacingPreset takes; with neither of the last two buttons on
// it is 0, Normal.
int CEngraverPanel::Curve() const { return curves[2].getToggleState() ? 2 : curves[1].getToggleState() ? 1 : 0; }

// Gives the drag's step only while more slider moves may join it: the same full score is shown,
// nothing is undone, and the step is the newest. With 5 steps the undo index must be 5 and the
// task at index 4 must be this one. The undo list owns the step and may have deleted it, so
// pending is compared here but not followed.
CEngraverTask* CEngraverPanel::PendingTask() const
{
    auto* score = Score();
    if (pending == nullptr || score == nullptr || &score->GetFullScore() != pendingScore)
        return nullptr;
    auto& full = *pendingScore;
    const int n = full.GetUndoCount();
    if (n == 0 || full.GetUndoIndex() != n || CUndoList (full).GetTaskAt (n - 1) != pending)
        return nullptr;
    return pending;
}

// For a shown part the values come from its record, where the edits of a part are stored. readFrom
// and the two copies are set together, as ReadShownIfStale compares all three with what is shown.
// With no score the fields keep what they show.
void CEngraverPanel::Refresh()
{
    auto* score = Score();
    if (score == nullptr)
        return;
    readFrom = score;
    if (auto* part = ShownPartRecord (*score))
    {
        settings = part->engraver;
        spacing = part->noteSpacing;
    }
    else
    {
        settings = score->GetEngraver();
        spacing = score->GetNoteSpacingTable();
    }
    for (size_t i = 0; i < kFields.size(); ++i)
        fields[i]->SetValue (settings.*(kFields[i].field));
    for (int d = 0; d < 8; ++d)
        for (int k = 0; k < 3; ++k)
            spacingCells[(size_t) (d * 3 + k)]->SetValue (spacing.entry[d][k]);
    tupletSide.setSelectedItemIndex (juce::jlimit (0, 3, (int) settings.tupletSide), juce::dontSendNotification);
    tupletOutside.setToggleState (settings.tupletAvoidStaff != 0, juce::dontSendNotification);
}

// Returns the new undo step so that the caller can attach its callback; the undo list owns it.
// Null means that a part's record was edited, that the values equal the stored ones, or that the
// step could not start, and in that last case nothing is applied.
CEngraverTask* StoreEngraverSettings (CScore& shown, const EngraverSettings& settings, bool relayout, bool quiet,
                                      int sliderValue)
{
    if (auto* part = ShownPartRecord (shown))
    {
        part->engraver = settings;
        ApplyEngraverSettings (shown, settings, relayout && ! quiet);
        return nullptr;
    }
    auto& full = shown.GetFullScore();
    if (Same (full.GetEngraver(), settings))
        return nullptr;
    auto task = std::make_unique<CEngraverTask>();
    if (! task->Start (full, false, sliderValue))
        return nullptr;
    // A quiet edit just sets the values, without the relayout and the name areas of the other
    // branch. The tuplet placement and Outside Staff controls use it.
    if (quiet)
        full.SetEngraver (settings);
    else
        ApplyEngraverSettings (full, settings, relayout);
    task->SetChanged();
    auto* raw = task.get();
    CUndoList (full).AddTask (std::move (task));
    full.MarkChanged();
    return raw;
}

void CEngraverPanel::ApplySettingsEdit (bool relayout, bool quiet)
{
    auto* score = Score();
    if (score == nullptr)
        return;
    // The callback moves the slider without a notification, which would otherwise start a new edit
    // in the middle of an undo, then reads the swapped values into the fields and returns the
    // position it replaced for the next exchange.
    if (auto* task = StoreEngraverSettings (*score, settings, relayout, quiet, (int) slider.getValue()))
        task->exchanged = [this] (int value) { const int shown = (int) slider.getValue(); slider.setValue (value, juce::dontSendNotification); Refresh(); return shown; };
}

void CEngraverPanel::ApplySpacingEdit (int curve, bool fromSlider)
{
    auto* score = Score();
    if (score == nullptr)
        return;
    if (auto* part = ShownPartRecord (*score))
    {
        part->noteSpacing = spacing;
        ApplyNoteSpacing (*score, spacing, curve);
        return;
    }
    auto& full = score->GetFullScore();
    // The first move of a drag finds no pending step and makes one below; later moves find it and
    // only apply their table. In a drag from 6 over 7 to 8, the move to 7 makes the step with the
    // table from before the drag, and one undo goes back to that table.
    if (auto* open = fromSlider ? PendingTask() : nullptr)
    {
        // The drag's step stands: its copies hold the state from before the drag.
        juce::ignoreUnused (open);
        ApplyNoteSpacing (full, spacing, curve);
        return;
    }
    if (Same (full.GetNoteSpacingTable(), spacing))
        return;
    auto task = std::make_unique<CEngraverTask>();
    // During a drag the slider already shows the new position, so the step gets the one saved when
    // the drag began.
    if (! task->Start (full, true, fromSlider ? savedSliderValue : (int) slider.getValue()))
        return;
    ApplyNoteSpacing (full, spacing, curve);
    task->SetChanged();
    task->exchanged = [this] (int value) { const int shown = (int) slider.getValue(); slider.setValue (value, juce::dontSendNotification); Refresh(); return shown; };
    auto* raw = task.get();
    CUndoList (full).AddTask (std::move (task));
    full.MarkChanged();
    // Only a drag leaves its step open for further moves; a curve button or a typed cell makes a
    // step that is complete at once.
    if (fromSlider && dragging)
    {
        pending = raw;
        pendingScore = &full;
    }
}

void CEngraverPanel::ReadShownIfStale()
{
    // Another score shown, or values stored from elsewhere since they were read (the lyric
    // page's hyphen spacing, an undo): the fields take the stored values first.
    auto* score = Score();
    if (score == nullptr)
        return;
    const auto* part = ShownPartRecord (*score);
    const auto& stored = part != nullptr ? part->engraver : score->GetEngraver();
    const auto& storedSpacing = part != nullptr ? part->noteSpacing : score->GetNoteSpacingTable();
    if (score != readFrom || ! Same (stored, settings) || ! Same (storedSpacing, spacing))
        Refresh();
}

void CEngraverPanel::StoreField (int index)
{
    const auto& f = kFields[(size_t) index];
    auto& field = *fields[(size_t) index];
    // Read first, because ReadShownIfStale may refill every field from the stored values and the
    // typed number would be lost.
    const int typed = field.GetValue();
    ReadShownIfStale();
    settings.*(f.field) = (int16_t) typed;
    // The field shows what was stored: the typed text bounded and in the field's form.
    field.SetValue (settings.*(f.field));
    // The row decides whether the score is laid out again: a bar line thickness is applied without
    // it, a staff distance with it.
    ApplySettingsEdit (f.relayout, false);
    if (changed)
        changed();
}

void CEngraverPanel::labelTextChanged (juce::Label* label)
{
    if (Score() == nullptr)
        return;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].get() == label)
        {
            StoreField ((int) i);
            return;
        }
    bool spacingEdit = label == &graceAround || label == &graceAfter;
    for (auto& cell : spacingCells)
        spacingEdit = spacingEdit || cell.get() == label;
    if (! spacingEdit)
        return;
    for (auto& cell : spacingCells)
        if (cell.get() == label)
        {
            // The typed number is held across the possible refresh and then put back, so that the
            // loop below reads it together with the current values of the other cells.
            const int typed = cell->GetValue();
            ReadShownIfStale();
            cell->SetValue (typed);
        }
    // The table is stored whole, so all 24 cells are read back and not just the edited one.
    for (int d = 0; d < 8; ++d)
        for (int k = 0; k < 3; ++k)
        {
            auto& cell = *spacingCells[(size_t) (d * 3 + k)];
            spacing.entry[d][k] = (int16_t) cell.GetValue();
            cell.SetValue (spacing.entry[d][k]);
        }
    ApplySpacingEdit (0, false);
    if (changed)
        changed();
}

void CEngraverPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &tupletSide || Score() == nullptr)
        return;
    // JUCE gives index -1 when nothing is selected, which becomes 0 here. The choice is taken
    // before ReadShownIfStale, which may set the box back to the stored side.
    const int side = juce::jlimit (0, 3, tupletSide.getSelectedItemIndex());
    ReadShownIfStale();
    tupletSide.setSelectedItemIndex (side, juce::dontSendNotification);
    settings.tupletSide = (int16_t) side;
    ApplySettingsEdit (false, true);
    if (changed)
        changed();
}

void CEngraverPanel::SliderStep()
{
    // The table is computed from the slider and the chosen curve, not from the cells, which show
    // the result afterwards. Slider 8 with Normal asks for factor 1.10 and curve 0.
    SetNoteSpacingPreset (spacing, SpacingFactor ((int) slider.getValue()), Curve());
    ApplySpacingEdit (Score() != nullptr && Score()->IsScrollView() ? 0 : Curve(), true);
    for (int d = 0; d < 8; ++d)
        for (int k = 0; k < 3; ++k)
            spacingCells[(size_t) (d * 3 + k)]->SetValue (spacing.entry[d][k]);
    if (changed)
        changed();
}

void CEngraverPanel::sliderDragStarted (juce::Slider*)
{
    dragging = true;
    // Forgetting an earlier step makes the first value change of this drag start its own.
    pending = nullptr;
    savedSliderValue = (int) slider.getValue();
}

void CEngraverPanel::sliderValueChanged (juce::Slider*)
{
    if (Score() == nullptr)
        return;
    if (! dragging)
        savedSliderValue = (int) slider.getValue();
    SliderStep();
}

void CEngraverPanel::sliderDragEnded (juce::Slider*)
{
    // The step was made at the first value change; a press without one made none.
    dragging = false;
    // With the step forgotten, the next slider edit cannot join it, even while it is still the
    // newest in the undo list.
    pending = nullptr;
    pendingScore = nullptr;
    savedSliderValue = (int) slider.getValue();
}

void CEngraverPanel::buttonClicked (juce::Button* button)
{
    auto* score = Score();
    for (int i = 0; i < 3; ++i)
        if (button == &curves[i])
        {
            // Works as a radio group: the clicked button is set on even if it already was, so one
            // curve stays chosen. This comes before SliderStep, which asks Curve() for the choice.
            for (int k = 0; k < 3; ++k)
                curves[k].setToggleState (k == i, juce::dontSendNotification);
            if (score != nullptr)
            {
                savedSliderValue = (int) slider.getValue();
                SliderStep();
            }
            return;
        }
    if (button == &tupletOutside)
    {
        if (score == nullptr)
            return;
        // Taken before ReadShownIfStale, which may put the box back to the stored value, and set
        // again after it.
        const bool outside = tupletOutside.getToggleState();
        ReadShownIfStale();
        tupletOutside.setToggleState (outside, juce::dontSendNotification);
        settings.tupletAvoidStaff = outside ? 1 : 0;
        ApplySettingsEdit (false, true);
        if (changed)
            changed();
        return;
    }
    // Load and Save act on the tab in front: engraver settings on Score, the spacing table on
    // Notes. On Symbols neither does anything.
    const bool onScoreTab = tabs.getCurrentTabIndex() == 0, onNotesTab = tabs.getCurrentTabIndex() == 1;
    if (button == &saveButton)
    {
        if (onScoreTab)
            SaveEngraverSettingsAs (settings);
        else if (onNotesTab)
            SaveNoteSpacingAs (spacing);
        return;
    }
    if (button == &loadButton && score != nullptr && (onScoreTab || onNotesTab))
    {
        const int library = onScoreTab ? 1 : 0;
        juce::String path;
        // When set, this hook takes the place of ChooseLibraryFile. Library 1 stands for engraver
        // settings and 0 for note spacing, and an empty path ends the load without a change.
        if (chooseLibraryFile)
            path = chooseLibraryFile (library);
        else if (! ChooseLibraryFile (library, path))
            return;
        if (path.isEmpty())
            return;
        if (onScoreTab)
        {
            // The file is read into a copy, so one that fails to load leaves the panel and the
            // score as they were.
            EngraverSettings loaded = settings;
            if (! LoadEngraverSettingsFile (loaded, juce::File (path)))
                return;
            settings = loaded;
            // A part view's settings live in its record, from which the part is built again.
            if (auto* part = ShownPartRecord (*score))
                part->engraver = settings;
            score->SetEngraver (settings);
            score->RelayoutAll();
        }
        else
        {
            TNoteSpacing loaded = spacing;
            if (! LoadNoteSpacingFile (loaded, juce::File (path)))
                return;
            spacing = loaded;
            if (auto* part = ShownPartRecord (*score))
                part->noteSpacing = spacing;
            score->SetNoteSpacingTable (spacing);
            score->RespaceAllBars();
        }
        // Refresh reads a shown part from its record, so the record must be written before this,
        // or the old values would return to the fields.
        Refresh();
        if (changed)
            changed();
    }
}
} // namespace kantorel
