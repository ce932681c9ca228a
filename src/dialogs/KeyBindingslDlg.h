#pragma once
// "Edit Key Bindings": the keys of every command of the command manager in the
// framework's key-mapping editor. Edits act on the mapping set at once; Cancel restores
// the mappings the dialog opened with, "Reset Settings" (after a question) the defaults.

#include "widgets/Dialog.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>
#include <memory>

namespace kantorel
{
class CKeyMapEditor : public juce::KeyMappingEditorComponent
{
public:
    explicit CKeyMapEditor (juce::KeyPressMappingSet& mappings);
};

class CKeyBindingslDlg : public CDialog
{
public:
    explicit CKeyBindingslDlg (juce::KeyPressMappingSet& mappings);

    juce::KeyPressMappingSet& mappings;
    std::unique_ptr<juce::XmlElement> snapshot; // every mapping as the dialog opened
    std::unique_ptr<CKeyMapEditor> editor;
    CButton resetButton { "Reset Settings" };

    // Asks whether to reset every key to its default; empty: the framework's alert box.
    static std::function<bool()>& AskReset();

    void buttonClicked (juce::Button* button) override;
};

// Runs the dialog titled "Edit Key Bindings"; 1 on Done (then `changed` runs), 0 on Cancel.
int RunKeyBindingsDialog (juce::KeyPressMappingSet& mappings, const std::function<void()>& changed);

// Puts the dialog behind the "key bindings dialog" command slot: the mappings of the main
// window; on Done the mappings are stored with the preferences and `changed` runs.
void InstallKeyBindingsDialog (
    const std::function<bool (const juce::String& slotName, std::function<void (int id, int param)> handler)>& setHandler,
    std::function<juce::KeyPressMappingSet*()> mappings, std::function<void()> changed);
} // namespace kantorel
