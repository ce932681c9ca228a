#include "model/Family15Services.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Attribute name and field of the playback record, in writing order.
struct TPlaybackField
{
    const char* name;
    size_t offset;
    bool wide;
};
constexpr TPlaybackField kPlaybackFields[] = {
    { "pbFlags", offsetof (TPlayback, flags), false },
    { "pbVoice", offsetof (TPlayback, voiceNumber), false },
    { "pbVelocityType", offsetof (TPlayback, velocityType), false },
    { "pbMode", offsetof (TPlayback, mode), false },
    { "pbKeySwitch", offsetof (TPlayback, keySwitch0), true },
    { "pbCtrlNum", offsetof (TPlayback, ctrlNum0), true },
    { "pbCtrlValue", offsetof (TPlayback, ctrlValue0), true },
    { "pbPrgSwitch", offsetof (TPlayback, prgSwitch0), true },
    { "pbKeySwitchVel", offsetof (TPlayback, keySwitchVel0), true },
    { "pbDurValue", offsetof (TPlayback, durValue), true },
    { "pbVelValue", offsetof (TPlayback, velValue), true },
    { "offsetClock0", offsetof (TPlayback, offsetClock0), true },
    { "offsetClock1", offsetof (TPlayback, offsetClock1), true },
};
} // namespace

void TPlayback::WriteXml (juce::XmlElement& e) const
{
    const auto* bytes = reinterpret_cast<const uint8_t*> (this);
    for (const auto& f : kPlaybackFields)
    {
        int value = 0;
        if (f.wide)
        {
            int16_t v;
            std::memcpy (&v, bytes + f.offset, 2);
            value = v;
        }
        else
            value = bytes[f.offset];
        if (value != 0)
            e.setAttribute (f.name, value);
    }
}

void TPlayback::ReadXml (const juce::XmlElement& e)
{
    std::memset (this, 0, sizeof (*this));
    auto* bytes = reinterpret_cast<uint8_t*> (this);
    for (const auto& f : kPlaybackFields)
    {
        const int64_t v = e.getStringAttribute (f.name).getLargeIntValue();
        if (f.wide)
        {
            const auto value = (int16_t) juce::jlimit<int64_t> (-32768, 32767, v);
            std::memcpy (bytes + f.offset, &value, 2);
        }
        else
            bytes[f.offset] = (uint8_t) juce::jlimit<int64_t> (0, 255, v);
    }
}

int Family15ServicesState::SlotToX (int barOffset, int slotValue, int hOffset) const
{
    if (spanX)
        return spanX (barOffset, slotValue, hOffset);
    return barLeftX + barOffset * barWidth + (int) ((int64_t) slotValue * barWidth / 1024) + OffsetUnits (hOffset);
}

const TImageEntry* Family15ServicesState::FindImage (int16_t id) const
{
    for (const auto& entry : images)
        if (entry.uniqueId == id)
            return &entry;
    return nullptr;
}

namespace
{
Family15ServicesState services;
}

Family15ServicesState& Family15Services()
{
    return services;
}
} // namespace kantorel
