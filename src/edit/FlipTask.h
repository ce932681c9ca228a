#pragma once
// The direction commands of the selection, one undo step "Flip Direction" each:
// Direction turns the stems of the selected notes (a beamed group turns as one, its beam
// placed again on the new side) and flips the selected slurs and ties; Stem Up and Stem
// Down point the stems of the selected notes (and their beamed groups) one way;
// Articulations puts the marks of the selected notes and rests on the other side. Stems
// turned in a part view stay turned when the part is built again.

#include "edit/Cruise.h"

#include <set>
#include <tuple>
#include <vector>

namespace kantorel
{
struct CNote;
struct CRawHead;

class CFlipTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    // Where a note stands, kept across the buffer moves of the walk.
    using TNoteKey = std::tuple<const CTrkBar*, int, int, int>;
    static TNoteKey KeyOf (const CTrkBar& cell, const CBarItem& note);
    // Turns the note's stem (and its beamed group's); false when nothing turned.
    bool TurnNote (CNote& note);
    bool TurnGroup (CNote& note);
    bool SetStem (CTrkBar& owner, CNote& note, bool up);
    // In a part view a turned stem is the part's own: the full score's cell keeps it as a
    // part alteration of the note, which a part built again gives back.
    void KeepPartStem (const CTrkBar& owner, const CNote& note);
    bool FlipMarks (CRawHead& note);

    std::set<TNoteKey> turned;   // notes this task has turned already
    std::vector<CTrkBar*> refit; // cells whose changed beams are placed again
    bool touched = false;
};
} // namespace kantorel
