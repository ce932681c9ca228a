/*
 * Draws and hit-tests the style row, translates between style numbers 0 to 4 and tuplet flag bits,
 * and runs the tuplet dialog. The constructor fills the controls from the stored settings, or from
 * the item when one is edited. Confirming writes the style flags to the item and the whole choice
 * to ItemDialogs().settings.tuplet. RunTupletChoiceDialog reads its results back from those
 * settings, so they carry the outcome as well as the next run's defaults.
 */
#include "dialogs/TupletDlg.h"

#include "edit/ItemDialogs.h"
#include "items/Tuplet.h"
#include "widgets/Painters.h"
#include "widgets/Resources.h"
#include "widgets/Theme.h"

#include <algorithm>

namespace kantorel
{
// Style row ------------------------------------------------------------------------------

juce::Image TupletStylesImage()
{
    // Drawn here once and kept in the resource cache under its name.
    static const juce::String kName = "Tuplet_Styles_png";
    auto& cache = Resources().images;
    // An image already cached under this name is returned as it is, so the drawing below runs only
    // on a miss.
    if (auto it = cache.find (kName); it != cache.end())
        return it->second;
    juce::Image strip = juce::Image (juce::Image::ARGB, 24 * CStyleBtns::kStyles, 24, true);
    juce::Graphics g (strip);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (13.0f, juce::Font::bold));
    for (int i = 0; i < CStyleBtns::kStyles; ++i)
    {
        const float x = 24.0f * (float) i;
        g.drawText ("3", juce::Rectangle<float> (x, 0, 24, 12), juce::Justification::centred);
        juce::Path p;
        // The style numbering used throughout: 0 number alone, 1 curve, 2 broken curve, 3 bracket,
        // 4 broken bracket. TupletStyleFlags and TupletStyleOf must keep to the same order.
        const bool curve = i == 1 || i == 2, broken = i == 2 || i == 4;
        if (i == 0)
            continue;
        if (curve)
        {
            p.startNewSubPath (x + 2, 20);
            p.quadraticTo (x + 12, 8, x + 22, 20);
        }
        else
        {
            p.startNewSubPath (x + 2, 22);
            p.lineTo (x + 2, 16);
            p.lineTo (x + 22, 16);
            p.lineTo (x + 22, 22);
        }
        juce::Path stroke;
        juce::PathStrokeType (1.6f).createStrokedPath (stroke, p);
        // The clip exclusion has to be undone for each picture, or the gaps would pile up in the
        // graphics state. It is set after the number is drawn, so it cuts only the stroke.
        g.saveState();
        // A broken form leaves a gap under the number.
        if (broken)
            g.excludeClipRegion (juce::Rectangle<int> ((int) x + 8, 8, 8, 16));
        g.fillPath (stroke);
        g.restoreState();
    }
    cache[kName] = strip;
    return strip;
}

uint8_t TupletStyleFlags (int style, bool showSecond, uint8_t others)
{
    // Clears the four style bits first and leaves the other bits of others untouched. Style 4 with
    // showSecond then adds kHasBracket, kBreakIt and kShowSecond.
    uint8_t f = (uint8_t) (others & ~(CTuplet::kHasBracket | CTuplet::kHasSlur | CTuplet::kBreakIt | CTuplet::kShowSecond));
    if (style == 1 || style == 2)
        f |= CTuplet::kHasSlur;
    if (style == 3 || style == 4)
        f |= CTuplet::kHasBracket;
    if (style == 2 || style == 4)
        f |= CTuplet::kBreakIt;
    if (showSecond)
        f |= CTuplet::kShowSecond;
    return f;
}

int TupletStyleOf (uint8_t flags)
{
    const bool broken = (flags & CTuplet::kBreakIt) != 0;
    // The bracket is tested first, so it wins if both shape bits are set. kBreakIt without a shape
    // counts as style 0, and TupletStyleFlags would then drop that bit.
    if ((flags & CTuplet::kHasBracket) != 0)
        return broken ? 4 : 3;
    if ((flags & CTuplet::kHasSlur) != 0)
        return broken ? 2 : 1;
    return 0;
}

CStyleBtns::CStyleBtns() : CButton ("StyleBtns") {}

std::array<juce::Rectangle<int>, CStyleBtns::kStyles> CStyleBtns::CellRects (int width, int height)
{
    std::array<juce::Rectangle<int>, kStyles> r {};
    const int h = height;
    // Each cell overlaps its neighbour by one pixel, so the row is 5h - 4 wide. For 160 x 32, x0
    // is (160 - 160 + 5) / 2 = 2 and the cells start at 2, 33, 64, 95 and 126.
    const int x0 = (width - kStyles * h + kStyles) / 2;
    for (int i = 0; i < kStyles; ++i)
        r[(size_t) i] = {x0 + i * (h - 1), 0, h, h};
    return r;
}

int CStyleBtns::CellAt (juce::Point<int> p) const
{
    // The search runs from the left, so a click on a shared border column picks the left cell.
    // Before the first painting all cells are empty and the result is -1.
    for (int i = 0; i < kStyles; ++i)
        if (! cells[(size_t) i].isEmpty() && cells[(size_t) i].contains (p))
            return i;
    return -1;
}

int CStyleBtns::ClickAt (juce::Point<int> p)
{
    const int cell = CellAt (p);
    if (cell >= 0)
    {
        selected = cell;
        repaint();
    }
    return cell;
}

void CStyleBtns::paintButton (juce::Graphics& g, bool over, bool)
{
    cells = CellRects (getWidth(), getHeight());
    const auto strip = TupletStylesImage();
    for (int i = 0; i < kStyles; ++i)
    {
        const auto& r = cells[(size_t) i];
        DrawButtonFace (g, r.getX(), r.getY(), r.getWidth(), r.getHeight(), isEnabled(), i == selected, i == selected,
                        false, true, i > 0, i < kStyles - 1, over);
        // drawImage is called with its last argument true, which uses the strip's alpha as a mask
        // for the current colour. The black it was drawn in therefore never shows, and the
        // pictures follow the theme.
        g.setColour (i == selected ? ThemeColour (ThemeRole::LatchedText) : ThemeColour (ThemeRole::ControlText));
        if (strip.isValid())
            g.drawImage (strip, r.getX() + 4, r.getY() + 4, 24, 24, 24 * i, 0, 24, 24, true);
    }
}

void CStyleBtns::mouseUp (const juce::MouseEvent& e)
{
    // The selection changes before the base class handles the release, so a listener told of the
    // click already sees the new value.
    ClickAt (e.getPosition());
    CButton::mouseUp (e);
}

// Dialog ---------------------------------------------------------------------------------

CTupletDlg::CTupletDlg (CTuplet* edited) : CDialog (""), item (edited)
{
    const auto& d = ItemDialogs().settings.tuplet;
    SetDialogSize (330, item != nullptr ? 320 : 290);
    BuildControls();
    int top = d.top, bottom = d.bottom, style = d.style;
    bool withSecond = d.showSecond;
    if (item != nullptr)
    {
        top = item->tupletTop;
        bottom = item->tupletBot;
        style = TupletStyleOf (item->tupletFlags);
        withSecond = item->Has (CTuplet::kShowSecond);
    }
    AddGroupBox (&groups[0], {8, 10, 236, 106}, false, "Value");
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        const auto& p = kPresets[(size_t) i];
        // The presets fill two columns of three from top to bottom: index 4 lands at x = 16 + 104
        // = 120, y = 30 + 20 = 50.
        AddButton (&presets[(size_t) i], this, {16 + 104 * (i / 3), 30 + 20 * (i % 3), 100, 16}, true, p.name);
    }
    AddNumeric (&first, this, {16, 92, 40, 19}, true, false);
    first.SetRangeAndValue (std::clamp (top, 1, 99), 1, 99);
    AddStaticText (&inTheTimeOf, {62, 92, 90, 19}, true, "in the time of", juce::Justification::centred);
    AddNumeric (&second, this, {158, 92, 40, 19}, true, false);
    second.SetRangeAndValue (std::clamp (bottom, 1, 99), 1, 99);
    int y = 124;
    if (item == nullptr)
    {
        AddButton (&changeDurations, this, {16, 124, 240, 16}, true, "Change playback durations");
        changeDurations.setToggleState (d.changeDurations, juce::dontSendNotification);
        y = 148;
    }
    AddGroupBox (&groups[1], {8, y, 236, 96}, false, "Style");
    AddChild (&styles, 8 + (236 - 160) / 2, y + 22, 160, 32);
    styles.addListener (this);
    styles.selected = std::clamp (style, 0, CStyleBtns::kStyles - 1);
    AddButton (&showSecond, this, {16, y + 64, 200, 16}, true, "Show 2nd number");
    showSecond.setToggleState (withSecond, juce::dontSendNotification);
    if (item != nullptr)
    {
        AddButton (&changeAll, this, {16, y + 104, 260, 16}, true, "Change all tuplets to this style");
        changeAll.setToggleState (false, juce::dontSendNotification);
    }
    // Must come after both counts are set, since the matching preset is found by comparing them.
    ShowPreset();
}

void CTupletDlg::ShowPreset()
{
    // Every button is set, so a pair such as 5 and 3 that matches no preset leaves all of them
    // off.
    for (size_t i = 0; i < presets.size(); ++i)
        presets[i].setToggleState (first.GetValue() == kPresets[i].top && second.GetValue() == kPresets[i].bottom,
                                   juce::dontSendNotification);
}

void CTupletDlg::labelTextChanged (juce::Label* label)
{
    if (label == &first || label == &second)
        ShowPreset();
}

void CTupletDlg::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (button == &presets[i])
        {
            // A preset click only fills in the counts; the dialog stays open.
            first.SetValue (kPresets[i].top);
            second.SetValue (kPresets[i].bottom);
            ShowPreset();
            return;
        }
    // The row has already taken its selection in mouseUp, so its click needs nothing more.
    if (button == &styles)
        return;
    if (button == &doneButton)
    {
        const int style = std::clamp (styles.selected, 0, CStyleBtns::kStyles - 1);
        // The item receives only its style flags here; the counts go to the settings below.
        if (item != nullptr)
            item->tupletFlags = TupletStyleFlags (style, showSecond.getToggleState(), item->tupletFlags);
        auto& d = ItemDialogs().settings.tuplet;
        d.style = style;
        d.top = first.GetValue();
        d.bottom = second.GetValue();
        d.showSecond = showSecond.getToggleState();
        // A box that was not added for this kind of run is stored as off.
        d.changeDurations = item == nullptr && changeDurations.getToggleState();
        d.changeAll = item != nullptr && changeAll.getToggleState();
        EndModal (1);
        return;
    }
    CDialog::buttonClicked (button);
}

bool CTupletDlg::Run (juce::Rectangle<int> itemRect, const juce::Point<int>* at)
{
    // A set run member in ItemDialogs() takes precedence over the point, even when itemRect is
    // empty.
    if (ItemDialogs().run || itemRect.getWidth() >= 1)
        return RunItemDialog (*this, "Set Tuplet", itemRect) > 0;
    if (at != nullptr)
        return RunAtPoint ("Set Tuplet", *at) > 0;
    return RunWithTitle ("Set Tuplet") > 0;
}

bool RunTupletChoiceDialog (int& top, int& bottom, uint8_t& display, bool& applyToAll, bool editing,
                            juce::Rectangle<int> beside)
{
    // The dialog edits this local item, so cancelling leaves the caller's values alone. For a new
    // tuplet no item is passed, and the controls start from the stored settings instead of top and
    // bottom.
    CTuplet shown {};
    shown.tupletTop = (uint8_t) std::clamp (top, 1, 99);
    shown.tupletBot = (uint8_t) std::clamp (bottom, 1, 99);
    shown.tupletFlags = (uint8_t) (display & 0x0f);
    CTupletDlg dialog (editing ? &shown : nullptr);
    if (! dialog.Run (beside, nullptr))
        return false;
    const auto& d = ItemDialogs().settings.tuplet;
    top = d.top;
    bottom = d.bottom;
    display = (uint8_t) (TupletStyleFlags (d.style, d.showSecond, 0) & 0x0f);
    applyToAll = editing && d.changeAll;
    return true;
}
} // namespace kantorel
