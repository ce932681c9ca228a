// The part name and divisi dialogs: what Done writes back, what Cancel leaves, and the
// rules between the unison and divisi boxes.

#include "../widgets/WidgetTestSupport.h"

#include "dialogs/PartDialogs.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "model/Track.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Queues work on the dialog that the caller opens next, so it must come before the blocking Edit
// call, whose modal loop delivers the message. The work is captured by value because the message
// runs after this function has returned.
template <class Dialog> void WhenModal (std::function<void (Dialog&)> work)
{
    juce::MessageManager::callAsync (
        [work]
        {
            auto* frame = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE (frame, nullptr);
            auto* d = dynamic_cast<Dialog*> (frame->getChildComponent (0));
            ASSERT_NE (d, nullptr);
            work (*d);
        });
}

// A score whose first two tracks are Flute and Oboe, and a part that holds both. The part refers
// to its tracks by uniqueId, not by index, so the score has to be set up before the entries are
// filled.
struct PartScore
{
    CScore score;
    TPartInfo part;
    PartScore()
    {
        EXPECT_TRUE (score.InitNew (3, 2, false));
        score.GetTracks()[0].SetName ("Flute");
        score.GetTracks()[1].SetName ("Oboe");
        part.SetDefaults();
        part.SetName ("Flute, Oboe");
        part.trackCount = 2;
        part.tracks[0].trackId = score.GetTracks()[0].uniqueId;
        part.tracks[1].trackId = score.GetTracks()[1].uniqueId;
    }
};
} // namespace

TEST (PartNameDialog, DoneWritesTheNamesCutOnWholeCharactersAndCancelNothing)
{
    PartScore f;
    WhenModal<CEditPartNameDlg> (
        [] (CEditPartNameDlg& d)
        {
            EXPECT_EQ (d.name.getText(), "Flute, Oboe");
            EXPECT_EQ (d.trackNames[1].getText(), "Oboe") << "the track's own name at first";
            // The part has two tracks, so the third name row, index 2, is hidden, and its stored
            // name is still empty after Done.
            EXPECT_FALSE (d.trackNames[2].isVisible());
            d.name.setText ("Woodwinds", juce::dontSendNotification);
            juce::String longName;
            // Forty characters of two bytes each make 80 bytes, more than a track name keeps. The
            // stored 62 bytes are 31 characters, so the cut does not split one in half.
            for (int i = 0; i < 40; ++i)
                longName += juce::String::fromUTF8 ("\xc3\xa9");
            d.trackNames[0].setText (longName, juce::dontSendNotification);
            d.doneButton.triggerClick();
        });
    ASSERT_TRUE (EditPartName (f.score, f.part));
    EXPECT_EQ (f.part.name, "Woodwinds");
    EXPECT_EQ (f.part.trackNames[0].getNumBytesAsUTF8(), 62u) << "31 whole two-byte characters";
    EXPECT_EQ (f.part.trackNames[1], "Oboe");
    EXPECT_TRUE (f.part.trackNames[2].isEmpty());

    WhenModal<CEditPartNameDlg> (
        [] (CEditPartNameDlg& d)
        {
            d.name.setText ("Other", juce::dontSendNotification);
            d.cancelButton.triggerClick();
        });
    EXPECT_FALSE (EditPartName (f.score, f.part));
    // Cancel drops "Other" and leaves the name that the first run stored.
    EXPECT_EQ (f.part.name, "Woodwinds");
}

TEST (PartVoicingDialog, UnisonAndDivisiRulesAndCancelKeepsTheEntry)
{
    {
        TPartTrack entry;
        entry.unisonType[0] = 1;
        // Built without a modal loop, so the test plays the mouse itself: setToggleState without
        // notification changes just the look of a box, and buttonClicked then runs the rule. The
        // results are read from the dialog's copy.
        CPartVoicingDlg d (entry, {});
        EXPECT_EQ (d.frame.getHeight(), 380 + 44) << "no staff name: the shorter dialog";
        EXPECT_TRUE (d.allVoices.getToggleState());
        // The voice field shows 1 even while "all voices" is the choice in force.
        EXPECT_EQ (d.voice.GetValue(), 1);
        d.unison[1].setToggleState (true, juce::dontSendNotification);
        d.buttonClicked (&d.unison[1]);
        EXPECT_EQ (d.copy.unisonType[0], 0) << "solo ends unison/tutti";
        EXPECT_EQ (d.copy.unisonType[1], 1);
        EXPECT_FALSE (d.unison[0].getToggleState());
        // Box 3 is ticked before box 0, so that the loop below finds the whole range 1 to 9
        // cleared by unison/tutti and not just the box used above.
        d.unison[3].setToggleState (true, juce::dontSendNotification);
        d.buttonClicked (&d.unison[3]);
        d.unison[0].setToggleState (true, juce::dontSendNotification);
        d.buttonClicked (&d.unison[0]);
        for (int i = 1; i < 10; ++i)
            EXPECT_EQ (d.copy.unisonType[i], 0) << i;
        EXPECT_EQ (d.copy.unisonType[0], 1);
        // A note box chooses "Selected notes".
        d.notes[2].setToggleState (true, juce::dontSendNotification);
        d.buttonClicked (&d.notes[2]);
        // One click changes two things: the note's own mark in diviSelection and the divisi type,
        // which moves to 3 with its button ticked.
        EXPECT_EQ (d.copy.divisiType, 3);
        EXPECT_EQ (d.copy.diviSelection[2], 1);
        EXPECT_TRUE (d.divisi[3].getToggleState());
        // Typing a voice also moves the choice to "only voice": 5 in the field gives splitVoices
        // 5. Choosing all voices afterwards stores 0, so 0 stands for no single voice.
        d.voice.setText ("5", juce::dontSendNotification);
        d.labelTextChanged (&d.voice);
        EXPECT_EQ (d.copy.splitVoices, 5);
        EXPECT_TRUE (d.onlyVoice.getToggleState());
        d.buttonClicked (&d.allVoices);
        EXPECT_EQ (d.copy.splitVoices, 0);
    }
    PartScore f;
    WhenModal<CPartVoicingDlg> (
        [] (CPartVoicingDlg& d)
        {
            EXPECT_EQ (d.frame.getHeight(), 420 + 44) << "two instruments: the staff name shows";
            EXPECT_TRUE (d.staffLabel.getText().contains ("Oboe"));
            // Type 1 is chosen and then cancelled. The entry in the part must still hold 0, which
            // shows that the dialog works on its copy until Done.
            d.buttonClicked (&d.divisi[1]);
            d.cancelButton.triggerClick();
        });
    EXPECT_FALSE (EditPartVoicing (f.score, f.part, 1));
    EXPECT_EQ (f.part.tracks[1].divisiType, 0);
    WhenModal<CPartVoicingDlg> (
        [] (CPartVoicingDlg& d)
        {
            d.buttonClicked (&d.divisi[2]);
            d.doneButton.triggerClick();
        });
    EXPECT_TRUE (EditPartVoicing (f.score, f.part, 1));
    EXPECT_EQ (f.part.tracks[1].divisiType, 2);
    // The part has two entries, so index 5 is refused before a dialog opens. No callback is queued
    // here, and an opened dialog would wait with nothing to answer it.
    EXPECT_FALSE (EditPartVoicing (f.score, f.part, 5)) << "no such entry";
}
