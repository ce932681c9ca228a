#include "panels/LyricPanel.h"

#include "edit/ScoreTask.h"
#include "model/ModelState.h"
#include "model/StaffSpacing.h"
#include "model/Score.h"
#include "panels/PaletteCommands.h"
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
    for (auto* s : { &track, &measure, &voice, &verse })
    {
        s->setSliderStyle (juce::Slider::IncDecButtons);
        s->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 34, 19);
        s->setRange (1, 8, 1);
        addAndMakeVisible (*s);
    }
    for (auto* b : std::initializer_list<juce::Button*> { &loadButton, &applyButton, &deleteButton, &spaceButton,
                                                          &dashButton, &verseNumber, &throughEnd })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }
    setSize (248, 520);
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
    track.setRange (1, juce::jmax (1, score->GetTracks().Count()), 1);
    measure.setRange (1, juce::jmax (1, score->GetBars().Count()), 1);
    track.setValue (juce::jmax (0, score->GetCurrentPos().track) + 1, juce::dontSendNotification);
    measure.setValue (juce::jmax (0, score->GetCurrentPos().bar) + 1, juce::dontSendNotification);
    voice.setValue (juce::jlimit (0, 7, score->GetCurrentPos().voice) + 1, juce::dontSendNotification);
}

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
    at.font = lyricFont;
    at.skipTied = Prefs().SkipTiedNotes;
    at.verseNumber = verseNumber.getToggleState();
    const auto result = PlaceLyrics (*score, at, syllables,
                                     [task] (int t, int b) { return task == nullptr || task->SaveTrackBar (t, b); });
    if (result.changedBars.empty())
    {
        if (task != nullptr)
            if (auto& drop = Panels().services.dropUndoStep)
                drop();
        return 0;
    }
    // Each system the syllables went into carries them under its lowest notes.
    std::vector<CLine*> systems;
    for (int b : result.changedBars)
        if (auto* bar = score->GetBar (b); bar != nullptr && bar->line != nullptr
            && std::find (systems.begin(), systems.end(), bar->line) == systems.end())
            systems.push_back (bar->line);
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
    editor.setText (LoadLyricText (*score, (int) track.getValue() - 1, (int) measure.getValue() - 1,
                                   { -1, (int) voice.getValue() - 1 }, (int) verse.getValue() - 1, Prefs().SkipTiedNotes,
                                   Prefs().LyricsToEOS || throughEnd.getToggleState()));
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
    if (b != &verseNumber && isShowing())
        editor.grabKeyboardFocus();
}

void CLyricPanel::resized()
{
    track.setBounds (70, 34, 70, 19);
    measure.setBounds (70, 55, 70, 19);
    voice.setBounds (180, 34, 60, 19);
    verse.setBounds (180, 55, 60, 19);
    editor.setBounds (18, 84, getWidth() - 36, 180);
    const int d = editor.getBottom() + 10;
    loadButton.setBounds (18, d, 110, 20);
    throughEnd.setBounds (134, d + 2, 110, 16);
    spaceButton.setBounds (18, d + 30, 140, 20);
    applyButton.setBounds (164, d + 30, 60, 20);
    dashButton.setBounds (18, d + 56, 140, 20);
    deleteButton.setBounds (164, d + 56, 60, 20);
    verseNumber.setBounds (18, d + 90, 180, 16);
}

void CLyricPanel::paint (juce::Graphics& g)
{
    const auto base = findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (base);
    const auto ink = base.contrasting (0.8f);
    g.setColour (ink.withAlpha (0.4f));
    g.drawRoundedRectangle (juce::Rectangle<float> (8, 8, (float) getWidth() - 16, (float) verseNumber.getBottom()), 4, 1);
    g.setColour (ink);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("Enter Lyrics", 16, 8, 200, 20, juce::Justification::centredLeft);
    g.setFont (12.0f);
    g.drawText ("Track:", 14, 34, 54, 19, juce::Justification::centredRight);
    g.drawText ("Measure:", 14, 55, 54, 19, juce::Justification::centredRight);
    g.drawText ("Voice:", 138, 34, 40, 19, juce::Justification::centredRight);
    g.drawText ("Verse:", 138, 55, 40, 19, juce::Justification::centredRight);
}
} // namespace kantorel
