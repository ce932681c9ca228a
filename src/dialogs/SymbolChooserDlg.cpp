#include "dialogs/SymbolChooserDlg.h"

#include "platform/GlyphCoverage.h"
#include "settings/FontTable.h"
#include "widgets/ModalFocus.h"

namespace kantorel
{
std::vector<int> SymbolChooserCodes (const std::vector<uint32_t>& coverage)
{
    std::vector<int> out;
    out.reserve (coverage.size());
    for (uint32_t c : coverage)
    {
        if (c >= 61440)
            break;
        const bool control = c < 32 || (c >= 0x7f && c < 0xa0);
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (! control && ! surrogate)
            out.push_back ((int) c);
    }
    return out;
}

std::vector<int> SymbolChooserCodes (const TFontDesc& font)
{
    const auto family = GetFontFamilyName (font.family);
    auto coverage = platform::bundledFontCodePoints (family);
    if (coverage.empty())
        coverage = platform::installedFontCodePoints (family, (font.style & TFontDesc::kBold) != 0,
                                                      (font.style & TFontDesc::kItalic) != 0);
    return SymbolChooserCodes (coverage);
}

namespace
{
class CSymbolGrid : public juce::Component
{
public:
    int columns = 10, cellW = 70, cellH = 90;
    bool removeCell = false;
    std::vector<int> codes;
    juce::Font font;
    int selected = 0;
    std::function<void()> onDouble;

    void Fill (const TFontDesc& desc)
    {
        font = MakeFont (desc);
        codes = SymbolChooserCodes (desc);
        setSize (columns * cellW, ((int) codes.size() + columns - 1) / columns * cellH);
        repaint();
    }
    int CodeAt (juce::Point<int> p) const
    {
        const int i = p.y / cellH * columns + p.x / cellW;
        return p.x >= 0 && p.x < columns * cellW && i >= 0 && i < (int) codes.size() ? codes[(size_t) i] : -1;
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        const auto clip = g.getClipBounds();
        for (int i = 0; i < (int) codes.size(); ++i)
        {
            const juce::Rectangle<int> r (i % columns * cellW, i / columns * cellH, cellW, cellH);
            if (! r.intersects (clip))
                continue;
            const bool on = codes[(size_t) i] == selected;
            if (on)
            {
                g.setColour (juce::Colour (0xff3a7bd5));
                g.fillRect (r);
            }
            g.setColour (juce::Colours::lightgrey);
            g.drawLine ((float) r.getRight() - 1, (float) r.getY(), (float) r.getRight() - 1, (float) r.getBottom());
            g.drawLine ((float) r.getX(), (float) r.getBottom() - 1, (float) r.getRight(), (float) r.getBottom() - 1);
            g.setColour (on ? juce::Colours::white : juce::Colours::black);
            g.setFont (12.0f);
            g.drawText (juce::String (codes[(size_t) i]), r.getX(), r.getY(), cellW - 4, 12, juce::Justification::right);
            g.setFont (font);
            g.drawText (juce::String::charToString ((juce::juce_wchar) codes[(size_t) i]), r.getX(),
                        r.getY() + (int) (cellH * 0.75f) - (int) font.getAscent(), cellW, (int) font.getHeight(),
                        juce::Justification::centredTop);
            if (removeCell && codes[(size_t) i] == 32)
            {
                g.setFont (12.0f);
                g.drawText ("Remove", r.getX(), r.getY() + 62, cellW, 14, juce::Justification::centred);
            }
        }
    }
    void mouseDown (const juce::MouseEvent& e) override
    {
        const int c = CodeAt (e.getPosition());
        if (c < 0)
            return;
        selected = c;
        repaint();
        if (e.getNumberOfClicks() >= 2 && onDouble)
            onDouble();
    }
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::deleteKey)
        {
            selected = 0;
            repaint();
            return true;
        }
        const int code = key.getKeyCode();
        return code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey
               || code == juce::KeyPress::downKey;
    }
};

class CPickSymbolDlg : public juce::Component
{
public:
    CPickSymbolDlg (const TFontDesc& f, int symbol, bool insert) : desc (f)
    {
        grid.columns = insert ? 10 : 8;
        grid.cellW = insert ? 70 : 80;
        grid.cellH = insert ? 90 : 120;
        grid.removeCell = ! insert;
        grid.selected = symbol;
        grid.onDouble = [this] { Finish (1); };
        const int w = grid.columns * grid.cellW;
        family.setButtonText (GetFontFamilyName (desc.family));
        family.onClick = [this] { ChooseFamily(); };
        for (int s = 8; s <= 72; ++s)
            size.addItem (juce::String (s), s);
        size.setSelectedId (juce::jlimit (8, 72, (int) desc.size), juce::dontSendNotification);
        size.onChange = [this] { desc.size = (int16_t) juce::jlimit (8, 72, size.getSelectedId()); grid.Fill (desc); };
        style.addItemList ({ "Regular", "Bold", "Italic", "Bold Italic" }, 1);
        style.setSelectedItemIndex (desc.style & 3, juce::dontSendNotification);
        style.onChange = [this] { desc.style = (uint8_t) juce::jmax (0, style.getSelectedItemIndex()); grid.Fill (desc); };
        addAndMakeVisible (family);
        addAndMakeVisible (size);
        if (insert)
            addAndMakeVisible (style);
        family.setBounds (60, 10, 180, 20);
        size.setBounds (290, 10, 60, 20);
        style.setBounds (400, 10, 100, 20);
        view.setViewedComponent (&grid, false);
        view.setScrollBarsShown (true, false);
        view.setBounds (16, 100, w + 12, 360);
        addAndMakeVisible (view);
        ok.onClick = [this] { Finish (1); };
        cancel.onClick = [this] { Finish (0); };
        addAndMakeVisible (ok);
        addAndMakeVisible (cancel);
        ok.setBounds (w - 100, 480, 50, 24);
        cancel.setBounds (w - 40, 480, 60, 24);
        setSize (w + 80, 530);
        grid.Fill (desc);
    }
    ~CPickSymbolDlg() override { view.setViewedComponent (nullptr, false); }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (findColour (juce::Label::textColourId));
        g.drawText ("Font:", 10, 10, 46, 20, juce::Justification::centredRight);
        g.drawText ("Size:", 246, 10, 40, 20, juce::Justification::centredRight);
        if (style.isVisible())
            g.drawText ("Style:", 354, 10, 44, 20, juce::Justification::centredRight);
        g.drawRect (view.getBounds().expanded (2));
    }
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::returnKey)
            Finish (1);
        else if (key == juce::KeyPress::escapeKey)
            Finish (0);
        else
            return grid.keyPressed (key);
        return true;
    }
    void ChooseFamily()
    {
        juce::PopupMenu menu;
        const auto& names = FontTable().families;
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, names[i], true, i == desc.family);
        const int chosen = menu.showAt (&family);
        if (chosen <= 0)
            return;
        desc.family = (int16_t) (chosen - 1);
        family.setButtonText (GetFontFamilyName (desc.family));
        grid.Fill (desc);
    }
    void Finish (int r)
    {
        if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
            dw->exitModalState (r);
    }
    TFontDesc desc;
    CSymbolGrid grid;
    juce::Viewport view;
    juce::TextButton family, ok { "OK" }, cancel { "Cancel" };
    juce::ComboBox size, style;
};
} // namespace

bool ChooseSymbol (TFontDesc& font, int& symbol, bool insertMode)
{
    CPickSymbolDlg dlg (font, symbol, insertMode);
    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = "Choose Symbol";
    o.content.setNonOwned (&dlg);
    o.resizable = false;
#if JUCE_MODAL_LOOPS_PERMITTED
    if (RunModalKeepingKeys (o) != 1)
        return false;
    font = dlg.desc;
    symbol = dlg.grid.selected;
    return true;
#else
    return false;
#endif
}
} // namespace kantorel
