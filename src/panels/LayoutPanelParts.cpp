/*
 * Runs the parts page: a table of the full score's part records, with page settings below it for
 * either the selected part or the shown score. The list's shape is worked out afresh from the
 * records through RowToEntry and EntryToRow, and selectedRow is the one piece of state that
 * decides between score mode and part mode. A user's choice passes through SelectRow, which
 * updates the page, then the views, then the page fields. Edits write the record first, then mark
 * the score changed and have the shown part made again. Operations that insert, remove or reorder
 * parts put the full score on view beforehand. A timer tick compares the shown document with the
 * last one seen and refreshes the page when they differ.
 */
#include "panels/LayoutPanelParts.h"

#include "dialogs/PartDialogs.h"
#include "edit/StructureTasks.h"
#include "panels/LayoutPanel.h"
#include "panels/LayoutPanelPage.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "model/Track.h"
#include "util/CommandIds.h"
#include "widgets/ChooserState.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
namespace
{
// Looks a track up by its unique id, not its position, so a part entry still finds its track after
// tracks are reordered. An id that no track has gives an empty name.
juce::String TrackNameById (const CScore& score, int id)
{
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        if (score.GetTracks()[t].uniqueId == id)
            return score.GetTracks()[t].GetName();
    return {};
}
} // namespace

// The fraction of a unit is cut off, not rounded: "21" in centimetres is 21 / 2.54 * 1200 =
// 9921.26, stored as 9921, which PageLengthText still shows as 21.00.
int32_t PageLengthFromText (const juce::String& text, bool cm, bool side)
{
    const auto t = text.trim().replaceCharacter (',', '.');
    double v = t.getDoubleValue();
    // NaN would pass through the clamp unchanged, and its conversion to an integer is undefined,
    // so it is turned into 0 first. An infinite value needs no such test, as the clamp holds it.
    if (std::isnan (v))
        v = 0.0;
    if (cm)
        v /= 2.54;
    const double units = std::clamp (v * 1200.0, 0.0, 60.0 * 1200.0);
    const auto result = (int32_t) units;
    // The one-inch minimum comes after the clamp, so empty text gives 1200 for a page side but 0
    // for a margin.
    return side ? std::max<int32_t> (result, 1200) : result;
}

juce::String PageLengthText (int32_t units, bool cm)
{
    const double inchesValue = units / 1200.0;
    return juce::String (cm ? inchesValue * 2.54 : inchesValue, 2);
}

// Builds the controls once. The column ids 1, 2 and 3 given here are the ones paintCell and
// DoubleClickCell test, so they must change together. The list buttons get their real height on
// the page in resized(), which setSize sets off at the end, when the settings tabs are already
// built.
CPartsPanel::CPartsPanel()
{
    setName ("Active Parts");
    AddStaticText (&title, {8, 4, 200, 18}, false, "Active Part", juce::Justification::centredLeft);
    title.setFont (juce::Font (13.0f, juce::Font::bold));
    addAndMakeVisible (table);
    table.setModel (this);
    table.setRowHeight (16);
    table.setHeaderHeight (18);
    table.getHeader().addColumn ("Part Name", 1, 170, 30, -1);
    table.getHeader().addColumn ("Voice", 2, 45, 30, -1);
    table.getHeader().addColumn ("Divisi", 3, 45, 30, -1);
    int x = 8;
    for (auto* b : {&createButton, &addButton, &deleteButton, &upButton, &downButton})
    {
        AddButton (b, this, {x, 0, 52, 20}, false, b->getButtonText());
        x += 55;
    }
    AddStaticText (&pageTitle, {8, 0, 200, 18}, false, "Page", juce::Justification::centredLeft);
    pageTitle.setFont (juce::Font (13.0f, juce::Font::bold));
    createButton.setTooltip ("Create new part");
    addButton.setTooltip ("Add Instrument to part");
    deleteButton.setTooltip ("Delete part or instrument");
    upButton.setTooltip ("Move part or instrument up");
    downButton.setTooltip ("Move part or instrument down");
    AddButton (&printButton, this, {114, 2, 52, 20}, false, "Print");
    AddButton (&saveButton, this, {170, 2, 52, 20}, false, "Save");
    printButton.setTooltip ("Print part");
    saveButton.setTooltip ("Save part");
    AddButton (&copyButton, this, {226, 2, 60, 20}, false, "Copy");
    BuildSettingsTabs();
    pageTitle.setVisible (false);
    setSize (300, 560);
}

// The tab pages and the table are members of this panel. The tabs let go of their pages and the
// table of its model while the whole panel still exists, so neither can reach a half-destroyed
// object.
CPartsPanel::~CPartsPanel()
{
    stopTimer();
    settingsTabs.clearTabs();
    table.setModel (nullptr);
}

// The shown score may be a part's document. The part records belong to its full score, so the list
// code goes through here; null when nothing is shown.
CScore* CPartsPanel::Full() const
{
    auto* shown = Model().shownScore;
    return shown != nullptr ? &shown->GetFullScore() : nullptr;
}

void CPartsPanel::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xffc0c0c0).withAlpha (0.06f)); }

void CPartsPanel::resized()
{
    // Up to twenty instrument rows and the full score's, no taller than leaves the page
    // room for the settings tabs below, in whole rows.
    int rowsHeight = juce::jmax (3, juce::jmin (getNumRows(), 21)) * 16;
    // The limit is skipped while the panel has no height yet, as room would be negative then.
    if (const int room = getHeight() - 24 - settingsTabs.getTabBarDepth() - 142; getHeight() > 0)
        rowsHeight = juce::jmin (rowsHeight, room);
    // Rounds to whole 16-pixel rows, upward from a remainder of 9: 200 pixels give 12 rows (192),
    // 201 give 13 (208). The list can so exceed the room by up to 7 pixels, and it never falls
    // below three rows.
    rowsHeight = juce::jmax (48, (rowsHeight + 7) / 16 * 16);
    const int listHeight = rowsHeight + 20;
    table.setBounds (8, 24, juce::jmin (284, getWidth() - 16), listHeight);
    int x = 8;
    for (auto* b : {&createButton, &addButton, &deleteButton, &upButton, &downButton})
    {
        b->setTopLeftPosition (x, table.getBottom() + 6);
        x += 55;
    }
    const int tabsTop = table.getBottom() + 36;
    settingsTabs.setBounds (8, tabsTop, juce::jmin (284, getWidth() - 16), juce::jmax (120, getHeight() - tabsTop - 4));
}

// Fills the page fields from the record in part mode, else from the shown score. Values are set
// without notification, since a notification would come back through the change handlers as if the
// user had typed them.
void CPartsPanel::ShowPageSettings()
{
    auto* full = Full();
    if (full == nullptr)
        return;
    const bool cm = full->GetPaper().numberSystem != 0;
    int part = 0, entry = 0;
    const bool partMode = RowToEntry (selectedRow, part, entry);
    int32_t values[6];
    bool land = false;
    if (partMode)
    {
        const auto& p = full->GetParts()[(size_t) part];
        land = p.landScape;
        // Width and height are stored for portrait and swapped for display: a landscape record of
        // 10200 x 13200 shows 11.00 wide and 8.50 high. The order of the six values must match the
        // lengths array and the pointer arrays in labelTextChanged.
        const int32_t v[6] = {land ? p.height : p.width, land ? p.width : p.height, p.topMargin, p.bottomMargin, p.leftMargin, p.rightMargin};
        std::copy (v, v + 6, values);
    }
    else
    {
        const auto& shown = *Model().shownScore;
        const auto& paper = shown.GetPaper();
        land = paper.landScape;
        const int32_t v[6] = {land ? paper.height : paper.width, land ? paper.width : paper.height, paper.topMargin,
                              paper.bottomMargin, paper.leftMargin, paper.rightMargin};
        std::copy (v, v + 6, values);
        // The single-system scroll view shows its own width and its system's height.
        if (shown.IsScrollView())
        {
            // These two replace the paper's values in the fields alone; the height is the system's
            // plus 2400 units, which is 2 inches.
            values[0] = shown.GetScrollWidth();
            values[1] = shown.GetScrollLine().GetHeight (false) + 2400;
        }
    }
    for (int i = 0; i < 6; ++i)
        lengths[i].setText (PageLengthText (values[i], cm), juce::dontSendNotification);
    sizeSlider.setValue (partMode ? full->GetParts()[(size_t) part].scoreSize : Model().shownScore->GetStoredPrintPct(),
                         juce::dontSendNotification);
    inches.setToggleState (! cm, juce::dontSendNotification);
    centimeters.setToggleState (cm, juce::dontSendNotification);
    landscape.setToggleState (land, juce::dontSendNotification);
    portrait.setToggleState (! land, juce::dontSendNotification);
    const int32_t marginType = partMode ? full->GetParts()[(size_t) part].marginType : Model().shownScore->GetPaper().marginType;
    mirroredMargins.setToggleState (marginType == 1, juce::dontSendNotification);
    sameMargins.setToggleState (marginType != 1, juce::dontSendNotification);
}

// Takes a finished edit of a number field. Layout numbers go on to LayoutEdited; a page length is
// written to the selected part's record, or to the shown score's paper when no part row is
// selected.
void CPartsPanel::labelTextChanged (juce::Label* label)
{
    auto* full = Full();
    if (full == nullptr)
        return;
    for (auto* field : {&pointSize, &minSystems, &maxSystems, &minBars, &maxBars, &minMulti, &maxMulti})
        if (label == field)
        {
            LayoutEdited (field, juce::ModifierKeys::currentModifiers.isCtrlDown());
            return;
        }
    int which = -1;
    for (int i = 0; i < 6; ++i)
        if (label == &lengths[i])
            which = i;
    if (which < 0)
        return;
    const bool cm = full->GetPaper().numberSystem != 0;
    // Fields 0 and 1 are the page's sides and get the one-inch minimum; the margins may be 0.
    const int32_t value = PageLengthFromText (lengths[which].getText(), cm, which < 2);
    int part = 0, entry = 0;
    if (RowToEntry (selectedRow, part, entry))
    {
        auto& p = full->GetParts()[(size_t) part];
        int32_t* fields[6] = {p.landScape ? &p.height : &p.width, p.landScape ? &p.width : &p.height, &p.topMargin,
                              &p.bottomMargin, &p.leftMargin, &p.rightMargin};
        *fields[which] = value;
        // The selected part is usually the one on view already, so without the forced rebuild
        // ShowRowView would return early and the pages would keep the old size.
        ShowRowView (true);
    }
    else
    {
        auto& shown = *Model().shownScore;
        // The width is the page's: the scroll view is left for the change and taken up again.
        const bool scroll = shown.IsScrollView() && which == 0;
        // In the scroll view the height field shows a computed system height, not a paper value,
        // so a typed height is dropped and the field is filled again.
        if (shown.IsScrollView() && which == 1)
            return ShowPageSettings();
        if (scroll)
            shown.SetScrollView (false, false);
        // This is a copy of the paper: the edit takes effect through SetPaper, and the pages are
        // laid out after that. In landscape the pointers are swapped, so a typed width lands in
        // paper.height.
        auto paper = shown.GetPaper();
        int32_t* fields[6] = {paper.landScape ? &paper.height : &paper.width, paper.landScape ? &paper.width : &paper.height,
                              &paper.topMargin, &paper.bottomMargin, &paper.leftMargin, &paper.rightMargin};
        *fields[which] = value;
        shown.SetPaper (paper);
        shown.RelayoutPages();
        if (scroll)
            shown.SetScrollView (true, false);
    }
    full->MarkChanged();
    // Writes the stored value back into the fields, so that a length that was held to its range
    // shows as it was taken: "80" inches becomes 60.00.
    ShowPageSettings();
    // The paper list follows the page's width and height.
    if (which < 2)
    {
        const int32_t w = PageLengthFromText (lengths[0].getText(), cm, true);
        const int32_t h = PageLengthFromText (lengths[1].getText(), cm, true);
        // Combo box ids start at 1, because 0 means no selection, so row n has id n + 1. The sides
        // are read back from the field texts just written, and the match is exact.
        paperSize.setSelectedId (FindPaperRow (w, h) + 1, juce::dontSendNotification);
    }
    if (changed)
        changed();
}

// One row for the master score, then one per instrument. The count is limited to 1 to kMaxTracks
// here, in RowToEntry and in EntryToRow alike; if one of them differed, rows and records would
// drift apart. Parts of 2 and 3 instruments make 1 + 2 + 3 = 6 rows.
int CPartsPanel::getNumRows()
{
    auto* full = Full();
    if (full == nullptr)
        return 0;
    int n = 1;
    if (full->HasPartList())
        for (const auto& p : full->GetParts())
            n += juce::jlimit (1, TPartInfo::kMaxTracks, p.trackCount);
    return n;
}

// Walks the parts with r as the first row of the current one. With parts of 2 and 3 instruments,
// row 4 is not below 1 + 2, so r becomes 3; 4 is below 3 + 3, giving part 1, entry 1. When the
// result is false, part and entry are left as they were.
bool CPartsPanel::RowToEntry (int row, int& part, int& entry) const
{
    auto* full = Full();
    if (full == nullptr || ! full->HasPartList() || row < 1)
        return false;
    int r = 1;
    for (size_t p = 0; p < full->GetParts().size(); ++p)
    {
        const int count = juce::jlimit (1, TPartInfo::kMaxTracks, full->GetParts()[p].trackCount);
        if (row < r + count)
        {
            part = (int) p;
            entry = row - r;
            return true;
        }
        r += count;
    }
    return false;
}

// The inverse of RowToEntry: part 1, entry 1 after a part of 2 instruments is 1 + 2 + 1 = row 4.
// Without a part list it gives row 0.
int CPartsPanel::EntryToRow (int part, int entry) const
{
    auto* full = Full();
    if (full == nullptr || ! full->HasPartList())
        return 0;
    int r = 1;
    for (int p = 0; p < (int) full->GetParts().size() && p < part; ++p)
        r += juce::jlimit (1, TPartInfo::kMaxTracks, full->GetParts()[(size_t) p].trackCount);
    return r + entry;
}

void CPartsPanel::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    g.fillAll (selected ? juce::Colour (0xff4aa3df).withAlpha (0.5f) : juce::Colours::white.withAlpha (0.05f));
}

void CPartsPanel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    auto* full = Full();
    if (full == nullptr)
        return;
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (13.0f));
    if (row == 0)
    {
        if (columnId == 1)
            g.drawText ("Master Score", 2, 0, width - 4, height, juce::Justification::centredLeft, true);
        return;
    }
    int part = 0, entry = 0;
    if (! RowToEntry (row, part, entry))
        return;
    const auto& p = full->GetParts()[(size_t) part];
    const auto& e = p.tracks[entry];
    if (columnId == 1)
    {
        // The first row of a part carries the part's name. Later rows are indented and show the
        // name kept in the part for that instrument, or the track's own name when that is empty.
        if (entry == 0)
            g.drawText (p.name, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
        else
            g.drawText (p.trackNames[entry].isNotEmpty() ? p.trackNames[entry] : TrackNameById (*full, e.trackId), 12, 0,
                        width - 14, height, juce::Justification::centredLeft, true);
    }
    else if (columnId == 2)
        g.drawText (e.splitVoices == 0 ? juce::String ("All") : juce::String (e.splitVoices), 0, 0, width, height,
                    juce::Justification::centred, false);
    else if (columnId == 3)
        g.drawText (e.divisiType != 0 ? "On" : "Off", 0, 0, width, height, juce::Justification::centred, false);
    // A line under the last instrument row separates one part from the next.
    if (entry == juce::jlimit (1, TPartInfo::kMaxTracks, p.trackCount) - 1)
    {
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    }
}

// Moves the selection and refreshes the controls that depend on it, without touching the views.
// The row is held to the rows that exist, so callers may pass one that has just gone.
void CPartsPanel::Select (int row)
{
    selectedRow = juce::jlimit (0, juce::jmax (0, getNumRows() - 1), row);
    // Table calls below can report a selection change; with the flag set, selectedRowsChanged
    // ignores it instead of entering SelectRow again. The table must also learn its new row count
    // before the row is selected, or a newly added row would not be found.
    const juce::ScopedValueSetter<bool> guard (selecting, true);
    table.updateContent();
    table.selectRow (selectedRow, false, true);
    UpdateButtons();
    UpdateSettingsTabs();
    ShowLayoutSettings();
    repaint();
}

void CPartsPanel::ShowRowView (bool rebuild)
{
    auto* full = Full();
    auto& show = LayoutPanels().showPart;
    if (full == nullptr || ! show)
        return;
    int part = -1, entry = 0;
    // Row 0 has no entry, and -1 stands for the full score in the call to showPart.
    if (! RowToEntry (selectedRow, part, entry))
        part = -1;
    // Nothing to do when the views already show it.
    if (! rebuild && full->GetShownPart() == part && (part < 0 || Model().shownScore != full))
        return;
    // For a part, a matching part number is not enough to stop earlier: when the full score itself
    // is still the shown document, the view has to switch.
    show (*full, part, rebuild);
}

void CPartsPanel::ShowFullFirst()
{
    auto* full = Full();
    if (full != nullptr && LayoutPanels().showPart)
        LayoutPanels().showPart (*full, -1, false);
}

// The order matters: in score mode ShowPageSettings reads the shown score, so the views must have
// switched before it runs.
void CPartsPanel::SelectRow (int row)
{
    if (row < 0 || Full() == nullptr)
        return;
    Select (row);
    ShowRowView (false);
    ShowPageSettings();
    if (changed)
        changed();
}

void CPartsPanel::ShowPart (int part)
{
    SelectRow (part < 0 ? 0 : EntryToRow (part, 0));
}

// The pointer leads into the score's part list, so it should not be kept across an operation that
// inserts, deletes or moves parts.
TPartInfo* CPartsPanel::GetActivePart() const
{
    int part = 0, entry = 0;
    auto* full = Full();
    return full != nullptr && RowToEntry (selectedRow, part, entry) ? &full->GetParts()[(size_t) part] : nullptr;
}

void CPartsPanel::selectedRowsChanged (int lastRowSelected)
{
    // A negative row means the selection was cleared; the page then stays on the row it had.
    if (lastRowSelected < 0 || selecting)
        return;
    SelectRow (lastRowSelected);
}

void CPartsPanel::cellDoubleClicked (int row, int columnId, const juce::MouseEvent&) { DoubleClickCell (row, columnId); }

// In the branches below, Select comes before ShowRowView, because the view follows selectedRow and
// not the row passed in.
void CPartsPanel::DoubleClickCell (int row, int columnId)
{
    auto* full = Full();
    int part = 0, entry = 0;
    if (full == nullptr || ! RowToEntry (row, part, entry))
        return;
    auto& p = full->GetParts()[(size_t) part];
    if (columnId == 1)
    {
        const bool renamed = EditPartName (*full, p);
        Select (row);
        // The shown part's document is made again, so that its pages print the new names.
        if (renamed)
        {
            full->MarkChanged();
            ShowRowView (true);
        }
    }
    else if (columnId == 2)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "All", true, p.tracks[entry].splitVoices == 0);
        // Menu ids are the voice plus one, with 1 for "All": voice 3 has id 4 and is stored as 3,
        // and "All" is stored as 0. A dismissed menu falls outside 1 to 9 and changes nothing.
        for (int v = 1; v <= 8; ++v)
            menu.addItem (v + 1, juce::String (v), true, p.tracks[entry].splitVoices == v);
        // The menu opens at the clicked cell.
        const auto cell = table.getCellPosition (columnId, row, true) + table.getScreenPosition();
        const int chosen = RunChooserMenu (menu, cell);
        if (chosen < 1 || chosen > 9)
            return;
        p.tracks[entry].splitVoices = chosen - 1;
        full->MarkChanged();
        Select (row);
        ShowRowView (true);
    }
    else if (columnId == 3)
    {
        if (EditPartVoicing (*full, p, entry))
        {
            full->MarkChanged();
            Select (row);
            ShowRowView (true);
        }
        else
            Select (row);
    }
    table.repaint();
    if (changed)
        changed();
}

// Records the shown document first, so that the next tick finds no difference. The layout runs
// again because the row count sets the list's height, and Select brings the old row within the new
// list.
void CPartsPanel::Refresh()
{
    // What the page shows now is the shown document's.
    seenDocument = Model().shownScore;
    seenFull = seenDocument != nullptr ? &Model().shownScore->GetFullScore() : nullptr;
    table.updateContent();
    resized();
    Select (selectedRow);
    ShowPageSettings();
    titleTab.Refresh();
    headerTab.Refresh();
    footerTab.Refresh();
}

void CPartsPanel::visibilityChanged()
{
    if (isVisible())
        startTimer (250);
    else
        stopTimer();
}

// The buttons are updated on each tick, since tracks can change while the same document stays
// shown. Going between a score and its own parts keeps the selected row; a different full score
// starts at row 0.
void CPartsPanel::Tick()
{
    UpdateButtons();
    auto* shown = Model().shownScore;
    if (shown == seenDocument)
        return;
    // Another document's parts: its own rows, from the master score.
    if ((shown != nullptr ? &shown->GetFullScore() : nullptr) != seenFull)
        selectedRow = 0;
    // The rows, the page settings and the text tabs show the new document's.
    Refresh();
}

void CPartsPanel::UpdateButtons()
{
    auto* full = Full();
    const int parts = full != nullptr ? full->GetPartCount() : 0;
    int part = 0, entry = 0;
    const bool onPart = RowToEntry (selectedRow, part, entry);
    createButton.setEnabled (full != nullptr && full->GetTracks().Count() > 1);
    // The same limit of 7 that AddInstrument checks. Up and Down, by contrast, stay enabled at the
    // ends of the list, where MoveSelected returns false.
    addButton.setEnabled (onPart && full->GetParts()[(size_t) part].trackCount < 7);
    deleteButton.setEnabled (onPart);
    copyButton.setEnabled (parts > 0);
    printButton.setEnabled (full != nullptr);
    saveButton.setEnabled (full != nullptr);
    upButton.setEnabled (onPart && parts > 0);
    downButton.setEnabled (onPart && parts > 0);
}

// Joins the instrument names into the part's name, such as "Flute, Oboe", replacing whatever name
// it had. It reads trackCount, so callers adjust the count and entries first; they also make sure
// a full score exists.
void CPartsPanel::RebuildName (TPartInfo& p) const
{
    auto* full = Full();
    juce::StringArray names;
    for (int i = 0; i < juce::jlimit (1, TPartInfo::kMaxTracks, p.trackCount); ++i)
        names.add (p.trackNames[i].isNotEmpty() ? p.trackNames[i] : TrackNameById (*full, p.tracks[i].trackId));
    // Cut at 63 bytes on a whole character.
    p.SetName (names.joinIntoString (", "));
}

// Makes a one-instrument part from a track index. Its settings are copied from the last part in
// the list, or are the defaults for the first part, while instrument entries and their names start
// afresh. A score with a single track gets no part.
bool CPartsPanel::CreatePart (int track)
{
    auto* full = Full();
    if (full == nullptr || full->GetTracks().Count() <= 1 || track < 0 || track >= full->GetTracks().Count())
        return false;
    TPartInfo p;
    if (! full->GetParts().empty())
        p = full->GetParts().back();
    else
        p.SetDefaults();
    for (auto& e : p.tracks)
        e = TPartTrack {};
    p.trackCount = 1;
    p.tracks[0].trackId = full->GetTracks()[track].uniqueId;
    p.tracks[0].unisonType[0] = 1;
    p.SetName (full->GetTracks()[track].GetName());
    for (auto& name : p.trackNames)
        name = {};
    int part = 0, entry = 0;
    // From the master row the new part goes to the front, from a part's row directly after that
    // part: any row of part 1 gives index 2.
    const int at = selectedRow == 0 ? 0 : RowToEntry (selectedRow, part, entry) ? part + 1 : (int) full->GetParts().size();
    // The part documents are indexed by part: they go before the list changes.
    ShowFullFirst();
    full->InsertPart (at, p);
    full->MarkChanged();
    SelectRow (EntryToRow (at, 0));
    return true;
}

// Appends a track to the selected part. The slot is reset before use so that nothing from an
// earlier instrument stays in it, and the count goes up before RebuildName so the new name is
// included. A track already in the part is not refused.
bool CPartsPanel::AddInstrument (int track)
{
    auto* full = Full();
    int part = 0, entry = 0;
    if (full == nullptr || ! RowToEntry (selectedRow, part, entry) || track < 0 || track >= full->GetTracks().Count())
        return false;
    auto& p = full->GetParts()[(size_t) part];
    if (p.trackCount >= 7)
        return false;
    auto& e = p.tracks[p.trackCount];
    e = TPartTrack {};
    e.unisonType[0] = 1;
    e.trackId = full->GetTracks()[track].uniqueId;
    p.trackNames[p.trackCount] = {};
    ++p.trackCount;
    RebuildName (p);
    full->MarkChanged();
    Select (selectedRow);
    ShowRowView (true);
    return true;
}

// Removes the selected instrument, or the whole part when it is the last one. On the first row of
// a part with several instruments just the first instrument goes, and the next takes its place.
bool CPartsPanel::DeleteSelected()
{
    auto* full = Full();
    int part = 0, entry = 0;
    if (full == nullptr || ! RowToEntry (selectedRow, part, entry))
        return false;
    auto& p = full->GetParts()[(size_t) part];
    if (p.trackCount <= 1)
    {
        // The views show the full score before any part document goes.
        ShowFullFirst();
        auto* documents = LayoutPanels().partDocuments ? LayoutPanels().partDocuments (*full) : nullptr;
        if (! DeletePart (*full, part, documents))
            return false;
        // A part this short has one row, so the row above is the previous part's last instrument
        // or the master score.
        SelectRow (selectedRow - 1);
        return true;
    }
    // Tracks and their names shift together to stay paired. Deleting entry 1 of three moves entry
    // 2 into slot 1, clears slot 2 and leaves a count of 2.
    for (int i = entry; i < p.trackCount - 1; ++i)
    {
        p.tracks[i] = p.tracks[i + 1];
        p.trackNames[i] = p.trackNames[i + 1];
    }
    p.tracks[p.trackCount - 1] = TPartTrack {};
    p.trackNames[p.trackCount - 1] = {};
    --p.trackCount;
    RebuildName (p);
    full->MarkChanged();
    Select (entry > 0 ? selectedRow - 1 : selectedRow);
    ShowRowView (true);
    return true;
}

// A later instrument row moves within its part; the first row moves the whole part. An instrument
// moved up from entry 1 becomes the first row, so a further Up moves the part. Returns false at
// either end, and otherwise the selection follows what was moved.
bool CPartsPanel::MoveSelected (bool up)
{
    auto* full = Full();
    int part = 0, entry = 0;
    if (full == nullptr || ! RowToEntry (selectedRow, part, entry))
        return false;
    const auto parts = full->GetParts();
    auto& p = parts[(size_t) part];
    if (entry > 0)
    {
        const int other = up ? entry - 1 : entry + 1;
        if (other < 0 || other >= p.trackCount)
            return false;
        std::swap (p.tracks[entry], p.tracks[other]);
        std::swap (p.trackNames[entry], p.trackNames[other]);
        RebuildName (p);
        full->MarkChanged();
        Select (EntryToRow (part, other));
        ShowRowView (true);
        return true;
    }
    const int other = up ? part - 1 : part + 1;
    if (other < 0 || other >= (int) parts.size())
        return false;
    ShowFullFirst();
    std::swap (parts[(size_t) part], parts[(size_t) other]);
    full->MarkChanged();
    SelectRow (EntryToRow (other, 0));
    return true;
}

// Ids are the track index plus one, so subtracting one turns a dismissed menu's 0 into -1, which
// the callers test for.
int CPartsPanel::ChooseTrack (juce::Component& beside)
{
    auto* full = Full();
    if (full == nullptr)
        return -1;
    juce::PopupMenu menu;
    for (int t = 0; t < full->GetTracks().Count(); ++t)
        menu.addItem (t + 1, full->GetTracks()[t].GetName());
    return RunChooserMenu (menu, beside.getScreenBounds()) - 1;
}

void CPartsPanel::buttonClicked (juce::Button* button)
{
    if (Full() == nullptr)
        return;
    if (button == &createButton)
    {
        if (Full()->GetTracks().Count() > 1)
            if (const int t = ChooseTrack (createButton); t >= 0)
                CreatePart (t);
    }
    else if (button == &addButton)
    {
        if (const int t = ChooseTrack (addButton); t >= 0)
            AddInstrument (t);
    }
    else if (button == &deleteButton)
        DeleteSelected();
    else if (button == &printButton || button == &saveButton)
    {
        if (auto& perform = LayoutPanels().perform)
            perform (button == &printButton ? cmd::Print : cmd::Save);
    }
    else if (button == &upButton || button == &downButton)
        MoveSelected (button == &upButton);
    else if (button == &inches || button == &centimeters)
    {
        // The unit is kept in the full score's paper, in part mode too. The stored lengths do not
        // change; the fields are just converted again.
        auto paper = Full()->GetPaper();
        paper.numberSystem = button == &centimeters ? 1 : 0;
        Full()->SetPaper (paper);
        ShowPageSettings();
    }
    else if (button == &copyButton)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Page Settings to parts");
        menu.addItem (2, "Layout Settings to parts");
        if (const int chosen = RunChooserMenu (menu, copyButton.getScreenBounds()); chosen == 1 || chosen == 2)
            CopySettingsToParts (chosen == 2);
    }
    else if (button == &landscape || button == &portrait)
        SetOrientation (button == &landscape);
    else if (button == &sameMargins || button == &mirroredMargins)
        SetMarginType (button == &mirroredMargins);
    else
        for (auto* box : {&trackChords, &leftEdge, &clefs, &clefsTop, &keys, &keysTop, &systemsRow, &barsRow, &spread,
                          &multiRow})
            if (button == box)
                LayoutEdited (box, juce::ModifierKeys::currentModifiers.isCtrlDown());
}
} // namespace kantorel
