#include "platform/Fonts.h"

#include "platform/FallbackTypeface.h"
#include "platform/Folders.h"

namespace kantorel::platform
{
namespace
{
// Font files store numbers high byte first, whatever the machine's own order: the bytes 00 01 00
// 00 read as 65536.
uint32_t readU32 (const uint8_t* p) { return (uint32_t (p[0]) << 24) | (uint32_t (p[1]) << 16) | (uint32_t (p[2]) << 8) | p[3]; }
uint16_t readU16 (const uint8_t* p) { return uint16_t ((p[0] << 8) | p[1]); }
int16_t readS16 (const uint8_t* p) { return int16_t (readU16 (p)); }

struct FamilyFile
{
    const char* family;
    const char* file;
};

// Registered family names and the bundled file behind each.
constexpr FamilyFile bundledFamilies[] = {
    { "VardeloU", "Bravura.otf" },
    { "Bravura", "Bravura.otf" },
    { "Vardelo GrooveU", "Petaluma.otf" },
    { "Vardelo Groove Text", "PetalumaScript.otf" },
};

// Windows families and the installed free families that stand for them.
constexpr std::pair<const char*, const char*> familyMap[] = {
    { "Arial", "Liberation Sans" },
    { "Helvetica", "Liberation Sans" },
    { "Times New Roman", "Liberation Serif" },
    { "Times", "Liberation Serif" },
    { "Courier New", "Liberation Mono" },
};
} // namespace

float OpenTypeMetrics::heightPerEm() const
{
    // Metrics that cannot be divided sensibly give a neutral factor of 1. With ascender 2000,
    // descender -2000 and 1000 units per em the result is 4.
    if (unitsPerEm <= 0 || ascender - descender <= 0)
        return 1.0f;
    return float (ascender - descender) / float (unitsPerEm);
}

std::optional<OpenTypeMetrics> readOpenTypeMetrics (const void* data, size_t size)
{
    auto* bytes = static_cast<const uint8_t*> (data);
    if (bytes == nullptr || size < 12)
        return std::nullopt;
    // A 12-byte header comes first, then one 16-byte record per table: ten tables need 12 + 160 =
    // 172 bytes.
    const size_t numTables = readU16 (bytes + 4);
    if (12 + numTables * 16 > size)
        return std::nullopt;

    const uint8_t* head = nullptr;
    const uint8_t* hhea = nullptr;
    for (size_t i = 0; i < numTables; ++i)
    {
        const uint8_t* rec = bytes + 12 + i * 16;
        const uint32_t offset = readU32 (rec + 8), length = readU32 (rec + 12);
        // The offset is tested first so that size - offset cannot wrap below zero.
        if (offset > size || length > size - offset)
            return std::nullopt;
        // The minimum lengths cover the fields read further down; a shorter table counts as
        // absent.
        if (std::memcmp (rec, "head", 4) == 0 && length >= 54)
            head = bytes + offset;
        else if (std::memcmp (rec, "hhea", 4) == 0 && length >= 36)
            hhea = bytes + offset;
    }
    if (head == nullptr || hhea == nullptr)
        return std::nullopt;

    OpenTypeMetrics m;
    m.unitsPerEm = readU16 (head + 18);
    m.ascender = readS16 (hhea + 4);
    m.descender = readS16 (hhea + 6);
    if (m.unitsPerEm < 16 || m.ascender - m.descender <= 0)
        return std::nullopt;
    return m;
}

void FontState::Reset()
{
    // The look-and-feel goes first, while the typefaces its lookups hand out are still registered.
    uninstallPlatformLookAndFeel();
    withFallbacks.clear();
    bundled.clear();
}

// Defaulted here, where PlatformLookAndFeel is complete, as the unique_ptr needs that to delete
// it.
FontState::~FontState() = default;

FontState& Fonts()
{
    static FontState state;
    return state;
}

int registerBundledFonts (const juce::File& fontsFolder)
{
    auto& state = Fonts();
    std::map<juce::String, std::shared_ptr<BundledFont>> byFile;
    int registered = 0;
    for (auto& entry : bundledFamilies)
    {
        // A file not met yet gets a null entry. Once loaded, it serves later names too: "VardeloU"
        // reads Bravura.otf and "Bravura" reuses it. After a failed load the entry stays null, so
        // the next name tries the file again.
        auto& font = byFile[entry.file];
        if (font == nullptr)
        {
            auto file = fontsFolder.getChildFile (entry.file);
            juce::MemoryBlock block;
            if (! file.existsAsFile() || ! file.loadFileAsData (block))
                continue;
            auto metrics = readOpenTypeMetrics (block.getData(), block.getSize());
            if (! metrics)
                continue;
            auto typeface = juce::Typeface::createSystemTypefaceFor (block.getData(), block.getSize());
            if (typeface == nullptr)
                continue;
            font = std::make_shared<BundledFont>();
            font->data = std::move (block);
            font->typeface = typeface;
            font->metrics = *metrics;
        }
        if (font == nullptr)
            continue;
        // One copy per name, since the family differs; the typeface itself stays shared.
        auto named = std::make_shared<BundledFont> (*font);
        named->family = entry.family;
        state.bundled[entry.family] = named;
        ++registered;
    }
    juce::Typeface::clearTypefaceCache();
    return registered;
}

int registerBundledFonts() { return registerBundledFonts (dataFolder ("Resources/Fonts")); }

juce::String mapFamilyName (const juce::String& family)
{
    // Case is ignored here, unlike in the bundled table: "arial" gives "Liberation Sans", but
    // "bravura" finds no bundled font.
    for (auto& [from, to] : familyMap)
        if (family.equalsIgnoreCase (from))
            return to;
    return family;
}

// The table owns the result, so the pointer must not be kept across a new registration of that
// name or a Reset().
const BundledFont* findBundledFont (const juce::String& family)
{
    auto& bundled = Fonts().bundled;
    auto it = bundled.find (family);
    return it == bundled.end() ? nullptr : it->second.get();
}

namespace
{
// A bundled family's typeface; otherwise the installed one that the fallback finds, under
// the free family that stands for a Windows family name.
template <class Fallback> juce::Typeface::Ptr resolveTypeface (const juce::Font& font, Fallback&& fallback)
{
    if (auto* bundled = findBundledFont (font.getTypefaceName()))
        return bundled->typeface;
    auto mapped = mapFamilyName (font.getTypefaceName());
    if (mapped != font.getTypefaceName())
    {
        juce::Font f (font);
        f.setTypefaceName (mapped);
        return withFallbacks (fallback (f));
    }
    return withFallbacks (fallback (font));
}
} // namespace

juce::Typeface::Ptr lookupTypeface (const juce::Font& font)
{
    return resolveTypeface (font, [] (const juce::Font& f) { return juce::Font::getDefaultTypefaceForFont (f); });
}

juce::Font musicFont (const juce::String& family, float staffSpace)
{
    const float em = 4.0f * staffSpace;
    // JUCE sizes a font by ascender minus descender, not by its em. For a staff space of 10 the em
    // is 40; with a heightPerEm() of 4 the height asked for is 160, which JUCE turns back into an
    // em of 40.
    if (auto* bundled = findBundledFont (family))
        return juce::Font (bundled->typeface).withHeight (em * bundled->metrics.heightPerEm());
    return juce::Font (family, em, juce::Font::plain);
}

juce::Typeface::Ptr PlatformLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (sansFamily.isNotEmpty() && font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        juce::Font f (font);
        f.setTypefaceName (sansFamily);
        return getTypefaceForFont (f);
    }
    // The base class is named outright, as a virtual call would come back to this method without
    // end.
    return resolveTypeface (font, [this] (const juce::Font& f) { return LookAndFeel_V4::getTypefaceForFont (f); });
}

void PlatformLookAndFeel::setSansSerifFamily (const juce::String& family)
{
    // The default name is stored as empty, so the redirect in getTypefaceForFont cannot lead to
    // itself and recurses once at most.
    sansFamily = family == juce::Font::getDefaultSansSerifFontName() ? juce::String() : family;
    juce::Typeface::clearTypefaceCache();
}

void setSansSerifFamily (juce::LookAndFeel& lookAndFeel, const juce::String& family)
{
    if (auto* ours = dynamic_cast<PlatformLookAndFeel*> (&lookAndFeel))
        ours->setSansSerifFamily (family);
    else
        lookAndFeel.setDefaultSansSerifTypefaceName (mapFamilyName (family));
}

void installPlatformLookAndFeel()
{
    if (Fonts().bundled.empty())
        registerBundledFonts();
    auto& laf = Fonts().lookAndFeel;
    if (laf == nullptr)
        laf = std::make_unique<PlatformLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (laf.get());
    juce::Typeface::clearTypefaceCache();
}

void uninstallPlatformLookAndFeel()
{
    auto& laf = Fonts().lookAndFeel;
    if (laf == nullptr)
        return;
    // The default must be detached before the object is destroyed, or JUCE would keep a dangling
    // pointer. A default that someone else has set since is left alone.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == laf.get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    laf.reset();
    juce::Typeface::clearTypefaceCache();
}
} // namespace kantorel::platform
