/*
 * Lets the user pick a chord by combo box, typed name, MIDI or a click on a library frame, and
 * passes it on to the score. The boxes, names and MIDI set the page's chord, from which
 * CChordView::RebuildList derives the matching frames, Panels().currentChord and
 * currentChordIndex; the keyboard and the score commands read those. The list must therefore be
 * rebuilt after the chord or the library changes and before the current chord is used. The
 * settings and fonts tabs write to the panel's score, or to shared defaults when there is none.
 */
#include "panels/ChordPanel.h"

#include "dialogs/ChordFrameDlg.h"
#include "edit/ScoreContextCommands.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"
#include "panels/PaletteCommands.h"
#include "panels/InsertItemTask.h"
#include "panels/StepEntry.h"
#include "panels/StepInput.h"
#include "settings/FontTable.h"
#include "widgets/ToolState.h"

#include <cstring>

namespace kantorel
{
namespace
{
const char* const kPitchNames[12] = { "C", "C#/Db", "D", "D#/Eb", "E", "F", "F#/Gb", "G", "G#/Ab", "A", "A#/Bb", "B" };

// A guitar frame drawn as its diagram: strings, frets, dots, open and muted marks and
// the name above.
void DrawFrame (juce::Graphics& g, const CGuitarFrame& f, juce::Rectangle<int> area, juce::Colour ink)
{
    // The limits keep at least one string and one fret, so the divisions below have a positive
    // divisor even for a frame with zero counts.
    const int strings = juce::jlimit (1, 16, (int) f.numStrings);
    const int frets = juce::jlimit (1, 12, (int) juce::jmax (f.numFrets, f.minNumFrets));
    auto r = area.reduced (area.getWidth() / 6, 0).toFloat();
    g.setColour (ink);
    g.setFont (juce::Font (juce::jmax (9.0f, r.getHeight() * 0.16f), juce::Font::bold));
    g.drawFittedText (ReadUtf8Field (f.text, CGuitarFrame::kTextBytes), area.removeFromTop (area.getHeight() / 4),
                      juce::Justification::centred, 1, 0.6f);
    // removeFromTop has taken the name's quarter off area, so the grid rectangle is worked out
    // again from what is left.
    r = area.reduced (area.getWidth() / 6, 4).toFloat();
    r.removeFromTop (4.0f);
    // A single string has no spacing; the test avoids a division by zero.
    const float dx = strings > 1 ? r.getWidth() / (float) (strings - 1) : 0.0f;
    const float dy = r.getHeight() / (float) frets;
    for (int s = 0; s < strings; ++s)
        g.drawLine (r.getX() + dx * (float) s, r.getY(), r.getX() + dx * (float) s, r.getBottom(), 1.0f);
    // There is one more line than there are frets. The top line is thick only when the diagram
    // starts at fret 0, where it stands for the nut.
    for (int k = 0; k <= frets; ++k)
        g.drawLine (r.getX(), r.getY() + dy * (float) k, r.getRight(), r.getY() + dy * (float) k,
                    k == 0 && f.startFret == 0 ? 2.5f : 1.0f);
    const float dot = juce::jmax (3.0f, juce::jmin (dx, dy) * 0.6f);
    // The grid may have up to 16 strings, but fretPos is read only below kMaxStrings.
    for (int s = 0; s < strings && s < CGuitarFrame::kMaxStrings; ++s)
    {
        // Strings are stored in the reverse of drawing order: with six strings the leftmost line
        // takes fretPos[5].
        const int pos = f.fretPos[strings - 1 - s];
        const float x = r.getX() + dx * (float) s;
        // Negative is muted and 0 is open, both marked above the grid. A fretted dot sits midway
        // between two fret lines, position 2 at 1.5 spacings down; positions beyond the drawn
        // frets are left out.
        if (pos < 0)
            g.drawText ("x", juce::Rectangle<float> (x - 4, r.getY() - 10, 8, 8), juce::Justification::centred);
        else if (pos == 0)
            g.drawEllipse (x - 2.5f, r.getY() - 8, 5, 5, 1.0f);
        else if (pos <= frets)
            g.fillEllipse (x - dot / 2, r.getY() + dy * ((float) pos - 0.5f) - dot / 2, dot, dot);
    }
}
} // namespace

// ---- the frame view

CChordView::CChordView (CChordPanel& p) : page (p)
{
    setSize (4 * cellSize + 4, 5 * cellSize + 4);
}

juce::Rectangle<int> CChordView::CellBounds (int i) const
{
    // Cells repeat every cellSize pixels but are one pixel smaller, so a point in the gap belongs
    // to no cell and CellAt gives -1.
    return { i % kColumns * cellSize + 3, i / kColumns * cellSize + 3, cellSize - 1, cellSize - 1 };
}

int CChordView::CellAt (juce::Point<int> p) const
{
    for (int i = 0; i < kCells; ++i)
        if (CellBounds (i).contains (p))
            return i;
    return -1;
}

void CChordView::RebuildList (bool create)
{
    RebuildFrameList (GuitarLib(), page.chord, create, list, Panels().currentChord);
    // This is read after the rebuild, which may have added a frame and moved the current cell. It
    // is -1 when the current cell has no frame.
    Panels().currentChordIndex = list.CurrentIndex();
    repaint();
}

void CChordView::paint (juce::Graphics& g)
{
    const auto base = findColour (juce::ResizableWindow::backgroundColourId);
    const auto ink = base.contrasting (0.85f);
    g.setColour (base.brighter (0.15f));
    g.fillRect (getLocalBounds());
    const auto& lib = GuitarLib();
    for (int i = 0; i < kCells; ++i)
    {
        const auto r = CellBounds (i);
        if (i == list.currentCell)
        {
            g.setColour (juce::Colour (0xff9cc3f0));
            g.fillRect (r);
        }
        g.setColour (ink.withAlpha (0.25f));
        g.drawRect (r);
        // The indices date from the last rebuild, so each is checked against the library's present
        // size before use.
        if (i < (int) list.indices.size() && list.indices[(size_t) i] < (int) lib.frames.size())
            DrawFrame (g, lib.frames[(size_t) list.indices[(size_t) i]], r.reduced (2), ink);
    }
    // With no match, the first cell shows the default frame that the chord has been given.
    if (list.indices.empty())
        DrawFrame (g, Panels().currentChord, CellBounds (0).reduced (2), ink);
}

void CChordView::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    const int cell = CellAt (e.getPosition());
    if (cell < 0)
        return;
    // The cell is set first because CurrentIndex reads it. Clicking a cell past the list gives -1,
    // and the rebuild at the end then makes a default frame current without adding it to the
    // library.
    list.currentCell = cell;
    auto& lib = GuitarLib();
    const int index = list.CurrentIndex();
    if (e.mods.isPopupMenu() && index >= 0)
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Edit Frame");
        menu.addItem (2, "Remove Frame");
        int chosen = 0;
        // A menu service, when set, replaces the menu's own blocking show; either way 0 means that
        // nothing was chosen.
        if (auto& show = Panels().services.showMenu)
            chosen = show (menu, this);
        else
            chosen = menu.show();
        if (chosen == 1)
            EditFrame (index, localAreaToGlobal (CellBounds (cell)));
        else if (chosen == 2 && index < (int) lib.frames.size() && lib.frames[(size_t) index].isDefault == 0)
        {
            // Only frames with isDefault 0 get here, so the library's default frames cannot be
            // removed from the menu.
            lib.RemoveItem (index);
            lib.SaveUserFile();
        }
    }
    else if (index >= 0 && index < (int) lib.frames.size())
    {
        // The spelling and the cleared selection go on a copy, which mouseDrag later draws; the
        // library frame stays unchanged.
        auto frame = lib.frames[(size_t) index];
        frame.enharmonic = page.chord.flatRoot ? 1 : 0;
        frame.bassEnharmonic = page.chord.flatBass ? 1 : 0;
        frame.SetSelected (false);
        Panels().draggedFrame = frame;
        // The selected chord frame of the score's current cell takes the clicked frame.
        if (auto* score = Model().shownScore; score != nullptr && ApplyChordToScore (*score, index, page.chord.flatRoot, page.chord.flatBass))
            if (auto& refresh = Panels().services.refreshScore)
                refresh();
    }
    // Removing a frame shifts the indices behind it, and an edit may stop a frame from matching,
    // so the list is rebuilt after each click on a cell.
    RebuildList (false);
    if (getParentComponent() != nullptr)
        getParentComponent()->repaint();
}

void CChordView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int cell = CellAt (e.getPosition());
    if (cell < 0 || e.mods.isPopupMenu())
        return;
    list.currentCell = cell;
    // On a cell without a frame the index is -1, and EditFrame then starts a new frame from the
    // current chord.
    EditFrame (list.CurrentIndex(), localAreaToGlobal (CellBounds (cell)));
    RebuildList (false);
    if (getParentComponent() != nullptr)
        getParentComponent()->repaint();
}

bool CChordView::EditFrame (int index, juce::Rectangle<int> screen)
{
    auto& lib = GuitarLib();
    const bool existing = index >= 0 && index < (int) lib.frames.size();
    CGuitarFrame frame = existing ? lib.frames[(size_t) index] : Panels().currentChord;
    // Kept for the comparison that decides whether the user file needs saving.
    const CGuitarFrame before = frame;
    if (! EditChordFrame (nullptr, frame, screen))
        return false;
    // An accepted frame counts as the user's own from now on, which also lets the menu remove it.
    // Accepting a default frame without other edits therefore still differs from before and is
    // saved.
    frame.isDefault = 0;
    if (! existing)
    {
        lib.frames.push_back (frame);
        // The new frame goes to the library's end, and the highlight to the cell just past the old
        // list. The caller's RebuildList then looks up what that cell holds.
        list.currentCell = (int) list.indices.size();
    }
    else
        lib.frames[(size_t) index] = frame;
    if (std::memcmp (&before, &frame, sizeof frame) != 0 || ! existing)
        lib.SaveUserFile();
    return true;
}

void CChordView::mouseDrag (const juce::MouseEvent& e)
{
    // A drag starts once per press, only from a cell with a frame and only after about 11 pixels,
    // so a slightly shaky click stays a click.
    if (dragging || list.CurrentIndex() < 0 || juce::roundToInt (e.getDistanceFromDragStart()) < 11)
        return;
    dragging = true;
    juce::Image picture (juce::Image::ARGB, cellSize, cellSize, true);
    {
        // The inner block ends the Graphics, and with it the drawing, before the picture is handed
        // to the drag.
        juce::Graphics g (picture);
        DrawFrame (g, Panels().draggedFrame, picture.getBounds(), juce::Colours::black);
    }
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging ("FrameDrop", this, juce::ScaledImage (picture));
}

bool CChordView::isInterestedInDragSource (const SourceDetails& d)
{
    // Only a drag that began in this view is accepted, since dropping here means reordering its
    // own frames.
    return d.description.toString() == "FrameDrop" && d.sourceComponent == this;
}

void CChordView::itemDropped (const SourceDetails& d)
{
    const int cell = CellAt (d.localPosition.toInt());
    // mouseDown made the pressed cell current, so the current index is still the dragged frame's.
    const int from = list.CurrentIndex();
    if (cell < 0 || cell >= (int) list.indices.size() || from < 0)
        return;
    auto& frames = GuitarLib().frames;
    const int to = list.indices[(size_t) cell];
    if (from == to || from >= (int) frames.size() || to >= (int) frames.size())
        return;
    // The copy is taken before erase destroys the original. The frame ends at index to in both
    // directions: moving 2 to 5 shifts 3 to 5 down by one and inserts at 5, and moving 5 to 2
    // inserts at 2.
    const auto moved = frames[(size_t) from];
    frames.erase (frames.begin() + from);
    frames.insert (frames.begin() + to, moved);
    list.currentCell = cell;
    RebuildList (false);
}

// ---- the MIDI toggle and the preview

CKBBtn::CKBBtn() : juce::Button ("MIDI")
{
    // The button flips its own state before onClick runs, so the page's handler can read the new
    // state from it.
    setClickingTogglesState (true);
    setTooltip ("Enable MIDI input");
}

void CKBBtn::paintButton (juce::Graphics& g, bool over, bool down)
{
    const auto box = getLocalBounds().toFloat().reduced (1.0f);
    const bool on = getToggleState();
    const auto base = findColour (juce::TextButton::buttonColourId);
    auto face = on ? juce::Colour (0xff3fa7e0) : base;
    if (over || down)
        face = face.brighter (down ? 0.2f : 0.1f);
    g.setColour (face);
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (on ? juce::Colours::white : base.contrasting (0.5f));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);
    g.setFont (juce::Font (12.0f, juce::Font::bold));
    g.drawText ("MIDI", getLocalBounds(), juce::Justification::centred, false);
}

juce::StringArray CChordBox::Lines() const
{
    const auto name = chordName ? chordName() : juce::String();
    juce::String root, suffix, bass;
    // A second line needs the option, a bass in the name and a bass unlike the root. With the
    // option on, "C/E" gives "C" above "E"; otherwise the name stays on one line.
    if (bassBelow && bassBelow() && SplitChordName (name, root, suffix, bass) && bass.isNotEmpty()
        && bass.compareIgnoreCase (root) != 0)
        return { root + suffix, bass };
    return { name };
}

float CChordBox::FontHeight() const
{
    const int size = chordFont ? (int) chordFont().size : 14;
    // The size is limited to 6 to 72 before scaling, so size 14 gives a height of 19.6.
    return (float) std::clamp (size, 6, 72) * 1.4f;
}

void CChordBox::paint (juce::Graphics& g)
{
    const auto base = findColour (juce::ResizableWindow::backgroundColourId);
    g.setColour (base.contrasting (0.8f).withAlpha (0.25f));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 4.0f, 1.0f);
    const auto desc = chordFont ? chordFont() : TFontDesc {};
    const auto& families = FontTable().families;
    const auto family = desc.family >= 0 && desc.family < families.size() ? families[desc.family] : juce::String();
    juce::Font font (family, FontHeight(),
                     ((desc.style & TFontDesc::kBold) ? juce::Font::bold : 0) | ((desc.style & TFontDesc::kItalic) ? juce::Font::italic : 0));
    g.setColour (base.contrasting (0.9f));
    const auto lines = Lines();
    const auto drawCentred = [&] (const juce::String& text, int baseline)
    {
        // Held to the pane's width: a long name is scaled down rather than cut.
        auto f = font;
        const float width = f.getStringWidthFloat (text);
        // With a pane 212 wide, 204 are usable, and a name 255 wide gets 0.8 of its height. The
        // width test also keeps an empty text out of the division.
        if (width > (float) getWidth() - 8.0f && width > 0.0f)
            f.setHeight (f.getHeight() * ((float) getWidth() - 8.0f) / width);
        g.setFont (f);
        g.drawSingleLineText (text, getWidth() / 2, baseline, juce::Justification::horizontallyCentred);
    };
    if (lines.size() == 2)
    {
        // The two lines are placed from the bottom up: the bass baseline, the rule above the bass
        // letters' ascent, then the chord with its descent clear of the rule.
        const int bassBaseline = getHeight() - 8;
        const int ruleY = juce::roundToInt ((float) bassBaseline - font.getAscent() - 3.0f);
        drawCentred (lines[1], bassBaseline);
        const float ruleWidth = std::min ((float) getWidth() - 16.0f, font.getStringWidthFloat (lines[0]));
        g.drawHorizontalLine (ruleY, ((float) getWidth() - ruleWidth) / 2.0f, ((float) getWidth() + ruleWidth) / 2.0f);
        drawCentred (lines[0], juce::roundToInt ((float) ruleY - font.getDescent() - 2.0f));
    }
    else
        drawCentred (lines[0], getHeight() - 22);
}

// ---- the page

CChordPanel::CChordPanel()
{
    setName ("Chord Page");
    for (int i = 0; i < 12; ++i)
    {
        // Item ids are the value plus one, because a ComboBox uses id 0 for no selection.
        // ShowChord adds the one and comboBoxChanged takes it off.
        rootBox.addItem (kPitchNames[i], i + 1);
        bassBox.addItem (kPitchNames[i], i + 1);
    }
    for (int t = 0; t < kChordTypeCount; ++t)
        suffixBox.addItem (GetChordSuffixText (t), t + 1);
    const auto& lib = GuitarLib();
    // At least one tuning is listed even if the library counts none, and never more than
    // kMaxTunings.
    for (int t = 0; t < juce::jlimit (1, (int) kMaxTunings, (int) lib.tuningCount); ++t)
    {
        // strnlen stops at the field's end, so a name that fills the field without a terminator is
        // not read past it.
        auto name = juce::String::fromUTF8 (lib.tunings[t].name, (int) strnlen (lib.tunings[t].name, sizeof lib.tunings[t].name));
        tuningBox.addItem (name.isEmpty() ? "Tuning " + juce::String (t + 1) : name, t + 1);
    }
    for (auto* c : { &rootBox, &bassBox, &suffixBox, &tuningBox })
    {
        addAndMakeVisible (*c);
        c->addListener (this);
    }
    nameField.setTextToShowWhenEmpty ("Type a chord name", juce::Colours::grey);
    nameField.onReturnKey = [this] { EnterChordName (nameField.getText()); };
    addAndMakeVisible (nameField);
    addAndMakeVisible (frames);
    // The keyboard shows the notes of the current chord's frame.
    keyboard.source = []
    {
        const auto& frame = Panels().currentChord;
        // The frame's tuning number is limited before it indexes the tunings.
        return FrameSoundingNotes (frame, GuitarLib().tunings[std::clamp ((int) frame.tuning, 0, kMaxTunings - 1)]);
    };
    addAndMakeVisible (keyboard);
    for (int t = 0; t < 3; ++t)
    {
        // The shared group id makes the three tabs exclusive: turning one on turns the others off.
        tabs[t].setRadioGroupId (72);
        tabs[t].setClickingTogglesState (true);
        tabs[t].onClick = [this, t] { ShowTab (t); };
        addAndMakeVisible (tabs[t]);
    }
    // Settings and fonts are added hidden; ShowTab makes them visible.
    addChildComponent (settings);
    addChildComponent (fonts);
    settings.changed = [this] (bool relayout)
    {
        // The score is looked up when the change happens, not when the page is built, so the edit
        // reaches the score current at that moment.
        if (auto* score = PanelScore())
        {
            score->SetChordOptions (settings.options);
            score->MarkChanged();
            if (relayout)
                score->Relayout();
        }
        else
            DefaultChordOptions() = settings.options;
        if (auto& repaintView = Panels().services.repaintMainView)
            repaintView();
        repaint();
    };
    fonts.changed = [this]
    {
        if (auto* score = PanelScore())
        {
            score->SetScoreFont (CScore::kGuitarFont, fonts.fonts[0]);
            score->SetScoreFont (CScore::kGuitarFretFont, fonts.fonts[1]);
            score->MarkChanged();
        }
        else
        {
            DefaultChordFonts()[0] = fonts.fonts[0];
            DefaultChordFonts()[1] = fonts.fonts[1];
        }
        if (auto& repaintView = Panels().services.repaintMainView)
            repaintView();
    };
    fonts.chordName = [this] { return BuildChordName (chord.root, chord.suffix, chord.bass, chord.flatRoot, chord.flatBass); };
    // The entry interval: half to sixteenth notes and the dot.
    intervalButton.SetCellCount (5);
    intervalButton.SetGlyphSet (1);
    // Deselecting the button leaves no interval, stored as -1, and the cursor then stays put after
    // a chord.
    intervalButton.deselectAllowed = true;
    intervalButton.setTooltip ("Set interval between chords");
    intervalButton.onClick = [this] { ChooseInterval (intervalButton.getMouseXYRelative()); };
    ShowInterval();
    addAndMakeVisible (intervalButton);
    midiButton.onClick = [this] { SetMidiInput (midiButton.getToggleState()); };
    addAndMakeVisible (midiButton);
    preview.chordName = [this] { return BuildChordName (chord.root, chord.suffix, chord.bass, chord.flatRoot, chord.flatBass); };
    // The font is fetched at each call and not kept, so the preview follows both a changed font
    // and a change of score.
    preview.chordFont = []
    {
        auto* score = PanelScore();
        return score != nullptr ? score->GetScoreFont (CScore::kGuitarFont) : DefaultChordFonts()[0];
    };
    preview.bassBelow = []
    {
        auto* score = PanelScore();
        return score != nullptr ? score->GetChordOptions().bassBelow : DefaultChordOptions().bassBelow;
    };
    addAndMakeVisible (preview);
    tabs[0].setToggleState (true, juce::dontSendNotification);
    // Setting the size runs resized, which lays out the children, so it follows their creation.
    setSize (248, 700);
    ShowChord();
    // Opening the page only looks for frames; with create false, nothing is added to the library.
    frames.RebuildList (false);
    Refresh();
}

TChordOptions& DefaultChordOptions()
{
    // One set, built on first use and shared by all callers; the reference lets the settings
    // callback write into it.
    static TChordOptions options;
    return options;
}

TFontDesc* DefaultChordFonts()
{
    // Entry 0 is the chord name font at size 14, entry 1 the fret font at size 9, in the order the
    // fonts callback stores them.
    static TFontDesc fonts[2] = { [] { TFontDesc f {}; f.size = 14; return f; }(), [] { TFontDesc f {}; f.size = 9; return f; }() };
    return fonts;
}

void CChordPanel::Refresh()
{
    // The same choice between score and defaults as in the changed callbacks, so the tabs show the
    // values that an edit would overwrite.
    if (auto* score = PanelScore())
    {
        settings.Load (score->GetChordOptions());
        fonts.Load (score->GetScoreFont (CScore::kGuitarFont), score->GetScoreFont (CScore::kGuitarFretFont));
    }
    else
    {
        settings.Load (DefaultChordOptions());
        fonts.Load (DefaultChordFonts()[0], DefaultChordFonts()[1]);
    }
}

void CChordPanel::ShowTab (int tab)
{
    shownTab = std::clamp (tab, 0, 2);
    tabs[shownTab].setToggleState (true, juce::dontSendNotification);
    for (auto* c : std::initializer_list<juce::Component*> { &rootBox, &bassBox, &suffixBox, &tuningBox, &nameField, &frames,
                                                             &keyboard, &intervalButton, &midiButton, &preview })
        c->setVisible (shownTab == 0);
    settings.setVisible (shownTab == 1);
    fonts.setVisible (shownTab == 2);
    // The settings and fonts are loaded on each opening of their tabs, since the score or its
    // options may have changed while they were hidden.
    if (shownTab != 0)
        Refresh();
    repaint();
}

CChordPanel::~CChordPanel() = default;

void CChordPanel::ShowChord()
{
    // While loading is set, comboBoxChanged ignores calls, so showing a chord is not taken for the
    // user's choice.
    loading = true;
    rootBox.setSelectedId (chord.root + 1, juce::dontSendNotification);
    bassBox.setSelectedId (chord.bass + 1, juce::dontSendNotification);
    suffixBox.setSelectedId (chord.suffix + 1, juce::dontSendNotification);
    tuningBox.setSelectedId (chord.tuning + 1, juce::dontSendNotification);
    loading = false;
    repaint();
}

void CChordPanel::Changed()
{
    // A choice in the boxes adds a frame to the library when none matches. Typed names and MIDI
    // chords rebuild with create false and add nothing.
    frames.RebuildList (true);
    // A chord symbol selected in the score takes the chosen chord, as one step.
    if (auto* score = Model().shownScore; score != nullptr && ApplyChordToScore (*score, Panels().currentChordIndex, chord.flatRoot, chord.flatBass))
        if (auto& refresh = Panels().services.refreshScore)
            refresh();
    repaint();
}

void CChordPanel::SetFromChord (const CGuitarFrame& f)
{
    // Values from a frame are brought into the boxes' ranges: the pitches wrap to 0 to 11, and an
    // unknown suffix or tuning becomes 0.
    chord.root = f.root % 12;
    chord.bass = f.bass % 12;
    chord.suffix = f.type < kChordTypeCount ? f.type : 0;
    chord.tuning = f.tuning < kMaxTunings ? f.tuning : 0;
    chord.flatRoot = f.enharmonic == 1;
    chord.flatBass = f.bassEnharmonic == 1;
    ShowChord();
    // The old cell belonged to another chord's list, so the view starts again at the first match.
    frames.list.currentCell = 0;
    frames.RebuildList (false);
}

bool CChordPanel::EnterChordName (const juce::String& text)
{
    if (! ParseChordName (text, chord))
        return false;
    ShowChord();
    frames.list.currentCell = 0;
    frames.RebuildList (false);
    // False can also mean that the name was read and taken, but the library has no frame for it.
    return ! frames.list.indices.empty();
}

bool CChordPanel::HandleChordKey (const juce::KeyPress& key)
{
    // An active text box gets the key first; otherwise typing in it would also change the chord.
    if (auto& box = Panels().services.textBoxKey; box && box (key))
        return true;
    const auto c = key.getTextCharacter();
    // These keys are left to others by returning false, and c == 0 covers keys that produce no
    // character.
    if (c == '\t' || c == '\n' || c == '\r' || c == 27 || c == ' ' || key.getKeyCode() == juce::KeyPress::deleteKey
        || key.getKeyCode() == juce::KeyPress::escapeKey || c == 0)
        return false;
    if (c == 'h')
    {
        // Root and bass flip separately. The current frame's flags are set directly because only
        // the spelling changes, so the list of matches stays valid, and the key does not join the
        // typed name.
        chord.flatRoot = ! chord.flatRoot;
        chord.flatBass = ! chord.flatBass;
        Panels().currentChord.enharmonic = chord.flatRoot ? 1 : 0;
        Panels().currentChord.bassEnharmonic = chord.flatBass ? 1 : 0;
        repaint();
        return true;
    }
    const auto now = juce::Time::getMillisecondCounter();
    // A pause of over a second starts a new name. The unsigned subtraction stays right when the
    // millisecond counter wraps to zero.
    if (now - lastKey > 1000)
        typed.clear();
    lastKey = now;
    typed << juce::String::charToString (c);
    // The whole text so far is read again at each key: "B", "b" and "7" in quick succession give
    // B, then Bb, then Bb7. The key counts as used even if the text is no chord name.
    EnterChordName (typed);
    return true;
}

bool EnterChordAtCursor (CScore& score, const CGuitarFrame& chord, int interval)
{
    if (score.IsEmpty())
        return false;
    TItemScratch scratch;
    auto* record = MakeFrameRecord (chord, scratch);
    // If no record can be made or the insertion fails, the cursor stays where it was.
    if (record == nullptr || ! InsertRecordAt (score, "Insert Chord", score.CopyCurrent(), *record))
        return false;
    // The interval becomes clocks, so 1 moves on by 480; -1 gives 0.
    AdvanceInsertionPoint (score, ChordIntervalClocks (interval));
    return true;
}

bool CChordPanel::TakeMidiChord (const std::vector<int>& notes)
{
    int index = -1;
    CGuitarFrame frame;
    if (! MidiChordFrame (GuitarLib(), notes, Panels().currentChordIndex, index, frame))
        return false;
    // The page's flats replace the library frame's before SetFromChord reads them back, so playing
    // a chord keeps the user's choice of spelling.
    frame.enharmonic = chord.flatRoot ? 1 : 0;
    frame.bassEnharmonic = chord.flatBass ? 1 : 0;
    // This has to come before the insertion, which takes Panels().currentChord as rebuilt here.
    SetFromChord (frame);
    // In insert mode the chord goes in at the page view's cursor, which moves on by the
    // entry interval for the next chord played.
    if (auto* score = Model().shownScore; score != nullptr && ToolState().mode == kModeInsert)
        if (EnterChordAtCursor (*score, Panels().currentChord, ToolState().chordInterval))
            if (auto& refresh = Panels().services.refreshScore)
                refresh();
    return true;
}

bool CChordPanel::PollMidiChord()
{
    // While another part is using the MIDI input, return without clearing it, so its notes are not
    // lost.
    if (auto& busy = StepInputServices().midiBusy; busy && busy())
        return false;
    auto& services = Panels().services;
    if (ToolState().panelTab != 2 || ! midiEnabled)
    {
        // Input is thrown away while the page does not listen, so notes played meanwhile do not
        // turn up as a chord later.
        if (services.clearMidiInput)
            services.clearMidiInput();
        return false;
    }
    std::vector<int> notes;
    if (services.takeMidiChord)
        notes = services.takeMidiChord();
    return ! notes.empty() && TakeMidiChord (notes);
}

void CChordPanel::SetMidiInput (bool on)
{
    midiEnabled = on;
    midiButton.setToggleState (on, juce::dontSendNotification);
    auto& services = Panels().services;
    // Switching either way empties the input, so notes held over from before do not count as the
    // first chord.
    if (services.clearMidiInput)
        services.clearMidiInput();
}

void CChordPanel::ChooseInterval (juce::Point<int> at)
{
    // The click has to update the button first, because StoreInterval reads its selection and dot.
    intervalButton.ClickAt (at);
    StoreInterval();
}

void CChordPanel::StoreInterval()
{
    const int cell = intervalButton.selected;
    // Dotted forms lie 7 above the plain ones, so cell 1 with the dot is stored as 8. Without a
    // selection the dot is ignored.
    ToolState().chordInterval = cell < 0 ? -1 : cell + (intervalButton.dotted ? 7 : 0);
}

void CChordPanel::ShowInterval()
{
    const int interval = ToolState().chordInterval;
    // The reverse of StoreInterval: 8 shows cell 1 with the dot, and -1 shows no selection and no
    // dot.
    intervalButton.SetSelection (interval < 0 ? -1 : interval % 7);
    intervalButton.SetDotted (interval > 6);
}

void CChordPanel::SetActive (bool active)
{
    if (! active)
        return;
    StartEntryPage (kEntryChords, 0, 0);
    Refresh();
    repaint();
}

void CChordPanel::comboBoxChanged (juce::ComboBox* box)
{
    // Changes made by ShowChord and the state without a selection are no choice of the user's.
    if (loading || box->getSelectedId() <= 0)
        return;
    const int v = box->getSelectedId() - 1;
    // A pitch number does not say how it is spelled, so 3, 8 and 10 start as Eb, Ab and Bb, while
    // 1 and 6 start as C# and F#.
    const auto flat = [] (int pc) { return pc == 3 || pc == 8 || pc == 10; };
    if (box == &rootBox)
    {
        // A new root takes the bass with it, dropping any slash bass chosen before. The bass box
        // is updated silently, so Changed runs once and not twice.
        chord.root = chord.bass = v;
        chord.flatRoot = chord.flatBass = flat (v);
        bassBox.setSelectedId (v + 1, juce::dontSendNotification);
    }
    else if (box == &bassBox)
    {
        chord.bass = v;
        chord.flatBass = flat (v);
    }
    else if (box == &suffixBox)
        chord.suffix = v;
    else if (box == &tuningBox)
        chord.tuning = v;
    Changed();
}

void CChordPanel::resized()
{
    const int w = getWidth();
    // Multiplying before dividing spreads the rounding: at width 248 the tabs start at 8, 85 and
    // 162, each 77 wide.
    for (int t = 0; t < 3; ++t)
        tabs[t].setBounds (8 + t * (w - 16) / 3, 4, (w - 16) / 3, 20);
    const int top = kTabStrip;
    intervalButton.setBounds (72, top + 30, juce::jmin (130, w - 72 - 66), 26);
    midiButton.setBounds (w - 62, top + 31, 48, 24);
    preview.setBounds (18, top + 62, w - 36, 84);
    nameField.setBounds (18, top + 152, w - 36, 22);
    rootBox.setBounds (60, top + 182, juce::jmin (70, w - 88 - 52 - 60), 20);
    bassBox.setBounds (w - 88, top + 182, 70, 20);
    suffixBox.setBounds (60, top + 206, w - 78, 20);
    tuningBox.setBounds (60, top + 230, w - 78, 20);
    // The cell size must be set before the bounds that use it. At width 248 it is 52, which makes
    // the view 212 wide and leaves 18 at each side.
    frames.cellSize = juce::jmax (30, w / 4 - 10);
    frames.setBounds ((w - (4 * frames.cellSize + 4)) / 2, top + 260, 4 * frames.cellSize + 4, 5 * frames.cellSize + 4);
    const int keysWidth = CChordKeyboard::kOctaves * 7 * CChordKeyboard::kWhiteWidth + 1;
    // The keyboard hangs below the frames, whose height grows with the page width, so their bounds
    // are set first.
    keyboard.setBounds ((w - keysWidth) / 2, frames.getBottom() + 18, keysWidth, 56);
    // Settings and fonts cover the same area as the chord controls; ShowTab keeps only one of the
    // three sets visible.
    settings.setBounds (0, top, w, 558);
    fonts.setBounds (0, top, w, 290);
}

void CChordPanel::paint (juce::Graphics& g)
{
    const auto base = findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (base);
    if (shownTab != 0)
        return;

    const auto ink = base.contrasting (0.8f);
    g.setColour (ink.withAlpha (0.4f));
    const int top = kTabStrip;
    // The box ends 10 pixels below the frame view and so follows its height.
    g.drawRoundedRectangle (juce::Rectangle<float> (8, (float) top + 8, (float) getWidth() - 16, (float) frames.getBottom() + 10 - 8 - top), 4, 1);
    g.setColour (ink);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("Enter Chords", 16, top + 8, 200, 20, juce::Justification::centredLeft);
    g.setFont (13.0f);
    g.drawText ("Interval:", 12, top + 33, 58, 20, juce::Justification::centredRight);
    // The labels use the same offsets as the boxes in resized, 182, 206 and 230; a row moved there
    // has to move here too.
    g.drawText ("Root:", 14, top + 182, 44, 20, juce::Justification::centredRight);
    g.drawText ("Bass:", getWidth() - 138, top + 182, 48, 20, juce::Justification::centredRight);
    g.drawText ("Suffix:", 8, top + 206, 50, 20, juce::Justification::centredRight);
    g.drawText ("Tuning:", 8, top + 230, 50, 20, juce::Justification::centredRight);
}
} // namespace kantorel
