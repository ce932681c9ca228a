// The page and layout tabs of the parts page (CPartsPanel), the paper sizes and the
// layout undo steps.

#include "panels/LayoutPanelPage.h"
#include "panels/LayoutPanel.h"
#include "panels/LayoutPanelParts.h"

#include "edit/UndoList.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "platform/PrintSpooler.h"

#include <algorithm>
#include <cstdlib>

namespace kantorel
{
namespace
{
// Sizes are in 1/1200 inch, upright: Letter is 8.5 × 1200 = 10200 by 11 × 1200 = 13200. The row
// order matters, because the paper list uses row + 1 as its item id, and the Custom row has no
// size of its own, so the searches stop before it.
constexpr TPaperRow kPapers[kPaperRows] = {
    {"Letter", 10200, 13200}, {"Tabloid", 13200, 20400}, {"Legal", 10200, 16800}, {"A3", 14027, 19848},
    {"A4", 9924, 14027},      {"B4", 11808, 16679},      {"A5", 7043, 9924},      {"B5", 8315, 11808},
    {"Concert", 10800, 14400}, {"Band", 6000, 8400},     {"Hymn", 6900, 9900},    {"Folio", 10200, 15600},
    {"Quarto", 10800, 13200}, {"Custom", 0, 0},
};

// The tolerance is inclusive: with 6, a width of 10206 still matches 10200 and 10207 does not.
bool Near (int32_t a, int32_t b, int tolerance) { return std::abs (a - b) <= tolerance; }
} // namespace

// Finds the named paper for a size in either orientation, so 13200 by 10200 gives Letter through
// the second, swapped test. The first matching row wins, and both sides must be within the
// tolerance. A size that fits no row gives kCustomPaper.
int FindPaperRow (int32_t width, int32_t height, int tolerance)
{
    for (int r = 0; r < kCustomPaper; ++r)
    {
        const auto& p = kPapers[r];
        if ((Near (width, p.width, tolerance) && Near (height, p.height, tolerance))
            || (Near (width, p.height, tolerance) && Near (height, p.width, tolerance)))
            return r;
    }
    return kCustomPaper;
}

int DefaultPaperRow()
{
    // The start values are Letter in inches, so if the printer query leaves them untouched the
    // result is the Letter row.
    double w = 8.5, h = 11.0;
    platform::GetPrinterPaperSize (w, h);
    // The casts cut off fractions, and printer sizes in inches are often rounded; 6 units, or
    // 0.005 inch, absorbs both. A height of 11.69 inches becomes about 14028 and still matches the
    // 14027 of A4.
    return FindPaperRow ((int32_t) (w * 1200.0), (int32_t) (h * 1200.0), 6);
}

// Gathers the layout values of the score that CLayoutTask swaps and LayoutEdited compares. The
// values are given by position, so their order here must follow the fields of TLayoutRecord.
TLayoutRecord GetLayoutRecord (const CScore& s)
{
    return {s.GetMultiRests(), s.GetMinMulti(), s.GetMaxMulti(), s.GetBarsPerSystem(), s.GetBarsEvenly(), s.GetMinBarsPerSystem(), s.GetMaxBarsPerSystem(),
            s.GetSystemsPerPage(), s.GetMinSystemsPerPage(), s.GetMaxSystemsPerPage(), s.GetLeftEdge(), s.GetStoredPrintPct()};
}

// The counterpart of GetLayoutRecord: a field added to one must be added to the other, or undo
// will not bring it back. An edit calls BreakSystems afterwards to make the new limits take
// effect.
void SetLayoutRecord (CScore& s, const TLayoutRecord& r)
{
    s.SetMultiRests (r.multiRests);
    s.SetMinMulti (r.minMulti);
    s.SetMaxMulti (r.maxMulti);
    s.SetBarsPerSystem (r.barsPerSystem);
    s.SetBarsEvenly (r.barsEvenly);
    s.SetMinBarsPerSystem (r.minBars);
    s.SetMaxBarsPerSystem (r.maxBars);
    s.SetSystemsPerPage (r.systemsPerPage);
    s.SetMinSystemsPerPage (r.minSystems);
    s.SetMaxSystemsPerPage (r.maxSystems);
    s.SetLeftEdge (r.leftEdge);
    s.StorePrintPct (r.printPct);
}

// Must run before the edit, because it captures the old state: the snapshot of the score and the
// layout record. On false the caller drops the task and leaves the score alone.
bool CLayoutTask::Start (CScore& full, const juce::String& name)
{
    // Remembered before Begin, so that a failed start can put the score's current task back after
    // the rollback.
    auto* last = full.GetCurrentTask();
    if (! Begin (&full, name) || ! SaveAll())
    {
        Rollback();
        full.SetCurrentTask (last);
        return false;
    }
    saved = GetLayoutRecord (full);
    return true;
}

// Serves undo and redo alike by swapping. With a maximum of 6 bars in the score and 4 saved, the
// score gets 4 and the task keeps 6, so the next call reverses it.
void CLayoutTask::Exchange()
{
    auto* s = GetScore();
    if (s == nullptr || ! IsOk())
        return;
    CScoreTask::Exchange();
    // Read before SetLayoutRecord overwrites the values; otherwise the state to return to would be
    // lost.
    const auto now = GetLayoutRecord (*s);
    SetLayoutRecord (*s, saved);
    saved = now;
    // Called last, so that the panel reads the values already exchanged.
    if (exchanged)
        exchanged();
}

// Lighter than CLayoutTask: it saves only the part list and no score snapshot, which suffices for
// edits that touch nothing but part records. It too must run before the edit.
bool CPartTask::Start (CScore& full, const juce::String& name)
{
    auto* last = full.GetCurrentTask();
    if (! Begin (&full, name))
    {
        Rollback();
        full.SetCurrentTask (last);
        return false;
    }
    // Copying the list may run out of memory. That counts as a failed start and is undone the same
    // way as a failed Begin, so that no half-made task stays current.
    try
    {
        saved = full.CopyPartList();
    }
    catch (const std::bad_alloc&)
    {
        Rollback();
        full.SetCurrentTask (last);
        return false;
    }
    return true;
}

// Leaves out the base class exchange, since Start made no score snapshot. The part list in saved
// is all that is handed over in either direction.
void CPartTask::Exchange()
{
    auto* s = GetScore();
    if (s == nullptr || ! IsOk())
        return;
    s->RestoreParts (saved);
    if (exchanged)
        exchanged();
}

// Lets go of the part list here, as the base class knows only its own snapshots.
void CPartTask::FreeSnapshots()
{
    saved.reset();
    CScoreTask::FreeSnapshots();
}

CSizeSlider::CSizeSlider() : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxBelow)
{
    setName ("Score Size");
    // Whole percentages from 25 to 400. The text box below is read-only, so it only displays the
    // value.
    setRange (25, 400, 1);
    setTextBoxStyle (juce::Slider::TextBoxBelow, true, 150, 13);
}

juce::String CSizeSlider::getTextFromValue (double value) { return "Score Size = " + juce::String ((int) value) + "%"; }

// Gives the values to label, a step of 25 intervals apart: with the interval of 1 these are 25, 50
// and so on to 400, 16 in all. An interval below 1 counts as 1, which also keeps the step above
// zero so that the loop ends.
juce::Array<int> CSizeSlider::LabelValues() const
{
    juce::Array<int> values;
    const auto step = 25.0 * juce::jmax (1.0, getInterval());
    // The small addition keeps the last label when rounding puts the running value a hair above
    // the maximum.
    for (double v = getMinimum(); v <= getMaximum() + 1.0e-9; v += step)
        values.add ((int) v);
    return values;
}

void CSizeSlider::paint (juce::Graphics& g)
{
    // The base class draws the track and thumb first; the ticks and labels go on top.
    juce::Slider::paint (g);
    // A tick under the track at each labelled value; the labels alternate between two
    // rows so that neighbours do not run into each other.
    const auto track = getLookAndFeel().getSliderLayout (*this).sliderBounds;
    const int tickTop = track.getCentreY() + 6;
    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    g.setFont (10.0f);
    const auto values = LabelValues();
    for (int i = 0; i < values.size(); ++i)
    {
        // Takes the x from the slider itself, so that each tick lies where the thumb stands for
        // that value.
        const float x = (float) getPositionOfValue (values[i]);
        g.setColour (colour.withMultipliedAlpha (0.6f));
        // Even entries get a 3 pixel tick and odd ones 12, with the text starting at the tick's
        // end: 25 stands in the upper row, 50 in the lower, 75 in the upper again.
        g.drawLine (x, (float) tickTop, x, (float) (tickTop + (i % 2 == 0 ? 3 : 12)), 1.0f);
        g.setColour (colour);
        g.drawText (juce::String (values[i]), juce::roundToInt (x) - 15, tickTop + (i % 2 == 0 ? 3 : 12), 30, 10,
                    juce::Justification::centred, false);
    }
}

// Passes each change on as it happens, also in the middle of a drag; SetScoreSize joins those of
// one drag into a single step.
void CSizeSlider::valueChanged()
{
    if (onSize)
        onSize ((int) getValue());
}

// Together with stoppedDragging this brackets a drag, which is how the panel knows which value
// changes belong together.
void CSizeSlider::startedDragging()
{
    if (onDrag)
        onDrag (true);
}

void CSizeSlider::stoppedDragging()
{
    if (onDrag)
        onDrag (false);
}

// ---- The parts page's page and layout tabs

void CPartsPanel::SetScoreSize (int value)
{
    // An active part takes the size into its record, while the full score takes it as its print
    // percentage and is laid out again. Without a change of value both branches return before a
    // step is made or the score is marked.
    auto* full = Full();
    if (full == nullptr)
        return;
    // One step per drag: the first change of a drag makes it, the others join it.
    const bool needStep = ! (sizeDragging && sizeStepMade);
    if (auto* active = GetActivePart())
    {
        if (active->scoreSize == value)
            return;
        if (needStep)
        {
            // Started before the record is written, so that the task keeps the old size. If it
            // fails, the size stays as it was.
            auto task = std::make_unique<CPartTask>();
            if (! task->Start (*full, "Change Size"))
                return;
            task->exchanged = [this]
            {
                ShowPageSettings();
                ShowRowView (true);
            };
            task->SetChanged();
            CUndoList (*full).AddTask (std::move (task));
            // Set only within a drag. Dragging from 100 through 101 to 102 makes a step at 101 and
            // none at 102, whereas changes outside a drag leave this false and each get their own
            // step.
            sizeStepMade = sizeDragging;
        }
        if (auto* p = GetActivePart()) // taken again after the step's snapshot
            p->scoreSize = value;
        ShowRowView (true);
    }
    else
    {
        // Acts only when the full score itself is shown. The value is compared after clamping, so
        // moving on beyond a limit that is already stored makes no further step.
        auto& shown = *Model().shownScore;
        if (&shown != full || full->GetStoredPrintPct() == std::clamp (value, (int) CScore::kMinPrintPct, (int) CScore::kMaxPrintPct))
            return;
        if (needStep)
        {
            auto task = std::make_unique<CLayoutTask>();
            // The print percentage is part of the layout record, so a layout step brings it back.
            if (! task->Start (*full, "Change Layout"))
                return;
            task->exchanged = [this] { ShowPageSettings(); };
            task->SetChanged();
            CUndoList (*full).AddTask (std::move (task));
            sizeStepMade = sizeDragging;
        }
        // The new size must be in place before the systems are broken again.
        full->SetPrintPct (value, true);
        full->BreakSystems (true);
    }
    full->MarkChanged();
    if (changed)
        changed();
}

void CPartsPanel::BuildSettingsTabs()
{
    // The page tab: the units, the "Paper Size" group (list, orientation, width and
    // height), the "Page Margins" group, then the score-size slider.
    auto& pt = pageTab;
    pt.setName ("Page");
    pt.AddButton (&inches, this, {12, 6, 100, 16}, false, "Inches");
    pt.AddButton (&centimeters, this, {130, 6, 120, 16}, false, "Centimeters");
    pt.AddGroupBox (&paperGroup, {6, 26, 272, 96}, false, "Paper Size");
    pt.AddComboBox (&paperSize, this, {16, 46, 144, 20}, false);
    // Ids start at 1 because a JUCE combo box uses 0 for no selection. A4 in row 4 gets id 5, and
    // comboBoxChanged takes the 1 off again.
    for (int r = 0; r < kPaperRows; ++r)
        paperSize.addItem (kPapers[r].name, r + 1);
    // Preselects the printer's paper silently; with a notification comboBoxChanged would write
    // this size into the score.
    paperSize.setSelectedId (DefaultPaperRow() + 1, juce::dontSendNotification);
    pt.AddButton (&portrait, this, {170, 44, 100, 16}, false, "Portrait");
    pt.AddButton (&landscape, this, {170, 62, 100, 16}, false, "Landscape");
    const char* names[6] = {"Width", "Height", "Top", "Bottom", "Left", "Right"};
    // Even indices go in the left column and odd ones in the right: Height (1) lands at 148, 92,
    // Top (2) at 16, 190 and Right (5) at 148, 214. The order of the names fixes what each entry
    // of lengths means.
    for (int i = 0; i < 6; ++i)
    {
        // Width and height in the paper group, the margins two by two below "Margins:".
        const int x = 16 + 132 * (i % 2);
        const int y = i < 2 ? 92 : 190 + 24 * ((i - 2) / 2);
        pt.AddStaticText (&lengthLabels[i], {x, y, 54, 19}, false, juce::String (names[i]) + ":",
                          juce::Justification::centredLeft);
        pt.AddEditLabel (&lengths[i], this, {x + 54, y, 60, 19}, false);
    }
    pt.AddGroupBox (&marginsGroup, {6, 128, 272, 112}, false, "Page Margins");
    pt.AddButton (&sameMargins, this, {16, 148, 100, 16}, false, "Same");
    pt.AddButton (&mirroredMargins, this, {130, 148, 100, 16}, false, "Mirrored");
    pt.AddStaticText (&marginsLabel, {16, 168, 70, 19}, false, "Margins:", juce::Justification::centredLeft);
    // The groups' frames lie under their controls.
    paperGroup.toBack();
    marginsGroup.toBack();
    pt.addAndMakeVisible (sizeSlider);
    sizeSlider.setBounds (12, 246, 260, 72);
    sizeSlider.onSize = [this] (int value) { SetScoreSize (value); };
    // The flag is cleared at both ends of a drag, so that every drag begins without a step and a
    // change after it does not join the old one.
    sizeSlider.onDrag = [this] (bool started)
    {
        sizeDragging = started;
        sizeStepMade = false;
    };
    pt.setSize (284, 322);

    // The layout tab: the "Staff" group (part mode only, but for the left edge) and the
    // "Measure" group.
    auto& lt = layoutTab;
    lt.setName ("Layout");
    // From here y is the running top of the next row, and the group frames are sized from it.
    // Adding a row moves everything below it.
    int y = 24;
    for (auto* b : {&trackChords, &leftEdge, &clefs, &clefsTop, &keys, &keysTop})
    {
        // The two "top" boxes are indented by 20 pixels as dependants of the box above them;
        // LayoutEdited keeps each pair consistent.
        const int x = (b == &clefsTop || b == &keysTop) ? 32 : 12;
        lt.AddButton (b, this, {x, y, 260, 16}, false, b->getButtonText());
        y += 18;
    }
    lt.AddStaticText (&pointSizeLabel, {12, y + 2, 80, 19}, false, "Point Size:", juce::Justification::centredLeft);
    lt.AddNumeric (&pointSize, this, {96, y + 2, 40, 19}, false, false);
    pointSize.SetRangeAndValue (24, 6, 64);
    // After six rows of 18 pixels y is 132, so the frame is 158 high and ends at 162. The next
    // group begins at 168, leaving a gap of 6.
    lt.AddGroupBox (&staffGroup, {6, 4, 272, y + 26}, false, "Staff");
    y += 36;
    const int measureTop = y;
    y += 16;
    lt.AddStaticText (&minLabel, {160, y, 40, 16}, false, "Min:", juce::Justification::centred);
    lt.AddStaticText (&maxLabel, {210, y, 40, 16}, false, "Max:", juce::Justification::centred);
    y += 18;
    // Each check box is paired with its minimum and maximum fields. The spread box has none, so
    // the null test below skips its fields.
    const std::pair<CCheckBox*, std::pair<CNumeric*, CNumeric*>> rows[] = {
        {&systemsRow, {&minSystems, &maxSystems}}, {&barsRow, {&minBars, &maxBars}}, {&spread, {nullptr, nullptr}},
        {&multiRow, {&minMulti, &maxMulti}}};
    for (const auto& [box, fields] : rows)
    {
        lt.AddButton (box, this, {12, y, 150, 16}, false, box->getButtonText());
        if (fields.first != nullptr)
        {
            lt.AddNumeric (fields.first, this, {160, y, 40, 19}, false, false);
            lt.AddNumeric (fields.second, this, {210, y, 40, 19}, false, false);
            // The smallest minimum for the multiRow fields is 2, for the others 1. These are only
            // starting values: ShowLayoutSettings fills in the stored ones and raises the lower
            // end of each maximum to its minimum.
            fields.first->SetRangeAndValue (1, box == &multiRow ? 2 : 1, 99);
            fields.second->SetRangeAndValue (1, 1, 99);
        }
        y += 22;
    }
    lt.AddButton (&showRange, this, {32, y, 200, 16}, false, "Show range");
    lt.AddButton (&belowStaff, this, {32, y + 18, 200, 16}, false, "Below staff");
    // Added after its controls, since its height follows from the last row: y is 290 by now, so
    // the frame runs from 168 to 332.
    lt.AddGroupBox (&measureGroup, {6, measureTop, 272, y + 42 - measureTop}, false, "Measure");
    staffGroup.toBack();
    measureGroup.toBack();
    lt.setSize (284, y + 48);

    // One handler for all four text tabs: the tab says whether its edit also requires the row view
    // to be rebuilt.
    const auto textChanged = [this] (bool rebuild)
    {
        if (rebuild)
            ShowRowView (true);
        if (changed)
            changed();
    };
    for (auto* hooks : {&titleTab.hooks, &headerTab.hooks, &footerTab.hooks, &textTab.hooks})
        hooks->changed = textChanged;
    addAndMakeVisible (settingsTabs);
    // The first call always fills the tabs, because none exist yet.
    UpdateSettingsTabs();
}

void CPartsPanel::UpdateSettingsTabs()
{
    int part = 0, entry = 0;
    const bool partMode = RowToEntry (selectedRow, part, entry);
    // Rebuilds only when the selection moves between a part and the score, so going from part to
    // part keeps the tabs. The count is tested too, since at first partTabs may already agree
    // while there are no pages.
    if (partMode == partTabs && settingsTabs.getNumTabs() > 0)
        return;
    partTabs = partMode;
    // Must be read before clearTabs, which drops the selection.
    const int current = settingsTabs.getCurrentTabIndex();
    settingsTabs.clearTabs();
    settingsTabs.pages.clear();
    const auto colour = juce::Colour (0x00ffffff);
    settingsTabs.AddPage ("Page", colour, &pageTab);
    settingsTabs.AddPage ("Layout", colour, &layoutTab);
    if (partMode)
        settingsTabs.AddPage ("Text", colour, &textTab);
    else
    {
        settingsTabs.AddPage ("Title Page", colour, &titleTab);
        settingsTabs.AddPage ("Header", colour, &headerTab);
        settingsTabs.AddPage ("Footer", colour, &footerTab);
    }
    // Keeps the tab position where possible. A part has three tabs and the score five, so Footer
    // (4) becomes Text (2) when a part is selected; having no current tab (-1) becomes the first
    // one.
    settingsTabs.setCurrentTabIndex (juce::jlimit (0, settingsTabs.getNumTabs() - 1, juce::jmax (0, current)));
    // In score mode only the left edge and the measure group apply.
    for (auto* c : std::initializer_list<juce::Component*> {&trackChords, &clefs, &clefsTop, &keys, &keysTop, &pointSize})
        c->setEnabled (partMode);
}

void CPartsPanel::ShowLayoutSettings()
{
    auto* full = Full();
    if (full == nullptr)
        return;
    // Part and score are both brought into one record, so that the code below fills the shared
    // controls the same way for either.
    TLayoutRecord r;
    if (const auto* active = GetActivePart())
    {
        const auto& p = *active;
        // Given by position in the same order as in GetLayoutRecord. The casts are needed because
        // braces do not allow narrowing from int. The print percentage comes from the full score,
        // as this tab does not show it.
        r = {p.multiRests,     (int16_t) p.minMulti,         (int16_t) p.maxMulti,        p.barsPerSystem,
             p.barsEvenly,     (int16_t) p.minBarsPerSystem, (int16_t) p.maxBarsPerSystem, p.systemsPerPage,
             (int16_t) p.minSystemsPerPage, (int16_t) p.maxSystemsPerPage, p.leftEdge, full->GetStoredPrintPct()};
        trackChords.setToggleState (p.trackChords, juce::dontSendNotification);
        // One number feeds two boxes: 0 leaves both off, 1 sets the first, and 2 sets the first
        // and its "top" box. The key signatures work alike.
        clefs.setToggleState (p.showClefs != 0, juce::dontSendNotification);
        clefsTop.setToggleState (p.showClefs == 2, juce::dontSendNotification);
        keys.setToggleState (p.showKeySigs != 0, juce::dontSendNotification);
        keysTop.setToggleState (p.showKeySigs == 2, juce::dontSendNotification);
        pointSize.SetValue (p.size);
    }
    else
        r = GetLayoutRecord (*full);
    // No control here sends a notification, or showing the values would come back as an edit.
    leftEdge.setToggleState (r.leftEdge, juce::dontSendNotification);
    systemsRow.setToggleState (r.systemsPerPage, juce::dontSendNotification);
    barsRow.setToggleState (r.barsPerSystem, juce::dontSendNotification);
    spread.setToggleState (r.barsEvenly, juce::dontSendNotification);
    multiRow.setToggleState (r.multiRests, juce::dontSendNotification);
    const std::pair<CNumeric*, CNumeric*> fields[] = {{&minSystems, &maxSystems}, {&minBars, &maxBars}, {&minMulti, &maxMulti}};
    const int values[3][2] = {{r.minSystems, r.maxSystems}, {r.minBars, r.maxBars}, {r.minMulti, r.maxMulti}};
    // The minimum is read back from its field and becomes the lower end of the maximum's range
    // before the maximum is set. A stored pair of 4 and 2 is therefore shown as 4 and 4.
    for (int i = 0; i < 3; ++i)
    {
        fields[i].first->SetValue (values[i][0]);
        const int minimum = fields[i].first->GetValue();
        fields[i].second->SetRange (minimum, 99);
        fields[i].second->SetValue (juce::jmax (minimum, values[i][1]));
    }
}

void CPartsPanel::LayoutEdited (juce::Component* control, bool allParts)
{
    auto* full = Full();
    if (full == nullptr)
        return;
    // Staff check boxes: a parent off turns its "Top of page only" off, that one on turns
    // its parent on.
    if (control == &clefs && ! clefs.getToggleState())
        clefsTop.setToggleState (false, juce::dontSendNotification);
    if (control == &clefsTop && clefsTop.getToggleState())
        clefs.setToggleState (true, juce::dontSendNotification);
    if (control == &keys && ! keys.getToggleState())
        keysTop.setToggleState (false, juce::dontSendNotification);
    if (control == &keysTop && keysTop.getToggleState())
        keys.setToggleState (true, juce::dontSendNotification);
    // Each maximum is at least its minimum.
    TLayoutRecord r;
    r.systemsPerPage = systemsRow.getToggleState();
    r.barsPerSystem = barsRow.getToggleState();
    r.barsEvenly = spread.getToggleState();
    r.multiRests = multiRow.getToggleState();
    r.leftEdge = leftEdge.getToggleState();
    // Not a control of this tab: the stored value is carried along so that the comparison sees no
    // difference and writing the record leaves the size unchanged.
    r.printPct = full->GetStoredPrintPct();
    r.minSystems = (int16_t) minSystems.GetValue();
    // A minimum of 5 with a maximum of 3 is stored as 5 and 5.
    r.maxSystems = (int16_t) juce::jmax (minSystems.GetValue(), maxSystems.GetValue());
    r.minBars = (int16_t) minBars.GetValue();
    r.maxBars = (int16_t) juce::jmax (minBars.GetValue(), maxBars.GetValue());
    r.minMulti = (int16_t) minMulti.GetValue();
    r.maxMulti = (int16_t) juce::jmax (minMulti.GetValue(), maxMulti.GetValue());
    int part = 0, entry = 0;
    if (RowToEntry (selectedRow, part, entry))
    {
        const auto parts = full->GetParts();
        // Writes the controls into one part record. The selected part takes everything; the others
        // can receive only the point size, the chords, the left edge, and the clef and key
        // settings. The measure group's values stay with the selected part even with allParts.
        const auto apply = [&] (TPartInfo& p, bool all)
        {
            // With all, only the setting that was clicked is copied.
            const auto is = [&] (std::initializer_list<juce::Component*> cs)
            { return std::find (cs.begin(), cs.end(), control) != cs.end(); };
            if (! all)
            {
                p.multiRests = r.multiRests;
                p.minMulti = r.minMulti;
                p.maxMulti = r.maxMulti;
                p.barsPerSystem = r.barsPerSystem;
                p.barsEvenly = r.barsEvenly;
                p.minBarsPerSystem = r.minBars;
                p.maxBarsPerSystem = r.maxBars;
                p.systemsPerPage = r.systemsPerPage;
                p.minSystemsPerPage = r.minSystems;
                p.maxSystemsPerPage = r.maxSystems;
                p.size = pointSize.GetValue();
            }
            else if (control == &pointSize)
                p.size = pointSize.GetValue();
            if (! all || is ({&trackChords}))
                p.trackChords = trackChords.getToggleState();
            if (! all || is ({&leftEdge}))
                p.leftEdge = r.leftEdge;
            // The two boxes travel as one value, so a click on either one copies the pair's
            // combined state, 0, 1 or 2, to the other parts.
            if (! all || is ({&clefs, &clefsTop}))
                p.showClefs = clefs.getToggleState() ? (clefsTop.getToggleState() ? 2 : 1) : 0;
            if (! all || is ({&keys, &keysTop}))
                p.showKeySigs = keys.getToggleState() ? (keysTop.getToggleState() ? 2 : 1) : 0;
        };
        // Works on a copy, so the score's own list stays unchanged for the comparison and for the
        // step's snapshot.
        std::vector<TPartInfo> edited (parts.begin(), parts.end());
        apply (edited[(size_t) part], false);
        if (allParts)
            for (size_t i = 0; i < edited.size(); ++i)
                if ((int) i != part)
                    apply (edited[i], true);
        // A step only for a change.
        bool same = true;
        // Compares the fields that apply writes and stops at the first difference. A field added
        // there must be added here too, or an edit of it alone would count as no change and be
        // dropped.
        for (size_t i = 0; i < edited.size() && same; ++i)
        {
            const auto& a = edited[i];
            const auto& b = parts[i];
            same = a.multiRests == b.multiRests && a.minMulti == b.minMulti && a.maxMulti == b.maxMulti
                   && a.barsPerSystem == b.barsPerSystem && a.barsEvenly == b.barsEvenly
                   && a.minBarsPerSystem == b.minBarsPerSystem && a.maxBarsPerSystem == b.maxBarsPerSystem
                   && a.systemsPerPage == b.systemsPerPage && a.minSystemsPerPage == b.minSystemsPerPage
                   && a.maxSystemsPerPage == b.maxSystemsPerPage && a.size == b.size && a.trackChords == b.trackChords
                   && a.leftEdge == b.leftEdge && a.showClefs == b.showClefs && a.showKeySigs == b.showKeySigs;
        }
        if (! same)
        {
            auto task = std::make_unique<CPartTask>();
            if (! task->Start (*full, "Change Layout"))
                return;
            task->exchanged = [this]
            {
                ShowLayoutSettings();
                ShowRowView (true);
            };
            // Comes after Start, which has copied the old list, and swaps in all edited records at
            // once.
            full->SetPartList (std::move (edited));
            task->SetChanged();
            CUndoList (*full).AddTask (std::move (task));
            full->MarkChanged();
            ShowRowView (true);
        }
    }
    else if (Model().shownScore == full && ! (GetLayoutRecord (*full) == r))
    {
        auto task = std::make_unique<CLayoutTask>();
        if (! task->Start (*full, "Change Layout"))
            return;
        task->exchanged = [this] { ShowLayoutSettings(); };
        // Start has saved the old record by now, so it may be overwritten; the systems are then
        // broken by the new limits.
        SetLayoutRecord (*full, r);
        full->BreakSystems (true);
        task->SetChanged();
        CUndoList (*full).AddTask (std::move (task));
        full->MarkChanged();
    }
    // Runs even when nothing was stored, so that a raised maximum, its new lower limit and the
    // paired boxes show up at once.
    ShowLayoutSettings();
    if (changed)
        changed();
}

void CPartsPanel::ChoosePaper (int row)
{
    auto* full = Full();
    // Refuses Custom, which has no size to apply, and -1, which comes from an empty selection (id
    // 0 less 1).
    if (full == nullptr || row < 0 || row >= kCustomPaper)
        return;
    const auto& paper = kPapers[row];
    if (auto* p = GetActivePart())
    {
        // Only width and height are replaced, with the upright size; the part's orientation is a
        // separate field and stays.
        p->width = paper.width;
        p->height = paper.height;
        ShowRowView (true);
    }
    else
    {
        auto& shown = *Model().shownScore;
        // Edits a copy and sets it back, which keeps the margins and orientation. The pages are
        // laid out only once the new size is set.
        auto shownPaper = shown.GetPaper();
        shownPaper.width = paper.width;
        shownPaper.height = paper.height;
        shown.SetPaper (shownPaper);
        shown.RelayoutPages();
    }
    full->MarkChanged();
    ShowPageSettings();
    if (changed)
        changed();
}

void CPartsPanel::SetOrientation (bool on)
{
    auto* full = Full();
    if (full == nullptr)
        return;
    if (auto* p = GetActivePart())
    {
        // A part just records the orientation and has its row view rebuilt; otherwise the shown
        // score is turned directly.
        p->landScape = on;
        ShowRowView (true);
    }
    else
        Model().shownScore->SetLandscape (on, true);
    full->MarkChanged();
    ShowPageSettings();
    if (changed)
        changed();
}

void CPartsPanel::SetMarginType (bool mirrored)
{
    auto* full = Full();
    if (full == nullptr)
        return;
    if (auto* p = GetActivePart())
    {
        // Stored as a number: 1 for mirrored, 0 for the same margins on all pages.
        p->marginType = mirrored ? 1 : 0;
        ShowRowView (true);
    }
    else
    {
        auto paper = Model().shownScore->GetPaper();
        paper.marginType = mirrored ? 1 : 0;
        Model().shownScore->SetPaper (paper);
        Model().shownScore->BreakPages (true);
    }
    full->MarkChanged();
    ShowPageSettings();
    if (changed)
        changed();
}

void CPartsPanel::CopySettingsToParts (bool layout)
{
    auto* full = Full();
    if (full == nullptr || full->GetPartCount() == 0)
        return;
    // The source: the selected part's record, else the full score.
    TPartInfo source;
    // A part index of -1 means that the source is the full score; the end of the method tests it
    // again.
    int part = -1, entry = 0;
    if (RowToEntry (selectedRow, part, entry))
        source = full->GetParts()[(size_t) part];
    else
    {
        // Reset here, because RowToEntry receives part by reference and may have changed it.
        part = -1;
        const auto& paper = full->GetPaper();
        source.landScape = paper.landScape;
        source.marginType = paper.marginType;
        source.width = paper.width;
        source.height = paper.height;
        source.topMargin = paper.topMargin;
        source.bottomMargin = paper.bottomMargin;
        source.leftMargin = paper.leftMargin;
        source.rightMargin = paper.rightMargin;
        // The score's print percentage takes the place of a part's own size, mirroring the two
        // branches of SetScoreSize.
        source.scoreSize = full->GetStoredPrintPct();
        const auto r = GetLayoutRecord (*full);
        source.multiRests = r.multiRests;
        source.minMulti = r.minMulti;
        source.maxMulti = r.maxMulti;
        source.barsPerSystem = r.barsPerSystem;
        source.barsEvenly = r.barsEvenly;
        source.minBarsPerSystem = r.minBars;
        source.maxBarsPerSystem = r.maxBars;
        source.systemsPerPage = r.systemsPerPage;
        source.minSystemsPerPage = r.minSystems;
        source.maxSystemsPerPage = r.maxSystems;
        source.fontType = full->GetFontType();
    }
    // The loop also passes over the selected part, which does no harm as source is a copy.
    for (auto& p : full->GetParts())
    {
        // The flag picks one set of fields: the page settings when false, the measure limits and
        // font type when true. Clefs, keys, chords, left edge and point size are not copied by
        // either.
        if (! layout)
        {
            p.landScape = source.landScape;
            p.marginType = source.marginType;
            p.width = source.width;
            p.height = source.height;
            p.topMargin = source.topMargin;
            p.bottomMargin = source.bottomMargin;
            p.leftMargin = source.leftMargin;
            p.rightMargin = source.rightMargin;
            p.scoreSize = source.scoreSize;
            continue;
        }
        p.multiRests = source.multiRests;
        p.minMulti = source.minMulti;
        // Keeps each maximum at or above its minimum here too: 4 and 2 arrive as 4 and 4.
        p.maxMulti = std::max (source.minMulti, source.maxMulti);
        p.barsPerSystem = source.barsPerSystem;
        p.barsEvenly = source.barsEvenly;
        p.minBarsPerSystem = source.minBarsPerSystem;
        p.maxBarsPerSystem = std::max (source.minBarsPerSystem, source.maxBarsPerSystem);
        p.systemsPerPage = source.systemsPerPage;
        p.minSystemsPerPage = source.minSystemsPerPage;
        p.maxSystemsPerPage = std::max (source.minSystemsPerPage, source.maxSystemsPerPage);
        p.fontType = source.fontType;
    }
    full->MarkChanged();
    // With the score selected no part view is showing, so there is nothing to rebuild.
    if (part >= 0)
        ShowRowView (true);
    if (changed)
        changed();
}

void CPartsPanel::comboBoxChanged (juce::ComboBox* box)
{
    // Turns the item id back into a table row; ChoosePaper turns down rows without a fixed size.
    if (box == &paperSize)
        ChoosePaper (paperSize.getSelectedId() - 1);
}
} // namespace kantorel
