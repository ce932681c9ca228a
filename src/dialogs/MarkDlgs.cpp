/*
 * Edits the playback of a mark on a note or rest, for that mark alone or for the marks of the same
 * kind in a track or the whole score. EditNoteMark() checks the item and turns its address into a
 * track, bar and byte offset for the task. The task's RunDialog() collects the answers without
 * touching the score, and Execute() applies them after saving each bar it changes. Ornaments go to
 * the trill or mordent dialog; other marks use the two dialogs built here.
 */
#include "dialogs/MarkDlgs.h"

#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "items/SymbolDescriptor.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"
#include "widgets/Resources.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Indexed by mark code minus 100, for the codes 100 to 115.
constexpr uint16_t kGuitarGlyphs[16] = {
    Glyph::fingeringPLower, Glyph::fingeringILower, Glyph::fingeringMLower, Glyph::fingeringALower,
    Glyph::fingeringCLower, Glyph::fingering6,      Glyph::fingering7,      Glyph::fingering8,
    Glyph::guitarString1,   Glyph::guitarString2,   Glyph::guitarString3,   Glyph::guitarString4,
    Glyph::guitarString5,   Glyph::guitarString6,   Glyph::guitarString7,   Glyph::guitarString8};
constexpr uint16_t kWavyGlyphs[7] = {Glyph::wiggleWavyNarrow,     Glyph::wiggleWavy,           Glyph::wiggleSquareWave,
                                     Glyph::wiggleSquareWaveWide, Glyph::wiggleSawtoothNarrow, Glyph::wiggleSawtooth,
                                     Glyph::wiggleArpeggiatoDown};
constexpr int kGuitarToolCells = 40; // cells of "GuitarTools24_png" that a mark may name
} // namespace

// The code range picks the source: below 100 a glyph from the symbol table, 100 to 115 a guitar
// glyph, 116 to 139 a cell of an image strip. Codes outside these ranges, or without a descriptor,
// leave the pane blank.
void CEditMarkDlg::CMarkPane::DrawMark (CArtist& a, int c, int w, int h)
{
    const int h2 = h / 2;
    const auto x = [w] (int width) { return (w - width) / 2; };
    // Codes below 0 have no mark.
    if (c < 0)
        return;
    if (c < 100)
    {
        const auto* d = GetSymbolDescriptor (c);
        if (d == nullptr)
            return;
        const auto glyph = (uint16_t) d->above;
        const int gw = a.GetGlyphWidth (glyph);
        if (c < 70)
        {
            // This mark is its glyph drawn twice, 8 pixels apart and set around the middle of the
            // pane.
            if (c == 31)
            {
                a.DrawGlyph ((float) x (gw), (float) (h2 - 6), glyph);
                a.DrawGlyph ((float) x (gw), (float) (h2 + 2), glyph);
            }
            else
                a.DrawGlyph ((float) x (gw), (float) h2, glyph);
        }
        else if (c == 82)
        {
            // The wave style is a current tool setting, not part of the mark; the clamp keeps it
            // inside the seven glyphs.
            const int style = std::clamp (ToolState().graphics.jazzWave, 0, 6);
            a.DrawGlyph ((float) x (gw), (float) (h2 + 2), kWavyGlyphs[style]);
        }
        else
            a.DrawGlyph ((float) x (gw), (float) (h2 + 6), glyph);
        return;
    }
    if (c < 116)
    {
        a.DrawGlyph ((float) ((w - 16) / 2), (float) (h2 - 6), kGuitarGlyphs[c - 100]);
        return;
    }
    // Cells past the guitar tools' strip draw nothing.
    if (c - 100 >= kGuitarToolCells)
        return;
    const auto image = LoadResourceImage ("GuitarTools24_png");
    // Cells are 24 pixels wide and start at code 100, so code 116 begins at x 384. A missing image
    // or a strip too short for the cell draws nothing.
    const int sx = 24 * (c - 100);
    if (! image.isValid() || sx + 24 > image.getWidth())
        return;
    auto* g = a.graphics;
    if (g == nullptr)
        return;
    g->setColour (juce::Colours::white);
    // The final true makes JUCE use the image's alpha as a mask filled with the current colour, so
    // the symbol comes out white. The cell is scaled from 24 to 16 pixels.
    g->drawImage (image, (w - 16) / 2 + 5, h2 + 4, 16, 16, sx, 0, 24, 24, true);
}

void CEditMarkDlg::CMarkPane::paint (juce::Graphics& g)
{
    auto& artist = CurrentArtist();
    // The renderer is shared, so its target is remembered here and put back at the end; otherwise
    // it would keep pointing at this pane's graphics after painting.
    auto* previous = artist.graphics;
    artist.SetGraphics (&g);
    artist.SetMusicFont (32, 0);
    g.fillAll (ThemeColour (ThemeRole::ControlText).withAlpha (0.35f));
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, getWidth(), getHeight(), 2, juce::Colour (0xff000000),
                                     juce::Colour (0xffffffff), true, true);
    artist.SetColour (juce::Colours::white);
    // The code to draw comes from the parent, so the pane shows a mark only as a direct child of
    // CEditMarkDlg.
    const auto* dialog = dynamic_cast<const CEditMarkDlg*> (getParentComponent());
    if (dialog != nullptr)
        DrawMark (artist, dialog->markCode, getWidth(), getHeight());
    // The renderer goes back to what it drew into before.
    artist.SetGraphics (previous);
}

CEditMarkDlg::CEditMarkDlg (int code, TPlayback& record, int track, int voice) : CDialog ("Edit Articulation"), markCode (code)
{
    SetDialogSize (650, 402);
    BuildControls();
    AddChild (&preview, 150, 10, 266, 40);
    AddChild (&playback, 0, 50, 650, 340);
    playback.Build (true, false, false);
    playback.Load (&record);
    playback.FillLists (track, voice);
}

void CEditMarkDlg::buttonClicked (juce::Button* button)
{
    // The lists and the scope are taken over before the base class handles Done. With another
    // button, scope keeps its earlier value.
    if (button == &doneButton)
    {
        playback.StoreLists();
        scope = playback.GetChangeScope();
    }
    CDialog::buttonClicked (button);
}

CFermataDlg::CFermataDlg (TPlayback& r) : CDialog ("Fermata Settings"), record (r)
{
    SetDialogSize (340, 114);
    BuildControls();
    AddButton (&play, this, {16, 20, 100, 16}, true, "Play");
    play.setToggleState ((record.flags & 0x20) != 0, juce::dontSendNotification);
    // The label's width is measured and rounded up, and the field and the unit text are placed
    // from it, so they move along with the font.
    const int w = (int) std::ceil (font.getStringWidthFloat ("Pause for"));
    AddStaticText (&pauseFor, {16, 46, w, 19}, true, "Pause for", juce::Justification::centredLeft);
    AddNumeric (&pause, this, {16 + w + 20, 46, 36, 19}, true, false);
    // The pause is one byte: the field holds 0..255.
    pause.SetRangeAndValue (record.pauseValue, 0, 255);
    AddStaticText (&tenths, {16 + w + 62, 46, 160, 19}, true, "1/10ths of a second", juce::Justification::centredLeft);
}

void CFermataDlg::buttonClicked (juce::Button* button)
{
    if (button == &doneButton)
    {
        // Clamped before the cast, because a value above 255 would wrap in the byte: 256 would
        // become 0.
        record.pauseValue = (uint8_t) std::clamp (pause.GetValue(), 0, 255);
        record.flags = play.getToggleState() ? 0x20 : 0;
    }
    CDialog::buttonClicked (button);
}

// The dialogs edit a copy, so a cancel leaves the records and *scopeOut as they were. The caller
// must pass at least one record, as an empty list returns false without a dialog.
bool RunMarkPlaybackDialog (std::vector<TPlayback>& records, int kind, int* scopeOut, int track, int voice,
                            juce::Rectangle<int> beside)
{
    if (records.empty())
        return false;
    auto copies = records;
    int scope = 0;
    if (kind == kFermataMark)
    {
        CFermataDlg dialog (copies[0]);
        if (RunItemDialog (dialog, "Fermata Settings", beside) <= 0)
            return false;
        records[0] = copies[0];
    }
    else
    {
        CEditMarkDlg dialog (kind, copies[0], track, voice);
        if (RunItemDialog (dialog, "Edit Articulation", beside) <= 0)
            return false;
        scope = dialog.scope;
        if (kind == -1)
            records = copies;
        else
            records[0] = copies[0];
    }
    if (scopeOut != nullptr)
        *scopeOut = scope;
    return true;
}

// The edit task ----------------------------------------------------------------------------

namespace
{
bool HoldsMarks (int type)
{
    return IsNote (type) || type == ItemType::kRest;
}
} // namespace

// Kind 2 and the ornaments are known marks but have no playback dialog of this sort.
bool HasMarkPlaybackDialog (int kind)
{
    return TNoteMark::IsKnownKind (kind) && ! HasTrillDialog (kind) && kind != 2 && ! HasMordentDialog (kind);
}

bool HasMarkDialog (int kind)
{
    return TNoteMark::IsKnownKind (kind) && (HasMarkPlaybackDialog (kind) || HasTrillDialog (kind) || HasMordentDialog (kind));
}

// Finds the note again from its position instead of a kept pointer, and gives null if the bar, the
// item or the mark is no longer there. Callers must check for that.
CRawHead* CEditMarkTask::LiveHolder() const
{
    auto* cell = score != nullptr ? score->GetTrkBar (track, bar) : nullptr;
    // The item header has to fit in the buffer before its type and size may be read.
    if (cell == nullptr || ! cell->HasBuffer() || offset < 0 || offset + kBarItemHeaderSize > cell->Items().Length())
        return nullptr;
    auto* item = reinterpret_cast<CBarItem*> (cell->Items().Data() + offset);
    // With the header readable, the type is checked before the cast below, and the item's full
    // size must end inside the buffer.
    if (item->IsDeleted() || ! HoldsMarks (item->GetType()) || offset + item->GetSize() > cell->Items().Length())
        return nullptr;
    auto* holder = static_cast<CRawHead*> (item);
    if (markIndex < 0 || markIndex >= holder->GetMarkCount())
        return nullptr;
    const auto* mark = holder->GetMark (markIndex);
    return mark != nullptr && ! mark->IsDeleted() ? holder : nullptr;
}

// Stores the answers in the task and leaves the score alone. A false return means no change should
// follow: the mark is gone, has no dialog, or the user cancelled.
bool CEditMarkTask::RunDialog()
{
    auto* holder = LiveHolder();
    if (holder == nullptr)
        return false;
    const auto& mark = *holder->GetMark (markIndex);
    kind = mark.kind;
    voice = holder->GetVoice();
    ornament = HasTrillDialog (kind) || HasMordentDialog (kind);
    // Every mark's dialog opens beside the note or rest that holds the mark.
    juce::Rectangle<int> beside;
    // Without the hook, or when it can't place the item, the dialog gets an empty rectangle.
    if (auto& rect = ItemDialogs().itemRectOnScreen; ! rect || ! rect (beside, *holder))
        beside = {};
    if (ornament)
    {
        editedOrnament = TOrnament::FromMark (mark);
        const bool done = HasTrillDialog (kind) ? RunTrillDialog (editedOrnament, track, voice, beside)
                                                : RunMordentDialog (editedOrnament, kind == kTurnMark, track, voice, beside);
        scope = editedOrnament.scope;
        return done;
    }
    if (! HasMarkPlaybackDialog (kind))
        return false;
    std::vector<TPlayback> records {mark.playback};
    // Two neighbouring kinds share the fermata dialog. It offers no scope, so a null pointer is
    // passed, scope stays 0 and just the one mark changes.
    const bool fermata = kind == kFermataMark || kind == kFermataMark + 1;
    scope = 0;
    if (! RunMarkPlaybackDialog (records, fermata ? kFermataMark : kind, fermata ? nullptr : &scope, track, voice, beside))
        return false;
    edited = records[0];
    return true;
}

void CEditMarkTask::Apply (TNoteMark& mark) const
{
    if (ornament)
        editedOrnament.StoreInto (mark);
    else
        mark.playback = edited;
}

void CEditMarkTask::Execute()
{
    SetChanged();
    // The bar is saved before the change, and the holder is looked up after the save, so no
    // pointer from before it is used.
    if (! SaveTrackBar (track, bar))
        ThrowTaskMemoryError();
    auto* holder = LiveHolder();
    if (holder == nullptr)
        throw std::runtime_error ("the edited mark is gone");
    Apply (*holder->GetMark (markIndex));
    holder->SetChanged (true);
    AddCellUpdate (track, bar);
    // Scope 1 covers the mark's own track and scope 2 the whole score; another value stops at the
    // edited mark.
    if (scope != 1 && scope != 2)
        return;
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        if (scope == 1 && t != track)
            continue;
        auto* row = score->GetTrack (t);
        for (int b = 0; row != nullptr && b < row->GetTrkBarCount(); ++b)
        {
            auto* cell = row->GetTrkBar (b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            // Tracks whether this bar has been saved: that happens once, at its first matching
            // mark and before the change. Bars without a match are neither saved nor updated.
            bool saved = false;
            CBarItem* it = nullptr;
            while (cell->NextNoteOrRestAnyVoice (it))
            {
                if (! HoldsMarks (it->GetType()))
                    continue;
                auto& other = static_cast<CRawHead&> (*it);
                for (int k = 0; k < other.GetMarkCount(); ++k)
                {
                    auto* mark = other.GetMark (k);
                    // Only marks of exactly the edited kind are changed.
                    if (mark == nullptr || mark->IsDeleted() || mark->kind != kind)
                        continue;
                    if (! saved && ! SaveTrackBar (t, b))
                        ThrowTaskMemoryError();
                    saved = true;
                    Apply (*other.GetMark (k));
                    other.SetChanged (true);
                }
            }
            if (saved)
                AddCellUpdate (t, b);
        }
    }
}

bool EditNoteMark (CScore& score, CBarItem& item, int markIndex)
{
    // The type is tested before the cast, since only notes and rests have the mark list read
    // below.
    if (item.IsDeleted() || ! HoldsMarks (item.GetType()))
        return false;
    const auto& holder = static_cast<const CRawHead&> (item);
    const auto* mark = markIndex >= 0 && markIndex < holder.GetMarkCount() ? holder.GetMark (markIndex) : nullptr;
    if (mark == nullptr || mark->IsDeleted() || ! HasMarkDialog (mark->kind))
        return false;
    int t = -1, b = -1;
    if (! FindItemCell (score, item, t, b))
        return false;
    // The distance in bytes from the start of the bar's buffer to the item. LiveHolder() adds it
    // to the buffer's start again, so it holds as long as nothing before the item changes size.
    const int64_t offset = reinterpret_cast<const uint8_t*> (&item) - score.GetTrkBar (t, b)->Items().Data();
    auto task = std::make_unique<CEditMarkTask> (t, b, offset, markIndex);
    const int voice = score.GetCurrentPos().voice;
    // The score's current voice is switched to the mark's voice while the task begins and runs,
    // and put back afterwards.
    score.GetCurrentPos().voice = holder.GetVoice();
    if (task->Begin (&score, "Edit Mark"))
        CUndoList (score).DoTask (std::move (task));
    score.GetCurrentPos().voice = voice;
    // True means that the mark has a dialog, not that something changed: a task that didn't begin
    // also ends here.
    return true;
}
} // namespace kantorel
