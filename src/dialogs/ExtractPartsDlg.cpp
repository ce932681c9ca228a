/*
 * Writes ticked parts of a full score as separate files and runs the dialog that gathers the
 * choices. RunExtractPartsDialog opens the dialog on the full score; Done leads through
 * buttonClicked and Confirm to ExtractPartsToFolder, which names, extracts and saves one part
 * after another. The folder and pattern are read from the score when the dialog is built and
 * stored back in it as they are accepted. Messages and the folder choice pass through one shared
 * set of hooks, falling back to the real message box and folder chooser when a hook is not set.
 */
#include "dialogs/ExtractPartsDlg.h"

#include "exchange/PartExtraction.h"
#include "files/ScoreFile.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "platform/AppFolders.h"
#include "widgets/WidgetState.h"

#include <set>

namespace kantorel
{
namespace
{
ExtractPartsHooks hooks;

// First line of the first title block; a title of blanks only also becomes "Title", since the text
// is trimmed before the test.
juce::String TitleOf (const CScore& full)
{
    const auto title = full.GetTitleBlock (0).GetLine (0).trim();
    return title.isNotEmpty() ? title : juce::String ("Title");
}

// Empty when the score has no part list or the index lies outside it, so "%p" can expand to
// nothing.
juce::String PartName (const CScore& full, int part)
{
    return full.HasPartList() && part >= 0 && part < (int) full.GetParts().size() ? full.GetParts()[(size_t) part].name
                                                                                   : juce::String();
}

void Report (const juce::String& title, const juce::String& message)
{
    if (hooks.showMessage)
        hooks.showMessage (title, message);
    else
        ShowMessageBox (title, message);
}
} // namespace

ExtractPartsHooks& ExtractPartsDialog() { return hooks; }

bool PatternNamesEachPart (const juce::String& pattern)
{
    return pattern.contains ("%p") || pattern.contains ("%i");
}

namespace
{
// Expands without checking the pattern, so the dialog can also show an example for a pattern that
// Done refuses. With the title "Suite", "%t-P%i-%p" gives "Suite-P2-Oboe" for part index 1 named
// "Oboe".
juce::String ExpandPattern (const CScore& full, const juce::String& pattern, int part)
{
    juce::String out;
    for (auto p = pattern.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // A "%" at the very end has no key after it and is copied as it stands; reading on would
        // step past the end of the text.
        if (c != '%' || p.isEmpty())
        {
            out << juce::String::charToString (c);
            continue;
        }
        const auto k = p.getAndAdvance();
        if (k == 'f')
            out << full.GetDocName ({}, -1);
        else if (k == 't')
            out << TitleOf (full);
        else if (k == 'p')
            out << PartName (full, part);
        else if (k == 'i')
            out << (part + 1);
        else
            out << juce::String::charToString (k);
    }
    return out;
}
} // namespace

// The result is the raw expansion: characters a file name may not hold, over-long names and
// duplicates are dealt with in ExtractPartsToFolder.
juce::String BuildPartFileName (const CScore& full, const juce::String& pattern, int part)
{
    if (! PatternNamesEachPart (pattern))
        return {};
    return ExpandPattern (full, pattern, part);
}

// Each ticked part ends either in written or as one line in failures, and a failing part does not
// stop the ones after it. A bad pattern or a folder that cannot be made ends the run before
// anything is extracted.
TExtractResult ExtractPartsToFolder (CScore& full, const juce::File& folder, const juce::String& pattern,
                                     const std::vector<bool>& chosen)
{
    TExtractResult result;
    if (! PatternNamesEachPart (pattern))
    {
        result.failures.add ("The file-name pattern must hold \"%p\" or \"%i\", so that each part gets a file of its own.");
        return result;
    }
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
    {
        result.failures.add ("The folder \"" + folder.getFullPathName() + "\" could not be made.");
        return result;
    }
    std::set<juce::String> taken;
    // Remembered before the first extraction so that it can be put back after the loop; the early
    // returns above have changed nothing yet.
    auto* shown = Model().shownScore;
    const int count = full.GetPartCount();
    // Parts beyond the end of a shorter chosen list count as not ticked.
    for (int part = 0; part < count && part < (int) chosen.size(); ++part)
    {
        if (! chosen[(size_t) part])
            continue;
        juce::String base = juce::File::createLegalFileName (BuildPartFileName (full, pattern, part)).trim();
        // Reached for example with the pattern "%p" and an unnamed third part, which is then saved
        // as "Part 3".
        if (base.isEmpty())
            base = "Part " + juce::String (part + 1);
        // Cut long names on whole characters so that the file name stays within 250 bytes.
        while (base.getNumBytesAsUTF8() > 240)
            base = base.dropLastCharacters (1);
        juce::File target = folder.getChildFile (base + ".kntx");
        // Only names used in this run and existing folders lead to a number; a plain file left by
        // an earlier run does not. Two parts named "Violin" under "%p" become "Violin.kntx" and
        // "Violin (2).kntx".
        for (int n = 2; taken.count (target.getFullPathName()) != 0 || target.isDirectory(); ++n)
            target = folder.getChildFile (base + " (" + juce::String (n) + ").kntx");
        // Reserved before the extraction, so a part that fails still keeps its name and the
        // numbering of later parts does not depend on the outcome.
        taken.insert (target.getFullPathName());
        CPartDocuments documents;
        if (! ExtractParts (full, documents, part) || documents.Get (part) == nullptr)
        {
            result.failures.add ("The part \"" + PartName (full, part) + "\" could not be extracted.");
            continue;
        }
        const auto saved = CScoreFile::SaveXml (*documents.Get (part), target.getFullPathName());
        if (saved.failed())
            result.failures.add ("\"" + target.getFullPathName() + "\" could not be written: " + saved.getErrorMessage());
        else
            result.written.add (target);
        documents.Free();
    }
    // The part documents made here are gone again; what was shown is shown (the command
    // runs on the full score, so no part document the owner keeps was touched).
    Model().shownScore = shown;
    return result;
}

CExtractDlg::CExtractDlg (CScore& s) : CDialog ("Extract parts"), full (s.GetFullScore())
{
    SetDialogSize (520, 520);
    BuildControls();
    const int parts = full.GetPartCount();
    // These boxes are never added to the dialog as components; they only hold the tick of each
    // row, which PaintTableCell draws and TableCellClicked flips. Their index is the part index.
    for (int i = 0; i < parts; ++i)
    {
        auto box = std::make_unique<CCheckBox>();
        box->setToggleState (true, juce::dontSendNotification);
        boxes.push_back (std::move (box));
    }
    AddStaticText (&selectLabel, {20, 10, 150, 19}, true, "Select parts to extract:", juce::Justification::centredLeft);
    addAndMakeVisible (table);
    table.owner = this;
    table.setBounds (16, 30, 400, 200);
    table.numRows = parts;
    table.table.getHeader().addColumn ({}, 1, 40, 40, 40);
    table.table.getHeader().addColumn ({}, 2, 180, 50, 500);
    table.table.setHeaderHeight (0);
    table.table.updateContent();
    // Bottom edge of the table (30 + 200); the controls below are placed relative to it.
    const int b = 230;
    AddButton (&checkAll, this, {120, b + 10, 90, 21}, true, "Check all");
    AddButton (&checkNone, this, {220, b + 10, 90, 21}, true, "Check none");
    AddGroupBox (&namesGroup, {16, b + 50, 470, 190}, false, "File Names");
    AddStaticText (&folderLabel, {24, b + 70, 70, 21}, true, "Folder:", juce::Justification::centredLeft);
    // The stored folder comes first, then the folder of the score's own file, then the documents
    // folder. Paths that are not absolute are passed over, because juce::File expects a full path.
    folder = full.GetExtractPath().isNotEmpty() && juce::File::isAbsolutePath (full.GetExtractPath()) ? juce::File (full.GetExtractPath())
             : full.GetFilePath().isNotEmpty() && juce::File::isAbsolutePath (full.GetFilePath())   ? juce::File (full.GetFilePath()).getParentDirectory()
                                                                                          : GetDocumentsFolder();
    AddButton (&folderButton, this, {98, b + 71, 372, 19}, true, folder.getFullPathName());
    AddStaticText (&patternLabel, {24, b + 100, 150, 19}, true, "Generate part names using:", juce::Justification::centredLeft);
    addAndMakeVisible (pattern);
    pattern.setBounds (178, b + 100, 292, 19);
    pattern.setText (full.GetExtractNames().isNotEmpty() ? full.GetExtractNames() : juce::String (kDefaultExtractPattern), false);
    pattern.onTextChange = [this] { UpdateExample(); };
    const char* keys[4] = {"%f", "%t", "%p", "%i"};
    const char* texts[4] = {"Score file name", "Score title", "Part name", "Part number"};
    for (int i = 0; i < 4; ++i)
    {
        AddStaticText (&legendKeys[i], {30, b + 120 + 20 * i, 20, 19}, true, keys[i], juce::Justification::centredLeft);
        AddStaticText (&legendTexts[i], {54, b + 120 + 20 * i, 150, 19}, true, juce::String (" - ") + texts[i],
                       juce::Justification::centredLeft);
    }
    AddStaticText (&example, {16, b + 210, 454, 19}, true, {}, juce::Justification::centred);
    // The pattern was set without a change message, so the first example has to be made here.
    UpdateExample();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

CExtractDlg::~CExtractDlg() = default;

// Shows the first part's name as expanded, before it is made legal, shortened or numbered.
void CExtractDlg::UpdateExample()
{
    example.setText ("Eg. " + ExpandPattern (full, pattern.getText(), 0), juce::dontSendNotification);
}

std::vector<bool> CExtractDlg::Chosen() const
{
    std::vector<bool> chosen;
    for (const auto& box : boxes)
        chosen.push_back (box->getToggleState());
    return chosen;
}

void CExtractDlg::PaintTableCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (row < 0 || row >= (int) boxes.size())
        return;
    if (columnId == 1)
    {
        const auto& box = *boxes[(size_t) row];
        // Centres a 14-pixel box in the row: a row 22 high puts its top at 4. The left edge, 10,
        // must match the range tested in TableCellClicked.
        const juce::Rectangle<float> r (10.0f, (float) (height - 14) / 2.0f, 14.0f, 14.0f);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (r, 2.0f, 1.0f);
        if (box.getToggleState())
        {
            juce::Path tick;
            tick.startNewSubPath (r.getX() + 3.0f, r.getCentreY());
            tick.lineTo (r.getX() + 6.0f, r.getBottom() - 3.0f);
            tick.lineTo (r.getRight() - 3.0f, r.getY() + 3.0f);
            g.strokePath (tick, juce::PathStrokeType (2.0f));
        }
    }
    else if (columnId == 2)
    {
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        g.drawText (PartName (full, row), 2, 0, width - 4, height - 5, juce::Justification::bottomLeft, true);
    }
}

void CExtractDlg::TableCellClicked (int row, int columnId, int x, int, const juce::ModifierKeys&)
{
    // Accepts x from 10 to 26, two pixels beyond the drawn box's right edge at 24.
    if (columnId == 1 && row >= 0 && row < (int) boxes.size() && x >= 10 && x <= 10 + 16)
    {
        auto& box = *boxes[(size_t) row];
        box.setToggleState (! box.getToggleState(), juce::dontSendNotification);
        table.repaint();
    }
}

// False keeps the dialog open. True means the extraction ran, even if some parts failed, as those
// are reported here in one message; with nothing ticked it also returns true.
bool CExtractDlg::Confirm()
{
    const auto text = pattern.getText();
    if (! PatternNamesEachPart (text))
    {
        Report ("Extract parts", "The file-name pattern must hold \"%p\" or \"%i\", so that each part gets a file of its own.");
        return false;
    }
    // Stored only once the pattern is accepted, and before the extraction, so it is kept even when
    // writing fails.
    full.SetExtractNames (text);
    result = ExtractPartsToFolder (full, folder, text, Chosen());
    if (! result.failures.isEmpty())
        Report ("Extract parts", result.failures.joinIntoString ("\n"));
    return true;
}

void CExtractDlg::buttonClicked (juce::Button* button)
{
    if (button == &checkAll || button == &checkNone)
    {
        for (auto& box : boxes)
            box->setToggleState (button == &checkAll, juce::dontSendNotification);
        table.repaint();
        return;
    }
    if (button == &folderButton)
    {
        juce::File chosen;
        if (hooks.chooseFolder)
            chosen = hooks.chooseFolder (folder);
        else
        {
            juce::FileChooser chooser ("Choose Folder", folder);
            if (chooser.browseForDirectory())
                chosen = chooser.getResult();
        }
        // An empty file means the choice was cancelled, and the old folder stays. A new one is
        // stored in the score at once, not on Done.
        if (chosen != juce::File())
        {
            folder = chosen;
            folderButton.setButtonText (folder.getFullPathName());
            full.SetExtractPath (folder.getFullPathName());
        }
        return;
    }
    // Done is handled here and not passed to the base class, so that a refused pattern leaves the
    // dialog open for correction.
    if (button == &doneButton)
    {
        if (Confirm())
            EndModal (1);
        return;
    }
    CDialog::buttonClicked (button);
}

void RunExtractPartsDialog (CScore& shown)
{
    auto& full = shown.GetFullScore();
    if (full.GetPartCount() == 0)
    {
        Report ("Extract parts", "The score has no parts to extract.");
        return;
    }
    CExtractDlg dialog (full);
    dialog.RunWithTitle ("Extract parts");
}
} // namespace kantorel
