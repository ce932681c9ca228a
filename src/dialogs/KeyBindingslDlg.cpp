/*
 * Runs JUCE's key-mapping editor directly on the live mapping set and undoes the edits if the
 * dialog isn't confirmed. The constructor stores all mappings as XML, and RunKeyBindingsDialog
 * restores them for every result but 1. InstallKeyBindingsDialog registers a command handler that
 * fetches the set, runs the dialog and, on Done, writes the preferences.
 */
#include "dialogs/KeyBindingslDlg.h"

#include "settings/KeyMappingsXml.h"
#include "settings/Preferences.h"
#include "widgets/Theme.h"

namespace kantorel
{
// The false leaves out the framework's own reset button, since the dialog has its own.
CKeyMapEditor::CKeyMapEditor (juce::KeyPressMappingSet& m) : juce::KeyMappingEditorComponent (m, false) {}

// Returns a reference to one shared function, so a caller can assign its own answer, which then
// holds for later dialogs too.
std::function<bool()>& CKeyBindingslDlg::AskReset()
{
    static std::function<bool()> ask; // a test's answer; empty: the alert box
    return ask;
}

CKeyBindingslDlg::CKeyBindingslDlg (juce::KeyPressMappingSet& m) : CDialog ("Edit Key Bindings"), mappings (m)
{
    constexpr int w = 570, h = 650;
    SetDialogSize (w, h);
    BuildControls();
    // Must be taken before the editor can change anything, or Cancel would bring back edited keys.
    snapshot = mappings.createXml (false); // all mappings, not only the changes
    editor = std::make_unique<CKeyMapEditor> (mappings);
    editor->setColours (ThemeColour (ThemeRole::HiliteTop).withAlpha (0.25f), ThemeColour (ThemeRole::Text));
    editor->setLookAndFeel (&scrollLook);
    AddChild (editor.get(), 10, 10, 440, h - 46);
    AddButton (&resetButton, this, {editor->getRight() - 120, h - 31, 120, 21}, true, "Reset Settings");
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CKeyBindingslDlg::buttonClicked (juce::Button* button)
{
    if (button == &resetButton)
    {
        const auto& ask = AskReset();
        const bool reset = ask ? ask()
                               : juce::AlertWindow::showOkCancelBox (
                                   juce::MessageBoxIconType::NoIcon, "Reset to defaults",
                                   "Are you sure you want to reset all the key-mappings to their default state?", "Reset",
                                   juce::String(), this, nullptr);
        // The reset acts on the live set and leaves the snapshot alone, so Cancel undoes it as
        // well.
        if (reset)
            mappings.resetToDefaultMappings();
        return;
    }
    CDialog::buttonClicked (button); // Cancel's restore follows the run

}

int RunKeyBindingsDialog (juce::KeyPressMappingSet& mappings, const std::function<void()>& changed)
{
    CKeyBindingslDlg dialog (mappings);
    const int result = dialog.RunWithTitle ("Edit Key Bindings");
    // Detaches the look set in the constructor before the dialog and its editor are destroyed.
    dialog.editor->setLookAndFeel (nullptr);
    if (result != 1)
    {
        // Escape or the window's close button cancel too: the opening mappings come back.
        if (dialog.snapshot != nullptr)
            RestoreKeyMappings (mappings, *dialog.snapshot);
        return 0;
    }
    if (changed)
        changed();
    return 1;
}

void InstallKeyBindingsDialog (
    const std::function<bool (const juce::String& slotName, std::function<void (int id, int param)> handler)>& setHandler,
    std::function<juce::KeyPressMappingSet*()> mappings, std::function<void()> changed)
{
    if (! setHandler)
        return;
    // Both functions are captured by copy, because the handler runs long after this call has
    // returned.
    setHandler ("key bindings dialog", [mappings, changed] (int, int)
    {
        // Asked for at each run, not at installation; with no set the command does nothing.
        auto* set = mappings ? mappings() : nullptr;
        if (set == nullptr)
            return;
        RunKeyBindingsDialog (*set, [set, changed]
        {
            // The preferences are written first, so `changed` runs with the new keys already
            // handed over for storing.
            WritePreferencesNow (set);
            if (changed)
                changed();
        });
    });
}
} // namespace kantorel
