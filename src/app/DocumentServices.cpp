#include "app/DocumentServices.h"
#include "app/PreviewPane.h"
#include "files/ScoreFile.h"
#include "platform/FileReplace.h"

#include "app/AutoSave.h"
#include "app/Commands.h"
#include "app/MainView.h"
#include "app/StartupServices.h"
#include "audio/DocumentGraphs.h"
#include "model/ModelState.h"
#include "model/Bar.h"
#include "items/ItemDrag.h"
#include "items/Pitch.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/PagePicture.h"
#include "model/PlaybackLink.h"
#include "playback/Transport.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "platform/AppFolders.h"
#include "render/Artist.h"
#include "render/Units.h"
#include "edit/ScoreView.h"
#include "exchange/PartExtraction.h"
#include "settings/AppearancePrefs.h"
#include "widgets/WidgetState.h"
#include "widgets/YesNoCancel.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace kantorel
{
TShownScore::TShownScore() = default;
TShownScore::~TShownScore() = default;

CScore* TShownScore::Viewed() const
{
    auto* full = document.get();
    if (full != nullptr && partDocuments != nullptr && full->GetShownPart() >= 0)
        if (auto* part = partDocuments->Get (full->GetShownPart()); part != nullptr && Model().shownScore == part)
            return part;
    return full;
}

int TShownScore::ScaleToPixels (int64_t pageUnits) const
{
    return (int) (pageUnits * (Zoom() + 25) / 1600);
}

namespace
{
// A page measure at the score size in pixels, as the document's page metrics give it.
int PaperToPixels (const TShownScore& s, int32_t paper)
{
    const float scale = (float) std::clamp<int> (s.pageScale, CScore::kMinPrintPct, CScore::kMaxPrintPct);
    const float units = (float) std::clamp<int32_t> (paper, 0, 10000000) * 100.0f / scale;
    return (int) ((float) (s.Zoom() + 25) * units / 1600.0f);
}
} // namespace

int TShownScore::PageWidthPixels() const
{
    if (scrollView)
        return ScaleToPixels (scrollPageWidth);
    return PaperToPixels (*this, landscape ? pageHeight : pageWidth);
}

int TShownScore::PageHeightPixels() const
{
    if (scrollView)
        return ScaleToPixels ((int64_t) scrollSystemHeight + 2400);
    return PaperToPixels (*this, landscape ? pageWidth : pageHeight);
}

namespace
{
// Detaches the views from a document before it is deleted (its score forgets itself in
// the model state as it goes).
void ForgetDocument (TShownScore* doc)
{
    if (doc == nullptr)
        return;
    if (doc->document != nullptr)
        ForgetTransportDocument (*doc->document);
    if (auto* mainView = MainViews().mainView; mainView != nullptr && mainView->attachedScore == doc)
        mainView->AttachScore (nullptr);
    if (ScoreViews().score == doc)
        ScoreViews().score = nullptr;
    ForgetPreviewedDocument (doc);
    // Drawing state that points into a document's arrays: a pass cut short leaves items
    // in the deferred list, a drag its item.
    ScoreDrawing().deferred.clear();
    ItemDrag().Reset();
}

} // namespace

void ConstructDocumentStates()
{
    MainViews();
    ScoreViews();
    ScoreDrawing();
    ItemDrag();
    Documents();
}

namespace
{
// The cell (track, bar) of a document with its measure, system and page index; false
// outside the score or before a layout placed the measure on a system.
bool FindCell (CScore& score, int track, int bar, CTrkBar*& cell, CBar*& measure, int& page)
{
    if (track < 0 || track >= score.GetTracks().Count() || bar < 0 || bar >= score.GetBars().Count())
        return false;
    cell = score.GetTracks()[track].GetTrkBar (bar);
    measure = score.GetBar (bar);
    if (cell == nullptr || measure == nullptr || measure->GetLine() == nullptr)
        return false;
    page = score.IsScrollView() ? 0 : measure->GetLine()->GetPageIndex();
    return score.IsScrollView() || (page >= 0 && page < score.GetPages().Count());
}

// The first measure of the multi-measure rest that shows measure `bar`; -1 when none does.
int MultiRestStart (const CScore& score, int bar)
{
    for (int b = bar; b >= 0; --b)
    {
        const CBar& m = score.GetBars()[b];
        if (m.multiBarAmount > 0)
            return bar < b + m.multiBarAmount ? b : -1;
        if (! m.GetFlag (CBar::kHidden))
            return -1;
    }
    return -1;
}

// The x of the play line at a clock of measure `bar`: in proportion across a multi-measure
// rest (its measures' clocks over the rest's whole width) and in the scroll view (over the
// measure's whole width), else through the measure's slot. `shown` becomes the measure
// that draws the place.
int PlayLineX (CScore& score, int bar, int clock, const CStaff* top, CBar*& shown)
{
    auto& bars = score.GetBars();
    shown = &bars[bar];
    const int c = std::clamp (clock, 0, std::max (1, shown->GetLength()));
    if (const int first = MultiRestStart (score, bar); first >= 0)
    {
        int64_t elapsed = 0, total = 0;
        const int end = std::min (first + (int) bars[first].multiBarAmount, bars.Count());
        for (int b = first; b < end; ++b)
        {
            const int length = std::max (1, bars[b].GetLength());
            elapsed += b < bar ? length : b == bar ? std::min (c, length) : 0;
            total += length;
        }
        shown = &bars[first];
        return shown->SlotToXLinear ((int) ((elapsed * kSlotsPerMeasure + total / 2 - 1) / total));
    }
    if (score.IsScrollView())
        return shown->ClockToXLinear (c);
    return BarSlotToX (*shown, shown->ClockToSlot (c, false), top);
}

// Measures at the view's zoom: drawing units are then pixels from the top-left corner of
// the measure's page.
void FollowViewZoom (const TShownScore& shown, CScore& score)
{
    if (score.GetZoom() != shown.Zoom())
        score.SetZoom (shown.Zoom());
}

void InstallGeometry (TShownScore& shown)
{
    TShownScore* doc = &shown;
    shown.cellRect = [doc] (int track, int bar, int& page, juce::Rectangle<int>& rect)
    {
        auto* score = doc->Viewed();
        CTrkBar* cell = nullptr;
        CBar* measure = nullptr;
        int p = 0;
        if (score == nullptr || ! FindCell (*score, track, bar, cell, measure, p))
            return false;
        FollowViewZoom (*doc, *score);
        const auto r = cell->GetStaffRect (-1);
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            return false;
        page = p;
        rect = r;
        return true;
    };
    shown.barLeftX = [doc] (int bar)
    {
        auto* score = doc->Viewed();
        CTrkBar* cell = nullptr;
        CBar* measure = nullptr;
        int p = 0;
        if (score == nullptr || ! FindCell (*score, 0, bar, cell, measure, p))
            return 0;
        FollowViewZoom (*doc, *score);
        return GetBarLeftX (*measure);
    };
    shown.playLineRect = [doc] (int bar, int clock, int& page, juce::Rectangle<int>& rect)
    {
        auto* score = doc->Viewed();
        CTrkBar* cell = nullptr;
        CBar* measure = nullptr;
        int p = 0;
        if (score == nullptr || ! FindCell (*score, 0, bar, cell, measure, p))
            return false;
        FollowViewZoom (*doc, *score);
        const auto* system = measure->GetLine();
        const auto* top = system->GetStaff (CLine::kFirstVisible);
        const auto* bottom = system->GetStaff (CLine::kLastVisible);
        if (top == nullptr || bottom == nullptr)
            return false;
        CBar* shownBar = nullptr;
        const int x = PlayLineX (*score, bar, clock, top, shownBar);
        if (shownBar->GetLine() != system)
            return false;
        const auto units = [score] (int n) { return n * (score->GetZoomInUse() + 25) / 100; };
        const TStaffFrame at (score, system, p);
        const int y0 = top->GetTopY (at, -1) - units (16), y1 = bottom->GetBottomY (at, -1) + units (32);
        if (y1 <= y0)
            return false;
        page = p;
        rect = {x - units (5), y0, std::max (1, units (11)), y1 - y0};
        return true;
    };
}
} // namespace

void DocumentServicesState::Reset()
{
    for (auto& doc : documents)
        ForgetDocument (doc.get());
    documents.clear();
    shown = -1;
    pendingOpenResult = 0;
    openAttempts.clear();
}

DocumentServicesState& Documents()
{
    static DocumentServicesState state;
    return state;
}

void FillShownScore (TShownScore& shown)
{
    auto* score = shown.Viewed();
    if (score == nullptr)
        return;
    shown.name = shown.document->GetDocName (shown.file.getFileNameWithoutExtension(), -1);
    shown.scrollView = score->IsScrollView();
    shown.showRulers = score->GetShowRulers();
    shown.pageWidth = score->GetPaper().width;
    shown.pageHeight = score->GetPaper().height;
    shown.landscape = score->GetPaper().landScape;
    shown.pageScale = (int16_t) score->GetPrintPct();
    shown.scrollPageWidth = score->GetScrollWidth();
    shown.scrollSystemHeight = std::max (0, (int) score->GetScrollLine().baseY);
    shown.pageZoom = (int16_t) std::clamp<int> (score->GetPageZoom(), 25, 800);
    shown.scrollZoom = (int16_t) std::clamp<int> (score->GetScrollZoom(), 25, 800);
    shown.paperBackground = score->GetBackground();
    shown.zoomMode = score->GetZoomFit();
    // Pages lie side by side in the free horizontal arrangement (horizontal pages, not
    // fitted to the page width), else one under another.
    shown.arrangement = score->IsFreeHorizontal() ? 0 : 1;
    shown.arrangement2 = 0;
    shown.numTracks = score->GetTracks().Count();
    shown.numBars = score->GetBars().Count();
    shown.pages.assign ((size_t) score->GetPages().Count(), TShownPage {});
    for (int p = 0; p < score->GetPages().Count(); ++p)
    {
        const auto& page = score->GetPages()[p];
        auto& shownPage = shown.pages[(size_t) p];
        shownPage.blank = page.isBlank != 0;
        if (page.numLines > 0 && page.topLine >= 0 && page.topLine < score->GetLines().Count())
            shownPage.firstBar = score->GetLines()[page.topLine].firstBar;
    }
    shown.modified = shown.document->IsModified();
    const auto& current = score->GetCurrentPos();
    shown.currentTrack = std::max (0, (int) current.track);
    shown.currentBar = std::max (0, (int) current.bar);
    shown.currentClock = 0;
    // The zoom the document draws at follows the view's.
    score->SetZoom (shown.Zoom());
}

void DrawShownPage (juce::Graphics& g, const TShownScore& shown, int pageIndex, juce::Rectangle<int> pageArea)
{
    auto* score = shown.Viewed();
    if (score == nullptr)
        return;
    CPage* page = score->IsScrollView() ? &score->GetScrollPage() : score->GetPage (pageIndex);
    if (page == nullptr || page->isBlank)
        return;
    if (score->GetZoom() != shown.Zoom())
        score->SetZoom (shown.Zoom());
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (pageArea);
    g.setOrigin (pageArea.getPosition());
    DrawScorePage (*score, pageIndex, g, false);
}

TShownScore* AddOpenDocument (std::unique_ptr<CScore> score, const juce::File& file)
{
    auto& s = Documents();
    if (score == nullptr || (int) s.documents.size() >= kMaxOpenDocuments)
        return nullptr;
    auto doc = std::make_unique<TShownScore>();
    doc->file = file;
    doc->document = std::move (score);
    AttachDocumentGraph (*doc->document);
    doc->document->MakeCurrent();
    FillShownScore (*doc);
    InstallGeometry (*doc);
    s.documents.push_back (std::move (doc));
    s.shown = (int) s.documents.size() - 1;
    auto* shown = s.documents.back().get();
    if (auto* mainView = MainViews().mainView)
        mainView->AttachScore (shown);
    return shown;
}

int32_t ReadScoreDocument (CScore& score, const juce::File& file)
{
    const auto result = CScoreFile::Open (score, file);
    // The Import chooser starts next time in the folder of the last MIDI or MusicXML file
    // read, whether or not it could be read.
    if (IsImportFile (file))
        Prefs().ImportInputFolder = file.getParentDirectory().getFullPathName();
    if (result != kOpenOk)
        return result;
    // The file's pages and systems stand as stored (the open relaid each out). A score
    // stored without parts (and a MusicXML or MIDI file) has one per track.
    score.MakeCurrent();
    if (score.GetPartCount() == 0)
    {
        // Parts name their tracks by id: a track without one of its own (stored as -1, or
        // shared) gets the next free id first.
        std::set<int> seen;
        for (auto& track : score.GetTracks())
            if (track.uniqueId < 0 || ! seen.insert (track.uniqueId).second)
            {
                track.uniqueId = score.TakeTrackId();
                seen.insert (track.uniqueId);
            }
        score.InitParts();
    }
    return result;
}

int32_t OpenScoreFile (const juce::File& file, bool showMessages)
{
    auto& s = Documents();
    s.openAttempts.add (file);
    int32_t result = kOpenOk;
    std::unique_ptr<CScore> score;
    Files().lastError = {};
    if (file.isDirectory())
    {
        result = kOpenUnknownType;
        Files().lastError = "it is a folder, not a file";
    }
    else if (! file.existsAsFile())
        result = kOpenNoFile;
    else if ((int) s.documents.size() >= kMaxOpenDocuments)
        result = kOpenDeclined;
    else
    {
        score = std::make_unique<CScore>();
        result = ReadScoreDocument (*score, file);
    }
    s.pendingOpenResult = result;
    if (result == kOpenOk)
    {
        AddOpenDocument (std::move (score), file);
        return result;
    }
    if (showMessages)
        ShowFileOpenError (result, file.getFullPathName());
    return result;
}

int OpenDocumentCount() { return (int) Documents().documents.size(); }

TShownScore* ShownScore()
{
    auto& s = Documents();
    if (s.shown < 0 || s.shown >= (int) s.documents.size())
        return nullptr;
    return s.documents[(size_t) s.shown].get();
}

CScore* ShownDocument()
{
    auto* shown = ShownScore();
    return shown != nullptr ? shown->document.get() : nullptr;
}

bool IsDocumentChanged (const TShownScore& doc)
{
    return doc.modified || (doc.document != nullptr && doc.document->IsModified());
}

int AskToSaveChanges (const TShownScore& doc, bool quitting)
{
    CYesNoCancel box ("Save your changes to " + doc.name.quoted(), quitting ? "before quitting?" : "before closing?",
                      "No", "Yes", "Cancel");
    box.frame.setName ("Close Score");
    const int answer = box.RunModal();
    return answer == 1 ? kSaveAnswerYes : answer == -1 ? kSaveAnswerNo : kSaveAnswerCancel;
}

juce::File SaveAsStartFile (const TShownScore& doc)
{
    if (doc.file != juce::File())
        return doc.file.withFileExtension ("kntx");
    return GetScoresFolder().getChildFile (juce::File::createLegalFileName (doc.name) + ".kntx");
}

bool SaveDocument (TShownScore& doc)
{
    if (doc.document == nullptr)
        return false;
    auto target = doc.file;
    // Saves write the native compressed form; any other file is kept and a new name asked.
    if (target == juce::File() || ! target.hasFileExtension ("kntx"))
    {
        const auto chosen = ChooseFile ("Save Score As", "*.kntx", true, SaveAsStartFile (doc));
        if (chosen == juce::File())
            return false;
        target = chosen.withFileExtension ("kntx");
    }
    // A file its owner made read-only is replaced only when the user says so.
    if (const auto real = platform::ResolveLinks (target); platform::IsReadOnlyFile (real))
    {
        CYesNoCancel box (real.getFullPathName() + " is read-only.", "Do you want to replace it?", "Cancel", "Replace");
        box.frame.setName ("Read-Only File");
        if (box.RunModal() != 1)
            return false;
    }
    const auto result = CScoreFile::SaveXml (*doc.document, target.getFullPathName());
    if (result.failed())
    {
        Files().showMessage ("Save Error", "The score could not be saved to " + target.getFullPathName() + ": "
                                               + result.getErrorMessage());
        return false;
    }
    doc.file = target;
    doc.document->SetFile (target);
    doc.modified = false;
    doc.saveTime = juce::Time::currentTimeMillis() / 1000;
    return true;
}

bool CloseScore (juce::Component*, int)
{
    auto& s = Documents();
    auto* doc = ShownScore();
    if (doc == nullptr)
        return false;
    if (IsDocumentChanged (*doc))
    {
        const int answer = AskToSaveChanges (*doc, false);
        if (answer == kSaveAnswerCancel || (answer == kSaveAnswerYes && ! SaveDocument (*doc)))
            return false;
    }
    ForgetDocument (doc);
    s.documents.erase (s.documents.begin() + s.shown);
    s.shown = (int) s.documents.size() - 1;
    if (auto* mainView = MainViews().mainView; mainView != nullptr && s.shown >= 0)
        mainView->AttachScore (s.documents[(size_t) s.shown].get());
    return true;
}

namespace
{
// The tracks' questions as the program's own Yes/No box, the alert as the system beep.
class CDialogPrompt final : public IPrompt
{
public:
    bool AskYesNo (const juce::String& title, const juce::String& message) override
    {
        CYesNoCancel box (message, {}, "No", "Yes");
        box.frame.setName (title);
        return box.RunModal() == 1;
    }
    void PlayAlertSound() override { juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound(); }
};
CDialogPrompt dialogPrompt; // stateless
} // namespace

void InstallDocumentServices()
{
    SetPrompt (&dialogPrompt);
    auto& widgets = Widgets();
    widgets.isScoreOpen = [] { return ShownScore() != nullptr; };
    widgets.closeScore = [] (juce::Component* c, int flag) { CloseScore (c, flag); };
    // Pitch names as the notation spells them in C, in the note-name style and octave
    // numbering of the preferences.
    widgets.pitchName = [] (int pitch) { return GetPitchName (pitch, 0, Prefs().NoteNameType, Prefs().MiddleC); };
    widgets.parsePitchName = [] (const juce::String& text) { return ParsePitchName (text, Prefs().MiddleC); };
    // The voice names of the shown score's current track.
    widgets.voiceName = [] (int voice) -> juce::String {
        const auto* shown = ShownScore();
        const auto* score = shown != nullptr ? shown->document.get() : nullptr;
        if (score == nullptr || voice < 1 || voice > CTrack::kNumVoices)
            return {};
        const int t = score->GetCurrentPos().track;
        if (t < 0 || t >= score->GetTracks().Count())
            return {};
        const char* name = score->GetTracks()[t].voiceNames[voice - 1];
        return juce::String::fromUTF8 (name, (int) strnlen (name, (size_t) CTrack::kNameBytes));
    };
}

bool CloseAllForQuit (QuitKind kind)
{
    auto& s = Documents();
    auto& startup = StartupServices();
    startup.quitting = true;
    auto* mainView = MainViews().mainView;
    if (mainView != nullptr)
        mainView->stopTimer();
    // Last to first; an unchanged document closes at once, a changed one after its answer.
    while (! s.documents.empty())
    {
        auto* doc = s.documents.back().get();
        if (IsDocumentChanged (*doc) && kind == QuitKind::kTerminated)
            SaveAutomaticCopy (*doc); // nobody is left to hear of a failed copy
        else if (IsDocumentChanged (*doc))
        {
            const int answer = AskToSaveChanges (*doc, true);
            if (answer == kSaveAnswerCancel || (answer == kSaveAnswerYes && ! SaveDocument (*doc)))
            {
                if (mainView != nullptr)
                    mainView->startTimer (100);
                startup.quitting = false;
                s.shown = s.documents.empty() ? -1 : (int) s.documents.size() - 1;
                if (mainView != nullptr && mainView->attachedScore == nullptr && ! s.documents.empty())
                    mainView->AttachScore (s.documents[(size_t) s.shown].get());
                return false;
            }
        }
        ForgetDocument (doc);
        s.documents.pop_back();
    }
    s.shown = -1;
    return true;
}
} // namespace kantorel
