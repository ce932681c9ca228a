// Time from a document to the first painted page in the main view: a small score (4
// tracks, 32 measures) and the 64-track, 2,000-measure score, each built and laid out in
// code, and the small score of the tests (tests/data/scores/small-score.kntx) opened from
// its file as a start with it on the command line opens it. Each run makes the document,
// attaches it to a new main view and paints the first page pane.
//
// A generated orchestral MusicXML score (24 parts, 100 measures) is opened as the command
// line opens it, with the audio engine made as the program makes it (its audio device,
// when one can be opened: run beside JACK for one), split into the import with its page
// layout, the engine set-up (the document's graph and its routing units) and the paint; the
// graph's preparation for the player (its render sequence), which the program runs after
// the paint, and a re-layout of the same score are timed beside it.
// `bench_app_startup --write-orchestral FILE [PARTS] [BARS]` writes such a score (the
// start-up script opens it from the command line).

#include "files/ScoreFile.h"
#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "audio/AudioEngine.h"
#include "audio/DocumentGraphs.h"
#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "exchange/MusicXmlReader.h"
#include "files/OpenResult.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "platform/Fonts.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

using namespace kantorel;

namespace
{
// Makes the document the main view shows; false when it cannot.
using TMakeDocument = std::function<bool()>;

void FirstPaint (benchmark::State& state, const TMakeDocument& make)
{
    for (auto _ : state)
    {
        auto view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        if (! make())
        {
            state.SkipWithError ("the document could not be made");
            view.reset();
            ScoreViews().Reset();
            break;
        }
        auto* pane = view->scoreView->GetPane (0);
        auto image = pane->createComponentSnapshot (pane->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        state.counters["pages"] = view->scoreView->GetPaneCount();
        CloseAllForQuit();
        view.reset();
        ScoreViews().Reset();
    }
}

TMakeDocument Built (int tracks, int bars)
{
    return [tracks, bars]
    {
        auto score = std::make_unique<CScore>();
        score->BuildEmpty (tracks, bars);
        score->MakeCurrent();
        score->Relayout();
        return AddOpenDocument (std::move (score), juce::File()) != nullptr;
    };
}

void BM_FirstPaintSmallScore (benchmark::State& state) { FirstPaint (state, Built (4, 32)); }
void BM_FirstPaint64Tracks2000Bars (benchmark::State& state) { FirstPaint (state, Built (64, 2000)); }

void BM_FirstPaintFixtureScoreFromItsFile (benchmark::State& state)
{
    const auto file = juce::File (KANTOREL_FIXTURE_DIR).getChildFile ("scores/small-score.kntx");
    if (! file.existsAsFile())
    {
        state.SkipWithError ("no tests/data/scores/small-score.kntx");
        return;
    }
    FirstPaint (state, [file] { return OpenScoreFile (file, false) == kOpenOk; });
}

// An orchestra of 24 staves with their General MIDI programs and clefs; larger counts
// repeat the list.
struct TOrchestraPart
{
    const char* name;
    int program; // 1-based, as MusicXML writes it
    const char* clef;
    int clefLine;
    int octave;
};
constexpr TOrchestraPart kOrchestra[] = {
    {"Piccolo", 73, "G", 2, 5},    {"Flute 1", 74, "G", 2, 5},     {"Flute 2", 74, "G", 2, 5},
    {"Oboe 1", 69, "G", 2, 4},     {"Oboe 2", 69, "G", 2, 4},      {"Clarinet 1", 72, "G", 2, 4},
    {"Clarinet 2", 72, "G", 2, 4}, {"Bassoon 1", 71, "F", 4, 3},   {"Bassoon 2", 71, "F", 4, 2},
    {"Horn 1", 61, "G", 2, 4},     {"Horn 2", 61, "G", 2, 4},      {"Horn 3", 61, "G", 2, 4},
    {"Horn 4", 61, "G", 2, 4},     {"Trumpet 1", 57, "G", 2, 4},   {"Trumpet 2", 57, "G", 2, 4},
    {"Trombone 1", 58, "F", 4, 3}, {"Trombone 2", 58, "F", 4, 3},  {"Tuba", 59, "F", 4, 2},
    {"Timpani", 48, "F", 4, 2},    {"Violin I", 41, "G", 2, 4},    {"Violin II", 41, "G", 2, 4},
    {"Viola", 42, "C", 3, 3},      {"Violoncello", 43, "F", 4, 3}, {"Contrabass", 44, "F", 4, 2},
};

std::string OrchestralScore (int parts, int bars)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n"
                       "<work><work-title>Generated Orchestra</work-title></work>\n<part-list>\n";
    const int kinds = (int) std::size (kOrchestra);
    for (int p = 0; p < parts; ++p)
    {
        const auto& part = kOrchestra[p % kinds];
        const auto id = "P" + std::to_string (p + 1);
        text += "<score-part id=\"" + id + "\"><part-name>" + part.name + "</part-name><score-instrument id=\"" + id +
                "-I1\"><instrument-name>" + part.name + "</instrument-name></score-instrument><midi-instrument id=\"" +
                id + "-I1\"><midi-channel>" + std::to_string (p % 16 + 1) + "</midi-channel><midi-program>" +
                std::to_string (part.program) + "</midi-program></midi-instrument></score-part>\n";
    }
    text += "</part-list>\n";
    static const char* const steps[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (int p = 0; p < parts; ++p)
    {
        const auto& part = kOrchestra[p % kinds];
        text += "<part id=\"P" + std::to_string (p + 1) + "\">\n";
        for (int b = 1; b <= bars; ++b)
        {
            text += "<measure number=\"" + std::to_string (b) + "\">";
            if (b == 1)
                text += std::string (
                            "<attributes><divisions>2</divisions><key><fifths>-1</fifths></key><time><beats>4</beats>"
                            "<beat-type>4</beat-type></time><clef><sign>") +
                        part.clef + "</sign><line>" + std::to_string (part.clefLine) + "</line></clef></attributes>";
            if (b == 1)
                text += "<direction "
                        "placement=\"below\"><direction-type><dynamics><mf/></dynamics></direction-type></direction>";
            // Four bar shapes in turn: quarters, eighths in beamed pairs, a half with a
            // rest, a whole note.
            const int shape = (b + p) % 4;
            auto note = [&] (int n, int duration, const char* type, const char* beam)
            {
                text += std::string ("<note><pitch><step>") + steps[(n + p + b) % 7] + "</step><octave>" +
                        std::to_string (part.octave) + "</octave></pitch><duration>" + std::to_string (duration) +
                        "</duration><voice>1</voice><type>" + type + "</type>";
                if (beam != nullptr)
                    text += std::string ("<beam number=\"1\">") + beam + "</beam>";
                text += "</note>";
            };
            if (shape == 0)
                for (int n = 0; n < 4; ++n)
                    note (n, 2, "quarter", nullptr);
            else if (shape == 1)
                for (int n = 0; n < 8; ++n)
                    note (n, 1, "eighth", n % 2 == 0 ? "begin" : "end");
            else if (shape == 2)
            {
                note (0, 4, "half", nullptr);
                text += "<note><rest/><duration>4</duration><voice>1</voice><type>half</type></note>";
            }
            else
                note (2, 8, "whole", nullptr);
            text += "</measure>\n";
        }
        text += "</part>\n";
    }
    return text + "</score-partwise>\n";
}

bool WriteOrchestralScore (const juce::File& file, int parts, int bars)
{
    const auto text = OrchestralScore (parts, bars);
    return file.replaceWithData (text.data(), text.size());
}

double Milliseconds (std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli> (to - from).count();
}

// The generated score opened as OpenScoreFile opens it, one stage at a time: the file's
// import (the routing step the import calls is timed apart and counted as engine set-up),
// the document's graph, then the document shown and its first page painted.
void BM_OpenOrchestralMusicXml (benchmark::State& state)
{
    const int parts = (int) state.range (0), bars = (int) state.range (1);
    const auto folder = juce::File::createTempFile ("kantorel-orchestra");
    folder.createDirectory();
    const auto file = folder.getChildFile ("orchestra.musicxml");
    if (!WriteOrchestralScore (file, parts, bars))
    {
        state.SkipWithError ("the score could not be written");
        return;
    }
    InstallMusicXmlImport();
    // The engine as the program makes it at start-up; the main view takes it down with
    // itself, so each run makes it again (untimed) before the open.
    TAudioEngineOptions options;
    options.settingsFile = folder.getChildFile ("Audio.settings");
    auto& exchange = Exchange();
    double routed = 0.0;
    bool device = false;
    juce::String status;
    const auto installEngine = [&]
    {
        RemoveAudioEngine();
        status = InstallAudioEngine (options);
        device = device || (TheAudioEngine() != nullptr && TheAudioEngine()->HasAudioDevice());
        const auto routing = exchange.createAudioRouting;
        exchange.createAudioRouting = [&routed, routing] (CScore& score)
        {
            const auto start = std::chrono::steady_clock::now();
            if (routing)
                routing (score);
            routed += Milliseconds (start, std::chrono::steady_clock::now());
        };
    };
    double import = 0.0, engine = 0.0, paint = 0.0, relayout = 0.0, deferred = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        installEngine();
        state.ResumeTiming();
        routed = 0.0;
        const auto start = std::chrono::steady_clock::now();
        auto score = std::make_unique<CScore>();
        if (CScoreFile::Open (*score, file) != kOpenOk)
        {
            state.SkipWithError ("the score could not be opened");
            break;
        }
        score->MakeCurrent();
        const auto opened = std::chrono::steady_clock::now();
        AttachDocumentGraph (*score);
        const auto attached = std::chrono::steady_clock::now();
        auto* raw = score.get();
        AddOpenDocument (std::move (score), file);
        auto* pane = view->scoreView->GetPane (0);
        auto image = pane->createComponentSnapshot (pane->getLocalBounds(), true, 1.0f);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
        const auto painted = std::chrono::steady_clock::now();
        import += Milliseconds (start, opened) - routed;
        engine += routed + Milliseconds (opened, attached);
        paint += Milliseconds (attached, painted);
        state.PauseTiming();
        // The graph's preparation the open leaves for after the paint (its render
        // sequence), timed apart: the message loop runs it once the page is shown.
        const auto waiting = std::chrono::steady_clock::now();
        if (auto* e = TheAudioEngine())
            e->HandOverGraph();
        deferred += Milliseconds (waiting, std::chrono::steady_clock::now());
        const auto before = std::chrono::steady_clock::now();
        raw->Relayout();
        relayout += Milliseconds (before, std::chrono::steady_clock::now());
        state.counters["pages"] = raw->GetPageCount();
        CloseAllForQuit();
        view.reset();
        ScoreViews().Reset();
        state.ResumeTiming();
    }
    const double runs = std::max<double> (1.0, (double) state.iterations());
    const double total = (import + engine + paint) / runs;
    state.counters["import_ms"] = import / runs;
    state.counters["engine_ms"] = engine / runs;
    state.counters["paint_ms"] = paint / runs;
    state.counters["total_ms"] = total;
    state.counters["engine_pct"] = total > 0.0 ? 100.0 * engine / runs / total : 0.0;
    state.counters["relayout_ms"] = relayout / runs;
    state.counters["deferred_engine_ms"] = deferred / runs;
    state.counters["device"] = device ? 1 : 0;
    state.SetLabel (status.isEmpty() ? "with an audio device" : status.toStdString());
    RemoveAudioEngine();
    exchange.createAudioRouting = nullptr;
    folder.deleteRecursively();
}
} // namespace

BENCHMARK (BM_OpenOrchestralMusicXml)
    ->Args ({24, 100})
    ->Args ({22, 41})
    ->Unit (benchmark::kMillisecond)
    ->Iterations (2);
BENCHMARK (BM_FirstPaintSmallScore)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstPaintFixtureScoreFromItsFile)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FirstPaint64Tracks2000Bars)->Unit (benchmark::kMillisecond)->Iterations (2);

int main (int argc, char** argv)
{
    if (argc >= 3 && std::string (argv[1]) == "--write-orchestral")
    {
        const int parts = argc >= 4 ? std::max (1, std::atoi (argv[3])) : 24;
        const int bars = argc >= 5 ? std::max (1, std::atoi (argv[4])) : 100;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
        if (WriteOrchestralScore (file, parts, bars))
            return 0;
        std::fprintf (stderr, "could not write %s\n", argv[2]);
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Documents().Reset();
    Model().Reset();
    platform::Fonts().Reset();
    return 0;
}
