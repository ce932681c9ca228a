// The program's entry point: a small application that opens an empty main window.

#include "platform/Fonts.h"
#include "platform/TermSignal.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class MainWindow : public juce::DocumentWindow
{
public:
    MainWindow()
        : DocumentWindow ("Kantorel 5", juce::Colours::white, DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar (true);
        setResizable (true, true);
        centreWithSize (1024, 768);
        setVisible (true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class KantorelApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Kantorel 5"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        kantorel::platform::installPlatformLookAndFeel();
        signals = std::make_unique<kantorel::platform::TermSignalWatcher> ([] { quit(); });
        window = std::make_unique<MainWindow>();
    }

    void shutdown() override
    {
        window.reset();
        signals.reset();
        kantorel::platform::Fonts().Reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<kantorel::platform::TermSignalWatcher> signals;
};
} // namespace

START_JUCE_APPLICATION (KantorelApplication)
