// The bar slider and the bar menu: what a bar is described by, the menu's items and ids,
// the labels' step, key names, and presses that move (or do not move) the position.

#include "app/BarSlider.h"
#include "app/ResetAll.h"
#include "items/HitPoint.h"
#include "items/KeySig.h"
#include "items/Pitch.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/ModelState.h"
#include "model/TrkBar.h"
#include "items/BarNumber.h"
#include "items/ItemTypes.h"
#include "playback/Transport.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "views/LinearLayout.h"
#include "views/TrackDataHeader.h"
#include "widgets/Theme.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Builds a single-click event at a point of the component, with the component as both target and
// origin. The press point is given separately, and the event counts as dragged when the two points
// differ.
juce::MouseEvent Mouse (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods, juce::Point<int> down)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, p.toFloat(), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time::getCurrentTime(), down.toFloat(), juce::Time::getCurrentTime(), 1,
                             down != p);
}

// Holds a score of one track in 4/4 and puts the position at its first bar. The score is a member,
// so it still exists while the destructor's body runs ResetAll.
struct BarSliderTest : ::testing::Test
{
    CScore score;
    void Build (int bars)
    {
        score.BuildEmpty (1, bars, 4, 4);
        score.SetCurrent (0, 0, 0);
    }
    // Only bar 0 shows its meter.
    void PlainBars()
    {
        // Starts at 1, because bar 0 keeps its meter. With the other meters hidden, a test sees
        // just the entries it sets up itself.
        for (int b = 1; b < score.GetBars().Count(); ++b)
            score.GetBar (b)->SetFlag (CBar::kShowMeter, false);
    }
    ~BarSliderTest() override { ResetAll(); }
};
} // namespace

TEST (BarLabels, StepGrowsWithTheNumberOfBars)
{
    // The pairs stand on both sides of each limit: 64 and 65, 256 and 257, 512 and 513.
    const std::pair<int, int> cases[] = {{2, 4}, {64, 4}, {65, 8}, {256, 8}, {257, 16}, {512, 16}, {513, 32}, {5000, 32}};
    for (const auto& [bars, step] : cases)
        EXPECT_EQ (BarLabelStep (bars), step) << bars;
}

TEST (BarKeyNames, MinorTonicsAreThreeSemitonesDownModuloTwelve)
{
    // Key codes: 0 C, 1..7 flats, 8..14 sharps. Tonics C, C# and D (pitch classes 0 to 2)
    // have minor tonics that wrap below C.
    struct Case
    {
        // Code 5 is five flats, Db major with tonic 1: 1 - 3 = -2 wraps to 10, Bb. Code 14, C#
        // major, has tonic 1 as well and also reaches 10, but as a key of sharps it is named A#.
        int key;
        bool minor;
        const char* name;
    } cases[] = {
        {0, false, "C major"}, {0, true, "A minor"},   {9, true, "B minor"},    {14, true, "A# minor"},
        {5, true, "Bb minor"}, {8, true, "E minor"},   {1, true, "D minor"},    {11, false, "E major"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (KeyTonicName (c.key, c.minor, kNoteNamesStandard), c.name) << c.key << " " << c.minor;
}

TEST_F (BarSliderTest, AMeterChangeAndABeginRepeatGiveTwoItemsOfOneBar)
{
    Build (12);
    // Bars are counted from 0 here, while menu ids and displayed numbers start at 1, so this bar
    // has id 9.
    auto* bar = score.GetBar (8); // displayed number 9
    bar->SetFlag (CBar::kShowMeter, true);
    bar->SetLeftType (2);
    const auto entries = DescribeBar (score, 8);
    ASSERT_EQ (entries.size(), 2u);
    // Kind 6 is the meter and kind 3 the begin repeat; the meter comes first.
    EXPECT_EQ (entries[0].kind, 6);
    EXPECT_EQ (entries[1].kind, 3);
    std::vector<juce::String> bar9;
    // Both entries of the bar carry the same id, so choosing either leads to the same bar.
    for (const auto& item : BarMenuItems (score))
        if (item.id == 9)
            bar9.push_back (item.text);
    ASSERT_EQ (bar9.size(), 2u);
    EXPECT_EQ (bar9[0], "Bar 9 4/4");
    // A bar's number is written once; its second item has dots in that place.
    EXPECT_EQ (bar9[1], "..........Begin Repeat");
}

TEST_F (BarSliderTest, EndRepeatStandsAtTheBarsEndAndDotsFollowTheNumber)
{
    Build (120);
    // Displayed as 3, 51 and 111, which covers one, two and three digits.
    for (int b : {2, 50, 110})
    {
        // The shown meter takes the numbered first item, which makes the end repeat the second
        // item of its bar.
        score.GetBar (b)->SetFlag (CBar::kShowMeter, true);
        score.GetBar (b)->SetRightType (3);
    }
    const auto entries = DescribeBar (score, 2);
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[1].text, "End Repeat");
    EXPECT_EQ (entries[1].kind, 4);
    EXPECT_EQ (entries[1].position, TBarEntry::kBarEnd);
    juce::StringArray seconds;
    const auto items = BarMenuItems (score);
    // Items of one bar follow each other, so an id equal to the one before marks a second item.
    // The count starts at 1 to have a predecessor.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i].id == items[i - 1].id)
            seconds.add (items[i].text);
    // Ten dots follow a one-digit number and twelve a two-digit one; bar 111 gets none.
    EXPECT_EQ (seconds.joinIntoString ("|"), "..........End Repeat|............End Repeat|End Repeat");
    // Outside the score: nothing; -1 is the current bar.
    EXPECT_TRUE (DescribeBar (score, 120).empty());
    // The second argument is the bar, so -1 below now means bar 2 with its two entries.
    score.SetCurrent (0, 2, 0);
    EXPECT_EQ (DescribeBar (score, -1).size(), 2u);
}

TEST_F (BarSliderTest, AKeySignatureInTheFirstTrackNamesItsKey)
{
    Build (4);
    CKeySig key {};
    key.Init (ItemType::kKeySig, CKeySig::kSize);
    // Code 9 is two sharps.
    key.InitKeySig (9, 0, 0); // D major
    // Makes the same two sharps a minor key: the tonic D, 2, goes down three semitones to 11,
    // which is B.
    key.flags = CKeySig::kMinor;
    ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (key), nullptr);
    juce::StringArray keys;
    // Looks at kind 5 alone, because the bar may also have other entries, such as its meter.
    for (const auto& e : DescribeBar (score, 1))
        if (e.kind == 5)
            keys.add (e.text);
    EXPECT_EQ (keys.joinIntoString ("|"), "B minor");
}

TEST_F (BarSliderTest, AScoreWithoutBarsShowsNoMenu)
{
    CBarSlider slider;
    int menus = 0;
    // Returns 1, a valid choice, if a menu is run. The results of 0 below therefore show that none
    // was opened, as the count confirms.
    slider.runMenu = [&] (juce::PopupMenu&) { ++menus; return 1; };
    CScore empty;
    slider.score = [&] { return &empty; };
    EXPECT_EQ (slider.ShowBarMenu(), 0);
    slider.score = [] { return (CScore*) nullptr; };
    EXPECT_EQ (slider.ShowBarMenu(), 0);
    EXPECT_EQ (menus, 0);
}

TEST_F (BarSliderTest, TheMenuMovesToItsBarAndARightPressThenDragMovesNothing)
{
    Build (40);
    // Gives bar 30 an entry, so that the menu has an item to choose besides that of bar 0.
    score.GetBar (30)->SetLeftType (2);
    CBarSlider slider;
    slider.setBounds (0, 0, 400, 20);
    slider.setRange (0, 39, 1);
    slider.score = [&] { return &score; };
    juce::StringArray shown;
    slider.showBar = [&] (int bar) { shown.add (juce::String (bar)); };
    int scrolled = -1;
    slider.scrollViews = [&] (int bar) { scrolled = bar; };
    // Ids are the bar index plus one, so 31 stands for bar 30.
    int chosen = 31;
    slider.runMenu = [&] (juce::PopupMenu& menu)
    {
        EXPECT_GE (menu.getNumItems(), 2);
        return chosen;
    };
    // Five pixels from either end of a slider 400 wide, near enough to give the first and the last
    // bar.
    const juce::Point<int> right (395, 10), left (5, 10);
    slider.mouseDown (Mouse (slider, left, juce::ModifierKeys::rightButtonModifier, left));
    EXPECT_EQ (score.GetCurrent().bar, 30);
    EXPECT_EQ (shown.joinIntoString (","), "30");
    EXPECT_EQ (scrolled, 30);
    // The drag and release after the right press leave the position where the menu put it.
    chosen = 0;
    // The pointer is now at the far right, where a drag that counted would move the position to
    // bar 39.
    slider.mouseDrag (Mouse (slider, right, juce::ModifierKeys::rightButtonModifier, left));
    slider.mouseUp (Mouse (slider, right, {}, left));
    EXPECT_EQ (score.GetCurrent().bar, 30);

    // A left press at the right end goes to the last bar, a drag to the left to the first.
    slider.mouseDown (Mouse (slider, right, juce::ModifierKeys::leftButtonModifier, right));
    EXPECT_EQ (score.GetCurrent().bar, 39);
    slider.mouseDrag (Mouse (slider, left, juce::ModifierKeys::leftButtonModifier, right));
    EXPECT_EQ (score.GetCurrent().bar, 0);
    slider.mouseUp (Mouse (slider, left, {}, right));
    // At least three bars were shown: 30 from the menu, 39 from the left press and 0 from the
    // drag.
    EXPECT_TRUE (shown.size() >= 3);
    EXPECT_EQ (scrolled, 30); // only a menu choice scrolls the other views
}

TEST_F (BarSliderTest, TheBubbleNamesPageBarRepeatAndMarkers)
{
    Build (8);
    score.GetBar (2)->SetLeftType (2);
    score.GetBar (2)->SetRightType (4);
    CBarSlider slider;
    slider.score = [&] { return &score; };
    // The slider's value is the bar index, so 2 is spoken of as bar 3.
    const auto text = slider.getTextFromValue (2);
    EXPECT_TRUE (text.startsWith ("Page " + juce::String (score.GetPageOfBar (2) + 1) + " Bar 3")) << text;
    EXPECT_TRUE (text.contains ("\n Repeat")) << text;
    EXPECT_TRUE (text.contains ("\n Right Double Bar")) << text;
    // In scroll view the text starts with the bar and leaves out the page.
    score.SetScrollViewFlag (true);
    EXPECT_TRUE (slider.getTextFromValue (2).startsWith ("Bar 3\n"));
    score.SetScrollViewFlag (false);
}

TEST_F (BarSliderTest, AHitPointNamesTheBarItsTimeFallsIn)
{
    Build (6);
    // The bars' tempo marks come first and the tempo map is rebuilt from them, before clocks are
    // turned into times below.
    for (int b = 0; b < 6; ++b)
        score.GetBar (b)->SetMadeTempo();
    score.RebuildTempoMap();
    CHitPoint hit {};
    hit.Init (CHitPoint::kCode, CHitPoint::kFixedSize);
    hit.SetText ("Door slams");
    hit.SetVideoPosition (score.ClockToTime (3, 960));
    score.AddHitPoint (hit);
    TScorePos pos;
    // The expected position is worked out from the stored time, so a clock lost in rounding does
    // not fail the test. The last line still insists on bar 3.
    score.TimeToPosition (hit.GetVideoPosition(), pos);
    juce::StringArray found;
    // Searches all six bars, so the joined text also proves that the hit point is listed once and
    // in no other bar.
    for (int b = 0; b < 6; ++b)
        for (const auto& e : DescribeBar (score, b))
            if (e.text == "Door slams")
                found.add (juce::String (b) + "@" + juce::String (e.position));
    EXPECT_EQ (found.joinIntoString (","), juce::String (pos.bar) + "@" + juce::String (pos.clock));
    EXPECT_EQ (pos.bar, 3);
}

TEST_F (BarSliderTest, TheSliderFollowsTheBarCountAndTheCurrentBar)
{
    Build (10);
    CBarSlider slider;
    slider.score = [&] { return &score; };
    score.SetCurrent (0, 7, 0);
    slider.Follow();
    // Ten bars are the values 0 to 9.
    EXPECT_EQ ((int) slider.getMaximum(), 9);
    EXPECT_EQ ((int) slider.getValue(), 7);
    CScore one;
    one.BuildEmpty (1, 1, 4, 4);
    slider.score = [&] { return &one; };
    slider.Follow(); // one bar: a range JUCE accepts, the value on bar 0
    EXPECT_EQ ((int) slider.getValue(), 0);
    // A slider range needs a maximum above its minimum, which one bar alone, 0 to 0, would not
    // give.
    EXPECT_GT (slider.getMaximum(), slider.getMinimum());
}

TEST_F (BarSliderTest, BarlineKindsNameTheirOwnEntries)
{
    // Left 1 thin double, 7 double, 2 begin repeat; right 4 double, 3 end repeat; plain
    // kinds describe nothing.
    struct Case
    {
        // The left and right types are separate codes: 1 is a thin double bar on the left but
        // names nothing on the right.
        int left, right;
        const char* texts;
    } cases[] = {
        {1, 0, "Left Thin Double Bar"},         {7, 0, "Left Double Bar"},
        {2, 0, "Begin Repeat"},                 {0, 4, "Right Double Bar"},
        {0, 3, "End Repeat"},                   {7, 4, "Left Double Bar|Right Double Bar"},
        {5, 1, ""},                             {6, 7, ""},
    };
    Build (3);
    // Hides the meter of bar 1, which would otherwise add its own entry to the texts compared
    // below.
    PlainBars();
    for (const auto& c : cases)
    {
        // Both sides are set for each row, so nothing is left over from the row before.
        score.GetBar (1)->SetLeftType (c.left);
        score.GetBar (1)->SetRightType (c.right);
        juce::StringArray texts;
        for (const auto& e : DescribeBar (score, 1))
            texts.add (e.text);
        EXPECT_EQ (texts.joinIntoString ("|"), c.texts) << c.left << "/" << c.right;
    }
    score.GetBar (1)->SetLeftType (7);
    score.GetBar (1)->SetRightType (4);
    CBarSlider slider;
    slider.score = [&] { return &score; };
    const auto bubble = slider.getTextFromValue (1);
    EXPECT_TRUE (bubble.contains ("\n Left Double Bar") && bubble.contains ("\n Right Double Bar")) << bubble;
    // Type 1 on the left has an entry of its own in the list above, yet the bubble does not
    // mention it.
    score.GetBar (1)->SetLeftType (1);
    score.GetBar (1)->SetRightType (1);
    EXPECT_FALSE (slider.getTextFromValue (1).contains ("Double")) << "thin double is no double bar in the bubble";
}

TEST_F (BarSliderTest, TheMenuNumbersBarsWithTheMeasureNumberOffsetInForce)
{
    Build (14);
    PlainBars();
    // A measure number on bar 4 that counts from 100, governing the bars after it.
    CBarNumber number {};
    ConstructItemByType (ItemType::kBarNumber, &number, CBarNumber::kSize);
    // The offset is added to index plus one: bar 4 shows 4 + 1 + 96 = 101 and bar 6 shows 103.
    number.numberOffset = 96;
    ASSERT_NE (score.GetBar (4)->AddItem (number), nullptr);
    score.GetBar (4)->UpdateItemCache();
    // Here the field names the bar whose measure number is in force, so bars 5 to 13 point to bar
    // 4.
    for (int b = 5; b < 14; ++b)
        score.GetBar (b)->bar = 4;
    score.GetBar (12)->bar = -1; // names no measure number: plain index
    EXPECT_EQ (DisplayedBarNumber (score, 3), 4);
    EXPECT_EQ (DisplayedBarNumber (score, 4), 101);
    EXPECT_EQ (DisplayedBarNumber (score, 6), 103);
    EXPECT_EQ (DisplayedBarNumber (score, 12), 13);
    // One repeat before the measure number, one under it and one on the bar that names none.
    for (int b : {3, 6, 12})
        score.GetBar (b)->SetLeftType (2);
    score.GetBar (6)->SetRightType (3);
    juce::StringArray texts;
    for (const auto& item : BarMenuItems (score))
        texts.add (juce::String (item.id) + ":" + item.text);
    // Displayed numbers above 100 take no dots.
    EXPECT_EQ (texts.joinIntoString ("|"),
               "1:Bar 1 4/4|4:Bar 4 Begin Repeat|7:Bar 103 Begin Repeat|7:End Repeat|13:Bar 13 Begin Repeat");
}

TEST_F (BarSliderTest, TheSliderTakesItsColoursFromTheThemeAndFollowsAChange)
{
    CBarSlider slider;
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), ThemeColour (ThemeRole::FaceTop));
    EXPECT_EQ (slider.findColour (juce::Slider::trackColourId), ThemeColour (ThemeRole::SliderFill).darker (0.4f));
    // Kept to be put back at the end, since the preferences are shared.
    const int theme = Prefs().Theme;
    // Picks a theme different from the current one, whichever that is.
    Prefs().Theme = theme == 0 ? 2 : 0;
    ApplyThemeColours();
    // The expected colour is looked up anew under the changed theme; the slider itself was not
    // rebuilt in between.
    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), ThemeColour (ThemeRole::FaceTop));
    EXPECT_EQ (slider.findColour (juce::Label::textColourId), ThemeColour (ThemeRole::Text));
    Prefs().Theme = theme;
    ApplyThemeColours();
}

TEST_F (BarSliderTest, TheLinearHeaderDescribesBarsAndOpensTheBarMenuOnARightPress)
{
    Build (8);
    PlainBars();
    score.GetBar (5)->SetLeftType (2);
    // The header reads the shown score through the model; the pointer is cleared at the end
    // because the score lasts no longer than the test.
    Model().shownScore = &score;
    InstallBarNavigation();
    auto& services = LinearViews().services;
    // Calling an empty std::function would throw, so both services are checked before use.
    ASSERT_TRUE (services.describeBar && services.showBarMenu);
    const auto entries = services.describeBar (score, 5);
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].text, "Begin Repeat");
    EXPECT_EQ (entries[0].kind, 3);

    int menus = 0;
    // Replaces the real menu with a counter, so that the press opens no window.
    services.showBarMenu = [&] { ++menus; };
    CTrackDataHeader header;
    header.setBounds (0, 0, 600, 58);
    const juce::Point<int> at (40, 10);
    header.mouseDown (Mouse (header, at, juce::ModifierKeys::rightButtonModifier, at));
    EXPECT_EQ (menus, 1);
    header.mouseDown (Mouse (header, at, juce::ModifierKeys::leftButtonModifier, at));
    EXPECT_EQ (menus, 1) << "a left press opens no menu";
    Model().shownScore = nullptr;
}
