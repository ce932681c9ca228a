// The instrument-definition documents: the input is read as one document by the tag
// scanner and the grammar, then the lookups walk what was read.

#include "FuzzSupport.h"

#include "playback/DeviceDefinition.h"
#include "playback/PortDefinitions.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& table = DeviceDefinitionTable();
    // The table outlives this call, so it is cleared here and again at the end to keep one input's
    // definitions from reaching the next.
    table.Reset();
    // Answers yes for any name, so the outcome does not depend on the devices of the machine.
    table.isDevicePresent = [] (const juce::String&) { return true; };
    ReadDefinitionDocument (reinterpret_cast<const char*> (data), size, "fuzz.xml");
    if (table.slots.size() > (size_t) kDefinitionSlots)
        fuzz::Fail ("more slots than the table holds");
    for (int n = 0; n < 3; ++n)
    {
        std::vector<TNoteName> notes;
        std::vector<TKeySwitchName> keys;
        std::vector<TControllerName> controllers;
        for (const auto& slot : table.slots)
            for (const auto& e : slot.instruments)
            {
                GetNoteNameList (0, n, e.GetName(), e.soundKey, notes);
                GetKeySwitchList (0, n, e.GetName(), e.soundKey, keys);
                GetControllerList (0, n, e.GetName(), e.soundKey, controllers);
                for (const auto& k : keys)
                    if (k.key < 0 || k.key > 127)
                        fuzz::Fail ("a key switch outside 0..127");
                GetVolumeController (2000, n, e.GetName(), e.soundKey);
                // Ends the walk after a slot's first instrument, which limits the lookups to one
                // round per slot and pass; a slot without instruments gets none.
                break;
            }
        // Stands outside the slot loop, so it runs three times even when the document yields no
        // slots.
        GetProgramName (0, n, -1, 0);
    }
    table.Reset();
    return 0;
}
