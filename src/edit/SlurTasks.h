#pragma once
// Spanners over selected notes: Add Slur draws one slur from the first to the last selected
// note of each track, voice and staff over the selection's measures; Add Bend, Add Pedal
// and the group commands (parentheses, brace, bracket) reuse the collection and differ in
// the item they build and how they shape it. Extend slur moves a slur's end on to the
// next note.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"

#include <array>
#include <vector>

namespace kantorel
{
struct CRawHead;
struct CTieType;

class CAddSlurTask : public CCruise
{
public:
    static constexpr int kMaxListed = 1204;

    void Setup (int commandId, int parameter) override;
    void Execute() override;
    void OnItem() override;
    void WalkBarsOfStaff() override;

    // Where the last spanner made lies (track, measure and byte offset in the cell's
    // buffer; -1 when none was made): valid until the cell's next change.
    struct TMade
    {
        int track = -1, bar = -1;
        int64_t offset = -1;
    };
    const TMade& Made() const { return made; }
    CBarItem* MadeItem() const;
    // Notes counted and notes listed by the last staff pass.
    int NoteCount() const { return noteCount; }
    int ListedCount() const { return (int) listed.size(); }

protected:
    // Writes the empty spanner record into the scratch, initialised from the first note.
    virtual void BuildItem();
    virtual void SetStart();
    virtual void SetEnd();
    virtual void Shape();
    virtual bool CollectsRests() const { return false; }
    virtual bool IsGroup() const { return false; }
    virtual int GroupKind() const { return -1; }
    void AddNote (CRawHead& note);
    void Finish();

    CTieType& Record() { return *reinterpret_cast<CTieType*> (buildArea.data()); }
    int Span() const;

    alignas (8) std::array<uint8_t, 1024> buildArea {};
    CRawHead* firstNote = nullptr;
    CTrkBar* firstCell = nullptr;
    int firstBar = -1;
    CRawHead* lastNote = nullptr;
    CTrkBar* lastCell = nullptr;
    int lastBar = -1;
    CTrkBar* recentCell = nullptr;
    int stemDown = 0, stemUp = 0;
    int highest = -32767, lowest = 32767;
    int noteCount = 0;
    int recentPos = 0;
    bool above = false;
    struct TListed
    {
        CRawHead* note;
        CTrkBar* cell;
    };
    std::vector<TListed> listed;
    int listCapacity = kMaxListed;
    bool lyric = false;
    TMade made;
};

class CAddBendTask : public CAddSlurTask
{
protected:
    void BuildItem() override;
    void Shape() override;
};

class CAddPedalTask : public CAddBendTask
{
protected:
    void BuildItem() override;
    void Shape() override;
    bool CollectsRests() const override { return true; }
};

class CAddGroupTask : public CAddSlurTask
{
public:
    void Setup (int commandId, int parameter) override;

protected:
    void BuildItem() override;
    bool IsGroup() const override { return true; }
    int GroupKind() const override { return kind; }
    int kind = 0;
};

// The bend kind of an Add Bend parameter: 23 the slide, above it parameter - 2.
int BendKindOfParameter (int parameter);

// Extend slur for a slur item of the current cell (its end moves on to the next note of
// its voice, one undo step "Extend slur"), Add Slur for a note; false for anything else.
bool SlurFromCurrentItem (CScore& score, CBarItem& item);

// Registers the tasks' makers under their slot names.
void InstallSlurTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
