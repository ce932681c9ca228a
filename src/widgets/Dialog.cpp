/*
 * Runs a dialog as the child of its own modal desktop window and returns how it ended. The
 * constructor enters the dialog in the shared openDialogs list, BuildControls and SetDialogSize
 * give it buttons and a size, then a Run method places the frame and blocks in RunModal. The
 * buttons, Escape, Return, the window's close button and, with dismiss set, a click outside lead
 * to EndModal, whose result ends the loop. The size must be set before the run, because placement
 * reads the frame's width and height.
 */
#include "widgets/Dialog.h"

#include "widgets/AppShell.h"
#include "widgets/ModalFocus.h"
#include "widgets/PluginWindows.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"

#include <cmath>

namespace kantorel
{
namespace
{
constexpr int keypadEnter = 0x50003;

bool plainKey (const juce::KeyPress& key)
{
    const auto m = key.getModifiers();
    return ! m.isShiftDown() && ! m.isCtrlDown() && ! m.isAltDown();
}

float clampTo (float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
} // namespace

// ---------------------------------------------------------------------------------------
// Frame

CDialog::CDlgFrame::CDlgFrame (CDialog& d) : hosted (&d), dialog (&d)
{
    // paint leaves the rounded corners and the shadow margin transparent, so the frame must not
    // count as opaque.
    setOpaque (false);
    addAndMakeVisible (d);
    setWantsKeyboardFocus (true);
    focusKeeper.frame = this;
    addMouseListener (&focusKeeper, true);
    // The native window exists from here on but stays hidden until the run; it is the peer
    // RunModal examines.
    addToDesktop (juce::ComponentPeer::windowIsTemporary);
}

CDialog::CDlgFrame::~CDlgFrame()
{
    if (Widgets().currentDialogFrame == this)
        Widgets().currentDialogFrame = nullptr;
    // focusKeeper is a member and is destroyed before the component base that holds the listener
    // list, so it is taken out first.
    removeMouseListener (&focusKeeper);
    removeFromDesktop();
}

void CDialog::CDlgFrame::mouseDown (const juce::MouseEvent&)
{
    dragOrigin = getScreenPosition();
}

void CDialog::CDlgFrame::mouseDrag (const juce::MouseEvent& e)
{
    // A moved dialog no longer belongs to its target: with the rectangle empty HasArrow is false
    // and the next paint draws no arrow.
    target = {};
    // Both positions are screen positions, so the offset stays right while the window itself moves
    // under the mouse.
    const auto offset = e.getScreenPosition() - e.getMouseDownScreenPosition();
    setTopLeftPosition (dragOrigin + offset);
    repaint();
}

void CDialog::CDlgFrame::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    // The image below is 5 smaller each way; at 5 or less it would have no pixels.
    if (W <= 5 || H <= 5)
        return;
    // The panel is drawn into an image first because the shadow is derived from the alpha of the
    // finished shape. The 5 pixels left over at the right and bottom give the shadow room.
    juce::Image image (juce::Image::ARGB, W - 5, H - 5, true);
    {
        juce::Graphics ig (image);
        juce::Point<float> tip;
        float baseWidth = 0.0f;
        if (HasArrow())
        {
            // The arrow tip in frame coordinates, kept inside the drawn image.
            tip = arrowTip - getScreenPosition().toFloat();
            // W - 6 is the last column of an image W - 5 wide. The tip usually lies outside the
            // frame, on the target's edge, so it is pulled back to the border nearest to it.
            tip = { clampTo (tip.x, 0.0f, (float) (W - 6)), clampTo (tip.y, 0.0f, (float) (H - 6)) };
            baseWidth = 10.0f;
        }
        // The body is inset by 9, which is the space the arrow grows into. Without a target the
        // base width stays 0 and the panel is a plain rounded rectangle.
        juce::Path bubble;
        bubble.addBubble (juce::Rectangle<float> (0.0f, 0.0f, (float) W, (float) H).reduced (9.0f),
                          juce::Rectangle<float> (0.0f, 0.0f, (float) W, (float) H), tip, 5.0f, baseWidth);
        ig.setColour (ThemeColour (ThemeRole::Dialog));
        ig.fillPath (bubble);

        ig.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::TitleBarTop), 14.0f, 0.0f,
                                                  ThemeColour (ThemeRole::TitleBarBottom), 14.0f, 34.0f, false));
        ig.fillRoundedRectangle (14.0f, 14.0f, (float) (W - 28), 20.0f, 5.0f);

        ig.setColour (juce::Colours::white);
        ig.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold));
        ig.drawText (getName(), juce::Rectangle<int> (14, 14, W - 28, 20), juce::Justification::centred, true);

        ig.setColour (juce::Colours::white.withAlpha (0.8f));
        ig.strokePath (bubble, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    juce::DropShadowEffect shadow;
    shadow.setShadowProperties (juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 5, { 2, 2 }));
    shadow.applyEffect (image, g, 1.0f, 1.0f);
}

bool CDialog::CDlgFrame::keyPressed (const juce::KeyPress& key)
{
    // Keys that arose inside the dialog have already passed through it on their way up.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Only keys the dialog has not seen are passed on, for instance while the frame itself has the
    // focus. Passing on the others would handle one Return twice.
    if (dialog != nullptr && focused != dialog && ! dialog->isParentOf (focused))
        dialog->keyPressed (key);
    return false;
}

void CDialog::CDlgFrame::CFocusKeeper::mouseDown (const juce::MouseEvent&)
{
    // By the time listeners hear of a press, JUCE has already moved the focus, so this is the
    // control that was clicked. The frame is left out, or focusGained would hand the keys to
    // itself.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (frame != nullptr && focused != nullptr && focused != frame && frame->isParentOf (focused))
        frame->focusedControl = focused;
}

void CDialog::CDlgFrame::focusGained (FocusChangeType)
{
    // The window's first activation after a click inside it hands the keys to the window
    // itself, after the click has given them to a control: they go back to that control.
    if (auto* control = focusedControl.getComponent();
        control != nullptr && control->isShowing() && control->getWantsKeyboardFocus() && isParentOf (control))
        control->grabKeyboardFocus();
}

void CDialog::CDlgFrame::resized()
{
    if (hosted != nullptr)
        hosted->setBounds (10, 34, getWidth() - 20, getHeight() - 44);
}

bool CDialog::CDlgFrame::canModalEventBeSentToComponent (const juce::Component* c)
{
    if (c == nullptr)
        return false;
    // While a frame is modal, events still reach the current dialog frame with its children, and
    // the main window component itself, though not the main window's children.
    auto* current = Widgets().currentDialogFrame;
    if (current != nullptr && (c == current || current->isParentOf (c)))
        return true;
    return c == AppShell().mainWindow;
}

void CDialog::CDlgFrame::inputAttemptWhenModal()
{
    // Without dismiss the default JUCE reaction to a click outside remains and the dialog stays
    // open.
    if (dismiss && dialog != nullptr)
        dialog->EndModal (0);
    else
        juce::Component::inputAttemptWhenModal();
}

void CDialog::CDlgFrame::userTriedToCloseWindow()
{
    if (dialog != nullptr)
        dialog->EndModal (0);
}

// ---------------------------------------------------------------------------------------
// Placement

DialogPlacement ComputeDialogPlacement (juce::Rectangle<int> T, int fw, int fh, juce::Rectangle<int> A)
{
    // Tries the four sides in the order below, right, left, above. Example: target (100, 100, 40,
    // 20), frame 200 x 100, area (0, 0, 1000, 800). Below, the centre lies at (120, 179), 59 from
    // the anchor (120, 120); right costs 109; left and above don't fit and cost over 1000. Below
    // wins with top left (20, 129) and tip (120, 120).
    const int x = T.getX(), y = T.getY(), w = T.getWidth(), h = T.getHeight();
    const juce::Point<float> anchors[4] = {
        { (float) (x + w / 2), (float) (y + h) },
        { (float) (x + w), (float) (y + h / 2) },
        { (float) x, (float) (y + h / 2) },
        { (float) (x + w / 2), (float) y },
    };
    // Segments on which the frame's centre may lie, per side.
    const float bx = (float) (x + w / 2), ry = (float) (y + h / 2);
    // The extra 9 keeps the frame's edge 9 pixels off the target. Along the side the centre may
    // slide by half a frame either way, so the frame still reaches the middle of the target.
    const juce::Line<float> segments[4] = {
        { bx - (float) (fw / 2), (float) (y + h + fh / 2 + 9), bx + (float) (fw / 2), (float) (y + h + fh / 2 + 9) },
        { (float) (x + w + fw / 2 + 9), ry - (float) (fh / 2), (float) (x + w + fw / 2 + 9), ry + (float) (fh / 2) },
        { (float) (x - (fw / 2 + 9)), ry - (float) (fh / 2), (float) (x - (fw / 2 + 9)), ry + (float) (fh / 2) },
        { bx - (float) (fw / 2), (float) (y - (fh / 2 + 9)), bx + (float) (fw / 2), (float) (y - (fh / 2 + 9)) },
    };
    // The range for the frame's centre, half a frame inside the area; a centre within it keeps the
    // whole frame in the area.
    const float left = (float) A.getX() + (float) fw / 2.0f, right = (float) A.getRight() - (float) fw / 2.0f;
    const float top = (float) A.getY() + (float) fh / 2.0f, bottom = (float) A.getBottom() - (float) fh / 2.0f;
    const juce::Point<float> centre ((float) x + (float) w / 2.0f, (float) y + (float) h / 2.0f);

    DialogPlacement best;
    double bestCost = 1.0e9;
    juce::Point<float> bestCentre;
    for (int side = 0; side < 4; ++side)
    {
        const auto s = segments[side];
        // False when no point of the segment lies in that range, so this side has no room for the
        // frame beside the target.
        const bool touches = juce::jmax (s.getStartX(), s.getEndX()) >= left && juce::jmin (s.getStartX(), s.getEndX()) <= right
                          && juce::jmax (s.getStartY(), s.getEndY()) >= top && juce::jmin (s.getStartY(), s.getEndY()) <= bottom;
        const juce::Point<float> a (clampTo (s.getStartX(), left, right), clampTo (s.getStartY(), top, bottom));
        const juce::Point<float> b (clampTo (s.getEndX(), left, right), clampTo (s.getEndY(), top, bottom));
        juce::Point<float> p = a;
        const auto d = b - a;
        const float len2 = d.x * d.x + d.y * d.y;
        if (len2 > 0.0f)
        {
            // Projects the target's centre onto the clamped segment; t limited to 0..1 keeps the
            // point between its ends. A segment shrunk to one point has no direction, so len2 of 0
            // skips this and p stays at a.
            const float t = clampTo (((centre - a).x * d.x + (centre - a).y * d.y) / len2, 0.0f, 1.0f);
            p = a + d * t;
        }
        // The penalty puts a side without room behind those that have it, yet leaves it eligible:
        // if no side fits, the nearest is still taken, clamped into the area, and may cover the
        // target.
        double cost = p.getDistanceFrom (anchors[side]);
        if (! touches)
            cost += 1000.0;
        // The strict comparison lets the earlier side win a tie.
        if (cost < bestCost)
        {
            bestCost = cost;
            best.side = side;
            best.tip = anchors[side];
            bestCentre = p;
        }
    }
    best.topLeft = { (int) (bestCentre.x - (float) (fw / 2)), (int) (bestCentre.y - (float) (fh / 2)) };
    return best;
}

void PlaceDialogFrame (CDialog::CDlgFrame& frame, juce::Rectangle<int> target, juce::Rectangle<int> area)
{
    // Reads the frame's current size, so a later resize needs a new placement.
    frame.target = target;
    const auto placement = ComputeDialogPlacement (target, frame.getWidth(), frame.getHeight(), area);
    frame.arrowTip = placement.tip;
    frame.setTopLeftPosition (placement.topLeft);
}

// ---------------------------------------------------------------------------------------
// Dialog

CDialog::CDialog (const juce::String& title) : frame (*this)
{
    frame.setName (title);
    setVisible (true);
    auto& w = Widgets();
    // Only the first of several nested dialogs puts the other windows away; the destructor brings
    // them back once the list is empty again.
    if (w.openDialogs.isEmpty())
    {
        SetPluginWindowsOnTop (false);
        SetPluginWindowsVisible (false);
        SetFloatingWindowsOnTop (false);
    }
    w.openDialogs.add (this);
}

CDialog::~CDialog()
{
    stopTimer();
    auto& w = Widgets();
    w.currentDialogFrame = nullptr;
    w.openDialogs.removeFirstMatchingValue (this);
    if (w.openDialogs.isEmpty())
    {
        SetPluginWindowsVisible (true);
        SetPluginWindowsOnTop (true);
        SetFloatingWindowsOnTop (true);
    }
    // The argument false asks whether the frame is modal at any depth, not just in front, so no
    // modal state outlives the dialog.
    if (frame.isCurrentlyModal (false))
        frame.exitModalState (0);
    // The frame is a member and is destroyed after this body, when the dialog is only partly
    // there. Null pointers keep its callbacks from reaching back.
    frame.hosted = nullptr;
    frame.dialog = nullptr;
    frame.setLookAndFeel (nullptr);
}

void CDialog::BuildControls()
{
    auto& laf = SharedLookAndFeel();
    if (&frame.getLookAndFeel() != &laf)
        frame.setLookAndFeel (&laf);
    font = UIFont (15.0f);

    for (auto* b : { &doneButton, &cancelButton })
    {
        addAndMakeVisible (b);
        // Removing before adding leaves one registration however often BuildControls runs.
        b->removeListener (this);
        b->addListener (this);
        b->toFront (false);
        b->SetDialogLook (true);
    }
    doneButton.setButtonText ("Done");
    cancelButton.setButtonText ("Cancel");
    doneButton.defaultButton = true;
    doneButton.setExplicitFocusOrder (1);
    cancelButton.setExplicitFocusOrder (2);
    // Needs the font set above and the buttons already added; a size set earlier brings no further
    // resized call, so they are placed here too.
    placeBaseButtons();
}

void CDialog::placeBaseButtons()
{
    // resized can come before BuildControls, when there is neither a measured font nor an added
    // button.
    if (doneButton.getParentComponent() != this)
        return;
    const int B = juce::jmax (juce::roundToInt (font.getStringWidthFloat ("Done")),
                              juce::roundToInt (font.getStringWidthFloat ("Cancel")));
    // Both buttons take the width of the wider caption plus 20 and end 10 from the right edge:
    // width 400 and B 45 give x 325 and a right edge at 390.
    const int x = getWidth() - B - 30;
    doneButton.setBounds (x, 10, B + 20, 22);
    cancelButton.setBounds (x, 36, B + 20, 21);
}

void CDialog::resized()
{
    // Done and Cancel stay at the top right whatever order the dialog is built and sized in.
    placeBaseButtons();
}

void CDialog::SetDialogSize (int width, int height)
{
    // Matches the insets in the frame's resized: 300 x 200 makes a frame of 320 x 244, and the
    // dialog gets 300 x 200 at (10, 34).
    frame.setSize (width + 20, height + 44);
}

int CDialog::RunBeside (juce::Component* component, const juce::String& title)
{
    if (component == nullptr)
        return RunWithTitle (title);
    return RunAtRect (title, component->getScreenBounds());
}

int CDialog::RunAtRect (const juce::String& title, juce::Rectangle<int> rect)
{
    frame.target = rect;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (rect.getCentre());
    if (display != nullptr)
        PlaceDialogFrame (frame, rect, display->userArea);
    return RunWithTitle (title);
}

int CDialog::RunAtPoint (const juce::String& title, juce::Point<int> point)
{
    // The point becomes the top left of a 10 x 10 rectangle, since an empty target would count as
    // none and get no arrow.
    return RunAtRect (title, { point.x, point.y, 10, 10 });
}

int CDialog::RunWithTitle (const juce::String& title)
{
    frame.setName (title);
    return RunModal();
}

int CDialog::RunModal()
{
    Widgets().currentDialogFrame = &frame;
    // A dialog that was neither placed beside a target nor moved opens in the middle of
    // the screen, not at its top left corner.
    if (frame.target.isEmpty() && frame.getPosition().isOrigin())
        frame.centreWithSize (frame.getWidth(), frame.getHeight());
    if (! frame.target.isEmpty())
    {
        const int displayWidth = MainDisplayWidth();
        if (frame.target.getRight() > displayWidth)
        {
            // Shifts the target left until it ends at the display's edge and places the frame
            // anew: with a width of 1920, a target at 1900 that is 40 wide moves to 1880.
            auto moved = frame.target.withX (displayWidth - frame.target.getWidth());
            if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (moved.getCentre()))
                PlaceDialogFrame (frame, moved, display->userArea);
        }
    }
    // Giving up always-on-top makes a floating window's native window afresh, above the
    // frame made before it, and the window system keeps that order when the frame shows:
    // the dialog would open hidden behind the keyboard or the video. A frame made afresh
    // stands above them.
    if (auto* peer = frame.getPeer(); peer != nullptr && ! frame.isVisible() && IsAnyFloatingWindowShown())
    {
        // The flags are copied first because removeFromDesktop deletes the peer.
        const int flags = peer->getStyleFlags();
        frame.removeFromDesktop();
        frame.addToDesktop (flags);
    }
#if JUCE_MODAL_LOOPS_PERMITTED
    // Must be a named local, so that it lives until the loop has returned.
    const CModalFocus keepKeys;
    return frame.runModalLoop();
#else
    return 0;
#endif
}

void CDialog::HideDoneButton() { doneButton.setVisible (false); }
void CDialog::HideCancelButton() { cancelButton.setVisible (false); }
// triggerClick posts the click, so buttonClicked runs later from the message loop, and a dialog
// that validates there also checks a Return.
void CDialog::ClickDone() { doneButton.triggerClick(); }

void CDialog::EndModal (int result)
{
    // Ending the modal state first: hiding a modal component would end it with 0.
    frame.exitModalState (result);
    frame.setVisible (false);
}

void CDialog::buttonClicked (juce::Button* button)
{
    if (button == &doneButton)
        EndModal (1);
    else if (button == &cancelButton)
        EndModal (0);
}

bool CDialog::keyPressed (const juce::KeyPress& key)
{
    if (! plainKey (key))
        return false;
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        EndModal (0);
    else if (key.getKeyCode() == juce::KeyPress::returnKey || key.getKeyCode() == keypadEnter)
        ClickDone();
    // Also false for keys acted on, so they travel on to the frame, which recognises by the focus
    // that the dialog has had them.
    return false;
}

void CDialog::timerCallback()
{
    // The control is also noted as the frame's: a window that becomes active only later
    // hands the keys to it then.
    if (focusLabel != nullptr)
    {
        focusLabel->showEditor();
        if (auto* editor = focusLabel->getCurrentTextEditor())
            frame.focusedControl = editor;
    }
    // Comes second, so with both pointers set this component ends up with the keys.
    if (focusComponent != nullptr)
    {
        frame.focusedControl = focusComponent;
        focusComponent->grabKeyboardFocus();
    }
    // One shot: a repeat would pull the focus back from wherever the user has moved it.
    stopTimer();
}
} // namespace kantorel
