/*
 * Fills combo boxes with MIDI and score choices and converts between item ids and stored values. A
 * combo box reserves id 0 for "nothing selected", so most ids are the value plus one; the semitone
 * box uses the semitone itself. A box has to be filled before one of the Select functions is
 * called, since these look the id up among its items. Filling and selecting send no notification,
 * so listeners don't take them for a user's choice.
 */
#include "widgets/ComboFillers.h"

#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
// Indexed by controller number; an empty string means no standard name. Order matters: a dropped
// entry would shift all names after it. The fine half of a coarse controller sits 32 places later,
// as with volume at 7 and 39.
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

// Selects an id only if the box has it. An absent id clears the selection, so the box never goes
// on showing an earlier choice that does not match the value.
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

// Numbers outside 0 to 127 give an empty string, as unnamed controllers do.
juce::String StandardControllerName (int controller)
{
    return controller >= 0 && controller < 128 ? juce::String (controllerNames[controller]) : juce::String();
}

void FillVoiceCombo (juce::ComboBox& box, bool names)
{
    box.clear (juce::dontSendNotification);
    box.addItem ("None", 1);
    // Voice 3 gets id 4, which GetComboItemValue reads back as 3; "None" has id 1 and reads back
    // as 0.
    for (int voice = 1; voice <= 8; ++voice)
    {
        juce::String name;
        if (names && Widgets().voiceName)
            name = Widgets().voiceName (voice);
        // Without names, without a name function or with an empty name, the item reads "Voice 3".
        box.addItem (name.isNotEmpty() ? name : "Voice " + juce::String (voice), voice + 1);
    }
}

void FillControllerCombo (juce::ComboBox& box, const juce::String& firstText, int port, int instrument,
                          bool namedOnly)
{
    juce::ignoreUnused (instrument); // no instrument definitions name controllers
    box.clear (juce::dontSendNotification);
    // The first text shifts the controller ids by one. Controller 7 has id 8 without it and id 9
    // with it, so GetComboItemValue gives 7 or 8; a caller has to know which way the box was
    // filled.
    int id = 1;
    if (firstText.isNotEmpty())
        box.addItem (firstText, id++);
    // The id advances with the controller even when an item is skipped, so namedOnly changes which
    // items appear but not their ids.
    for (int cc = 0; cc < 128; ++cc, ++id)
    {
        // System MIDI ports know the standard names; plug-in ports have none.
        const auto name = port < 2000 ? StandardControllerName (cc) : juce::String();
        // For ports from 2000 up all names are empty, so with namedOnly the box holds at most the
        // first text.
        if (namedOnly && name.isEmpty())
            continue;
        // Controller 7 reads "7 Volume (coarse)"; an unnamed one, such as 3, shows its number
        // alone.
        box.addItem (name.isEmpty() ? juce::String (cc) : juce::String (cc) + " " + name, id);
    }
}

void FillSemitoneCombo (juce::ComboBox& box)
{
    box.clear (juce::dontSendNotification);
    // "None" stands for 0 semitones, but 0 can't be an item's id, so it takes 32767, far outside
    // -12 to 12. SelectSemitoneItem and GetSemitoneItem use the same number and must change with
    // it.
    box.addItem ("None", 32767);
    for (int s = -12; s <= 12; ++s)
        if (s != 0)
            box.addItem (juce::String (s), s);
}

// These five take the value GetComboItemValue returns, one below the id. A value of -1 becomes id
// 0 and clears the selection.
void SelectProgramItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }
void SelectNoteNameItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }
void SelectVoiceItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }
void SelectKeySwitchItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }
void SelectControllerItem (juce::ComboBox& box, int value) { selectIdIfPresent (box, value + 1); }

void SelectSemitoneItem (juce::ComboBox& box, int value)
{
    selectIdIfPresent (box, value == 0 ? 32767 : value);
}

// Gives -1 when nothing is selected, which is distinct from the 0 of an item with id 1.
int GetComboItemValue (const juce::ComboBox& box) { return box.getSelectedId() - 1; }

int GetSemitoneItem (const juce::ComboBox& box)
{
    const int id = box.getSelectedId();
    // "None" and an empty selection both give 0, so a caller can't tell them apart here.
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

namespace kantorel
{
namespace
{
// Indexed by program number counted from 0, so "Acoustic Grand Piano" is 0 and "Gunshot" 127.
const char* const gmPrograms[128] = {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
    "Electric Piano 1", "Electric Piano 2", "Harpsichord", "Clavinet", "Celesta", "Glockenspiel", "Music Box",
    "Vibraphone", "Marimba", "Xylophone", "Tubular Bells", "Dulcimer", "Drawbar Organ", "Percussive Organ",
    "Rock Organ", "Church Organ", "Reed Organ", "Accordion", "Harmonica", "Tango Accordion",
    "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)", "Electric Guitar (clean)",
    "Electric Guitar (muted)", "Overdriven Guitar", "Distortion Guitar", "Guitar Harmonics", "Acoustic Bass",
    "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass", "Slap Bass 1", "Slap Bass 2",
    "Synth Bass 1", "Synth Bass 2", "Violin", "Viola", "Cello", "Contrabass", "Tremolo Strings",
    "Pizzicato Strings", "Orchestral Harp", "Timpani", "String Ensemble 1", "String Ensemble 2",
    "Synth Strings 1", "Synth Strings 2", "Choir Aahs", "Voice Oohs", "Synth Voice", "Orchestra Hit", "Trumpet",
    "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1", "Synth Brass 2",
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon", "Clarinet",
    "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)", "Lead 5 (charang)",
    "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)", "Pad 1 (new age)", "Pad 2 (warm)",
    "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)", "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)",
    "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)", "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba",
    "Bagpipe", "Fiddle", "Shanai", "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum",
    "Melodic Tom", "Synth Drum", "Reverse Cymbal", "Guitar Fret Noise", "Breath Noise", "Seashore",
    "Bird Tweet", "Telephone Ring", "Helicopter", "Applause", "Gunshot",
};
static_assert (sizeof (gmPrograms) / sizeof (gmPrograms[0]) == 128);
// Port numbers from here up are plug-in ports; FillControllerCombo compares with the same number,
// so the two must stay equal.
constexpr int pluginPortBase = 2000;
} // namespace

juce::String GeneralMidiProgramName (int program)
{
    // Checked before the table is read; a program outside 0 to 127 gives an empty string.
    return program >= 0 && program < 128 ? juce::String (gmPrograms[program]) : juce::String();
}

juce::String KeyPitchName (int key)
{
    // The name function, when set, takes precedence over the default names.
    return Widgets().pitchName ? Widgets().pitchName (key) : DefaultPitchName (key);
}

void FillProgramCombo (juce::ComboBox& box, int port, int bank, juce::Array<int>& values)
{
    juce::ignoreUnused (port, bank); // no instrument definitions list programs
    box.clear (juce::dontSendNotification);
    // Emptied together with the box, so that no value from an earlier filling is left behind.
    values.clearQuick();
    box.addItem ("None", 1);
}

void FillNoteNameCombo (juce::ComboBox& box, int port, int channel, int bank, int program, bool all)
{
    juce::ignoreUnused (channel, bank, program, all); // no instrument definitions name keys
    box.clear (juce::dontSendNotification);
    box.addItem ("None", 1);
    // Key k has id k + 2, because "None" holds id 1. Key 60 gets id 62 and reads back as 61, so a
    // stored value is the key plus one and 0 means none.
    for (int k = 0; k < 128; ++k)
    {
        if (port < pluginPortBase)
            box.addItem (GeneralMidiProgramName (k), k + 2);
        else
            box.addItem (juce::String (k + 1) + ". " + GeneralMidiProgramName (k), k + 2);
    }
}

void FillKeySwitchCombo (juce::ComboBox& box, int port, int channel, int instrument, bool allPitches)
{
    juce::ignoreUnused (port, channel, instrument, allPitches); // no instrument definitions have key switches
    box.clear (juce::dontSendNotification);
    box.addItem ("None", 1);
    // The same ids as in FillNoteNameCombo. Names are looked up while filling, so the box must be
    // filled again to show a change in pitch naming.
    for (int k = 0; k < 128; ++k)
        box.addItem (KeyPitchName (k), k + 2);
}
} // namespace kantorel
