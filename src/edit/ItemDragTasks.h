#pragma once
// Drags of the parts of a note: its stem (the length, flipping when pulled through the
// note) and one of its marks (the mark's offsets, flipping sides past the note).

#include "edit/DragTask.h"

namespace kantorel
{
struct CNote;

class CDragStemTask : public CDragTask
{
public:
    // The stem adjustment (quarter spaces beyond the default 3.5 spaces) for a pointer
    // `distance` drawing units from the head nearest the stem end along the stem, with
    // spaces of `space` units: at most 63; a negative distance flips the stem.
    struct TStemDrag
    {
        int height = 0;
        bool flip = false;
    };
    static TStemDrag StemForDistance (int distance, int space);

    void OnPress (TGesture& g) override;
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
};

class CDragMarkTask : public CDragTask
{
public:
    explicit CDragMarkTask (int markIndex) : mark (markIndex) {}
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

private:
    int mark = 0;
    juce::Point<int> pending;
};
// Two or more selected items dragged together: each selected item other than notes, rests
// and beams moves its offsets by the same amount; the selection's range is saved.
class CDragGroupTask : public CDragTask
{
public:
    bool BeginGroup (CScore* score);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    // Moves the selected items of the saved range by hundredths of a space; how many moved.
    int MoveSelectedBy (int dx, int dy);

private:
    int firstTrack = 0, firstBar = 0, lastTrack = -1, lastBar = -1;
    juce::Point<int> pending;
};
} // namespace kantorel
