#include "model/CellServices.h"

#include "items/ItemOps.h"
#include "items/XmlAttr.h"
#include "model/DrawContext.h"
#include "model/TrkBar.h"
#include "settings/XmlCodecs.h"

#include <cstdlib>
#include <cstring>

namespace kantorel
{
void TPlayback::WriteXml (juce::XmlElement& e) const
{
    auto put = [&e] (const char* name, int v)
    {
        if (v != 0)
            e.setAttribute (name, v);
    };
    put ("flags", flags);
    put ("voiceNumber", voiceNumber);
    put ("keySwitch0", keySwitch0);
    put ("ctrlNum0", ctrlNum0);
    put ("ctrlValue0", ctrlValue0);
    put ("velocityType", velocityType);
    put ("prgSwitch0", prgSwitch0);
    put ("keySwitchVel0", keySwitchVel0);
    put ("durValue", durValue);
    put ("velValue", velValue);
    for (auto b : extra)
        if (b != 0)
        {
            XmlSetByteList (e, "extra", extra, (int) sizeof (extra));
            break;
        }
}

void TPlayback::ReadXml (const juce::XmlElement& e)
{
    std::memset (this, 0, sizeof (*this));
    flags = (uint8_t) XmlGetInt (e, "flags", 0, 0, 255);
    voiceNumber = (uint8_t) XmlGetInt (e, "voiceNumber", 0, 0, 255);
    keySwitch0 = (uint8_t) XmlGetInt (e, "keySwitch0", 0, 0, 255);
    ctrlNum0 = (uint8_t) XmlGetInt (e, "ctrlNum0", 0, 0, 255);
    ctrlValue0 = (uint8_t) XmlGetInt (e, "ctrlValue0", 0, 0, 255);
    velocityType = (uint8_t) XmlGetInt (e, "velocityType", 0, 0, 255);
    prgSwitch0 = (uint8_t) XmlGetInt (e, "prgSwitch0", 0, 0, 255);
    keySwitchVel0 = (uint8_t) XmlGetInt (e, "keySwitchVel0", 0, 0, 255);
    durValue = (int16_t) XmlGetInt (e, "durValue", 0, -32768, 32767);
    velValue = (int16_t) XmlGetInt (e, "velValue", 0, -32768, 32767);
    XmlGetByteList (e, "extra", extra, (int) sizeof (extra));
}

TCellServices::TCellServices()
{
    Reset();
}

void TCellServices::Reset()
{
    frame = TStaffFrame{};
    engraver = EngraverSettings{};
    SetEngraverDefaults (engraver);
    trackPlayback = nullptr;
    // The partner searches run in the drawing context's cell.
    findStartNote = [] (const CBarItem& spanner) -> TFoundItem
    {
        auto* cell = DrawContext().cell;
        if (cell == nullptr)
            return {};
        auto* note = cell->FindStartNote (spanner);
        return { note, note != nullptr ? CellSearch().foundCell->GetIndex() - cell->GetIndex() : 0 };
    };
    findEndNote = [] (const CBarItem& spanner) -> TFoundItem
    {
        auto* cell = DrawContext().cell;
        if (cell == nullptr)
            return {};
        auto* note = cell->FindEndNote (spanner);
        return { note, note != nullptr ? CellSearch().foundCell->GetIndex() - cell->GetIndex() : 0 };
    };
    notesInSpan = [] (int staff, int voice, int fromSlot, int toSlot, CBarItem** out, int capacity)
    {
        auto* cell = DrawContext().cell;
        if (cell == nullptr || out == nullptr)
            return 0;
        int n = 0;
        CBarItem* cursor = nullptr;
        while (n < capacity && cell->NextNoteOrRest (cursor, { staff, voice }))
            if (const int slot = cursor->Ops().GetSlot (*cursor); slot >= fromSlot && slot <= toSlot)
                out[n++] = cursor;
        return n;
    };
    hitPart = hitIndex = hitKind = 0;
}

TCellServices& CellServices()
{
    static TCellServices state;
    return state;
}

bool IsPointNear (juce::Point<int> a, juce::Point<int> b, int tolerance)
{
    const int t = std::min (tolerance, 6);
    return std::abs (a.y - b.y) <= t && std::abs (a.x - b.x) <= t;
}
} // namespace kantorel
