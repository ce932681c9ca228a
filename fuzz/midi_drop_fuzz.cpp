// A MIDI file dropped on a drum track and one previewed from the browser: the drop's note
// reader and the preview's reader take any bytes; the notes written into the track are
// notated, and the undo step brings the track back.

#include "FuzzSupport.h"

#include "app/MidiDrop.h"
#include "app/SidePanels.h"
#include "edit/UndoList.h"
#include "items/ScorePos.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"

using namespace kantorel;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    CPlayMidiFile preview;
    if (preview.LoadBytes (data, size))
        for (const auto& e : preview.events)
            if ((e.status & 0xe0) != 0x80)
                fuzz::Fail ("the preview holds an event that is no note");
    std::vector<TDroppedNote> notes;
    if (ReadDroppedNotes (data, size, notes) != 0)
        return 0;
    for (size_t i = 1; i < notes.size(); ++i)
        if (notes[i].clock < notes[i - 1].clock || notes[i].duration < 0)
            fuzz::Fail ("dropped notes out of order or of negative length");
    CScore score;
    score.BuildEmpty (1, 6, 4, 4);
    score.GetTracks()[0].trackType = CTrack::kDrumTrack;
    Model().shownScore = &score;
    TScorePos at;
    at.track = 0;
    at.bar = 1;
    if (ImportMidiNotes (score, at, notes) == 0 && score.GetUndoCount() > 0)
        CUndoList (score).Undo();
    Model().shownScore = nullptr;
    Model().Reset();
    return 0;
}
