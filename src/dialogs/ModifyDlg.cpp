/*
 * Runs two small dialogs that edit the options for changing notes and controllers, both on a copy
 * of the caller's options that is handed back on Done alone. In the note dialog one set of fields
 * serves the amounts of the different property and operation pairs: StoreAmount writes the fields
 * to the pair now in force, the pair is switched, and ShowAmount loads the new one. That order has
 * to be kept. The controller dialog shows its four values at once, so it reads its controls a
 * single time, on Done.
 */
#include "dialogs/ModifyDlg.h"

namespace kantorel
{
namespace
{
// Indexed by the operation number, so the order must follow the operation constants of
// TModifyOptions; the two lists below are tied to their numbers in the same way.
const char* const kOperationNames[] = {"Set", "Scale", "Add Amount", "Subtract Amount", "Set Maximum", "Set Minimum",
                                       "Set Legato"};
const char* const kPropertyNames[] = {"Duration", "Key on velocity", "Key off velocity"};
const char* const kModeNames[] = {"Set value to", "Scale value by", "Add Amount", "Subtract Amount"};
constexpr int kQuarter = TModifyOptions::kClocksPerQuarter;
} // namespace

CModifyDlg::CModifyDlg (TModifyOptions& o) : CDialog ("Modify Notes"), options (o)
{
    SetDialogSize (430, 200);
    BuildControls();
    AddGroupBox (&operationGroup, {8, 5, 180, 180}, false, "Operation");
    for (int k = 0; k < TModifyOptions::kOperationCount; ++k)
    {
        auto& r = operations[(size_t) k];
        AddButton (&r, this, {20, 28 + 21 * k, 160, 18}, true, kOperationNames[k]);
        // Operations and properties have separate group ids because JUCE switches off other radio
        // buttons with the same id under the same parent; with one shared id, choosing an
        // operation would switch the property off.
        r.setRadioGroupId (1, juce::dontSendNotification);
    }
    AddGroupBox (&propertyGroup, {196, 5, 140, 90}, false, "Property");
    for (int k = 0; k < TModifyOptions::kPropertyCount; ++k)
    {
        auto& r = properties[(size_t) k];
        AddButton (&r, this, {204, 28 + 21 * k, 128, 18}, true, kPropertyNames[k]);
        r.setRadioGroupId (2, juce::dontSendNotification);
    }
    AddStaticText (&valueLabel, {196, 105, 120, 20}, true, "Value To", juce::Justification::centredLeft);
    AddNumeric (&qrts, this, {196, 130, 50, 20}, true, false);
    AddStaticText (&qrtsLabel, {250, 130, 40, 20}, true, "qrts", juce::Justification::centredLeft);
    AddNumeric (&units, this, {292, 130, 50, 20}, true, false);
    AddStaticText (&unitsLabel, {346, 130, 44, 20}, true, "units", juce::Justification::centredLeft);
    // Shares its place with qrts; ShowAmount makes one of the two visible.
    AddNumeric (&value, this, {196, 130, 60, 20}, true, false);
    AddStaticText (&percentLabel, {260, 130, 30, 20}, true, "%", juce::Justification::centredLeft);
    qrts.SetRange (0, 99);
    // Units stop one short of a quarter, so a length has just one way of being split over the two
    // fields.
    units.SetRange (0, kQuarter - 1);
    // Both numbers pick a radio button and an amount, so they are brought into range before the
    // first ShowAmount.
    options.operation = std::clamp (options.operation, 0, (int) TModifyOptions::kOperationCount - 1);
    options.property = std::clamp (options.property, 0, (int) TModifyOptions::kPropertyCount - 1);
    ShowAmount();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void CModifyDlg::ShowAmount()
{
    const int op = options.operation, prop = options.property;
    for (int k = 0; k < TModifyOptions::kOperationCount; ++k)
        operations[(size_t) k].setToggleState (k == op, juce::dontSendNotification);
    for (int k = 0; k < TModifyOptions::kPropertyCount; ++k)
        properties[(size_t) k].setToggleState (k == prop, juce::dontSendNotification);
    // Legato is a length: it goes only with Duration.
    operations[TModifyOptions::kSetLegato].setEnabled (prop == TModifyOptions::kDuration);
    // The other half of the rule: while Legato is on, the velocities cannot be clicked.
    for (int k = TModifyOptions::kOnVelocity; k < TModifyOptions::kPropertyCount; ++k)
        properties[(size_t) k].setEnabled (op != TModifyOptions::kSetLegato);
    const bool percent = op == TModifyOptions::kScale || op == TModifyOptions::kSetLegato;
    const bool clocks = prop == TModifyOptions::kDuration && ! percent;
    const auto [low, high] = TModifyOptions::Range (prop, op);
    // The clamp touches what is shown; the stored amount changes when StoreAmount next reads the
    // fields.
    const int amount = std::clamp (options.Amount(), low, high);
    qrts.setVisible (clocks);
    qrtsLabel.setVisible (clocks);
    units.setVisible (clocks);
    unitsLabel.setVisible (clocks);
    value.setVisible (! clocks);
    percentLabel.setVisible (percent);
    if (clocks)
    {
        // An amount of 2 * kQuarter + 5 shows as 2 qrts and 5 units, and StoreAmount puts it
        // together again the same way.
        qrts.SetValue (amount / kQuarter);
        units.SetValue (amount % kQuarter);
    }
    else
        value.SetRangeAndValue (amount, low, high);
}

// Works out the field layout from options just as ShowAmount did, so it is right only while
// operation and property are still those on screen.
void CModifyDlg::StoreAmount()
{
    const bool percent = options.operation == TModifyOptions::kScale || options.operation == TModifyOptions::kSetLegato;
    const bool clocks = options.property == TModifyOptions::kDuration && ! percent;
    options.Amount() = clocks ? qrts.GetValue() * kQuarter + units.GetValue() : value.GetValue();
}

void CModifyDlg::buttonClicked (juce::Button* button)
{
    for (int k = 0; k < TModifyOptions::kOperationCount; ++k)
        if (button == &operations[(size_t) k])
        {
            // The old pair takes its amount before the operation changes; the other way round, the
            // fields would be written to the new pair.
            StoreAmount();
            options.operation = k;
            ShowAmount();
            return;
        }
    for (int k = 0; k < TModifyOptions::kPropertyCount; ++k)
        if (button == &properties[(size_t) k])
        {
            StoreAmount();
            options.property = k;
            ShowAmount();
            return;
        }
    // Cancel passes by this, though amounts stored while switching are already in options; the
    // copy made in RunModifyDialog keeps those from the caller.
    if (button == &doneButton)
        StoreAmount();
    CDialog::buttonClicked (button);
}

CModifyCtrlDlg::CModifyCtrlDlg (TModifyCtrlOptions& o) : CDialog ("Modify Controller"), options (o)
{
    SetDialogSize (360, 224);
    BuildControls();
    AddButton (&reassign, this, {16, 12, 140, 18}, true, "Reassign controller");
    reassign.setToggleState (o.reassign, juce::dontSendNotification);
    AddNumeric (&from, this, {160, 12, 44, 20}, true, false);
    from.SetRangeAndValue (std::clamp (o.from, 0, 127), 0, 127);
    AddStaticText (&toLabel, {206, 12, 22, 20}, true, "to", juce::Justification::centred);
    AddNumeric (&to, this, {230, 12, 44, 20}, true, false);
    to.SetRangeAndValue (std::clamp (o.to, 0, 127), 0, 127);
    AddButton (&modify, this, {16, 46, 160, 18}, true, "Modify Value");
    modify.setToggleState (o.modify, juce::dontSendNotification);
    for (int k = 0; k < 4; ++k)
    {
        auto& r = modes[(size_t) k];
        AddButton (&r, this, {36, 74 + 28 * k, 150, 18}, true, kModeNames[k]);
        r.setRadioGroupId (3, juce::dontSendNotification);
        r.setToggleState (k == o.mode, juce::dontSendNotification);
        AddNumeric (&values[(size_t) k], this, {190, 74 + 28 * k, 60, 20}, true, false);
        // Scaling takes 10 to 900 while the other modes take -127 to 127; a stored scale of 0
        // therefore shows as 10.
        if (k == 1)
            values[1].SetRangeAndValue (std::clamp (o.values[1], 10, 900), 10, 900);
        else
            values[(size_t) k].SetRangeAndValue (std::clamp (o.values[(size_t) k], -127, 127), -127, 127);
    }
    Enable();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

// At most one value field is open, the one beside the chosen mode. Closed fields keep their
// numbers.
void CModifyCtrlDlg::Enable()
{
    from.setEnabled (reassign.getToggleState());
    to.setEnabled (reassign.getToggleState());
    for (int k = 0; k < 4; ++k)
    {
        modes[(size_t) k].setEnabled (modify.getToggleState());
        values[(size_t) k].setEnabled (modify.getToggleState() && modes[(size_t) k].getToggleState());
    }
}

void CModifyCtrlDlg::buttonClicked (juce::Button* button)
{
    for (int k = 0; k < 4; ++k)
        if (button == &modes[(size_t) k])
            for (int j = 0; j < 4; ++j)
                modes[(size_t) j].setToggleState (j == k, juce::dontSendNotification);
    if (button == &reassign || button == &modify || std::find_if (modes.begin(), modes.end(), [&] (auto& m) { return &m == button; }) != modes.end())
    {
        Enable();
        return;
    }
    if (button == &doneButton)
    {
        options.reassign = reassign.getToggleState();
        options.from = from.GetValue();
        options.to = to.GetValue();
        options.modify = modify.getToggleState();
        // The four values are stored whatever the mode, so a number typed for one mode is not lost
        // by choosing another. With no mode on, options.mode stays as it was.
        for (int k = 0; k < 4; ++k)
        {
            if (modes[(size_t) k].getToggleState())
                options.mode = k;
            options.values[(size_t) k] = values[(size_t) k].GetValue();
        }
    }
    CDialog::buttonClicked (button);
}

// Result 1 is Done. On any other result the copy is dropped and options is untouched.
bool RunModifyDialog (TModifyOptions& options)
{
    TModifyOptions edited = options;
    CModifyDlg dialog (edited);
    if (dialog.RunWithTitle ("Modify Notes") != 1)
        return false;
    options = edited;
    return true;
}

bool RunModifyCtrlDialog (TModifyCtrlOptions& options)
{
    TModifyCtrlOptions edited = options;
    CModifyCtrlDlg dialog (edited);
    if (dialog.RunWithTitle ("Modify Controller") != 1)
        return false;
    options = edited;
    return true;
}
} // namespace kantorel
