/*
 * Turns the number an open attempt ended with into text and shows it, in a box or in the log.
 * ShowFileOpenError builds the text from the result, the path and the lastError kept in the shared
 * FileState, then hands it to the replaceable showMessage. Files() is the way to that state, and
 * it puts the default function back when showMessage is empty.
 */
#include "files/OpenResult.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
juce::String OpenErrorMessage (int result, const juce::String& path)
{
    switch (result)
    {
        case kOpenOk:
        case kOpenDeclined:
            return {};
        case kOpenMemory:
            return "Memory Error!";
        case kOpenUnknownType:
            return "Unknown file type";
        case kOpenLaterVersion:
            return "This score was created with a later version than the program you have.\n"
                   "You need to update your program to the later version to read this score.";
        case kOpenNoFile:
            return path + " was not Found!";
        case kOpenDamaged:
            return "The file is corrupted and can not be read!";
        default:
            return "Unknown Error!";
    }
}

juce::String OpenErrorText (int result, const juce::String& path, const juce::String& reason)
{
    auto text = OpenErrorMessage (result, path);
    if (text.isEmpty())
        return {};
    // The "not found" text already starts with the path.
    if (result != kOpenNoFile && path.isNotEmpty())
        text << "\n\n" << path;
    const auto why = reason.trim();
    // The reason becomes a sentence under the path: "bad length" comes out as "Bad length.", while
    // one that ends in "." or "!" gets no second mark.
    if (why.isNotEmpty() && result != kOpenNoFile)
        text << (path.isNotEmpty() ? "\n" : "\n\n") << why.substring (0, 1).toUpperCase() << why.substring (1)
             << (why.endsWithChar ('.') || why.endsWithChar ('!') ? "" : ".");
    return text;
}

namespace
{
void ShowBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    // getInstanceWithoutCreating comes first because getInstance would create a message manager in
    // a tool that has none. Off the message thread, or without a display, the text goes to the log
    // instead.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstance()->isThisTheMessageThread() && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        juce::AlertWindow::showMessageBox (icon, title, message);
    else
        juce::Logger::writeToLog (title + ": " + message);
}

void DefaultShowMessage (const juce::String& title, const juce::String& message)
{
    ShowBox (juce::MessageBoxIconType::WarningIcon, title, message);
}
} // namespace

void ShowNoteBox (const juce::String& title, const juce::String& message)
{
    ShowBox (juce::MessageBoxIconType::InfoIcon, title, message);
}

void ShowNote (const juce::String& title, const juce::String& message)
{
    auto& files = Files();
    if (files.showNote)
        files.showNote (title, message);
    else if (files.showMessage)
        files.showMessage (title, message);
}

void FileState::Reset()
{
    *this = FileState {};
}

FileState& Files()
{
    static FileState state; // the one process-wide record of the native-file code
    // Tested on every call, not just the first, since Reset leaves showMessage empty.
    if (! state.showMessage)
        state.showMessage = DefaultShowMessage;
    return state;
}

void ShowFileOpenError (int result, const juce::String& path)
{
    auto message = OpenErrorText (result, path, Files().lastError);
    // Results 0 and 1 have no text, so they show no box.
    if (message.isEmpty())
        return;
    Files().showMessage ("File Open Error", message);
}
} // namespace kantorel
