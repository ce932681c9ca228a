/*
 * Draws score pages into a file and delivers it. RunPrintJob picks the file, opens the device on
 * it and calls PrintPages, then moves the result to its target or submits it to a destination.
 * PrintPages switches the shared render state and the score's view to printing, and TPrintScope
 * switches them back. InstallPrintRenderer has to run first, because PrintPages takes its renderer
 * from Render().printer.
 */
#include "edit/PrintJob.h"

#include "model/PagePicture.h"
#include "model/Score.h"
#include "platform/PdfPrintDevice.h"
#include "render/Artist.h"
#include "render/PrArtist.h"

namespace kantorel
{
namespace
{
// The zoom the pages draw at while printing. Sizes on paper are page units / 4 and points
// x 4, which is what zoom 375 gives, so code that scales by the document's zoom and code
// that takes the view's printing branch draw at one scale.
constexpr int kPrintZoom = 375;

// Puts back what a job changes, on every way out.
struct TPrintScope
{
    // The old values are captured here, so the object must exist before any of them is changed.
    explicit TPrintScope (CScore& s)
        : score (s), renderer (Render().current), printing (Render().printing), scrollView (s.IsScrollView()),
          zoom (s.GetZoom())
    {
    }
    ~TPrintScope()
    {
        // Pairs with the Begin in PrintPages, which is also reached when the page range is empty.
        PrintRenderer().End();
        Render().current = renderer;
        Render().printing = printing;
        score.SetScrollView (scrollView, false);
        score.SetZoom (zoom);
    }
    TPrintScope (const TPrintScope&) = delete;
    TPrintScope& operator= (const TPrintScope&) = delete;
    CScore& score;
    CArtist* renderer;
    bool printing, scrollView;
    int zoom;
};

// A PDF file name in a folder that does not exist yet.
juce::File FreshFile (const juce::File& folder, const juce::String& prefix)
{
    juce::File file;
    auto& random = juce::Random::getSystemRandom();
    do
        file = folder.getChildFile (prefix + juce::String::toHexString (random.nextInt64()) + ".pdf");
    while (file.exists());
    return file;
}
} // namespace

CPrArtist& PrintRenderer()
{
    static CPrArtist artist; // one for the process, as the screen renderer is
    return artist;
}

void InstallPrintRenderer() { Render().printer = &PrintRenderer(); }

TPrintSettings DefaultPrintSettings (const CScore& score)
{
    TPrintSettings s;
    s.firstPage = 1;
    // A score that reports no pages still gets the range 1 to 1.
    s.lastPage = std::max (1, score.GetPageCount());
    s.landscape = score.GetPaper().landScape;
    platform::GetPrinterPaperSize (s.paperWidth, s.paperHeight);
    const auto destinations = platform::GetPrintDestinations();
    // With no destinations the name stays empty, which RunPrintJob takes as a request for a file.
    if (! destinations.isEmpty())
        s.destination = destinations.getReference (0).name;
    return s;
}

juce::Result PrintPages (CScore& score, platform::IPrintDevice& device, int firstPage, int lastPage)
{
    auto* printer = dynamic_cast<CPrArtist*> (Render().printer);
    if (printer == nullptr)
        return juce::Result::fail ("Printing is not available: no printing renderer is installed.");
    // Declared outside the block so that the text survives it: the scope's destructor has restored
    // everything by the time the result is built.
    juce::String failure;
    {
        const TPrintScope scope (score);
        Render().printing = true;
        score.SetScrollView (false, false);
        const int count = score.GetPageCount();
        // The range is clipped to the score: with five pages, 0 to 99 prints 1 to 5, while 7 to 9
        // becomes 7 to 5 and fails. The failure text then also keeps the page loop from starting.
        firstPage = std::max (1, firstPage);
        lastPage = std::min (lastPage, count);
        if (firstPage > lastPage)
            failure = "The pages to print are not in the score (it has " + juce::String (count) + ").";
        score.SetZoom (kPrintZoom);
        // Read after the print zoom is set, so that Begin and the clip rectangle get the page size
        // at that zoom.
        const int width = score.GetPageWidthView(), height = score.GetPageHeightView();
        printer->Begin (device, width, height);
        Render().current = printer;
        for (int n = firstPage; failure.isEmpty() && n <= lastPage; ++n)
        {
            if (! device.BeginPage())
            {
                failure = "Page " + juce::String (n) + " could not be started.";
                break;
            }
            printer->ClipToRect (Rect (0, 0, width, height));
            // Pages count from 1 in the range and from 0 in this call.
            DrawScorePageWith (score, n - 1, *printer, nullptr, true, true);
            if (! device.EndPage())
                failure = "Page " + juce::String (n) + " could not be finished.";
        }
    }
    return failure.isEmpty() ? juce::Result::ok() : juce::Result::fail (failure);
}

juce::Result RunPrintJob (CScore& score, const TPrintSettings& settings, const juce::String& documentName)
{
    const bool toFile = settings.destination.isEmpty();
    if (toFile && settings.pdfFile == juce::File())
        return juce::Result::fail ("No PDF file was chosen.");
    double width = settings.paperWidth, height = settings.paperHeight;
    // The sides swap only when they disagree with the orientation: 8.5 by 11 with landscape set
    // becomes 11 by 8.5, and paper already wider than high stays as it is.
    if (settings.landscape != (width > height))
        std::swap (width, height);
    const auto target = settings.pdfFile;
    if (toFile && target.isDirectory())
        return juce::Result::fail (target.getFullPathName() + " is a folder.");
    const auto folder = toFile ? target.getParentDirectory() : juce::File::getSpecialLocation (juce::File::tempDirectory);
    if (! folder.isDirectory())
        return juce::Result::fail ("The folder " + folder.getFullPathName() + " does not exist.");
    // The picture form of the device (a ".png" target) writes its sheets beside the target.
    const bool pictures = toFile && target.hasFileExtension ("png");
    // A PDF is drawn under a fresh name in the target's own folder, so an existing target is
    // untouched while the pages are drawn.
    const auto temp = pictures ? target : FreshFile (folder, toFile ? "temp_" : "kantorel-print-");
    juce::Result result = juce::Result::ok();
    {
        // The device lives in this inner block so that it is destroyed before the file is moved,
        // submitted or deleted.
        platform::PdfPrintDevice device (temp, width, height, documentName);
        if (! device.IsOk())
            result = juce::Result::fail (device.Error().isNotEmpty() ? device.Error()
                                                                     : juce::String ("The PDF could not be started."));
        else
        {
            result = PrintPages (score, device, settings.firstPage, settings.lastPage);
            // Finish runs even after a failed page, but its error counts only if the pages went
            // well, so the first failure is the one reported.
            if (! device.Finish() && result.wasOk())
                result = juce::Result::fail (device.Error());
        }
    }
    // Here temp is the target itself, so going on would delete the output at the end.
    if (pictures)
        return result;
    if (result.wasOk())
    {
        if (toFile)
        {
            if (! temp.moveFileTo (target))
                result = juce::Result::fail ("The PDF could not be put in place of " + target.getFullPathName() + ".");
        }
        else
        {
            juce::String why;
            if (platform::SubmitPrintJob (settings.destination, temp, documentName, settings.copies, settings.landscape,
                                          why)
                <= 0)
                result = juce::Result::fail ("The printer " + settings.destination + " did not take the job: " + why);
        }
    }
    // Reached after success and failure alike; after a successful move nothing is left under this
    // name.
    temp.deleteFile();
    return result;
}
} // namespace kantorel
