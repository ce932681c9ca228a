/*
 * Keeps the list of font families and finds a family by name or by index. Font descriptors store
 * indices into this list, so its order matters.
 */
#include "model/FontTable.h"

namespace kantorel
{
bool operator== (const TFontDesc& a, const TFontDesc& b)
{
    return a.family == b.family && a.size == b.size && a.style == b.style;
}

void FontTableState::Reset()
{
    families = juce::StringArray { "Times New Roman", "Arial",        "VardeloU", "Vardelo GrooveU",
                                   "Vardelo Groove Text", "Bravura" };
    // Both descriptors depend on the order above: index 0 is "Times New Roman" and index 2 is
    // "VardeloU".
    defaultTextFont = { 0, 10, 0 };
    musicFont = { 2, 16, 0 };
    defaultFontFamily = 0;
    keepUnknown = false;
}

FontTableState& FontTable()
{
    static FontTableState state;
    return state;
}

int FindFontFamily (const juce::String& name, bool substitute)
{
    const auto& t = FontTable();
    for (int i = 0; i < t.families.size(); ++i)
        if (t.families[i] == name)
            return i;
    return substitute ? t.defaultTextFont.family : -1;
}

juce::String GetFontFamilyName (int family)
{
    const auto& t = FontTable();
    // The range is tested first, so an index such as -1 from a failed search gives an empty name.
    if (family < 0 || family >= t.families.size())
        return {};
    return t.families[family];
}
} // namespace kantorel
