/*
 * Keeps one services object for the whole process and picks, at each warning, the handler
 * registered then or the message box.
 */
#include "model/ScoreServices.h"

#include "widgets/WidgetState.h"

namespace kantorel
{
namespace
{
ScoreServicesState scoreServices;
}

ScoreServicesState& ScoreServices()
{
    return scoreServices;
}

void ShowWarning (const juce::String& title, const juce::String& message)
{
    if (scoreServices.warn)
        scoreServices.warn (title, message);
    else
        ShowMessageBox (title, message);
}
} // namespace kantorel
