#pragma once
// The splash screen of start-up, also the About box: the splash image with a status line.

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

namespace kantorel
{
class CSplashScreen : public juce::SplashScreen
{
public:
    explicit CSplashScreen (const juce::Image& image);
    ~CSplashScreen() override;
    void paint (juce::Graphics& g) override;
    void SetStatus (const juce::String& text);
    const juce::String& GetStatus() const { return status; }
    // Called as the screen deletes itself (or is deleted).
    std::function<void()> onClosed;

private:
    juce::Image image;
    juce::String status;
};
} // namespace kantorel
