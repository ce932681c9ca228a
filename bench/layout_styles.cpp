// Score-wide layout edits on 20 tracks of 200 measures: an engraver edit with its
// relayout, a step of the note-spacing slider (respace), and a style preview (back to the
// state at the dialog's start, then the style applied); and the extraction of the parts
// of 20 tracks of 400 measures to files, whose cost per part should stay flat from 1 to
// 20 parts (counter "parts/s").

#include "dialogs/ExtractPartsDlg.h"
#include "dialogs/ScoreStyle.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "model/Track.h"
#include "settings/NoteSpacing.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
void MakeScore (CScore& score, int tracks, int bars)
{
    Model().Reset();
    score.BuildEmpty (tracks, bars);
    Model().shownScore = Model().fullScore = &score;
}

void BM_EngraverEdit (benchmark::State& state)
{
    CScore score;
    MakeScore (score, 20, 200);
    int step = 0;
    for (auto _ : state)
    {
        // One "Layout Spacing" field edit: the settings change, the score is laid out again.
        auto engraver = score.GetEngraver();
        engraver.staffSpace = (int16_t) (600 + (step++ % 8) * 25);
        score.SetEngraver (engraver);
        score.RelayoutAll();
    }
    state.counters["edits/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    Model().Reset();
}
BENCHMARK (BM_EngraverEdit)->Unit (benchmark::kMillisecond);

void BM_SpacingSliderStep (benchmark::State& state)
{
    CScore score;
    MakeScore (score, 20, 200);
    int p = 0;
    for (auto _ : state)
    {
        // One value of the "Tight" to "Loose" slider: the preset of its factor, respaced.
        auto spacing = score.GetNoteSpacingTable();
        SetNoteSpacingPreset (spacing, 0.70f + 0.05f * (float) (p++ % 13), 0);
        score.SetNoteSpacingTable (spacing);
        score.RespaceAllBars();
    }
    state.counters["steps/s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    Model().Reset();
}
BENCHMARK (BM_SpacingSliderStep)->Unit (benchmark::kMillisecond);

void BM_StylePreviewClick (benchmark::State& state)
{
    CScore score;
    MakeScore (score, 20, 200);
    TScoreStyle styles[2];
    for (int i = 0; i < 2; ++i)
    {
        styles[i] = GetScoreStyle (score);
        styles[i].fontType.reset();
        styles[i].engraver->staffSpace = (int16_t) (650 + 150 * i);
        SetNoteSpacingPreset (*styles[i].spacing, i == 0 ? 0.8f : 1.2f, 0);
    }
    CStyleTask preview;
    preview.Begin (&score, "Score Style");
    preview.SaveAll();
    int click = 0;
    for (auto _ : state)
    {
        if (preview.IsChanged())
            preview.Restore();
        if (ApplyScoreStyle (score, styles[click++ % 2], {}))
            preview.SetChanged();
    }
    if (preview.IsChanged())
        preview.Restore();
    score.SetCurrentTask (nullptr);
    Model().Reset();
}
BENCHMARK (BM_StylePreviewClick)->Unit (benchmark::kMillisecond);

void BM_ExtractParts (benchmark::State& state)
{
    const int parts = (int) state.range (0);
    CScore score;
    MakeScore (score, 20, 400);
    score.SetPartList ({});
    for (int t = 0; t < parts; ++t)
    {
        TPartInfo p;
        p.SetDefaults();
        p.name = "Part " + juce::String (t + 1);
        p.trackCount = 1;
        p.tracks[0].trackId = score.GetTracks()[t].uniqueId;
        score.InsertPart (score.GetPartCount(), p);
    }
    const auto folder = juce::File::createTempFile ("parts");
    folder.createDirectory();
    const std::vector<bool> all ((size_t) parts, true);
    for (auto _ : state)
    {
        auto result = ExtractPartsToFolder (score, folder, "%i-%p", all);
        benchmark::DoNotOptimize (result.written.size());
        if (result.written.size() != parts)
            state.SkipWithError ("a part was not written");
    }
    state.counters["parts/s"] =
        benchmark::Counter ((double) state.iterations() * parts, benchmark::Counter::kIsRate);
    folder.deleteRecursively();
    Model().Reset();
}
BENCHMARK (BM_ExtractParts)->Arg (1)->Arg (5)->Arg (20)->Unit (benchmark::kMillisecond);
} // namespace
