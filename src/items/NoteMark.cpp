#include "items/NoteMark.h"

#include "settings/FontXml.h"
#include "util/Xml.h"
#include "model/FontTable.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr uint16_t kFingeringLetters[8] = {0xED17, 0xED19, 0xED1A, 0xED1B, 0xED1C, 0xED24, 0xED25, 0xED26};

// Rows of kinds 0 to 52.
constexpr TMarkRow kLowRows[] = {
    {0xE566, 0xE566, 3, 3, 2, 100, 50, 150, 0}, // 0 trill
    {0xE5FA, 0xE5FA, 3, 3, 2, 100, 50, 150, 0},  {0xEAA9, 0xEAA9, 3, 3, 2, 50, 25, 75, 0},
    {0xE56C, 0xE56C, 3, 3, 2, 100, 50, 100, 0},  {0xE56D, 0xE56D, 3, 3, 2, 100, 50, 100, 0},
    {0xE56E, 0xE56E, 3, 3, 2, 100, 50, 100, 0},  {0xE567, 0xE567, 3, 3, 2, 50, 50, 100, 0},
    {0xE880, 0xE880, 3, 3, 0, 50, 50, 108, 0}, // 7 fingerings
    {0xE881, 0xE881, 3, 3, 0, 50, 50, 108, 0},   {0xE882, 0xE882, 3, 3, 0, 50, 50, 108, 0},
    {0xE883, 0xE883, 3, 3, 0, 50, 50, 108, 0},   {0xE884, 0xE884, 3, 3, 0, 50, 50, 108, 0},
    {0xE885, 0xE885, 3, 3, 0, 50, 50, 108, 0},   {0xEA64, 0xEA64, 3, 3, 2, 50, 50, 125, 25}, // 13 small accidentals
    {0xEA66, 0xEA66, 3, 3, 2, 50, 50, 100, 100}, {0xEA65, 0xEA65, 3, 3, 2, 50, 50, 100, 100},
    {0xE4A0, 0xE4A0, 1, 3, 2, 50, 50, 100, 0}, // 16 accent
    {0xE4B0, 0xE4B0, 1, 4, 2, 50, 50, 108, 0},   {0xE4B4, 0xE4B4, 1, 3, 2, 50, 50, 150, 0},
    {0xE4AC, 0xE4AD, 3, 3, 2, 50, 50, 175, 0},   {0xE4AE, 0xE4AE, 3, 4, 2, 50, 50, 175, 0},
    {0xE4AC, 0xE4AC, 3, 3, 2, 50, 50, 200, 0},   {0xE4AD, 0xE4AD, 4, 3, 2, 50, 50, 0, 175},
    {0xE4AF, 0xE4AF, 4, 4, 2, 50, 50, 0, 175},   {0xE4A8, 0xE4A8, 1, 3, 2, 50, 50, 100, 0}, // 24 staccatissimo
    {0xE4A2, 0xE4A2, 1, 4, 1, 50, 50, 25, 0},                                               // 25 staccato
    {0xE4A4, 0xE4A4, 1, 3, 1, 50, 50, 12, 0},                                               // 26 tenuto
    {0xE612, 0xE612, 3, 3, 2, 50, 50, 125, 0},   {0xE610, 0xE610, 3, 3, 2, 50, 50, 100, 0},
    {0xE613, 0xE613, 4, 3, 2, 50, 50, 125, 0},   {0xE611, 0xE611, 4, 3, 2, 50, 50, 125, 0},
    {0xEAAA, 0xEAAA, 0, 0, 0, 100, 100, 175, 0}, // 31 arpeggio
    {0xE220, 0xE220, 2, 4, 0, 100, 100, 50, 50}, // 32 tremolos
    {0xE221, 0xE221, 2, 4, 0, 100, 100, 60, 60}, {0xE222, 0xE222, 2, 4, 0, 100, 100, 75, 75},
    {0xE223, 0xE223, 2, 4, 0, 100, 100, 84, 84}, {0xE614, 0xE614, 1, 3, 1, 50, 50, 50, 0}, // 36 harmonics
    {0xE93C, 0xE93C, 1, 3, 1, 50, 50, 50, 50},   {0xE582, 0xE582, 1, 3, 2, 50, 50, 50, 50},
    {0xE4C0, 0xE4C0, 3, 3, 2, 50, 50, 150, 0}, // 39 fermata
    {0xE4C1, 0xE4C1, 4, 3, 2, 50, 100, 0, 150},  {0xE650, 0xE650, 4, 3, 2, 50, 50, 200, 0},
    {0xE655, 0xE655, 4, 3, 2, 50, 50, 150, 0},   {0xE4CE, 0xE4CE, 3, 3, 2, 50, 50, 50, 100},
    {0xE4D1, 0xE4D1, 3, 3, 2, 50, 50, 200, 0},   {0xE665, 0xE665, 4, 3, 2, 50, 50, 175, 0},
    {0xE661, 0xE661, 4, 3, 2, 50, 50, 175, 0},   {0xE666, 0xE666, 4, 3, 2, 50, 50, 250, 0},
    {0xE666, 0xE666, 4, 3, 2, 50, 50, 250, 0},   {0xE4B2, 0xE4B3, 1, 3, 1, 50, 50, 75, 0},
    {0xE27A, 0xE27A, 3, 4, 2, 50, 50, 125, 25},  {0xE27B, 0xE27B, 3, 4, 2, 50, 50, 125, 25},
    {0xE631, 0xE631, 3, 3, 2, 50, 50, 100, 0}, // 52
};

// Rows of kinds 70 to 82.
constexpr TMarkRow kJazzRows[] = {
    {0xE5E0, 0xE5E0, 0, 2, 0, 50, 0, 125, 0},  {0xE5D0, 0xE5D0, 1, 2, 0, 50, 0, 125, 0},
    {0xE5D1, 0xE5D1, 1, 2, 1, 50, 0, 150, 0},  {0xE5EC, 0xE5EC, 1, 2, 1, 50, 0, 150, 0},
    {0xE5D4, 0xE5D4, 0, 1, 1, 50, 0, 125, 0},  {0xE5D7, 0xE5D7, 1, 1, 1, 50, 0, 125, 0},
    {0xE5DA, 0xE5DA, 1, 1, 1, 50, 0, 150, 0},  {0xE5DD, 0xE5DD, 1, 1, 1, 50, 0, 156, 0},
    {0xE5E1, 0xE5E1, 3, 3, 0, 50, 50, 50, 0},  {0xE5E2, 0xE5E2, 3, 3, 0, 50, 50, 50, 0},
    {0xE5E3, 0xE5E3, 3, 3, 0, 50, 50, 75, 0},  {0xE5E4, 0xE5E4, 3, 3, 0, 50, 50, 50, 50},
    {0xEAB4, 0xEAB4, 3, 3, 2, 50, 50, 50, 50},
};

// Rows of kinds 100 to 115.
constexpr TMarkRow kSymbolRows[] = {
    {0xED17, 0xED17, 1, 0, 0, 50, 0, 100, 0}, {0xED19, 0xED19, 1, 0, 0, 50, 0, 100, 0},
    {0xED1A, 0xED1A, 1, 0, 0, 50, 0, 100, 0}, {0xED1B, 0xED1B, 1, 0, 0, 50, 0, 100, 0},
    {0xED1C, 0xED1C, 1, 0, 0, 50, 0, 100, 0}, {0xED24, 0xED24, 1, 0, 0, 50, 0, 100, 0},
    {0xED25, 0xED25, 1, 0, 0, 50, 0, 100, 0}, {0xED26, 0xED26, 1, 0, 0, 50, 0, 100, 0},
    {0xE834, 0xE834, 3, 3, 2, 50, 0, 200, 0}, {0xE835, 0xE835, 3, 3, 2, 50, 0, 200, 0},
    {0xE836, 0xE836, 3, 3, 2, 50, 0, 200, 0}, {0xE837, 0xE837, 3, 3, 2, 50, 0, 200, 0},
    {0xE838, 0xE838, 3, 3, 2, 50, 0, 200, 0}, {0xE839, 0xE839, 3, 3, 2, 50, 0, 200, 0},
    {0xE83A, 0xE83A, 3, 3, 2, 50, 0, 200, 0}, {0xE83B, 0xE83B, 3, 3, 2, 50, 0, 200, 0},
};

// The free symbol (250); the glyph comes from the record. Old symbol marks (240) use it.
constexpr TMarkRow kFreeSymbolRow = {0, 0, 3, 3, 0, 100, 25, 100, 0};

void PutIfSet (XmlNode& e, const char* name, int v)
{
    if (v != 0)
        e.setAttribute (name, v);
}
} // namespace

const TMarkRow* GetMarkRow (int kind)
{
    if (kind == 250 || kind == 240)
        return &kFreeSymbolRow;
    if (kind >= 100 && kind <= 115)
        return &kSymbolRows[kind - 100];
    if (kind >= 70 && kind <= 82)
        return &kJazzRows[kind - 70];
    if (kind >= 0 && kind <= 52)
        return &kLowRows[kind];
    return nullptr;
}

bool TNoteMark::IsKnownKind (int kind)
{
    return GetMarkRow (kind) != nullptr;
}

int TNoteMark::GetLength (int kind)
{
    if (kind >= 0 && kind <= 2)
        return 54;
    if (kind == 31)
        return 44;
    if (kind >= 70 && kind <= 89)
        return 46;
    if ((kind >= 100 && kind <= 115) || kind == 240 || kind == 250)
        return 48;
    return kCommonSize;
}

int TNoteMark::Init (int code, int index, const TMarkPalette& palette)
{
    flags &= kDrawAbove;
    hOffset = vOffset = 0;
    std::memset (&playback, 0, sizeof (playback));
    std::memset (tail, 0, sizeof (tail));
    const TFontDesc musicFont = FontTable().musicFont;
    if (code == 230)
    {
        const int n = juce::jlimit (0, 7, index);
        kind = (uint8_t) (100 + n);
        symbol.symbol = kFingeringLetters[n];
        symbol.font = musicFont;
    }
    else if (code == 231)
    {
        const int n = juce::jlimit (0, 7, index);
        kind = (uint8_t) (108 + n);
        symbol.symbol = (uint16_t) (0xE834 + n);
        symbol.font = musicFont;
    }
    else if (code == 250)
    {
        kind = 250;
        symbol.symbol = palette.symbol;
        symbol.font = palette.font;
    }
    else
    {
        kind = (uint8_t) code;
        if (kind == 4)
            Set (kBit4, true);
        else if (kind == 5)
            SetPlayType (1);
        else if (kind == 13)
            vOffset = 50;
        else if (kind == 14)
            vOffset = 75;
        else if (kind == 15)
            vOffset = 62;
        else if (kind == 82)
            jazz.waveType = (uint8_t) juce::jlimit (0, 6, palette.waveType);
    }
    length = (int16_t) GetLength();
    return length;
}

const char* TNoteMark::ElementName (int kind)
{
    if (kind == 0 || kind == 1)
        return "Trill";
    if (kind == 31)
        return "Arpeggio";
    if (kind >= 70 && kind <= 89)
        return "Jazz";
    if (kind == 250)
        return "Symbol";
    return "Mark";
}

void TNoteMark::WriteXml (XmlNode& e) const
{
    e.setAttribute ("length", GetLength());
    e.setAttribute ("type", kind);
    if (Has (kDeleted))
        e.setAttribute ("isDeleted", 1);
    if (Has (kHasSection))
        e.setAttribute ("hasSection", 1);
    if (Has (kFlip))
        e.setAttribute ("flip", 1);
    if (Has (kDrawAbove))
        e.setAttribute ("drawAbove", 1);
    e.setAttribute ("playType", GetPlayType());
    PutIfSet (e, "hOffset", hOffset);
    PutIfSet (e, "vOffset", vOffset);
    playback.WriteXml (*e.createNewChildElement ("Playback"));

    if (kind == 0 || kind == 1)
    {
        PutIfSet (e, "sectionHOffset", trill.sectionHOffset);
        PutIfSet (e, "sectionVOffset", trill.sectionVOffset);
        e.setAttribute ("clocks", trill.clocks);
        e.setAttribute ("style", trill.style);
        e.setAttribute ("numNotes", trill.numNotes);
        e.setAttribute ("auxFirst", trill.auxFirst);
        e.setAttribute ("accidental", trill.accidental);
        e.setAttribute ("interval", trill.interval);
        e.setAttribute ("endSlot", trill.endSlot);
        PutIfSet (e, "endBar", trill.endBar);
    }
    else if (IsOrnamentMark (kind))
    {
        if (Has (kBit4))
            e.setAttribute ("playLower", 1);
    }
    else if (kind == 31)
    {
        const int arrows = flags & (kBit4 | kBit5);
        if (arrows == kBit5)
            e.setAttribute ("hasUpArow", 1);
        if (arrows == kBit4)
            e.setAttribute ("hasDownArow", 1);
        PutIfSet (e, "endStaff", arpeggio.endStaff);
        PutIfSet (e, "endVOffset", arpeggio.endVOffset);
    }
    else if (IsJazzMark (kind))
    {
        e.setAttribute ("waveType", jazz.waveType);
        PutIfSet (e, "endHOffset", jazz.endHOffset);
        PutIfSet (e, "endVOffset", jazz.endVOffset);
    }
    else if ((kind >= 100 && kind <= 115) || kind == 250)
    {
        e.setAttribute ("symbol", symbol.symbol);
        XmlSetItemFontAttribute (e, "font", symbol.font);
    }
}

void TNoteMark::ReadXml (const XmlNode& e)
{
    kind = (uint8_t) XmlGetInt (e, "type", kind, 0, 255);
    hOffset = (int16_t) XmlGetInt (e, "hOffset", hOffset, -32768, 32767);
    vOffset = (int16_t) XmlGetInt (e, "vOffset", vOffset, -32768, 32767);
    Set (kDeleted, XmlGetBool (e, "isDeleted", Has (kDeleted)));
    Set (kHasSection, XmlGetBool (e, "hasSection", Has (kHasSection)));
    Set (kFlip, XmlGetBool (e, "flip", Has (kFlip)));
    Set (kDrawAbove, XmlGetBool (e, "drawAbove", Has (kDrawAbove)));
    SetPlayType (XmlGetInt (e, "playType", GetPlayType(), 0, 3));
    if (auto* p = XmlFindChild (e, "Playback"))
        playback.ReadXml (*p);

    if (kind == 0 || kind == 1)
    {
        trill.sectionHOffset = (int16_t) XmlGetInt (e, "sectionHOffset", 0, -32768, 32767);
        trill.sectionVOffset = (int16_t) XmlGetInt (e, "sectionVOffset", 0, -32768, 32767);
        trill.endBar = (int16_t) XmlGetInt (e, "endBar", 0, -32768, 32767);
        trill.endSlot = (int16_t) XmlGetInt (e, "endSlot", 0, -32768, 32767);
        trill.clocks = (uint8_t) XmlGetInt (e, "clocks", 0, 0, 255);
        trill.style = (uint8_t) XmlGetInt (e, "style", 0, 0, 255);
        trill.numNotes = (uint8_t) XmlGetInt (e, "numNotes", 0, 0, 255);
        trill.auxFirst = (uint8_t) XmlGetInt (e, "auxFirst", 0, 0, 255);
        trill.accidental = (uint8_t) XmlGetInt (e, "accidental", 0, 0, 255);
        trill.interval = (uint8_t) XmlGetInt (e, "interval", 0, 0, 255);
    }
    else if (IsOrnamentMark (kind))
    {
        Set (kBit4, XmlGetBool (e, "playLower", false));
    }
    else if (kind == 31)
    {
        if (XmlGetBool (e, "hasUpArow", false))
        {
            Set (kBit5, true);
            Set (kBit4, false);
        }
        if (XmlGetBool (e, "hasDownArow", false))
        {
            Set (kBit4, true);
            Set (kBit5, false);
        }
        arpeggio.endStaff = (int16_t) XmlGetInt (e, "endStaff", arpeggio.endStaff, -32768, 32767);
        arpeggio.endVOffset = (int16_t) XmlGetInt (e, "endVOffset", arpeggio.endVOffset, -32768, 32767);
    }
    else if (IsJazzMark (kind))
    {
        jazz.waveType = (uint8_t) XmlGetInt (e, "waveType", jazz.waveType, 0, 255);
        jazz.endHOffset = (int16_t) XmlGetInt (e, "endHOffset", jazz.endHOffset, -32768, 32767);
        jazz.endVOffset = (int16_t) XmlGetInt (e, "endVOffset", jazz.endVOffset, -32768, 32767);
    }
    else if ((kind >= 100 && kind <= 115) || kind == 250)
    {
        symbol.symbol = (uint16_t) XmlGetInt (e, "symbol", symbol.symbol, 0, 65535);
        XmlGetItemFontAttribute (e, "font", symbol.font);
    }
    // The stored length is the stride to the next mark: it follows from the kind only.
    length = (int16_t) GetLength();
}
} // namespace kantorel
