#pragma once
// The score clipboard and the paste tasks. CopySelection writes the selection into the
// process-wide clipboard block; CPasteTask puts the block into the score at the current
// position in one of four modes (Paste, Merge, Paste as cue, Paste Special, whose choices
// CPasteDlg asks for). The same header struct describes the block for both sides, and the
// paste checks every count, size and end marker of the block against the bytes present
// before it uses them: a damaged block pastes nothing.

#include "edit/Cruise.h"
#include "edit/EditState.h"
#include "widgets/Dialog.h"

#include <cstdint>
#include <vector>

namespace kantorel
{
#pragma pack(push, 4)
// One copied track: its staff count, tablature offset, the clef data of each staff at the
// start of the copy, and its name.
struct TClipTrack
{
    int32_t staffCount = 1;
    int32_t tabOffset = 0;
    int32_t clefs[8] {};
    int32_t keys[8] {};
    char name[128] {};
    int32_t spare = 0;
};
static_assert (sizeof (TClipTrack) == 204);

struct TClipboardHeader
{
    int32_t headerSize = 0; // sizeof (TClipboardHeader)
    uint8_t nonEmpty = 0;
    uint8_t pad[7] {};
    int32_t layout = 272;
    int32_t lowTrack = 0, lowStaff = 0, lowBar = 0, lowClock = 0, lowVoice = 0;
    int32_t highTrack = 0, highStaff = 0, highBar = 0, spare1 = 0, highVoice = 0;
    int32_t firstNoteClock = 0x7fff; // from the first copied measure's start; 0x7fff: no note or rest
    int32_t noteSpan = 0;
    int32_t copyLength = 0; // clocks of everything copied
    int32_t spare2 = 0;
    TClipTrack tracks[128];
    // The byte counts of the three blocks that follow the header, in this order.
    int32_t measureBytes = 0, cellBytes = 0, pageBytes = 0;
};
#pragma pack(pop)
static_assert (offsetof (TClipboardHeader, layout) == 12);
static_assert (offsetof (TClipboardHeader, lowTrack) == 16);
static_assert (offsetof (TClipboardHeader, highVoice) == 52);
static_assert (offsetof (TClipboardHeader, copyLength) == 64);
static_assert (offsetof (TClipboardHeader, tracks) == 72);
static_assert (offsetof (TClipboardHeader, measureBytes) == 26184);
// The blocks start after the counts, never over them.
static_assert (sizeof (TClipboardHeader) == 26196);

// One copied measure in the measure block: its meter and length, then its items.
struct TClipMeasure
{
    uint8_t meter[28] {};
    int32_t length = 0;
    uint8_t rest[208] {};
    int32_t itemCount = 0;
    int32_t itemBytes = 0;
};
static_assert (sizeof (TClipMeasure) == 248);

// One copied cell in the cell block: where it came from, then its items and an end marker.
struct TClipCell
{
    int32_t track = 0;
    int32_t barOffset = 0; // measures from the lowest copied one
    uint8_t rest[72] {};
    int32_t byteCount = 0; // the items and the end marker
};
static_assert (sizeof (TClipCell) == 84);

// Writes the document's selection into the clipboard; false when nothing is selected.
bool CopySelection (CScore& score);

// The clipboard checked against its bytes: the header and the three blocks fit, every
// measure, cell and item record lies inside its block and every cell ends with its end
// marker. False for an empty or damaged block.
bool ClipboardIsSound (const std::vector<uint8_t>& block);

class CPasteTask : public CCruise
{
public:
    enum Mode
    {
        kPaste = 0,
        kMerge = 1,
        kCue = 2,
        kSpecial = 3
    };
    // The mode comes from the parameter.
    void Setup (int commandId, int parameter) override;
    bool RunDialog() override;
    void Execute() override;
    // The tracks and measures a paste at the current position covers; false when the
    // clipboard is empty or damaged.
    bool TargetRange (int& firstTrack, int& firstBar, int& lastTrack, int& lastBar);
    // Pastes with another task's saves (the move task's).
    void PasteInto (CScoreTask& saver);

private:
    bool Load();
    void PasteAll (CScoreTask& saver);
    // The (track, staff) rows of the copy, lowest first, and where each lands.
    int RowCount() const;
    int SourceRow (int track, int staff) const;
    bool TargetOfRow (int row, int& track, int& staff) const;
    // Gives the pasted heads of a tablature track's cells a string and fret each.
    void AssignStrings (int track, int firstBar, int lastBar);
    bool Wants (int type) const;
    int mode = kPaste;
    std::vector<uint8_t> block;
    TClipboardHeader header;
};

// The Paste Special dialog: which kinds of material a paste includes.
class CPasteDlg : public CDialog
{
public:
    explicit CPasteDlg (EditStateData::TPasteChoices& choices);
    void buttonClicked (juce::Button* button) override;
    juce::Label group { {}, "Include in Paste" };
    juce::ToggleButton notes { "Notes" }, chords { "Chords" }, lyrics { "Lyrics" };
    juce::ToggleButton meters { "Meters/Beat Charts" }, tempos { "Tempo Changes" }, measureText { "Measure Text" };

private:
    EditStateData::TPasteChoices& choices;
};
} // namespace kantorel
