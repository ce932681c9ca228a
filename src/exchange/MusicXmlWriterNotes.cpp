// MusicXML export of notes and rests (pitch, duration, voice, type, dots, accidentals,
// stems, staves, tablature frets) and of what hangs on them: beams, tuplets, slurs,
// ties, ornaments and articulations.

#include "exchange/MusicXmlStaffLines.h"
#include "exchange/MusicXmlWriter.h"
#include "exchange/MusicXmlMarks.h"
#include "exchange/MusicXmlNoteheads.h"

#include "items/Beam.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/Pitch.h"
#include "items/Rest.h"
#include "items/Slur.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <numeric>

namespace kantorel
{
namespace
{
const char* const kNoteTypes[9] = {"breve", "whole", "half", "quarter", "eighth", "16th", "32nd", "64th", "128th"};
const char* const kAccidentals[6] = {"", "sharp", "flat", "natural", "double-sharp", "flat-flat"};
// The fixed spelling of tablature pitches and tunings, by pitch class.
const char* const kTabSteps[12] = {"C", "C", "D", "E", "E", "F", "F", "G", "G", "A", "B", "B"};
constexpr int kTabAlters[12] = {0, 1, 0, -1, 0, 0, 1, 0, 1, 0, -1, 0};

const char* NoteType (int index)
{
    return kNoteTypes[juce::jlimit (0, 8, index)];
}

void Text (XmlNode& parent, const char* tag, const juce::String& text)
{
    parent.createNewChildElement (tag)->addTextElement (text);
}

bool IsNoteOrRest (const CBarItem& item)
{
    return item.GetType() == ItemType::kNote || item.GetType() == ItemType::kRest;
}
} // namespace

XmlNode& FindOrCreate (XmlNode& parent, const char* tag)
{
    if (auto* found = parent.getChildByName (tag))
        return *found;
    return *parent.createNewChildElement (tag);
}

int CMusicXmlWriter::TakeNumber (std::array<bool, 6>& used)
{
    for (size_t i = 0; i < used.size(); ++i)
        if (!used[i])
        {
            used[i] = true;
            return (int) i + 1;
        }
    return 0;
}

int CMusicXmlWriter::StringOfPosition (int sPos) const
{
    // The strings are the track's line positions from the top, string 1 on the top line:
    // the rule the import reads them by.
    int positions[8] {};
    const int n = track->GetStringPositions (positions);
    int best = 1, bestDistance = 1 << 20;
    for (int i = 0; i < n; ++i)
        if (const int d = std::abs (positions[i] - sPos); d < bestDistance)
        {
            bestDistance = d;
            best = i + 1;
        }
    return best;
}

// Grace notes take no time: a reader stacks each run of them before the stream time,
// ten clocks per grace head. Each grace note is written at the stream time that gives
// its own clock back: a run whose clocks follow that rule shares one stream time (its
// main note's clock), and a grace note that does not follow it starts a run of its own.
int CMusicXmlWriter::StreamClockOf (const CRawHead& item) const
{
    if (!item.IsGrace())
        return item.clock;
    const auto heads = [] (const CBarItem& it)
    { return it.GetType() == ItemType::kNote ? juce::jmax (1, static_cast<const CNote&> (it).GetHeadCount()) : 1; };
    std::vector<std::pair<int, int>> chain{{(int) item.clock, heads (item)}}; // clock, heads
    auto& items = cell->Items();
    for (auto* it = items.NextLive (&item); it != nullptr; it = items.NextLive (it))
        if (IsNoteOrRest (*it) && it->GetStaff() == item.GetStaff() && it->GetVoice() == item.GetVoice())
        {
            if (!static_cast<const CRawHead*> (it)->IsGrace())
                break;
            chain.emplace_back ((int) it->clock, heads (*it));
        }
    int wanted = chain.back().first + 10 * chain.back().second;
    for (size_t i = chain.size() - 1; i-- > 0;)
        if (chain[i + 1].first != chain[i].first + 10 * chain[i].second)
            wanted = chain[i].first + 10 * chain[i].second;
    // Never past the main note: the first of the voice at or after the grace note.
    int main = -1;
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        if (IsNoteOrRest (*it) && it->GetVoice() == item.GetVoice() && !static_cast<const CRawHead*> (it)->IsGrace() &&
            it->clock >= item.clock && (main < 0 || it->clock < main))
            main = it->clock;
    wanted = juce::jmin (32767, wanted);
    return main >= 0 ? juce::jmin (main, wanted) : wanted;
}

double CMusicXmlWriter::WrittenLength (const CRawHead& item)
{
    // Each dot adds half the one before (a breve's too), exactly.
    const double base = item.GetIndex() == 0 ? 3840.0 : CRawHead::IndexClocks (item.GetIndex());
    double total = base, add = base / 2;
    for (int d = 0; d < item.GetNumDots(); ++d, add /= 2)
        total += add;
    if (item.tupletTop != 0 && item.tupletBot != 0)
        total = total * item.tupletBot / item.tupletTop;
    return item.HasTremoloBeam() ? total * 0.5 : total;
}

int CMusicXmlWriter::LineShift() const
{
    return track != nullptr && track->trackType != 4 ? StaffLineShift (track->lineMap) : 0;
}

void CMusicXmlWriter::WriteRest (XmlNode& measure, const CRest& rest)
{
    MoveStreamTo (measure, rest.clock, rest.GetVoice(), rest.GetStaff());
    auto& note = *measure.createNewChildElement ("note");
    if (rest.IsHidden())
        note.setAttribute ("print-object", "no");
    int clef = 0, key = 0;
    cell->GetClefKeyAtClock (rest.slot, rest.GetStaff(), clef, key);
    const auto display = GetPitchStepAlterOctave (rest.GetSPos() - LineShift(), 0, clef, key);
    auto& r = *note.createNewChildElement ("rest");
    Text (r, "display-step", display.step);
    Text (r, "display-octave", juce::String (display.octave));
    const double duration = WrittenLength (rest);
    Text (note, "duration", FormatReal (duration));
    Text (note, "voice", juce::String (rest.GetVoice() + 1));
    Text (note, "type", NoteType (rest.GetIndex()));
    for (int d = 0; d < rest.GetNumDots(); ++d)
        note.createNewChildElement ("dot");
    // A rest of a tuplet carries the ratio, so that its written value reads back as the
    // length it takes.
    if (rest.tupletTop != 0 && rest.tupletBot != 0)
    {
        auto& tm = *note.createNewChildElement ("time-modification");
        Text (tm, "actual-notes", juce::String ((int) rest.tupletTop));
        Text (tm, "normal-notes", juce::String ((int) rest.tupletBot));
    }
    if (StaffCount() > 1)
        Text (note, "staff", juce::String (juce::jlimit (0, StaffCount() - 1, rest.GetStaff()) + 1));
    if (rest.HasBeam())
        WriteBeams (note, rest);
    else
        beams[0].beam = beams[1].beam = nullptr;
    WriteTuplets (note, rest);
    WriteLyrics (note, rest);
    position = rest.clock + (int) duration;
}

void CMusicXmlWriter::WriteNote (XmlNode& measure, const CNote& n)
{
    const bool grace = n.IsGrace();
    const bool cue = n.GetScale() == 75 && n.IsMuted();
    MoveStreamTo (measure, StreamClockOf (n), n.GetVoice(), n.GetStaff());
    const double duration = WrittenLength (n);
    const int staves = StaffCount();
    for (int h = 0; h < n.GetHeadCount(); ++h)
    {
        const auto& head = n.Head (h);
        const int headStaff = juce::jlimit (0, staves - 1, n.GetStaff() + head.GetStaff());
        auto& note = *measure.createNewChildElement ("note");
        // Every head of a grace or cue chord says so: a head without grace would read back
        // with a duration.
        if (grace)
        {
            auto& g = *note.createNewChildElement ("grace");
            if (! n.HasFlag (CRawNote::kNoGraceSlash))
                g.setAttribute ("slash", "yes");
        }
        if (cue)
            note.createNewChildElement ("cue");
        if (h > 0)
            note.createNewChildElement ("chord");

        int clef = 0, key = 0;
        cell->GetClefKeyAtClock (n.slot, headStaff, clef, key);
        bool extraShown = false;
        juce::String alterText;
        if (n.IsTablature())
        {
            auto& p = *note.createNewChildElement ("pitch");
            const int pc = head.pitch % 12;
            Text (p, "step", kTabSteps[pc]);
            if (kTabAlters[pc] != 0)
                Text (p, "alter", juce::String (kTabAlters[pc]));
            Text (p, "octave", juce::String (head.pitch / 12 - 2));
        }
        else if (IsPercussion())
        {
            // A drum note is written where it stands; its pitch is the drum map's.
            const auto at = GetPitchStepAlterOctave (head.sPos - LineShift(), 0, clef, key);
            auto& p = *note.createNewChildElement ("unpitched");
            Text (p, "display-step", at.step);
            Text (p, "display-octave", juce::String (at.octave));
        }
        else
        {
            // A transposing track at concert pitch: the head as its part reads it; under
            // an ottava, the pitch it sounds.
            const int pitch = juce::jlimit (0, 127, head.pitch + writtenShift + OttavaShiftAt (n.clock, n.GetStaff()));
            const int writtenKey = WrittenKey (key);
            auto at = GetPitchStepAlterOctave (head.sPos - LineShift() + writtenSteps, pitch, clef, writtenKey);
            // A quarter-tone or triple sign is written as its alteration while the pitch
            // carries its semitones on the head's letter.
            const auto& extraRow = GetExtraAccidentalRow (head.GetExtraAccidental());
            extraShown = extraRow.quarterTones != 0 && at.alter == extraRow.semitones && !n.IsRhythmic();
            if (extraShown)
                alterText = extraRow.quarterTones % 2 == 0 ? juce::String (extraRow.quarterTones / 2)
                                                           : juce::String (extraRow.quarterTones / 2.0, 1);
            else if (std::abs (at.alter) > 2 || n.IsRhythmic())
            {
                // A position that does not fit the pitch under the staff's clef, or a
                // slash, which stands on its row whatever it plays: the pitch is spelled
                // in the key instead, so that it reads back unchanged.
                const int letter = SpellPitch (pitch, writtenKey).letter;
                const int semis = LetterSemitones[(size_t) juce::jlimit (0, 6, letter)];
                at.step = juce::String::charToString ((juce::juce_wchar) "CDEFGAB"[juce::jlimit (0, 6, letter)]);
                at.alter = ((pitch - semis) % 12 + 12 + 6) % 12 - 6;
                at.octave = (pitch - at.alter) / 12 - 1;
            }
            auto& p = *note.createNewChildElement ("pitch");
            Text (p, "step", at.step);
            if (extraShown)
                Text (p, "alter", alterText);
            else if (at.alter != 0)
                Text (p, "alter", juce::String (at.alter));
            Text (p, "octave", juce::String (at.octave));
        }
        if (!grace)
            Text (note, "duration", juce::String ((int) duration));
        if (!cue)
        {
            if (head.TieIn())
                note.createNewChildElement ("tie")->setAttribute ("type", "stop");
            if (head.TieOut())
                note.createNewChildElement ("tie")->setAttribute ("type", "start");
        }
        Text (note, "voice", juce::String (n.GetVoice() + 1));
        Text (note, "type", NoteType (n.GetIndex()));
        for (int d = 0; d < n.GetNumDots(); ++d)
            note.createNewChildElement ("dot");
        const int acc = head.GetAccidental();
        if (acc >= 1 && acc <= 5 && head.ShowAcc() && !n.IsRhythmic())
        {
            auto& a = *note.createNewChildElement ("accidental");
            if (head.HasParen())
                a.setAttribute ("parentheses", "yes");
            a.addTextElement (extraShown ? GetExtraAccidentalRow (head.GetExtraAccidental()).xmlName : kAccidentals[acc]);
        }
        // Under a tremolo beam a note sounds half its value: the file's ratio says so.
        int actual = n.tupletTop != 0 && n.tupletBot != 0 ? n.tupletTop : 0;
        int normal = actual != 0 ? n.tupletBot : 0;
        if (n.HasTremoloBeam())
        {
            actual = actual != 0 ? actual * 2 : 2;
            normal = normal != 0 ? normal : 1;
            const int common = std::gcd (actual, normal);
            actual /= common, normal /= common;
        }
        if (actual != 0 && normal != 0)
        {
            auto& tm = *note.createNewChildElement ("time-modification");
            Text (tm, "actual-notes", juce::String (actual));
            Text (tm, "normal-notes", juce::String (normal));
        }
        auto& stem = *note.createNewChildElement ("stem");
        if (h == 0)
            stem.setAttribute ("default-y", FormatTenths (12 * n.GetStemLength(), true));
        stem.addTextElement (n.HasFlag (CRawNote::kHideStem) ? "none" : n.IsStemUp() ? "up" : "down");
        // A rhythmic slash says so also outside a measure style of slashes.
        if (! n.IsTablature())
            if (const char* notehead = n.IsRhythmic() && head.GetHeadType() == 2 ? "slash" : NoteheadOfHeadType (head.GetHeadType()))
                Text (note, "notehead", notehead);
        if (staves > 1)
            Text (note, "staff", juce::String (headStaff + 1));
        if (h == 0)
        {
            if (n.HasBeam())
                WriteBeams (note, n);
            else
                beams[0].beam = beams[1].beam = nullptr;
        }
        // Notations come after the beams.
        WriteTied (note, n, h);
        WriteGlissandi (note, n, h);
        WriteArpeggio (note, n);
        if (h == 0)
        {
            WriteSlurs (note, n);
            WriteTuplets (note, n);
            WriteMarks (note, n);
            WriteTremolo (note, n);
            WriteTechnical (note, n);
        }
        if (n.IsTablature())
        {
            auto& technical = FindOrCreate (FindOrCreate (note, "notations"), "technical");
            Text (technical, "fret", juce::String (juce::jmax (0, head.GetHeadType() - 32)));
            Text (technical, "string", juce::String (StringOfPosition (head.sPos)));
        }
        // The lyrics follow the notations.
        if (h == 0)
            WriteLyrics (note, n);
    }
    if (!grace)
        position = position + (int) duration;
}

void CMusicXmlWriter::WriteArpeggio (XmlNode& note, const CRawHead& item)
{
    // Every head of a rolled chord carries the arpeggio, with the arrow of its roll.
    for (int m = 0; m < item.GetMarkCount(); ++m)
        if (const auto* mark = item.GetMark (m); mark != nullptr && ! mark->IsDeleted() && mark->kind == 31)
        {
            auto& e = *FindOrCreate (note, "notations").createNewChildElement ("arpeggiate");
            if (mark->Has (TNoteMark::kBit5))
                e.setAttribute ("direction", "up");
            else if (mark->Has (TNoteMark::kBit4))
                e.setAttribute ("direction", "down");
            return;
        }
}

// ---- spanners -----------------------------------------------------------------------------

void CMusicXmlWriter::CollectBeam (const CBeam& beam)
{
    auto& state = beams[beam.IsGrace() ? 1 : 0];
    state.beam = &beam;
    const int parts = juce::jlimit (0, CBeam::kMaxParts, (int) beam.GetPartCount());
    state.members.assign ((size_t) parts, {});
    for (int i = 0; i < parts; ++i)
    {
        const auto& part = beam.Part (i);
        auto& list = state.members[(size_t) i];
        for (int b = part.startBar; b <= part.endBar; ++b)
        {
            auto* c = track->GetTrkBar (measureIndex + b);
            if (c == nullptr || !c->HasBuffer())
                break;
            for (auto* it = c->Items().FirstLive(); it != nullptr; it = c->Items().NextLive (it))
            {
                if (!IsNoteOrRest (*it) || it->GetStaff() != beam.GetStaff() || it->GetVoice() != beam.GetVoice())
                    continue;
                const auto& item = static_cast<const CRawHead&> (*it);
                if (item.IsGrace() != beam.IsGrace() || !item.HasBeam())
                    continue;
                if ((b == part.startBar && it->slot < part.startSlot) || (b == part.endBar && it->slot > part.endSlot))
                    continue;
                if ((int) list.size() < CBeam::kMaxNotes)
                    list.push_back (&item);
            }
        }
        if (part.tuplet != 0 && list.size() > 1)
        {
            TOpenTuplet t;
            t.beam = &beam;
            t.beamPart = i;
            t.first = list.front();
            t.last = list.back();
            tuplets.push_back (t);
        }
    }
}

void CMusicXmlWriter::CollectTuplet (const CTuplet& tuplet)
{
    std::vector<CBarItem*> notes;
    cell->CollectNotesInSpan (tuplet, notes);
    std::vector<const CRawHead*> covered;
    for (auto* it : notes)
        if (it != nullptr && IsNoteOrRest (*it))
            covered.push_back (static_cast<const CRawHead*> (it));
    if (covered.size() < 2)
        return;
    TOpenTuplet t;
    t.tuplet = &tuplet;
    t.first = covered.front();
    t.last = covered.back();
    tuplets.push_back (t);
}

const CBarItem* CMusicXmlWriter::FindSpannerEnd (const CBarItem& spanner)
{
    if (const auto* found = cell->FindEndNote (spanner))
        return found;
    // The end note's staff is its own staff plus its first head's offset: the search of
    // the cell compares the offset alone, which finds no end on a lower staff.
    const int span = juce::jmax (0, spanner.Ops().GetBarSpan (spanner, kUnplacedContext));
    auto* endCell = track->GetTrkBar (juce::jmin (measureIndex + span, score->GetBars().Count() - 1));
    if (endCell == nullptr || !endCell->HasBuffer())
        return nullptr;
    const int endSlot = spanner.Ops().GetEndSlot (spanner);
    const int endStaff = spanner.Ops().GetEndStaff (spanner);
    for (auto* it = endCell->Items().FirstLive(); it != nullptr; it = endCell->Items().NextLive (it))
    {
        if (!IsNoteOrRest (*it) || it->GetVoice() != spanner.GetVoice() || it->Ops().GetSlot (*it) != endSlot)
            continue;
        int staffOf = it->GetStaff();
        if (it->GetType() == ItemType::kNote && static_cast<const CNote&> (*it).GetHeadCount() > 0)
            staffOf += static_cast<const CNote&> (*it).Head (0).GetStaff();
        if (staffOf == endStaff)
            return it;
    }
    return nullptr;
}

void CMusicXmlWriter::CollectSlur (const CSlur& slur)
{
    const auto* start = cell->FindStartNote (slur);
    const auto* end = FindSpannerEnd (slur);
    // A slur from one voice to another is left out: the voices are written one after
    // the other, so its stop could stand before its start; the search in its own voice
    // then finds a rest or nothing there.
    if (start != nullptr && end != nullptr && start != end && end->GetType() == ItemType::kNote
        && start->GetVoice() == end->GetVoice())
        slurs.push_back ({&slur, start, end, 0});
}

void CMusicXmlWriter::CollectTie (const CTie& tie)
{
    ties.push_back ({&tie, cell->FindStartNote (tie), FindSpannerEnd (tie)});
}

void CMusicXmlWriter::WriteBeams (XmlNode& note, const CRawHead& item)
{
    const auto& state = beams[item.IsGrace() ? 1 : 0];
    // A tremolo's strokes are written as the tremolo of its two notes (WriteTremolo).
    if (state.beam == nullptr || state.beam->Has (CBeam::kIsTremolo))
        return;
    std::array<bool, 9> written{};
    for (size_t i = 0; i < state.members.size(); ++i)
    {
        const auto& list = state.members[i];
        const auto at = std::find (list.begin(), list.end(), &item);
        if (at == list.end())
            continue;
        const auto& part = state.beam->Part ((int) i);
        const int number = part.GetLevel() + 1;
        if (written[(size_t) number])
            continue; // one beam element per level
        written[(size_t) number] = true;
        const auto k = (size_t) (at - list.begin());
        const char* text = list.size() == 1       ? (part.IsFractionalLeft() ? "backward hook" : "forward hook")
                           : k == 0               ? "begin"
                           : k + 1 == list.size() ? "end"
                                                  : "continue";
        auto& beam = *note.createNewChildElement ("beam");
        beam.setAttribute ("number", juce::String (number));
        beam.addTextElement (text);
    }
}

void CMusicXmlWriter::WriteTuplets (XmlNode& note, const CRawHead& item)
{
    for (auto& t : tuplets)
    {
        if (t.finished)
            continue;
        if (t.first == &item && t.number == 0)
        {
            t.number = TakeNumber (tupletNumbers);
            if (t.number == 0)
            {
                t.finished = true; // more than six open at once: left out
                continue;
            }
            auto& e = *FindOrCreate (note, "notations").createNewChildElement ("tuplet");
            e.setAttribute ("type", "start");
            e.setAttribute ("number", juce::String (t.number));
            if (t.tuplet != nullptr)
            {
                e.setAttribute ("bracket", t.tuplet->Has (CTuplet::kHasBracket) || t.tuplet->Has (CTuplet::kHasSlur)
                                               ? "yes"
                                               : "no");
                if (t.tuplet->Has (CTuplet::kShowSecond))
                    e.setAttribute ("show-type", "both");
                e.setAttribute ("placement", t.tuplet->height >= 0 ? "above" : "below");
            }
            else
            {
                e.setAttribute ("bracket", "no");
                if (t.beam->HasStaffFlag (CBeam::kHideTuplet))
                    e.setAttribute ("show-number", "none");
                e.setAttribute ("placement", t.beam->Part (t.beamPart).Has (TBeamPart::kRightUp) ? "above" : "below");
            }
        }
        else if (t.last == &item && t.number != 0)
        {
            auto& e = *FindOrCreate (note, "notations").createNewChildElement ("tuplet");
            e.setAttribute ("type", "stop");
            e.setAttribute ("number", juce::String (t.number));
            tupletNumbers[(size_t) t.number - 1] = false;
            t.finished = true;
        }
    }
    tuplets.erase (std::remove_if (tuplets.begin(), tuplets.end(), [] (const TOpenTuplet& t) { return t.finished; }),
                   tuplets.end());
}

void CMusicXmlWriter::WriteSlurs (XmlNode& note, const CNote& item)
{
    // The stops first: a note that ends one slur and starts another ends the first.
    for (size_t i = 0; i < slurs.size();)
        if (slurs[i].end == &item)
        {
            if (slurs[i].number != 0)
            {
                auto& e = *FindOrCreate (note, "notations").createNewChildElement ("slur");
                e.setAttribute ("type", "stop");
                e.setAttribute ("number", juce::String (slurs[i].number));
                slurNumbers[(size_t) slurs[i].number - 1] = false;
            }
            slurs.erase (slurs.begin() + (std::ptrdiff_t) i);
        }
        else
            ++i;
    for (size_t i = 0; i < slurs.size();)
    {
        auto& s = slurs[i];
        if (s.start == &item && s.number == 0)
        {
            s.number = TakeNumber (slurNumbers);
            if (s.number == 0)
            {
                slurs.erase (slurs.begin() + (std::ptrdiff_t) i); // more than six open at once
                continue;
            }
            auto& e = *FindOrCreate (note, "notations").createNewChildElement ("slur");
            e.setAttribute ("type", "start");
            e.setAttribute ("number", juce::String (s.number));
            e.setAttribute ("placement", s.slur->IsAbove() ? "above" : "below");
        }
        ++i;
    }
}

void CMusicXmlWriter::WriteTied (XmlNode& note, const CNote& item, int h)
{
    const auto& head = item.Head (h);
    const auto matches = [&head] (const CTie& tie) { return tie.GetPitch() == (head.pitch & 0x7f); };
    // A head tied in and out ends the one tie and starts the next.
    if (head.TieIn())
    {
        for (size_t i = 0; i < ties.size(); ++i)
            if (ties[i].end == &item && matches (*ties[i].tie))
            {
                ties.erase (ties.begin() + (std::ptrdiff_t) i);
                break;
            }
        FindOrCreate (note, "notations").createNewChildElement ("tied")->setAttribute ("type", "stop");
    }
    if (head.TieOut())
    {
        auto& e = *FindOrCreate (note, "notations").createNewChildElement ("tied");
        e.setAttribute ("type", "start");
        for (const auto& t : ties)
            if (t.start == &item && matches (*t.tie) && t.tie->startSPos == head.sPos)
            {
                e.setAttribute ("orientation", t.tie->IsAbove() ? "over" : "under");
                break;
            }
    }
}

void CMusicXmlWriter::WriteMarks (XmlNode& note, const CRawHead& item)
{
    struct TMarkRow
    {
        int code;
        const char* element;
        const char* text;
        bool longAttr;
    };
    static constexpr TMarkRow kOrnaments[] = {
        {0, "trill-mark", nullptr, false},
        {1, "trill-mark", nullptr, false},
        {3, "inverted-mordent", nullptr, false},
        {4, "mordent", nullptr, false},
        {5, "inverted-mordent", nullptr, true},
        {6, "turn", nullptr, false},
        {32, "tremolo", "1", false},
        {33, "tremolo", "2", false},
        {34, "tremolo", "3", false},
        {35, "tremolo", "4", false},
        {38, "shake", nullptr, false},
    };
    static constexpr TMarkRow kAccidentalMarks[] = {
        {13, "accidental-mark", "flat", false},
        {14, "accidental-mark", "sharp", false},
        {15, "accidental-mark", "natural", false},
    };
    static constexpr TMarkRow kArticulations[] = {
        {16, "accent", nullptr, false},        {17, "accent", nullptr, false},
        {17, "staccato", nullptr, false},      {19, "strong-accent", nullptr, false},
        {20, "strong-accent", nullptr, false}, {20, "staccato", nullptr, false},
        {21, "strong-accent", nullptr, false}, {22, "strong-accent", nullptr, false},
        {23, "strong-accent", nullptr, false}, {23, "staccato", nullptr, false},
        {24, "staccatissimo", nullptr, false}, {25, "staccato", nullptr, false},
        {26, "tenuto", nullptr, false},        {43, "breath-mark", nullptr, false},
        {44, "caesura", nullptr, false},       {49, "detached-legato", nullptr, false},
        {70, "plop", nullptr, false},          {71, "scoop", nullptr, false},
        {74, "doit", nullptr, false},          {75, "falloff", nullptr, false},
    };
    const auto place = [this] (XmlNode& e, const TNoteMark& mark, bool longAttr)
    {
        e.setAttribute ("default-x", FormatTenths (mark.hOffset, true));
        e.setAttribute ("default-y", FormatTenths (mark.vOffset, true));
        if (longAttr)
            e.setAttribute ("long", "yes");
        e.setAttribute ("placement", mark.Has (TNoteMark::kDrawAbove) ? "above" : "below");
    };
    const int count = item.GetMarkCount();
    // A trill sign's wavy line (or a line of its own) starts here; its stop goes on the
    // last note under it.
    const auto startLine = [&] (XmlNode& ornaments, const TNoteMark& mark)
    {
        const int number = TakeNumber (trillNumbers);
        if (number == 0)
            return;
        auto& line = *ornaments.createNewChildElement ("wavy-line");
        line.setAttribute ("type", "start");
        line.setAttribute ("number", number);
        line.setAttribute ("placement", mark.Has (TNoteMark::kFlip) ? "below" : "above");
        trillLines.push_back ({FindTrillLineEnd (item, mark), number});
    };
    // A trill line begun on an earlier note that runs over this one stops here; an
    // accidental mark under it is the trill's and stands in the ornaments, after the line,
    // which says that it continues where it does not stop.
    bool hasOrnament = false;
    bool accidentalMark = false;
    for (int m = 0; m < count; ++m)
        if (const auto* mark = item.GetMark (m); mark != nullptr && ! mark->IsDeleted())
            accidentalMark = accidentalMark || (mark->kind >= 13 && mark->kind <= 15)
                             || (mark->kind == 250 && std::any_of (std::begin (kXmlAccidentalMarks), std::end (kXmlAccidentalMarks),
                                                                   [mark] (const auto& a) { return a.glyph == mark->symbol.symbol; }));
    for (size_t i = 0; i < trillLines.size();)
    {
        const auto* end = trillLines[i].end;
        if (end == nullptr || end->GetVoice() != item.GetVoice() || end->GetStaff() != item.GetStaff()
            || (end != &item && ! accidentalMark))
        {
            ++i;
            continue;
        }
        auto& line = *FindOrCreate (FindOrCreate (note, "notations"), "ornaments").createNewChildElement ("wavy-line");
        line.setAttribute ("type", end == &item ? "stop" : "continue");
        line.setAttribute ("number", trillLines[i].number);
        hasOrnament = true;
        if (end != &item)
        {
            ++i;
            continue;
        }
        trillNumbers[(size_t) juce::jlimit (1, 6, trillLines[i].number) - 1] = false;
        trillLines.erase (trillLines.begin() + (std::ptrdiff_t) i);
    }
    // Ornaments, then the accidental marks: in the ornaments after one of them, else on
    // their own in the notations.
    for (int pass = 0; pass < 3; ++pass)
        for (int m = 0; m < count; ++m)
        {
            const auto* mark = item.GetMark (m);
            if (mark == nullptr || mark->IsDeleted())
                continue;
            const bool line = mark->kind <= 2 && mark->Has (TNoteMark::kHasSection);
            if (pass == 0 && mark->kind == 2 && line)
            {
                startLine (FindOrCreate (FindOrCreate (note, "notations"), "ornaments"), *mark);
                hasOrnament = true;
                continue;
            }
            const auto& rows = pass == 0   ? std::begin (kOrnaments)
                               : pass == 1 ? std::begin (kAccidentalMarks)
                                           : std::begin (kArticulations);
            const auto* end = pass == 0   ? std::end (kOrnaments)
                              : pass == 1 ? std::end (kAccidentalMarks)
                                          : std::end (kArticulations);
            // A free symbol of an accidental mark the small accidentals have no kind for.
            if (mark->kind == 250 && pass == 1)
                for (const auto& accidental : kXmlAccidentalMarks)
                    if (mark->symbol.symbol == accidental.glyph)
                    {
                        auto& notations = FindOrCreate (note, "notations");
                        auto& e = *(hasOrnament ? FindOrCreate (notations, "ornaments") : notations)
                                       .createNewChildElement ("accidental-mark");
                        e.setAttribute ("placement", mark->Has (TNoteMark::kDrawAbove) ? "above" : "below");
                        e.addTextElement (accidental.name);
                    }
            // A free symbol of a mark the table has no row for goes back under its name.
            if (mark->kind == 250 && pass != 1)
                for (const auto& symbol : kXmlSymbolMarks)
                    if (symbol.ornament == (pass == 0)
                        && (mark->symbol.symbol == symbol.above || mark->symbol.symbol == symbol.below))
                    {
                        auto& notations = FindOrCreate (note, "notations");
                        auto& parent = FindOrCreate (notations, pass == 0 ? "ornaments" : "articulations");
                        auto& e = *parent.createNewChildElement (
                            ! symbol.later ? symbol.tag : pass == 0 ? "other-ornament" : "other-articulation");
                        place (e, *mark, false);
                        if (symbol.later)
                            e.addTextElement (symbol.tag);
                        hasOrnament = hasOrnament || pass == 0;
                        break;
                    }
            for (const auto* row = rows; row != end; ++row)
            {
                if (row->code != mark->kind)
                    continue;
                auto& notations = FindOrCreate (note, "notations");
                XmlNode* parent = &notations;
                if (pass == 0 || (pass == 1 && hasOrnament))
                    parent = &FindOrCreate (notations, "ornaments");
                else if (pass == 2)
                    parent = &FindOrCreate (notations, "articulations");
                // The turn's lower form is the inverted turn; a turn after its note is
                // the delayed one.
                const bool inverted = mark->kind == 6 && mark->Has (TNoteMark::kBit4);
                const bool delayed = mark->kind == 6 && mark->hOffset >= kDelayedTurnOffset;
                const char* name = delayed ? (inverted ? "delayed-inverted-turn" : "delayed-turn")
                                           : inverted ? "inverted-turn" : row->element;
                auto& e = *parent->createNewChildElement (name);
                place (e, *mark, row->longAttr);
                // The marcato points up; its inverted forms down.
                if (juce::String (row->element) == "strong-accent")
                    e.setAttribute ("type", mark->kind == 22 || mark->kind == 23 ? "down" : "up");
                if (row->text != nullptr)
                    e.addTextElement (row->text);
                // A trill sign's own accidental follows it.
                if (IsTrillMark (mark->kind) && mark->trill.accidental >= 1 && mark->trill.accidental <= 3)
                {
                    static constexpr const char* kAccidentals[4] = {"", "sharp", "flat", "natural"};
                    auto& accidental = *parent->createNewChildElement ("accidental-mark");
                    accidental.setAttribute ("placement", "above");
                    accidental.addTextElement (kAccidentals[mark->trill.accidental]);
                }
                if (pass == 0 && line)
                    startLine (*parent, *mark);
                hasOrnament = hasOrnament || pass == 0;
            }
        }
    // The lines begun and ended on this note.
    for (size_t i = 0; i < trillLines.size();)
    {
        if (trillLines[i].end != &item)
        {
            ++i;
            continue;
        }
        auto& stop = *FindOrCreate (FindOrCreate (note, "notations"), "ornaments").createNewChildElement ("wavy-line");
        stop.setAttribute ("type", "stop");
        stop.setAttribute ("number", trillLines[i].number);
        trillNumbers[(size_t) juce::jlimit (1, 6, trillLines[i].number) - 1] = false;
        trillLines.erase (trillLines.begin() + (std::ptrdiff_t) i);
    }
    // Fermatas: upright above the note, inverted below it.
    for (int m = 0; m < count; ++m)
        if (const auto* mark = item.GetMark (m); mark != nullptr && ! mark->IsDeleted() && (mark->kind == 39 || mark->kind == 40))
        {
            auto& fermata = *FindOrCreate (note, "notations").createNewChildElement ("fermata");
            fermata.setAttribute ("type", mark->kind == 39 ? "upright" : "inverted");
            fermata.setAttribute ("default-x", FormatTenths (mark->hOffset, true));
            fermata.setAttribute ("default-y", FormatTenths (mark->vOffset, true));
        }
}

void CMusicXmlWriter::WriteLyrics (XmlNode& note, const CRawHead& item)
{
    // A grace note shares its clock with its main note: the syllables are the main note's.
    if (item.IsGrace())
        return;
    std::vector<const CLyric*> lyrics;
    for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
        if (it->GetType() == ItemType::kLyric && it->size >= CLyric::kFixedSize && it->clock == item.clock
            && it->GetVoice() == item.GetVoice() && it->GetStaff() == item.GetStaff())
            lyrics.push_back (static_cast<const CLyric*> (it));
    std::stable_sort (lyrics.begin(), lyrics.end(), [] (const CLyric* a, const CLyric* b) { return a->verse < b->verse; });
    auto& inWord = versesInWord[(size_t) ((juce::jlimit (0, 3, item.GetStaff()) * 8 + juce::jlimit (0, 7, item.GetVoice())) & 31)];
    for (const auto* lyric : lyrics)
    {
        const int verse = juce::jlimit (0, 31, (int) lyric->verse);
        const uint32_t bit = 1u << verse;
        const bool before = (inWord & bit) != 0, after = lyric->HasFlag (CLyric::kIsDash);
        const auto text = lyric->GetText();
        // A syllable holds text or an extender: an empty one without is not written.
        if (text.isEmpty() && ! lyric->HasFlag (CLyric::kHasUnderline))
            continue;
        auto& e = *note.createNewChildElement ("lyric");
        e.setAttribute ("number", verse + 1);
        if (text.isNotEmpty())
        {
            Text (e, "syllabic", before ? (after ? "middle" : "end") : (after ? "begin" : "single"));
            Text (e, "text", text);
            inWord = after ? (inWord | bit) : (inWord & ~bit);
        }
        if (lyric->HasFlag (CLyric::kHasUnderline))
            e.createNewChildElement ("extend");
    }
}

const CBarItem* CMusicXmlWriter::FindTrillLineEnd (const CRawHead& item, const TNoteMark& mark) const
{
    const int endBar = measureIndex + juce::jmax (0, (int) mark.trill.endBar);
    const CBarItem* last = &item;
    int lastBar = measureIndex;
    for (int b = measureIndex; b <= endBar && b < score->GetBars().Count(); ++b)
    {
        auto* c = track->GetTrkBar (b);
        if (c == nullptr || !c->HasBuffer())
            continue;
        for (auto* it = c->Items().FirstLive(); it != nullptr; it = c->Items().NextLive (it))
        {
            if (it->GetType() != ItemType::kNote || it->GetStaff() != item.GetStaff() || it->GetVoice() != item.GetVoice())
                continue;
            if ((b == measureIndex && it->slot <= item.slot) || (b == endBar && it->slot >= mark.trill.endSlot))
                continue;
            // The notes come in slot order within a cell, but a later one of a cell may
            // stand at an earlier slot: keep the latest place.
            if (b > lastBar || it->slot >= last->slot)
            {
                last = it;
                lastBar = b;
            }
        }
    }
    return last;
}
} // namespace kantorel
