/*
 * Lists print queues, sends PDF files to them and finds the paper size, through CUPS functions
 * looked up at run time. Cups() loads the library on first use, and listing and submitting check
 * Usable before they call into it. Hooks in the PrintSpooler state, when set, take the place of
 * the library for both. GetPrinterPaperSize builds on the list, reading the media of its first
 * entry.
 */
#include "platform/PrintSpooler.h"

#include <dlfcn.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace kantorel::platform
{
namespace
{
// The spooler client library's records and entry points as it documents them, reached at
// run time so that the program runs where the library is missing.
struct TCupsOption
{
    char* name;
    char* value;
};
// The library fills in arrays of these records, so the order and types of the fields must match
// its own layout exactly.
struct TCupsDest
{
    char* name;
    char* instance;
    int isDefault;
    int numOptions;
    TCupsOption* options;
};
using TGetDests = int (*) (TCupsDest**);
using TFreeDests = void (*) (int, TCupsDest*);
using TPrintFile = int (*) (const char*, const char*, const char*, int, TCupsOption*);
using TLastError = const char* (*) ();

struct TCups
{
    void* handle = nullptr;
    TGetDests getDests = nullptr;
    TFreeDests freeDests = nullptr;
    TPrintFile printFile = nullptr;
    TLastError lastError = nullptr;

    // A missing library or function leaves its pointer null. Usable asks for three of them;
    // lastError may be missing, and SubmitPrintJob then gives a general reason.
    TCups()
    {
        handle = dlopen ("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        getDests = reinterpret_cast<TGetDests> (dlsym (handle, "cupsGetDests"));
        freeDests = reinterpret_cast<TFreeDests> (dlsym (handle, "cupsFreeDests"));
        printFile = reinterpret_cast<TPrintFile> (dlsym (handle, "cupsPrintFile"));
        lastError = reinterpret_cast<TLastError> (dlsym (handle, "cupsLastErrorString"));
    }
    bool Usable() const { return getDests != nullptr && freeDests != nullptr && printFile != nullptr; }
};

// Opened once and kept for the process: a library handle, not state of the program.
const TCups& Cups()
{
    // A load that fails is not tried again while the process runs.
    static const TCups cups;
    return cups;
}

juce::Array<TPrintDestination> ListFromLibrary()
{
    juce::Array<TPrintDestination> result;
    const auto& cups = Cups();
    if (! cups.Usable())
        return result;
    TCupsDest* dests = nullptr;
    const int count = cups.getDests (&dests);
    for (int i = 0; i < count && dests != nullptr; ++i)
    {
        const auto& d = dests[i];
        if (d.name == nullptr)
            continue;
        TPrintDestination dest;
        dest.name = juce::CharPointer_UTF8 (d.name);
        // An instance is a named set of options on a queue, so "Office" with the instance "draft"
        // is listed as "Office/draft".
        if (d.instance != nullptr)
            dest.name << "/" << juce::String (juce::CharPointer_UTF8 (d.instance));
        dest.isDefault = d.isDefault != 0;
        for (int o = 0; o < d.numOptions && d.options != nullptr; ++o)
            if (d.options[o].name != nullptr && d.options[o].value != nullptr
                && std::strcmp (d.options[o].name, "media") == 0)
                dest.media = juce::CharPointer_UTF8 (d.options[o].value);
        // The default goes to the front because GetPrinterPaperSize looks at entry 0.
        if (dest.isDefault)
            result.insert (0, dest);
        else
            result.add (dest);
    }
    // Freed only after the loop, since the records' strings are read there; the result holds its
    // own copies.
    if (dests != nullptr)
        cups.freeDests (count, dests);
    return result;
}
} // namespace

PrintSpoolerState& PrintSpooler()
{
    static PrintSpoolerState state;
    return state;
}

juce::Array<TPrintDestination> GetPrintDestinations()
{
    if (auto& hook = PrintSpooler().destinations)
        return hook();
    return ListFromLibrary();
}

int SubmitPrintJob (const juce::String& destination, const juce::File& pdf, const juce::String& title, int copies,
                    bool landscape, juce::String& why)
{
    if (auto& hook = PrintSpooler().submit)
        return hook (destination, pdf, title, copies, landscape, why);
    const auto& cups = Cups();
    if (! cups.Usable())
    {
        why = "The print system (CUPS) is not installed.";
        return 0;
    }
    // The library's print call takes the bare queue name, so "Office/draft" becomes "Office".
    const auto queue = destination.upToFirstOccurrenceOf ("/", false, false);
    // The options below point into these two strings, so both must stay alive and unchanged until
    // printFile returns. Copies are held to 1 to 999: 0 becomes 1.
    juce::String copiesText (juce::jlimit (1, 999, copies));
    // The values follow the IPP attribute orientation-requested, where 3 is portrait and 4
    // landscape.
    juce::String orientation (landscape ? "4" : "3");
    char copiesName[] = "copies";
    char orientationName[] = "orientation-requested";
    TCupsOption options[] = {
        {copiesName, const_cast<char*> (copiesText.toRawUTF8())},
        {orientationName, const_cast<char*> (orientation.toRawUTF8())},
    };
    const int job = cups.printFile (queue.toRawUTF8(), pdf.getFullPathName().toRawUTF8(), title.toRawUTF8(), 2, options);
    // Job numbers start at 1, and 0 reports a failure; why is written only in that case.
    if (job <= 0)
    {
        const char* reason = cups.lastError != nullptr ? cups.lastError() : nullptr;
        why = reason != nullptr ? juce::String (juce::CharPointer_UTF8 (reason)) : juce::String ("the job was refused");
        return 0;
    }
    return job;
}

// For "iso_a4_210x297mm" the part after the last "_" is "210x297mm", which gives about 8.27 x
// 11.69 inches. The outputs are written only on success, so a caller can go on to another source
// after false.
bool ParseMediaSize (const juce::String& media, double& widthInches, double& heightInches)
{
    // A self-describing media name ends in "_<w>x<h><unit>" with unit "mm" or "in".
    const auto size = media.fromLastOccurrenceOf ("_", false, false);
    double unit = 0;
    juce::String numbers;
    if (size.endsWith ("mm"))
        unit = 1.0 / 25.4, numbers = size.dropLastCharacters (2);
    else if (size.endsWith ("in"))
        unit = 1.0, numbers = size.dropLastCharacters (2);
    else
        return false;
    const auto w = numbers.upToFirstOccurrenceOf ("x", false, false);
    const auto h = numbers.fromFirstOccurrenceOf ("x", false, false);
    if (w.isEmpty() || h.isEmpty() || ! w.containsOnly ("0123456789.") || ! h.containsOnly ("0123456789."))
        return false;
    const double width = w.getDoubleValue() * unit, height = h.getDoubleValue() * unit;
    // Also refuses an empty or absurd size; the limits are in inches, after the unit is applied.
    if (! (width >= 1.0 && height >= 1.0 && width <= 100.0 && height <= 100.0))
        return false;
    // The shorter side becomes the width, so the result is upright even for "11x8.5in".
    widthInches = std::min (width, height);
    heightInches = std::max (width, height);
    return true;
}

// Tries the first listed printer, then the paper of the locale, and last a fixed 8.5 x 11 inches,
// so both outputs are set in every case.
void GetPrinterPaperSize (double& widthInches, double& heightInches)
{
    const auto dests = GetPrintDestinations();
    if (! dests.isEmpty() && ParseMediaSize (dests.getReference (0).media, widthInches, heightInches))
        return;
#ifdef _NL_PAPER_WIDTH
    if (locale_t paper = newlocale (LC_PAPER_MASK, "", (locale_t) 0))
    {
        // glibc gives the paper's width and height in millimetres as word values.
        const auto w = (int) (intptr_t) nl_langinfo_l (_NL_PAPER_WIDTH, paper);
        const auto h = (int) (intptr_t) nl_langinfo_l (_NL_PAPER_HEIGHT, paper);
        freelocale (paper);
        // The same range as for a media name, about 1 to 100 inches, here in millimetres.
        if (w >= 25 && h >= 25 && w <= 2540 && h <= 2540)
        {
            widthInches = std::min (w, h) / 25.4;
            heightInches = std::max (w, h) / 25.4;
            return;
        }
    }
#endif
    widthInches = 8.5;
    heightInches = 11.0;
}
} // namespace kantorel::platform
