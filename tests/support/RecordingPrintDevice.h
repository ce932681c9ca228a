#pragma once
// A print device that keeps what it was asked to draw: pages, clips, fills (their device
// bounds and whether paper), strokes (bounds and pens), fonts and texts. Text widths are
// a fixed advance per character, so measured widths are known.

#include "platform/PrintDevice.h"

#include <vector>

namespace kantorel::test
{
class CRecordingPrintDevice : public platform::IPrintDevice
{
public:
    CRecordingPrintDevice (double width = 4960, double height = 7016) : w (width), h (height) {}

    struct TText
    {
        double x, y;
        juce::String text;
        platform::TTextAlign align;
        platform::TPrintFont font;
    };
    struct TFill
    {
        juce::Rectangle<float> bounds;
        bool paper;
        int page;
    };
    struct TStroke
    {
        juce::Rectangle<float> bounds;
        platform::TPrintPen pen;
    };

    double w, h;
    int pagesBegun = 0, pagesEnded = 0;
    int failBeginAt = -1; // the page number (1-based) whose BeginPage fails; -1 none
    bool inPage = false;
    std::vector<juce::Rectangle<double>> clips;
    std::vector<TFill> fills;
    std::vector<TStroke> strokes;
    std::vector<TText> texts;
    struct TPicture
    {
        int width, height;
        juce::Rectangle<double> area;
    };
    std::vector<TPicture> pictures;
    platform::TPrintFont font;
    int saves = 0, restores = 0;
    double advancePerCharacter = 10.0; // device pixels of each character at horizontal scale 1

    double Width() const override { return w; }
    double Height() const override { return h; }
    bool BeginPage() override
    {
        if (pagesBegun + 1 == failBeginAt)
            return false;
        ++pagesBegun;
        inPage = true;
        return true;
    }
    bool EndPage() override
    {
        ++pagesEnded;
        inPage = false;
        return true;
    }
    void SetClip (juce::Rectangle<double> area) override { clips.push_back (area); }
    void Save() override { ++saves; }
    void Restore() override { ++restores; }
    void Fill (const juce::Path& path, bool paper) override { fills.push_back ({path.getBounds(), paper, pagesBegun}); }
    void Stroke (const juce::Path& path, const platform::TPrintPen& pen) override
    {
        strokes.push_back ({path.getBounds(), pen});
    }
    void Picture (const juce::Image& image, juce::Rectangle<double> area) override
    {
        pictures.push_back ({image.getWidth(), image.getHeight(), area});
    }
    void SetFont (const platform::TPrintFont& f) override { font = f; }
    void Text (double x, double y, const juce::String& text, platform::TTextAlign align) override
    {
        texts.push_back ({x, y, text, align, font});
    }
    double TextWidth (const juce::String& text) override
    {
        return text.length() * advancePerCharacter * font.horizontalScale;
    }

    bool HasText (const juce::String& text) const
    {
        for (const auto& t : texts)
            if (t.text == text)
                return true;
        return false;
    }
};
} // namespace kantorel::test
