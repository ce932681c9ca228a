/*
 * Converts between typed lyric text and the lyric records in a track's bars. The text is first cut
 * into syllables, which are then walked over the notes from a start slot; loading walks the notes
 * and writes such text back. White space moves on by a note, a hyphen closes a syllable, and
 * underscores stretch it over further notes. Placing keeps its position as a bar and a bound slot,
 * searches for each target past that bound, and has a bar saved through the caller's function
 * before changing it.
 */
#include "panels/LyricEntry.h"

#include "items/ItemOps.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
// A syllable is separated when a blank or hyphen closed it: "a b" gives "a" separated and "b" not.
// Each blank closes one syllable, so two in a row yield an empty one that later passes over a
// note; "a- b" likewise yields "a-", an empty one and "b".
std::vector<TSyllable> SplitSyllables (const juce::String& text)
{
    std::vector<TSyllable> out;
    TSyllable current;
    const int n = text.length();
    const auto finish = [&] (bool separated)
    {
        current.separated = separated;
        out.push_back (current);
        current = {};
    };
    for (int i = 0; i < n; ++i)
    {
        const auto c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            // PlaceLyrics trims this blank off again; the hyphen after it becomes a syllable of
            // its own.
            if (i + 1 < n && text[i + 1] == '-')
                current.text << " ";
            finish (true);
        }
        else if (c == '-')
        {
            current.text << "-";
            finish (true);
        }
        else if (c == '_')
        {
            current.text << "_";
            // A run puts one underscore into the text but raises span for each: "a___" has the
            // text "a_" and a span three higher than a plain "a". The inner loop moves i, so the
            // end test below sees the last character of the run.
            ++current.span;
            while (i + 1 < n && text[i + 1] == '_')
            {
                ++current.span;
                ++i;
            }
            if (i == n - 1)
                finish (false);
        }
        else
        {
            current.text << juce::String::charToString (c);
            if (i == n - 1)
                finish (false);
        }
    }
    return out;
}

namespace
{
int SlotOfItem (const CBarItem& i)
{
    return i.Ops().GetSlot (i);
}

bool TiedIn (const CBarItem& note)
{
    if (note.type != ItemType::kNote)
        return false;
    const auto& n = static_cast<const CRawNote&> (note);
    // The head count is capped by what a record of this size can hold, so no head is read past its
    // end. One tied head makes the whole chord count as tied.
    const int heads = std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
    for (int h = 0; h < heads; ++h)
        if (n.Head (h).TieIn())
            return true;
    return false;
}

// The next target after the bound slot of a cell, continuing into later cells: the bar
// and slot of it, and whether it is a lyric of the verse (which is then deleted).
struct TTarget
{
    bool found = false;
    int bar = 0, slot = 0, clock = 0, staff = 0; // staff: the target's part of the track
};

TTarget NextTarget (CScore& score, const TLyricPlacing& at, int bar, int boundSlot, bool markDeleted,
                    const std::function<bool (int bar)>& enter)
{
    auto* cell = score.GetTrkBar (at.track, bar);
    if (cell == nullptr)
        return {};
    // The search may run on into later bars and reports the bar it stopped in through found.
    int found = bar;
    CBarItem* item = cell->FindNextLyricTarget (at.voice, boundSlot, at.verse, &found, at.skipTied);
    if (item == nullptr)
        return {};
    TTarget t;
    t.found = true;
    t.bar = found;
    t.slot = SlotOfItem (*item);
    t.clock = item->GetClock();
    t.staff = item->GetStaff();
    // Looking ahead within the current bar needs no save; crossing into another bar or deleting
    // does. A refused save is reported as no target, which ends the placing.
    if (found != bar || markDeleted)
        if (! enter (found))
            return {};
    // The look-ahead over a stretched syllable passes false and leaves old lyrics alone. The
    // record is matched by slot and verse, passing over those already marked deleted.
    if (item->type == ItemType::kLyric && markDeleted)
    {
        // The cell was saved by enter: find the record again there.
        if (auto* again = score.GetTrkBar (at.track, found))
        {
            CBarItem* c = nullptr;
            while (again->NextItem (c, at.voice))
                if (c->type == ItemType::kLyric && SlotOfItem (*c) == t.slot
                    && static_cast<const CLyric&> (*c).verse == at.verse && ! c->IsDeleted())
                {
                    c->MarkDeleted();
                    break;
                }
        }
    }
    return t;
}
} // namespace

// Stops at the first failure and keeps what was placed until then. The last bar and slot are those
// of the last syllable dealt with, or the start when there was none.
TLyricResult PlaceLyrics (CScore& score, const TLyricPlacing& at, const std::vector<TSyllable>& syllables,
                          const std::function<bool (int track, int bar)>& saveCell)
{
    TLyricResult result;
    result.lastBar = at.bar;
    result.lastSlot = at.slot;
    if (score.GetTrkBar (at.track, at.bar) == nullptr)
        return result;
    std::vector<int> saved;
    // A bar goes to saveCell once, however many syllables land in it; a refused bar is not
    // recorded. Without a saveCell function each bar counts as saved.
    const auto enter = [&] (int bar)
    {
        if (std::find (saved.begin(), saved.end(), bar) != saved.end())
            return true;
        if (saveCell && ! saveCell (at.track, bar))
            return false;
        saved.push_back (bar);
        return true;
    };
    const auto changed = [&] (int bar)
    {
        if (result.changedBars.empty() || result.changedBars.back() != bar)
            if (std::find (result.changedBars.begin(), result.changedBars.end(), bar) == result.changedBars.end())
                result.changedBars.push_back (bar);
    };
    // The search looks past its bound, so the bound lies one below the start: a start at slot 5
    // gives 4, and the note at slot 5 itself can be taken.
    int bar = at.bar, slot = at.slot - 1;
    bool verseNumber = at.verseNumber;
    for (const auto& syllable : syllables)
    {
        auto t = NextTarget (score, at, bar, slot, true, enter);
        if (! t.found)
            break;
        bar = t.bar;
        slot = t.slot;
        auto text = syllable.text.trimEnd();
        bool hyphen = false, extender = false;
        // The hyphen is cut before the underscore, so "a_-" sets both flags and leaves "a".
        if (text.endsWith ("-"))
        {
            hyphen = true;
            text = text.dropLastCharacters (1);
        }
        if (text.endsWith ("_"))
        {
            extender = true;
            text = text.dropLastCharacters (1);
        }
        // Empty text without an extender adds no lyric, yet its target is used up and the old
        // lyric there is already deleted, so a blank clears a note. A lone "_" is placed with
        // empty text.
        if (text.isNotEmpty() || extender)
        {
            TItemScratch scratch;
            scratch.Reset();
            auto* r = scratch.Item();
            if (ConstructItemByType (ItemType::kLyric, r, (int) sizeof scratch.bytes) == nullptr)
                break;
            r->InitItem (at.voice.voice, t.clock, t.slot);
            auto& lyric = static_cast<CLyric&> (*r);
            // A search over every staff of the track (-1) puts the syllable on its note's staff.
            lyric.SetStaff (at.voice.staff >= 0 ? at.voice.staff : t.staff);
            lyric.verse = (int16_t) juce::jlimit (0, 31, at.verse);
            lyric.lyricFlags = (uint8_t) ((hyphen ? CLyric::kIsDash : 0) | (extender ? CLyric::kHasUnderline : 0)
                                          | (verseNumber ? CLyric::kShowVerse : 0));
            // Counts the notes after the syllable's own: a span of 3 gives 2.
            lyric.numNotes = (uint8_t) (syllable.span >= 2 ? syllable.span - 1 : 0);
            lyric.SetFont (at.font);
            lyric.SetText (text);
            // NextTarget has already entered this bar, so this finds it in the saved list and does
            // not save it twice.
            if (! enter (bar))
                break;
            auto* cell = score.GetTrkBar (at.track, bar);
            if (cell == nullptr || cell->AddItem (lyric) == nullptr)
                break;
            // Cleared after a successful placing, so leading blanks do not use up the verse
            // number.
            verseNumber = false;
            ++result.placed;
            changed (bar);
        }
        result.lastBar = bar;
        result.lastSlot = slot;
        // The bound stays on this note, so a further syllable would go to the next one.
        if (! syllable.separated)
            continue;
        // Over the notes the syllable takes: the next syllable goes to the note after.
        bool ended = false;
        // With notes at slots 10, 20 and 30 and a span of 2, a syllable at 10 moves the slot to 20
        // and then 30. Lowering it to 29 lets the next search take the note at 30.
        for (int i = 0; i < syllable.span; ++i)
        {
            auto next = NextTarget (score, at, bar, slot, false, enter);
            if (! next.found)
            {
                // The notes have run out, so the remaining syllables are not placed.
                ended = true;
                break;
            }
            bar = next.bar;
            slot = next.slot;
        }
        if (ended)
            break;
        slot -= 1; // the next search takes the note at this slot
    }
    return result;
}

// A note without a lyric is written as a blank: "la", a bare note and "lo" give "la  lo ", which
// SplitSyllables cuts into "la", an empty syllable and "lo", so each lands on its old note.
juce::String LoadLyricText (CScore& score, int track, int bar, TStaffVoice voice, int verse, bool skipTied, bool toEnd,
                           TLoadedLyric* first)
{
    juce::String out;
    // Declared outside the bar loop so that a stretched syllable runs on across the barline.
    int skipping = 0;
    const int start = std::max (0, bar);
    const auto* startBar = score.GetBar (start);
    const bool startIsPickup = startBar != nullptr && startBar->GetFlag (CBar::kPickup);
    bool found = false;
    for (int b = start;; ++b)
    {
        auto* cell = score.GetTrkBar (track, b);
        if (cell == nullptr)
            break;
        // The slots are gathered before the walk, so a note finds its lyric whichever of the two
        // comes first in the cell.
        std::vector<int> lyricSlots;
        CBarItem* c = nullptr;
        while (cell->NextItem (c, voice))
            if (c->type == ItemType::kLyric && static_cast<const CLyric&> (*c).verse == verse)
                lyricSlots.push_back (SlotOfItem (*c));
        c = nullptr;
        while (cell->NextItem (c, voice))
        {
            if (c->type == ItemType::kLyric && static_cast<const CLyric&> (*c).verse == verse)
            {
                const auto& lyric = static_cast<const CLyric&> (*c);
                // Filled from the first lyric met and left untouched when there is none.
                if (! found && first != nullptr)
                    *first = { lyric.font, lyric.HasFlag (CLyric::kShowVerse), true };
                found = true;
                out << lyric.GetText();
                // The hyphen separates by itself, so no blank follows. It takes precedence when
                // the underline flag is set too.
                if (lyric.HasFlag (CLyric::kIsDash))
                    out << "-";
                else if (lyric.HasFlag (CLyric::kHasUnderline))
                {
                    for (int i = 0; i < lyric.numNotes; ++i)
                        out << "_";
                    // One more than numNotes, to include the syllable's own note: with 2, the next
                    // three notes write nothing.
                    skipping = lyric.numNotes + 1;
                }
                else if (skipping == 0)
                    out << " ";
            }
            else if (c->type == ItemType::kNote)
            {
                if (skipping > 0)
                {
                    --skipping;
                    continue;
                }
                // Notes under a stretch are counted down before this test, so a tied one uses up a
                // count as well.
                if (skipTied && TiedIn (*c))
                    continue;
                if (std::find (lyricSlots.begin(), lyricSlots.end(), SlotOfItem (*c)) == lyricSlots.end())
                    out << " ";
            }
        }
        // When loading to the end, just a missing cell stops the loop; barlines and pickups are
        // not looked at.
        if (toEnd)
            continue;
        auto* measure = score.GetBar (b);
        auto* next = score.GetBar (b + 1);
        if (measure == nullptr || next == nullptr)
            break;
        // A section ends at a barline of its own or before a pickup; a pickup the load
        // starts on leads into its section.
        if (b == start && startIsPickup)
            continue;
        if (measure->GetRightType() != 0 || next->GetLeftType() != 0 || next->GetFlag (CBar::kPickup))
            break;
    }
    return out;
}
} // namespace kantorel
