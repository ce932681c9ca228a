#pragma once
// The base of every modal dialog. A dialog lives in its own frame window, a temporary
// desktop window with a rounded, shadowed panel, a title bar and (when opened for a place
// on the screen) an arrow pointing at it. It brings Done and Cancel, Escape cancels and
// Return clicks Done; a run returns 1 when confirmed and 0 when cancelled.

#include "widgets/Button.h"
#include "widgets/LookAndFeel.h"
#include "widgets/Pane.h"

namespace kantorel
{
class CDialog : public CPane, public juce::Timer
{
public:
    class CDlgFrame : public CPane
    {
    public:
        explicit CDlgFrame (CDialog& dialog);
        ~CDlgFrame() override;

        juce::Rectangle<int> target;          // screen rectangle the dialog was opened for, or empty
        juce::Component* hosted = nullptr;    // the dialog, laid out by resized
        CDialog* dialog = nullptr;
        juce::Point<int> dragOrigin;          // frame position at the last press
        juce::Point<float> arrowTip;          // screen point the arrow ends at
        bool dismiss = false;                 // a click outside cancels the dialog
        juce::Component::SafePointer<juce::Component> focusedControl; // the control a click gave the keys to

        // Notes, on every press inside the frame, which control the press gave the keys to.
        struct CFocusKeeper : juce::MouseListener
        {
            CDlgFrame* frame = nullptr;
            void mouseDown (const juce::MouseEvent& e) override;
        };
        CFocusKeeper focusKeeper;

        bool HasArrow() const { return target.getWidth() >= 1 && target.getHeight() >= 1; }

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        bool keyPressed (const juce::KeyPress& key) override;
        void focusGained (FocusChangeType cause) override;
        void resized() override;
        bool canModalEventBeSentToComponent (const juce::Component* target) override;
        void inputAttemptWhenModal() override;
        void userTriedToCloseWindow() override; // the window manager's close button cancels
    };

    explicit CDialog (const juce::String& title);
    ~CDialog() override;

    juce::Label* focusLabel = nullptr;
    juce::Component* focusComponent = nullptr;
    CDlgFrame frame;
    juce::Font font;
    CButton doneButton { "Done" };
    CButton cancelButton { "Cancel" };
    CScroLLBarLF scrollLook;

    virtual void BuildControls();
    virtual int RunBeside (juce::Component* component, const juce::String& title);
    virtual int RunAtRect (const juce::String& title, juce::Rectangle<int> rect);
    virtual int RunAtPoint (const juce::String& title, juce::Point<int> point);
    virtual int RunWithTitle (const juce::String& title);
    virtual int RunModal();
    virtual void HideDoneButton();
    virtual void HideCancelButton();
    virtual void ClickDone();
    virtual void EndModal (int result);
    virtual void TableCellClicked (int row, int columnId, int x, int y, const juce::ModifierKeys& mods) {}
    virtual void PaintTableCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) {}
    virtual void PaintTableRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) {}

    // Sizes the frame for a dialog area of width x height (the frame is 20 wider, 44 higher).
    void SetDialogSize (int width, int height);

    // Done ends with 1, Cancel with 0; dialogs that validate override and call this.
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;
    void resized() override;

private:
    void placeBaseButtons();
};

struct DialogPlacement
{
    juce::Point<int> topLeft;
    juce::Point<float> tip; // the anchor on the target the arrow points at
    int side = 0;           // 0 below, 1 right, 2 left, 3 above
};

// Where a frame of fw x fh goes next to a target so that it stays inside a display area.
DialogPlacement ComputeDialogPlacement (juce::Rectangle<int> target, int fw, int fh, juce::Rectangle<int> area);

// Places a frame next to a target: stores the target, sets the arrow tip and the position.
void PlaceDialogFrame (CDialog::CDlgFrame& frame, juce::Rectangle<int> target, juce::Rectangle<int> area);
} // namespace kantorel
