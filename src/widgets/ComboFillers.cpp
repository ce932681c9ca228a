#include "widgets/ComboFillers.h"

#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
const char* const controllerNames[128] = {
    "Bank Select", "Modulation Wheel (coarse)", "Breath controller (coarse)", "",
    "Foot Pedal (coarse)", "Portamento Time (coarse)", "Data Entry (coarse)", "Volume (coarse)",
    "Balance (coarse)", "", "Pan position (coarse)", "Expression (coarse)",
    "Effect Control 1 (coarse)", "Effect Control 2 (coarse)", "", "",
    "General Purpose Slider 1", "General Purpose Slider 2", "General Purpose Slider 3", "General Purpose Slider 4",
    "", "", "", "", "", "", "", "", "", "", "", "",
    "Bank Select (fine)", "Modulation Wheel (fine)", "Breath controller (fine)", "",
    "Foot Pedal (fine)", "Portamento Time (fine)", "Data Entry (fine)", "Volume (fine)",
    "Balance (fine)", "", "Pan position (fine)", "Expression (fine)",
    "Effect Control 1 (fine)", "Effect Control 2 (fine)", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "Hold Pedal (on/off)", "Portamento (on/off)", "Sustenuto Pedal (on/off)", "Soft Pedal (on/off)",
    "Legato Pedal (on/off)", "Hold 2 Pedal (on/off)", "Sound Variation", "Sound Timbre",
    "Sound Release Time", "Sound Attack Time", "Sound Brightness", "Sound Control 6",
    "Sound Control 7", "Sound Control 8", "Sound Control 9", "Sound Control 10",
    "General Purpose Button 1 (on/off)", "General Purpose Button 2 (on/off)",
    "General Purpose Button 3 (on/off)", "General Purpose Button 4 (on/off)",
    "", "", "", "", "", "", "", "Effects Level", "Tremulo Level", "Chorus Level", "Celeste Level",
    "Phaser Level", "Data Button increment", "Data Button decrement", "Non-registered Parameter (fine)",
    "Non-registered Parameter (coarse)", "Registered Parameter (fine)", "Registered Parameter (coarse)",
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "All Sound Off", "All Controllers Off", "Local Keyboard (on/off)", "All Notes Off",
    "Omni Mode Off", "Omni Mode On", "Mono Operation", "Poly Operation",
};
static_assert (sizeof (controllerNames) / sizeof (controllerNames[0]) == 128);

void selectIdIfPresent (juce::ComboBox& box, int id)
{
    for (int i = 0; i < box.getNumItems(); ++i)
        if (box.getItemId (i) == id)
        {
            box.setSelectedId (id, juce::dontSendNotification);
            return;
        }
    box.setSelectedId (0, juce::dontSendNotification);
}
} // namespace

juce::String StandardControllerName (int controller)
{
    return controller >= 0 && controller < 128 ? juce::String (controllerNames[controller]) : juce::String();
}

void FillVoiceCombo (juce::ComboBox& box, bool names)
{
    box.clear (juce::dontSendNotification);
    box.addItem ("None", 1);
    for (int voice = 1; voice <= 8; ++voice)
    {
        juce::String name;
        if (names && Widgets().voiceName)
            name = Widgets().voiceName (voice);
        box.addItem (name.isNotEmpty() ? name : "Voice " + juce::String (voice), voice + 1);
    }
}

void FillControllerCombo (juce::ComboBox& box, const juce::String& firstText, int port, int instrument,
                          bool namedOnly)
{
    box.clear (juce::dontSendNotification);
    int id = 1;
    if (firstText.isNotEmpty())
        box.addItem (firstText, id++);
    for (int cc = 0; cc < 128; ++cc, ++id)
    {
        juce::String name;
        if (Widgets().controllerName)
            name = Widgets().controllerName (port, instrument, cc);
        if (name.isEmpty() && port < 2000)
            name = StandardControllerName (cc);
        if (namedOnly && name.isEmpty())
            continue;
        box.addItem (name.isEmpty() ? juce::String (cc) : juce::String (cc) + " " + name, id);
    }
}

void FillSemitoneCombo (juce::ComboBox& box)
{
    box.clear (juce::dontSendNotification);
    box.addItem ("None", 32767);
    for (int s = -12; s <= 12; ++s)
        if (s != 0)
            box.addItem (juce::String (s), s);
}

void SelectProgramItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }
void SelectNoteNameItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }
void SelectVoiceItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }
void SelectKeySwitchItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }
void SelectControllerItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }

void SelectSemitoneItem (juce::ComboBox& box, int value)
{
    selectIdIfPresent (box, value == 0 ? 32767 : value);
}

int GetComboItemValue (const juce::ComboBox& box) { return box.getSelectedId() - 1; }

int GetSemitoneItem (const juce::ComboBox& box)
{
    const int id = box.getSelectedId();
    return id == 32767 ? 0 : id;
}

void AddChildAt (juce::Component& parent, juce::Component& child, juce::Rectangle<int> bounds)
{
    parent.addAndMakeVisible (child);
    child.setBounds (bounds);
}

void AddChildVisible (juce::Component& parent, juce::Component& child) { parent.addAndMakeVisible (child); }

void RepaintAll (juce::Component& c) { c.repaint(); }
} // namespace kantorel
