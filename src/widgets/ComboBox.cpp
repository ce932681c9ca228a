/*
 * Steps a combo box with the mouse wheel and builds the popup that lays items out in columns. Both
 * ways of choosing notify listeners asynchronously. The keyboard focus goes to the main view, if
 * there is one, when the box loses it and after the column popup closes.
 */
#include "widgets/ComboBox.h"

#include "widgets/AppShell.h"
#include "widgets/LookAndFeel.h"
#include "widgets/Theme.h"

#include <cmath>

namespace kantorel
{
CComboBox::CComboBox (const juce::String& name) : juce::ComboBox (name) {}

CComboBox::~CComboBox()
{
    stopTimer();
    RemoveColorListener (this);
}

void CComboBox::ColorsChanged()
{
    // A box with a component ID keeps a fixed light text colour, whatever the theme.
    setColour (juce::ComboBox::textColourId,
               getComponentID().isNotEmpty() ? juce::Colour (0xffeeeeee) : ThemeColour (ThemeRole::ComboText));
}

void CComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.eventComponent != this || wheel.deltaY == 0)
        return;
    // Wheel up goes to the previous item, wheel down to the next; at either end the step is
    // dropped, not wrapped.
    const int index = getSelectedItemIndex() + (wheel.deltaY > 0 ? -1 : 1);
    if (index < 0 || index >= getNumItems())
        return;
    // Each step restarts the timer, so the callback runs once, 250 ms after the last step.
    startTimer (250);
    setSelectedItemIndex (index, juce::sendNotificationAsync);
}

void CComboBox::timerCallback()
{
    stopTimer();
    const int id = getSelectedId();
    // Selecting the current id again would change nothing, so the selection is cleared first.
    // Neither call notifies listeners.
    setSelectedId (0, juce::dontSendNotification);
    setSelectedId (id, juce::dontSendNotification);
}

void CComboBox::focusLost (FocusChangeType cause)
{
    juce::ComboBox::focusLost (cause);
    repaint();
    if (auto* view = AppShell().mainView)
        view->grabKeyboardFocus();
}

int CComboPopupBox::NumColumns (int n)
{
    // 64 items give 2 columns, 100 give int(10 * 0.5) = 5, and 200 give 7 - 1 = 6. Few items, such
    // as 3, round down to 0 and are raised to 1.
    if (n > 0 && n % 32 == 0)
        return n / 32;
    int columns = (int) (std::sqrt ((double) n) * 0.5);
    if (n > 128)
        --columns;
    return juce::jmax (1, columns);
}

juce::PopupMenu CComboPopupBox::BuildMenu() const
{
    auto menu = MakePopupMenu();
    const int selected = getSelectedItemIndex();
    bool lastWasSeparator = false;
    int entries = 0;
    for (int i = 0; i < getNumItems(); ++i)
    {
        const auto text = getItemText (i);
        // An item whose text is "/n" or starts with a line break stands for a separator; several
        // in a row draw one.
        if (text == "/n" || text.startsWithChar ('\n') || text.startsWithChar ('\r'))
        {
            if (! lastWasSeparator)
                menu.addSeparator();
            lastWasSeparator = true;
            continue;
        }
        juce::PopupMenu::Item item (text);
        // The id is the item's index plus one, with separator items counted too, so showPopup can
        // turn it back into an index. 0 stays free for a dismissed menu.
        item.itemID = i + 1;
        item.colour = juce::Colours::black;
        item.isEnabled = true;
        item.isTicked = (i == selected);
        menu.addItem (item);
        lastWasSeparator = false;
        ++entries;
    }
    juce::ignoreUnused (entries);
    return menu;
}

void CComboPopupBox::showPopup()
{
    auto menu = BuildMenu();
    int entries = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            ++entries;
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumNumColumns (NumColumns (entries))
                             .withMaximumNumColumns (NumColumns (entries));
    const int result = menu.showMenu (options);
    // Needed even when nothing was chosen: the framework treats the popup as open until this call
    // and would not open it again.
    hidePopup();
    if (result > 0)
        setSelectedItemIndex (result - 1, juce::sendNotificationAsync);
    if (auto* view = AppShell().mainView)
        view->grabKeyboardFocus();
}
} // namespace kantorel
