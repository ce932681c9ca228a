#pragma once
// What the document knows of an entry of its undo list. The tasks themselves, the list's
// operations and what an entry saves live with the tasks (edit/); the document owns its
// entries through this base and saves a measure into one while it renumbers and a cell while its symbols make way.

#include <cstdint>

namespace kantorel
{
class CScore;

class CUndoEntry
{
public:
    CUndoEntry() = default;
    virtual ~CUndoEntry() = default;
    CUndoEntry (const CUndoEntry&) = delete;
    CUndoEntry& operator= (const CUndoEntry&) = delete;

    // Saves the measure's state from before the change (once per entry); false when
    // memory runs out.
    virtual bool SaveBar (int index) = 0;
    // Saves the cell of the track and measure the same way.
    virtual bool SaveTrackBar (int track, int bar) = 0;
    // Bytes held by the entry's saved copies.
    virtual int64_t SavedBytes() const = 0;
    // The document is being deleted: an entry of another document's list that also
    // changes it lets go of it (a full score's step made in one of its part views).
    virtual void ForgetDocument (const CScore&) {}

private:
    friend class CScore;
    int64_t countedBytes = 0;        // what the list's running total holds of this entry
    const CScore* listedIn = nullptr; // the document whose undo list holds the entry
};
} // namespace kantorel
