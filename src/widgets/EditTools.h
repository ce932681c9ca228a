#pragma once
// The tool state that the page view's mouse editing reads: the edit mode and the chosen
// palette (family, palette and variant), with the few entry values the insertion tools
// take from the tool panel. The tool panel sets it; until that panel exists the defaults
// below stand (select mode, the note tool). Message thread only.

namespace kantorel
{
struct TEditToolState
{
    enum Mode
    {
        kSelect = 0,
        kInsert = 1,
        kErase = 2,
        kScale = 3,
        kReorderTracks = 4,
        kZoom = 5
    };

    int editMode = kSelect;
    int paletteFamily = 0; // 0 symbols, 1 text, 2 chord symbols, 3 lyrics
    int palette = 0;       // within family 0: 0 notes, 1 marks, ... 11 measure tools
    int variant = 0;
    int textKind = 0;      // the text palette's kind (4 expression)
    int dataLane = -1;     // a data lane chosen for freehand curves; -1 none
    int noteFilter = -1;   // the active note filter; -1 none
    // Note entry from the note palette.
    int durationIndex = 3; // 0 breve .. 7; 9 and above enter rests
    int dots = 0;
    int velocity = 0;      // 0 the default velocity
    int lengthPercent = 100;

    bool IsNoteTool() const { return paletteFamily == 0 && palette == 0 && dataLane < 0; }
    void Reset() { *this = TEditToolState(); }
};
TEditToolState& EditTools();
} // namespace kantorel
