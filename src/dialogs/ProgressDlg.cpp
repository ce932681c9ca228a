/*
 * Shows a modal progress window without blocking the work it reports on. The caller keeps the
 * message thread, so every report dispatches messages for a short while, which is when the bar
 * repaints and a click on Cancel arrives. Cancel ends the modal state, and the next SetProgress
 * sees that through IsRunning. CImportProgress owns the window and passes the answer on to the
 * importer.
 */
#include "dialogs/ProgressDlg.h"

namespace kantorel
{
namespace
{
const juce::Colour kBackground (0xff505a6b);
}

CProgressDlg::CProgressDlg (const juce::String& title)
    : juce::AlertWindow (title, {}, juce::MessageBoxIconType::NoIcon)
{
    addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The bar keeps a reference to progress, so storing a new value there is enough; it is drawn
    // when messages are next pumped.
    addProgressBarComponent (progress);
    setColour (juce::AlertWindow::backgroundColourId, kBackground);
    setColour (juce::AlertWindow::textColourId, juce::Colours::white);
    for (auto* child : getChildren())
        if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
            bar->setColour (juce::ProgressBar::foregroundColourId, kBackground);
}

CProgressDlg::~CProgressDlg()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
    setVisible (false);
}

void CProgressDlg::Pump (int milliseconds)
{
    // Without a message manager, or on another thread, there is no loop to run here and the call
    // returns at once.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || ! mm->isThisTheMessageThread())
        return;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    // Slices of 1 ms let the time limit and a quit request be checked between dispatches.
    while (juce::Time::getMillisecondCounter() < end && ! mm->hasStopMessageBeenSent())
        mm->runDispatchLoopUntil (1);
}

void CProgressDlg::Show()
{
    setVisible (true);
    toFront (true);
    Pump (100);
    enterModalState (false);
}

bool CProgressDlg::IsRunning() const
{
    // Both tests must hold: the window is in the modal state and is the frontmost modal component.
    // Before Show neither does.
    return isCurrentlyModal (false) && juce::Component::getCurrentlyModalComponent() == this;
}

bool CProgressDlg::keyPressed (const juce::KeyPress& key)
{
    // Return is reported as handled, so the base class never sees it.
    if (key.isKeyCode (juce::KeyPress::returnKey))
        return true;
    return juce::AlertWindow::keyPressed (key);
}

bool CProgressDlg::SetProgress (double value, const juce::String& message)
{
    progress = juce::jlimit (0.0, 1.0, value);
    setMessage (message);
    Pump (20);
    return IsRunning();
}

void CProgressDlg::SetProgressValue (double value)
{
    progress = juce::jlimit (0.0, 1.0, value);
    Pump (20);
}

CImportProgress::~CImportProgress() = default;

void CImportProgress::Show (const juce::String& text)
{
    window.reset();
    // Without a display there is nothing to show; the import runs as in batch mode.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;
    // Made before the window takes the keyboard, and kept if Show is called again, so only the
    // first call records the focus.
    if (keys == nullptr)
        keys = std::make_unique<CModalFocus>();
    window = std::make_unique<CProgressDlg> (text);
    window->Show();
}

bool CImportProgress::Update (const juce::String& text, double fraction)
{
    // With no window there is nothing to cancel, so the import goes on.
    if (window == nullptr)
        return true;
    if (window->SetProgress (fraction, text))
        return true;
    juce::Logger::writeToLog ("kantorel: the import was cancelled at \"" + text + "\"");
    return false;
}

void CImportProgress::Close()
{
    // The window that took the keys goes first; then the keys go back.
    window.reset();
    keys.reset();
}
} // namespace kantorel
