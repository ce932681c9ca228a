/*
 * Runs the text page of the tool panel, where a press on a kind row or list cell sets up what the
 * next click or drop on the score inserts. SetTextType switches the kind, shows the controls that
 * belong to it and publishes tool and variant to the shared ToolState. A press in a list records
 * the selection and fills the shared DraggedExpression, which mouseDrag then turns into a drag
 * picture. Font changes run through FontOfKind, FontFromRows and ApplyFont into the shown score's
 * font set. The list's geometry is worked out in both paint and ListCellAt, so the two have to
 * change together.
 */
#include "panels/TextPanel.h"

#include "edit/ScoreContextCommands.h"

#include "items/ExpressionLibrary.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/InsertItemTask.h"
#include "panels/PaletteCommands.h"
#include "settings/AppearancePrefs.h"
#include "settings/FontTable.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"

#include <cstring>

namespace kantorel
{
// The order matters: the index is the cell number in the list and the input of ExtractionCode,
// whose arithmetic relies on "unison" and "tutti" being entries 1 and 2.
const char* const ExtractionTexts[10] = { "divisi", "unison", "tutti", "solo", "a1", "a2", "a3", "a4", "a5", "a6" };

int ExtractionCode (int index)
{
    // An index outside the table is pulled to its nearest end, so 12 is treated as 9.
    index = juce::jlimit (0, 9, index);
    // From "tutti" on the code lags the index by one: index 2 gives 1, the same as "unison", index
    // 3 ("solo") gives 2 and index 9 ("a6") gives 8.
    return index >= 2 ? index - 1 : index;
}

TExprDefinition ExtractionDefinition (int index)
{
    TExprDefinition def;
    // The defaults go in first, because the name and the extraction code set below must survive
    // them.
    InitExpressionDef (def);
    def.SetName (ExtractionTexts[juce::jlimit (0, 9, index)]);
    def.extract = (uint8_t) ExtractionCode (index);
    return def;
}

int ListCellAt (juce::Point<int> p, int width, int top, int cellHeight, int count)
{
    // The 18 pixels are the side margins. The division drops the remainder: a width of 248 gives
    // cells of 76, and left becomes (248 - 228) / 2 = 10.
    const int cellW = (width - 18) / 3;
    // Guards the two divisions below against a zero cell size, which a very narrow page would
    // produce.
    if (cellW <= 0 || cellHeight <= 0 || count <= 0)
        return -1;
    const int left = (width - 3 * cellW) / 2;
    // Points left of or above the grid are refused here, because integer division rounds toward
    // zero and would otherwise count a point just above the list as row 0.
    if (p.x < left || p.x >= left + 3 * cellW || p.y < top)
        return -1;
    // Cells run row by row. With left 10, cell width 76, top 280 and height 20, the point (100,
    // 305) is in row 1, column 1, hence cell 4. The blank places after the last entry give -1.
    const int cell = (p.y - top) / cellHeight * 3 + (p.x - left) / cellW;
    return cell < count ? cell : -1;
}

// The cell is scaled to the page's zoom first, and the font then grows by the same ratio as the
// picture's height: a cell 20 high that becomes 30 draws its text at 1.5 times the font's height.
juce::Image ExpressionDragPicture (const TExprDefinition& def, int cellWidth, int cellHeight)
{
    cellWidth = juce::jmax (1, cellWidth);
    cellHeight = juce::jmax (1, cellHeight);
    const auto frame = CScore::ZoomRect ({0, 0, cellWidth, cellHeight});
    // An image needs at least one pixel each way, however small the zoom makes the frame. It
    // starts out cleared, so the black text lies on a transparent ground.
    juce::Image picture (juce::Image::ARGB, juce::jmax (1, frame.getWidth()), juce::jmax (1, frame.getHeight()), true);
    juce::Graphics g (picture);
    g.setColour (juce::Colours::black);
    auto font = MakeFont (def.font);
    g.setFont (font.withHeight (font.getHeight() * (float) picture.getHeight() / (float) cellHeight));
    g.drawFittedText (def.GetName(), picture.getBounds(), juce::Justification::centredLeft, 1, 0.7f);
    return picture;
}

// Hands out a reference to one shared slot in Panels(), so each press in a list replaces what the
// previous one left there.
TExprDefinition& DraggedExpression()
{
    return Panels().draggedExpression;
}

namespace
{
const char* const kKindNames[6] = { "Measure", "System", "Rehearsal", "Page", "Expression", "Part Extraction" };
CScore* ShownScore()
{
    return Model().shownScore;
}
} // namespace

CTextPanel::CTextPanel()
{
    setName ("Text Page");
    for (auto* b : { &insertButton, &deleteButton, &editButton, &fontButton, &replaceButton })
    {
        // addChildComponent leaves the controls hidden; the SetTextType call at the end shows the
        // ones the first kind needs.
        addChildComponent (*b);
        b->addListener (this);
    }
    FillFontBoxes (sizeBox, styleBox, *this);
    addChildComponent (sizeBox);
    addChildComponent (styleBox);
    setSize (248, 620);
    // This also writes tool 0 and variant 0 to ToolState, so building the page changes the shared
    // tool choice.
    SetTextType (0);
}

int CTextPanel::CellHeight() const
{
    return Prefs().LargeTools ? 24 : 20;
}

// Kinds 0 to 3 have a font slot each, and part extraction (5) borrows slot 0, the measure text's.
// The shown score's font wins over the preferences. Expressions carry their own fonts, so kind 4
// gets the font table's default.
TFontDesc CTextPanel::FontOfKind (int k) const
{
    if (k == 4)
        return FontTable().defaultTextFont;
    const int slot = k == 5 ? 0 : juce::jlimit (0, 3, k);
    if (auto* s = ShownScore())
        return s->GetScoreFont (TextKindFontSlot (slot));
    return Prefs().DefaultFonts[slot];
}

void CTextPanel::ApplyFont (const TFontDesc& f)
{
    // The expression kind has no slot in the score's font set.
    if (kind == 4)
        return;
    const int slot = kind == 5 ? 0 : kind;
    if (auto* s = ShownScore())
        s->SetScoreFont (TextKindFontSlot (slot), f);
    // The rows are read back through FontOfKind, so they show the stored font rather than the one
    // just passed in.
    ShowFont();
}

void FillFontBoxes (juce::ComboBox& size, juce::ComboBox& style, juce::ComboBox::Listener& listener)
{
    // The item id is the point size itself, so getSelectedId needs no translation. JUCE keeps id 0
    // for "nothing selected".
    for (int s = 6; s <= 72; ++s)
        size.addItem (juce::String (s), s);
    style.addItemList ({ "Regular", "Bold", "Italic", "Bold Italic" }, 1);
    size.addListener (&listener);
    style.addListener (&listener);
}

// Both boxes are set without notification; otherwise showing a font would call comboBoxChanged and
// apply that font again. Sizes and styles outside the boxes' items are clamped to the nearest one.
void ShowFontInRows (const TFontDesc& f, juce::Button& family, juce::ComboBox& size, juce::ComboBox& style)
{
    family.setButtonText (GetFontFamilyName (f.family));
    size.setSelectedId (juce::jlimit (6, 72, (int) f.size), juce::dontSendNotification);
    style.setSelectedItemIndex (juce::jlimit (0, 3, (int) f.style), juce::dontSendNotification);
}

// Changes a single field of f, the one whose box reported, so the caller has to pass in the
// current font for the others to be kept.
bool FontFromRows (const juce::ComboBox* changed, const juce::ComboBox& size, const juce::ComboBox& style, TFontDesc& f)
{
    if (changed == &size && size.getSelectedId() > 0)
        f.size = (int16_t) juce::jlimit (6, 72, size.getSelectedId());
    else if (changed == &style && style.getSelectedItemIndex() >= 0)
        f.style = (uint8_t) style.getSelectedItemIndex();
    else
        return false;
    return true;
}

void CTextPanel::ShowFont()
{
    ShowFontInRows (FontOfKind (kind), fontButton, sizeBox, styleBox);
    repaint();
}

// A kind outside 0 to 5 leaves the choice alone and merely refreshes the font rows. The font
// controls belong to kinds 0 to 3 and the library buttons to kind 4, while part extraction shows
// neither group.
void CTextPanel::SetTextType (int k)
{
    if (k >= 0 && k <= 5)
    {
        kind = k;
        // The expressions page opens with its first entry chosen, its buttons to match.
        if (k == 4 && exprSelection < 0 && GetExpressionCount() > 0)
            exprSelection = 0;
        auto& tools = ToolState();
        tools.tool = k;
        // A selection of -1 is published as 0, so the tool state holds a usable entry before
        // anything has been clicked.
        tools.variant = k == 4 ? juce::jmax (0, exprSelection) : juce::jmax (0, extractSelection);
        const bool fonts = k < 4, exprs = k == 4;
        for (auto* c : std::initializer_list<juce::Component*> { &fontButton, &sizeBox, &styleBox, &replaceButton })
            c->setVisible (fonts);
        for (auto* c : { &insertButton, &deleteButton, &editButton })
            c->setVisible (exprs);
        UpdateDeleteButton();
        resized();
    }
    ShowFont();
}

void CTextPanel::SetActive (bool active)
{
    // Leaving the page needs no work; entering it starts text entry again with the kind and
    // selection last used here.
    if (! active)
        return;
    StartEntryPage (kEntryText, kind, kind == 5 ? juce::jmax (0, extractSelection) : juce::jmax (0, exprSelection));
}

void CTextPanel::UpdateDeleteButton()
{
    const int n = GetExpressionCount();
    // Entries flagged as default cannot be deleted, and DeleteExpression tests the same condition
    // again. The range test comes first because the selection may be -1 or beyond a list that has
    // shrunk.
    deleteButton.setEnabled (exprSelection >= 0 && exprSelection < n && GetExpressionDef (exprSelection).isDefault == 0);
}

void CTextPanel::InsertExpression()
{
    // A cancelled editor gives -1 and so drops the selection; the next paint of the expressions
    // page then chooses entry 0.
    exprSelection = editExpression ? editExpression (-1) : -1;
    UpdateDeleteButton();
    resized();
    repaint();
}

void CTextPanel::DeleteExpression()
{
    const int n = GetExpressionCount();
    if (exprSelection < 0 || exprSelection >= n || GetExpressionDef (exprSelection).isDefault != 0)
        return;
    // Without an ask hook the removal goes ahead unasked.
    if (ask && ! ask ("Remove Expression", "Are you sure you want to remove the expression?"))
        return;
    // The removal is saved at once: otherwise the next start would bring the entry back.
    RemoveExpressionDef (exprSelection);
    SaveUserExpressions();
    // The selection steps back by one, so removing entry 5 selects entry 4. After removing entry 0
    // it stays at 0, on whichever entry is then first.
    if (exprSelection > 0)
        --exprSelection;
    ToolState().variant = exprSelection;
    UpdateDeleteButton();
    resized();
    repaint();
}

void CTextPanel::ReplaceFontInScore()
{
    // Every text of the kind in the score takes the kind's font (extraction texts are
    // measure texts; expressions carry their own fonts).
    auto* s = ShownScore();
    if (s == nullptr || kind == 4)
        return;
    // The view is refreshed only when ChangeTextFont reports a change.
    if (ChangeTextFont (*s, kind == 5 ? 0 : kind, FontOfKind (kind)))
        if (auto& refresh = Panels().services.refreshScore)
            refresh();
}

void CTextPanel::EditExpression()
{
    if (! editExpression)
        return;
    const int r = editExpression (exprSelection);
    // Unlike InsertExpression, a cancelled edit keeps the old selection.
    if (r >= 0)
        exprSelection = r;
    UpdateDeleteButton();
    repaint();
}

void CTextPanel::resized()
{
    // The library buttons are centred at one, three and five sixths of the width, at x 11, 94 and
    // 176 on a page 248 wide. The font rows sit beside the "Font:" and "Size:" labels that paint
    // draws at the same offsets from ListTop().
    const int w = getWidth();
    insertButton.setBounds (w / 6 - 30, ListTop() - 28, 60, 20);
    deleteButton.setBounds (w / 2 - 30, ListTop() - 28, 60, 20);
    editButton.setBounds (5 * w / 6 - 30, ListTop() - 28, 60, 20);
    fontButton.setBounds (62, ListTop() + 60, w - 80, 20);
    sizeBox.setBounds (62, ListTop() + 90, 60, 20);
    styleBox.setBounds (130, ListTop() + 90, w - 148, 20);
    replaceButton.setBounds (w / 2 - 60, ListTop() + 122, 120, 21);
}

void CTextPanel::paint (juce::Graphics& g)
{
    const auto base = findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (base);
    const auto text = base.contrasting (0.8f);
    const auto select = juce::Colour (0xff3a7bd5);
    const auto section = [&] (juce::Rectangle<int> r, const juce::String& title)
    {
        g.setColour (text.withAlpha (0.4f));
        g.drawRoundedRectangle (r.toFloat(), 4.0f, 1.0f);
        g.setColour (text);
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        g.drawText (title, r.getX() + 8, r.getY() + 2, r.getWidth() - 16, 18, juce::Justification::centredLeft);
    };
    section ({ 8, 8, getWidth() - 16, 206 }, "Text Type");
    for (int i = 0; i < 6; ++i)
    {
        const auto r = KindRow (i).toFloat();
        if (i == kind)
        {
            g.setGradientFill (juce::ColourGradient (select, 0, r.getY() - 2, select.brighter (0.4f), 0, r.getY() + 15, false));
            g.fillRoundedRectangle (r, 4.0f);
        }
        else
        {
            g.setColour (base.brighter (0.1f));
            g.fillRoundedRectangle (r, 4.0f);
        }
        g.setColour (text.withAlpha (0.5f));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
        g.setColour (i == kind ? juce::Colours::white : text);
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        g.drawFittedText (kKindNames[i], KindRow (i).reduced (6, 0), juce::Justification::centredLeft, 1, 0.7f);
    }
    const int top = ListTop();
    const int w = getWidth();
    // The same geometry as in ListCellAt; a change here alone would make clicks land on other
    // cells than the ones drawn.
    const int cellW = (w - 18) / 3, left = (w - 3 * cellW) / 2, cellH = CellHeight();
    const auto grid = [&] (int count, int selected, const std::function<void (int, juce::Rectangle<int>)>& drawText)
    {
        for (int i = 0; i < count; ++i)
        {
            const juce::Rectangle<int> r (left + cellW * (i % 3), top + cellH * (i / 3), cellW, cellH);
            if (i == selected)
            {
                g.setGradientFill (juce::ColourGradient (select, 0, (float) r.getY() - 2, select.brighter (0.4f), 0,
                                                         (float) r.getBottom(), false));
                g.fillRect (r);
            }
            else
            {
                g.setColour (base.brighter (0.1f));
                g.fillRect (r);
            }
            g.setColour (text.withAlpha (0.5f));
            g.drawRect (r);
            g.setColour (i == selected ? juce::Colours::white : text);
            drawText (i, r.withTrimmedLeft (3).withTrimmedRight (3));
        }
    };
    if (kind == 4)
    {
        const int n = GetExpressionCount();
        // (n + 2) / 3 rounds the rows up: ten entries take four rows, so with cells 20 high the
        // frame is 80 + 64 = 144 high. It starts 56 above the list to take in the title and the
        // buttons.
        section ({ 8, top - 56, w - 16, cellH * ((n + 2) / 3) + 64 }, "Expressions");
        // Painting also settles a missing selection, so that the highlighted cell and the
        // published variant agree.
        if (exprSelection < 0 && n > 0)
        {
            exprSelection = 0;
            ToolState().variant = 0;
        }
        grid (n, exprSelection,
              [&] (int i, juce::Rectangle<int> r)
              {
                  const auto def = GetExpressionDef (i);
                  auto f = def.font;
                  // The size is limited in a local copy to fit the cell; the library entry keeps
                  // its own.
                  f.size = (int16_t) juce::jlimit (6, 14, (int) f.size);
                  g.setFont (MakeFont (f));
                  g.drawFittedText (def.GetName(), r, juce::Justification::centred, 1, 0.7f);
              });
    }
    else if (kind == 5)
    {
        // Ten texts fill four rows, 96 pixels with large tools and 80 without, and either frame
        // height leaves room for them below the title.
        section ({ 8, top - 28, w - 16, Prefs().LargeTools ? 130 : 118 }, "Part Extraction Text");
        if (extractSelection < 0)
            extractSelection = 0;
        grid (10, extractSelection,
              [&] (int i, juce::Rectangle<int> r)
              {
                  g.setFont (juce::Font (13.0f, juce::Font::italic));
                  g.drawFittedText (ExtractionTexts[i], r, juce::Justification::centred, 1, 0.7f);
              });
    }
    else
    {
        section ({ 8, top - 28, w - 16, 210 }, "Text Font");
        const juce::Rectangle<int> preview (18, top, w - 36, 50);
        g.setColour (base.brighter (0.1f));
        g.fillRect (preview);
        g.setColour (text.withAlpha (0.5f));
        g.drawRect (preview);
        const auto f = FontOfKind (kind);
        g.setColour (text);
        g.setFont (MakeFont (f));
        g.drawFittedText (GetFontFamilyName (f.family), preview.reduced (2), juce::Justification::centred, 1, 0.7f);
        g.setFont (UIFont (13.0f));
        g.drawText ("Font:", 10, top + 60, 50, 20, juce::Justification::centredRight);
        g.drawText ("Size:", 10, top + 90, 50, 20, juce::Justification::centredRight);
    }
}

void CTextPanel::mouseDown (const juce::MouseEvent& e)
{
    // The press position is kept because mouseDrag has to know which cell the drag began in, not
    // where the pointer has got to.
    pressAt = e.getPosition();
    dragStarted = false;
    for (int i = 0; i < 6; ++i)
        if (KindRow (i).contains (e.getPosition()))
        {
            SetTextType (i);
            SetEditTool (kModeInsert, -1);
            if (auto& open = Panels().services.openToolPanel)
                open();
            // The palette is published after the hook has run, so text entry has the last word
            // whatever opening the panel did.
            ToolState().palette = kEntryText;
            repaint();
            return;
        }
    if (kind != 4 && kind != 5)
        return;
    const int count = kind == 4 ? GetExpressionCount() : 10;
    if (kind == 4)
        ToolState().tool = 4;
    // Uses the same count and cell height as the drawing, so a press beside the list changes no
    // selection.
    const int cell = ListCellAt (e.getPosition(), getWidth(), ListTop(), CellHeight(), count);
    if (cell < 0)
        return;
    auto& tools = ToolState();
    tools.variant = cell;
    SetEditTool (kModeInsert, -1);
    tools.palette = kEntryText;
    if (kind == 4)
    {
        exprSelection = cell;
        if (e.getNumberOfClicks() >= 2)
            EditExpression();
        else
        {
            UpdateDeleteButton();
            // The entry is loaded at the press, because a drag that follows takes its picture and
            // its content from this slot.
            LibraryExpressionAt (cell, DraggedExpression());
        }
    }
    else
    {
        extractSelection = cell;
        DraggedExpression() = ExtractionDefinition (cell);
        tools.text = ExtractionTexts[cell];
    }
    repaint();
}

void CTextPanel::mouseDrag (const juce::MouseEvent& e)
{
    auto& p = Panels();
    // The modifier keys are recorded before the early returns, so they stay current while a drag
    // is already under way.
    p.shift = e.mods.isShiftDown();
    p.alt = e.mods.isAltDown();
    p.ctrl = e.mods.isCtrlDown();
    if (dragStarted || (kind != 4 && kind != 5))
        return;
    const int count = kind == 4 ? GetExpressionCount() : 10;
    if (ListCellAt (pressAt, getWidth(), ListTop(), CellHeight(), count) < 0)
        return;
    // An expression has to be pulled at least 11 pixels, which keeps a slightly shaky click or
    // double click from becoming a drag. Extraction texts have no such threshold.
    if (kind == 4 && juce::roundToInt (e.getDistanceFromDragStart()) < 11)
        return;
    // Set before the drag starts, so one press begins at most one drag; mouseDown clears it.
    dragStarted = true;
    const auto picture = ExpressionDragPicture (DraggedExpression(), (getWidth() - 18) / 3, CellHeight());
    // The window's drag container holds both this page and the page view.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging ("ExprDrop", this, juce::ScaledImage (picture));
}

void CTextPanel::buttonClicked (juce::Button* b)
{
    if (b == &insertButton)
        InsertExpression();
    else if (b == &deleteButton)
        DeleteExpression();
    else if (b == &editButton)
        EditExpression();
    else if (b == &replaceButton)
        ReplaceFontInScore();
    else if (b == &fontButton)
    {
        if (auto& choose = Panels().services.chooseFont)
        {
            // The chooser works on a copy, which is applied only if the choice was accepted.
            auto f = FontOfKind (kind);
            if (choose (f, &fontButton))
                ApplyFont (f);
        }
    }
}

void CTextPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (auto f = FontOfKind (kind); FontFromRows (box, sizeBox, styleBox, f))
        ApplyFont (f);
}
} // namespace kantorel
