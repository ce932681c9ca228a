/*
 * Writes playback entries as XML attributes and reads them back, fills a table with its defaults,
 * and maps mark codes to table entries and entries to names. Writing and reading both walk the
 * fields through ForEachField, which pairs each field with its place in kFieldNames, so both
 * directions use the same attribute names. Fields that are zero are left out on writing, and
 * absent ones read as 0. ArticulationIndexOfMark answers -1 for a code without an entry, and
 * ArticulationEntryName turns that into an empty string.
 */
#include "items/Playback.h"

#include "util/Xml.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Entry e governs the mark of code e + 16 (entries 0 to 23) or e + 46 (the jazz marks,
// 24 to 35): its name is that mark's, as the inspector's articulation grid shows it.
constexpr const char* kArticulationNames[kStoredArticulations] = {
    "Accent", "Accent Dot", "Heavy Accent", "Marcato", "Marcato Dot", "Heavier Marcato", "Marcato Inverted",
    "Marcato Dot Inverted", "Staccatissimo", "Staccato", "Tenuto", "Up Bow", "Down Bow", "Up Bow Inverted",
    "Down Bow Inverted", "Arpeggio", "Tremolo Eighths", "Tremolo Sixteenths", "Tremolo Thirty seconds",
    "Tremolo Sixty Fourths", "Natural Harmonic", "Artificial Harmonic", "Plus Sign", "Fermata", "Plop", "Scoop",
    "Lift", "Smooth Lift", "Doit", "Fall", "Smooth Fall", "Rough Fall", "Flip", "Smear", "Bend", "Turn",
};
constexpr const char* kExpressionNames[kNumTrackExpressions] = { "Marcato", "Staccato", "arco", "pizz", "legato", "slur" };

// "index", then the other fields in their written order.
inline constexpr XmlNameList kFieldNames {
    "index", "flags", "voiceNumber", "keySwitch0", "keySwitch1", "keySwitchVel0", "keySwitchVel1", "ctrlNum0",
    "ctrlNum1", "ctrlValue0", "ctrlValue1", "pauseValue", "velocityType", "tremolo", "offsetClock0",
    "offsetClock1", "prgSwitch0", "prgSwitch1", "bankIndex0", "bankIndex1", "attackFromValue", "attackToValue",
    "durValue", "velValue", "keySwitch2", "prgSwitch2", "ctrlNum2", "ctrlValue2",
};

// The fields after "index" with their place in kFieldNames and their widths.
template <typename Fn>
void ForEachField (TPlayback& p, Fn&& fn)
{
    // The number is the field's position in kFieldNames, where 0 is "index". A new field needs its
    // number here and its name at the same position there, or its value would travel under another
    // field's name.
    fn (1, p.flags);
    fn (2, p.voiceNumber);
    fn (3, p.keySwitch0);
    fn (4, p.keySwitch1);
    fn (5, p.keySwitchVel0);
    fn (6, p.keySwitchVel1);
    fn (7, p.ctrlNum0);
    fn (8, p.ctrlNum1);
    fn (9, p.ctrlValue0);
    fn (10, p.ctrlValue1);
    fn (11, p.pauseValue);
    fn (12, p.velocityType);
    fn (13, p.tremolo);
    fn (14, p.offsetClock0);
    fn (15, p.offsetClock1);
    fn (16, p.prgSwitch0);
    fn (17, p.prgSwitch1);
    fn (18, p.bankIndex0);
    fn (19, p.bankIndex1);
    fn (20, p.attackFromValue);
    fn (21, p.attackToValue);
    fn (22, p.durValue);
    fn (23, p.velValue);
    fn (24, p.keySwitch2);
    fn (25, p.prgSwitch2);
    fn (26, p.ctrlNum2);
    fn (27, p.ctrlValue2);
}
} // namespace

void TPlayback::WriteXml (XmlOut& e) const
{
    // ForEachField takes a non-const entry so that ReadXml can assign through it; this const
    // method hands it a copy.
    auto copy = *this;
    if (e.getNumAttributes() == 0)
    {
        // On a new element "index" stays only beside two or more other fields: decide
        // before writing, in place of writing it and taking it away again.
        int set = 0;
        ForEachField (copy, [&set] (size_t, auto value) { set += value != 0 ? 1 : 0; });
        if (set >= 2)
            e.setAttribute ("index", index);
        ForEachField (copy, [&e] (size_t i, auto value) {
            if (value != 0)
                e.setAttribute (kFieldNames.names[i], (int) value);
        });
        return;
    }
    e.setAttribute ("index", index);
    ForEachField (copy, [&e] (size_t i, auto value) {
        if (value != 0)
            e.setAttribute (kFieldNames.names[i], (int) value);
    });
    // The count includes attributes the element already had. With one unrelated attribute and one
    // non-zero field it is 3 and "index" stays; with no non-zero field it is 2 and "index" goes.
    if (e.getNumAttributes() <= 2)
        e.removeAttribute ("index");
}

void TPlayback::ReadXml (const XmlNode& e)
{
    const XmlAttributes<kFieldNames> a (e);
    // Without the attribute the entry keeps the index it had, which matters because a lone field
    // is written without one. The value is cut to eight bits: 257 reads as 1.
    if (auto v = a.Number ("index"))
        index = (uint8_t) (uint64_t) *v;
    ForEachField (*this, [&a] (size_t i, auto& field) {
        using T = std::remove_reference_t<decltype (field)>;
        // A missing attribute assigns 0, so values from before the read do not linger.
        field = (T) (uint64_t) XmlTextNumber (a.TextAt (i)).value_or (0); // the field's width
    });
}

void TPlaybackTable::Init (bool articulations)
{
    // Clears index and all other fields first, so the rows below set only what differs from zero.
    // This needs a table type that can be filled bytewise.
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
        // Runs from 1 at entry 16 to 8 at entry 23.
        for (int i = 16; i < 24; ++i)
            e[i].tremolo = (int8_t) (i - 15);
    }
}

int ArticulationIndexOfMark (int code)
{
    if (code >= 16 && code <= 35)
        return code - 16;
    // The second range closes up behind the first 24 entries: code 70 gives 24 and code 81 gives
    // 35.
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
