/*
 * Turns key presses into symbol indexes for two palettes and lets the user change those bindings.
 * A table is a vector in which the position is the symbol index, so the code that fills, reads or
 * writes one must keep the positions intact. The two process-wide tables are loaded on first use
 * and filled with a built-in set when they hold no binding. The dialog works on its own copy of
 * one table; RunKeyStrokeDialog() stores and saves that copy after the window closes, if it was
 * changed. KeyStrokeAction() then maps an index to a command or an expression.
 */
#include "dialogs/KeyStrokeDlg.h"

#include "items/ExpressionLibrary.h"
#include "panels/PaletteGlyphs.h"
#include "platform/Folders.h"
#include "settings/SettingsFiles.h"
#include "util/CommandIds.h"
#include "widgets/ModalFocus.h"
#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
TKeyStroke KeyStrokeOf (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    TKeyStroke s;
    // A negative key code becomes 0, the value that binds nothing.
    s.key = (uint32_t) std::max (0, key.getKeyCode());
    // The flags add up: Shift with Ctrl gives 3, all three give 7, which is also the highest value
    // ReadKeyStrokes() accepts.
    s.modifiers = (m.isShiftDown() ? 1u : 0u) | (m.isCtrlDown() ? 2u : 0u) | (m.isAltDown() ? 4u : 0u);
    const auto c = key.getTextCharacter();
    // Control characters are dropped: a press that carries character 26 is stored with 0, and
    // FindKeyStroke() then goes by key code and modifiers.
    s.character = c >= 32 ? (uint32_t) c : 0u;
    return s;
}

// Entries not assigned here stay at key 0 and bind nothing. A combination without a branch, such
// as the articulations with finale true, gives an empty table.
TKeyStrokeTable KeyStrokeSet (int palette, bool finale)
{
    TKeyStrokeTable t;
    auto digit = [] (int i) { return (uint32_t) (i == 9 ? '0' : '1' + i); }; // symbols 0-9: "1".."9", "0"
    if (palette == kKeysDynamics)
    {
        // The size 69 covers the indexes 0 to kKeysLastExpression. With 52 entries, the later
        // expressions simply lie past the end, which the search and the grid both allow for.
        t.resize (finale ? 52 : 69);
        if (finale)
        {
            t[0] = { '0', 0, '0' };
            // The digits run downwards: entry 1 gets '9', entry 2 gets '8' and entry 9 gets '1'.
            for (int i = 1; i <= 9; ++i)
                t[(size_t) i] = { (uint32_t) ('0' + 10 - i), 0, (uint32_t) ('0' + 10 - i) };
        }
        else
        {
            for (int i = 0; i < 10; ++i)
                t[(size_t) i] = { digit (i), 0, 0 };
            // Nine expressions, indexes 21 to 29, take Ctrl+1 to Ctrl+9. The modifier keeps them
            // apart from the plain digits of the first loop.
            for (int i = 0; i < 9; ++i)
                t[(size_t) (kKeysFirstExpression + i)] = { digit (i), 2, 0 };
        }
        t[13] = { 'z', 0, 0 };
    }
    else if (palette == kKeysArticulations && ! finale)
    {
        t.resize (69);
        for (int i = 0; i < 10; ++i)
        {
            t[(size_t) i] = { digit (i), 0, 0 };
            // The ornaments at 36 to 45 reuse the digits with Ctrl, so index 36 is Ctrl+1 and
            // index 45 is Ctrl+0.
            t[(size_t) (kKeysFirstOrnament + i)] = { digit (i), 2, digit (i) };
        }
    }
    return t;
}

namespace
{
// Lets a binding stored as 'z' (122) match a press reported as 'Z' (90). Codes from 256 up pass
// through unchanged.
uint32_t Folded (uint32_t code)
{
    return code < 256 ? (uint32_t) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code) : code;
}
} // namespace

// The search runs from the lowest index up, so when several symbols share a stroke the first one
// answers.
int FindKeyStroke (const TKeyStrokeTable& table, const TKeyStroke& stroke)
{
    if (stroke.key == 0)
        return -1;
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& e = table[i];
        if (e.key == 0 || e.modifiers != stroke.modifiers)
            continue;
        // A character counts only when both sides have one. The Default digits hold 0 and match by
        // key code alone, while a binding with character '9' turns down a press of the same key
        // that types something else.
        if (e.character != 0 && stroke.character != 0 && e.character != stroke.character)
            continue;
        if (Folded (e.key) == Folded (stroke.key))
            return (int) i;
    }
    return -1;
}

// Indexes 0 to 127 are accepted and others are ignored. The stroke is not removed from other
// symbols that already hold it.
void SetKeyStroke (TKeyStrokeTable& table, int index, const TKeyStroke& stroke)
{
    if (index < 0 || index >= kMaxKeyStrokes)
        return;
    // Growing fills the gap with empty strokes: setting index 60 in a table of 52 adds 52 to 59
    // unbound.
    if ((size_t) index >= table.size())
        table.resize ((size_t) index + 1);
    // Clearing resets the modifiers and the character too, so no remains of the old stroke are
    // saved.
    table[(size_t) index] = stroke.key == 0 ? TKeyStroke {} : stroke;
}

// The modifiers come in a fixed order: flags 3 with the character 'z' give "Ctrl+Shift+Z". Without
// a character, JUCE's name for the key code is used.
juce::String KeyStrokeText (const TKeyStroke& s)
{
    if (s.key == 0)
        return {};
    juce::String text;
    if (s.modifiers & 2)
        text << "Ctrl+";
    if (s.modifiers & 4)
        text << "Alt+";
    if (s.modifiers & 1)
        text << "Shift+";
    if (s.character != 0)
        return text + juce::String::charToString ((juce::juce_wchar) s.character).toUpperCase();
    return text + juce::KeyPress ((int) s.key).getTextDescription().toUpperCase();
}

void WriteKeyStrokes (XmlNode& root, const TKeyStrokeTable tables[2])
{
    // Old children go first; otherwise a second write into the same root would append two more
    // palettes.
    while (auto* c = root.getFirstChildElement())
        root.removeChildElement (c);
    for (int p = 0; p < 2; ++p)
    {
        auto* palette = root.createNewChildElement ("Palette");
        palette->setAttribute ("index", p);
        // Empty entries are written as well. The file stores no symbol index for a key, so
        // skipping one would shift each later binding down by one symbol.
        for (const auto& e : tables[p])
        {
            auto* key = palette->createNewChildElement ("Key");
            key->setAttribute ("code", (int) e.key);
            key->setAttribute ("modifiers", (int) e.modifiers);
            key->setAttribute ("character", (int) e.character);
        }
    }
}

void ReadKeyStrokes (const XmlNode& root, TKeyStrokeTable tables[2])
{
    for (const auto* palette : root.getChildWithTagNameIterator ("Palette"))
    {
        // A missing index reads as -1 and is skipped like an unknown palette.
        const int p = palette->getIntAttribute ("index", -1);
        if (p < 0 || p > 1)
            continue;
        // Each palette is built apart and then replaces its table whole. A palette absent from the
        // file leaves its table as it was, and if an index occurs twice the later element wins.
        TKeyStrokeTable t;
        for (const auto* key : palette->getChildWithTagNameIterator ("Key"))
        {
            if ((int) t.size() >= kMaxKeyStrokes)
                break;
            // A rejected entry still takes up its place in the table, so the keys after it stay
            // with their symbols.
            const int code = key->getIntAttribute ("code"), mods = key->getIntAttribute ("modifiers"),
                      ch = key->getIntAttribute ("character");
            // A code, modifier or character out of its range binds nothing.
            if (code <= 0 || mods < 0 || mods > 7 || ch < 0 || ch > 0x10ffff)
                t.push_back ({});
            else
                t.push_back ({ (uint32_t) code, (uint32_t) mods, (uint32_t) ch });
        }
        tables[p] = std::move (t);
    }
}

namespace
{
juce::File KeyStrokeFile()
{
    return platform::userSettingsFolder().getChildFile ("KeyStrokes.xml");
}

TKeyStrokeTable* Tables()
{
    static TKeyStrokeTable tables[2];
    static bool loaded = false;
    if (! loaded)
    {
        // Set before the read, so the file is tried once per run. If it is missing or can't be
        // read, both tables stay empty and KeyStrokeTableOf() supplies the Default set.
        loaded = true;
        if (const auto file = KeyStrokeFile(); file.existsAsFile())
            if (auto root = ReadSettingsXmlFile (file, "KeyStrokes"))
                ReadKeyStrokes (*root, tables);
    }
    return tables;
}
} // namespace

// Returns a reference into the shared tables, so assigning to it changes the bindings for the
// whole process. A value other than kKeysArticulations selects the dynamics table.
TKeyStrokeTable& KeyStrokeTableOf (int palette)
{
    auto& t = Tables()[palette == kKeysArticulations ? 1 : 0];
    // The test looks at bindings, not at size: a table of 69 cleared entries counts as empty and
    // gets the Default set again.
    const bool empty = std::none_of (t.begin(), t.end(), [] (const TKeyStroke& e) { return e.key != 0; });
    if (empty)
        t = KeyStrokeSet (palette == kKeysArticulations ? 1 : 0, false);
    return t;
}

bool SaveKeyStrokeTables()
{
    auto root = XmlTree::Make ("KeyStrokes");
    // Tables() loads the file before it is overwritten, so the other palette's saved bindings are
    // carried over even if nobody has asked for them yet.
    WriteKeyStrokes (*root, Tables());
    return WriteSettingsXmlFile (*root, KeyStrokeFile());
}

// Articulation index 40 gives ornament 4 (40 - 36); dynamics index 25 gives expression 4 (25 -
// 21). A negative index, or a dynamics index above 68, leaves command 0 and expression -1.
TKeyStrokeAction KeyStrokeAction (int palette, int index)
{
    TKeyStrokeAction a;
    if (index < 0)
        return a;
    if (palette == kKeysArticulations)
        a.command = index < kKeysFirstOrnament ? cmd::ArticulationPalette + index
                                               : cmd::OrnamentPalette + (index - kKeysFirstOrnament);
    else if (index < kKeysFirstExpression)
        a.command = cmd::LastPalette + index;
    else if (index <= kKeysLastExpression)
        a.expression = index - kKeysFirstExpression;
    return a;
}

namespace
{
constexpr int kCell = 30, kColumns = 10;

// The symbol grid of edit mode: two groups, each a title and its cells.
class CKeyStrokeDlg : public juce::Component
{
public:
    // The table is copied here, so edits stay in the dialog until the caller stores them. The two
    // set buttons are added hidden and appear in edit mode.
    explicit CKeyStrokeDlg (int p) : palette (p), table (KeyStrokeTableOf (p))
    {
        setWantsKeyboardFocus (true);
        editKeys.onClick = [this] { EnterEditMode(); };
        addAndMakeVisible (editKeys);
        for (auto* b : { &defaultSet, &finaleSet })
            addChildComponent (*b);
        defaultSet.onClick = [this] { LoadSet (false); };
        finaleSet.onClick = [this] { LoadSet (true); };
        setSize (340, 150);
        editKeys.setBounds ((getWidth() - 80) / 2, 60, 80, 21);
    }

    int Result() const { return result; }
    bool Changed() const { return changed; }

    // The groups: first symbol index and count of each.
    std::pair<int, int> Group (int g) const
    {
        if (palette == kKeysArticulations)
            return g == 0 ? std::pair { 0, 36 } : std::pair { kKeysFirstOrnament, 16 };
        // The cells stop at the end of the library: with 30 expressions loaded, the group has 30
        // cells, and it never has more than 48.
        const int expressions = std::min (kKeysLastExpression - kKeysFirstExpression + 1, GetExpressionCount());
        return g == 0 ? std::pair { 0, 21 } : std::pair { kKeysFirstExpression, expressions };
    }
    int GroupTop (int g) const
    {
        // Rounds the row count up: 21 dynamics need (21 + 9) / 10 = 3 rows, which puts the second
        // group at 70 + 90 + 30 = 190. The extra 30 leaves room for its title.
        const int rows0 = (Group (0).second + kColumns - 1) / kColumns;
        return g == 0 ? 70 : 70 + rows0 * kCell + 30;
    }
    juce::Rectangle<int> CellBounds (int index) const
    {
        for (int g = 0; g < 2; ++g)
        {
            const auto [first, count] = Group (g);
            if (index >= first && index < first + count)
            {
                // Articulation 33 lies in column 3 of row 3, so its cell starts at x 100, y 160.
                // An index outside both groups gets an empty rectangle.
                const int i = index - first;
                return { 10 + (i % kColumns) * kCell, GroupTop (g) + (i / kColumns) * kCell, kCell, kCell };
            }
        }
        return {};
    }
    // Hit testing goes through CellBounds(), the same rectangles that are painted, so the two
    // can't drift apart. Titles and gaps give -1.
    int CellAt (juce::Point<int> p) const
    {
        for (int g = 0; g < 2; ++g)
        {
            const auto [first, count] = Group (g);
            for (int i = first; i < first + count; ++i)
                if (CellBounds (i).contains (p))
                    return i;
        }
        return -1;
    }

    // A one-way switch; nothing in the dialog returns to select mode. The component is resized
    // before the buttons are placed, because their positions use the new width.
    void EnterEditMode()
    {
        editing = true;
        editKeys.setVisible (false);
        defaultSet.setVisible (true);
        finaleSet.setVisible (true);
        const int bottom = GroupTop (1) + ((Group (1).second + kColumns - 1) / kColumns) * kCell;
        setSize (kColumns * kCell + 20, bottom + 50);
        defaultSet.setBounds (getWidth() / 2 - 90, bottom + 14, 80, 22);
        finaleSet.setBounds (getWidth() / 2 + 10, bottom + 14, 80, 22);
        // The window doesn't follow from setSize() here, so its content size is set explicitly
        // once the component sits in a dialog window.
        if (auto* w = getTopLevelComponent(); w != nullptr && w != this)
            if (auto* dw = dynamic_cast<juce::DialogWindow*> (w))
                dw->setContentComponentSize (getWidth(), getHeight());
        // Takes the focus from the button just clicked, so that the next key reaches keyPressed().
        grabKeyboardFocus();
        repaint();
    }
    void LoadSet (bool finale)
    {
        // Replaces the whole working copy, including strokes typed since edit mode began.
        table = KeyStrokeSet (palette, finale);
        changed = true;
        repaint();
        grabKeyboardFocus();
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (13.0f);
        if (! editing)
        {
            g.drawText ("Enter a key stroke to select a symbol.", 0, 16, getWidth(), 20, juce::Justification::centred);
            return;
        }
        g.drawText ("Click on a cell and type a key to set it's key stroke.", 10, 6, getWidth() - 20, 18,
                    juce::Justification::centredLeft);
        g.drawText ("Press delete key or backspace to clear it's key stroke.", 10, 24, getWidth() - 20, 18,
                    juce::Justification::centredLeft);
        // Indexed directly by the palette value, which must be 0 or 1; RunKeyStrokeDialog() sees
        // to that.
        static const char* const titles[2][2] = { { "Dynamics", "Expressions" }, { "Articulations", "Ornaments" } };
        for (int grp = 0; grp < 2; ++grp)
        {
            g.setColour (findColour (juce::Label::textColourId));
            g.setFont (juce::Font (13.0f, juce::Font::bold));
            g.drawText (titles[palette][grp], 10, GroupTop (grp) - 20, 200, 18, juce::Justification::centredLeft);
            const auto [first, count] = Group (grp);
            for (int i = first; i < first + count; ++i)
                PaintCell (g, i);
        }
    }
    void PaintCell (juce::Graphics& g, int index)
    {
        const auto r = CellBounds (index);
        if (index == selected)
        {
            g.setColour (findColour (juce::TextEditor::highlightColourId));
            g.fillRect (r);
        }
        g.setColour (findColour (juce::Label::textColourId).withAlpha (0.4f));
        g.drawRect (r);
        g.setColour (findColour (juce::Label::textColourId));
        // The bottom of the cell is kept for the stroke's text, so the symbol gets 26 by 18 of the
        // 30 by 30 pixels.
        const auto cell = r.toFloat().reduced (2.0f).withTrimmedBottom (8.0f);
        if (palette == kKeysDynamics && index >= kKeysFirstExpression)
        {
            const int e = index - kKeysFirstExpression;
            const juce::String name = e < GetExpressionCount() ? GetExpressionDef (e).GetName() : juce::String();
            g.setFont (juce::Font (9.0f, juce::Font::italic));
            g.drawFittedText (name, cell.toNearestInt(), juce::Justification::centred, 2);
        }
        else
        {
            const int paletteId = palette == kKeysDynamics ? kPaletteDynamics
                                  : index < kKeysFirstOrnament ? kPaletteArticulations
                                                               : kPaletteOrnaments;
            // Ornament tools count from 0 again: index 38 draws ornament 2.
            const int tool = palette == kKeysArticulations && index >= kKeysFirstOrnament ? index - kKeysFirstOrnament : index;
            DrawPaletteGlyph (g, PaletteGlyphText (paletteId, tool), cell, 16.0f);
        }
        // The table may be shorter than the grid; cells past its end have no stroke to show.
        if ((size_t) index < table.size())
        {
            g.setFont (8.0f);
            g.drawText (KeyStrokeText (table[(size_t) index]), r.withTrimmedTop (r.getHeight() - 10),
                        juce::Justification::centred);
        }
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! editing)
            return;
        // A click outside the cells sets -1 and so clears the selection; keys typed after that
        // bind nothing.
        selected = CellAt (e.getPosition());
        grabKeyboardFocus();
        repaint();
    }

    // In select mode the first real key ends the dialog, bound or not. In edit mode keys go to the
    // selected cell until Escape closes the window.
    bool keyPressed (const juce::KeyPress& key) override
    {
        const int code = key.getKeyCode();
        // Escape, Delete and Backspace have their special meaning only without modifiers.
        // Ctrl+Delete, for instance, is bound like another stroke.
        const bool plain = ! key.getModifiers().isAnyModifierKeyDown();
        if (! editing)
        {
            if (code == juce::KeyPress::escapeKey && plain)
                return Finish (-1);
            if (IsModifierOnly (code))
                return true;
            return Finish (FindKeyStroke (table, KeyStrokeOf (key)));
        }
        // Escape closes the window but does not undo the edits: the caller checks Changed() apart
        // from the result and still saves them.
        if (code == juce::KeyPress::escapeKey && plain)
            return Finish (-1);
        if (selected < 0 || IsModifierOnly (code))
            return true;
        if (plain && (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey))
            SetKeyStroke (table, selected, {});
        else
            SetKeyStroke (table, selected, KeyStrokeOf (key));
        changed = true;
        repaint();
        return true;
    }

    static bool IsModifierOnly (int code) { return code == 0 || code > 0x10ffff; }

    // The symbol travels through Result(), not through the modal return value, which says only
    // whether there is one. It returns true so that keyPressed() can report the key as used.
    bool Finish (int r)
    {
        result = r;
        if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
            dw->exitModalState (r >= 0 ? 1 : 0);
        return true;
    }

    const int palette;
    TKeyStrokeTable table;
    bool editing = false, changed = false;
    int selected = -1, result = -1;
    juce::TextButton editKeys { "Edit Keys" }, defaultSet { "Default" }, finaleSet { "Finale" };
};
} // namespace

int RunKeyStrokeDialog (int palette)
{
    // Reduces the argument to one of the two known palettes before it is used as an array index.
    palette = palette == kKeysArticulations ? kKeysArticulations : kKeysDynamics;
    CKeyStrokeDlg dlg (palette);
    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = palette == kKeysDynamics ? "Dynamics and Expressions Palette" : "Articulations and Ornaments Palette";
    // The dialog is a local variable, so the window must not own or delete it. This works because
    // the modal loop below ends before the function returns.
    o.content.setNonOwned (&dlg);
    o.resizable = false;
#if JUCE_MODAL_LOOPS_PERMITTED
    RunModalKeepingKeys (o);
    if (dlg.Changed())
    {
        KeyStrokeTableOf (palette) = dlg.table;
        SaveKeyStrokeTables();
    }
    return dlg.Result();
#else
    // Without modal loops no window is opened, and the caller gets the same answer as for a
    // cancelled dialog.
    return -1;
#endif
}
} // namespace kantorel
