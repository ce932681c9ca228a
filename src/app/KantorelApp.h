#pragma once
// The application object: start-up with the splash screen, the music-font check, the
// process-wide defaults, preferences and libraries, the audio engine, the main window and
// the files of the command line; the hand-over from a second start; the quit sequence
// that stores the window geometry; shut-down.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kantorel
{
namespace platform
{
class XEventWake;
class CLoopWake;
}
class CMainWindow;
class CSplashScreen;
class CInstanceListener;

// The process-wide values of the application object.
struct AppState
{
    juce::Component::SafePointer<CSplashScreen> splash; // the splash screen or About box while it exists
    std::unique_ptr<CMainWindow> mainWindow;
    std::vector<uint8_t> scratch;                       // 64000-byte scratch area for packed records
    uint16_t fileVersion = 0, minVersion = 0, buildNumber = 0;
    juce::StringArray splashHistory;                    // every status line shown, in order
    bool suspended = false;
    bool pluginWindowsReleased = false;              // suspension took them out of always-on-top
    juce::Array<juce::Component::SafePointer<juce::Component>> hiddenFloatingWindows; // hidden by suspension
    bool tornDown = false;                              // TearDownApplication has run
    bool exitHandlerRegistered = false;                 // kept by Reset: an exit handler stays
    void Reset();
};
AppState& App();

constexpr int kScratchBufferSize = 64000;
constexpr int kMaxCommandLineFiles = 4;

// Stores the splash status line, repaints, and runs the message loop for at most 20 ms.
void SetSplashStatus (const juce::String& text);
// Runs the message loop for at most ms milliseconds (stops early once quitting).
void PumpMessages (int ms);

// The files of a command line that start-up opens: the first four file parameters (split
// the framework's way), each handed to open when it exists. Returns one line for each
// parameter that was not opened: a missing file, a file past the fourth, an option.
juce::StringArray OpenCommandLineFiles (const juce::String& commandLine,
                                        const std::function<void (const juce::File&)>& open);
// Writes each line to standard error and shows them in one "Command Line" message box
// once start-up has finished; `then` runs after the box is closed (at once when there is
// no problem), so that a dialog it opens never covers the box.
void ReportCommandLineProblems (const juce::StringArray& problems, std::function<void()> then = {});

// Tears the application down in one order, before static destruction: the main window
// (and with it the main view and score view, which read the documents and view states),
// then the open documents without questions, the cursor table, the scratch buffer and the
// font families. Runs once; shutdown, the destructor, exit() after start-up and the loss
// of the X server all come here.
void TearDownApplication();

// The About box: the splash image with the version text, gone after 60 s or a click.
void ShowAboutBox();
// Moves the frame of every open dialog by dx pixels (suspension moves them off screen).
void MoveDialogFrames (int dx);

class KantorelApp : public juce::JUCEApplication
{
public:
    KantorelApp();
    ~KantorelApp() override;

    const juce::String getApplicationName() override { return "Kantorel 5"; }
    const juce::String getApplicationVersion() override { return "5.1.3"; }
    // The framework's own single-instance lock lies in a folder shared by all users and its
    // message broadcast does nothing on Linux; the hand-over runs over our private pipe.
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;
    void suspended() override;
    void resumed() override;

private:
    std::unique_ptr<juce::Timer> termWatcher;
    std::unique_ptr<platform::XEventWake> xEventWake;
    std::unique_ptr<platform::CLoopWake> loopWake; // ends the loop's wait after a quit
    std::unique_ptr<CInstanceListener> listener;
    bool quitting = false;
    bool askingToQuit = false; // the save questions of a quit are up
    bool terminated = false;   // SIGTERM or SIGINT: the quit asks nothing
};
} // namespace kantorel
