#pragma once
// A print device that writes its pages as a PDF file through cairo: vector paths, text in
// the bundled or installed font files (embedded as font subsets), black on white.

#include "platform/PrintDevice.h"

#include <memory>

namespace kantorel::platform
{
class PdfPrintDevice : public IPrintDevice
{
public:
    // A PDF file of sheets widthInches x heightInches; the file is complete after Finish.
    // A file named "*.png" takes instead each sheet as a picture at 100 dots per inch,
    // "name-1.png", "name-2.png" ... (to look at what a job printed without a PDF viewer).
    PdfPrintDevice (const juce::File& file, double widthInches, double heightInches, const juce::String& title);
    ~PdfPrintDevice() override;

    // Whether the file could be started; why not.
    bool IsOk() const;
    juce::String Error() const;
    // Closes the document and writes the file out; false with Error() when that failed.
    bool Finish();

    double Width() const override;
    double Height() const override;
    bool BeginPage() override;
    bool EndPage() override;
    void SetClip (juce::Rectangle<double> area) override;
    void Save() override;
    void Restore() override;
    void Fill (const juce::Path& path, bool paper) override;
    void Stroke (const juce::Path& path, const TPrintPen& pen) override;
    void Picture (const juce::Image& image, juce::Rectangle<double> area) override;
    void SetFont (const TPrintFont& font) override;
    void Text (double x, double y, const juce::String& text, TTextAlign align) override;
    double TextWidth (const juce::String& text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace kantorel::platform
