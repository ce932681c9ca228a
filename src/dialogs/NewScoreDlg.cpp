/*
 * Collects what the user wants to start from, either a template with settings for a new score or a
 * file to open, import or reopen, and hands back the mode and the chosen file. Controls and the
 * shared NewScore() state are kept in step: SetMode picks the page, ChooseEntry the file, and
 * ApplyCreateSettings copies the create page into the record and on to the preview. The preview,
 * side panels and alert are reached through hooks that may be empty. The recent files list is
 * changed live, so Cancel puts back a copy taken in BuildControls, which must run before the
 * dialog is shown.
 */
#include "dialogs/NewScoreDlg.h"

#include "platform/AppFolders.h"
#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "widgets/Theme.h"

namespace kantorel
{
NewScoreServices& NewScoreHooks()
{
    static NewScoreServices services;
    return services;
}

namespace
{
juce::RecentlyOpenedFilesList& Recent()
{
    return Settings().recentFiles;
}

juce::StringArray RecentPaths()
{
    juce::StringArray paths;
    for (int i = 0; i < Recent().getNumFiles(); ++i)
        paths.add (Recent().getFile (i).getFullPathName());
    return paths;
}

// addFile puts a file at the top of the list, so the paths go in from last to first: A, B, C is
// added as C, B, A and reads A, B, C again. The limit is set first, since it cuts the list while
// files are added.
void SetRecent (const juce::StringArray& paths, int max)
{
    Recent().clear();
    Recent().setMaxNumberOfItems (max);
    for (int i = paths.size(); --i >= 0;)
        Recent().addFile (juce::File (paths[i]));
}

void PaintRow (juce::Graphics& g, const juce::String& text, int indent, int w, int h, bool selected, bool shade)
{
    if (selected)
    {
        g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::HiliteTop), 0.0f, 0.0f,
                                                 ThemeColour (ThemeRole::HiliteBottom), 0.0f, (float) h, false));
        g.fillRect (0, 0, w, h);
    }
    else if (shade)
    {
        g.setColour (ThemeColour (ThemeRole::BoxBack).withAlpha (0.25f));
        g.fillRect (0, 0, w, h);
    }
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (UIFont ((float) h * 0.75f));
    g.drawText (text, indent, 0, w - indent, h, juce::Justification::centredLeft, true);
}
} // namespace

// ---------------------------------------------------------------------------------------

CNewScoreDlg::CTemplatePane::CTemplatePane (CNewScoreDlg& o, int w) : owner (o), which (w)
{
    setModel (this);
    setRowHeight (18);
}

// Row n of names belongs to row n of paths, so both are replaced together. The selection is
// dropped because its row number would now point at another file.
void CNewScoreDlg::CTemplatePane::Fill (const juce::StringArray& n, const juce::StringArray& p)
{
    names = n;
    paths = p;
    updateContent();
    deselectAllRows();
    repaint();
}

void CNewScoreDlg::CTemplatePane::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected)
{
    PaintRow (g, names[row], 3, w, h, selected, shaded && (row % 2) == 1);
}

void CNewScoreDlg::CTemplatePane::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (e.mods.isLeftButtonDown() || !e.mods.isPopupMenu())
        owner.ChooseEntry (which, row);
}

// Chooses the row first, so that ClickDone finds it selected.
void CNewScoreDlg::CTemplatePane::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    owner.ChooseEntry (which, row);
    owner.ClickDone();
}

CNewScoreDlg::CFolderPane::CFolderPane (CNewScoreDlg& o) : owner (o)
{
    setModel (this);
    setRowHeight (18);
}

void CNewScoreDlg::CFolderPane::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected)
{
    auto* e = owner.folderRows[row];
    if (e == nullptr)
        return;
    // Level 2 gives an indent of 20: guide lines at 8 and 16, the folder square from 20, the
    // joining line from 27 to 31 and the name at 32.
    const int level = e->getIntAttribute ("level");
    const int indent = 8 * level + 4;
    PaintRow (g, e->getStringAttribute ("name"), indent + 12, w, h, selected, false);
    g.setColour (ThemeColour (ThemeRole::TreeArrow));
    for (int l = 1; l <= level; ++l)
        g.drawVerticalLine (8 * l, 0.0f, (float) h);
    if (e->getStringAttribute ("isFolder") == "1")
        g.drawRect (indent, h / 2 - 3, 7, 7);
    g.drawHorizontalLine (h / 2, (float) indent + 7.0f, (float) indent + 11.0f);
}

void CNewScoreDlg::CFolderPane::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    owner.ClickFolderRow (row);
}

void CNewScoreDlg::CDeleteBtn::paintButton (juce::Graphics& g, bool, bool)
{
    g.fillAll (juce::Colours::indianred);
    g.setColour (ThemeColour (ThemeRole::Text));
    const float w = (float) getWidth(), h = (float) getHeight();
    g.drawLine (2.0f, 2.0f, w - 2.0f, h - 2.0f);
    g.drawLine (w - 2.0f, 2.0f, 2.0f, h - 2.0f);
}

// ---------------------------------------------------------------------------------------

CNewScoreDlg::CNewScoreDlg() : CDialog ("New Score") {}

// The browsers are created in BuildControls and may be null. The dialog leaves their listener
// lists before its members go, and a preview still open is closed through the hook.
CNewScoreDlg::~CNewScoreDlg()
{
    ClosePreview();
    for (auto* browser : {openBrowser.get(), importBrowser.get()})
        if (browser != nullptr)
            browser->removeListener (this);
}

void CNewScoreDlg::BuildControls()
{
    SetDialogSize (880, 520);
    CDialog::BuildControls();
    auto& state = NewScore();
    auto& record = state.record;
    // The list and limit Cancel goes back to, taken before a delete button can shorten the list.
    recentCopy = RecentPaths();
    recentMax = Recent().getMaxNumberOfItems();
    if (!record.DefaultsSet())
        record.SetDefaults();
    // The hook gets false while the dialog is up, and true again from TryDone and Cancel.
    if (auto& panels = NewScoreHooks().sidePanels)
        panels (false);

    const int width = 880, height = 520;
    const bool withRecent = Recent().getNumFiles() > 0;
    // A button takes 170 pixels with its gap, so four start at (880 - 680) / 2 = 100 and three at
    // (880 - 510) / 2 = 185. Without recent files x is not moved on for button 1, and the others
    // close up.
    int x = withRecent ? (width - 680) / 2 : (width - 510) / 2;
    for (int i : {0, 1, 2, 3})
    {
        if (i == 1 && !withRecent)
        {
            modeButtons[1].setVisible (false);
            continue;
        }
        AddButton (&modeButtons[i], this, {x, 10, 160, 24}, true, modeButtons[i].getName());
        x += 170;
    }
    const auto left = juce::Justification::centredLeft;
    AddStaticText (&nameCaption, {20, height - 42, 100, 19}, true, "Name:", left);
    AddStaticText (&pathCaption, {20, height - 23, 100, 19}, true, "Path:", left);
    AddStaticText (&nameValue, {123, height - 42, width - 123, 19}, true, {}, left);
    AddStaticText (&pathValue, {123, height - 23, width - 123, 19}, true, {}, left);
    for (auto* l : {&nameCaption, &pathCaption, &nameValue, &pathValue})
        l->setVisible (false);

    // Create page.
    AddChild (&createPage, 0, 50, 824, 450);
    createPage.addAndMakeVisible (folders);
    folders.setBounds (28, 50, 190, 330);
    createPage.addAndMakeVisible (templates);
    templates.setBounds (232, 50, 190, 330);
    static const char* kTitles[] = {"Title", "Composer", "Copyright"};
    for (int i = 0; i < 3; ++i)
    {
        titleLabels[i].setText (kTitles[i], juce::dontSendNotification);
        createPage.addAndMakeVisible (titleLabels[i]);
        titleLabels[i].setBounds (464, 30 + 24 * i, 80, 19);
        createPage.addAndMakeVisible (titleEdits[i]);
        titleEdits[i].setBounds (554, 30 + 24 * i, 260, 19);
        titleEdits[i].setEditable (true);
        titleEdits[i].addListener (this);
    }
    // Loaded without notification, as labelTextChanged would copy half-filled controls back over
    // the record.
    titleEdits[0].setText (record.Title(), juce::dontSendNotification);
    titleEdits[1].setText (record.Composer(), juce::dontSendNotification);
    titleEdits[2].setText (record.Copyright(), juce::dontSendNotification);
    keyLabel.setText ("Key:", juce::dontSendNotification);
    createPage.addAndMakeVisible (keyLabel);
    keyLabel.setBounds (464, 136, 50, 19);
    createPage.addAndMakeVisible (keyPane);
    keyPane.setBounds (524, 136, 130, 80);
    keyPane.SetKey ((int) record.key);
    createPage.addAndMakeVisible (keyName);
    keyName.setBounds (664, 166, 150, 21);
    keyName.setButtonText (KeyNameOf (keyPane.Key()));
    keyName.addListener (this);
    meterLabel.setText ("Meter:", juce::dontSendNotification);
    createPage.addAndMakeVisible (meterLabel);
    meterLabel.setBounds (464, 240, 50, 19);
    createPage.addAndMakeVisible (meterButtons);
    meterButtons.setBounds (514, 236, 286, 26);
    meterButtons.selected = record.meter;
    meterButtons.addListener (this);
    for (auto* b : {(CButton*) &showTempo, (CButton*) &pickup})
    {
        createPage.addAndMakeVisible (b);
        b->addListener (this);
    }
    showTempo.setBounds (464, 272, 100, 16);
    showTempo.setToggleState (record.showTempo != 0, juce::dontSendNotification);
    pickup.setBounds (464, 296, 200, 16);
    pickup.setToggleState (record.pickup != 0, juce::dontSendNotification);
    createPage.addAndMakeVisible (tempoButtons);
    tempoButtons.setBounds (584, 268, 156, 26);
    tempoButtons.SetCellCount (6);
    tempoButtons.SetGlyphSet (1);
    tempoButtons.SetSelection (record.beatUnit);
    tempoButtons.SetDotted (record.dotted != 0);
    tempoButtons.addListener (this);
    createPage.addAndMakeVisible (tempo);
    tempo.setBounds (tempoButtons.getRight() + 20, 268, 50, 19);
    // The tempo is held in hundredths: 1000 to 30000 is 10.00 to 300.00, and 12000 is 120.00. The
    // upper end also fits the record's 16 bits.
    tempo.hundredths = true;
    tempo.SetRangeAndValue (record.tempo, 1000, 30000);
    tempo.addListener (this);
    const bool bravura = platform::findBundledFont ("Bravura") != nullptr;
    const juce::Point<int> fontAt[] = {{464, 358}, {464, 378}, {614, 358}};
    for (int i = 0; i < 3; ++i)
    {
        if (i == 2 && !bravura)
            continue;
        createPage.addAndMakeVisible (fonts[i]);
        fonts[i].setBounds (fontAt[i].x, fontAt[i].y, 200, 16);
        fonts[i].setToggleState (record.musicFont == i, juce::dontSendNotification);
        fonts[i].addListener (this);
    }
    ShowMusicFont (record.musicFont);
    createPage.addAndMakeVisible (atStartup);
    atStartup.setBounds (26, 402, 250, 16);
    atStartup.setToggleState (Prefs().NewDialog, juce::dontSendNotification);

    // Open, import and recent pages.
    AddChild (&openPage, 10, 50, 790, height - 100);
    openPage.addAndMakeVisible (openList);
    openList.setBounds (480, 20, 300, 378);
    AddChild (&importPage, 10, 50, 790, height - 100);
    importPage.addAndMakeVisible (importList);
    importList.setBounds (480, 20, 300, 378);
    {
        auto& s = NewScore();
        // Start folders come from the last use, or from the scores folder when none is stored. The
        // dialog starts listening after the browsers have their roots, so building them does not
        // call back into FillFileLists.
        openBrowser = std::make_unique<CBrowser> (juce::File (s.openFolder.isNotEmpty() ? s.openFolder : GetScoresFolder().getFullPathName()));
        importBrowser = std::make_unique<CBrowser> (juce::File (s.importFolder.isNotEmpty() ? s.importFolder : GetScoresFolder().getFullPathName()));
        openPage.addAndMakeVisible (*openBrowser);
        openBrowser->setBounds (10, 20, 450, height - 100);
        importPage.addAndMakeVisible (*importBrowser);
        importBrowser->setBounds (10, 20, 450, height - 72);
        openBrowser->addListener (this);
        importBrowser->addListener (this);
    }
    AddChild (&recentPage, 50, 50, width - 120, height - 100);
    for (int i = 0; i < 4; ++i)
    {
        recentPage.addAndMakeVisible (filters[i]);
        filters[i].setBounds (0, 10 + 18 * i, 200, 16);
        filters[i].setToggleState (state.recentFilter == i, juce::dontSendNotification);
        filters[i].addListener (this);
    }
    recentPage.addAndMakeVisible (recentList);
    recentList.shaded = true;
    recentList.setBounds ((width - 120 - 430) / 2, 20, 430, 380);
    for (auto* page : {&openPage, &importPage, &recentPage})
        page->setVisible (false);

    // The template tree; the folder "Basic" and its template "Piano".
    BuildTemplateTree (TemplatesFolder(), mainTree);
    // The rows are pointers to elements of mainTree, so the tree has to stay in place while they
    // are in use.
    folderRows = FolderRows (mainTree);
    folders.updateContent();
    for (int r = 0; r < folderRows.size(); ++r)
        if (folderRows[r]->getStringAttribute ("name") == "Basic")
        {
            // Opening the folder rebuilds folderRows, so the loop has to stop here.
            ClickFolderRow (r);
            break;
        }
    // indexOf gives -1 when there is no Piano, and the first template is taken instead.
    const int piano = templates.names.indexOf ("Piano");
    if (templates.names.size() > 0)
        templates.selectRow (piano >= 0 ? piano : 0);
    // The delete buttons are placed beside recentList, so its bounds have to be set by now.
    FillRecent();
    // Comes last because create mode previews the selected template and reads the controls back. A
    // remembered mode 1 falls back to 0 when there are no recent files.
    SetMode (state.lastMode == 1 && !withRecent ? 0 : state.lastMode);
}

void CNewScoreDlg::ClickFolderRow (int row)
{
    auto* e = folderRows[row];
    if (e == nullptr)
        return;
    if (e->getStringAttribute ("isFolder") == "1")
        e->setAttribute ("open", e->getIntAttribute ("open") == 1 ? 0 : 1);
    juce::StringArray names, paths;
    TemplateFiles (*e, names, paths);
    // Fill clears the template selection, so in create mode Done is refused until a template is
    // selected again.
    templates.Fill (names, paths);
    // Opening or closing changes which rows exist, so the list is made anew and the clicked
    // element is looked up by pointer, not by its old row.
    folderRows = FolderRows (mainTree);
    selectedFolder = folderRows.indexOf (e);
    folders.updateContent();
    // The first true stops the list from scrolling to the row.
    folders.selectRow (selectedFolder, true, true);
}

void CNewScoreDlg::SetMode (int m)
{
    mode = juce::jlimit (0, 3, m);
    NewScore().record.mode = (uint32_t) mode;
    NewScore().lastMode = mode;
    ClosePreview();
    for (int i = 0; i < 4; ++i)
        modeButtons[i].setToggleState (i == mode, juce::dontSendNotification);
    // The mode buttons' order is create, recent, open, import; the pages follow the mode.
    createPage.setVisible (mode == 0);
    recentPage.setVisible (mode == 1);
    openPage.setVisible (mode == 2);
    importPage.setVisible (mode == 3);
    chosenFile.clear();
    if (mode == 2 || mode == 3)
    {
        auto& s = NewScore();
        auto folder = mode == 2 ? s.openFolder : s.importFolder;
        if (folder.isEmpty())
            folder = GetScoresFolder().getFullPathName();
        FillFileLists (juce::File (folder));
    }
    // Switching closed the preview, so the selected template is chosen again to bring it back.
    // ApplyCreateSettings still runs on its own for the case where no preview opens, so that the
    // record matches the controls.
    if (mode == 0)
    {
        const int row = templates.getSelectedRow();
        if (row >= 0)
            ChooseEntry (0, row);
        ApplyCreateSettings();
    }
    ShowChosen();
}

// The folder is stored for the current mode alone, so open and import go back to their own when
// SetMode returns to them, although both trees show the same one meanwhile.
void CNewScoreDlg::FillFileLists (const juce::File& folder)
{
    auto& s = NewScore();
    if (mode == 2)
        s.openFolder = folder.getFullPathName();
    else if (mode == 3)
        s.importFolder = folder.getFullPathName();
    s.treeFolder = folder.getFullPathName();
    // Both trees show the folder; their root changes do not come back here.
    const juce::ScopedValueSetter<bool> guard (settingRoots, true);
    for (auto* browser : {openBrowser.get(), importBrowser.get()})
        if (browser != nullptr && folder.isDirectory() && browser->getRoot() != folder)
            browser->setRoot (folder);
    for (auto* list : {&openList, &importList})
    {
        juce::StringArray names, paths;
        for (const auto& f : ListFolderFiles (folder, list == &importList))
        {
            names.add (ListName (f));
            paths.add (f.getFullPathName());
        }
        list->Fill (names, paths);
    }
}

void CNewScoreDlg::browserRootChanged (const juce::File& root)
{
    // Without the test, setting one root would start FillFileLists again from inside itself.
    if (!settingRoots)
        FillFileLists (root);
}

// Rebuilds the filtered list and a delete button per row. The old buttons are destroyed here,
// which is why this must not run inside a click on one of them.
void CNewScoreDlg::FillRecent()
{
    const auto now = juce::Time::getCurrentTime();
    const int filter = NewScore().recentFilter;
    juce::StringArray names, paths;
    deleteButtons.clear();
    for (int i = 0; i < Recent().getNumFiles(); ++i)
    {
        const auto file = Recent().getFile (i);
        if (!RecentPasses (file.getLastModificationTime(), now, filter))
            continue;
        names.add (ListName (file));
        paths.add (file.getFullPathName());
        auto button = std::make_unique<CDeleteBtn>();
        // Position in the unfiltered list: if the filter drops entry 0, entry 1 is on row 0 but
        // its button keeps 1.
        button->recentIndex = i;
        button->addListener (this);
        const int row = names.size() - 1;
        recentPage.addAndMakeVisible (*button);
        button->setBounds (recentList.getRight() + 4, recentList.getY() + row * 18 + 1, 16, 16);
        deleteButtons.push_back (std::move (button));
    }
    recentList.Fill (names, paths);
}

// Works on the live list. The index is checked because the call arrives after the click, when the
// list may have changed.
void CNewScoreDlg::RemoveRecent (int recentIndex)
{
    if (recentIndex < 0 || recentIndex >= Recent().getNumFiles())
        return;
    const auto path = Recent().getFile (recentIndex).getFullPathName();
    auto paths = RecentPaths();
    paths.removeString (path);
    SetRecent (paths, Recent().getMaxNumberOfItems());
    FillRecent();
}

void CNewScoreDlg::ChooseEntry (int which, int row)
{
    // This order is not that of the modes: open is 1 here but mode 2, import is 2 here but mode 3,
    // and recent is 3 here but mode 1.
    CTemplatePane* lists[] = {&templates, &openList, &importList, &recentList};
    auto* list = lists[juce::jlimit (0, 3, which)];
    if (row < 0 || row >= list->paths.size())
        return;
    list->selectRow (row);
    // In create mode chosenFile is left alone, since TryDone takes the template from the
    // selection. Import files are chosen without a preview.
    if (mode == 0 && which == 0)
        Preview (juce::File (list->paths[row]));
    else if (mode != 0)
    {
        chosenFile = list->paths[row];
        if (mode == 1 || mode == 2)
            Preview (juce::File (chosenFile));
    }
    ShowChosen();
}

void CNewScoreDlg::ShowChosen()
{
    const bool show = mode != 0 && chosenFile.isNotEmpty();
    for (auto* l : {&nameCaption, &pathCaption, &nameValue, &pathValue})
        l->setVisible (show);
    if (show)
    {
        nameValue.setText (juce::File (chosenFile).getFileName(), juce::dontSendNotification);
        pathValue.setText (chosenFile, juce::dontSendNotification);
    }
}

// The old preview goes first, so at most one is open, and a file that cannot be previewed leaves
// none.
void CNewScoreDlg::Preview (const juce::File& file)
{
    ClosePreview();
    if (!IsPreviewable (file))
        return;
    if (auto& open = NewScoreHooks().openPreview)
        previewOpen = open (file);
    // The settings entered so far are carried over to the template just opened.
    if (previewOpen && mode == 0)
        ApplyCreateSettings();
}

void CNewScoreDlg::ClosePreview()
{
    if (!previewOpen)
        return;
    // Cleared before the hook runs, so a second call from inside it returns at once.
    previewOpen = false;
    if (auto& close = NewScoreHooks().closePreview)
        close();
}

void CNewScoreDlg::CopyIntoRecord()
{
    auto& r = NewScore().record;
    r.SetTitle (titleEdits[0].getText());
    r.SetComposer (titleEdits[1].getText());
    r.SetCopyright (titleEdits[2].getText());
    r.meter = meterButtons.selected;
    r.key = (uint32_t) keyPane.Key();
    r.tempo = (uint16_t) tempo.GetValue();
    r.dotted = tempoButtons.dotted ? 1 : 0;
    r.beatUnit = tempoButtons.selected;
    r.pickup = pickup.getToggleState() ? 1 : 0;
    r.showTempo = showTempo.getToggleState() ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        if (fonts[i].getToggleState())
            r.musicFont = i;
    Prefs().NewDialog = atStartup.getToggleState();
}

void CNewScoreDlg::ChooseKey()
{
    const auto centre = keyName.getScreenBounds().getCentre();
    const int chosen = RunChooseKey ({centre.x, centre.y, 1, 1}, keyPane.Key(), keyPane.MusicFamily());
    if (chosen < 0)
        return;
    keyPane.SetKey (chosen);
    keyName.setButtonText (KeyNameOf (chosen));
    ApplyCreateSettings();
}

void CNewScoreDlg::ShowMusicFont (int font)
{
    // The previews take the music font the radios choose.
    static constexpr const char* kFamilies[] = {"VardeloU", "Vardelo GrooveU", "Bravura"};
    const juce::String family = kFamilies[juce::jlimit (0, 2, font)];
    keyPane.SetMusicFamily (family);
    meterButtons.musicFamily = family;
    meterButtons.repaint();
}

void CNewScoreDlg::ApplyCreateSettings()
{
    CopyIntoRecord();
    if (previewOpen)
        if (auto& apply = NewScoreHooks().applyToPreview)
            apply (NewScore().record);
}

bool CNewScoreDlg::TryDone()
{
    if (auto& panels = NewScoreHooks().sidePanels)
        panels (true);
    ClosePreview();
    CopyIntoRecord();
    // The template is read from the current selection, so a selection cleared by a folder click
    // gives no file.
    if (mode == 0)
    {
        const int row = templates.getSelectedRow();
        chosenFile = row >= 0 && row < templates.paths.size() ? templates.paths[row] : juce::String();
    }
    // With nothing chosen, the alert hook or else the default alert sound is used, and the dialog
    // stays open.
    if (chosenFile.isEmpty())
    {
        if (auto& alert = NewScoreHooks().alert)
            alert();
        else
            juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();
        return false;
    }
    EndModal (1);
    return true;
}

// Sends a close with 0 that did not come from Cancel through it, so the recent files and side
// panels are put back on that route as well. The cancelled flag lets Cancel's own call pass;
// without it the two would call each other without end.
void CNewScoreDlg::EndModal (int result)
{
    if (result == 0 && !cancelled)
    {
        Cancel();
        return;
    }
    CDialog::EndModal (result);
}

void CNewScoreDlg::Cancel()
{
    cancelled = true;
    ClosePreview();
    // The startup setting is kept even on Cancel, unlike changes to the recent list.
    Prefs().NewDialog = atStartup.getToggleState();
    SetRecent (recentCopy, recentMax);
    if (auto& panels = NewScoreHooks().sidePanels)
        panels (true);
    EndModal (0);
}

void CNewScoreDlg::buttonClicked (juce::Button* button)
{
    if (button == &doneButton)
    {
        TryDone();
        return;
    }
    if (button == &cancelButton)
    {
        Cancel();
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (button == &modeButtons[i])
        {
            SetMode (i);
            return;
        }
    for (int i = 0; i < 4; ++i)
        if (button == &filters[i])
        {
            NewScore().recentFilter = i;
            for (int j = 0; j < 4; ++j)
                filters[j].setToggleState (j == i, juce::dontSendNotification);
            FillRecent();
            return;
        }
    for (auto& d : deleteButtons)
        if (button == d.get())
        {
            const int index = d->recentIndex;
            // Removal waits for the message loop because FillRecent destroys the button whose
            // click is still being handled. The index is copied beforehand, and SafePointer turns
            // null if the dialog has gone by then.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<CNewScoreDlg> (this), index] {
                if (safe != nullptr)
                    safe->RemoveRecent (index);
            });
            return;
        }
    if (button == &keyName)
    {
        ChooseKey();
        return;
    }
    for (int i = 0; i < 3; ++i)
        if (button == &fonts[i])
        {
            for (int j = 0; j < 3; ++j)
                fonts[j].setToggleState (j == i, juce::dontSendNotification);
            // No return here: the font goes on to the record and the preview through
            // ApplyCreateSettings below.
            ShowMusicFont (i);
        }
    // The row of cells is one button, so the cell is found from the mouse position.
    if (button == &tempoButtons)
        tempoButtons.ClickAt (tempoButtons.getMouseXYRelative());
    if (button == &meterButtons)
        meterButtons.ClickAt (meterButtons.getMouseXYRelative());
    ApplyCreateSettings();
}

// A title goes to the preview by its own hook, with the number kKinds pairs with the field, and
// not through applyToPreview. The record is filled whether or not a preview is open.
void CNewScoreDlg::labelTextChanged (juce::Label* label)
{
    static constexpr int kKinds[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i)
        if (label == &titleEdits[i])
        {
            CopyIntoRecord();
            if (auto& set = NewScoreHooks().setPreviewTitle; set && previewOpen)
                set (titleEdits[i].getText(), kKinds[i]);
            return;
        }
    if (label == &tempo)
        ApplyCreateSettings();
}

// mode and chosen are written on result 1 alone and keep the caller's values otherwise. TryDone,
// which ends the dialog with 1, has refused an empty file by then.
bool RunNewScoreDialog (int& mode, juce::File& chosen)
{
    CNewScoreDlg dialog;
    dialog.BuildControls();
    if (dialog.RunWithTitle ("New Score") != 1)
        return false;
    mode = dialog.Mode();
    chosen = juce::File (dialog.chosenFile);
    return true;
}
} // namespace kantorel
