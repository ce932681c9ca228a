/*
 * Turns a TPrintSettings into control states and, on Done, turns the controls back into settings.
 * The constructor keeps a copy of the given settings and fills the controls from it; while the
 * dialog runs, buttonClicked holds each row of radio buttons to one choice. Chosen starts from the
 * same copy and overwrites the fields that have controls. RunPrintDialog joins these steps and
 * writes to the caller's settings only when the dialog ends with 1.
 */
#include "dialogs/PrintDlg.h"

namespace kantorel
{
namespace
{
// No notification is sent, so buttonClicked can set a whole row without being called again for
// each button.
void Check (CRadioBtn& button, bool on) { button.setToggleState (on, juce::dontSendNotification); }
} // namespace

// The page count is raised to at least 1, because the range fields are limited to 1..pageCount and
// need a valid interval; a score of 0 pages gets the range 1 to 1.
CPrintDlg::CPrintDlg (const juce::StringArray& destinations, const TPrintSettings& start, int pages)
    : CDialog ("Print"), destinationNames (destinations), settings (start), pageCount (std::max (1, pages))
{
    // The controls stand left of the Done and Cancel buttons at the top right.
    SetDialogSize (420, 240);
    BuildControls();
    AddStaticText (&printerLabel, { 10, 12, 70, 22 }, true, "Printer", juce::Justification::centredLeft);
    AddComboBox (&printerBox, this, { 84, 12, 240, 22 }, true);
    // Item ids start at 1, since a JUCE combo box uses 0 for "nothing selected". With two printers
    // they get ids 1 and 2, and the PDF entry gets 3.
    int id = 1;
    for (const auto& name : destinationNames)
        printerBox.addItem (name, id++);
    printerBox.addItem (kPdfFile, id);
    // An empty destination stands for the PDF entry. A stored printer name that is not in the list
    // gives -1 as well, so it also falls back to PDF.
    const int chosen = settings.destination.isEmpty() ? -1 : destinationNames.indexOf (settings.destination);
    printerBox.setSelectedId (chosen >= 0 ? chosen + 1 : id, juce::dontSendNotification);

    AddStaticText (&rangeLabel, { 10, 44, 70, 22 }, true, "Range", juce::Justification::centredLeft);
    AddButton (&allPages, this, { 84, 44, 60, 22 }, true, "All");
    AddButton (&somePages, this, { 150, 44, 66, 22 }, true, "Pages");
    AddNumeric (&fromField, this, { 220, 44, 44, 22 }, true, false);
    AddStaticText (&toLabel, { 266, 44, 14, 22 }, true, "-", juce::Justification::centred);
    AddNumeric (&toField, this, { 282, 44, 44, 22 }, true, false);
    fromField.SetRangeAndValue (juce::jlimit (1, pageCount, settings.firstPage), 1, pageCount);
    toField.SetRangeAndValue (juce::jlimit (1, pageCount, settings.lastPage), 1, pageCount);
    // Any range that covers the score counts as all pages: 1 to 9 kept from a longer score checks
    // "All" for one of 5 pages, and Chosen then gives 1 to 5.
    const bool all = settings.firstPage <= 1 && settings.lastPage >= pageCount;
    Check (allPages, all);
    Check (somePages, ! all);

    AddStaticText (&copiesLabel, { 10, 76, 70, 22 }, true, "Copies", juce::Justification::centredLeft);
    AddNumeric (&copiesField, this, { 84, 76, 44, 22 }, true, false);
    copiesField.SetRangeAndValue (juce::jlimit (1, 999, settings.copies), 1, 999);

    AddGroupBox (&formatGroup, { 10, 108, 320, 120 }, false, "Format");
    AddButton (&normal, this, { 20, 128, 90, 20 }, true, "Normal");
    AddButton (&booklet, this, { 120, 128, 90, 20 }, true, "Booklet");
    AddButton (&twoUp, this, { 220, 128, 90, 20 }, true, "2-Up");
    AddButton (&everyPage, this, { 36, 152, 100, 20 }, true, "All pages");
    AddButton (&oddPages, this, { 36, 176, 100, 20 }, true, "Odd pages");
    AddButton (&evenPages, this, { 36, 200, 100, 20 }, true, "Even pages");
    AddButton (&outward, this, { 170, 152, 120, 20 }, true, "Outward");
    AddButton (&inward, this, { 170, 176, 120, 20 }, true, "Inward");
    // A stored value outside a row's choices leaves that row unchecked, and Chosen reads such a
    // row as 0.
    Check (normal, settings.format == 0);
    Check (booklet, settings.format == 1);
    Check (twoUp, settings.format == 2);
    Check (everyPage, settings.pageSelection == 0);
    Check (oddPages, settings.pageSelection == 1);
    Check (evenPages, settings.pageSelection == 2);
    Check (outward, settings.order == 0);
    Check (inward, settings.order == 1);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

TPrintSettings CPrintDlg::Chosen() const
{
    auto s = settings;
    const int index = printerBox.getSelectedId() - 1;
    // The PDF entry's index is one past the last printer (id 3, index 2 with two printers), so it
    // gives the empty string that the constructor maps back to PDF.
    s.destination = index >= 0 && index < destinationNames.size() ? destinationNames[index] : juce::String();
    if (allPages.getToggleState())
        s.firstPage = 1, s.lastPage = pageCount;
    else
    {
        s.firstPage = fromField.GetValue();
        // A reversed range collapses to its first page: 5 to 3 becomes 5 to 5.
        s.lastPage = std::max (s.firstPage, toField.GetValue());
    }
    s.copies = copiesField.GetValue();
    s.format = booklet.getToggleState() ? 1 : twoUp.getToggleState() ? 2 : 0;
    s.pageSelection = oddPages.getToggleState() ? 1 : evenPages.getToggleState() ? 2 : 0;
    s.order = inward.getToggleState() ? 1 : 0;
    return s;
}

void CPrintDlg::buttonClicked (juce::Button* button)
{
    // Each row of radio buttons is one group: the clicked one alone is checked.
    const std::vector<std::vector<CRadioBtn*>> groups = {
        { &allPages, &somePages }, { &normal, &booklet, &twoUp }, { &everyPage, &oddPages, &evenPages },
        { &outward, &inward } };
    for (const auto& group : groups)
        for (auto* b : group)
            if (b == button)
            {
                // The clicked button is set on again too, so a click on the checked one cannot
                // leave the row empty.
                for (auto* other : group)
                    Check (*other, other == b);
                return;
            }
    // Buttons outside the rows, such as Done and Cancel, are left to the base class.
    CDialog::buttonClicked (button);
}

bool RunPrintDialog (TPrintSettings& settings, int pageCount)
{
    juce::StringArray names;
    for (const auto& d : platform::GetPrintDestinations())
        names.add (d.name);
    CPrintDlg dialog (names, settings, pageCount);
    dialog.frame.setName ("Print");
    if (dialog.RunModal() != 1)
        return false;
    settings = dialog.Chosen();
    return true;
}
} // namespace kantorel
