// The library files of the settings: expressions, guitar frames and font maps. The input
// is offered to each reader as its file; each takes only its own root element.

#include "FuzzSupport.h"

#include "items/ExpressionLibrary.h"
#include "settings/FontMap.h"
#include "items/GuitarLib.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzz::WriteScratch ("library.xml", data, size);

    // Built-in and user file both: the built-in read replaces the library, the user read
    // adds to it, so the library stays bounded from input to input.
    auto& expressions = ExpressionLibrary();
    expressions.builtInFileOverride = file;
    expressions.userFileOverride = file;
    LoadExpressions();
    for (int i = 0; i < GetExpressionCount(); ++i)
        GetExpressionDef (i);

    auto& guitar = GuitarLib();
    guitar.builtInFileOverride = file;
    guitar.userFileOverride = file;
    guitar.LoadFile (true);
    guitar.LoadFile (false);
    for (int i = 0; i < guitar.GetCount(); ++i)
        if (const auto* frame = static_cast<const CGuitarFrame*> (guitar.GetItem (i)))
            guitar.GetVariantIndex (*frame);

    CFontMap map;
    LoadFontMapFile (map, file);
    return 0;
}
