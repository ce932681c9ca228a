#pragma once
// The note commands of the palette block and the Notes menu that change the selected
// notes in place, each one undo step: the accidental of the selected heads, the dots of
// the selected notes and rests, notes turned into rests of the same length, and notes
// turned into grace notes. InstallNoteCommandTasks also fills the slots of Add Interval
// and of the direction commands.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"

#include <functional>
#include <vector>

namespace kantorel
{
struct CRawNote;
struct CTie;
struct TNoteHead;

// 0x0DB5 to 0x0DBB set accidental code id - 0x0DB5 on the selected heads (0 removes it:
// the key's pitch at the head's place; 1 sharp, 2 flat, 3 natural, 4 double sharp,
// 5 double flat; 6 shows the head's accidental in its cautionary form, or takes that form
// away again). 0x3401, the note palette applied to the selection, sets accidental
// `parameter` (1 to 5), cautionary when the palette's cautionary button is chosen. The
// pitch follows the position and the accidental; heads tied on from a changed head follow
// it.
class CAccidentalTask : public CCruise
{
public:
    // The code of a command (0..6), -1 when the command sets none.
    static int CodeOf (int commandId, int parameter);

    void Setup (int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    // A head tied to a changed one, with the tie that joins it to the chain.
    struct TTiedHead
    {
        CTrkBar* cell;
        CRawNote* note;
        int head;
        CTrkBar* tieCell;
        CTie* tie;
    };
    std::vector<TTiedHead> TiedHeads (CRawNote& note, int head);
    // One head: true when it changed.
    bool SetHead (CRawNote& note, int head, int clef, int key);
    void FollowTies (const TNoteHead& from, const std::vector<TTiedHead>& chain);

    int code = -1;
    bool cautionary = false;
    bool touched = false;
    std::vector<CTrkBar*> followers; // other cells whose tied heads changed
};

// 0x0DBD to 0x0DC0: 0 to 3 dots on the selected notes and rests; the heads' sounding
// lengths keep their share of the value, and the voice's clocks and beams follow.
class CNoteDotTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    int dots = 0;
    bool touched = false;
};

// 0x0DC2: each selected note becomes a rest of its length in its place. Its ties, slurs,
// glissandi and bends go (their other ends lose their flags); marks a rest cannot carry
// go too; beams and tuplets are fitted again. Grace notes are left alone.
class CConvertToRestTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    // Saves the cells from `first` for `span` measures on; throws when a save fails.
    void SaveSpan (int first, int span);
    void RemovePartners (CRawNote& note);

    bool touched = false;
};

// 0x25B9 Grace Notes (slashed) and 0x25BA Appoggiatura Notes (unslashed): the selected
// notes become grace notes of the value they have (a half note at the longest), sounding
// just before their place; they take no time, so the notes after them move up. Grace notes
// already only change their slash.
class CGraceNoteTask : public CCruise
{
public:
    void Setup (int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool touched = false;
};

void InstallNoteCommandTasks (
    const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
