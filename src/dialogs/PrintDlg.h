#pragma once
// The print dialog: the destination (each printer of the print spooler, or "PDF file"),
// the range (all pages, or from and to), the copies, and the format, page-selection and
// order choices, which are kept but which no job reads.

#include "edit/PrintJob.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

namespace kantorel
{
class CPrintDlg : public CDialog
{
public:
    // The destinations offered before "PDF file"; the settings the dialog starts from and
    // that Done gives back; the score's page count bounds the range.
    CPrintDlg (const juce::StringArray& destinations, const TPrintSettings& settings, int pageCount);

    static constexpr const char* kPdfFile = "PDF file";

    juce::StringArray destinationNames;
    TPrintSettings settings;
    int pageCount = 1;

    CLabel printerLabel, rangeLabel, fromLabel, toLabel, copiesLabel;
    CComboBox printerBox;
    CRadioBtn allPages { "All" }, somePages { "Pages" };
    CNumeric fromField, toField, copiesField;
    CGroupBox formatGroup;
    CRadioBtn normal { "Normal" }, booklet { "Booklet" }, twoUp { "2-Up" };
    CRadioBtn everyPage { "All pages" }, oddPages { "Odd pages" }, evenPages { "Even pages" };
    CRadioBtn outward { "Outward" }, inward { "Inward" };

    // The settings as the controls show them.
    TPrintSettings Chosen() const;

    void buttonClicked (juce::Button* button) override;
};

// Runs the dialog; true on Done with the chosen settings in settings.
bool RunPrintDialog (TPrintSettings& settings, int pageCount);
} // namespace kantorel
