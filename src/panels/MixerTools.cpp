/*
 * Ties the mixer controls to whichever track and voice MixerTrack finds at the moment, so no track
 * pointer is kept between calls. Edits go out through the functions held by Mixer(), apart from
 * mute, which is set on the track here; Refresh brings the track's values back into the controls
 * without notifying. A timer fades the shared activity records and redraws the light when its
 * level changes. Optional services are tested before use, and InstallMixerPalette fills those for
 * the picture and the programs.
 */
#include "panels/MixerTools.h"

#include "audio/MixerStrips.h"

#include "model/Score.h"
#include "model/Track.h"
#include "panels/PaletteCommands.h"
#include "playback/DefinitionMenus.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
// One shared instance, built at the first call and returned by reference, so functions installed
// by one caller are seen by the others.
MixerServices& Mixer()
{
    static MixerServices services;
    return services;
}

namespace
{
// The port and definition entry whose programs a voice offers; false without a port.
bool VoiceDefinition (const CTrack& track, int voice, int& port, int& entry)
{
    const int v = juce::jlimit (0, CTrack::kNumVoices - 1, voice);
    // The port is taken from voice 0 whichever voice is asked for; only the definition entry
    // belongs to the voice itself.
    port = track.voices[0].deviceId;
    entry = track.voices[v].libraryIndex;
    return port >= 0 && entry >= 0;
}
} // namespace

void InstallMixerPalette()
{
    auto& m = Mixer();
    m.picture = [] (const CTrack& track) { return track.GetImage(); };
    // The cast is there because the service hands over a const track while the name is asked of a
    // non-const one.
    m.programName = [] (const CTrack& track, int voice) { return const_cast<CTrack&> (track).GetVoicePatchName (voice); };
    m.programMenu = [] (const CTrack& track, int voice, juce::PopupMenu& menu)
    {
        int port = 0, entry = 0;
        // Leaves the menu empty, which buttonClicked takes as nothing to offer.
        if (!VoiceDefinition (track, voice, port, entry))
            return;
        const int v = juce::jlimit (0, CTrack::kNumVoices - 1, voice);
        // The last-but-one argument, 1, is also given to ProgramOfMenuResult below; the two must
        // change together or a menu result would lead to another program.
        FillProgramMenu (port, entry, menu, 1, track.voices[v].patchId);
    };
    m.programOfResult = [] (const CTrack& track, int voice, int result)
    {
        int port = 0, entry = 0;
        return VoiceDefinition (track, voice, port, entry) ? ProgramOfMenuResult (port, entry, result, 1) : -256;
    };
}

CMuteBtn::CMuteBtn (bool soloKind) : juce::Button (soloKind ? "S" : "M"), solo (soloKind)
{
    // JUCE flips the state before it tells the listeners, so buttonClicked can read getToggleState
    // as the new value.
    setClickingTogglesState (true);
    setTooltip (soloKind ? "Solo" : "Mute");
}

void CMuteBtn::SetContainer (juce::Component* c)
{
    container = c;
    // With a container the press itself toggles the button, so its new state is already there for
    // mouseDrag to copy to the others.
    setTriggeredOnMouseDown (c != nullptr);
}

void CMuteBtn::mouseDown (const juce::MouseEvent& e)
{
    // Start of the stroke; without it the first drag would be measured from where the previous one
    // ended.
    lastDrag = e.getPosition();
    juce::Button::mouseDown (e);
}

void CMuteBtn::mouseDrag (const juce::MouseEvent& e)
{
    juce::Button::mouseDrag (e);
    if (container == nullptr)
        return;
    // Every point of the stroke since the last event, so a quick one skips no row.
    const auto from = lastDrag, to = e.getPosition();
    lastDrag = to;
    // About one point for every 4 pixels: 40 pixels give 10 steps, while 3 pixels give 0, raised
    // to 1 so that the end point is still tested and the division below is valid.
    const int steps = std::max (1, (int) from.getDistanceFrom (to) / 4);
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing keeps the whole-number error from adding up: over 43 pixels
        // in 10 steps the last point is exactly 43, whereas 43 / 10 * 10 would stop at 40.
        const auto p = from + (to - from) * i / steps;
        // The stroke is in this button's coordinates, so each point is converted to the
        // container's. The cast gives null both for a point outside and for another kind of
        // component.
        auto* under = dynamic_cast<CMuteBtn*> (container->getComponentAt (container->getLocalPoint (this, p)));
        if (under == nullptr || under == this || under->solo != solo || under->getParentComponent() == getParentComponent())
            continue;
        // Several points can fall on one button; comparing the states first means it is notified
        // once and not flipped back.
        if (under->getToggleState() != getToggleState())
            under->setToggleState (getToggleState(), juce::sendNotificationSync); // its listeners hear a click
    }
}

void CMuteBtn::paintButton (juce::Graphics& g, bool over, bool)
{
    // Half a pixel in on each side, so the one pixel outline falls on whole pixels and is not cut
    // off.
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    const auto on = getToggleState();
    g.setColour (on ? (solo ? juce::Colours::gold : juce::Colours::orangered) : ThemeColour (ThemeRole::FaceTop));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (ThemeColour (ThemeRole::FieldOutline).withAlpha (over ? 1.0f : 0.7f));
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
    g.setColour (on ? juce::Colours::black : ThemeColour (ThemeRole::ControlText));
    g.setFont (UIFont ((float) getHeight() * 0.7f, "Bold"));
    g.drawText (getName(), getLocalBounds(), juce::Justification::centred);
}

// Sets voice on every path, to 0 when there is no score or track, so callers need not set it
// first. A position whose track is negative or not found falls through to the score's current
// track.
CTrack* MixerTrack (int& voice)
{
    auto* score = PanelScore();
    voice = 0;
    if (score == nullptr || score->GetTracks().Count() == 0)
        return nullptr;
    voice = juce::jlimit (0, 7, score->GetCurrentPos().voice);
    if (score->GetCurrentPos().track >= 0)
        if (auto* t = score->GetTrack (score->GetCurrentPos().track))
            return t;
    return score->GetTrack (-1);
}

juce::Point<int> FitPictureSize (int width, int height, int maxWidth)
{
    // Equal amounts come off both sides, so the proportions change: 60 x 40 at a width of 35
    // becomes 35 x 15, and 60 x 20 would reach -5, which is returned as 0. The second test ends
    // the loop when maxWidth is negative.
    while (width > maxWidth && width > 0)
    {
        --width;
        --height;
    }
    return {width, juce::jmax (0, height)};
}

juce::Array<int> VolumeScale (int minimum, int maximum, int interval)
{
    juce::Array<int> values;
    // The step is at least 32, so an interval of 0 cannot keep the loop from ending.
    const int step = 32 * juce::jmax (1, interval);
    // For 0 to 127 at interval 1 this gives 0, 32, 64 and 96, and 127 follows after the loop. For
    // 0 to 128 the loop meets the maximum itself and skips it, so it is not listed twice.
    for (int v = minimum; v <= maximum; v += step)
        if (v != maximum)
            values.add (v);
    values.add (maximum);
    return values;
}

CMixerTools::CMixerTools()
{
    program.setTooltip ("Choose Program Change");
    // The mixer's meter tick: the light of the track's note activity.
    startTimer (100);
}

CMixerTools::~CMixerTools()
{
    // Stopped first, so no tick runs while the controls it measures the light from are being taken
    // down.
    stopTimer();
    volume.removeListener (this);
    pan.removeListener (this);
}

int CMixerTools::PaletteHeight() const
{
    return Prefs().LargeTools ? 70 : 60;
}

// The starting values are set before the listeners are added, and UpdateSize comes last, when the
// controls are children and can be laid out.
void CMixerTools::AddExtraControls()
{
    volume.setSliderStyle (juce::Slider::LinearHorizontal);
    volume.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    volume.setRange (0, 127, 1);
    volume.setValue (100, juce::dontSendNotification);
    volume.setDoubleClickReturnValue (true, 100);
    volume.setName ("Volume");
    pan.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    pan.setMouseDragSensitivity (100);
    // JUCE measures these angles clockwise from the top, so 2 pi points straight up. The sweep
    // from 1.2 to 2.8 pi is even on both sides, which puts the centre value of 64 almost at the
    // top.
    pan.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, false);
    pan.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    pan.setRange (0, 127, 1);
    pan.setValue (64, juce::dontSendNotification);
    pan.setDoubleClickReturnValue (true, 64);
    pan.setName ("Pan");
    // The casts give the list one element type, since the slider and the knob are different
    // classes.
    for (juce::Slider* s : {(juce::Slider*) &volume, (juce::Slider*) &pan})
    {
        s->addListener (this);
        addAndMakeVisible (s);
    }
    for (juce::Button* b : {(juce::Button*) &mute, (juce::Button*) &solo, (juce::Button*) &program})
    {
        b->addListener (this);
        addAndMakeVisible (b);
    }
    UpdateSize();
}

juce::Rectangle<int> CMixerTools::UpdateSize()
{
    cellSize = CellSize();
    const bool large = Prefs().LargeTools;
    // A width that was already set is kept; the column count decides only while it is still 0. The
    // height always follows the tool size.
    setBounds (getX(), getY(), getWidth() > 0 ? getWidth() : columns * cellSize, PaletteHeight());
    // m is the middle line the controls are set around. In the small size h is 60 and m is 30:
    // mute covers 12 to 28, solo 32 to 48, the volume slider 13 to 30 and the program button 39 to
    // 57.
    const int h = getHeight(), w = getWidth(), m = (h + 1) / 2;
    const int b = large ? 18 : 16;
    mute.setBounds (large ? 53 : 43, m - (large ? 20 : 18), b, b);
    solo.setBounds (large ? 53 : 43, m + 2, b, b);
    pan.setBounds (large ? 79 : 67, m - (large ? 20 : 18), large ? 40 : 36, large ? 40 : 36);
    volume.setBounds (large ? 125 : 109, m - 17, w - (large ? 127 : 111), 17);
    program.setBounds (large ? 127 : 111, h - 21, w - (large ? 129 : 113), 18);
    return getBounds();
}

juce::Rectangle<int> CMixerTools::NameArea() const
{
    return {volume.getX(), 1, volume.getWidth(), std::max (0, volume.getY() - 1)};
}

// Depends on the bounds UpdateSize gave the buttons. In the small size it runs from 61 to 65, two
// pixels short of the knob at 67, and is 36 high.
juce::Rectangle<int> CMixerTools::ActivityArea() const
{
    // A narrow light between the mute and solo buttons and the pan knob, as high as the
    // two buttons.
    return {mute.getRight() + 2, mute.getY(), 4, solo.getBottom() - mute.getY()};
}

void CMixerTools::timerCallback()
{
    // The strips' activity records are what playback and auditions light; without the
    // mixer view this tick decays them.
    auto& strips = MixerStrips();
    for (auto& strip : strips.tracks)
        strip.Decay();
    for (auto& strip : strips.groups)
        strip.Decay();
    int voice = 0;
    // Without a track or a strip the activity counts as 0, so a light left from before goes out.
    const auto* track = MixerTrack (voice);
    const auto* strip = track != nullptr ? strips.Track (track->GetIndex()) : nullptr;
    const int activity = strip != nullptr ? juce::jlimit (0, 127, strip->activity.load()) : 0;
    // Only a changed level repaints, and then just the light, so a quiet palette costs no drawing
    // ten times a second.
    if (activity != shownActivity)
    {
        shownActivity = activity;
        repaint (ActivityArea());
    }
}

void CMixerTools::SetMixerProgramText (const juce::String& text)
{
    program.setButtonText (text);
}

void CMixerTools::Refresh()
{
    int voice = 0;
    auto* track = MixerTrack (voice);
    if (track == nullptr)
        return;
    // A voice with no stored volume or pan (-1) plays at the controllers' defaults, 100 and
    // 64, as the track list and the mixer strips show it.
    const int stored[2] = {track->GetVoiceVolume (voice), track->GetVoicePan (voice)};
    // Silent, because a notified value would go through sliderValueChanged and be sent out as if
    // the user had moved the slider. A stored -1 shows 100, and 130 would show 127.
    volume.setValue (stored[0] < 0 ? 100 : juce::jmin (127, stored[0]), juce::dontSendNotification);
    pan.setValue (stored[1] < 0 ? 64 : juce::jmin (127, stored[1]), juce::dontSendNotification);
    // The track's flag, or when that is clear the current voice's bit.
    mute.setToggleState (track->IsMuted (-1) || track->IsMuted (voice), juce::dontSendNotification);
    solo.setToggleState (track->IsSoloed (-1) || track->IsSoloed (voice), juce::dontSendNotification);
    SetMixerProgramText (Mixer().programName ? Mixer().programName (*track, voice) : track->GetVoicePatchName (voice));
    repaint();
}

void CMixerTools::sliderValueChanged (juce::Slider* slider)
{
    int voice = 0;
    auto* track = MixerTrack (voice);
    if (track == nullptr || !Mixer().setController)
        return;
    const int index = track->GetIndex();
    // 7 and 10 are the MIDI controller numbers for channel volume and pan; any slider other than
    // volume counts as pan.
    Mixer().setController (index, voice, slider == &volume ? 7 : 10, (int) slider->getValue());
}

void CMixerTools::buttonClicked (juce::Button* button)
{
    int voice = 0;
    auto* track = MixerTrack (voice);
    auto* score = PanelScore();
    if (track == nullptr)
        return;
    const int index = track->GetIndex();
    if (button == &mute)
    {
        auto* target = track;
        // When the score has a full score behind it, the mute is set on the track with the same
        // index there, and both scores are marked changed. If that track is not found, the shown
        // one takes it.
        if (score->GetFullScorePointer() != nullptr)
            if (auto* full = score->GetFullScorePointer()->GetTrack (index))
                target = full;
        target->SetMute (-1, mute.getToggleState());
        score->MarkChanged();
        if (target != track)
            target->score->MarkChanged();
        // Must follow SetMute, since the resolve works from the flags as they now stand.
        if (Mixer().dispatch)
            Mixer().dispatch (cmd::ResolveSoloMute);
        if (auto& r = Panels().services.repaintMainView)
            r();
        // Reads the flags again: the button stays lit if the track flag is clear but the current
        // voice still reads as muted.
        Refresh();
    }
    else if (button == &solo)
    {
        if (Mixer().setSolo)
            Mixer().setSolo (index, voice, solo.getToggleState());
    }
    else if (button == &program)
    {
        // Drawn as released before the menu opens, or the button could look pressed for as long as
        // the menu is up.
        program.setState (juce::Button::buttonNormal);
        juce::PopupMenu menu;
        if (Mixer().programMenu)
            Mixer().programMenu (*track, voice, menu);
        if (menu.getNumItems() == 0)
            return;
        int chosen = 0;
        // Where modal loops are not permitted and no service shows the menu, chosen stays 0 and
        // counts as no choice.
        if (auto& show = Panels().services.showMenu)
            chosen = show (menu, &program);
#if JUCE_MODAL_LOOPS_PERMITTED
        else
            chosen = menu.showMenu (juce::PopupMenu::Options().withTargetComponent (&program));
#endif
        // A result of 0 or less becomes -256, which the next test holds back. Without the service,
        // result 5 means program 4. A program of -1, meaning none, is still passed on to setPatch.
        const int patch = chosen <= 0                ? -256
                          : Mixer().programOfResult ? Mixer().programOfResult (*track, voice, chosen)
                                                    : chosen - 1;
        if (patch != -256 && Mixer().setPatch)
            Mixer().setPatch (index, voice, patch);
        Refresh();
    }
}

void CMixerTools::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::FaceTop), 0.0f, 0.0f,
                                             ThemeColour (ThemeRole::FaceBottom), 0.0f, (float) h, false));
    g.fillRect (0, 0, w, h);
    g.setColour (ThemeColour (ThemeRole::FieldOutline));
    g.drawRect (0, 0, w, h, 1);
    int voice = 0;
    const auto* track = MixerTrack (voice);
    if (track == nullptr)
        return;
    if (Mixer().picture)
        if (const auto image = Mixer().picture (*track); image.isValid())
        {
            // The room is what lies left of the mute button less 8: 35 pixels in the small size,
            // 45 in the large.
            const auto size = FitPictureSize (image.getWidth(), image.getHeight(), mute.getX() - 8);
            g.drawImage (image, 4, (h - size.y) / 2 + 2, size.x, size.y, 0, 0, image.getWidth(), image.getHeight());
        }
    // The track's note activity: a light that fills from the bottom.
    const auto light = ActivityArea();
    g.setColour (ThemeColour (ThemeRole::FieldOutline));
    g.drawRect (light, 1);
    if (shownActivity > 0)
    {
        const int inner = light.getHeight() - 2;
        // At least one row is lit for any activity: with 34 rows inside, 64 lights 17 and 1 would
        // round down to 0. The fill is placed from the bottom edge, so it grows upwards.
        const int lit = std::max (1, inner * shownActivity / 127);
        g.setColour (juce::Colours::limegreen);
        g.fillRect (light.getX() + 1, light.getBottom() - 1 - lit, light.getWidth() - 2, lit);
    }
    auto name = track->GetName (false);
    // Only the part before the first backslash is shown, so a name of several parts fits on one
    // line.
    if (name.containsChar ('\\'))
        name = name.upToFirstOccurrenceOf ("\\", false, false);
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (UIFont (12.0f, "Bold"));
    g.drawText (name, NameArea(), juce::Justification::centred, true);
    g.setFont (UIFont (8.0f));
    g.setColour (ThemeColour (ThemeRole::ControlText));
    g.drawSingleLineText ("L", pan.getX() - 2, pan.getBottom() - 2);
    g.drawSingleLineText ("R", pan.getRight() + 3, pan.getBottom() - 2, juce::Justification::right);
    const auto range = volume.getRange();
    for (const int v : VolumeScale ((int) range.getStart(), (int) range.getEnd(), (int) volume.getInterval()))
    {
        // The slider gives the position relative to itself, so its own x is added. The figures
        // stand 6 below the slider, in the gap above the program button.
        const int x = volume.getX() + (int) volume.getPositionOfValue (v);
        g.drawSingleLineText (juce::String::formatted ("%d", v), x, volume.getBottom() + 6,
                              juce::Justification::horizontallyCentred);
    }
}
} // namespace kantorel
