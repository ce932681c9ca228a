/*
 * Sets up a staff's defaults, answers small queries on its clefs, line map and brackets, and moves
 * the staff to and from storage. The XML writer and reader share one table of flag names, so both
 * cover the same switches. The XML reader fills the staff as it stands, and reports bracket
 * entries it refused in its result. The chunk reader instead starts from Init, so fields the chunk
 * lacks hold the defaults, and it throws when the chunk cannot be opened.
 */
#include "model/Staff.h"

#include "model/ModelState.h"
#include "util/Xml.h"

#include <limits>

namespace kantorel
{
namespace
{
// Older unit conversion of the staff chunk: v * 5 * 100 / 120 in single precision.
int16_t Converted (int16_t v)
{
    // The factor is 25/6, cut toward zero: 120 becomes 500 and -7 becomes -29. Inputs beyond about
    // 7864 either way no longer fit the 16-bit result.
    return (int16_t) (int) ((float) v * 5.0f * 100.0f / 120.0f);
}

// Ties an XML attribute name to its bit; inA picks flagsA, otherwise flagsB.
struct TFlagName
{
    const char* name;
    bool inA;
    uint8_t bit;
};
// Drives both WriteXml and ReadXml, so a switch added here is stored and loaded at once. kDrawnBit
// and kNoKeyAtStartBit are not listed and so stay out of the XML.
constexpr TFlagName kFlagNames[] = {
    {"bVisible", true, CStaff::kVisibleBit},        {"connected", true, CStaff::kConnectedBit},
    {"drawBarline", true, CStaff::kDrawBarlineBit}, {"bLocked", true, CStaff::kLockedBit},
    {"hideClef", false, CStaff::kHideClefBit},      {"hideMeter", false, CStaff::kHideMeterBit},
    {"showLegers", false, CStaff::kShowLegersBit},  {"showClef", false, CStaff::kShowClefBit},
    {"showMeter", false, CStaff::kShowMeterBit},    {"showKeySig", false, CStaff::kShowKeySigBit},
};

// The bounds come from the target's own type, so an int16_t field is read with -32768 to 32767.
template <typename T> void ReadInt (const XmlNode& e, const char* name, T& target)
{
    XmlReadNumber (e, name, target, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}
} // namespace

void CStaff::Init (const EngraverSettings& engraver)
{
    // The whole-object assignment below would overwrite the head, so it is saved first and put
    // back after.
    const auto keepHead = head;
    // Moved out and back, then cleared, so that the list ends up empty but can reuse its storage.
    auto rects = std::move (collisionRects);
    *this = CStaff{};
    head = keepHead;
    index = 0;
    flags = 0;
    collisionRects = std::move (rects);
    collisionRects.clear();
    flagsA = kVisibleBit | kDrawBarlineBit;
    flagsB = kShowLegersBit | kShowClefBit | kShowMeterBit | kShowKeySigBit;
    // Rows 200 apart: 500, 700 and so on to 1900.
    for (int i = 0; i < 8; ++i)
        lyricOffsets[i] = (int16_t) (500 + 200 * i);
    for (auto& d : dynamicOffsets)
        d = 400;
    const int16_t chords[4] = {-400, -1000, -1600, -2200};
    std::copy (chords, chords + 4, chordVOffsets);
    timeCodeVOffset = -600;
    vOffset = engraver.staffSpace + 400;
    pointSize = 24;
    fontSize = 18;
    noteHeadWidth = 6;
    stemThickness = 1;
    spaceSize = 96;
    // 1984 is 0x7C0, bits 6 to 10: five lines, for which GetLowestLine gives 6 and GetHighestLine
    // 10.
    lineMap = 1984;
    numChordRows = 1;
    const int32_t dist[8] = {1000, 1000, 200, 200, 200, 200, 200, 200};
    std::copy (dist, dist + 8, distance);
    const int32_t defaultClefs[4] = {0, 1, 1, 0};
    std::copy (defaultClefs, defaultClefs + 4, clefs);
    rawNoteThickness = 0.75f;
}

// Init must come first because it resets y and trackType. It is called without settings here, so
// vOffset comes from the default engraver settings.
void CStaff::InitAt (int newY, int newTrackType)
{
    Init();
    y = newY;
    trackType = newTrackType;
}

int CStaff::GetClef (int layer) const
{
    // With trackType 2 there are three sub-staves, so layer 5 reads clefs[2]. Other layers outside
    // 0 to 3 fall back to the first clef.
    if (layer == 5)
        layer = GetSubStaffCount() - 1;
    return layer >= 0 && layer < 4 ? clefs[layer] : clefs[0];
}

bool CStaff::GetIndicatorFlag (int row) const
{
    return row >= 0 && row < kNumIndicators && indicatorFlags[row] != 0;
}

void CStaff::SetIndicatorFlag (int row, bool on)
{
    if (row >= 0 && row < kNumIndicators)
        indicatorFlags[row] = on ? 1 : 0;
}

int CStaff::GetHighestLine() const
{
    // Scans down from bit 14; bit 15 is not looked at. A map with no line in bits 0 to 14 gives 7,
    // the same answer as GetLowestLine.
    for (int bit = 14; bit >= 0; --bit)
        if ((lineMap & (1u << bit)) != 0)
            return bit;
    return 7;
}

int CStaff::GetLowestLine() const
{
    for (int bit = 0; bit <= 14; ++bit)
        if ((lineMap & (1u << bit)) != 0)
            return bit;
    return 7;
}

// Takes the first match in slot order, skipping empty slots and placeholders. At index 2 a span of
// 3 gives 5. When it returns false, out is left untouched.
bool CStaff::FirstBracketEnd (int& out) const
{
    for (const auto& b : brackets)
        if (b.IsBracket())
        {
            out = index + b.staffSpan;
            return true;
        }
    return false;
}

// Keeps the three sizes in step: 24 gives a space of 96 and a font size of 18, the same as Init.
// The font size is cut to a whole number, so 10 gives 7.
void CStaff::SetPointSize (int size)
{
    pointSize = size;
    spaceSize = size * 16 / 4;
    fontSize = size * 3 / 4;
}

// Treats zero as "not set". A zero font size replaces the point size too, while spaceSize is left
// as it is.
void CStaff::RepairSizes()
{
    if (fontSize == 0)
        fontSize = pointSize = 24;
    for (auto& d : dynamicOffsets)
        if (d == 0)
            d = 400;
    if (timeCodeVOffset == 0)
        timeCodeVOffset = -500;
}

void CStaff::WriteXml (XmlOut& parent) const
{
    auto* e = parent.createNewChildElement ("Staff");
    CArrayItem::WriteXml (*e);
    e->setAttribute ("fontSize", fontSize);
    e->setAttribute ("pointSize", pointSize);
    e->setAttribute ("spaceSize", spaceSize);
    e->setAttribute ("key", key);
    XmlSetIntList (*e, "clefs", clefs, 4);
    for (const auto& f : kFlagNames)
        e->setAttribute (f.name, (f.inA ? GetFlagA (f.bit) : GetFlagB (f.bit)) ? 1 : 0);
    e->setAttribute ("keySigColor", keySigColor);
    e->setAttribute ("lineMap", lineMap);
    e->setAttribute ("vOffset", vOffset);
    XmlSetIntList (*e, "distance", distance, 8);
    XmlSetIntList (*e, "repel", repel, 8);
    e->setAttribute ("slashSPos", slashSPos);
    e->setAttribute ("timeCodeVOffset", timeCodeVOffset);
    e->setAttribute ("numChordRows", numChordRows);
    XmlSetShortList (*e, "chordVOffsets", chordVOffsets, 4);
    XmlSetShortList (*e, "dynamicOffsets", dynamicOffsets, 4);
    XmlSetShortList (*e, "lyricOffsets", lyricOffsets, 8);

    // Counted beforehand because the "number" attribute precedes the entries, and a staff without
    // brackets gets no "Brackets" element.
    int count = 0;
    for (const auto& b : brackets)
        count += b.IsEmpty() ? 0 : 1;
    if (count == 0)
        return;
    auto* list = e->createNewChildElement ("Brackets");
    list->setAttribute ("number", count);
    for (int i = 0; i < kNumBrackets; ++i)
    {
        const auto& b = brackets[i];
        if (b.IsEmpty())
            continue;
        auto* c = list->createNewChildElement ("Bracket");
        // Empty slots are skipped, so the slot number is stored with each entry to let ReadXml put
        // it back in the same place.
        c->setAttribute ("index", i);
        c->setAttribute ("type", b.type);
        c->setAttribute ("staffSpan", b.staffSpan);
        c->setAttribute ("topVOffset", b.topVOffset);
        c->setAttribute ("botVOffset", b.botVOffset);
        c->setAttribute ("width", b.width);
        c->setAttribute ("hOffset", b.hOffset);
    }
}

juce::Result CStaff::ReadXml (const XmlNode& e)
{
    CArrayItem::ReadXml (e);
    ReadInt (e, "fontSize", fontSize);
    ReadInt (e, "pointSize", pointSize);
    // The fallback depends on pointSize having been read just above; 24 gives 96.
    if (e.hasAttribute ("spaceSize"))
        ReadInt (e, "spaceSize", spaceSize);
    else
        spaceSize = pointSize * 16 / 4;
    ReadInt (e, "key", key);
    XmlGetIntList (e, "clefs", clefs, 4);
    for (const auto& f : kFlagNames)
    {
        // The current bit is the starting value handed to XmlReadFlag, and whatever it holds
        // afterwards is written back.
        bool on = f.inA ? GetFlagA (f.bit) : GetFlagB (f.bit);
        XmlReadFlag (e, f.name, on);
        if (f.inA)
            SetFlagA (f.bit, on);
        else
            SetFlagB (f.bit, on);
    }
    ReadInt (e, "keySigColor", keySigColor);
    ReadInt (e, "lineMap", lineMap);
    ReadInt (e, "vOffset", vOffset);
    // An element without "pointSize" has its vOffset lowered by 400, so a stored 1000 becomes 600.
    // This has to follow the read of vOffset.
    if (!e.hasAttribute ("pointSize"))
        vOffset -= 400;
    XmlGetIntList (e, "distance", distance, 8);
    XmlGetIntList (e, "repel", repel, 8);
    ReadInt (e, "slashSPos", slashSPos);
    ReadInt (e, "timeCodeVOffset", timeCodeVOffset);
    ReadInt (e, "numChordRows", numChordRows);
    XmlGetShortList (e, "chordVOffsets", chordVOffsets, 4);
    XmlGetShortList (e, "dynamicOffsets", dynamicOffsets, 4);
    XmlGetShortList (e, "lyricOffsets", lyricOffsets, 8);

    juce::StringArray refused;
    if (auto* list = XmlFindChild (e, "Brackets"))
    {
        int number = 0;
        ReadInt (*list, "number", number);
        const int present = list->getNumChildElements();
        if (number > present)
            refused.add ("\"Brackets\" names " + juce::String (number) + " brackets but holds " +
                         juce::String (present));
        // A negative count becomes 0 and a too large one stops at the children present, so c is
        // not null inside the loop.
        number = std::clamp (number, 0, present);
        const auto* c = list->getFirstChildElement();
        for (int i = 0; i < number; ++i, c = c->getNextElement())
        {
            // An entry without "index" takes its position in the list. If two entries name the
            // same slot, the later one is read over the earlier.
            const int64_t slot = c->hasAttribute ("index") ? XmlLeadingNumber (c->getStringAttribute ("index")) : i;
            if (slot < 0 || slot >= kNumBrackets)
            {
                refused.add ("bracket index " + c->getStringAttribute ("index") + " is outside 0 to 3");
                continue;
            }
            auto& b = brackets[slot];
            ReadInt (*c, "type", b.type);
            ReadInt (*c, "staffSpan", b.staffSpan);
            ReadInt (*c, "topVOffset", b.topVOffset);
            ReadInt (*c, "botVOffset", b.botVOffset);
            ReadInt (*c, "width", b.width);
            ReadInt (*c, "hOffset", b.hOffset);
        }
    }
    // A failure does not undo anything: the other fields and the accepted brackets are already in
    // place.
    return refused.isEmpty() ? juce::Result::ok() : juce::Result::fail ("Staff: " + refused.joinIntoString ("; "));
}

// The score is not used; the chunk alone supplies the data.
void CStaff::ReadLegacy (CScore&, CChunkReader& reader)
{
    ReadLegacy (reader);
}

// The chunk has no field names, so the order and width of the reads and skips are the format;
// changing one shifts everything after it.
void CStaff::ReadLegacy (CChunkReader& reader)
{
    Init();
    y = 0;
    trackType = 0;
    if (!reader.OpenChunk ("STAF"))
        ThrowLegacyError (kErrorFormat);
    reader.Skip (3);
    SetScalePct (reader.ReadUByte());
    reader.Skip (1);
    fontSize = reader.ReadUByte();
    reader.Skip (1);
    // The chunk holds a single clef, which fills all four entries as well as oldClef.
    const int clef = reader.ReadUByte();
    oldClef = (int16_t) clef;
    for (auto& c : clefs)
        c = clef;
    key = reader.ReadUByte();
    slashSPos = reader.ReadByte();
    SetFlagA (kDrawnBit, reader.ReadBool());
    SetFlagA (kVisibleBit, reader.ReadBool());
    SetFlagA (kConnectedBit, reader.ReadBool());
    SetFlagA (kDrawBarlineBit, reader.ReadBool());
    SetFlagB (kHideClefBit, reader.ReadBool());
    SetFlagB (kHideMeterBit, reader.ReadBool());
    SetFlagB (kShowLegersBit, reader.ReadBool());
    SetFlagB (kShowClefBit, reader.ReadBool());
    SetFlagB (kShowMeterBit, reader.ReadBool());
    SetFlagB (kShowKeySigBit, reader.ReadBool());
    reader.Skip (2);
    lineMap = (uint16_t) reader.ReadShort();
    vOffset = Converted (reader.ReadShort());
    for (auto& l : lyricOffsets)
        l = Converted (reader.ReadShort());
    // Only the first chord row is stored; the others follow 600 apart. A stored -96 converts to
    // -400, giving -400, -1000, -1600 and -2200, as in Init.
    const int16_t c = Converted (reader.ReadShort());
    for (int i = 0; i < 4; ++i)
        chordVOffsets[i] = (int16_t) (c - 600 * i);
    numChordRows = 1;
    // Below version 0x400 these fields are not read, so the dynamics stay at 400 and the time code
    // at -600 from Init.
    if (reader.GetFileVersion() >= 0x400)
    {
        const int16_t d = Converted (reader.ReadShort());
        for (auto& v : dynamicOffsets)
            v = d;
        reader.Skip (2);
        timeCodeVOffset = Converted (reader.ReadShort());
        reader.Skip (2);
    }
    // All four slots are read, used or not.
    for (auto& b : brackets)
    {
        b.type = reader.ReadUByte();
        b.staffSpan = reader.ReadUByte();
        b.topVOffset = Converted (reader.ReadShort());
        b.botVOffset = Converted (reader.ReadShort());
        b.width = Converted (reader.ReadShort());
        b.hOffset = Converted (reader.ReadShort());
    }
    reader.EndChunk();
    for (auto& r : repel)
        r = 0;
    // Init carries the old head over, so its size is set here explicitly.
    head.SetSize (kSize);
}
} // namespace kantorel
