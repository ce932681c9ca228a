// The drawn controls of the track page: the section frames, the device button, the voice
// table, the clef and stem buttons, the staff preview, the drum staff and drum panel, and
// the tablature staff.

#include "panels/InspectorTrackPage.h"

#include "items/Pitch.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/Fonts.h"
#include "playback/DefinitionMenus.h"
#include "playback/PortDefinitions.h"
#include "render/MusicGlyphs.h"
#include "settings/AppearancePrefs.h"
#include "widgets/ChooserState.h"
#include "widgets/Painters.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Draws the inspector's track page and turns clicks on its voice table, staff preview, drum staff
// and drum panel into edits of the current track. Controls look up the score and track through the
// owning panel when they paint or handle input, so a null score or track has to be expected there.
// Voice table edits go to a service hook or to the track's own setters, then mark the document
// changed and repaint. The table relies on the order press, then drag, timer or release, with the
// press recording the modifiers and the cell. The drum staff and drum panel share the page's
// selected drum entry.
juce::Font Music (float size)
{
    // The argument is an em size and the font is requested by staff space, four to the em, so
    // Music (24.0f) asks for 6.
    return platform::musicFont ("VardeloU", size / 4.0f);
}

juce::Colour TextColour()
{
    return ThemeColour (ThemeRole::Text);
}

void DrawGlyph (juce::Graphics& g, juce::juce_wchar c, float x, float baseline)
{
    // Code zero stands for no glyph, which lets callers pass an empty table entry straight
    // through.
    if (c == 0)
        return;
    g.drawSingleLineText (juce::String::charToString (c), juce::roundToInt (x), juce::roundToInt (baseline));
}

juce::String PitchName (int pitch)
{
    return GetPitchName (pitch, 0, 0, Prefs().MiddleC);
}
} // namespace

// ---- Sections

CTPGroupBox::CTPGroupBox (CTrackInfoPanel& o, int k, const juce::String& title) : CSectionPane (title), owner (o), kind (k)
{
    setName (title);
}

void CTPGroupBox::paint (juce::Graphics& g)
{
    // Sections of a non-zero kind get just a rounded background and return here. The title, field
    // labels and track image below belong to kind 0.
    if (kind != 0)
    {
        g.setColour (ThemeColour (ThemeRole::GroupBack));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 5.0f);
        return;
    }
    CSectionPane::paint (g);
    g.setColour (TextColour());
    g.setFont (juce::Font (15.0f));
    const auto group = InspectorTexts::kGroupFrench;
    struct TFieldLabel
    {
        const juce::Component* field;
        juce::String text;
    };
    // The current mappings are null when no translation is installed, so they are tested before
    // the language name is read. A language name starting with "fr" takes the fixed French label;
    // other languages go through the translation table.
    const juce::String groupText = juce::LocalisedStrings::getCurrentMappings() != nullptr
                                           && juce::LocalisedStrings::getCurrentMappings()->getLanguageName().startsWithIgnoreCase ("fr")
                                       ? juce::String (group)
                                       : juce::translate ("Group") + ":";
    const TFieldLabel labels[3] = { { &owner.nameField, juce::translate ("Name") + ":" },
                                    { &owner.abbreviationField, juce::translate ("Abbr") + ":" },
                                    { &owner.groupField, groupText } };
    for (const auto& l : labels)
    {
        // Labels are right-aligned to end 2 pixels before their field: a field at x 60 with a 35
        // pixel label starts the text at 23. The bounds are relative to the field's parent, so
        // this lines up only while that parent shares this box's origin.
        const auto b = l.field->getBounds();
        const int w = g.getCurrentFont().getStringWidth (l.text);
        g.drawSingleLineText (l.text, b.getX() - 2 - w, b.getCentreY() + 4);
    }
    if (auto* track = owner.Track())
    {
        const auto image = track->GetImage();
        if (image.isValid())
        {
            g.setColour (ThemeColour (ThemeRole::FieldOutline));
            // The frame starts 5 pixels left of and above the image and leaves 10 pixels on its
            // right and 5 below, hence the extra 15 and 10.
            g.drawRoundedRectangle (10.0f, 24.0f, (float) image.getWidth() + 15.0f, (float) image.getHeight() + 10.0f, 5.0f, 1.0f);
            g.drawImageAt (image, 15, 29);
        }
    }
}

// ---- Device button

void CDeviceBtn::SetLines (const juce::String& first, const juce::String& second)
{
    line1 = first;
    line2 = second;
    // The height depends on the second line, so that line must be stored before this call. The
    // explicit repaint is still needed, because setSize does nothing when the text changes but the
    // size stays the same.
    setSize (getWidth(), line2.isNotEmpty() ? 28 : 20);
    repaint();
}

void CDeviceBtn::paintButton (juce::Graphics& g, bool, bool down)
{
    g.setFont (juce::Font (13.0f));
    DrawMenuButton (g, line2.isNotEmpty() ? line1 + "\n" + line2 : line1, getLocalBounds(), true, isEnabled(), down, false,
                    juce::Justification::centredLeft);
}

// ---- Voice table

CVoicePanel::CVoicePanel (CTrackInfoPanel& o) : owner (o)
{
    setName ("Voice Table");
    channelField.SetRangeAndValue (1, 1, 16);
    channelField.addListener (this);
}

juce::String CVoicePanel::CellText (CTrack& track, int v, int column)
{
    // Stored values are turned into what the user reads: channel 0 shows as 1, and pan 0, 64 and
    // 127 show as -64, 0 and 63. A negative volume means none is set and shows the unset mark
    // instead of a number.
    const auto& voice = track.voices[std::clamp (v, 0, 7)];
    switch (column)
    {
        case 0: return juce::String (v + 1);
        case 1: return track.IsMuted (v) ? InspectorTexts::kMute : "";
        case 2: return track.IsSoloed (v) ? InspectorTexts::kSolo : "";
        case 3: return juce::String (voice.channel + 1);
        case 4: return track.GetVoiceName (v);
        case 5: return voice.volume < 0 ? juce::String (InspectorTexts::kUnset) : juce::String (voice.volume);
        case 6: return juce::String (voice.pan - 64);
        case 7: return juce::String (voice.pitch);
        case 8: return track.GetVoiceBankName (v);
        case 9: return track.GetVoicePatchName (v);
        default: return {};
    }
}

void CVoicePanel::paint (juce::Graphics& g)
{
    auto* track = owner.Track();
    // Without a score nothing is drawn, while a score without a track still gets the header row,
    // because the track is tested after the headers.
    if (owner.Score() == nullptr)
        return;
    static constexpr const char* kHeaders[10] = { "", "M", "S", "Chan", "Instrument", "Vol", "Pan", "Pitch", "Bank", "Patch" };
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0, 0, juce::Colour (0xFF808080), 0, 16, false));
    g.fillRect (0, 0, getWidth(), 20);
    g.setFont (juce::Font (12.0f));
    const auto line = ThemeColour (ThemeRole::FieldOutline);
    for (int c = 0; c < 10; ++c)
    {
        const int x = VoiceTableColumnLeft (c), w = VoiceTableColumnWidth (c);
        g.setColour (juce::Colours::black.withAlpha (0.8f));
        // The M and S headings skip translation.
        const juce::String header = c == 1 || c == 2 ? juce::String (kHeaders[c]) : juce::translate (kHeaders[c]);
        g.drawText (header, x, 2, w, 16, juce::Justification::centred);
        g.setColour (line);
        g.drawVerticalLine (x + w, 0.0f, 20.0f);
    }
    if (track == nullptr)
        return;
    // The same clamp guards the click handler, so the rows that are drawn and the rows that can be
    // clicked agree. Change both together.
    const int voices = std::clamp<int> (track->numVoices, 1, 8);
    for (int v = 0; v < voices; ++v)
    {
        // The header takes 20 pixels and each row 16, so voice index 2 starts at y 52. The click
        // handler inverts this sum.
        const int y = 20 + 16 * v;
        for (int c = 0; c < 10; ++c)
        {
            const int x = VoiceTableColumnLeft (c), w = VoiceTableColumnWidth (c);
            g.setColour (TextColour());
            g.drawText (CellText (*track, v, c), x + 1, y, w - 2, 16, juce::Justification::centred, true);
            g.setColour (line);
            g.drawVerticalLine (x + w, 20.0f, (float) getHeight());
        }
        g.setColour (line);
        g.drawHorizontalLine (y + 16, 0.0f, (float) getWidth());
    }
}

void CVoicePanel::mouseDown (const juce::MouseEvent& e)
{
    // Stored before anything else because the drag, the channel menu and the channel field read
    // these modifiers later, when this event is gone.
    LastClickModifiers() = ModifiersOf (e.mods);
    auto* score = owner.Score();
    auto* track = owner.Track();
    const int t = owner.TrackIndex();
    // The header has to be rejected before the row is computed: integer division rounds toward
    // zero, so y 10 would give -10 / 16 = 0 and hit the first voice.
    if (score == nullptr || track == nullptr || e.y < 20 || e.x < 16)
        return;
    const int column = VoiceTableColumnAt (e.x);
    // For example, y 57 gives 37 / 16 = 2, the third row.
    const int b = (e.y - 20) / 16;
    if (column < 0 || b < 0 || b >= std::clamp<int> (track->numVoices, 1, 8))
        return;
    auto& services = InspectorState().services;
    const bool command = LastClickModifiers().command;
    switch (column)
    {
        case 1:
        case 2:
        {
            const bool solo = column == 2;
            const uint8_t trackBit = solo ? CTrack::kSolo : CTrack::kMute;
            // A cell counts as on when either the track-wide bit or the voice's own state is set,
            // so clicking a voice of a muted track asks for mute off, not on.
            const bool state = (track->displayFlags & trackBit) != 0 || (solo ? track->IsSoloed (b) : track->IsMuted (b));
            // An installed hook takes over the change completely; the track's own setter is the
            // fallback. Calling both would apply the edit twice.
            auto& set = solo ? services.setSolo : services.setMute;
            if (set)
                set (t, b, !state);
            else if (solo)
                track->SetSolo (b, !state);
            else
                track->SetMute (b, !state);
            MarkDocumentChanged (*score);
            repaint();
            return;
        }
        case 3:
            pressedColumn = 3;
            pressedVoice = b;
            // The extra pixel in width and height takes in the grid lines at the right and bottom.
            // Both the channel editor and the channel menu are placed from this rectangle.
            pressedCell = { VoiceTableColumnLeft (3), 20 + 16 * b, VoiceTableColumnWidth (3) + 1, 17 };
            // The press alone changes nothing. A release within 250 ms opens the text field, and
            // if the timer fires first the channel menu opens instead.
            startTimer (250);
            return;
        case 4:
            // The chooser is anchored to a one pixel rectangle 4 pixels below the top of the row:
            // voice index 1 gives local y 40, in a row that starts at 36. Without the hook the
            // click has no effect.
            if (services.chooseInstrument
                && services.chooseInstrument (this, t, b, juce::Rectangle<int> (localPointToGlobal (juce::Point<int> (126, 16 * b + 24)), {}).withSize (1, 1)))
                repaint();
            return;
        case 5:
        case 6:
        case 7:
        {
            // A command click resets the cell instead of starting a drag: volume to 96, pan to the
            // centre value 64, pitch to 0. Numbers 7 and 10 are the MIDI controllers for volume
            // and pan. Pitch has no controller, so it goes straight to the track.
            if (command)
            {
                if (column == 5 && services.setVoiceController)
                    services.setVoiceController (t, b, 7, 96);
                else if (column == 6 && services.setVoiceController)
                    services.setVoiceController (t, b, 10, 64);
                else if (column == 5)
                    track->SetVoiceVolume (b, 96, true);
                else if (column == 6)
                    track->SetVoicePan (b, 64, true);
                else
                    track->SetVoicePitch (b, 0);
                MarkDocumentChanged (*score);
                repaint();
                return;
            }
            pressedVoice = b;
            dragColumn = column;
            const auto& voice = track->voices[b];
            // The drag works in displayed units: a stored pan of 100 starts at 36, and an unset,
            // negative volume starts at 0. The drag handler adds the 64 back before storing a pan.
            dragStartValue = column == 5 ? std::max<int> (voice.volume, 0) : column == 6 ? voice.pan - 64 : voice.pitch;
            dragSlider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
            dragSlider->setRange (column == 5 ? 0 : column == 6 ? -64 : -24, column == 5 ? 127 : column == 6 ? 63 : 24, 1);
            dragSlider->setValue (dragStartValue, juce::dontSendNotification);
            // The slider is just a display. The drag events keep coming to this table, which moves
            // the thumb itself.
            dragSlider->setInterceptsMouseClicks (false, false);
            auto* top = getTopLevelComponent();
            const auto p = top->getLocalPoint (this, e.getPosition());
            const int w = column == 7 ? 98 : 129;
            // As a child of the top-level component the slider can extend beyond the table without
            // being clipped, which is why the click point is converted to that component's
            // coordinates first.
            top->addAndMakeVisible (*dragSlider);
            dragSlider->setBounds (p.x - (column == 5 ? 64 : column == 6 ? 50 : 49), p.y - 30, w, column == 7 ? 20 : 24);
            return;
        }
        case 9:
        {
            // The program menu of the voice's instrument definition, the current program ticked.
            const int port = track->voices[0].deviceId, entry = track->voices[b].libraryIndex;
            juce::PopupMenu menu;
            // With no programs to offer there is no menu to show, so the click ends here.
            if (FillProgramMenu (port, entry, menu, 1, track->voices[b].patchId) <= 0)
                return;
            const int result = RunChooserMenu (menu, juce::Rectangle<int> (e.getScreenPosition(), e.getScreenPosition()).withSize (1, 1));
            const int program = ProgramOfMenuResult (port, entry, result, 1);
            // The value -256 means no usable choice. The track is compared again because the menu
            // may have let the selection change while it was open, and the edit must not land on
            // another track's voice.
            if (program == -256 || owner.Track() != track)
                return;
            // The low byte of a patch id holds the program and the bits above it the bank.
            // Choosing program 12 for 0x0205 gives 0x020C; a negative program stores 0xff in the
            // low byte, giving 0x02FF. The bank is kept either way.
            const int patch = (track->voices[b].patchId & ~0xff) | (program < 0 ? 0xff : (program & 0xff));
            if (services.setVoicePatch)
                services.setVoicePatch (t, b, patch);
            else
                track->SetVoicePatchId (b, patch, true);
            MarkDocumentChanged (*score);
            repaint();
            return;
        }
        case 8:
        {
            // The banks of the voice's instrument definition: "None" first, the current one ticked.
            const int port = track->voices[0].deviceId, entry = track->voices[b].libraryIndex;
            // Banks are matched with the program byte filled with ones, so patch 0x0205 ticks the
            // entry numbered 0x02FF. "None" is ticked when all bits above the low byte are set.
            const int patchId = track->voices[b].patchId, want = patchId | 0xff;
            juce::PopupMenu menu;
            menu.addItem (1, juce::translate ("None"), true, (want & ~0xff) == ~0xff);
            std::vector<int> numbers;
            // The list ends at the first entry numbered -256, with 1024 as the upper bound if none
            // is met. Menu id 1 is "None" and id 0 means dismissed, so banks start at id 2 and the
            // chosen id minus 2 indexes the collected numbers.
            for (int i = 0; i < 1024; ++i)
            {
                const auto program = GetDefinitionProgram (port, entry, i);
                if (program.number == -256)
                    break;
                numbers.push_back (program.number);
                menu.addItem (i + 2, program.name, true, program.number == want);
            }
            const int result = RunChooserMenu (menu, juce::Rectangle<int> (e.getScreenPosition(), e.getScreenPosition()).withSize (1, 1));
            if (result <= 0 || owner.Track() != track)
                return;
            // Just the bank bits are replaced. Choosing 0x03FF for patch 0x0205 gives 0x0305, and
            // choosing "None" sets the upper bits to ones and still keeps program 5.
            const int bankBits = result == 1 ? ~0xff : (numbers[(size_t) (result - 2)] & ~0xff);
            const int patch = bankBits | (patchId & 0xff);
            if (services.setVoicePatch)
                services.setVoicePatch (t, b, patch);
            else
                track->SetVoicePatchId (b, patch, true);
            MarkDocumentChanged (*score);
            repaint();
            return;
        }
        default: return;
    }
}

void CVoicePanel::mouseDrag (const juce::MouseEvent& e)
{
    // The slider exists only after a plain press in the volume, pan or pitch column, so drags
    // begun elsewhere are ignored here.
    if (dragSlider == nullptr)
        return;
    auto* score = owner.Score();
    auto* track = owner.Track();
    if (score == nullptr || track == nullptr)
        return;
    // The thumb stays under the pointer: one pixel is one step.
    const int v = (int) juce::jlimit (dragSlider->getMinimum(), dragSlider->getMaximum(), (double) (dragStartValue + e.getDistanceFromDragStartX()));
    // No notification is needed, since the value is applied to the voice directly below.
    dragSlider->setValue (v, juce::dontSendNotification);
    // Alt, held at the press or during the drag, sends -1 in place of the pressed voice's index.
    // The two tests are joined before the conditional picks a value.
    const int voice = LastClickModifiers().alt || e.mods.isAltDown() ? -1 : pressedVoice;
    const int t = owner.TrackIndex();
    auto& services = InspectorState().services;
    if (dragColumn == 7)
    {
        track->SetVoicePitch (voice, v);
        // Pitch has no service hook, so the matching full score track is written here too, unless
        // it is missing or is the same object.
        if (auto* full = FullScoreTrack (*score, t); full != nullptr && full != track)
            full->SetVoicePitch (voice, v);
    }
    else if (services.setVoiceController)
        services.setVoiceController (t, voice, dragColumn == 6 ? 10 : 7, dragColumn == 6 ? v + 64 : v);
    else if (dragColumn == 6)
        track->SetVoicePan (voice, v + 64, true);
    else
        track->SetVoiceVolume (voice, v, true);
    MarkDocumentChanged (*score);
    repaint();
}

void CVoicePanel::mouseUp (const juce::MouseEvent&)
{
    if (dragSlider != nullptr)
    {
        // The values were already applied during the drag, so the release just removes the slider
        // and clears the column.
        dragSlider.reset();
        dragColumn = -1;
        repaint();
        return;
    }
    // A timer still running means the button came up before the menu was due. Stopping it keeps
    // the menu from opening on top of the text field.
    if (isTimerRunning())
    {
        stopTimer();
        auto* track = owner.Track();
        if (track == nullptr || pressedVoice < 0)
            return;
        addAndMakeVisible (channelField);
        channelField.setBounds (pressedCell);
        // The field shows channels from 1 to 16, while the voice stores 0 to 15.
        channelField.SetRangeAndValue (track->voices[pressedVoice].channel + 1, 1, 16);
        channelField.toFront (true);
        channelField.showEditor();
    }
}

void CVoicePanel::timerCallback()
{
    // JUCE timers repeat, so stopping first makes this fire once. It also means the release that
    // follows finds no running timer and does not open the text field.
    stopTimer();
    if (pressedColumn == 3)
        OpenChannelMenu();
}

void CVoicePanel::OpenChannelMenu()
{
    auto* score = owner.Score();
    auto* track = owner.Track();
    if (score == nullptr || track == nullptr || pressedVoice < 0 || pressedVoice > 7)
        return;
    juce::PopupMenu menu;
    for (int c = 1; c <= 16; ++c)
        menu.addItem (c, juce::String (c), true, track->voices[pressedVoice].channel + 1 == c);
    // The target is a one pixel strip at the bottom of the cell, in screen coordinates, so that
    // the menu lines up with the cell's lower edge.
    const int choice = RunChooserMenu (menu, localAreaToGlobal (pressedCell).withY (localAreaToGlobal (pressedCell).getBottom()).withHeight (1));
    if (choice <= 0 || owner.Track() != track)
        return;
    const int t = owner.TrackIndex();
    auto& services = InspectorState().services;
    // With command held at the press, the channel goes to the pressed voice and those after it, up
    // to index 7, including voices beyond the visible count. Pressing index 2 and choosing 10
    // stores 9 in voices 2 to 7. Otherwise the loop runs once.
    const int last = LastClickModifiers().command ? 7 : pressedVoice;
    for (int v = pressedVoice; v <= last; ++v)
        track->SetVoiceChannel (v, choice - 1);
    MarkDocumentChanged (*score);
    repaint();
}

void CVoicePanel::labelTextChanged (juce::Label* label)
{
    if (label != &channelField)
        return;
    auto* score = owner.Score();
    auto* track = owner.Track();
    if (score != nullptr && track != nullptr && pressedVoice >= 0 && pressedVoice <= 7)
    {
        // Typed numbers are forced into range before conversion: 20 becomes 16 and is stored as
        // 15.
        const int channel = std::clamp (LeadingInteger (channelField.getText()), 1, 16) - 1;
        const int t = owner.TrackIndex();
        auto& services = InspectorState().services;
        const int last = LastClickModifiers().command ? 7 : pressedVoice;
        for (int v = pressedVoice; v <= last; ++v)
            track->SetVoiceChannel (v, channel);
        MarkDocumentChanged (*score);
    }
    // The field is still inside its own change notification, so its removal waits for the message
    // loop. The safe pointer covers the table being deleted before that message runs.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<CVoicePanel> (this)]
                                     {
                                         if (safe != nullptr)
                                         {
                                             safe->removeChildComponent (&safe->channelField);
                                             safe->repaint();
                                         }
                                     });
}

// ---- Clef and stem buttons

void CClefBox::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth(), h = getHeight();
    const bool on = isEnabled() && isShowing();
    g.setGradientFill (juce::ColourGradient ((on ? ThemeColour (ThemeRole::FaceTop) : juce::Colour (0xFFE0E0E0)).withAlpha (0.75f), 0, 0,
                                             (on ? ThemeColour (ThemeRole::FaceBottom) : juce::Colour (0xFFB0B0B0)).withAlpha (0.75f), 0,
                                             (float) h, false));
    g.fillRect (0, 0, w, h);
    auto* panel = findParentComponentOfClass<CTrackInfoPanel>();
    auto* track = panel != nullptr ? panel->Track() : nullptr;
    const bool tab = track != nullptr && track->trackType == 4;
    g.setColour (TextColour());
    // The five-line staff spans 24 pixels and the six-line tablature staff 35, which is why their
    // top offsets and steps differ.
    const int top = h / 2 - (tab ? 15 : 13), step = tab ? 7 : 6;
    for (int i = 0; i < (tab ? 6 : 5); ++i)
        g.drawHorizontalLine (top + step * i, 8.0f, (float) (w - 8));
    if (track == nullptr)
        return;
    // The box with the starting flag shows the track's clef and the other one its transposing
    // clef. Track types 3 and 4 show the same clef in both.
    const int clef = starting || track->trackType == 3 || tab ? track->clef : track->transposeClef;
    // Treble, bass, alto, tenor; percussion and tablature clefs.
    juce::juce_wchar glyph = Glyph::gClef;
    float line = 1; // staff line (from the bottom, 0-4) the clef marks
    switch (clef)
    {
        case 1:
            glyph = Glyph::fClef;
            line = 3;
            break;
        case 2:
            glyph = Glyph::cClef;
            line = 2;
            break;
        case 3:
            glyph = Glyph::cClef;
            line = 3;
            break;
        case 11:
        case 12:
            glyph = Glyph::unpitchedPercussionClef1;
            line = 2;
            break;
        case 13:
            glyph = Glyph::sixStringTabClef;
            line = 2.5f;
            break;
        default: break;
    }
    // The glyph fits the box's staff: four of its spaces to the em.
    g.setFont (platform::musicFont ("VardeloU", (float) step));
    DrawGlyph (g, glyph, 18.0f, (float) (top + step * 4) - line * (float) step);
}

juce::Rectangle<int> CStemPanel::ButtonBounds (int voice, int which)
{
    // Voices fill two columns of four. Buttons are 24 wide but 23 apart, so neighbours share an
    // edge. Voice index 5 with button 2 gives x 180 + 46 = 226 and y 58 - 17 = 41.
    const int b = voice < 4 ? 50 : 180, r = 24 + 34 * (voice % 4);
    return { b + 23 * which, r - 17, 24, 24 };
}

bool CStemPanel::ButtonAt (juce::Point<int> p, int& voice, int& which)
{
    // On the pixel column shared by two buttons the left one wins, because it is tested first. On
    // a miss the output arguments stay untouched.
    for (int n = 0; n < 8; ++n)
        for (int j = 0; j < 3; ++j)
            if (ButtonBounds (n, j).contains (p))
            {
                voice = n;
                which = j;
                return true;
            }
    return false;
}

void CStemPanel::paintButton (juce::Graphics& g, bool, bool)
{
    auto* panel = findParentComponentOfClass<CTrackInfoPanel>();
    auto* track = panel != nullptr ? panel->Track() : nullptr;
    for (int n = 0; n < 8; ++n)
    {
        // These positions repeat the sums in ButtonBounds. If one changes the other must follow,
        // or the labels and notes drift away from their buttons.
        const int b = n < 4 ? 50 : 180, r = 24 + 34 * (n % 4);
        g.setColour (TextColour());
        g.setFont (juce::Font (13.0f));
        g.drawSingleLineText (juce::translate ("Voice ") + juce::String (n + 1), b - 46, r);
        // The stem direction doubles as the index of the lit button: 0 shows both stems, 1 up and
        // 2 down. Without a track, button 0 is lit.
        const int direction = track != nullptr ? track->GetVoiceStemDirection (n) : 0;
        for (int j = 0; j < 3; ++j)
        {
            const auto a = ButtonBounds (n, j);
            const bool on = j == direction;
            DrawButtonFace (g, a.getX(), a.getY(), a.getWidth(), a.getHeight(), isEnabled(), on, false, false, true, j > 0, j < 2, false);
            g.setColour (on ? juce::Colours::white : juce::Colours::black);
            g.setFont (Music (16.0f));
            if (j == 0)
            {
                // Stem-down notes get a baseline 12 pixels higher than stem-up ones, since the
                // stem hangs below the notehead and would otherwise leave the button.
                DrawGlyph (g, Glyph::noteQuarterDown, (float) b + 7, (float) r - 11);
                DrawGlyph (g, Glyph::noteQuarterUp, (float) b + 13, (float) r + 1);
            }
            else if (j == 1)
                DrawGlyph (g, Glyph::noteQuarterUp, (float) b + 33, (float) r + 1);
            else
                DrawGlyph (g, Glyph::noteQuarterDown, (float) b + 56, (float) r - 11);
        }
    }
}

// ---- Show page

juce::Rectangle<int> CTPStaffBox::LineSquare (int line, int width)
{
    return { width - 12, 10 + 8 * line - 3, 6, 6 };
}

void CTPStaffBox::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (Prefs().Theme == 0 ? juce::Colour (0xFFB0B0B0) : juce::Colour (0xFFE0E0E0));
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, w, h, 2);
    auto* track = owner.Track();
    if (owner.Score() == nullptr || track == nullptr)
        return;
    const int m = 66, cx = (w - 32) / 2 + 20;
    int n = 0, top = 0, bottom = 0;
    for (int k = 0; k < 16; ++k)
    {
        const int y = 10 + 8 * k;
        const auto square = LineSquare (k, w).toFloat();
        if ((track->lineMap & (0x8000 >> k)) != 0)
        {
            g.fillRect (square);
            g.fillRect (20, y, w - 40, 1);
            if (n++ == 0)
                top = y;
            bottom = y;
        }
        else
            g.drawRect (square, 1.0f);
    }
    g.setFont (Music (24.0f));
    if (GetShowFlag (*track, 1))
        DrawGlyph (g, Glyph::gClef, 25, (float) m + 9);
    g.drawArrow ({ 4.0f, (float) m, 18.0f, (float) m }, 1.0f, 6.0f, 6.0f);
    // Barlines run from the first to the last visible line. A single line gets 12 pixels on either
    // side, and with no lines they span 12 pixels around the middle, from 54 to 78.
    const int from = n == 0 ? m - 12 : n == 1 ? top - 12 : top;
    const int to = n == 0 ? m + 12 : n == 1 ? top + 12 : bottom;
    if (GetShowFlag (*track, 0) && to > from)
        for (int x : { 20, cx, w - 20 })
            g.fillRect (x, from, 1, to - from);
    int meterX = 50;
    if (GetShowFlag (*track, 3))
    {
        DrawGlyph (g, Glyph::accidentalSharp, 50, (float) m - 16);
        DrawGlyph (g, Glyph::accidentalSharp, 60, (float) m - 4);
        // The sample time signature moves right when the key signature is shown, so the two do not
        // overlap.
        meterX = 72;
    }
    if (GetShowFlag (*track, 4))
    {
        DrawGlyph (g, Glyph::timeSig0 + 4, (float) meterX, (float) m - 8);
        DrawGlyph (g, Glyph::timeSig0 + 4, (float) meterX, (float) m + 8);
    }
    if (GetShowFlag (*track, 5))
        DrawGlyph (g, Glyph::restWhole, (float) cx - 30, (float) m);
    DrawGlyph (g, Glyph::noteheadBlack, (float) cx + 8, (float) m + 24);
    DrawGlyph (g, Glyph::noteheadBlack, (float) cx + 28, (float) m + 16);
    if (GetShowFlag (*track, 2))
        g.fillRect (cx + 4, m + 24, 17, 1);
    DrawGlyph (g, Glyph::restQuarter, (float) cx + 50, (float) m);
    DrawGlyph (g, Glyph::restHalf, (float) cx + 76, (float) m);
    // Flag 6 puts the left end of the beam level with the right end at m - 10. Without it the left
    // end is 8 pixels lower and the beam slopes upward.
    const int left = GetShowFlag (*track, 6) ? m - 10 : m - 2;
    g.drawLine ((float) cx + 17, (float) m + 24, (float) cx + 17, (float) left);
    g.drawLine ((float) cx + 37, (float) m + 16, (float) cx + 37, (float) m - 10);
    for (int i = 0; i < 4; ++i)
        g.drawLine ((float) cx + 17, (float) (left + i), (float) cx + 38, (float) (m - 10 + i));
}

void CTPStaffBox::mouseDown (const juce::MouseEvent& e)
{
    LastClickModifiers() = ModifiersOf (e.mods);
    auto* score = owner.Score();
    if (score == nullptr || owner.Track() == nullptr)
        return;
    for (int k = 0; k < 16; ++k)
        if (LineSquare (k, getWidth()).contains (e.getPosition()))
        {
            ToggleStaffLine (*score, owner.TrackIndex(), k);
            // The layout is relinked after the line map changes and before the views repaint. The
            // squares are 6 high and 8 apart, so a click matches at most one and the loop needs no
            // break.
            score->RelinkLayout();
            owner.RepaintViews();
        }
    repaint();
}

void CAcciBox::paintButton (juce::Graphics& g, bool over, bool down)
{
    CCheckBox::paintButton (g, over, down);
    g.setColour (TextColour());
    g.setFont (juce::Font (13.0f));
    const juce::String n1 = sixToSix ? "6" : "7", n2 = sixToSix ? "6" : "5";
    int x = 18;
    g.drawSingleLineText (n1, x, 13);
    // Pieces are laid out by measured width because the translated word varies in length. The text
    // font is kept in a variable, since the accidentals switch to the music font and advance by a
    // fixed 10 pixels.
    x += g.getCurrentFont().getStringWidth (n1) + 4;
    const auto font = g.getCurrentFont();
    g.setFont (Music (20.0f));
    DrawGlyph (g, Glyph::accidentalSharp, (float) x, 13);
    x += 10;
    g.setFont (font);
    const auto to = juce::translate ("to");
    g.drawSingleLineText (to, x, 13);
    x += font.getStringWidth (to) + 2;
    g.drawSingleLineText (n2, x, 13);
    x += font.getStringWidth (n2) + 2;
    g.setFont (Music (20.0f));
    DrawGlyph (g, Glyph::accidentalFlat, (float) x, 13);
    x += 10;
    g.setFont (font);
    g.drawSingleLineText (juce::translate ("Enharmonic"), x, 13);
}

// ---- Drum map

void CDrumStaff::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight(), m = h / 2;
    g.setColour (Prefs().Theme == 0 ? juce::Colour (0xFFB0B0B0) : juce::Colour (0xFFE0E0E0));
    g.fillRect (2, 2, w - 4, h - 2);
    g.setColour (juce::Colours::black);
    for (int i = -2; i <= 2; ++i)
        g.fillRect (10.0f, (float) (m + 8 * i), (float) (w - 20), 0.75f);
    auto* track = owner.Track();
    if (track == nullptr)
        return;
    g.setFont (Music (24.0f));
    for (int i = 0; i < CTrack::kNumDrumParts; ++i)
    {
        const int x = 20 + 24 * i;
        const int head = track->GetDrumPartHead (i);
        // One staff position is 4 pixels, half the gap between lines, so position 4 lies on the
        // top line. Clamping to 10 keeps the head within 40 pixels of the middle line.
        const int y = m - 4 * std::clamp (track->GetDrumPartStaffPos (i), -10, 10);
        g.setColour (i == owner.selectedDrumEntry ? (head == 1 ? juce::Colour (0xFFCD5C5C) : juce::Colour (0xFFFF0000))
                                                  : juce::Colours::black);
        // A head shape from a file outside the table draws no glyph.
        DrawGlyph (g, DrumHeadGlyphs (head)[0], (float) x + 4, (float) y);
        // Ledger lines start one gap outside the staff and step outward until they reach the head.
        // With the middle at 50, position 8 gives y 18 and lines at 26 and 18, while position 7
        // gives y 22 and just the line at 26.
        for (int ly = m - 24; y <= m - 24 && ly >= y; ly -= 8)
            g.fillRect (x, ly, 15, 1);
        for (int ly = m + 24; y >= m + 24 && ly <= y; ly += 8)
            g.fillRect (x, ly, 15, 1);
    }
}

void CDrumStaff::mouseDown (const juce::MouseEvent& e)
{
    // Set even when the press misses the columns. The selection then stays as it was, and a drag
    // still moves the selected entry.
    dragPending = true;
    LastClickModifiers() = ModifiersOf (e.mods);
    if (e.x >= 20 && e.x < 20 + CTrack::kNumDrumParts * 24)
    {
        // Columns are 24 wide from x 20, so x 70 selects entry 2. The range test above keeps the
        // index below the number of drum parts.
        owner.selectedDrumEntry = (e.x - 20) / 24;
        owner.drumPanel.repaint();
        repaint();
    }
}

void CDrumStaff::mouseDrag (const juce::MouseEvent& e)
{
    auto* score = owner.Score();
    if (score == nullptr || owner.Track() == nullptr)
        return;
    const int p = DrumDragStaffPos (getHeight() / 2, e.y);
    // A false result leaves dragPending set, so the first move that succeeds is still the one
    // passed on as the start of the drag.
    if (!SetDrumEntryStaffPos (*score, owner.TrackIndex(), owner.selectedDrumEntry, p, dragPending))
        return;
    dragPending = false; // one step per drag
    owner.RepaintViews();
    repaint();
}

void CDrumPanel::paintButton (juce::Graphics& g, bool, bool)
{
    auto* track = owner.Track();
    if (track == nullptr)
        return;
    // The selection is clamped before it is used as an index. The click handler clamps the same
    // way, so it edits the entry shown here.
    const int entry = std::clamp (owner.selectedDrumEntry, 0, CTrack::kNumDrumParts - 1);
    TDrumPart part;
    track->GetDrumPart (entry, part);
    g.setColour (TextColour());
    g.setFont (juce::Font (15.0f));
    g.drawSingleLineText (juce::translate ("Pitch") + ":", 4, 20);
    auto pitchText = PitchName (part.pitch);
    const auto drumName = track->GetDrumNoteName (part.pitch);
    if (drumName.isNotEmpty())
        pitchText << " - " << drumName;
    DrawMenuButton (g, pitchText, PitchRect(), true, isEnabled(), false, true, juce::Justification::centredLeft);
    g.setColour (TextColour());
    g.drawSingleLineText (juce::translate ("Voice") + ":", 40, 57, juce::Justification::right);
    for (int i = 0; i < 8; ++i)
    {
        const auto r = VoiceRect (i);
        const bool on = i == part.voice;
        DrawButtonFace (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), isEnabled(), on, false, false, true, i > 0, i < 7, false);
        g.setColour (on ? juce::Colours::white : juce::Colours::black);
        g.drawSingleLineText (juce::String (i + 1), r.getX() + 8, 56);
    }
    g.setColour (TextColour());
    g.drawSingleLineText (juce::translate ("Head") + ":", 40, 95, juce::Justification::right);
    const auto hr = HeadRect();
    DrawButtonFace (g, hr.getX(), hr.getY(), hr.getWidth(), hr.getHeight(), isEnabled(), false, false, false, true, false, false, false);
    g.setColour (juce::Colours::black);
    g.drawFittedText (juce::String (part.head + 1), 48, 80, 42, 22, juce::Justification::centredLeft, 1, 0.7f);
    g.setFont (Music (24.0f));
    const auto glyphs = DrumHeadGlyphs (part.head);
    // The two glyphs are centred in 21 pixel slots starting at 65 and 86: an 11 pixel glyph in the
    // first is drawn at 70. The width is measured with the music font, so that font must be set
    // before this loop.
    for (int k = 0; k < 2; ++k)
        if (glyphs[(size_t) k] != 0)
        {
            const auto s = juce::String::charToString (glyphs[(size_t) k]);
            const int gw = g.getCurrentFont().getStringWidth (s);
            g.drawSingleLineText (s, (k == 0 ? 65 : 86) + (21 - gw) / 2, 92);
        }
}

namespace
{
CDrumLF& DrumLook()
{
    // Static because a menu shown asynchronously is still drawn after the click handler has
    // returned, and the menu does not own its look.
    static CDrumLF look;
    return look;
}

// Shows a drum menu: through the chooser runner (answered at once) when one is set, else
// asynchronously; the completion checks that the page still exists.
void ShowDrumMenu (juce::PopupMenu& menu, CTrackInfoPanel& page, juce::Rectangle<int> screenArea, int kind, int columns)
{
    juce::Component::SafePointer<CTrackInfoPanel> safe (&page);
    if (auto& runner = Choosers().menuRunner)
    {
        DrumMenuCallback (runner (menu), safe, kind);
        return;
    }
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea).withMinimumNumColumns (columns),
                        [safe, kind] (int result) { DrumMenuCallback (result, safe, kind); });
}
} // namespace

void CDrumPanel::HandleClick (juce::Point<int> p)
{
    auto* score = owner.Score();
    auto* track = owner.Track();
    if (score == nullptr || track == nullptr)
        return;
    const int entry = std::clamp (owner.selectedDrumEntry, 0, CTrack::kNumDrumParts - 1);
    for (int i = 0; i < 8; ++i)
        if (VoiceRect (i).contains (p))
        {
            // The edit is announced before the voice changes, and a refusal leaves the part as it
            // was. The full score's track is written as well when it is a separate object.
            if (BeginTrackEdit (*score, true, entry, owner.TrackIndex()))
            {
                track->SetDrumPartVoice (entry, i);
                if (auto* full = FullScoreTrack (*score, owner.TrackIndex()); full != nullptr && full != track)
                    full->SetDrumPartVoice (entry, i);
            }
            repaint();
            owner.RepaintViews();
            return;
        }
    if (PitchRect().contains (p))
    {
        juce::PopupMenu menu;
        const int current = track->GetDrumPartPitch (entry);
        for (int n = 0; n < 128; ++n)
        {
            auto text = PitchName (n);
            const auto drumName = track->GetDrumNoteName (n);
            if (drumName.isNotEmpty())
                text << " - " << drumName;
            // Ids are the pitch plus one, because 0 is what a dismissed menu returns. The callback
            // subtracts the one again.
            menu.addItem (n + 1, text, true, n == current);
        }
        ShowDrumMenu (menu, owner, localAreaToGlobal (PitchRect()).withY (localAreaToGlobal (PitchRect()).getBottom()).withHeight (1), 0, 5);
        return;
    }
    if (HeadRect().contains (p))
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&DrumLook());
        for (int s = 0; s < kDrumHeadShapes; ++s)
        {
            const auto glyphs = DrumHeadGlyphs (s);
            // The item text is the pair of glyph codes, not readable words. The drum look set on
            // this menu splits it again and draws the characters in the music font.
            menu.addItem (s + 1, juce::String::charToString (glyphs[0]) + juce::String::charToString (glyphs[1]));
        }
        ShowDrumMenu (menu, owner, localAreaToGlobal (HeadRect()).withY (localAreaToGlobal (HeadRect()).getBottom()).withHeight (1), 1, 2);
    }
}

void DrumMenuCallback (int result, juce::Component::SafePointer<CTrackInfoPanel> page, int kind)
{
    if (result <= 0 || page == nullptr)
        return;
    auto* score = page->Score();
    if (score == nullptr)
        return;
    // Kind 0 sets the pitch and other kinds the head. The entry is read when the menu completes,
    // so the change goes to whichever entry is selected then.
    const bool done = kind == 0 ? SetDrumEntryPitch (*score, page->TrackIndex(), page->selectedDrumEntry, result - 1)
                                : SetDrumEntryHead (*score, page->TrackIndex(), page->selectedDrumEntry, result - 1);
    if (!done)
        return;
    page->drumPanel.repaint();
    page->drumStaff.repaint();
    page->RepaintViews();
}

void CDrumLF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                 bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                 const juce::String&, const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The base class gets empty text, so it draws the item's background and state but not the
    // glyph codes in the ordinary font.
    CLookAndFeel::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, {}, {}, icon, textColour);
    g.setColour (juce::Colour (0xFFC0C0C0).brighter (0.4f));
    g.setFont (Music (24.0f));
    for (int k = 0; k < 2 && k < text.length(); ++k)
        g.drawSingleLineText (juce::String::charToString (text[k]), area.getX() + 16 * (k + 1), area.getY() + area.getHeight() - 13);
}

void CDrumLF::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight, int& idealWidth,
                                         int& idealHeight)
{
    CLookAndFeel::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    // Set after the base call, which supplies the width and would overwrite the height. The glyph
    // baseline, 13 above the item's bottom, is placed for this height.
    idealHeight = 28;
}

// ---- Tablature staff

void CTabStaff::paintButton (juce::Graphics& g, bool, bool)
{
    auto* panel = findParentComponentOfClass<CTrackInfoPanel>();
    auto* track = panel != nullptr ? panel->Track() : nullptr;
    if (track == nullptr)
        return;
    const int strings = std::clamp<int> (track->numStrings, 0, 8);
    if (strings == 0)
        return;
    const int w = 104;
    g.setColour (ThemeColour (ThemeRole::FieldOutline));
    for (int i = 0; i < strings; ++i)
        g.fillRect (0.0f, 0.5f + 24.0f * (float) i, (float) w, 1.0f);
    // Strings are 24 pixels apart, so six of them put the last at 120.5, and the vertical bar at
    // the left ends there.
    const float last = 0.5f + 24.0f * (float) (strings - 1);
    g.fillRect (0.0f, 0.0f, 3.0f, last);
    // With one string the floored height is 0, which would ask for a font of no size, so the clef
    // is left out. Six strings give 2.3 * 120 / 16 = 17.25 and a baseline at 60.
    if (strings > 1)
    {
        // A height of 2.3 string gaps per gap spanned: the framework height is about four em.
        g.setFont (platform::musicFont ("VardeloU", 2.3f * std::floor (last) / 16.0f));
        DrawGlyph (g, Glyph::sixStringTabClef, 4, std::floor (last) / 2);
    }
}
} // namespace kantorel
