#pragma once
// The chord frame dialog: the dots, open and muted marks, barres and finger numbers of a
// guitar chord frame, its fret position, the frets it shows at least, its own text and two
// display flags. It edits the frame live (the score shows each change) and puts the saved
// copy back on Cancel; in a score a plain task made before the dialog opened is the undo
// step "Edit Chord".

#include "items/GuitarFrame.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <array>
#include <functional>

namespace kantorel
{
class CScore;
class CScoreTask;

struct ChordFrameDialogState
{
    // Shows the fingering menu and answers its result (0 or less: dismissed). Empty: the
    // menu at the mouse.
    std::function<int (juce::PopupMenu& menu)> showMenu;
    void Reset() { *this = ChordFrameDialogState {}; }
};
ChordFrameDialogState& ChordFrameDialogs();

// The grid of the frame: columns 20 apart from the left string, rows 20 high from the row
// above the nut, the finger boxes below.
class CFramePane : public CPane
{
public:
    CFramePane (CGuitarFrame& frame, CScoreTask* task);
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    // The press at a point of the pane; shift marks a barre.
    void PressAt (juce::Point<int> p, bool shift);

    // Columns shown: the frame's strings, at most 16.
    int Columns() const;
    // Fret rows shown: the frame's frets, at most 24.
    int Rows() const;
    // The centre of column 0 and the bottom of the grid.
    juce::Point<int> Origin() const;
    juce::Rectangle<int> FingerBox (int column) const;
    juce::Rectangle<int> Cell (int column, int row) const;

    CGuitarFrame& frame;
    CScoreTask* task;
    std::function<void()> changed;

private:
    void AfterEdit();
};

class CGuitarFrameDlg : public CDialog
{
public:
    CGuitarFrameDlg (CGuitarFrame& frame, CScoreTask* task);

    void buttonClicked (juce::Button* b) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void labelTextChanged (juce::Label* label) override;

    CGuitarFrame& frame;
    CScoreTask* task;
    CCheckBox alwaysDisplay, alwaysShowFrame { "Always Show Frame" };
    CEditBox textBox;
    CLabel fretCaption, framesCaption;
    CComboBox fretBox, framesBox;
    std::array<CLabel, 4> hints;
    CFramePane pane;

private:
    void Changed();
};

// Edits a frame in the dialog beside a screen rectangle (empty: not placed). With a score,
// Done pushes the undo step "Edit Chord" made over the current cell; Cancel puts every
// field back. True when confirmed.
bool EditChordFrame (CScore* score, CGuitarFrame& frame, juce::Rectangle<int> beside);

// The dispatcher's case: the chord frame under the current position of the score, beside
// its rectangle on the screen. False, nothing shown, when the current item is not a live
// chord frame of the current cell (Repeat Last Command on something else).
bool EditCurrentChordFrame (CScore& score,
                            const std::function<bool (juce::Rectangle<int>&, const CScoreItem&)>& rectOnScreen);

// Start-up registration: the command's handler slot.
void InstallChordFrameDialog (const std::function<bool (const juce::String&, std::function<void (int, int)>)>& setHandler,
                              std::function<CScore*()> shownScore, std::function<void()> afterTask);
} // namespace kantorel
