#pragma once
// Set Guitar Frame Capo...: the selected chord symbols take the capo of the "Set Guitar
// Frame Capo" dialog (the name is shown at sounding pitch, the fret number of the diagram
// moves with it) and where the name of the fingered shape is shown beside it: above,
// below or not at all. The dialog opens on the score's last choice (its capo position
// and capo text position), which the task stores and its undo puts back.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"

#include <functional>

namespace kantorel
{
struct TCapoChoice
{
    static constexpr int kMaxCapo = 11;
    // The shape name's place, as the chord symbol stores it.
    enum
    {
        kShapeAbove = 1,
        kShapeBelow = 2,
        kShapeHidden = 3
    };
    int capo = 0;
    int shapeName = kShapeAbove;
};

struct TCapoHooks
{
    // Shown the choice, writes it back; false cancels. Empty: the dialog of this floor.
    std::function<bool (TCapoChoice& choice)> runDialog;
    void Reset() { *this = TCapoHooks {}; }
};
TCapoHooks& CapoHooks();

class CCapoTask : public CCruise
{
public:
    bool RunDialog() override;
    void OnItem() override;
    void Execute() override;
    void Exchange() override;

private:
    bool HasSelectedFrames();
    TCapoChoice choice;
    // The score's stored choice on the other side of the undo.
    uint8_t otherCapoPos = 0, otherCapoTextPos = 0;
    bool storedChoice = false;
};
} // namespace kantorel
