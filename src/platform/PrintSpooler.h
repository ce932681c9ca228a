#pragma once
// The system's print spooler (CUPS, reached through its client library when the library
// is installed) and the paper size a print job starts from. Without the library or a
// server there are no destinations, and printing to a file still works.

#include <juce_core/juce_core.h>

namespace kantorel::platform
{
struct TPrintDestination
{
    juce::String name; // the queue name ("name/instance" for an instance)
    bool isDefault = false;
    juce::String media; // its default media ("iso_a4_210x297mm"), empty when not given
};

// The spooler's destinations, the default one first; empty without a spooler.
juce::Array<TPrintDestination> GetPrintDestinations();

// Sends a PDF file to a destination as one job with the copies and the orientation;
// the job id, or 0 with the spooler's reason in why.
int SubmitPrintJob (const juce::String& destination, const juce::File& pdf, const juce::String& title, int copies,
                    bool landscape, juce::String& why);

// The size in inches a media name of the spooler names ("iso_a4_210x297mm",
// "na_letter_8.5x11in"); false for a name without a size.
bool ParseMediaSize (const juce::String& media, double& widthInches, double& heightInches);

// The paper of the default destination's default media, else the locale's paper
// (LC_PAPER), else Letter (8.5 x 11 inches). Portrait: width below height.
void GetPrinterPaperSize (double& widthInches, double& heightInches);

// The hooks tests set to stand for a spooler; empty: the client library.
struct PrintSpoolerState
{
    std::function<juce::Array<TPrintDestination>()> destinations;
    std::function<int (const juce::String& destination, const juce::File& pdf, const juce::String& title, int copies,
                       bool landscape, juce::String& why)>
        submit;
    void Reset() { *this = PrintSpoolerState{}; }
};
PrintSpoolerState& PrintSpooler();
} // namespace kantorel::platform
