#pragma once
// The fonts the system names by family: the bundled free music and text fonts, registered
// under the system's family names, and common Windows families mapped to installed free
// families. JUCE on Linux finds a family only by its exact name, so the lookup runs in
// the typeface hook of our look-and-feel (installPlatformLookAndFeel).

#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <optional>

namespace kantorel::platform
{
// Vertical metrics of an OpenType font file, as FreeType sizes it.
struct OpenTypeMetrics
{
    int unitsPerEm = 0;
    int ascender = 0;  // hhea ascender, font units
    int descender = 0; // hhea descender, font units (negative below the baseline)

    // JUCE gives a font of height h an em of h * unitsPerEm / (ascender - descender).
    float heightPerEm() const;
};

// Reads 'head' and 'hhea' from the bytes of an OpenType/TrueType file. Every offset and
// length is checked against the data; a damaged file gives nullopt.
std::optional<OpenTypeMetrics> readOpenTypeMetrics (const void* data, size_t size);

// One bundled font: its file, the typeface made from it and its metrics.
struct BundledFont
{
    juce::String family;
    juce::MemoryBlock data;
    juce::Typeface::Ptr typeface;
    OpenTypeMetrics metrics;
};

class PlatformLookAndFeel;

// Process-wide font state of the platform layer (message thread only).
struct FontState
{
    std::map<juce::String, std::shared_ptr<BundledFont>> bundled; // by registered family name
    std::unique_ptr<PlatformLookAndFeel> lookAndFeel;             // the installed default, if any
    std::map<juce::Typeface*, juce::Typeface::Ptr> withFallbacks; // text typefaces by their main one
    void Reset();
    ~FontState();
};
FontState& Fonts();

// Loads the bundled fonts from the "Resources/Fonts" data folder and registers them
// under the system's family names ("VardeloU" and "Bravura" for Bravura, "Vardelo GrooveU"
// for Petaluma, "Vardelo Groove Text" for Petaluma Script). Returns the number of
// families registered. Missing or damaged files are left out.
int registerBundledFonts (const juce::File& fontsFolder);
int registerBundledFonts(); // from the data folder

// The installed family that stands for a Windows family name, or the name itself.
juce::String mapFamilyName (const juce::String& family);

// The typeface for a font: a bundled one, a mapped system family, or the system default;
// a system one draws the characters it lacks from fallback fonts (withFallbacks).
juce::Typeface::Ptr lookupTypeface (const juce::Font& font);

// The bundled font registered under a family name, or nullptr.
const BundledFont* findBundledFont (const juce::String& family);

// A font of a bundled music family whose em is four staff spaces (as SMuFL lays out),
// for a staff space in pixels. Falls back to a plain font of that family.
juce::Font musicFont (const juce::String& family, float staffSpace);

// The look-and-feel hook that routes JUCE's typeface lookup through lookupTypeface.
// Fonts that name the default sans-serif family take the family set with
// setSansSerifFamily, mapped like any other (the framework would look the unmapped name
// up and, on Linux, draw nothing for a Windows family).
class PlatformLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    // An empty name goes back to the framework's default sans-serif family.
    void setSansSerifFamily (const juce::String& family);
    const juce::String& sansSerifFamily() const { return sansFamily; }

private:
    juce::String sansFamily;
};

// Gives a look-and-feel the family of its default sans-serif fonts: through
// setSansSerifFamily for ours, else the mapped family name.
void setSansSerifFamily (juce::LookAndFeel& lookAndFeel, const juce::String& family);

// Registers the bundled fonts (once) and sets a PlatformLookAndFeel as the default
// look-and-feel; clears JUCE's typeface cache so earlier lookups do not linger.
void installPlatformLookAndFeel();
void uninstallPlatformLookAndFeel();
} // namespace kantorel::platform
