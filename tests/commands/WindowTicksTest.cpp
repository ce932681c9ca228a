// The Window menu ticks the video and keyboard windows while they show.

#include "commands/CommandTable.h"

#include <gtest/gtest.h>

using namespace kantorel;

// Runs FillCommandInfo over the four combinations of the two shown flags and checks that each
// command's tick follows its own flag alone. A tick that read the other window's flag would fail
// the two mixed cases.
TEST (WindowTicks, FloatingWindowsAreTickedWhileTheyShow)
{
    for (bool video : {false, true})
        for (bool keyboard : {false, true})
        {
            TCommandState s;
            s.scoreOpen = true;
            s.videoWindowShown = video;
            s.keyboardWindowShown = keyboard;
            juce::ApplicationCommandInfo v (cmd::VideoWindow), k (cmd::KeyboardWindow);
            FillCommandInfo (cmd::VideoWindow, v, s);
            FillCommandInfo (cmd::KeyboardWindow, k, s);
            EXPECT_EQ ((v.flags & juce::ApplicationCommandInfo::isTicked) != 0, video);
            EXPECT_EQ ((k.flags & juce::ApplicationCommandInfo::isTicked) != 0, keyboard);
        }
}
