#pragma once
// What the views above the model do when the track rows of a document change: the main
// view refreshes its linear view, the page view attaches to the document again after a
// deletion, and the mixer moves a moved track's channel strip (the cursor follows when
// the document is the shown one). The view floor registers one IStructureViews at
// start-up; without it the model changes alone.

namespace kantorel
{
class CScore;

class IStructureViews
{
public:
    virtual ~IStructureViews() = default;
    virtual void TrackInserted (CScore& score, int track) = 0;
    virtual void TrackDeleted (CScore& score, int track) = 0;
    virtual void TrackMoved (CScore& score, int from, int to) = 0;
};
IStructureViews* StructureViews();
void SetStructureViews (IStructureViews* views);
} // namespace kantorel
