// Two-note tremolos: <tremolo type="start"> and "stop" on two notes of a voice become
// the tremolo beam the beam commands make, with the file's number of strokes.

#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlWriter.h"
#include "items/AutoBeam.h"
#include "items/Beam.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"

namespace kantorel
{
namespace
{
constexpr size_t kMaxOpenTremolos = 64;

// A note's ratio with the factor 2 of a tremolo's halving taken out of it; {0, 0} when
// nothing is left of it, {-1, -1} when the ratio holds no such factor (the notes then
// keep the file's beam and time).
std::pair<int, int> WithoutTremoloHalf (const CNote& note)
{
    int a = note.tupletTop, b = note.tupletBot * 2;
    if (a == 0 || b == 0)
        return { -1, -1 };
    if (a % 2 == 0)
        a /= 2, b /= 2;
    if (a == b)
        return { 0, 0 };
    return b > 255 ? std::pair { -1, -1 } : std::pair { a, b };
}

bool HoldsTremoloHalf (const CNote& note)
{
    return WithoutTremoloHalf (note).first >= 0;
}

void TakeTremoloHalf (CNote& note)
{
    const auto [a, b] = WithoutTremoloHalf (note);
    note.tupletTop = (uint8_t) a;
    note.tupletBot = (uint8_t) b;
}

CNote* NoteAt (CTrkBar& cell, int clock, int staff, int voice)
{
    for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
        if (it->GetType() == ItemType::kNote && it->clock == clock && it->GetStaff() == staff && it->GetVoice() == voice
            && ! static_cast<CNote*> (it)->IsGrace())
            return static_cast<CNote*> (it);
    return nullptr;
}
} // namespace

bool CMusicXmlReader::CloseTremolo (const TParsedNote& n)
{
    if (n.rest || n.grace || part == nullptr || (n.tremoloStart == 0 && ! n.tremoloStop))
        return true;
    if (n.tremoloStop)
    {
        auto& open = part->tremolos;
        auto it = std::find_if (open.rbegin(), open.rend(), [&] (const std::array<int, 5>& t)
                                { return t[0] == n.bar && t[2] == n.staff && t[3] == n.voice && t[1] < n.clock; });
        if (it == open.rend())
            return true;
        const auto start = *it;
        open.erase (std::next (it).base());
        auto* cell = Cell();
        auto* measure = score->GetBar (n.bar);
        const auto* first = cell != nullptr ? NoteAt (*cell, start[1], n.staff, n.voice) : nullptr;
        const auto* second = cell != nullptr ? NoteAt (*cell, n.clock, n.staff, n.voice) : nullptr;
        if (measure == nullptr || first == nullptr || second == nullptr || ! HoldsTremoloHalf (*first)
            || ! HoldsTremoloHalf (*second))
            return true;
        // The beam the file draws between the two notes is the tremolo's: it goes (the
        // notes are found again after it).
        const int startSlot = first->slot;
        for (auto* b = cell->Items().FirstLive(); b != nullptr; b = cell->Items().NextLive (b))
            if (b->GetType() == ItemType::kBeam && b->GetVoice() == n.voice && b->slot == startSlot
                && ! static_cast<CBeam*> (b)->Has (CBeam::kIsGrace))
            {
                cell->Items().RemoveItem (b);
                break;
            }
        // Under a tremolo beam each note sounds half its written value: the halving the
        // file's ratio holds comes off it (two half notes in the time of one: 2:1 goes).
        auto* from = NoteAt (*cell, start[1], n.staff, n.voice);
        auto* to = NoteAt (*cell, n.clock, n.staff, n.voice);
        for (auto* note : { from, to })
        {
            TakeTremoloHalf (*note);
            note->SetHasBeam (false);
        }
        const CCellItemContext items (*cell);
        BeginAutoBeam (cell->Items(), measure->meter, false, start[4], 0, items);
        AddBeamCandidate (from);
        AddBeamCandidate (to);
        const bool made = MakeBeamGroup (true);
        BeamContext().Reset();
        if (! made)
            return false;
    }
    if (n.tremoloStart > 0 && part->tremolos.size() < kMaxOpenTremolos)
        part->tremolos.push_back ({ n.bar, n.clock, n.staff, n.voice, n.tremoloStart });
    return true;
}

void CMusicXmlWriter::WriteTremolo (XmlNode& note, const CRawHead& item)
{
    const auto& state = beams[item.IsGrace() ? 1 : 0];
    if (! item.HasBeam() || state.beam == nullptr || ! state.beam->Has (CBeam::kIsTremolo) || state.members.empty())
        return;
    const auto& list = state.members[0];
    if (list.size() < 2 || (list.front() != &item && list.back() != &item))
        return;
    const int strokes = juce::jlimit (1, 4, state.beam->tremoloNotes > 0 ? (int) state.beam->tremoloNotes
                                                                         : (int) state.beam->segmentCount);
    auto& e = *FindOrCreate (FindOrCreate (note, "notations"), "ornaments").createNewChildElement ("tremolo");
    e.setAttribute ("type", list.front() == &item ? "start" : "stop");
    e.addTextElement (juce::String (strokes));
}
} // namespace kantorel
