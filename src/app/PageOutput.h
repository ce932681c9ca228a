#pragma once
// The page output commands: "Save as Image" and the page view's capture tool save the
// current page, or a rectangle of it, as a PNG or JPEG file; "Print" prints pages of the
// shown score to a printer of the print spooler or to a PDF file.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace kantorel
{
class CScore;
struct TPrintSettings;

struct PageOutputState
{
    // The question before a file is replaced that the chooser did not ask about; true to
    // replace. Empty: a question box.
    std::function<bool (const juce::File& file)> confirmReplace;
    // The print dialog; true on Done. Empty: the dialog.
    std::function<bool (TPrintSettings& settings, int pageCount)> printDialog;
    // Failures and refusals (title, message). Empty: the files' message box.
    std::function<void (const juce::String& title, const juce::String& message)> report;
    void Reset() { *this = PageOutputState{}; }
};
PageOutputState& PageOutput();

// Asks for the file ("Save Current Page As") and saves page pageIndex of the score, or the
// area of it (pixels of the page at the current zoom; empty: the whole page). A name
// without an extension gets ".png"; an extension other than ".png", ".jpg" and ".jpeg" is
// refused with a message; a file the added ".png" would replace is replaced only when the
// user agrees. Returns whether a file was written.
bool SavePageImageCommand (CScore& score, int pageIndex, juce::Rectangle<int> area);

// The print dialog for the score, then the job (a PDF file asks for its name first).
// Returns whether pages were printed; a failure is reported.
bool PrintScoreCommand (CScore& score, const juce::String& documentName, const juce::File& scoreFile = {});

// Start-up: the page view's capture hook, the handler slots "save page image" and
// "print", and the printing renderer.
void InstallPageOutput();
} // namespace kantorel
