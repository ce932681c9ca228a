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

namespace
{
void DefaultShowMessage (const juce::String& title, const juce::String& message)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && juce::MessageManager::getInstance()->isThisTheMessageThread() && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, title, message);
    else
        juce::Logger::writeToLog (title + ": " + message);
}
} // namespace

void FileState::Reset()
{
    *this = FileState {};
}

FileState& Files()
{
    static FileState state; // the one process-wide record of the native-file code
    if (! state.showMessage)
        state.showMessage = DefaultShowMessage;
    return state;
}

void ShowFileOpenError (int result, const juce::String& path)
{
    auto message = OpenErrorMessage (result, path);
    if (message.isEmpty())
        return;
    Files().showMessage ("File Open Error", message);
}
} // namespace kantorel
