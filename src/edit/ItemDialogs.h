#pragma once
// Item edit dialogs: a double click on a dynamic, hairpin, expression or chord frame runs
// the item's edit command on the current position; the command's task copies the item,
// lets its dialog edit the copy and, on Done, writes it back as one undo step (optionally
// carrying the change to every item of the same kind in the track or the score). Cancel
// leaves the score untouched.

#include "edit/Cruise.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
struct CBarItem;
class CDialog;
class CItemBuffer;
class CScore;
class CTrkBar;
struct CScoreItem;
struct CTuplet;

// "Change all of this type": reset each time a dialog builds its controls, read by the
// task after the dialog closed.
struct TChangeAllScope
{
    bool inThisTrack = false;
    bool inEntireScore = false;
    bool includeValues = true;
    void Reset() { *this = TChangeAllScope {}; }
};

// What the item dialogs keep from one run to the next (process lifetime, never saved).
struct TItemDialogSettings
{
    // The barre dialog's choices; fret 0 means never set (first use seeds the defaults).
    struct
    {
        int style = 0, lineType = 0, fret = 0, fraction = 0;
        uint8_t showBrackets = 0;
    } barre;
    // The tuplet dialog's last confirmed run: style 0..4, the ratio and the two options.
    struct
    {
        int style = 0, top = 3, bottom = 2;
        bool showSecond = false, changeDurations = false, changeAll = false;
    } tuplet;
    int lastRepeatCount = 2; // offered when no jump supplies a pass count
    void Reset() { *this = TItemDialogSettings {}; }
};

struct ItemDialogData
{
    TChangeAllScope dynamicScope;
    TChangeAllScope hairpinScope;
    TItemDialogSettings settings;
    // The tuplet dialog (filled at start-up by the dialogs floor): edits a tuplet item when
    // one is given, else sets the defaults for a new tuplet; at a screen point when given.
    // True when confirmed; the choices are in settings.tuplet.
    std::function<bool (CTuplet* item, const juce::Point<int>* at)> tupletDialog;
    // The screen rectangle an item dialog opens beside (filled at start-up by the view
    // floor); false or empty: the dialog is not placed.
    std::function<bool (juce::Rectangle<int>& out, const CScoreItem& item)> itemRectOnScreen;
    // The current measure of the current track on the screen (filled at start-up by the
    // view floor); empty when unknown.
    std::function<juce::Rectangle<int>()> currentMeasureOnScreen;
    // Runs a built dialog and answers its result. Empty: modally beside the rectangle.
    // Tests answer here, setting controls and clicking Done or Cancel.
    std::function<int (CDialog& dialog, const juce::String& title, juce::Rectangle<int> beside)> run;
    // Picks a dynamic mark (k + 1 for mark k, 0 or less for none). Empty: the chooser
    // pop-over beside the point.
    std::function<int (int current, juce::Point<int> screen)> chooseDynamic;
    // Picks a family of the font table (negative: none). Empty: the font list beside the
    // rectangle.
    std::function<int (int current, juce::Rectangle<int> screen)> chooseFont;

    void Reset();
};
ItemDialogData& ItemDialogs();

// Runs the dialog through the run hook or modally beside the rectangle (not placed when
// the rectangle is empty).
int RunItemDialog (CDialog& dialog, const juce::String& title, juce::Rectangle<int> beside);

// A 10 x 10 rectangle on the screen at the centre of the item, or at the current measure's
// left (or right) edge on its top staff line: what the editors of markers, repeats and hit
// points open beside. Empty when unknown (the dialog is then not placed).
juce::Rectangle<int> ItemCentreOnScreen (const CScoreItem& item);
juce::Rectangle<int> CurrentMeasureEdgeOnScreen (bool right);

// The tuplet dialog for a new tuplet (at a screen point when given) and for an existing
// tuplet item; false when cancelled or when no dialog is installed.
bool RunTupletDialog (const juce::Point<int>* at = nullptr);
bool RunTupletEditDialog (CTuplet& item);

// The edit command of an item's kind (dynamic, hairpin, expression, chord frame, ottava
// ...), 0 for kinds without one.
int ItemEditCommand (int typeCode);

// Makes the item current (its track, measure and the item itself) and runs its kind's edit
// command; false when the item is in no cell of the score or its kind has no editor.
bool OpenItemEditor (CScore& score, CBarItem& item, const std::function<void (int id, int param)>& execute);

// The track and measure of the cell whose items hold the item; false when none does.
bool FindItemCell (CScore& score, const CBarItem& item, int& track, int& bar);

// The item when it starts a live record of the buffer, of that type (any type when
// negative) and at least minSize bytes, else null. A pointer kept from before the buffer
// moved its records may point into the middle of one, or past the bytes in use.
CBarItem* LiveRecordOf (CItemBuffer& items, const CBarItem* item, int type, int minSize);

// The score's current item when it is a live item of that type (any type when negative;
// at least minSize bytes) inside the current cell, else null: an edit command replayed on something else (Repeat
// Last Command) must not take it for its own kind.
CBarItem* CurrentLiveItemOf (CScore& score, int type, int minSize);
// The same, with its place: the current track and measure and the item's offset in its
// cell's buffer (left as they are when there is no such item).
CBarItem* TakeCurrentLiveItem (CScore& score, int type, int minSize, int& track, int& bar, int64_t& offset);

// The working-copy edit task: the item under the current position is checked against the
// kind the task edits, copied, edited by the dialog and written back on Done.
class CItemEditTask : public CCruise
{
public:
    explicit CItemEditTask (int typeCode) : editedType (typeCode) {}
    bool RunDialog() override;
    void Execute() override;

    // The working copy (the whole packed record).
    CBarItem& Copy() { return *reinterpret_cast<CBarItem*> (copy.data()); }
    int EditedTrack() const { return track; }
    int EditedBar() const { return bar; }

protected:
    // Builds and runs the kind's dialog on the working copy; true when confirmed.
    virtual bool RunKindDialog (juce::Rectangle<int> beside) = 0;
    // The scope flags of the kind, or null.
    virtual const TChangeAllScope* Scope() const { return nullptr; }
    // The kind of the edited item before the edit, for the scope rule.
    virtual int KindOf (const CBarItem& record) const = 0;
    // Copies the kind's fields from the edited item into another item of the same kind.
    virtual void CopyFields (const CBarItem& from, CBarItem& into, bool values) const = 0;
    // The edited item's rectangle on the screen, empty when unknown.
    virtual juce::Rectangle<int> Placement (const CBarItem& live) const;

    int editedType;
    int track = -1, bar = -1;
    int64_t offset = -1; // of the edited record in its cell's buffer
    int oldKind = 0;
    std::vector<uint8_t> copy;

private:
    CTrkBar* LiveCell() const;
    void ApplyScope (const TChangeAllScope& scope);
};

// Start-up registration of the dialog tasks' slots and the page view's double-click hook.
struct TItemDialogServices
{
    std::function<void (const juce::String& taskName,
                        std::function<std::unique_ptr<CScoreTask> (CScore&, const juce::String&, int, int)> maker)>
        setTaskMaker;
    std::function<void (int id, int param)> executeCommand;
    std::function<bool (juce::Rectangle<int>& out, const CScoreItem& item)> itemRectOnScreen;
};
void InstallItemDialogs (const TItemDialogServices& services);
} // namespace kantorel
