#pragma once
// The undoable task: the base of every edit of a score. A task saves copies of exactly
// the parts of the document it is about to change, the edit changes the live document,
// and Exchange swaps every saved copy with the live state: the first call undoes, the
// next redoes, and so on. Nothing is replayed and nothing is diffed.
//
// A task that only changes contents saves whole copies of the cells and measures it
// changes, so its memory grows with the edit, not with the score. A task that changes the
// structure saves the structure arrays, holding their objects without item contents
// (every cell's and measure's buffer empty); contents are then saved per cell and per
// measure on demand into those empty places. An empty place means the content was not
// saved and stays with the live state across an exchange. Every save is made at most
// once per task, so the first save keeps the state from before the edit.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "items/GroupName.h"
#include "model/UndoEntry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace kantorel
{
class CScore;
class CTrackArray;
class CBarArray;
class CLineArray;
class CPageArray;
class CLine;
class CTrkBar;
class CTrack;
class CItemArray;
class CItemBuffer;
struct CHitPoint;
struct CBarItem;
struct TScorePos;
struct EngraverSettings;

class CScoreTask : public CUndoEntry
{
public:
    // An entry of the update list: what must be repainted after the task.
    struct TUpdate
    {
        int32_t kind = 0; // 0 page, 2 system, 4 cell, 5/6 title or header block, 7 page, 8 rectangle
        int32_t a = 0;
        int32_t b = 0;
        juce::Rectangle<int> area;
    };
    struct TRepaintArea
    {
        int32_t page = 0;
        juce::Rectangle<int> area;
    };

    CScoreTask();
    virtual ~CScoreTask();
    CScoreTask (const CScoreTask&) = delete;
    CScoreTask& operator= (const CScoreTask&) = delete;

    // Starts the task on a document: flags, name, the saved position and counts, the
    // scroll-view system and the engraver settings. Makes the task the document's
    // current task.
    virtual bool Begin (CScore* score, const juce::String& name);
    // Frees every saved copy.
    virtual void FreeSnapshots();
    // The task's option dialog; false cancels the task.
    virtual bool RunDialog() { return true; }
    // Performs the change (the selection walker and the edit tasks implement it).
    virtual void Execute() {}

    // Saves. Each answers false, and clears the ok flag, when memory runs out or an
    // index is refused.
    virtual bool SaveRange (int firstTrack, int firstBar, int lastTrack, int lastBar);
    virtual bool SaveTrackRows (int firstTrack, int lastTrack);
    virtual bool SaveBars (int a, int b);
    bool SaveBar (int index) override;
    virtual bool SaveCell (const CTrkBar& cell);
    virtual bool SaveTrackBar (int track, int bar);
    virtual bool SaveBarColumns (int firstBar, int lastBar);
    virtual bool SaveCells (int firstTrack, int firstBar, int lastTrack, int lastBar);
    virtual bool SaveLine (int index);
    virtual bool SaveTracks();
    virtual bool SavePages();
    virtual bool SaveLines();
    virtual bool SaveBarArray();
    // The whole structure (no cell or measure contents); marks the task structural.
    virtual bool SaveAll();
    // The document's page-attached items and its video hit points, once per task.
    virtual bool SavePageItems();
    virtual bool SaveHitPoints();
    virtual void SwapTracks();
    // Undo and redo: swaps the saved copies with the live state (nothing when not ok).
    virtual void Exchange();
    // Puts back whatever the task saved before a failure, whether or not its ok flag
    // still stands (the flag only decides whether a task is pushed).
    void Rollback();
    // Turns the update list of a task on the shown document into repaint areas of its
    // pages (GetRepaintAreas); none when the task repaints the whole view or page.
    virtual void Refresh();
    // Mouse gestures (the drag tasks implement them).
    virtual void MouseDown (juce::Point<int>, CBarItem*) {}
    virtual void MouseDrag (juce::Point<int>) {}
    virtual void MouseUp (juce::Point<int>) {}

    void SetName (const juce::String& n) { name = n; }
    const juce::String& GetName() const { return name; }
    bool IsOk() const { return ok; }
    bool IsUndoable() const { return undoable; }
    bool IsChanged() const { return changed; }
    void SetChanged (bool on = true) { changed = on; }
    bool IsExchanged() const { return exchanged; }
    bool IsStructural() const { return structural; }
    int64_t SavedBytes() const override { return savedBytes; }
    void SetRepaintAll() { repaintWholeView = true; }
    void SetRepaintPage() { repaintPage = true; }
    void SetStaffDrag() { staffDrag = true; }
    // Refresh and Exchange also repaint the track list and the linear views.
    void SetRepaintLinearViews() { repaintLinearViews = true; }
    bool RepaintsLinearViews() const { return repaintLinearViews; }
    bool RepaintsWholeView() const { return repaintWholeView; }
    void SetKeepSelection (bool on) { keepSelection = on; }
    CScore* GetScore() const { return score; }
    bool SaveGroupNames();
    // For a note of the cell with tied heads: saves the cells its tie chains reach in the
    // track, forward and backward, and widens [firstBar, lastBar] over them. False when a
    // save failed.
    bool SaveTiedBars (CTrkBar& cell, const CBarItem& note, int& firstBar, int& lastBar);

    // Update list: an entry is added unless one of the same kind, a and b is there.
    void AddUpdate (const TUpdate& entry);
    void AddRectUpdate (juce::Rectangle<int> area, int page) { AddUpdate ({ 8, page, 0, area }); }
    void AddKindUpdate (int kind, int a) { AddUpdate ({ kind, a, 0, {} }); }
    void AddCellUpdate (int track, int bar) { AddUpdate ({ 4, track, bar, {} }); }
    void AddCellUpdate (const CTrkBar& cell);
    void AddLineUpdate (int line) { AddUpdate ({ 2, line, 0, {} }); }
    void AddRepaintArea (juce::Rectangle<int> area, int page) { repaintList.push_back ({ page, area }); }
    const std::vector<TUpdate>& GetUpdates() const { return updates; }
    const std::vector<TRepaintArea>& GetRepaintAreas() const { return repaintList; }

    // Note audition while tasks change notes: on when the option is set; the playback
    // layer fills playNote (pitch, velocity 0 for the default, voice; no note-off).
    struct Audition
    {
        bool enabled = false;
        std::function<void (CTrack& track, int pitch, int velocity, int voice)> playNote;
        void Reset() { *this = Audition {}; }
    };
    static Audition& GetAudition();
    static constexpr int kAllHeads = -0x7fff;
    // Plays head `head` (kAllHeads every head) of a note item of the current track, with
    // or without its velocity byte; drum-kit tracks and other items play nothing.
    void AuditionHead (const CBarItem& note, int head, bool withVelocity = true);
    // A plug-in node of the audio graph `graph` to remove when the task is freed (-1 is
    // not kept). Freeing removes it from that graph only, and only when no routing unit
    // of the graph uses it then (the audio floor fills the hook at start-up).
    void AddOrphanNode (int32_t id, const void* graph = nullptr);
    const std::vector<int32_t>& GetOrphanNodes() const { return orphanNodes; }
    struct OrphanNodeHooks
    {
        // Closes the node's editor windows and removes it from the graph unless a routing
        // unit uses it; nothing when the graph is gone. Then the connections are rebuilt.
        std::function<void (const void* graph, int node)> removeIfUnused;
        void Reset() { *this = OrphanNodeHooks {}; }
    };
    static OrphanNodeHooks& GetOrphanNodeHooks();
    // Repaints the track list and the linear views; Refresh calls it for a task that set
    // SetRepaintLinearViews (the view floor fills it at start-up).
    struct LinearViewHooks
    {
        std::function<void()> repaint;
        void Reset() { *this = LinearViewHooks {}; }
    };
    static LinearViewHooks& GetLinearViewHooks();

protected:
    // Calls f with every item buffer the saved copies own (saved cells and measures).
    void ForEachSavedBuffer (const std::function<void (CItemBuffer&)>& f);

private:
    // The repaint areas of one update entry (pages, systems and cells of the shown
    // document), grown by the repaint margin.
    void AddAreasOf (const TUpdate& entry);

public:

protected:
    juce::String name;
    bool changed = false;
    bool scrollViewAtBegin = false;
    bool structural = false;
    bool repaintWholeView = false;
    bool repaintPage = false;
    bool undoable = false;
    bool ok = false;
    bool staffDrag = false;
    bool repaintLinearViews = false;
    bool exchanged = false;
    bool keepSelection = false;
    bool deselectAfterExchange = false;
    std::array<int32_t, 4> countsAtBegin {};
    int16_t fontType = 0;
    int16_t scrollZoom = 100;
    int16_t pageZoom = 100;
    std::array<uint8_t, 128> scratch {};
    CScore* score = nullptr;
    CBarItem* item = nullptr; // the item being worked on; a pointer into a buffer

    std::unique_ptr<TScorePos> savedPos;
    std::unique_ptr<EngraverSettings> savedEngraver;
    std::unique_ptr<CTrackArray> savedTracks;
    std::unique_ptr<CBarArray> savedBars;
    std::unique_ptr<CLineArray> savedLines;
    std::unique_ptr<CPageArray> savedPages;
    std::unique_ptr<CLine> savedScrollLine;
    std::unique_ptr<std::vector<TGroupName>> savedGroupNames;
    std::unique_ptr<CItemArray> savedPageItems;
    std::unique_ptr<std::vector<CHitPoint>> savedHitPoints;
    // Whole cells and measures saved while no structure array is.
    struct TSavedParts;
    std::unique_ptr<TSavedParts> savedParts;
    int64_t savedBytes = 0;
    std::vector<TUpdate> updates;
    // The (kind, a, b) of every entry, so that adding stays quick on large edits.
    std::set<std::tuple<int32_t, int32_t, int32_t>> updateKeys;
    std::vector<TRepaintArea> repaintList;
    std::vector<int32_t> orphanNodes;
    std::vector<const void*> orphanGraphs; // the graph of each orphan node

private:
    bool SaveWholeCell (int track, int bar);
    bool SaveWholeBar (int index);
    // Swaps the cells and measures saved whole; true when a measure changed.
    bool ExchangeParts();
    bool Fail()
    {
        ok = false;
        return false;
    }
};
} // namespace kantorel
