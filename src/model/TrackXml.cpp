// The "Track" element of the score file: names, output, staff settings, voices, drum
// map and dynamics. The cells are written by the document under "TrackData".

#include "settings/FontTable.h"
#include "model/Score.h"
#include "model/Track.h"
#include "util/Xml.h"

#include <cstring>
#include <memory>

namespace kantorel
{
namespace
{
template <typename T>
void Get (const XmlNode& e, const char* name, T& field)
{
    if (auto v = XmlNumberAttribute (e, name))
        field = (T) (uint64_t) *v; // a narrower field keeps the low bits
}
// By value: the voice and drum records are packed.
template <typename T>
T Val (const XmlNode& e, const char* name, T value)
{
    Get (e, name, value);
    return value;
}
void GetBit (const XmlNode& e, const char* name, uint8_t& flags, uint8_t bit)
{
    if (const char* text = e.Attribute (name))
        flags = (uint8_t) (XmlTextIsTrue (text) ? flags | bit : flags & ~bit);
}
void SetBit (XmlOut& e, const char* name, uint8_t flags, uint8_t bit)
{
    e.setAttribute (name, (flags & bit) != 0 ? 1 : 0);
}
juce::String FieldText (const char* field, int bytes)
{
    return juce::String::fromUTF8 (field, (int) strnlen (field, (size_t) bytes));
}
// Stores the UTF-8 text cut to whole characters that fit with the terminator.
void SetField (char* field, int bytes, const juce::String& text)
{
    std::memset (field, 0, (size_t) bytes);
    const char* utf8 = text.toRawUTF8();
    size_t n = std::min (std::strlen (utf8), (size_t) bytes - 1);
    while (n > 0 && (((unsigned char) utf8[n]) & 0xC0) == 0x80)
        --n; // never end inside a character
    std::memcpy (field, utf8, n);
}

// The bits of the draw and tablature flags, each under its own attribute of "Staff", in
// the order they are written.
constexpr const char* kDrawNames[8] = { "drawLegers",  "drawClefs",     "drawMeters",    "drawKeySigs",
                                        "drawBarline", "drawFillRests", "drawFlatBeams", "hideSingleClefs" };
constexpr const char* kTabNames[4] = { "stemsOutsideStaff", "transparentTab", "tabRhythms", "showTuning" };
} // namespace

void CTrack::WriteXml (XmlOut& parent) const
{
    auto& e = *parent.createNewChildElement ("Track");
    CArrayItem::WriteXml (e);
    e.setAttribute ("name", FieldText (name, kNameBytes));
    e.setAttribute ("abbr", FieldText (abbr, kNameBytes));
    e.setAttribute ("shortName", FieldText (shortName, kNameBytes));
    e.setAttribute ("deviceId", voices[0].deviceId);
    e.setAttribute ("uniqueId", uniqueId);
    e.setAttribute ("trackType", trackType);
    XmlSetShortList (e, "soundId", soundId[0], 8);
    e.setAttribute ("imageIndex", imageIndex);
    e.setAttribute ("color", color);
    SetBit (e, "showPartName", staffFlags, kShowPartName);

    auto& s = *e.createNewChildElement ("Settings");
    s.setAttribute ("nameHOffset", nameHOffset);
    s.setAttribute ("nameVOffset", nameVOffset);
    s.setAttribute ("abbrHOffset", abbrHOffset);
    s.setAttribute ("abbrVOffset", abbrVOffset);
    SetBit (s, "showName", displayFlags, kShowName);
    SetBit (s, "showAbbr", displayFlags, kShowAbbr);
    SetBit (s, "showVoices", displayFlags, kShowVoices);
    SetBit (s, "transposed", displayFlags, kTransposed);
    SetBit (s, "play", displayFlags, kPlay);
    SetBit (s, "mute", displayFlags, kMute);
    SetBit (s, "solo", displayFlags, kSolo);
    s.setAttribute ("sourceBus", sourceBus);
    s.setAttribute ("groupBus", groupBus);
    SetBit (s, "hideKeySigs", staffFlags, kHideKeySigs);
    s.setAttribute ("ksEnharmonic", ksEnharmonic);
    s.setAttribute ("transposeSteps", transposeSteps);
    s.setAttribute ("rangeHigh", rangeHigh);
    s.setAttribute ("rangeLow", rangeLow);

    auto& st = *e.createNewChildElement ("Staff");
    st.setAttribute ("clef", clef);
    st.setAttribute ("transposeClef", transposeClef);
    st.setAttribute ("key", key);
    st.setAttribute ("staffSize", staffSize);
    for (int b = 0; b < 8; ++b)
        SetBit (st, kDrawNames[b], drawFlags, (uint8_t) (1 << b));
    for (int b = 0; b < 4; ++b)
        SetBit (st, kTabNames[b], tabFlags, (uint8_t) (1 << b));
    st.setAttribute ("capo", capo);
    st.setAttribute ("numStrings", numStrings);
    st.setAttribute ("showGuitarFrames", (staffFlags & kHideGuitarFrames) != 0 ? 0 : 1);
    st.setAttribute ("lineMap", lineMap);
    XmlSetFontAttribute (st, "tabFont", tabFont);
    XmlSetByteList (st, "tunings", tunings, 8);

    if (! transpositionChanges.empty())
    {
        auto& list = *e.createNewChildElement ("Transpositions");
        for (const auto& change : transpositionChanges)
        {
            auto& c = *list.createNewChildElement ("Change");
            c.setAttribute ("bar", change.bar);
            c.setAttribute ("steps", change.steps);
        }
    }

    auto& vs = *e.createNewChildElement ("Voices");
    vs.setAttribute ("number", numVoices);
    for (int i = 0; i < numVoices && i < kNumVoices; ++i)
    {
        const auto& v = voices[i];
        auto& ve = *vs.createNewChildElement ("Voice");
        ve.setAttribute ("deviceId", v.deviceId);
        ve.setAttribute ("port", v.port);
        ve.setAttribute ("libraryIndex", v.libraryIndex);
        ve.setAttribute ("channel", v.channel);
        ve.setAttribute ("volume", v.volume);
        ve.setAttribute ("pitch", v.pitch);
        if (v.pan != 64)
            ve.setAttribute ("pan", v.pan);
        const std::pair<const char*, int8_t> optional[] = {
            { "reverb", v.reverb }, { "chorus", v.chorus }, { "expression", v.expression }, { "modulation", v.modulation }
        };
        for (const auto& [n, value] : optional)
            if (value != 0)
                ve.setAttribute (n, value);
        ve.setAttribute ("patchId", v.patchId);
        ve.setAttribute ("voiceSoloMute", v.voiceSoloMute);
        ve.setAttribute ("stemDirection", stemDirection[i]);
        ve.setAttribute ("name", FieldText (voiceNames[i], kNameBytes));
    }
    if (trackType == 3)
    {
        auto& dp = *e.createNewChildElement ("DrumParts");
        dp.setAttribute ("number", kNumDrumParts);
        for (const auto& d : drumMap)
        {
            auto& pe = *dp.createNewChildElement ("Part");
            pe.setAttribute ("staffPos", d.staffPos);
            pe.setAttribute ("head", d.head);
            pe.setAttribute ("pitch", d.pitch);
            pe.setAttribute ("voice", d.voice);
            pe.setAttribute ("channel", d.channel);
        }
    }
    // The playback lists: an articulation entry with nothing but its name is left out,
    // and a list without entries altogether.
    const auto writeList = [&e] (const char* tag, const TPlaybackTable& table, int count, bool articulations) {
        auto list = XmlTree::Make (tag);
        for (int i = 0; i < count; ++i)
        {
            auto record = table.entries[i];
            record.index = (uint8_t) i;
            auto& pe = *list->createNewChildElement ("Playback");
            pe.setAttribute ("name", articulations ? ArticulationEntryName (i) : ExpressionEntryName (i));
            XmlTreeOut out (pe);
            record.WriteXml (out);
            if (articulations && pe.getNumAttributes() <= 1)
                list->removeChildElement (&pe);
        }
        if (list->getNumChildElements() > 0)
        {
            list->setAttribute ("number", list->getNumChildElements());
            e.addCopyOf (*list);
        }
    };
    writeList ("Articulations", articulationTable, kStoredArticulations, true);
    writeList ("Expressions", expressionTable, kNumTrackExpressions, false);
    auto& dyn = *e.createNewChildElement ("Dynamics");
    XmlSetIntList (dyn, "values", dynamics, 16);
    dyn.setAttribute ("volumeController", volumeController);
}

void CTrack::ReadXml (const XmlNode& e)
{
    CArrayItem::ReadXml (e);
    SetField (name, kNameBytes, e.getStringAttribute ("name"));
    SetField (abbr, kNameBytes, e.getStringAttribute ("abbr"));
    SetField (shortName, kNameBytes, e.getStringAttribute ("shortName"));
    int32_t device = 0;
    Get (e, "deviceId", device);
    for (auto& v : voices)
    {
        v.deviceId = device;
        v.node = device >= 3000 ? device - 3000 : device >= 2000 ? device - 2000 : v.node;
    }
    Get (e, "uniqueId", uniqueId);
    Get (e, "trackType", trackType);
    if (e.hasAttribute ("staffType"))
    {
        const auto old = XmlLeadingNumber (e.getStringAttribute ("staffType"));
        if (old == 1 || old == 2)
            trackType = (int32_t) old;
        else
            trackType = trackType == 1 ? 3 : trackType == 2 ? 4 : trackType;
    }
    Get (e, "imageIndex", imageIndex);
    Get (e, "color", color);
    XmlGetShortList (e, "soundId", soundId[0], 8);
    staffFlags = (uint8_t) (staffFlags & ~kShowPartName); // absent: off
    GetBit (e, "showPartName", staffFlags, kShowPartName);
    insertIndex = index;
    const int fileVersion = score != nullptr ? score->GetVersion() : 0;

    if (const auto* s = XmlFindChild (e, "Settings"))
    {
        Get (*s, "nameHOffset", nameHOffset);
        Get (*s, "nameVOffset", nameVOffset);
        Get (*s, "abbrHOffset", abbrHOffset);
        Get (*s, "abbrVOffset", abbrVOffset);
        GetBit (*s, "showName", displayFlags, kShowName);
        GetBit (*s, "showAbbr", displayFlags, kShowAbbr);
        GetBit (*s, "showVoices", displayFlags, kShowVoices);
        GetBit (*s, "transposed", displayFlags, kTransposed);
        GetBit (*s, "play", displayFlags, kPlay);
        GetBit (*s, "mute", displayFlags, kMute);
        GetBit (*s, "solo", displayFlags, kSolo);
        displayFlags = (uint8_t) (displayFlags & ~kRecord);
        Get (*s, "sourceBus", sourceBus);
        Get (*s, "groupBus", groupBus);
        GetBit (*s, "hideKeySigs", staffFlags, kHideKeySigs);
        Get (*s, "ksEnharmonic", ksEnharmonic);
        if (s->hasAttribute ("transposeInterval"))
            Get (*s, "transposeInterval", transposeSteps);
        else
            Get (*s, "transposeSteps", transposeSteps);
        Get (*s, "rangeHigh", rangeHigh);
        Get (*s, "rangeLow", rangeLow);
        if (fileVersion > 0 && fileVersion < 1296)
        {
            nameHOffset += 25, abbrHOffset += 25;
            nameVOffset -= 75, abbrVOffset -= 75;
        }
    }
    if (const auto* st = XmlFindChild (e, "Staff"))
    {
        Get (*st, "clef", clef);
        Get (*st, "transposeClef", transposeClef);
        Get (*st, "key", key);
        Get (*st, "staffSize", staffSize);
        for (int b = 0; b < 8; ++b)
            GetBit (*st, kDrawNames[b], drawFlags, (uint8_t) (1 << b));
        for (int b = 0; b < 4; ++b)
            GetBit (*st, kTabNames[b], tabFlags, (uint8_t) (1 << b));
        Get (*st, "capo", capo);
        Get (*st, "numStrings", numStrings);
        if (st->hasAttribute ("showGuitarFrames"))
        {
            const bool shown = XmlGetBool (*st, "showGuitarFrames", true);
            staffFlags = (uint8_t) (shown ? staffFlags & ~kHideGuitarFrames : staffFlags | kHideGuitarFrames);
        }
        Get (*st, "lineMap", lineMap);
        XmlGetFontAttribute (*st, "tabFont", tabFont);
        XmlGetByteList (*st, "tunings", tunings, 8);
    }
    if (const auto* list = XmlFindChild (e, "Transpositions"))
    {
        // At most one change a measure; a damaged entry is passed over.
        constexpr int64_t kMaxChanges = 32767;
        for (auto* c = list->getFirstChildElement(); c != nullptr && (int64_t) transpositionChanges.size() < kMaxChanges;
             c = c->getNextElement())
        {
            const auto bar = XmlNumberAttribute (*c, "bar");
            const auto steps = XmlNumberAttribute (*c, "steps");
            if (bar && steps && *bar >= 0 && *bar < kMaxChanges && *steps >= -48 && *steps <= 48)
                transpositionChanges.push_back ({(int) *bar, (int) *steps});
        }
        TidyTranspositionChanges();
    }
    if (const auto* vs = XmlFindChild (e, "Voices"))
    {
        int64_t n = XmlNumberAttribute (*vs, "number").value_or (kNumVoices);
        numVoices = (uint8_t) std::clamp<int64_t> (n, 0, kNumVoices);
        const auto* ve = vs->getFirstChildElement();
        for (int i = 0; i < numVoices; ++i, ve = ve != nullptr ? ve->getNextElement() : nullptr)
        {
            if (ve == nullptr)
                continue;
            auto& v = voices[i];
            v.deviceId = 0;
            v.deviceId = Val (*ve, "deviceId", v.deviceId);
            v.port = Val (*ve, "port", v.port);
            v.libraryIndex = Val (*ve, "libraryIndex", v.libraryIndex);
            v.channel = Val (*ve, "channel", v.channel);
            v.volume = Val (*ve, "volume", v.volume);
            if (ve->hasAttribute ("transpose"))
                v.pitch = Val (*ve, "transpose", v.pitch);
            else
                v.pitch = Val (*ve, "pitch", v.pitch);
            v.pan = Val (*ve, "pan", v.pan);
            v.reverb = Val (*ve, "reverb", v.reverb);
            v.chorus = Val (*ve, "chorus", v.chorus);
            v.expression = Val (*ve, "expression", v.expression);
            v.modulation = Val (*ve, "modulation", v.modulation);
            v.patchId = Val (*ve, "patchId", v.patchId);
            v.voiceSoloMute = Val (*ve, "voiceSoloMute", v.voiceSoloMute);
            Get (*ve, "stemDirection", stemDirection[i]);
            SetField (voiceNames[i], kNameBytes, ve->getStringAttribute ("name"));
            if (v.libraryIndex < 0)
                v.libraryIndex = 0;
        }
        // All voices of a track play on one device: voice 0's, which the stored device
        // list names and the remapping on opening follows.
        for (auto& v : voices)
            v.deviceId = voices[0].deviceId;
    }
    if (trackType == 3)
        if (const auto* dp = XmlFindChild (e, "DrumParts"))
        {
            const int n = (int) std::clamp<int64_t> (XmlNumberAttribute (*dp, "number").value_or (0), 0, kNumDrumParts);
            const auto* next = dp->getFirstChildElement();
            for (int i = 0; i < n; ++i, next = next != nullptr ? next->getNextElement() : nullptr)
                if (const auto* pe = next)
                {
                    auto& d = drumMap[i];
                    d.staffPos = Val (*pe, "staffPos", d.staffPos);
                    d.head = Val (*pe, "head", d.head);
                    d.pitch = Val (*pe, "pitch", d.pitch);
                    d.voice = Val (*pe, "voice", d.voice);
                    d.channel = Val (*pe, "channel", d.channel);
                }
        }
    const auto readList = [&e] (const char* tag, TPlaybackTable& table) {
        const auto* list = XmlFindChild (e, tag);
        if (list == nullptr)
            return false;
        const int64_t n = XmlNumberAttribute (*list, "number").value_or (0);
        int64_t i = 0;
        for (auto* pe = list->getFirstChildElement(); pe != nullptr && i < n; pe = pe->getNextElement(), ++i)
        {
            const auto at = XmlNumberAttribute (*pe, "index");
            if (! at || *at < 0 || *at >= TPlaybackTable::kEntries)
                continue;
            table.entries[*at].ReadXml (*pe);
        }
        return true;
    };
    readList ("Articulations", articulationTable);
    if (readList ("Expressions", expressionTable))
        ApplyLegatoDefaults();
    if (const auto* dyn = XmlFindChild (e, "Dynamics"))
    {
        XmlGetIntList (*dyn, "values", dynamics, 16);
        Get (*dyn, "volumeController", volumeController);
    }
}
} // namespace kantorel
