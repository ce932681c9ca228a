#pragma once
// The last children of a score file's document element (devices, video, pictures, hit
// points, staff-group names) written from the score and read into it, and the passes
// that run on the score once every element has been read.

#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
class CScore;

class CScoreMediaXml
{
public:
    // A stored output device and the device of this computer it maps to, with the
    // instrument definition names the file gave it.
    struct TDeviceRemap
    {
        int32_t stored = 0, present = 0;
        juce::StringArray definitions;
    };
    // Devices, video, images, hit points and group names, and back; ReadMediaXml
    // fills the device table that ApplyDeviceRemap uses once the graph is read.
    static void WriteMediaXml (const CScore& score, XmlOut& root);
    static void ReadMediaXml (CScore& score, const XmlNode& root, std::vector<TDeviceRemap>& remap);
    static void ApplyDeviceRemap (CScore& score, const std::vector<TDeviceRemap>& remap);
    // The passes after reading: structure, measure lengths, items moved out of cells.
    static void RunReadPasses (CScore& score, int fileVersion);
};
} // namespace kantorel
