// The editors of the built-in equaliser and reverb: their controls move their processor's
// parameters, and what they show of them.

#include "audio/EffectEditors.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (EffectEditors, EqualiserFrequenciesShowInHertzOrKilohertz)
{
    struct Case
    {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, "20.0Hz"},
        {1.0f, "20.0kHz"},
        {(980.0f - 20.0f) / 19980.0f, "980.0Hz"},
        {(1000.0f - 20.0f) / 19980.0f, "1.0kHz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (EqFrequencyText (c.value), c.text) << c.value;
}

TEST (EffectEditors, EqualiserKnobsSetTheirParametersAndTheCurveFollows)
{
    CEQProcessor eq;
    eq.SetParameter (7, 0.3f);
    CEQComponent editor (eq);
    EXPECT_EQ (editor.getWidth(), CEQComponent::kWidth);
    EXPECT_EQ (editor.getHeight(), CEQComponent::kHeight);
    // Band 2's knobs stand in its column, each starting at its parameter's value.
    EXPECT_EQ (editor.Knob (2, 1).getBounds(), juce::Rectangle<int> (20 + 84 * 2 + 6, 246, 30, 30));
    EXPECT_NEAR (editor.Knob (2, 1).getValue(), eq.GetParameter (7), 1.0e-6);
    editor.Knob (4, 2).setValue (0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (eq.GetParameter (14), 0.9f);
    editor.Knob (0, 0).setValue (0.25, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (eq.GetParameter (0), 0.25f);

    // A gain of 0.5 keeps a band's apex on the zero line; a Q of 0 makes it a spike.
    eq.SetParameter (5, 0.5f);
    eq.SetParameter (4, 0.0f);
    const auto path = editor.CurvePath (CEQComponent::kWidth);
    juce::Path::Iterator it (path);
    std::vector<juce::Point<float>> points;
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath)
            points.emplace_back (it.x1, it.y1);
    ASSERT_EQ (points.size(), 17u);
    const auto apex = points[1 + 3 * 1 + 1]; // band 1's apex
    EXPECT_FLOAT_EQ (apex.y, 111.0f);
    EXPECT_FLOAT_EQ (points[1 + 3 * 1].x, points[1 + 3 * 1 + 2].x);
    // It paints without a window.
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
}

TEST (EffectEditors, TheReverbsRoomChooserFollowsAndSetsTheRoomSize)
{
    CReverbProcessor reverb;
    reverb.SetParameter (0, 0.35f);
    CReverbComponent editor (reverb);
    EXPECT_EQ (editor.rooms.getText(), "Small Chamber");
    EXPECT_EQ (editor.rooms.getNumItems(), CReverbComponent::kRooms);
    EXPECT_GE (editor.getWidth(), 200);
    // The sliders in their order, each on its parameter.
    const int parameters[5] = {1, 0, 4, 3, 2};
    for (int i = 0; i < 5; ++i)
    {
        editor.SliderAt (i).setValue (0.1 * (i + 1), juce::sendNotificationSync);
        EXPECT_NEAR (reverb.GetParameter (parameters[i]), 0.1f * (float) (i + 1), 1.0e-6f) << i;
    }
    EXPECT_EQ (editor.rooms.getText(), "Large Room"); // the Room Size slider at 0.2
    editor.rooms.setSelectedId (CReverbComponent::kRooms, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (reverb.GetParameter (0), 1.0f);
    EXPECT_EQ (CReverbComponent::RoomName (10), "Cathedral");
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
}

TEST (EffectEditors, TheEffectsShowTheirOwnEditorsOnceInstalled)
{
    InstallEffectEditors();
    CEQProcessor eq;
    CReverbProcessor reverb;
    std::unique_ptr<juce::AudioProcessorEditor> a (eq.createEditor()), b (reverb.createEditor());
    EXPECT_NE (dynamic_cast<CEQComponent*> (a.get()), nullptr);
    EXPECT_NE (dynamic_cast<CReverbComponent*> (b.get()), nullptr);
    a.reset();
    b.reset();
    EffectEditors().Reset();
}
