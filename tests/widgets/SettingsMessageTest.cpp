// Read and write failures of settings files reach the user in the system's message box
// once the widget layer has installed it.

#include "WidgetTestSupport.h"

#include "settings/AppearancePrefs.h"
#include "settings/SettingsFiles.h"
#include "util/Xml.h"
#include "widgets/WidgetState.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Notes the title of each message box that opens, then closes it.
class BoxCloser : private juce::Timer
{
public:
    BoxCloser() { startTimer (30); }
    ~BoxCloser() override { stopTimer(); }
    juce::StringArray seen;

private:
    void timerCallback() override
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)); box != nullptr && box->isCurrentlyModal())
            {
                seen.add (box->getName());
                box->exitModalState (0);
            }
    }
};

struct TempFolder
{
    juce::File dir = juce::File::createTempFile ("kantorel-settings-box");
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};
} // namespace

TEST (SettingsMessages, ReadAndWriteFailuresShowTheMessageBox)
{
    InstallSettingsMessageBox();
    TempFolder t;
    const auto damaged = t.dir.getChildFile ("Damaged.xml");
    damaged.replaceWithText ("<NoteSpacing whole=\"1\"");
    BoxCloser closer;
    EXPECT_EQ (ReadSettingsXmlFile (damaged, "NoteSpacing"), nullptr);
    // A folder where the file should go cannot be written.
    EXPECT_FALSE (WriteSettingsXmlFile (*XmlTree ("NoteSpacing").Root(), t.dir));
    EXPECT_EQ (closer.seen, (juce::StringArray { "Load Settings", "Save Settings" }));
}
