#pragma once
// The page and layout settings of the parts page: the paper sizes, with the paper the
// printer starts from, and the undo steps of layout edits: CLayoutTask (the score's
// layout record, with the whole score) and CPartTask (the part records).

#include "edit/ScoreTask.h"
#include "model/PartInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

struct TPaperRow
{
    const char* name;
    int32_t width, height; // 1/1200 inch, portrait; 0 for "Custom"
};
inline constexpr int kPaperRows = 14;
inline constexpr int kCustomPaper = 13;
// The row whose size is width x height (portrait or landscape) within the tolerance in
// 1/1200 inch; "Custom" when none is.
int FindPaperRow (int32_t width, int32_t height, int tolerance = 0);
// The row of the printer's default paper: the spooler's default media, else the
// locale's paper, else Letter; matched within 6 units of 1/1200 inch.
int DefaultPaperRow();

// The score's layout record, with the left-edge barline the same edits set.
struct TLayoutRecord
{
    bool multiRests = true;
    int16_t minMulti = 3, maxMulti = 16;
    bool barsPerSystem = false, barsEvenly = false;
    int16_t minBars = 2, maxBars = 4;
    bool systemsPerPage = false;
    int16_t minSystems = 2, maxSystems = 9;
    bool leftEdge = true;
    int16_t printPct = 85; // the score size the size slider sets
    bool operator== (const TLayoutRecord&) const = default;
};
TLayoutRecord GetLayoutRecord (const CScore& score);
void SetLayoutRecord (CScore& score, const TLayoutRecord& record);

// "Change Layout" on the full score: the whole score and its layout record are saved; the
// exchange swaps both.
class CLayoutTask : public CScoreTask
{
public:
    // False (nothing kept) when the snapshot failed.
    bool Start (CScore& full, const juce::String& name);
    void Exchange() override;
    std::function<void()> exchanged;

private:
    TLayoutRecord saved {};
};

// "Change Layout" or "Change Size" on the part records: the whole list is saved; the
// exchange swaps it with the full score's.
class CPartTask : public CScoreTask
{
public:
    bool Start (CScore& full, const juce::String& name);
    void Exchange() override;
    void FreeSnapshots() override;
    std::function<void()> exchanged;

private:
    std::unique_ptr<std::vector<TPartInfo>> saved;
};
// The score-size slider of the page tab: "Score Size = n%" in a read-only box below it
// (set once, at construction), the values every 25 steps under its track, and one
// size change per value; a drag tells its start and end so that it makes one step.
class CSizeSlider : public juce::Slider
{
public:
    CSizeSlider();
    juce::String getTextFromValue (double value) override;
    void paint (juce::Graphics& g) override;
    void valueChanged() override;
    void startedDragging() override;
    void stoppedDragging() override;
    std::function<void (int value)> onSize;
    std::function<void (bool started)> onDrag;
    // The values labelled under the track.
    juce::Array<int> LabelValues() const;
};
} // namespace kantorel
