// The track page's dispatch: what each button, field and list of its pages does.

#include "panels/InspectorTrackPage.h"

#include "model/Score.h"
#include "model/Track.h"
#include "widgets/ChooserState.h"
#include "widgets/PickImage.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Carries edits from the track panel's controls into the score model. A click, a committed field
// or a tuning choice reaches one of the handlers, which fetch the score and track afresh,
// recognise the control by its address, change the shown track and usually its full-score
// counterpart, then repaint. Where BeginTrackEdit opens an edit, the model is changed only after
// it returns true. The modifiers of the latest mouse press sit in shared state and widen some
// edits to further tracks, so they have to be stored before a branch reads them.
juce::Point<int> ScreenCentre (const juce::Component& c)
{
    return c.localPointToGlobal (c.getLocalBounds().getCentre());
}

// The clef chooser: the pop-over of the tool pages when installed, else a menu of the
// common clefs.
int ChooseClef (int current, juce::Point<int> screen)
{
    // An installed chooser's result is passed on unchanged, so it has to follow the same
    // convention as the menu below: a clef number from 0 up, or a negative number for no choice.
    if (auto& choose = InspectorState().services.chooseClef)
        return choose (current, screen);
    static constexpr const char* kNames[4] = { "Treble Clef", "Bass Clef", "Alto Clef", "Tenor Clef" };
    juce::PopupMenu menu;
    // Item ids start at 1 because a JUCE menu reports 0 when it is dismissed. Picking "Alto Clef"
    // gives id 3 and returns clef 2; dismissing the menu gives 0 and returns -1.
    for (int c = 0; c < 4; ++c)
        menu.addItem (c + 1, juce::translate (kNames[c]), true, c == current);
    const int id = RunChooserMenu (menu, juce::Rectangle<int> (screen, screen).withSize (1, 1));
    return id > 0 ? id - 1 : -1;
}
} // namespace

// Each block returns by itself, so it also decides whether CommonTail runs. The playback page and
// drum map blocks leave it out, while the font and clef blocks reach it even when their chooser
// was cancelled.
void CTrackInfoPanel::buttonClicked (juce::Button* button)
{
    // The click callback carries no modifiers, so those recorded at the press are taken from the
    // button. This comes before everything else because the command state read further down, and
    // later field edits, use the shared value.
    if (auto* b = dynamic_cast<CButton*> (button))
        LastClickModifiers() = ModifiersOf (juce::ModifierKeys (b->downMods));
    auto* score = Score();
    auto* track = Track();
    const int t = TrackIndex();
    if (score == nullptr || track == nullptr)
        return;
    const bool command = LastClickModifiers().command;
    auto& services = InspectorState().services;

    // Playback page (no common tail).
    if (button == &pluginEditorButton)
    {
        // A node of -1 means that the first voice has no plug-in window to open.
        if (track->voices[0].node != -1 && services.showPluginWindow)
            services.showPluginWindow (track->voices[0].node);
        return;
    }
    if (button == &deviceButton)
    {
        // Without an installed service the condition is false and nothing happens. After a
        // successful choice, Refresh rereads the port and definition names that the button shows.
        if (services.chooseInstrument
            && services.chooseInstrument (this, t, -1, deviceButton.getScreenBounds().withSize (1, 1)))
        {
            deviceButton.repaint();
            Refresh();
            RepaintViews();
        }
        return;
    }
    if (button == &showVoicesBox)
    {
        LayoutPlaybackPage();
        return;
    }

    // Name section.
    if (button == &showNameBox || button == &showAbbreviationBox)
    {
        const bool on = button->getToggleState();
        const uint8_t bit = button == &showNameBox ? CTrack::kShowName : CTrack::kShowAbbr;
        if (!BeginTrackEdit (*score, false, -1, t))
            return;
        // With command held, the shown track's new state goes to every track, rather than each
        // track flipping its own. Without it only track t passes the test.
        for (int i = 0; i < score->GetTracks().Count(); ++i)
        {
            if (i != t && !command)
                continue;
            const auto set = [&] (CTrack& tr) { tr.displayFlags = (uint8_t) (on ? tr.displayFlags | bit : tr.displayFlags & ~bit); };
            set (*score->GetTrack (i));
            // FullScoreTrack can give null, or the very track already handled when the shown score
            // is the full one. Both cases are filtered out here, and the same guard recurs
            // wherever an edit is mirrored.
            if (auto* full = FullScoreTrack (*score, i); full != nullptr && full != score->GetTrack (i))
                set (*full);
        }
        score->RecalcNameAreas();
        CommonTail();
        return;
    }
    if (button == &nameFontButton)
    {
        nameFontButton.setToggleState (false, juce::dontSendNotification);
        auto font = score->GetScoreFont (CScore::kFontsPerSet - 1);
        // The order of the tests matters: the edit is opened only after the chooser has accepted,
        // so cancelling it leaves no edit behind.
        if (services.chooseFont && services.chooseFont (font) && BeginTrackEdit (*score, false, -1, t))
        {
            score->SetScoreFont (CScore::kFontsPerSet - 1, font);
            score->RecalcNameAreas();
            // The full score holds its own font and its own name areas, so both have to be brought
            // into line when it exists apart from the shown score.
            if (auto* full = score->GetFullScorePointer())
            {
                full->SetScoreFont (CScore::kFontsPerSet - 1, font);
                score->GetFullScorePointer()->RecalcNameAreas();
            }
        }
        CommonTail();
        return;
    }

    // Settings page.
    for (int i = 0; i < 5; ++i)
        if (button == &styleButtons[(size_t) i])
        {
            // The button's index doubles as the style number, the same number that Refresh
            // compares with trackType. Where a full score exists, the layout is relinked before
            // Refresh reads the changed track back.
            if (ChangeStaffStyle (*score, t, i))
            {
                if (score->GetFullScorePointer() != nullptr)
                    score->RelinkLayout();
                Refresh();
            }
            CommonTail();
            return;
        }
    if (button == &startingClefBox || button == &transposedClefBox)
    {
        const bool starting = button == &startingClefBox;
        // Track types 3 and 4 work with the one clef field, so for them even the transposed box
        // starts from clef. Other types start from transposeClef there.
        const int h = starting || track->trackType == 3 || track->trackType == 4 ? track->clef : track->transposeClef;
        const int chosen = ChooseClef (h, ScreenCentre (*button));
        // A cancelled choice (-1) or the clef already in place opens no edit and changes nothing.
        if (chosen >= 0 && chosen != h && BeginTrackEdit (*score, true, -1, t))
        {
            if (services.setClef)
                services.setClef (t, chosen, !starting);
            else if (starting)
                track->SetClef (chosen, true);
            else
                track->SetTransposeClef (chosen);
            startingClefBox.repaint();
            transposedClefBox.repaint();
        }
        CommonTail();
        return;
    }
    if (button == &stemPanel)
    {
        int voice = 0, which = 0;
        // The panel is one button with many drawn targets. The stored press position is turned
        // into a voice and a direction, and a press that hits no target leaves the track alone.
        if (CStemPanel::ButtonAt (stemPanel.downPos, voice, which) && BeginTrackEdit (*score, false, -1, t))
        {
            track->SetVoiceStemDirection (voice, which);
            if (auto* full = FullScoreTrack (*score, t); full != nullptr && full != track)
                full->SetVoiceStemDirection (voice, which);
            stemPanel.repaint();
        }
        stemPanel.setToggleState (false, juce::dontSendNotification);
        CommonTail();
        return;
    }

    // Show page.
    for (int f = 0; f < 12; ++f)
        if (button == showBoxes[(size_t) f].get())
        {
            // The loop index is the flag number, and Refresh reads the same number back through
            // GetShowFlag. Command is handed on to the helper rather than handled here.
            ApplyShowFlag (*score, t, f, button->getToggleState(), command);
            CommonTail();
            return;
        }

    // Drum map.
    if (button == &drumPanel)
    {
        drumPanel.HandleClick (drumPanel.downPos);
        drumPanel.setToggleState (false, juce::dontSendNotification);
        return;
    }

    // Tuning page: options without a step.
    const auto setTabFlag = [&] (uint8_t bit, bool on)
    {
        const auto set = [&] (CTrack& tr) { tr.tabFlags = (uint8_t) (on ? tr.tabFlags | bit : tr.tabFlags & ~bit); };
        set (*track);
        if (auto* full = FullScoreTrack (*score, t); full != nullptr && full != track)
            set (*full);
        MarkDocumentChanged (*score);
    };
    if (button == &tabRhythmsBox)
        setTabFlag (0x04, button->getToggleState());
    else if (button == &transparentTabBox)
        setTabFlag (0x02, button->getToggleState());
    else if (button == &showTuningBox)
        setTabFlag (CTrack::kShowTuning, button->getToggleState());
    else if (button == &tabFontButton)
    {
        // A size of 0 means that the track has no tablature font of its own, so the chooser opens
        // on the last font of the score's set.
        auto font = track->tabFont.size != 0 ? track->tabFont : score->GetScoreFont (CScore::kFontsPerSet - 1);
        if (services.chooseFont && services.chooseFont (font))
        {
            track->tabFont = font;
            MarkDocumentChanged (*score);
        }
    }
    else
        return;
    CommonTail();
}

// Refresh fills the fields without notification, so this handler isn't triggered by a mere change
// of the shown track. Numbers are limited again here or in the called helper before they are
// stored.
void CTrackInfoPanel::labelTextChanged (juce::Label* label)
{
    auto* score = Score();
    auto* track = Track();
    const int t = TrackIndex();
    if (score == nullptr || track == nullptr)
        return;
    auto& services = InspectorState().services;
    // The cast is unchecked, so this may only be called with labels that really are CNumeric
    // fields, never with the name fields.
    const auto valueOf = [] (juce::Label* l) { return static_cast<CNumeric*> (l)->GetValue(); };

    if (label == &nameField || label == &abbreviationField || label == &groupField)
    {
        if (!BeginTrackEdit (*score, false, -1, t))
            return;
        const int which = label == &nameField ? 0 : label == &abbreviationField ? 1 : 2;
        const auto text = label->getText();
        // The shown track and its full-score track, found by identity.
        auto* target = FullScoreTrack (*score, t);
        // When both pointers are the same track the second entry becomes null, so the text is set
        // once.
        for (auto* tr : { track, target == track ? nullptr : target })
            if (tr != nullptr)
            {
                if (which == 0)
                    tr->SetName (text);
                else if (which == 1)
                    tr->SetAbbreviation (text);
                else
                    tr->SetShortName (text);
            }
        score->RecalcNameAreas();
        RepaintViews();
        return;
    }
    if (label == &voicesField)
    {
        if (!BeginTrackEdit (*score, false, -1, t))
            return;
        const int n = std::clamp (valueOf (label), 1, 8);
        track->SetNumVoices (n);
        if (auto* full = FullScoreTrack (*score, t); full != nullptr && full != track)
            full->SetNumVoices (n);
        LayoutPlaybackPage();
        return;
    }
    if (label == &pointSizeField)
    {
        if (!BeginTrackEdit (*score, false, -1, t))
            return;
        // The typed text is limited twice, and the result is written back so that the field shows
        // what is stored: "80" becomes 64 and "3" becomes 6.
        const int size = std::clamp (pointSizeField.Clamp (LeadingInteger (label->getText())), 6, 64);
        pointSizeField.SetValue (size);
        // The command state is that of the last mouse press, not of the key that ended the typing.
        // It reaches all tracks only when no separate full score is linked.
        const bool all = LastClickModifiers().command && score->GetFullScorePointer() == nullptr;
        for (int i = 0; i < score->GetTracks().Count(); ++i)
            if (i == t || all)
                score->GetTrack (i)->SetStaffSize (size, true);
        if (auto* full = FullScoreTrack (*score, t); full != nullptr && full != track)
            full->SetStaffSize (size, true);
        score->RelinkLayout();
        RepaintViews();
        return;
    }
    const auto setOnBoth = [&] (auto&& f)
    {
        f (*track);
        if (auto* full = FullScoreTrack (*score, t); full != nullptr && full != track)
            f (*full);
    };
    if (label == &lowNoteField || label == &highNoteField)
    {
        if (!BeginTrackEdit (*score, false, -1, t))
            return;
        const int pitch = std::clamp (valueOf (label), 0, 127);
        const bool low = label == &lowNoteField;
        // The conditional yields a reference to the chosen member, so the assignment writes
        // straight into rangeLow or rangeHigh.
        setOnBoth ([&] (CTrack& tr) { (low ? tr.rangeLow : tr.rangeHigh) = pitch; });
        RepaintViews();
        return;
    }
    if (label == &partTranspositionField)
    {
        if (!BeginTrackEdit (*score, false, -1, t))
            return;
        const int steps = std::clamp (LeadingInteger (label->getText()), -48, 48);
        const int full = FullScoreTrackIndex (*score, t);
        auto& doc = score->GetFullScore();
        // The full-score track is taken out of its transposed state while the old step count still
        // applies, and put back once the new one is set. Changing the steps in between would undo
        // the transposition by the wrong amount.
        const bool shownTransposed = doc.GetTransposed();
        if (shownTransposed)
            doc.SetTrackTransposed (full, false);
        setOnBoth ([&] (CTrack& tr) { tr.transposeSteps = steps; });
        if (shownTransposed)
            doc.SetTrackTransposed (full, true);
        RepaintViews();
        return;
    }
    if (label == &playbackTranspositionField)
    {
        if (!BeginTrackEdit (*score, false, -1, t))
            return;
        const int steps = std::clamp (LeadingInteger (label->getText()), -48, 48);
        setOnBoth ([&] (CTrack& tr) { tr.SetVoicePitch (-1, steps); });
        RepaintViews();
        return;
    }
    if (label == &stringCountField)
    {
        // UpdateTuningTab reads the count back from the track, so the field shows what was
        // actually stored and the number of visible pitch rows follows it.
        SetStringCount (*score, t, valueOf (label));
        UpdateTuningTab();
        LayoutPlaybackPage();
        RepaintViews();
        return;
    }
    if (label == &capoField)
    {
        SetCapoFret (*score, t, valueOf (label));
        UpdateTuningTab();
        LayoutPlaybackPage();
        RepaintViews();
        return;
    }
    if (label == &lowestFretField)
    {
        BeginTrackEdit (*score, false, -1, t); // the value is kept by nothing
        return;
    }
    for (int i = 0; i < 8; ++i)
        if (label == &stringPitchFields[(size_t) i])
        {
            SetStringPitch (*score, t, i, valueOf (label));
            tabStaff.repaint();
            return;
        }
}

// The combo's item index is used directly as the tuning table row, because BuildTuningPage adds
// the rows in table order. An index of -1, with nothing selected, ends the handler.
void CTrackInfoPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &tuningCombo)
        return;
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
    auto* score = Score();
    const int row = tuningCombo.getSelectedItemIndex();
    if (score == nullptr || row < 0)
        return;
    ChooseTuningRow (*score, TrackIndex(), row);
    UpdateTuningTab();
    LayoutPlaybackPage();
    RepaintViews();
}

// A context click is passed on to the panel in the panel's own coordinates, so its menu opens from
// inside a group box as well.
void CTPGroupBox::mouseDown (const juce::MouseEvent& e)
{
    LastClickModifiers() = ModifiersOf (e.mods);
    if (e.mods.isPopupMenu())
    {
        owner.mouseDown (e.getEventRelativeTo (&owner));
        return;
    }
    // Only the top left corner of a box of kind 0 opens the image chooser: a press at (59, 69)
    // counts, one at (60, 10) doesn't.
    if (kind != 0 || e.x >= 60 || e.y >= 70)
        return;
    auto* score = owner.Score();
    auto* track = owner.Track();
    if (score == nullptr || track == nullptr)
        return;
    const auto where = localPointToGlobal (juce::Point<int> (20, 50));
    const int image = ChooseTrackImage (track->imageIndex, where);
    // A negative result means that no image was picked; 0 is a valid image.
    if (image < 0)
        return;
    track->imageIndex = image;
    if (auto* full = FullScoreTrack (*score, owner.TrackIndex()); full != nullptr && full != track)
        full->imageIndex = image;
    MarkDocumentChanged (*score);
    owner.Refresh();
    repaint();
    owner.RepaintViews();
}
} // namespace kantorel
