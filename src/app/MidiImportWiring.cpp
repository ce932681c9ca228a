/*
 * Finds an instrument entry for a program number and track name in the device definition table,
 * and gives the MIDI import this search as a callback. The table is read at each search, not at
 * installation.
 */
#include "app/MidiImportWiring.h"

#include "exchange/MidiImport.h"
#include "playback/DeviceDefinition.h"
#include "playback/MidiLink.h"

namespace kantorel
{
bool FindGeneralMidiInstrument (int program, const juce::String& trackName, TInstrumentInfo& out)
{
    if (program < 0 || program > 127)
        return false;
    for (const auto& slot : DeviceDefinitionTable().slots)
    {
        if (slot.GetDeviceName() != "General MIDI")
            continue;
        const TInstrumentEntry* first = nullptr;
        const TInstrumentEntry* starred = nullptr;
        // One pass serves all three choices: a name match returns at once, while the first and the
        // first starred entry are only remembered, since a later entry may still match the name.
        for (const auto& e : slot.instruments)
        {
            if (e.program != program)
                continue;
            if (trackName.isNotEmpty() && e.GetName().equalsIgnoreCase (trackName))
            {
                out = ToInstrumentInfo (e);
                return true;
            }
            if (first == nullptr)
                first = &e;
            if (starred == nullptr && e.starred)
                starred = &e;
        }
        if (const auto* e = starred != nullptr ? starred : first)
        {
            out = ToInstrumentInfo (*e);
            return true;
        }
        // Only the first slot with this name is searched. On false, out is left unchanged.
        return false;
    }
    return false;
}

void InstallMidiImportInstruments()
{
    MidiImport().findInstrumentEntry = FindGeneralMidiInstrument;
}
} // namespace kantorel
