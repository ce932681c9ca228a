#pragma once
// The progress window of long imports: a title, a message line, a progress bar and a
// "Cancel" button (Escape too). The import runs on the message thread and reports between
// its steps; each report pumps the message loop briefly so that the window repaints and
// Cancel can be pressed. CImportProgress is what the importers are given.

#include "exchange/MusicXmlReader.h"
#include "widgets/ModalFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
class CProgressDlg : public juce::AlertWindow
{
public:
    explicit CProgressDlg (const juce::String& title);
    ~CProgressDlg() override;

    // Pumps messages for 100 ms, then enters the modal state without blocking.
    void Show();
    // Stores the value and the message, pumps for 20 ms; false once Cancel ended the window.
    bool SetProgress (double value, const juce::String& message);
    // Stores the value only and pumps for 20 ms.
    void SetProgressValue (double value);
    // Whether the window is still the running modal one (not cancelled).
    bool IsRunning() const;
    // Escape cancels; Return does not (the window's one button is Cancel).
    bool keyPressed (const juce::KeyPress& key) override;

    // Dispatches pending messages for the given time (or until the application quits).
    static void Pump (int milliseconds);

private:
    double progress = 0.0;
};

// The importers' progress window: Show opens a CProgressDlg titled with the text, Update
// reports to it, Close takes it down and hands the keys back to the window that had them.
// A cancel is answered at the next update.
class CImportProgress : public IImportProgress
{
public:
    ~CImportProgress() override;
    void Show (const juce::String& text) override;
    bool Update (const juce::String& text, double fraction) override;
    void Close() override;
    CProgressDlg* Window() const { return window.get(); }

private:
    std::unique_ptr<CModalFocus> keys; // goes after the window
    std::unique_ptr<CProgressDlg> window;
};
} // namespace kantorel
