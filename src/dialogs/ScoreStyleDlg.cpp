#include "dialogs/ScoreStyleDlg.h"

#include "platform/AppFolders.h"
#include "settings/SettingsFiles.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
ScoreStyleHooks hooks;

bool RootIsScoreStyle (const juce::File& file)
{
    juce::String why;
    auto tree = XmlTree::FromFile (file, why, kSettingsXmlLimits);
    return tree != nullptr && tree->hasTagName ("ScoreStyle");
}

void Report (const juce::String& title, const juce::String& message)
{
    if (hooks.showMessage)
        hooks.showMessage (title, message);
    else
        ShowMessageBox (title, message);
}
} // namespace

ScoreStyleHooks& ScoreStyles() { return hooks; }

juce::File GetScoreStylesFolder()
{
    auto folder = GetLibrariesFolder ("Score Styles");
    if (folder == juce::File() || ! folder.isDirectory())
        folder = GetLibrariesFolder (juce::String());
    return folder;
}

juce::Array<juce::File> ListScoreStyleFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (folder == juce::File() || ! folder.isDirectory())
        return files;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
        if (RootIsScoreStyle (f))
            files.add (f);
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFileName().compareNatural (b.getFileName()) < 0; });
    return files;
}

CHSDlg::CHSDlg (CScore& s, const juce::File& folder) : CDialog ("Choose Score Style"), score (s.GetFullScore())
{
    SetDialogSize (450, 330);
    BuildControls();
    for (const auto& f : ListScoreStyleFiles (folder))
    {
        styleList.items.add (f.getFileNameWithoutExtension());
        stylePaths.add (f.getFullPathName());
    }
    addAndMakeVisible (styleList);
    styleList.setBounds (10, 10, 150, 260);
    styleList.setColour (juce::ListBox::backgroundColourId, juce::Colours::white.withAlpha (0.1f));
    styleList.updateContent();
    AddButton (&fontsBox, this, {180, 10, 180, 16}, true, "Load Text Fonts");
    AddButton (&engraverBox, this, {180, 28, 180, 16}, true, "Load Engraver Settings");
    AddButton (&spacingBox, this, {180, 46, 180, 16}, true, "Load Note Spacing");
    if (! stylePaths.isEmpty())
        styleList.selectRow (0);
    lastTask = score.GetCurrentTask();
    previewTask = std::make_unique<CStyleTask>();
    if (! previewTask->Begin (&score, "Score Style") || ! previewTask->SaveAll())
        previewTask.reset();
    score.SetCurrentTask (lastTask);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

CHSDlg::~CHSDlg()
{
    RestorePreview();
    previewTask.reset();
    score.SetCurrentTask (lastTask);
}

TStyleLoads CHSDlg::Loads() const
{
    return {fontsBox.getToggleState(), engraverBox.getToggleState(), spacingBox.getToggleState()};
}

juce::String CHSDlg::SelectedPath() const
{
    const int row = styleList.getSelectedRow();
    return row >= 0 && row < stylePaths.size() ? stylePaths[row] : juce::String();
}

void CHSDlg::RestorePreview()
{
    if (previewTask != nullptr && previewTask->IsChanged())
    {
        previewTask->Restore();
        previewTask->SetChanged (false);
        score.SetCurrentTask (lastTask);
    }
}

void CHSDlg::Preview (int row)
{
    RestorePreview();
    if (row < 0 || row >= stylePaths.size() || previewTask == nullptr)
        return;
    const juce::File file (stylePaths[row]);
    TScoreStyle style;
    juce::String why;
    if (! ReadScoreStyleFile (file, style, why))
        return;
    // The preview never switches the music font; the load does.
    style.fontType.reset();
    if (ApplyScoreStyle (score, style, Loads()))
        previewTask->SetChanged();
    if (hooks.changed)
        hooks.changed (score);
}

void CHSDlg::handleCommandMessage (int row) { Preview (row); }

bool RunChooseScoreStyleDialog (CScore& score, juce::String& path, TStyleLoads& loads)
{
    CHSDlg dialog (score, GetScoreStylesFolder());
    dialog.fontsBox.setToggleState (loads.fonts, juce::dontSendNotification);
    dialog.engraverBox.setToggleState (loads.engraver, juce::dontSendNotification);
    dialog.spacingBox.setToggleState (loads.spacing, juce::dontSendNotification);
    const int result = dialog.RunWithTitle ("Choose Score Style");
    dialog.RestorePreview();
    if (hooks.changed)
        hooks.changed (score.GetFullScore());
    if (result <= 0)
        return false;
    path = dialog.SelectedPath();
    loads = dialog.Loads();
    return true;
}

void SaveScoreStyleAs (CScore& shown)
{
    const auto folder = GetScoreStylesFolder();
    auto file = hooks.chooseSaveFile ? hooks.chooseSaveFile ("Save Score Style As", folder)
                                     : ChooseSettingsFileToSave ("Save Score Style As", folder);
    if (file == juce::File())
        return;
    SaveScoreStyleFile (shown, file.withFileExtension (".xml"));
}

void LoadScoreStyleCommand (CScore& shown)
{
    juce::String path;
    TStyleLoads loads;
    const bool chosen = hooks.chooseStyle ? hooks.chooseStyle (shown, path, loads)
                                          : RunChooseScoreStyleDialog (shown, path, loads);
    if (! chosen || path.isEmpty())
        return;
    juce::String why;
    bool changed = false;
    if (! LoadScoreStyle (shown, juce::File (path), loads, why, &changed))
    {
        Report ("Load Score Style", why);
        return;
    }
    if (changed && hooks.changed)
        hooks.changed (shown.GetFullScore());
}
} // namespace kantorel
