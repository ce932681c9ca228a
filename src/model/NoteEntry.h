#pragma once
// The note-entry state that the entry panel keeps and the cells read when a note or rest
// is entered: dots, the tuplet of the entered value, a pending accidental, the grace size,
// the voice switches of step entry, and the clock of the last entry (rests filled before
// it are hidden). Message thread only.

namespace kantorel
{
struct NoteEntryState
{
    int dots = 0;
    int tupletTop = 0, tupletBottom = 0; // n:m, 0 none
    int pendingAccidental = -1;          // consumed by the next entered head
    int graceSize = 60;                  // percent
    bool nextFreeVoice = false;          // an occupied position sends the note to a free voice
    bool voiceToggle = false;            // each entry alternates between voices 0 and 1
    int tupletMode = -1;                 // the direction mode new tuplets take
    int entryClock = -1;                 // the clock of the running entry

    void Reset() { *this = NoteEntryState(); }
};
NoteEntryState& NoteEntry();

// The clocks an entry lasts: the value of the duration index (rests take the index
// modulo 9, the nine values from breve to 128th), each dot adding half the previous
// addition, then m / n of it for an n:m tuplet (n not 0).
double EntryDuration (int index, bool rest, int dots, int n, int m);
} // namespace kantorel
