/*
 * Carries lyrics between a text box and the notes of the shown score, and sets the font and hyphen
 * spacing they use. The track, measure, voice and verse fields count from 1 and the score from 0,
 * so one is added or taken off at the crossing. Applying splits the text, places the syllables
 * within one undo step, lowers the verses of the systems touched and lays out the changed measures
 * again. Loading goes the other way and also takes over the font and verse number choice it finds.
 */
#include "panels/LyricPanel.h"

#include "edit/ScoreContextCommands.h"
#include "edit/ScoreTask.h"
#include "model/ModelState.h"
#include "model/StaffSpacing.h"
#include "model/Score.h"
#include "panels/LayoutPanelEngraver.h"
#include "panels/PaletteCommands.h"
#include "panels/TextPanel.h"
#include "settings/FontTable.h"
#include "settings/NameTables.h"
#include "settings/AppearancePrefs.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <vector>

namespace kantorel
{
CLyricPanel::CLyricPanel()
{
    setName ("Lyric Page");
    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (true);
    addAndMakeVisible (editor);
    for (auto* s : { &track, &measure, &voice, &verse, &hyphenSpaces })
    {
        s->setSliderStyle (juce::Slider::IncDecButtons);
        s->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 34, 19);
        s->setRange (1, 8, 1);
        addAndMakeVisible (*s);
    }
    // Replaces the 1 to 8 given in the loop and matches the limits in ShowFont and
    // StoreHyphenSpaces; with the loop's range a stored 12 would show as 8.
    hyphenSpaces.setRange (1, 12, 1);
    // Verse is left out, as no code reacts to its change: its value is read when text is applied
    // or loaded.
    for (auto* s : { &track, &measure, &voice, &hyphenSpaces })
        s->addListener (this);
    for (auto* b : std::initializer_list<juce::Button*> { &loadButton, &applyButton, &deleteButton, &spaceButton,
                                                          &dashButton, &verseNumber, &throughEnd, &fontButton,
                                                          &replaceButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }
    FillFontBoxes (sizeBox, styleBox, *this);
    addAndMakeVisible (sizeBox);
    addAndMakeVisible (styleBox);
    setSize (248, 720);
    ShowFont();
}

// Falls back in three steps: the page's font if its size is above 0, then the shown score's lyric
// font, then the default from the preferences when no score is shown.
TFontDesc CLyricPanel::LyricFont() const
{
    if (lyricFont.size > 0)
        return lyricFont;
    if (auto* score = Model().shownScore)
        return score->GetScoreFont (CScore::kLyricFont);
    return Prefs().DefaultFonts[TextStyleLyricText];
}

// Without a shown score the choice still stays in lyricFont, so it serves the next score the page
// works on.
void CLyricPanel::ApplyLyricFont (const TFontDesc& font)
{
    lyricFont = font;
    if (auto* score = Model().shownScore)
    {
        score->SetScoreFont (CScore::kLyricFont, font);
        score->MarkChanged();
    }
    ShowFont();
    if (auto& repaintView = Panels().services.repaintMainView)
        repaintView();
}

void CLyricPanel::ReplaceFontInScore()
{
    auto* score = Model().shownScore;
    // The refresh runs only when ChangeTextFont returns true; a null or empty score ends the test
    // before the call.
    if (score != nullptr && ! score->IsEmpty() && ChangeTextFont (*score, 6, LyricFont()))
        if (auto& refresh = Panels().services.refreshScore)
            refresh();
}

void CLyricPanel::StoreHyphenSpaces (int spaces)
{
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    // Works on a copy of the engraver settings, which StoreEngraverSettings then puts back with
    // the one value changed. The limit comes before the value is used, so 15 is stored as 12 and 0
    // as 1.
    auto settings = score->GetEngraver();
    settings.hyphenSpaces = (int16_t) juce::jlimit (1, 12, spaces);
    StoreEngraverSettings (*score, settings, false, true, 6);
    if (auto& repaintView = Panels().services.repaintMainView)
        repaintView();
}

void CLyricPanel::ShowFont()
{
    ShowFontInRows (LyricFont(), fontButton, sizeBox, styleBox);
    // Set without notification, since a notified change would run sliderValueChanged and store the
    // value straight back into the score.
    if (auto* score = Model().shownScore)
        hyphenSpaces.setValue (juce::jlimit (1, 12, (int) score->GetEngraver().hyphenSpaces), juce::dontSendNotification);
}

void CLyricPanel::SetActive (bool active)
{
    if (! active)
        return;
    StartEntryPage (kEntryLyrics, 0, 0);
    Refresh();
}

void CLyricPanel::Refresh()
{
    auto* score = Model().shownScore;
    if (score == nullptr || score->IsEmpty())
        return;
    // The ranges go first because a slider cuts a new value to its range: with the initial 1 to 8,
    // track 12 would show as 8. The lower limit of 1 keeps the range valid when a count is 0.
    track.setRange (1, juce::jmax (1, score->GetTracks().Count()), 1);
    measure.setRange (1, juce::jmax (1, score->GetBars().Count()), 1);
    // A negative position counts as the first, so -1 shows 1 and index 2 shows 3. No notification
    // is sent, or showing the position would set it again through sliderValueChanged.
    track.setValue (juce::jmax (0, score->GetCurrentPos().track) + 1, juce::dontSendNotification);
    measure.setValue (juce::jmax (0, score->GetCurrentPos().bar) + 1, juce::dontSendNotification);
    voice.setValue (juce::jlimit (0, 7, score->GetCurrentPos().voice) + 1, juce::dontSendNotification);
    ShowFont();
}

// Returns 0 and leaves no undo step behind when there is no score, no syllable or no note to take
// one. Otherwise the step is opened before the first change, and each cell is saved through the
// callback given to PlaceLyrics.
int CLyricPanel::InsertLyrics (const juce::String& text)
{
    auto* score = Model().shownScore;
    if (score == nullptr || score->IsEmpty())
        return 0;
    const auto syllables = SplitSyllables (text);
    if (syllables.empty())
        return 0;
    auto& begin = Panels().services.beginUndoStep;
    CScoreTask* task = begin ? begin ("Insert Lyric") : nullptr;
    TLyricPlacing at;
    at.track = (int) track.getValue() - 1;
    at.bar = (int) measure.getValue() - 1;
    at.voice = { -1, (int) voice.getValue() - 1 };
    at.verse = (int) verse.getValue() - 1;
    at.slot = 0;
    // Passes the page's own font and not LyricFont(), so a size of 0 reaches the placing and keeps
    // its meaning of "the score's lyric font".
    at.font = lyricFont;
    at.skipTied = Prefs().SkipTiedNotes;
    at.verseNumber = verseNumber.getToggleState();
    // Without an undo service task is null and the callback answers true, so the entry still runs,
    // only without saving. With a task, a failed save answers false and ends the entry.
    const auto result = PlaceLyrics (*score, at, syllables,
                                     [task] (int t, int b) { return task == nullptr || task->SaveTrackBar (t, b); });
    if (result.changedBars.empty())
    {
        // Nothing was changed, so the step opened above is dropped; otherwise the user would get
        // an "Insert Lyric" step that undoes nothing.
        if (task != nullptr)
            if (auto& drop = Panels().services.dropUndoStep)
                drop();
        return 0;
    }
    // Each system the syllables went into carries them under its lowest notes.
    std::vector<CLine*> systems;
    // Several changed measures can share a system, so the search keeps each one once: measures 1,
    // 2 and 5 on two systems give two entries. Measures without a system are passed over.
    for (int b : result.changedBars)
        if (auto* bar = score->GetBar (b); bar != nullptr && bar->line != nullptr
            && std::find (systems.begin(), systems.end(), bar->line) == systems.end())
            systems.push_back (bar->line);
    // The lines are saved before LowerVersesBelowNotes touches them. If that save fails, the
    // syllables stay placed and only the lowering is skipped.
    if (! systems.empty() && (task == nullptr || task->SaveLines()))
        for (auto* line : systems)
            LowerVersesBelowNotes (*score, *line, at.track);
    score->MarkChanged();
    if (auto& relayout = Panels().services.relayoutBars)
        relayout (result.changedBars);
    return result.placed;
}

void CLyricPanel::LoadLyricsFromScore()
{
    auto* score = Model().shownScore;
    if (score == nullptr || score->IsEmpty())
        return;
    TLoadedLyric first;
    // Either the preference or the "Through end" box makes the load run past the end of the
    // section.
    editor.setText (LoadLyricText (*score, (int) track.getValue() - 1, (int) measure.getValue() - 1,
                                   { -1, (int) voice.getValue() - 1 }, (int) verse.getValue() - 1, Prefs().SkipTiedNotes,
                                   Prefs().LyricsToEOS || throughEnd.getToggleState(), &first));
    // The verse's first syllable gives new ones its font and its verse number choice.
    if (first.found)
    {
        lyricFont = first.font;
        // The preference takes only a real font; a size of 0 means the score's font and would be
        // no use as a default.
        if (first.font.size > 0)
            Prefs().DefaultFonts[TextStyleLyricText] = first.font;
        verseNumber.setToggleState (first.verseNumber, juce::dontSendNotification);
        // The toggle above is set silently, so buttonClicked does not run and the shared flag has
        // to be set here.
        Panels().includeVerseNumber = first.verseNumber;
        ShowFont();
    }
}

void CLyricPanel::buttonClicked (juce::Button* b)
{
    if (b == &applyButton)
        InsertLyrics (editor.getText());
    else if (b == &loadButton)
        LoadLyricsFromScore();
    else if (b == &spaceButton)
        editor.setText (editor.getText() + juce::String::charToString ((juce::juce_wchar) 0xa0));
    else if (b == &dashButton)
        editor.setText (editor.getText() + juce::String::charToString ((juce::juce_wchar) 0xad));
    else if (b == &verseNumber)
        Panels().includeVerseNumber = verseNumber.getToggleState();
    else if (b == &replaceButton)
        ReplaceFontInScore();
    else if (b == &fontButton)
    {
        // The chooser starts from the font in use, and f is applied only when it returns true, so
        // a cancelled choice changes nothing.
        if (auto& choose = Panels().services.chooseFont)
            if (auto f = LyricFont(); choose (f, &fontButton))
                ApplyLyricFont (f);
        return;
    }
    // Gives the keyboard back to the text after a click, so typing can go on. The isShowing test
    // is needed because JUCE expects a component to be on screen when it takes the focus.
    if (b != &verseNumber && b != &replaceButton && isShowing())
        editor.grabKeyboardFocus();
}

void CLyricPanel::comboBoxChanged (juce::ComboBox* box)
{
    // f starts as the current font, so the box that was not touched keeps its part of it.
    if (auto f = LyricFont(); FontFromRows (box, sizeBox, styleBox, f))
        ApplyLyricFont (f);
}

void CLyricPanel::sliderValueChanged (juce::Slider* s)
{
    auto* score = Model().shownScore;
    if (score == nullptr || score->IsEmpty())
        return;
    if (s == &hyphenSpaces)
    {
        StoreHyphenSpaces ((int) hyphenSpaces.getValue());
        return;
    }
    if (s == &voice)
    {
        // Voice is written straight into the position and returns before the refresh that a track
        // or measure change asks for.
        score->GetCurrentPos().voice = (int) voice.getValue() - 1;
        return;
    }
    // Track and Measure move the current position; the views follow.
    const int t = juce::jlimit (0, score->GetTracks().Count() - 1, (int) track.getValue() - 1);
    // The slider ranges date from the last Refresh, so the index is held to the present count:
    // measure 5 in a score that now has 4 gives index 3.
    const int m = juce::jlimit (0, score->GetBars().Count() - 1, (int) measure.getValue() - 1);
    score->SetCurrent (t, m, -1);
    if (auto& refresh = Panels().services.refreshScore)
        refresh();
}

void CLyricPanel::resized()
{
    track.setBounds (70, 34, 70, 19);
    measure.setBounds (70, 55, 70, 19);
    voice.setBounds (180, 34, 60, 19);
    verse.setBounds (180, 55, 60, 19);
    editor.setBounds (18, 84, getWidth() - 36, 180);
    // The editor ends at 264, so d is 274 and the rows below hang from it; a new editor height
    // moves them all.
    const int d = editor.getBottom() + 10;
    loadButton.setBounds (18, d, 110, 20);
    throughEnd.setBounds (134, d + 2, 110, 16);
    spaceButton.setBounds (18, d + 30, 140, 20);
    applyButton.setBounds (164, d + 30, 60, 20);
    dashButton.setBounds (18, d + 56, 140, 20);
    deleteButton.setBounds (164, d + 56, 60, 20);
    verseNumber.setBounds (18, d + 90, 180, 16);
    hyphenSpaces.setBounds (194, d + 112, 70, 19);
    // Read only after hyphenSpaces has its bounds, because FontSection is measured from them: that
    // slider ends at 405, so the section starts at 425.
    const auto font = FontSection();
    fontButton.setBounds (font.getX() + 54, font.getY() + 30, font.getWidth() - 64, 20);
    sizeBox.setBounds (font.getX() + 54, font.getY() + 60, 60, 20);
    styleBox.setBounds (font.getX() + 54, font.getY() + 90, font.getWidth() - 64, 20);
    replaceButton.setBounds (font.getCentreX() - 60, font.getY() + 126, 120, 21);
}

juce::Rectangle<int> CLyricPanel::FontSection() const
{
    return { 8, hyphenSpaces.getBottom() + 20, getWidth() - 16, 160 };
}

void CLyricPanel::paint (juce::Graphics& g)
{
    const auto base = findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (base);
    const auto ink = base.contrasting (0.8f);
    g.setColour (ink.withAlpha (0.4f));
    // The height is the slider's bottom plus 2 from a top of 8, so the frame ends at 415, ten
    // above the font section.
    g.drawRoundedRectangle (juce::Rectangle<float> (8, 8, (float) getWidth() - 16, (float) hyphenSpaces.getBottom() + 2), 4, 1);
    const auto font = FontSection();
    g.drawRoundedRectangle (font.toFloat(), 4, 1);
    g.setColour (ink);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("Enter Lyrics", 16, 8, 200, 20, juce::Justification::centredLeft);
    g.setFont (12.0f);
    g.drawText ("Track:", 14, 34, 54, 19, juce::Justification::centredRight);
    g.drawText ("Measure:", 14, 55, 54, 19, juce::Justification::centredRight);
    g.drawText ("Voice:", 138, 34, 40, 19, juce::Justification::centredRight);
    g.drawText ("Verse:", 138, 55, 40, 19, juce::Justification::centredRight);
    g.drawText ("Spaces between hyphens:", 18, hyphenSpaces.getY(), 172, 19, juce::Justification::centredLeft);
    g.drawText ("Font:", font.getX() + 4, font.getY() + 30, 46, 20, juce::Justification::centredRight);
    g.drawText ("Size:", font.getX() + 4, font.getY() + 60, 46, 20, juce::Justification::centredRight);
    g.drawText ("Style:", font.getX() + 4, font.getY() + 90, 46, 20, juce::Justification::centredRight);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("Lyric Font", font.getX() + 8, font.getY(), 200, 20, juce::Justification::centredLeft);
}
} // namespace kantorel
