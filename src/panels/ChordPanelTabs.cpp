/*
 * Supplies the chord page's keyboard picture, its suffix and display settings and its two font
 * rows. Both settings components work on their own copies: Load puts values into that copy and the
 * controls, and a user's change goes through Store, which updates the copy and then calls the
 * changed callback if one is set. A loading flag makes Store return early while controls are being
 * filled. The keyboard instead pulls its notes from a source callback each time it paints. The
 * label, spelling and size helpers fix the order of the combo items, and stored indices depend on
 * that order.
 */
#include "panels/ChordPanelTabs.h"

#include "items/GuitarLib.h"
#include "settings/FontTable.h"

#include <algorithm>

namespace kantorel
{
// Turns a chord frame into MIDI pitches, lowest first. Strings with a negative row are skipped;
// two strings on the same pitch give two entries. With startFret 5, row 2 is fret 6, so a string
// tuned to 40 gives 46, or 48 with capo 2.
std::vector<int> FrameSoundingNotes (const CGuitarFrame& frame, const TGuitarTuning& tuning)
{
    std::vector<int> notes;
    // The smallest of the three counts bounds the loop, so no string is read that the frame or the
    // tuning lacks.
    const int strings = std::min<int> ({ (int) frame.numStrings, (int) tuning.numStrings, CGuitarFrame::kMaxStrings });
    for (int s = 0; s < strings; ++s)
    {
        const int row = frame.fretPos[s];
        if (row < 0)
            continue;
        // Row 0 is the open string and ignores startFret. Other rows count from startFret, where 0
        // is treated like 1: row 3 is then fret 3.
        const int fret = row == 0 ? 0 : row + std::max (0, (int) frame.startFret - 1);
        // The capo raises open strings as well as fretted ones.
        notes.push_back (tuning.pitches[s] + fret + frame.capo);
    }
    std::sort (notes.begin(), notes.end());
    return notes;
}

// Paints in layers: white area, key borders, black keys, then a dot per note. Later layers cover
// earlier ones, so the order matters. Without a source the notes already held are drawn.
void CChordKeyboard::paint (juce::Graphics& g)
{
    // Index of the white key for each semitone counted from kFirstNote; a black key takes the
    // white key on its left. The table only fits if kFirstNote is a C.
    static constexpr int whiteOf[12] = { 0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6 };
    static constexpr bool black[12] = { false, true, false, true, false, false, true, false, true, false, true, false };
    if (source)
        notes = source();
    const int h = getHeight(), blackH = h * 6 / 10;
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, kOctaves * 7 * kWhiteWidth, h);
    g.setColour (juce::Colours::black);
    for (int w = 0; w <= kOctaves * 7; ++w)
        g.drawVerticalLine (w * kWhiteWidth, 0.0f, (float) h);
    g.drawHorizontalLine (0, 0.0f, (float) (kOctaves * 7 * kWhiteWidth));
    g.drawHorizontalLine (h - 1, 0.0f, (float) (kOctaves * 7 * kWhiteWidth));
    auto keyX = [] (int note)
    {
        const int octave = (note - kFirstNote) / 12, pc = (note - kFirstNote) % 12;
        const int x = (octave * 7 + whiteOf[pc]) * kWhiteWidth;
        // A black key is 7 pixels wide and starts 3 pixels before the border on the right of its
        // white key, so it straddles that border. For kFirstNote + 13, octave 1 and semitone 1
        // give x = 8 * kWhiteWidth - 3.
        return black[pc] ? x + kWhiteWidth - 3 : x;
    };
    for (int n = kFirstNote; n < kFirstNote + kOctaves * 12; ++n)
        if (black[(n - kFirstNote) % 12])
            g.fillRect (keyX (n), 0, 7, blackH);
    for (int n : notes)
    {
        // Must come before the table lookups: a note below kFirstNote would give a negative index.
        if (n < kFirstNote || n >= kFirstNote + kOctaves * 12)
            continue;
        const bool b = black[(n - kFirstNote) % 12];
        g.setColour (b ? juce::Colours::white : juce::Colours::red);
        const int x = keyX (n) + (b ? 1 : 3);
        g.fillEllipse ((float) x, (float) (b ? blackH - 8 : h - 9), 5.0f, 5.0f);
    }
}

juce::StringArray ChordTypeLabels()
{
    return { "Major", "Minor", "Major 7th", "Sus/Add/Omit", "Aug/dim/half-dim" };
}

// The position in each list is the value kept in the kind's spelling field, so reordering or
// inserting entries changes what stored settings mean.
juce::StringArray ChordTypeSpellings (int type)
{
    switch (type)
    {
        case 0: return { "C", "Cma", "Cmaj", "CM", "CMA", "CMAJ", "C^" };
        case 1: return { "Cm", "Cmi", "Cmin", "C-" };
        case 2: return { "Cma7", "Cmaj7", "CM", "CMA7", "CMAJ7", "C^7" };
        case 3: return { "sus, add, omit", "SUS, ADD, OMIT" };
        case 4: return { "aug, dim, half-dim", "+, o, 0" };
        default: return {};
    }
}

// Items 0 to 10 stand for 50 to 100 percent in steps of 5; an item outside that range is held to
// the nearer end.
int ChordSizeOfItem (int item)
{
    return 50 + 5 * std::clamp (item, 0, 10);
}

// Inverse of ChordSizeOfItem that rounds to the nearest step: 72 gives item 4 (70 percent), 73
// gives item 5 (75 percent).
int ChordItemOfSize (int percent)
{
    return std::clamp ((percent - 50 + 2) / 5, 0, 10);
}

// ---- Settings

CChordSettings::CChordSettings()
{
    // Combo ids start at 1 because JUCE uses 0 for no selection; hence the plus and minus 1
    // wherever an id meets a stored index.
    type.addItemList (ChordTypeLabels(), 1);
    position.addItemList ({ "BaseLine", "SuperScript" }, 1);
    for (int i = 0; i <= 10; ++i)
        size.addItem (juce::String (ChordSizeOfItem (i)) + "%", i + 1);
    type.setSelectedId (1, juce::dontSendNotification);
    type.onChange = [this] { ShowType(); };
    for (auto* c : { &spelling, &position, &size })
        c->onChange = [this, c] { Store (c); };
    for (auto* c : { &type, &spelling, &position, &size })
        addAndMakeVisible (*c);
    // One radio group, so JUCE turns the other two styles off when one is turned on.
    for (auto* b : { &vertical, &jazz1, &jazz2 })
        b->setRadioGroupId (71);
    for (auto* b : { &halfDim, &replaceOmit, &bassBelow, &vertical, &jazz1, &jazz2, &alterations, &modifiers, &major7,
                     &large, &frames, &solid, &legend })
    {
        b->onClick = [this, b] { Store (b); };
        addAndMakeVisible (*b);
    }
    setSize (234, 558);
    Load (options);
}

// Fills the controls without notifying. ShowType runs last because it reads the new options for
// the type currently selected.
void CChordSettings::Load (const TChordOptions& o)
{
    loading = true;
    options = o;
    auto set = [] (juce::ToggleButton& b, bool on) { b.setToggleState (on, juce::dontSendNotification); };
    set (halfDim, o.halfDim);
    set (replaceOmit, o.replaceOmit);
    set (bassBelow, o.bassBelow);
    set (vertical, o.belowStyle == 0);
    set (jazz1, o.belowStyle == 1);
    set (jazz2, o.belowStyle == 2);
    set (alterations, o.alterations != 0);
    set (modifiers, o.modifiers != 0);
    set (major7, o.major7th != 0);
    set (large, o.largeChords);
    set (frames, o.showFrames);
    set (solid, o.solidBarre);
    set (legend, o.showLegend);
    loading = false;
    ShowType();
}

// Refills the three combos below the type combo from the selected kind. It changes only what is
// shown: a stored scale of 73 appears as 75% but stays 73 until a size is picked.
void CChordSettings::ShowType()
{
    const int t = std::clamp (type.getSelectedId() - 1, 0, TChordOptions::kKinds - 1);
    const auto& k = options.kinds[t];
    const bool was = loading;
    loading = true;
    spelling.clear (juce::dontSendNotification);
    spelling.addItemList (ChordTypeSpellings (t), 1);
    // The lists differ in length, so a stored index is held to the current one: 6 under "Minor",
    // which has four spellings, selects the fourth.
    spelling.setSelectedId (std::clamp ((int) k.spelling, 0, spelling.getNumItems() - 1) + 1, juce::dontSendNotification);
    position.setSelectedId (k.baseline != 0 ? 1 : 2, juce::dontSendNotification);
    size.setSelectedId (ChordItemOfSize (k.scale) + 1, juce::dontSendNotification);
    loading = was;
}

// Writes the one control that changed into options, then reports it. The listener is called after
// the write, so it can read the new value from options.
void CChordSettings::Store (juce::Component* from)
{
    if (loading)
        return;
    auto& o = options;
    const int t = std::clamp (type.getSelectedId() - 1, 0, TChordOptions::kKinds - 1);
    // Passed to the listener: true when frames or the legend are switched, and for large chords
    // only while the legend is shown.
    bool relayout = false;
    if (from == &spelling && spelling.getSelectedId() > 0)
        o.kinds[t].spelling = (int16_t) (spelling.getSelectedId() - 1);
    else if (from == &position && position.getSelectedId() > 0)
        o.kinds[t].baseline = (int16_t) (position.getSelectedId() == 1 ? 1 : 0);
    else if (from == &size && size.getSelectedId() > 0)
        o.kinds[t].scale = (int16_t) ChordSizeOfItem (size.getSelectedId() - 1);
    else if (from == &halfDim)
        o.halfDim = halfDim.getToggleState();
    else if (from == &replaceOmit)
        o.replaceOmit = replaceOmit.getToggleState();
    else if (from == &bassBelow)
        o.bassBelow = bassBelow.getToggleState();
    else if (from == &vertical || from == &jazz1 || from == &jazz2)
    {
        // A style also turns the bass on the bottom on.
        o.belowStyle = (int16_t) (from == &vertical ? 0 : from == &jazz1 ? 1 : 2);
        o.bassBelow = true;
        bassBelow.setToggleState (true, juce::dontSendNotification);
    }
    else if (from == &alterations)
        o.alterations = alterations.getToggleState() ? 1 : 0;
    else if (from == &modifiers)
        o.modifiers = modifiers.getToggleState() ? 1 : 0;
    else if (from == &major7)
        o.major7th = major7.getToggleState() ? 1 : 0;
    else if (from == &large)
        o.largeChords = large.getToggleState(), relayout = o.showLegend;
    else if (from == &frames)
        o.showFrames = frames.getToggleState(), relayout = true;
    else if (from == &solid)
        o.solidBarre = solid.getToggleState();
    else if (from == &legend)
        o.showLegend = legend.getToggleState(), relayout = true;
    if (changed)
        changed (relayout);
}

// The running y gives 140 for the first group, 212 for the styles, 308 for the parentheses and 404
// for the chord display. The two 30-pixel gaps leave room for headings that paint draws.
void CChordSettings::resized()
{
    const int w = getWidth();
    type.setBounds (90, 30, w - 106, 20);
    spelling.setBounds (90, 54, w - 106, 20);
    position.setBounds (90, 78, w - 106, 20);
    size.setBounds (90, 102, 80, 20);
    int y = 140;
    for (auto* b : { &halfDim, &replaceOmit, &bassBelow })
    {
        b->setBounds (12, y, w - 24, 20);
        y += 24;
    }
    for (auto* b : { &vertical, &jazz1, &jazz2 })
    {
        b->setBounds (32, y, w - 44, 20);
        y += 22;
    }
    y += 30;
    for (auto* b : { &alterations, &modifiers, &major7 })
    {
        b->setBounds (20, y, w - 32, 20);
        y += 22;
    }
    y += 30;
    for (auto* b : { &large, &frames, &solid, &legend })
    {
        b->setBounds (20, y, w - 32, 20);
        y += 22;
    }
}

void CChordSettings::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("Suffix Display", 8, 6, 200, 20, juce::Justification::centredLeft);
    // Headings are placed from the buttons' bounds, so they follow when resized moves a group:
    // three style rows of 22 from 212 end at 278, and the heading sits at 284.
    g.drawText ("Parentheses Around", 8, vertical.getY() + 3 * 22 + 6, 200, 20, juce::Justification::centredLeft);
    g.drawText ("Chord Display", 8, large.getY() - 26, 200, 20, juce::Justification::centredLeft);
    g.setFont (13.0f);
    // Start and step must match the combo rows set in resized.
    int y = 30;
    for (const auto* label : { "Type:", "Spelling:", "Position:", "Size:" })
    {
        g.drawText (label, 8, y, 78, 20, juce::Justification::centredRight);
        y += 24;
    }
}

// ---- Fonts

CChordFonts::CChordFonts()
{
    // Row 0 is the chord font and row 1 the fret number font, in the controls as in the fonts
    // array.
    for (int r = 0; r < 2; ++r)
    {
        FillFontCombo (family[r]);
        FillFontStyleCombo (style[r]);
        size[r].setInputRestrictions (2, "0123456789");
        family[r].onChange = [this, r] { Store (r); };
        style[r].onChange = [this, r] { Store (r); };
        size[r].onTextChange = [this, r] { Store (r); };
        addAndMakeVisible (family[r]);
        addAndMakeVisible (style[r]);
        addAndMakeVisible (size[r]);
    }
    setSize (234, 290);
}

// Sets both rows without notifying. The size is shown as given; it is limited only when typed or
// previewed.
void CChordFonts::Load (const TFontDesc& chordFont, const TFontDesc& fretFont)
{
    loading = true;
    fonts[0] = chordFont;
    fonts[1] = fretFont;
    for (int r = 0; r < 2; ++r)
    {
        family[r].setSelectedId (fonts[r].family + 1, juce::dontSendNotification);
        style[r].setSelectedId ((fonts[r].style & 3) + 1, juce::dontSendNotification);
        size[r].setText (juce::String (fonts[r].size), false);
    }
    loading = false;
}

// Copies a whole row into its font, whichever of its controls changed. The size field calls this
// on each edit, so typing 12 stores 6 for the "1" and then 12, while the field's text is left
// alone.
void CChordFonts::Store (int row)
{
    if (loading)
        return;
    auto& f = fonts[row];
    if (family[row].getSelectedId() > 0)
        f.family = (int16_t) (family[row].getSelectedId() - 1);
    // Only the low two bits belong to the combo; the higher ones are kept. Style 5 with the third
    // item picked becomes 4 | 2 = 6.
    if (style[row].getSelectedId() > 0)
        f.style = (uint8_t) ((f.style & ~3) | ((style[row].getSelectedId() - 1) & 3));
    // Typed sizes are held to 6 to 72; an empty field keeps the size.
    if (const auto text = size[row].getText(); text.isNotEmpty())
        f.size = (int16_t) std::clamp (text.getIntValue(), 6, 72);
    repaint();
    if (changed)
        changed();
}

void CChordFonts::resized()
{
    for (int r = 0; r < 2; ++r)
    {
        // The same row origin, 50 and 190, is computed in paint, so both must change together.
        const int y = 50 + r * 140;
        family[r].setBounds (60, y, 158, 20);
        size[r].setBounds (60, y + 26, 30, 19);
        style[r].setBounds (60, y + 52, 120, 20);
    }
}

void CChordFonts::paint (juce::Graphics& g)
{
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    g.drawText ("Font", 8, 6, 200, 20, juce::Justification::centredLeft);
    for (int r = 0; r < 2; ++r)
    {
        const int y = 50 + r * 140;
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText (r == 0 ? "Default Font" : "Fret Number Font", 8, y - 22, 200, 20, juce::Justification::centredLeft);
        g.setFont (13.0f);
        g.drawText ("Font:", 4, y, 52, 20, juce::Justification::centredRight);
        g.drawText ("Size:", 4, y + 26, 52, 20, juce::Justification::centredRight);
        g.drawText ("Style:", 4, y + 52, 52, 20, juce::Justification::centredRight);
        // A preview of the current chord in the row's font at 140 percent.
        if (chordName)
        {
            const auto& families = FontTable().families;
            const auto& f = fonts[r];
            // The index is checked against the font table before use, since a loaded family may
            // lie outside it.
            const auto name = f.family >= 0 && f.family < families.size() ? families[f.family] : juce::String();
            // The height is capped at 30 to fit the 34-pixel strip: size 12 gives 16.8, and sizes
            // from 22 up look alike here.
            juce::Font font (name, std::min (30.0f, (float) std::clamp ((int) f.size, 6, 72) * 1.4f),
                             ((f.style & TFontDesc::kBold) ? juce::Font::bold : 0) | ((f.style & TFontDesc::kItalic) ? juce::Font::italic : 0));
            g.setFont (font);
            g.drawFittedText (chordName(), 8, y + 78, getWidth() - 16, 34, juce::Justification::centred, 1);
            g.setFont (13.0f);
        }
    }
}
} // namespace kantorel
