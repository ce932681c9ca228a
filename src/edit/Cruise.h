#pragma once
// The selection walker: the base of every command that applies one operation to the
// selection. It takes the selection's range of tracks and measures, saves that range for
// undo and walks it track by track, measure by measure, voice by voice and staff by staff,
// handing each selected item that matches the staff and voice pass to OnItem.
//
// The dispatcher makes the task, Start begins it, and CScore::DoTask runs RunDialog,
// Execute (normally Run) and Refresh, and pushes it.

#include "edit/EditState.h"
#include "edit/ScoreTask.h"
#include "items/StaffVoice.h"
#include "model/CellItemContext.h"

#include <array>
#include <optional>

namespace kantorel
{
struct CRawNote;
class CBar;
class CLine;
class CPage;
class CStaff;
class CTrack;
class CTrkBar;

class CCruise : public CScoreTask
{
public:
    // The selection bounds as the walk reads them.
    struct TRange
    {
        int firstTrack = 0, firstPage = 0, firstLine = 0, firstBar = 0;
        int lastTrack = 0, lastPage = 0, lastLine = 0, lastBar = 0;
    };

    virtual bool Start (CScore* score, const juce::String& name, int commandId, int parameter);
    virtual void Setup (int commandId, int parameter);
    virtual void Run();
    virtual void WalkTracks();
    virtual void WalkBars();
    virtual void WalkVoices();
    virtual void WalkTracksByStaff();
    virtual void WalkBarsOfStaff();
    virtual void WalkStaffItems();
    // Saves the structure and hands every selected staff of the systems of the current
    // page to OnItem (the task's staff and system current, no item), deselecting it.
    virtual void WalkSystemStaves();
    void Execute() override { Run(); }
    // Once per matched item, with the current item, cell, measure, system, page, staff,
    // track, staff pass and voice pass set. Default: the task changed.
    virtual void OnItem() { SetChanged(); }
    // After each staff pass of each voice of a cell.
    virtual void OnVoiceDone() {}
    // Compacts the current cell and re-lays its measure.
    virtual void Relayout();

    // Deselects what the saved copies hold, so that an undo brings items back unselected.
    void DeselectSaved();
    // In a full score: the part alterations in the current measure's cells whose altered
    // item is gone (no live item of its type and alteration id in the measure or the
    // cell) are saved and deleted.
    void SaveAlteredParts();
    // Run clears the selection (and deselects every matched item) when set.
    void SetDeselect (bool on) { keepSelection = on; }
    int GetCommand() const { return commandId; }
    int GetParameter() const { return parameter; }
    const TRange& GetRange() const { return range; }
    // The part view's twin on the full score (pushed there by Run).
    void SetTwin (std::unique_ptr<CScoreTask> t) { twin = std::move (t); }

protected:
    // Copies the bounds from the document's selection, empty bounds as 0 and the lasts
    // held to the document.
    void CopyRange();
    int StaffPasses (const CTrkBar& cell) const;
    // The item matches the staff and voice pass.
    bool Matches (const CBarItem& item) const;
    // One item of a pass: bookkeeping, then OnItem when it is selected and matches.
    void VisitItem (CBarItem*& cursor);
    void AfterCell (int usedBefore);
    void SetCell (int bar);
    // The note a two-note group (tie, glissando) from the current note reaches: the next note
    // of its staff and voice, in this measure or the next, saved when it is in the next.
    // With several items selected it must be one of them unless anyNext. Null when there is
    // none; nextBar is its measure.
    CRawNote* NextNoteOfGroup (CRawNote& note, bool anyNext, int& nextBar);

    bool invalidateItems = true;
    bool relayoutOnDelete = true;
    bool updateBarStates = false;
    bool walkByStaff = false;
    int commandId = 0;
    int parameter = 0;
    TRange range;
    std::array<bool, 8> voiceSeen {};
    std::array<bool, 8> staffMatched {};
    int staffPass = 0, voicePass = 0;
    bool metDeleted = false;
    // What the walk has current.
    int curTrack = 0, curBar = 0, curLine = 0, curPage = 0;
    CTrack* track = nullptr;
    CTrkBar* cell = nullptr;
    CBar* bar = nullptr;
    CLine* line = nullptr;
    CStaff* staff = nullptr;
    // The item context of the cell being walked; OnItem and OnVoiceDone ask CellItems().
    std::optional<CCellItemContext> cellItems;
    const CItemContext& CellItems() const { return cellItems ? *cellItems : kUnplacedContext; }
    std::unique_ptr<CScoreTask> twin;
    bool saveFailed = false;
};
} // namespace kantorel
