/*
 * Holds the rules of a time signature: which ones are valid, how wide they print, how their beams
 * group and how long their beats and bars last. Presets and XML input set the basic fields and
 * then call GetWidth, which despite its name also derives the clocks and fills in a missing pulse
 * count or secondary pattern. Code that changes the numbers, the display flags or the pulses must
 * therefore call GetWidth afterwards, or the derived fields go stale. WriteXml and ReadXml are a
 * pair, with flags that are off left out of the XML.
 */
#include "items/Meter.h"
#include "util/Xml.h"

#include <algorithm>
#include <limits>

namespace kantorel
{
namespace
{
struct Preset
{
    uint8_t top, bot;
    uint8_t flags;
    uint8_t beamPat[4];
    uint8_t secondaryPat;
};

// The row index is the preset number passed to SetPreset, so reordering rows changes what existing
// numbers select. The first two rows show a sign in place of figures and otherwise share their
// numbers with ordinary meters.
constexpr Preset kPresets[TMeter::kNumPresets] = {
    {4, 4, TMeter::kCommonTime, {4, 0, 0, 0}, 4},
    {2, 2, TMeter::kCutTime, {4, 0, 0, 0}, 2},
    {2, 4, 0, {4, 0, 0, 0}, 4},
    {3, 4, 0, {4, 0, 0, 0}, 4},
    {4, 4, 0, {4, 0, 0, 0}, 4},
    {5, 4, 0, {4, 4, 2, 0}, 4},
    {6, 4, 0, {6, 6, 0, 0}, 4},
    {3, 8, 0, {3, 0, 0, 0}, 6},
    {6, 8, 0, {3, 3, 0, 0}, 6},
    {9, 8, 0, {3, 3, 3, 0}, 6},
    {12, 8, 0, {3, 3, 3, 3}, 6},
};


int intAttribute (const XmlNode& e, const char* name, int absent)
{
    return e.hasAttribute (name) ? XmlLeadingInt (e.getStringAttribute (name)) : absent;
}

// Reads up to count comma-separated entries; entries past the end of the text are 0.
template <size_t N> void readList (const XmlNode& e, const char* name, int (&out)[N])
{
    juce::String text = e.getStringAttribute (name);
    for (size_t i = 0; i < N; ++i)
    {
        const int comma = text.indexOfChar (',');
        out[i] = XmlLeadingInt (comma < 0 ? text : text.substring (0, comma));
        text = comma < 0 ? juce::String() : text.substring (comma + 1);
    }
}

template <size_t N> juce::String joinList (const uint8_t (&values)[N])
{
    juce::String s;
    for (size_t i = 0; i < N; ++i)
    {
        if (i > 0)
            s << ",";
        s << (int) values[i];
    }
    return s;
}

bool isPowerOfTwo (int v)
{
    // Subtracting 1 flips the lowest set bit and those below it: 8 & 7 is 0, while 6 & 5 leaves 4.
    // Zero and negatives are refused first.
    return v > 0 && (v & (v - 1)) == 0;
}

// Values outside the 16-bit range stop at its ends instead of wrapping to a wrong sign.
int16_t toInt16 (int v)
{
    return (int16_t) std::clamp (v, (int) std::numeric_limits<int16_t>::min(),
                                 (int) std::numeric_limits<int16_t>::max());
}

const XmlNode* findChildIgnoringCase (const XmlNode& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}
} // namespace

// The power-of-two test runs before the division, so a bottom number of 0 never reaches it. The
// last condition keeps the bar's length within the 16-bit barClocks, which rules out some large
// top numbers over small bottom ones.
bool TMeter::IsValidMeter (int top, int bot)
{
    return top >= 1 && top <= 99 && isPowerOfTwo (bot) && bot <= 128 &&
           (kWholeClocks / bot) * top <= std::numeric_limits<int16_t>::max();
}

// A 1 is narrower than other digits: 1 gives 100 and 4 gives 175. From 10 up a leading 100 is
// added, so 11 gives 200 and 12 gives 275.
int TMeter::NumberWidth (int n)
{
    if (n < 10)
        return n == 1 ? 100 : 175;
    return 100 + (n - 10 == 1 ? 100 : 175);
}

int TMeter::BeamUnitClocks() const
{
    return (botNum >= 16 && botNum <= 128 && isPowerOfTwo (botNum)) ? kWholeClocks / botNum : 240;
}

// Resets the display flags, composite numbers and beaming before applying the table row. A preset
// number outside the table skips the row, so the current top and bottom numbers remain, with plain
// beaming and no sign.
void TMeter::SetPreset (int preset, bool hollywood)
{
    setShowFlag (kHollywood, hollywood);
    setFlag (kCommonTime, false);
    setFlag (kCutTime, false);
    setShowFlag (kShowMain, true);
    setShowFlag (kShowComp, false);
    setShowFlag (kMainParen, false);
    setShowFlag (kCompParen, false);
    std::fill (std::begin (compTop), std::end (compTop), (uint8_t) 0);
    std::fill (std::begin (compBot), std::end (compBot), (uint8_t) 0);
    const uint8_t plain[4] = {4, 0, 0, 0};
    std::copy (std::begin (plain), std::end (plain), beamPat);

    if (preset >= 0 && preset < kNumPresets)
    {
        const Preset& p = kPresets[preset];
        topNum = p.top;
        botNum = p.bot;
        // Merged with OR so that flags other than the two signs cleared above survive.
        flags = (uint8_t) (flags | p.flags);
        std::copy (std::begin (p.beamPat), std::end (p.beamPat), beamPat);
        secondaryPat = p.secondaryPat;
    }

    numPulses = topNum;
    // Over 8 or a shorter value, beats group by the first of these primes that divides the top
    // number: 12/8 gives 12 / 3 = 4 pulses, 10/8 gives 10 / 5 = 2 and 7/8 gives 1. If none divides
    // it, an even number is halved, so 8/8 gives 4. Over 4 the pulses stay equal to the top
    // number.
    if (botNum >= 8 && topNum > 0)
    {
        int divisor = 0;
        for (int d : {3, 5, 7, 11, 13})
            if (topNum % d == 0)
            {
                divisor = d;
                break;
            }
        if (divisor != 0)
            numPulses = (uint8_t) (topNum / divisor);
        else if (topNum % 2 == 0)
            numPulses = (uint8_t) (topNum / 2);
    }
    // Must come last: it reads the numbers, flags and pulses set above.
    GetWidth();
}

// Fills the whole beam pattern with one group size: 4/4 gets 4 with secondary 4, 6/8 gets 3 with
// secondary 6, and 7/8 gets 2 with secondary 4.
void TMeter::SetDefaultBeaming()
{
    uint8_t entry = 2;
    secondaryPat = 4;
    if (botNum == 1 || botNum == 2 || botNum == 4)
        entry = 4;
    else if (botNum == 8 && topNum % 3 == 0)
    {
        entry = 3;
        secondaryPat = 6;
    }
    std::fill (std::begin (beamPat), std::end (beamPat), entry);
}

// Top and bottom rows are summed separately and the wider one counts. Afterwards the clocks are
// always recomputed, while numPulses and secondaryPat are replaced when they are 0, so explicit
// choices are kept.
void TMeter::GetWidth()
{
    int topWidth = 0, bottomWidth = 0;
    if (showMain())
    {
        // A sign is one symbol without a bottom row.
        if (isCommonTime() || isCutTime())
            topWidth = 150;
        else
        {
            topWidth = NumberWidth (topNum);
            bottomWidth = NumberWidth (botNum);
        }
        if (mainParen())
        {
            topWidth += 100;
            bottomWidth += 100;
        }
    }
    if (showComp())
    {
        // The first zero ends the list, and 100 is added between terms: 3 and 2 give 175 + 100 +
        // 175 = 450.
        for (int i = 0; i < 3 && compTop[i] != 0; ++i)
            topWidth += NumberWidth (compTop[i]) + (i > 0 ? 100 : 0);
        for (int i = 0; i < 3 && compBot[i] != 0; ++i)
            bottomWidth += NumberWidth (compBot[i]) + (i > 0 ? 100 : 0);
        if (compParen())
        {
            topWidth += 200;
            bottomWidth += 200;
        }
    }
    // Kept in eighths to fit one byte: a width of 175 is stored as 21, and WriteXml writes it as
    // 168.
    unitSpace = (uint8_t) std::min (std::max (topWidth, bottomWidth) / 8, 255);

    // With no pulse count set, 6/8 gets 2 pulses and 7/8 gets 7.
    const bool compound = botNum >= 8 && topNum % 3 == 0;
    if (numPulses == 0)
        numPulses = (uint8_t) (compound ? topNum / 3 : topNum);

    // A record holding no valid meter (never produced by the presets, the dialog or the
    // reader) gets zero clocks rather than a division by zero.
    beatClocks = toInt16 (botNum != 0 ? kWholeClocks / botNum : 0);
    barClocks = toInt16 (beatClocks * topNum);
    if (secondaryPat == 0)
        secondaryPat = beamPat[0];
    accentedClocks = barClocks;
    // In 6/8 with 2 pulses this is half a bar, the length of three eighths.
    unAccentedClocks = toInt16 (numPulses != 0 ? barClocks / numPulses : barClocks);
}

void TMeter::WriteXml (XmlOut& measure) const
{
    auto* e = measure.createNewChildElement ("Meter");
    e->setAttribute ("topNum", topNum);
    e->setAttribute ("botNum", botNum);
    e->setAttribute ("unitSpace", unitSpace * 8);
    e->setAttribute ("numPulses", numPulses);
    e->setAttribute ("beatClocks", beatClocks);
    e->setAttribute ("barClocks", barClocks);
    e->setAttribute ("accentedClocks", accentedClocks);
    e->setAttribute ("unAccentedClocks", unAccentedClocks);
    if (isCommonTime())
        e->setAttribute ("isCommonTime", 1);
    if (isCutTime())
        e->setAttribute ("isCutTime", 1);
    if (alternateFont())
        e->setAttribute ("alternateFont", 1);
    if (isOpaque())
        e->setAttribute ("opaque", 1);
    if (color != 0)
        e->setAttribute ("color", color);
    const std::pair<const char*, uint8_t> shown[] = {
        {"showMain", kShowMain},
        {"showComp", kShowComp},
        {"mainParen", kMainParen},
        {"compParen", kCompParen},
        {"showAtBreaks", kShowAtBreaks},
        {"breakSecondary", kBreakSecondary},
        {"breakSecondary32", kBreakSecondary32},
        {"isHollywood", kHollywood},
    };
    // Writes just the set flags; ReadXml takes a missing one as off.
    for (const auto& [name, mask] : shown)
        if ((showFlags & mask) != 0)
            e->setAttribute (name, 1);
    e->setAttribute ("secondaryPat", secondaryPat);
    e->setAttribute ("secondaryPat32", secondaryPat32);
    e->setAttribute ("compTop", joinList (compTop));
    e->setAttribute ("compBot", joinList (compBot));
    e->setAttribute ("beamPat", joinList (beamPat));
}

// False has two outcomes. Without a Meter child the object is left untouched; with an invalid
// meter it is reset to the default one with its widths and clocks worked out. The check comes
// before the narrowing to bytes, so a top number such as 260 cannot slip through as 4.
bool TMeter::ReadXml (const XmlNode& measure)
{
    const XmlNode* e = findChildIgnoringCase (measure, "Meter");
    if (e == nullptr)
        return false;

    const int top = intAttribute (*e, "topNum", 4);
    const int bot = intAttribute (*e, "botNum", 4);
    if (!IsValidMeter (top, bot))
    {
        *this = TMeter{};
        GetWidth();
        return false;
    }
    topNum = (uint8_t) top;
    botNum = (uint8_t) bot;

    // Values are held to what their fields mean; GetWidth replaces the width and clocks.
    unitSpace = (uint8_t) std::clamp (intAttribute (*e, "unitSpace", 0) / 8, 0, 255);
    const int pulses = intAttribute (*e, "numPulses", 0);
    // An impossible pulse count becomes 0, which makes GetWidth derive one.
    numPulses = (uint8_t) (pulses >= 0 && pulses <= top ? pulses : 0);
    beatClocks = toInt16 (intAttribute (*e, "beatClocks", 0));
    barClocks = toInt16 (intAttribute (*e, "barClocks", 0));
    accentedClocks = toInt16 (intAttribute (*e, "accentedClocks", 0));
    unAccentedClocks = toInt16 (intAttribute (*e, "unAccentedClocks", 0));

    flags = 0;
    // Just the lowest bit counts, so 1 turns the sign on and 2 does not.
    setFlag (kCommonTime, (intAttribute (*e, "isCommonTime", 0) & 1) != 0);
    setFlag (kCutTime, (intAttribute (*e, "isCutTime", 0) & 1) != 0);
    setFlag (kAlternateFont, e->getBoolAttribute ("alternateFont", false));
    setFlag (kOpaque, e->getBoolAttribute ("opaque", false));
    showFlags = 0;
    setShowFlag (kShowMain, e->getBoolAttribute ("showMain", false));
    setShowFlag (kShowComp, e->getBoolAttribute ("showComp", false));
    setShowFlag (kMainParen, e->getBoolAttribute ("mainParen", false));
    setShowFlag (kCompParen, e->getBoolAttribute ("compParen", false));
    setShowFlag (kShowAtBreaks, e->getBoolAttribute ("showAtBreaks", false));
    setShowFlag (kBreakSecondary, e->getBoolAttribute ("breakSecondary", false));
    setShowFlag (kBreakSecondary32, e->getBoolAttribute ("breakSecondary32", false));
    setShowFlag (kHollywood, e->getBoolAttribute ("isHollywood", false));

    // A missing colour or secondary pattern leaves the current value in place, unlike the flags
    // above.
    if (e->hasAttribute ("color"))
    {
        const int c = intAttribute (*e, "color", 0);
        color = (uint8_t) (c >= 0 && c <= 255 ? c : 0);
    }
    if (e->hasAttribute ("secondaryPat"))
        secondaryPat = (uint8_t) std::clamp (intAttribute (*e, "secondaryPat", 0), 0, 64);
    if (e->hasAttribute ("secondaryPat32"))
        secondaryPat32 = (uint8_t) std::clamp (intAttribute (*e, "secondaryPat32", 0), 1, 64);

    int tops[3], bots[3], beams[4];
    readList (*e, "compTop", tops);
    readList (*e, "compBot", bots);
    readList (*e, "beamPat", beams);
    for (int i = 0; i < 3; ++i)
    {
        compTop[i] = (uint8_t) std::clamp (tops[i], 0, 99);
        const int b = bots[i];
        // A bottom number that is not a power of two from 2 to 64, such as 6, becomes 0, and
        // GetWidth stops its bottom row there.
        compBot[i] = (uint8_t) (isPowerOfTwo (b) && b >= 2 && b <= 64 ? b : 0);
    }
    for (int i = 0; i < 4; ++i)
        beamPat[i] = (uint8_t) std::clamp (beams[i], 0, 32);

    // Runs after the beam pattern is read, because a secondaryPat of 0 takes the first beam entry.
    GetWidth();
    return true;
}

// Compares the numbers, the signs and the composite parts. Beaming, pulses, colour and the other
// display flags are ignored, so two 4/4 meters with different beams are the same, while 4/4 in
// figures and as a sign are not.
bool TMeter::IsSameMeter (const TMeter& other) const
{
    return topNum == other.topNum && botNum == other.botNum && isCommonTime() == other.isCommonTime() &&
           isCutTime() == other.isCutTime() && std::equal (std::begin (compTop), std::end (compTop), other.compTop) &&
           std::equal (std::begin (compBot), std::end (compBot), other.compBot);
}
} // namespace kantorel
