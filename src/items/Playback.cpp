#include "items/Playback.h"

#include "util/Xml.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr const char* kArticulationNames[kStoredArticulations] = {
    "Accent", "Accent Dot", "Heavy Accent", "Marcato", "Marcato Dot", "Heavier Marcato", "Marcato Inverted",
    "Marcato Dot Inverted", "Staccatissimo", "Staccato", "Tenuto", "Up Bow", "Down Bow", "Up Bow Inverted",
    "Down Bow Inverted", "Snap Pizzicato", "Natural Harmonic", "Artificial Harmonic", "Plus Sign", "Tremolo Eighths",
    "Tremolo Sixteenths", "Tremolo Thirty seconds", "Tremolo Sixty Fourths", "Arpeggio", "Plop", "Scoop", "Lift",
    "Smooth Lift", "Doit", "Fall", "Smooth Fall", "Rough Fall", "Flip", "Smear", "Bend", "Turn",
};
constexpr const char* kExpressionNames[kNumTrackExpressions] = { "Marcato", "Staccato", "arco", "pizz", "legato", "slur" };

// The fields after "index", in their written order, with their widths.
template <typename Fn>
void ForEachField (TPlayback& p, Fn&& fn)
{
    fn ("flags", p.flags);
    fn ("voiceNumber", p.voiceNumber);
    fn ("keySwitch0", p.keySwitch0);
    fn ("keySwitch1", p.keySwitch1);
    fn ("keySwitchVel0", p.keySwitchVel0);
    fn ("keySwitchVel1", p.keySwitchVel1);
    fn ("ctrlNum0", p.ctrlNum0);
    fn ("ctrlNum1", p.ctrlNum1);
    fn ("ctrlValue0", p.ctrlValue0);
    fn ("ctrlValue1", p.ctrlValue1);
    fn ("pauseValue", p.pauseValue);
    fn ("velocityType", p.velocityType);
    fn ("tremolo", p.tremolo);
    fn ("offsetClock0", p.offsetClock0);
    fn ("offsetClock1", p.offsetClock1);
    fn ("prgSwitch0", p.prgSwitch0);
    fn ("prgSwitch1", p.prgSwitch1);
    fn ("bankIndex0", p.bankIndex0);
    fn ("bankIndex1", p.bankIndex1);
    fn ("attackFromValue", p.attackFromValue);
    fn ("attackToValue", p.attackToValue);
    fn ("durValue", p.durValue);
    fn ("velValue", p.velValue);
}
} // namespace

void TPlayback::WriteXml (XmlNode& e) const
{
    e.setAttribute ("index", index);
    auto copy = *this;
    ForEachField (copy, [&e] (const char* name, auto value) {
        if (value != 0)
            e.setAttribute (name, (int) value);
    });
    if (e.getNumAttributes() <= 2)
        e.removeAttribute ("index");
}

void TPlayback::ReadXml (const XmlNode& e)
{
    if (auto v = XmlNumberAttribute (e, "index"))
        index = (uint8_t) (uint64_t) *v;
    ForEachField (*this, [&e] (const char* name, auto& field) {
        using T = std::remove_reference_t<decltype (field)>;
        field = (T) (uint64_t) XmlNumberAttribute (e, name).value_or (0); // the field's width
    });
}

void TPlaybackTable::Init (bool articulations)
{
    std::memset (this, 0, sizeof (*this));
    auto& e = entries;
    e[0].flags = 4, e[0].velValue = 30;
    e[1].flags = 6, e[1].durValue = 50, e[1].velValue = 30;
    e[2].flags = 6, e[2].velValue = 30;
    e[9].flags = 2, e[9].durValue = 50;
    e[10].flags = 2, e[10].durValue = 0;
    e[15].flags = 1, e[15].attackFromValue = -90, e[15].attackToValue = 0;
    if (articulations)
    {
        for (int i = 0; i < 24; ++i)
            e[i].offsetClock0 = e[i].offsetClock1 = -10;
        for (int i = 16; i < 24; ++i)
            e[i].tremolo = (int8_t) (i - 15);
    }
}

int ArticulationIndexOfMark (int code)
{
    if (code >= 16 && code <= 35)
        return code - 16;
    if (code >= 70 && code <= 81)
        return code - 46;
    return -1;
}

int MarkOfArticulationIndex (int entry)
{
    if (entry >= 0 && entry <= 22)
        return entry + 16;
    if (entry >= 24 && entry <= 35)
        return entry + 46;
    return -1;
}

juce::String ArticulationEntryName (int entry)
{
    return entry >= 0 && entry < kStoredArticulations ? kArticulationNames[entry] : "";
}

juce::String ExpressionEntryName (int entry)
{
    return entry >= 0 && entry < kNumTrackExpressions ? kExpressionNames[entry] : "";
}
} // namespace kantorel
