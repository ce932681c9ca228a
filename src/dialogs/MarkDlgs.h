#pragma once
// The playback dialogs of marks on notes: the articulation dialog (a preview of the mark
// over the mark playback pane) and the fermata dialog (whether the pause plays, and for
// how long); and the task that edits a double-clicked mark through them.

#include "dialogs/OrnamentDlgs.h"
#include "edit/ScoreTask.h"
#include "items/Playback.h"
#include "panels/InspectorMarks.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"

#include <vector>

namespace kantorel
{
class CArtist;
class CScore;
struct CBarItem;
struct CRawHead;

class CEditMarkDlg : public CDialog
{
public:
    // The preview of the mark being edited, drawn by its code through the current renderer
    // (which gets its former target back after painting).
    class CMarkPane : public CPane
    {
    public:
        void paint (juce::Graphics& g) override;
        // Draws the mark of a code into a pane of w x h through a renderer.
        static void DrawMark (CArtist& artist, int code, int w, int h);
    };

    // The lists offer the voices, programs, key switches and controllers of a voice of a
    // track of the shown score (-1: the current track).
    CEditMarkDlg (int markCode, TPlayback& record, int track = -1, int voice = 0);
    void buttonClicked (juce::Button* button) override;

    int markCode;
    int scope = 0; // 1 all in the track, 2 all in the score
    CMarkPlaybackPane playback;
    CMarkPane preview;
};

class CFermataDlg : public CDialog
{
public:
    explicit CFermataDlg (TPlayback& record);
    void buttonClicked (juce::Button* button) override;

    CLabel pauseFor, tenths;
    CNumeric pause;
    CCheckBox play { "Play" };
    TPlayback& record;
};

// The fermata's mark kind.
inline constexpr int kFermataMark = 39;
// Runs the fermata dialog (kind 39) or the articulation dialog on the first record, or on
// every record when kind is -1, on copies; true when confirmed: the records are then
// replaced and the scope (0 this mark, 1 the track, 2 the score) written when asked. The
// lists are those of the track's voice (-1: the current track).
bool RunMarkPlaybackDialog (std::vector<TPlayback>& records, int kind, int* scopeOut, int track = -1, int voice = 0,
                            juce::Rectangle<int> beside = {});

// "Edit Mark": the playback of one mark of a note or rest, edited on a copy by the mark's
// dialog (the articulation or fermata dialog on its playback record, the mordent/turn or
// trill dialog on its ornament settings) and written back as one step; with the dialog's
// scope, every live mark of the same kind in the track (1) or the score (2) takes the
// edit as well.
class CEditMarkTask : public CScoreTask
{
public:
    CEditMarkTask (int track, int bar, int64_t offset, int markIndex)
        : track (track), bar (bar), offset (offset), markIndex (markIndex) {}
    bool RunDialog() override;
    void Execute() override;
    int EditedKind() const { return kind; }

private:
    // The note or rest at the task's offset when it is still there with the mark.
    CRawHead* LiveHolder() const;
    // Puts the edit into a mark of the edited kind.
    void Apply (TNoteMark& mark) const;
    int track, bar;
    int64_t offset;
    int markIndex;
    int kind = -1, scope = 0, voice = 0;
    bool ornament = false;
    TPlayback edited {};
    TOrnament editedOrnament {};
};

// The mark kinds of the articulation and fermata dialogs: everything but trills, mordents
// and turns, which have dialogs of their own, and trill lines, which have no playback.
bool HasMarkPlaybackDialog (int kind);
// Every mark kind the task edits through one of the dialogs.
bool HasMarkDialog (int kind);

// Runs "Edit Mark" on mark markIndex of a note or rest of the score, with the score's
// current voice set to the item's voice while it runs; false when the item lies in no
// cell, has no such mark or the mark's kind has no dialog.
bool EditNoteMark (CScore& score, CBarItem& item, int markIndex);
} // namespace kantorel
