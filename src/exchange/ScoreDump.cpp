/*
 * Turns a loaded score into text that can be compared from run to run. CountScore and DumpScore
 * walk the model independently, both using ForEachItem for the items of a cell, while CountsJson
 * and ErrorJson only format the values they are handed. Counting goes track by track; the dump
 * prints titles, tracks and systems first and then goes measure by measure across the tracks, so
 * that music sounding together stands together. Field order and spacing are part of the result:
 * changing them alters the output even for an unchanged score.
 */
#include "exchange/ScoreDump.h"

#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"

#include <string>

namespace kantorel
{
namespace
{
// The dump's text: each piece is formatted as juce::String formats it and appended to a
// buffer that grows geometrically (appending to a juce::String reallocates to the exact
// size each time, which made long dumps quadratic).
struct TDumpText
{
    // Holds UTF-8, so its size counts bytes, not characters.
    std::string text;
    template <typename T>
    TDumpText& operator<< (T value) // by value: fields of packed records are not aligned
    {
        juce::String piece;
        piece << value;
        // The byte count leaves out the terminating zero, so no zero bytes end up between the
        // pieces.
        text.append (piece.toRawUTF8(), piece.getNumBytesAsUTF8());
        return *this;
    }
};

// Calls fn for the live items in buffer order. The next item is looked up from the current one
// after fn returns, so fn must not remove the item it is given.
template <typename Fn>
void ForEachItem (const CItemBuffer& items, Fn&& fn)
{
    // The walk runs on a non-const buffer, so const is cast away here. Callbacks should keep
    // taking a const CBarItem&, as those below do, to leave the score unmodified.
    auto& buffer = const_cast<CItemBuffer&> (items);
    for (auto* it = buffer.FirstLive(); it != nullptr; it = buffer.NextLive (it))
        fn (*it);
}
} // namespace

// A chord with pitches 60, 64 and 67 adds 3 to notes, 2 to chordNotes and 191 to pitchSum; as a
// grace chord it also adds 3 to grace.
TScoreCounts CountScore (const CScore& score)
{
    TScoreCounts c;
    c.tracks = score.GetTracks().Count();
    c.measures = score.GetBars().Count();
    for (const auto& track : score.GetTracks())
        for (const auto& cell : track.Cells())
            ForEachItem (cell.Items(), [&c] (const CBarItem& item) {
                if (item.GetType() == ItemType::kRest)
                    ++c.rests;
                else if (item.GetType() == ItemType::kNote)
                {
                    const auto& note = static_cast<const CNote&> (item);
                    const int heads = note.GetHeadCount();
                    c.notes += heads;
                    // Without the lower bound a note with no heads would take 1 off the total.
                    c.chordNotes += juce::jmax (0, heads - 1);
                    // Grace heads are already in notes, so the two totals must not be added
                    // together.
                    if (note.IsGrace())
                        c.grace += heads;
                    // The sum reveals a wrong pitch when the head counts agree, but errors that
                    // cancel out stay hidden: 60 + 64 and 61 + 63 both give 124.
                    for (int h = 0; h < heads; ++h)
                        c.pitchSum += note.Head (h).pitch;
                }
            });
    return c;
}

juce::String CountsJson (const TScoreCounts& c)
{
    return "{\"tracks\": " + juce::String (c.tracks) + ", \"measures\": " + juce::String (c.measures)
           + ", \"notes\": " + juce::String (c.notes) + ", \"chordNotes\": " + juce::String (c.chordNotes)
           + ", \"grace\": " + juce::String (c.grace) + ", \"rests\": " + juce::String (c.rests)
           + ", \"pitchSum\": " + juce::String (c.pitchSum) + "}";
}

juce::String ErrorJson (int code)
{
    return "{\"error\": " + juce::String (code) + "}";
}

juce::String DumpScore (const CScore& score)
{
    TDumpText out;
    // Empty title lines are skipped; the printed block and line numbers still tell which ones were
    // filled.
    for (int b = 0; b < 4; ++b)
        for (int l = 0; l < 4; ++l)
            if (const auto line = score.GetTitleBlock (b).GetLine (l); line.isNotEmpty())
                out << "title " << b << " " << l << " " << line << "\n";
    // Channel and program come from voice 0 only. The name is quoted but not escaped, so a
    // quotation mark in it appears as it is.
    for (const auto& track : score.GetTracks())
        out << "track " << track.GetIndex() << " \"" << track.GetName() << "\" type " << track.trackType << " clef "
            << (int) track.clef << " strings " << (int) track.numStrings << " channel " << (int) track.voices[0].channel
            << " program " << track.voices[0].patchId << "\n";
    for (const auto& line : score.GetLines())
    {
        out << "system " << line.GetIndex() << " bars " << line.firstBar << " +" << line.numBars << " keys";
        // A track without a staff in this system prints nothing, so with three tracks and no staff
        // for the second, two keys follow and the second belongs to the third track.
        for (int t = 0; t < score.GetTracks().Count(); ++t)
            if (const auto* staff = line.GetStaff (t))
                out << " " << staff->GetKey();
        out << " page " << line.GetPageIndex() << " distance " << line.GetDistance() << " margins " << line.GetHOffset()
            << " " << line.GetEndHOffset() << " staves";
        // Skips the same tracks as the key loop, so the distances match the keys position by
        // position.
        for (int t = 0; t < score.GetTracks().Count(); ++t)
            if (const auto* staff = line.GetStaff (t))
                out << " " << staff->GetDistance();
        out << "\n";
    }
    for (const auto& bar : score.GetBars())
    {
        out << "bar " << bar.GetIndex() << " meter " << (int) bar.meter.topNum << "/" << (int) bar.meter.botNum
            << " barlines " << bar.GetLeftType() << " " << bar.GetRightType() << " break " << (int) bar.lineBreak
            << "\n";
        ForEachItem (bar.Items(), [&out] (const CBarItem& item) {
            out << "  measure item " << item.GetType() << " clock " << item.clock << "\n";
        });
        // The measure's index selects the cell in each track, so indexes must agree with cell
        // positions; a track with no cell there is passed over.
        for (const auto& track : score.GetTracks())
            if (const auto* cell = track.GetTrkBar (bar.GetIndex()))
                ForEachItem (cell->Items(), [&out, &track] (const CBarItem& item) {
                    out << "  t" << track.GetIndex() << " item " << item.GetType() << " clock " << item.clock
                        << " staff " << item.GetStaff() << " voice " << item.GetVoice();
                    // Only notes and rests may be cast to CRawHead here, which is why the type is
                    // tested first.
                    if (item.GetType() == ItemType::kNote || item.GetType() == ItemType::kRest)
                        out << " duration " << static_cast<const CRawHead&> (item).GetIndex();
                    if (item.GetType() == ItemType::kKeySig)
                        out << " key " << (int) static_cast<const CKeySig&> (item).key;
                    if (item.GetType() == ItemType::kNote)
                    {
                        const auto& note = static_cast<const CNote&> (item);
                        out << " pitches";
                        // Pitches follow the stored head order, unsorted: the same chord stored in
                        // another order dumps differently but has the same pitchSum.
                        for (int h = 0; h < note.GetHeadCount(); ++h)
                            out << " " << (int) note.Head (h).pitch;
                    }
                    out << "\n";
                });
    }
    return juce::String::fromUTF8 (out.text.data(), (int) out.text.size());
}
} // namespace kantorel
