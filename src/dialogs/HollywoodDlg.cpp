#include "dialogs/HollywoodDlg.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
int HollywoodFieldValue (int field, int typed)
{
    return juce::jlimit (field == 0 ? 0 : -400, 400, typed);
}

namespace
{
class CHollywoodDlg : public juce::Component
{
public:
    explicit CHollywoodDlg (const THollywoodLines& l) : lines (l)
    {
        const int16_t values[5] = { lines.lineWidth, lines.lineXOffset, lines.lineYOffset, lines.topGap, lines.bottomGap };
        const int xs[5] = { 170, 170, 216, 170, 216 };
        const int ys[5] = { 40, 66, 66, 92, 92 };
        for (int i = 0; i < 5; ++i)
        {
            auto& f = fields[i];
            f.setInputRestrictions (5, "-0123456789");
            f.setText (juce::String (values[i]), false);
            f.setBounds (xs[i], ys[i], 40, 20);
            addAndMakeVisible (f);
        }
        done.onClick = [this] { Finish (1); };
        cancel.onClick = [this] { Finish (0); };
        done.setBounds (200, 130, 70, 24);
        cancel.setBounds (120, 130, 70, 24);
        addAndMakeVisible (done);
        addAndMakeVisible (cancel);
        setSize (290, 168);
    }
    THollywoodLines Read() const
    {
        int16_t* targets[5] = { nullptr };
        THollywoodLines out = lines;
        targets[0] = &out.lineWidth;
        targets[1] = &out.lineXOffset;
        targets[2] = &out.lineYOffset;
        targets[3] = &out.topGap;
        targets[4] = &out.bottomGap;
        for (int i = 0; i < 5; ++i)
            *targets[i] = (int16_t) HollywoodFieldValue (i, fields[i].getText().getIntValue());
        return out;
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (13.0f);
        g.drawText ("(All values are in 1/4 points)", 16, 12, 260, 20, juce::Justification::centredLeft);
        g.drawText ("Line thickness", 16, 40, 150, 20, juce::Justification::centredLeft);
        g.drawText ("X and Y Offsets", 16, 66, 150, 20, juce::Justification::centredLeft);
        g.drawText ("Meter Character Gaps", 16, 92, 150, 20, juce::Justification::centredLeft);
    }
    void Finish (int r)
    {
        if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
            dw->exitModalState (r);
    }
    THollywoodLines lines;
    juce::TextEditor fields[5];
    juce::TextButton done { "Done" }, cancel { "Cancel" };
};
} // namespace

bool RunHollywoodDialog (THollywoodLines& lines)
{
    CHollywoodDlg dlg (lines);
    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = "Hollywood Lines";
    o.content.setNonOwned (&dlg);
    o.resizable = false;
#if JUCE_MODAL_LOOPS_PERMITTED
    if (o.runModal() != 1)
        return false;
    lines = dlg.Read();
    return true;
#else
    return false;
#endif
}
} // namespace kantorel
