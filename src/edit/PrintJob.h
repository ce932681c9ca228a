#pragma once
// The print job: the chosen pages of a score drawn through the printing renderer on a
// print device, one page per sheet in page order, then handed to the print spooler or
// kept as a PDF file. The renderer, the printing flag, the zoom and the page or scroll
// layout come back as they were on every way out, and a failure is reported after that.

#include "platform/PrintSpooler.h"

#include <juce_core/juce_core.h>

namespace kantorel
{
class CScore;
class CPrArtist;
namespace platform
{
class IPrintDevice;
}

// What the print dialog asks: where to (a spooler destination, or a PDF file when the
// destination is empty), the pages (1-based, inclusive), the copies, the orientation and
// the paper (inches, portrait). The format, page-selection and order choices are kept
// for the dialog but no job reads them: every page of the range prints once, in order.
struct TPrintSettings
{
    juce::String destination;
    juce::File pdfFile;
    int firstPage = 1, lastPage = 1;
    int copies = 1;
    bool landscape = false;
    double paperWidth = 8.5, paperHeight = 11.0;
    int format = 0, pageSelection = 0, order = 0;
};

// The dialog's starting values for a score: all its pages, one copy, its orientation,
// the printer's paper, the default destination (a PDF file without a spooler).
TPrintSettings DefaultPrintSettings (const CScore& score);

// The printing renderer of the program (the seam the renderer state keeps); start-up
// installs it.
CPrArtist& PrintRenderer();
void InstallPrintRenderer();

// Draws pages firstPage..lastPage (1-based) of the score on the device, each on a sheet
// of its own. Fails, with the reason, when the range holds no page of the score, a page
// could not begin or end, or no printing renderer is installed.
juce::Result PrintPages (CScore& score, platform::IPrintDevice& device, int firstPage, int lastPage);

// The whole job: a PDF of the pages, written beside the chosen file and renamed over it,
// or in the temporary folder and sent to the destination (removed after).
juce::Result RunPrintJob (CScore& score, const TPrintSettings& settings, const juce::String& documentName);
} // namespace kantorel
