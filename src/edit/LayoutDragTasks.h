#pragma once
// Drags of a system's layout values on the page: a staff's row indicators (chord, dynamic,
// slash, time-code and lyric offsets), the margins of its ossia staves, a bracket's length
// and column, and the track and group name labels. Each is one undo step that saves the
// systems (or the tracks, or the group names) it changes.

#include "edit/DragSelect.h"
#include "edit/DragTask.h"

#include <memory>

namespace kantorel
{
class CLine;
class CStaff;
class CTrkBar;

// Which systems take a value dragged on one system: with Ctrl this and every later system
// of the score, with Alt this and the later systems of its page, else this one.
struct TSystemReach
{
    int first = 0, last = -1;
};
TSystemReach ReachOf (const CScore& score, int line, bool ctrl, bool alt);

// A staff's row indicator (hit part = row: 0-3 chord offsets, 4-7 dynamic offsets, 8 the
// slash position, 9 the time-code offset, 10-17 the lyric lines). The row is highlighted
// while dragged; the release copies the value to the systems of the reach.
class CDragIndicatorTask : public CDragTask
{
public:
    bool BeginIndicator (CScore* score, int line, int track, int row);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

    // Moves the row's value of the staff by dy hundredths of a space (down positive),
    // within its limits: a chord row i stays at or above -400 - 200 i, the slash position
    // steps one position against the movement within -32..32, and a lyric line takes the
    // lines below it along, staying at least 150 below the line above it.
    static void MoveRow (CStaff& staff, int row, int dy);
    // The row's value on a staff (the slash position for row 8).
    static int ValueOf (const CStaff& staff, int row);
    static void SetValue (CStaff& staff, int row, int value);
    static constexpr int kLeastLyricGap = 150;
    // Shift at the release: the cell's items that a dynamic row (4-7) or a lyric line
    // (10-17) governs are put back under its value. Syllables of the line lose their own
    // offset; dynamics and hairpins of the row's staff part on the other side of the
    // staff than the row come to the row and are repelled from their neighbours, the
    // others lose their own offset.
    static void PutBackItems (CTrkBar& cell, int row, int value);

private:
    CStaff* Staff() const;
    int line = -1, track = -1, row = -1;
    int pending = 0; // pixels x 100 not yet a whole hundredth
    bool shiftAtPress = false, ctrlAtPress = false, altAtPress = false;
};

// A margin of an ossia staff (hit part 3 the ossia above, 5 the one below): the gap
// between the ossia and the staff, in hundredths of a space, never below 0. The gap above
// grows as the pointer goes up, the one below as it goes down.
class CDragOssiaTask : public CDragTask
{
public:
    bool BeginOssia (CScore* score, int line, int track, int part);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;
    static int MarginAfter (int part, int margin, int dy);

private:
    int line = -1, track = -1, part = -1;
    int pending = 0;
};

// A system bracket (hit part = its column among the staff's brackets): a vertical move
// lengthens or shortens it at the bottom (never shorter than its top offset allows), a
// horizontal move sets how far left of its place it stands (0 at least). Vertical changes
// go to the systems of the reach; horizontal ones to every system of the score.
class CDragBracket : public CDragTask
{
public:
    // "Drag Brace" for a brace (kind 1), else "Drag Bracket".
    static juce::String NameOf (int kind) { return kind == 1 ? "Drag Brace" : "Drag Bracket"; }
    bool BeginBracket (CScore* score, int line, int staff, int column);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

private:
    void CopyOut (bool vertical, bool horizontal);
    int line = -1, staffIndex = -1, column = -1;
    juce::Point<int> pending;
    bool ctrlAtPress = false, altAtPress = false;
    bool movedV = false, movedH = false;
};

// A track's name label (the full name on the first system, the abbreviation on later
// ones) moves by the gesture in page units; with Ctrl every track's label moves alike.
class CDragTrackNameTask : public CDragTask
{
public:
    bool BeginTrackName (CScore* score, int track, int line);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

private:
    int track = -1, line = -1;
    bool all = false;
    juce::Point<float> pending;
};

// A staff group's name (or its abbreviation on later systems) moves by the gesture.
class CDragGroupNameTask : public CDragTask
{
public:
    bool BeginGroupName (CScore* score, int group, int line);
    void OnPress (TGesture&) override {}
    void OnDrag (TGesture& g) override;
    void OnRelease (TGesture& g) override;

private:
    int group = -1, line = -1;
    juce::Point<float> pending;
};

// The group name of page `page` at a drawing-unit point: its index, with the system in
// line; -1 when none is there.
int FindGroupNameAt (CScore& score, int page, juce::Point<int> point, int& line);

// The drag the select tool starts on a hit of the page pane's layout zones (bracket,
// indicator, track name, group name, ossia, large meter) at the pressed position; null for others or
// when the drag cannot begin.
std::unique_ptr<CDragTask> MakeLayoutDrag (CScore& score, int hitKind, const TScorePos& at);

// The scale tool's band: it selects what it covers and the release scales the selection
// (the page view runs "Scale Item" with its dialog).
class CDragScaleTask : public CDragSelect
{
public:
    CDragScaleTask();
};
} // namespace kantorel
