#pragma once
// The stem commands of the selection: Hide Stem takes a note out of its beam and hides
// its stem, Show Stem shows it again, Stem Height sets the stem's length adjustment from
// one program-wide height in quarter spaces (14 is the default length) asked in the
// "Set Stem Height" dialog.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"
#include "edit/NoteTaskOptions.h"

#include <functional>

namespace kantorel
{

class CStemTask : public CCruise
{
public:
    // The stored length adjustment is a signed 7-bit field: heights are held to it.
    static constexpr int kMinExtension = -64, kMaxExtension = 63;
    // The length adjustment of a height in quarter spaces, held to the field.
    static int ExtensionOf (int height);
    // The dialog's number (hundredths of a space) as quarter spaces and back.
    static int HeightFromHundredths (int value) { return (value * 4 + 49) / 100; }
    static int HundredthsFromHeight (int height) { return (height * 100 + 1) / 4; }

    bool RunDialog() override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool rebeam = false;
};

void InstallStemTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
