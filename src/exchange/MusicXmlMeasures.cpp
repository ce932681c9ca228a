// MusicXML import of parts and measures: measure numbering, prints that break systems
// and pages, attributes (divisions, key, time, clefs, staves, tablature tunings),
// barlines, repeats, endings and segni, and the time cursor of backup and forward.

#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlWriter.h"

#include "items/BarNumber.h"
#include "items/Clef.h"
#include "items/Ending.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/KeySig.h"
#include "items/Pitch.h"
#include "items/Rest.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrackWalks.h"
#include "model/TrkBar.h"
#include "settings/FrettedTuningTable.h"

#include <array>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kMaxBarIndex = 32767;
constexpr int kClockLimit = 32767; // item clocks are 16-bit
// Line maps of five and six lines.
constexpr uint16_t kFiveLines = 1984, kSixLines = 2016;
constexpr int kStaffHeight = 400; // a staff's height as staff distances count it, page units

// A fresh record of the type in the scratch, at the clock.
template <typename T>
T* NewRecord (TItemScratch& scratch, int type, int clock)
{
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (type, r, (int) sizeof scratch.bytes) == nullptr)
        return nullptr;
    r->InitItem (0, juce::jlimit (0, kClockLimit, clock), 0);
    return static_cast<T*> (r);
}
} // namespace

CTrkBar* CMusicXmlReader::Cell()
{
    auto* track = score->GetTrack (partIndex);
    return track != nullptr ? track->GetTrkBar (barIndex) : nullptr;
}

void CMusicXmlReader::MarkDynamicsWithoutHeight()
{
    if (part != nullptr && barIndex >= 0 && barIndex < (int) part->measures.size())
        part->measures[(size_t) barIndex].dynamicsWithoutHeight = true;
}

CBar* CMusicXmlReader::Bar()
{
    return barIndex >= 0 && barIndex < score->GetBars().Count() ? &score->GetBars()[barIndex] : nullptr;
}

int CMusicXmlReader::StaffCount() const
{
    const auto* track = score->GetTrack (partIndex);
    const int type = track != nullptr ? track->trackType : 0;
    return type >= 0 && type <= 2 ? type + 1 : 1;
}

int CMusicXmlReader::ReadPart (const XmlNode& e)
{
    const auto id = Attr (e, "id");
    int index = -1;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].id == id)
        {
            index = (int) i;
            break;
        }
    // Parts are matched against the part list: a part before it, or with an id it does
    // not hold, makes the file unreadable.
    if (index < 0 || index >= score->GetTracks().Count())
        return kImportUnreadable;
    partIndex = index;
    part = &parts[(size_t) index];
    if (Cancelled ("Reading Part " + juce::String (index + 1), (double) index / (double) parts.size()))
        return kImportCancelled;
    part->ClearPending();
    wordFont = score->GetScoreFont (CScore::kMeasureFont);
    lyricFont = score->GetScoreFont (CScore::kLyricFont);
    tempoFont = score->GetScoreFont (CScore::kTempoFont);
    for (const auto& c : Children (e))
        if (Is (c, "measure"))
            ReadMeasure (c);
    CloseOpenOctaveShifts();
    part = nullptr;
    return kImportOk;
}

int CMusicXmlReader::ReadMeasure (const XmlNode& e)
{
    position = graceOffset = lastPosition = 0;
    measureOk = false;
    autoRests.clear();

    // Measures take consecutive bars in file order: their numbers are labels that may
    // repeat (two pieces in one file, a repeat written out), jump (an excerpt) or start
    // at 0 (a pickup), none of which may merge measures or insert empty ones.
    const int index = part->lastBarIndex + 1;
    if (index > kMaxBarIndex)
        return kImportOk; // skipped
    part->lastBarIndex = index;
    barIndex = index;
    if ((int) part->measures.size() <= index)
        part->measures.resize ((size_t) index + 1);

    // Every part may reach bars the earlier parts did not have: they are appended, with
    // the meter of the bar before.
    auto& s = *score;
    while (s.GetBars().Count() <= index)
    {
        const TMeter meter = s.GetBars().Count() > 0 ? s.GetBars()[s.GetBars().Count() - 1].meter : TMeter{};
        s.AppendBar();
        s.GetBars()[s.GetBars().Count() - 1].meter = meter;
        s.GetBars()[s.GetBars().Count() - 1].SetIndex (s.GetBars().Count() - 1);
        for (auto& t : s.GetTracks())
            if (auto* cell = t.GetTrkBar (s.GetBars().Count() - 1))
            {
                cell->SetIndex (s.GetBars().Count() - 1);
                cell->track = t.GetIndex();
            }
    }
    // A first measure numbered 0, or marked as not counted, is a pickup: the bar after it
    // is numbered 1.
    if (partIndex == 0 && index == 0)
    {
        const auto number = Attr (e, "number").trim();
        const bool zero = HasLeadingDigits (number) && LeadingInt (number) == 0;
        if (zero || Attr (e, "implicit") == "yes")
            s.GetBars()[0].SetFlag (CBar::kPickup, true);
    }
    if (partIndex == 0)
        KeepMeasureNumber (Attr (e, "number").trim(), Attr (e, "implicit") == "yes");
    for (const auto& c : Children (e))
        if (IsNoCase (c, "print"))
        {
            if (ReadPrint (c) != kImportOk)
                return kImportFailed;
            break;
        }
    if (Cell() == nullptr)
        return kImportFailed;
    measureOk = true;
    pendingText = {};
    previousDirectionTag = {};

    for (const auto& c : Children (e))
    {
        if (Is (c, "barline"))
            ReadBarline (c);
        else if (Is (c, "attributes"))
            ReadAttributes (c);
        else if (Is (c, "direction"))
            ReadDirection (c);
        else if (Is (c, "harmony"))
            ReadHarmony (c);
        else if (Is (c, "backup"))
        {
            for (const auto& d : Children (c))
                if (Is (d, "duration") && position != 0)
                    position = juce::jmax (0, position - ToClocks (LeadingInt (Text (d))));
            lastPosition = position;
        }
        else if (Is (c, "forward"))
        {
            for (const auto& d : Children (c))
                if (Is (d, "duration"))
                    position = juce::jlimit (0, kClockLimit, position + ToClocks (LeadingInt (Text (d))));
            lastPosition = position;
        }
        else if (Is (c, "note"))
            ReadNote (c);
    }
    FinishRests();
    return kImportOk;
}

void CMusicXmlReader::KeepMeasureNumber (const juce::String& number, bool implicit)
{
    auto& s = *score;
    // A pickup, an unnumbered or uncounted measure keeps the count.
    if (implicit || ! HasLeadingDigits (number) || barIndex >= s.GetBars().Count()
        || (barIndex == 0 && s.GetBars()[0].GetFlag (CBar::kPickup)))
        return;
    const int counted = barIndex - (s.GetBars()[0].GetFlag (CBar::kPickup) ? 1 : 0);
    const int fileNumber = LeadingInt (number);
    const int shift = juce::jlimit (-32768, 32767, fileNumber - counted - 1);
    if (shift == barNumberShift)
        return;
    barNumberShift = shift;
    // Without a bar number in effect the numbers are shown from the first measure on, at
    // each system's start.
    OwnBarNumber (true).numberOffset = (int16_t) shift;
}

CBarNumber& CMusicXmlReader::OwnBarNumber (bool fromFirstMeasure)
{
    auto& s = *score;
    auto& bar = s.GetBars()[barIndex];
    if (auto* own = bar.GetBarNumber(); own != nullptr && own->GetType() == ItemType::kBarNumber && own->size == CBarNumber::kSize)
        return static_cast<CBarNumber&> (*own);
    // A copy of the bar number in effect, else a new one.
    alignas (8) std::array<uint8_t, CBarNumber::kSize + 8> bytes {};
    auto& item = *reinterpret_cast<CBarNumber*> (bytes.data());
    const CBarItem* governing = nullptr;
    for (int b = barIndex - 1; b >= 0 && governing == nullptr; --b)
        governing = s.GetBars()[b].GetBarNumber();
    if (governing != nullptr && governing->GetType() == ItemType::kBarNumber && governing->size == CBarNumber::kSize)
        std::memcpy (&item, governing, CBarNumber::kSize);
    else
    {
        item.Init (kUnplacedContext);
        item.font = s.GetScoreFont (CScore::kBarNumFont);
        // From the first counted measure: a pickup shows no number.
        const int first = s.GetBars()[0].GetFlag (CBar::kPickup) ? 1 : 0;
        if (fromFirstMeasure && barIndex > first)
        {
            s.GetBars()[first].AddItem (item);
            s.GetBars()[first].UpdateItemCache();
        }
    }
    bar.AddItem (item);
    bar.UpdateItemCache();
    return static_cast<CBarNumber&> (*bar.GetBarNumber());
}

void CMusicXmlReader::ReadMeasureNumbering (const juce::String& value)
{
    // The bar number's kinds: 0 at each page's first system, 1 at every system, 2 at every
    // measure, 3 none.
    static const char* const kKinds[] = { "page", "system", "measure", "none" };
    int kind = -1;
    for (int k = 0; k < 4; ++k)
        if (value == kKinds[k])
            kind = k;
    if (kind < 0 || barIndex < 0 || barIndex >= score->GetBars().Count())
        return;
    // No numbers are shown where no bar number is in effect.
    bool inEffect = false;
    for (int b = barIndex; b >= 0 && ! inEffect; --b)
        inEffect = score->GetBars()[b].GetBarNumber() != nullptr;
    if (kind == 3 && ! inEffect)
        return;
    OwnBarNumber (false).showType = (uint8_t) kind;
}

void CMusicXmlReader::FinishRests()
{
    // Rests placed by their voice: on a staff with one voice they return to the middle.
    auto* cell = Cell();
    if (cell == nullptr)
        return;
    for (int staff = 0; staff < StaffCount(); ++staff)
    {
        uint8_t voices = 0;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (IsNotatedRhythm (it->GetType()) && it->GetStaff() == staff)
                voices = (uint8_t) (voices | (1 << it->GetVoice()));
        if (voices == 0 || (voices & (voices - 1)) != 0)
            continue;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kRest && it->GetStaff() == staff)
                for (const auto& a : autoRests)
                    if (a[0] == staff && a[1] == it->GetVoice() && a[2] == it->clock)
                        static_cast<CRest*> (it)->SetSPos (0);
    }
}

int CMusicXmlReader::SlotOf (int bar, int clock) const
{
    if (bar < 0 || bar >= score->GetBars().Count())
        return 0;
    return juce::jlimit (0, 1023, score->GetBars()[bar].ClockToSlotLinear (clock));
}

// The slot of the note being read (and of the beam ends on it) until its measure is spaced:
// its clock's. Grace notes written before the measure's start all take clock 0; they stand
// on slots before it in the order written, so that the spacing, which matches beam ends to
// notes by slot, tells them apart.
int CMusicXmlReader::SlotBeforeSpacing (int bar) const
{
    const int written = position - graceOffset;
    return written < 0 ? std::max (written, -128) : SlotOf (bar, written);
}

TXmlSystemLayout& CMusicXmlReader::SystemLayoutAt (int bar)
{
    // The system that holds the bar starts at the last forced start at or before it.
    int first = 0;
    for (int b : forcedSystemStarts)
        if (b <= bar)
            first = b;
    for (auto& layout : systemLayouts)
        if (layout.firstBar == first)
            return layout;
    auto at = systemLayouts.begin();
    while (at != systemLayouts.end() && at->firstBar < first)
        ++at;
    TXmlSystemLayout layout;
    layout.firstBar = first;
    return *systemLayouts.insert (at, layout);
}

int CMusicXmlReader::ReadPrint (const XmlNode& e)
{
    // Systems and pages follow the first part's prints from its second bar on.
    if (partIndex == 0 && barIndex >= 1)
    {
        const bool newPage = Attr (e, "new-page") == "yes";
        const bool newSystem = newPage || Attr (e, "new-system") == "yes";
        if (newSystem)
        {
            auto& previous = score->GetBars()[barIndex - 1];
            previous.lineBreak = (uint8_t) (newPage ? 1 : 2);
            if (forcedSystemStarts.empty() || forcedSystemStarts.back() < barIndex)
                forcedSystemStarts.push_back (barIndex);
            auto& layout = SystemLayoutAt (barIndex);
            layout.fromPrint = true;
            (newPage ? layout.topDistance : layout.distance) = newPage ? topSystemDistance : systemDistance;
        }
    }
    // Staff distances of this part's staff in the current system; system distance,
    // margins and measure numbering from the first part only.
    auto& layout = SystemLayoutAt (barIndex);
    for (const auto& c : Children (e))
    {
        if (Is (c, "measure-numbering") && partIndex == 0)
            ReadMeasureNumbering (Text (c).trim());
        else if (Is (c, "staff-layout"))
        {
            const int number = AttrInt (c, "number", 1);
            const auto* d = Child (c, "staff-distance");
            // A part's first staff keeps its distance from the bottom line of the staff
            // above; the staves within a part count theirs from the top line of the one
            // above, a staff's height further.
            if (number == 1)
                layout.staves.push_back ({ partIndex, 1, d != nullptr ? Converted (LeadingInt (Text (*d))) + 500 - kStaffHeight : 0 });
            else if (number >= 2 && number <= 8 && d != nullptr)
                layout.staves.push_back ({ partIndex, number, Converted (LeadingInt (Text (*d))) + 500 });
        }
        else if (Is (c, "system-layout") && partIndex == 0)
        {
            for (const auto& p : Children (c))
                if (Is (p, "system-margins"))
                {
                    if (const auto* m = Child (p, "left-margin"))
                    {
                        layout.hasLeftMargin = true;
                        layout.leftMargin = Converted (LeadingInt (Text (*m))) - 70;
                    }
                    if (const auto* m = Child (p, "right-margin"))
                    {
                        layout.hasRightMargin = true;
                        layout.rightMargin = Converted (LeadingInt (Text (*m)));
                    }
                }
                else if (Is (p, "top-system-distance"))
                    layout.topDistance = Converted (LeadingInt (Text (p)));
                else if (Is (p, "system-distance"))
                    layout.distance = Converted (LeadingInt (Text (p)));
        }
    }
    return kImportOk;
}

void CMusicXmlReader::ApplySystemLayouts()
{
    constexpr int kMaxDistance = 60000; // five feet: anything beyond is no layout
    const auto clampDistance = [] (int v) { return juce::jlimit (0, kMaxDistance, v); };
    auto& s = *score;
    for (auto& line : s.GetLines())
    {
        const TXmlSystemLayout* layout = nullptr;
        for (const auto& l : systemLayouts)
            if (l.firstBar == line.firstBar)
                layout = &l;
        // The distance from the system above, or from the top of the page: a system that
        // the page breaking moved to the top of a page takes the file's distance from the
        // top, one that follows another the distance between systems, its own print's
        // where it has one of that kind.
        const int own = layout == nullptr ? -1 : line.firstOnPage != 0 ? layout->topDistance : layout->distance;
        const int other = layout == nullptr ? -1 : line.firstOnPage != 0 ? layout->distance : layout->topDistance;
        if (own >= 0)
            line.SetDistance (clampDistance (own));
        else if (line.firstOnPage != 0 && hasTopSystemDistance)
            line.SetDistance (clampDistance (topSystemDistance));
        else if (line.firstOnPage == 0 && hasSystemDistance)
            line.SetDistance (clampDistance (systemDistance));
        else if (other >= 0)
            line.SetDistance (clampDistance (other));
        auto* staves = line.GetStaffArray();
        if (staves == nullptr)
            continue;
        // The file's distance between staves is the gap from one staff's bottom line to
        // the next one's top line, as a staff's distance is.
        if (hasStaffDistance || (layout != nullptr && layout->fromPrint))
            for (int i = 1; i < staves->Count(); ++i)
                (*staves)[i].SetDistance (clampDistance (staffDistance));
        if (layout == nullptr)
            continue;
        for (const auto& d : layout->staves)
            if (d.track >= 0 && d.track < staves->Count())
            {
                auto& staff = (*staves)[d.track];
                if (d.staffNumber == 1)
                    staff.SetDistance (clampDistance (d.distance));
                else
                    staff.SetDistanceAt (d.staffNumber - 2, clampDistance (d.distance));
            }
        if (layout->hasLeftMargin)
            line.SetHOffset (juce::jlimit (-kMaxDistance, kMaxDistance, layout->leftMargin));
        if (layout->hasRightMargin)
            line.endHOffset = juce::jlimit (-kMaxDistance, kMaxDistance, layout->rightMargin);
        line.Justify();
    }
}

void CMusicXmlReader::ReadAttributes (const XmlNode& e)
{
    for (const auto& c : Children (e))
    {
        if (Is (c, "divisions"))
        {
            // The standard's default is 1; a value of 0 or below is ignored.
            const int d = LeadingInt (Text (c));
            if (d > 0)
                divisions = d;
        }
        else if (Is (c, "key"))
            ReadKey (c);
        else if (Is (c, "time"))
            ReadTime (c);
        else if (Is (c, "clef"))
            ReadClef (c);
        else if (Is (c, "staves"))
            ReadStaves (LeadingInt (Text (c)));
        else if (Is (c, "staff-details"))
            ReadStaffDetails (c);
        else if (Is (c, "measure-style"))
            ReadMeasureStyle (c);
        else if (Is (c, "transpose"))
            ReadTranspose (c);
    }
}

void CMusicXmlReader::ReadTranspose (const XmlNode& e)
{
    const int64_t shift = LeadingInt (ChildText (e, "chromatic")) + 12 * (int64_t) LeadingInt (ChildText (e, "octave-change"));
    const int sounding = (int) juce::jlimit<int64_t> (-48, 48, shift);
    auto& list = part->transpositions;
    if (! list.empty() && list.back().first == barIndex)
        list.back().second = sounding;
    else if ((list.empty() ? 0 : list.back().second) != sounding && list.size() < 4096)
        list.emplace_back (barIndex, sounding);
}

void CMusicXmlReader::ApplyTranspositions()
{
    for (int i = 0; i < (int) parts.size(); ++i)
    {
        auto* track = score->GetTrack (i);
        const auto& list = parts[(size_t) i].transpositions;
        if (track == nullptr || track->IsDrums() || track->IsTablature())
            continue;
        // The key the track starts in, which its first system shows and from which the
        // transposed view finds its key.
        const auto keyAtStart = [track]
        {
            if (auto* cell = track->GetTrkBar (0))
                for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                    if (it->GetType() == ItemType::kKeySig && it->clock == 0)
                        track->SetKey (static_cast<CKeySig&> (*it).key);
        };
        if (list.empty())
        {
            keyAtStart();
            continue;
        }
        // The cells hold what the transposed view shows: taking the track to concert
        // pitch moves its notes, keys and chord symbols by its transposition. The track
        // has one: the measures of a later instrument move on by the difference.
        const int first = list.front().second;
        if (first != 0)
        {
            track->transposeSteps = -first;
            track->displayFlags = (uint8_t) (track->displayFlags | CTrack::kTransposed);
            score->SetTrackTransposedOnly (i, false);
        }
        // Measures before the first transposition sound as written.
        for (size_t k = 0; k <= list.size(); ++k)
        {
            const int from = k == 0 ? 0 : list[k - 1].first;
            const int to = k < list.size() ? list[k].first : track->Cells().Count();
            const int sounding = k == 0 ? 0 : list[k - 1].second;
            if (sounding != first)
                for (int b = juce::jmax (0, from); b < to && b < track->Cells().Count(); ++b)
                    TransposeCell (track->Cells()[b], sounding - first);
        }
        // The later instruments' transpositions stay with the track for the export.
        track->transpositionChanges.clear();
        if (list.front().first > 0)
            track->transpositionChanges.push_back ({0, 0});
        for (const auto& [bar, sounding] : list)
            track->transpositionChanges.push_back ({bar, -sounding});
        track->TidyTranspositionChanges();
        keyAtStart();
        for (auto& cell : track->Cells())
            cell.Items().ForEachLive (
                [] (CBarItem& item)
                {
                    if (item.GetType() == ItemType::kKeySig)
                        static_cast<CKeySig&> (item).concertKey = static_cast<CKeySig&> (item).key;
                });
    }
}

void CMusicXmlReader::ReadMeasureStyle (const XmlNode& e)
{
    if (const auto* slash = Child (e, "slash"); slash != nullptr && part != nullptr)
    {
        // Without a staff number the style holds for every staff of the part.
        const int number = AttrInt (e, "number", 0);
        const uint8_t staves = number >= 1 && number <= 4 ? (uint8_t) (1 << (number - 1)) : (uint8_t) 0x0f;
        const auto type = Attr (*slash, "type");
        if (type == "start")
        {
            part->slashStaves = (uint8_t) (part->slashStaves | staves);
            const bool stems = Attr (*slash, "use-stems") == "yes";
            part->slashStems = (uint8_t) (stems ? part->slashStems | staves : part->slashStems & ~staves);
        }
        else if (type == "stop")
            part->slashStaves = (uint8_t) (part->slashStaves & ~staves);
    }
    const auto* rest = Child (e, "multiple-rest");
    if (rest == nullptr)
        return;
    // Every part of a score states the same run; one record per first measure.
    const int count = LeadingInt (Text (*rest));
    if (count < 2)
        return;
    for (const auto& r : multipleRests)
        if (r.first == barIndex)
            return;
    multipleRests.push_back ({barIndex, count});
}

void CMusicXmlReader::MakeMultipleRests()
{
    // A run is made where every measure of it is empty in every part and keeps one meter;
    // the systems keep the measures they show.
    auto& s = *score;
    for (const auto& [first, count] : multipleRests)
        if (first >= 0 && first < s.GetBars().Count())
        {
            // A count past the last measure takes the measures left.
            const int n = std::min (count, s.GetBars().Count() - first);
            if (n >= 2)
                s.MakeMultiRests (first, n - 1, n, n, nullptr);
        }
}

void CMusicXmlReader::ReadKey (const XmlNode& e)
{
    const auto* f = Child (e, "fifths");
    if (f == nullptr)
        return;
    const int fifths = LeadingInt (Text (*f));
    // Beyond seven accidentals there is no key code: the key is ignored.
    if (fifths < -7 || fifths > 7)
        return;
    const int key = fifths < 0 ? -fifths : fifths > 0 ? fifths + 7 : 0;
    auto& record = part->measures[(size_t) barIndex];
    record.key = key;
    record.mode = ChildText (e, "mode") == "major" ? 1 : -1;
    int previous = -1;
    for (int b = barIndex - 1; b >= 0 && previous < 0; --b)
        if (b < (int) part->measures.size())
            previous = part->measures[(size_t) b].key;
    if (barIndex != 0 && previous == key)
        return;
    if (barIndex != 0 && previous < 0 && key == 0)
        return;
    auto* cell = Cell();
    if (cell == nullptr)
        return;
    CBarItem* old = nullptr;
    while (cell->NextItemOfTypeAnyVoice (old, CKeySig::kType))
        if (old->clock == 0)
            old->MarkDeleted();
    TItemScratch scratch;
    auto* sig = NewRecord<CKeySig> (scratch, CKeySig::kType, 0);
    if (sig == nullptr)
        return;
    sig->InitKeySig (key, 0, 0);
    sig->concertKey = (uint8_t) key;
    if (record.mode < 0)
        sig->flags = (uint8_t) (sig->flags | CKeySig::kMinor);
    // A key change cancels the old key's accidentals the new one drops where the file asks
    // it, and always on the way to C major or A minor.
    if (const auto* cancel = Child (e, "cancel"); barIndex != 0 && (cancel != nullptr || key == 0))
    {
        sig->SetCancelType (CKeySig::kCancelChanged);
        sig->SetFlag (CKeySig::kBeforeBar, cancel != nullptr && Attr (*cancel, "location") == "before-barline");
    }
    cell->AddItem (*sig);
}

void CMusicXmlReader::ReadTime (const XmlNode& e)
{
    auto& record = part->measures[(size_t) barIndex];
    const auto symbol = Attr (e, "symbol");
    record.timeSymbol = symbol == "cut" ? 1 : symbol == "common" ? 2 : 0;
    // Added beats ("3+2") and several signatures in one ("3/8" and "2/4") make one meter
    // of their sum, so that the measure holds what the signatures count.
    int beats = 0, beatType = 0, pendingBeats = 0;
    for (const auto& c : Children (e))
        if (Is (c, "beats"))
        {
            juce::StringArray terms;
            terms.addTokens (Text (c), "+", {});
            pendingBeats = 0;
            for (const auto& t : terms)
                pendingBeats = juce::jlimit (0, 1000, pendingBeats + juce::jmax (0, LeadingInt (t)));
        }
        else if (Is (c, "beat-type"))
        {
            const int type = LeadingInt (Text (c));
            if (type <= 0 || type > 128)
                continue;
            if (beatType == 0)
                beats = pendingBeats, beatType = type;
            else if (type >= beatType && type % beatType == 0)
                beats = beats * (type / beatType) + pendingBeats, beatType = type;
            else if (beatType % type == 0)
                beats += pendingBeats * (beatType / type);
            beats = juce::jmin (beats, 1000);
        }
    record.beats = beats;
    record.beatType = beatType;
    if (partIndex != 0 || position != 0)
        return;
    auto* bar = Bar();
    if (bar == nullptr)
        return;
    TMeter meter = bar->meter;
    if (record.beats != 0 && record.beatType != 0 && TMeter::IsValidMeter (record.beats, record.beatType))
    {
        meter.topNum = (uint8_t) record.beats;
        meter.botNum = (uint8_t) record.beatType;
    }
    meter.SetPreset (-1, false);
    meter.setFlag (TMeter::kCutTime, record.timeSymbol == 1);
    meter.setFlag (TMeter::kCommonTime, record.timeSymbol == 2);
    meter.setShowFlag (TMeter::kShowMain, Attr (e, "print-object") != "no");
    meter.SetDefaultBeaming();
    meter.GetWidth();
    // The meter holds until the next time element: later bars already made take it.
    for (int b = barIndex; b < score->GetBars().Count(); ++b)
        score->GetBars()[b].meter = meter;
    bar->SetFlag (CBar::kShowMeter, true);
}

// The clef of a G, F or C sign on its line with its octave change, as the export's table
// writes them: a C clef on line 4 is the tenor clef, a G clef an octave down the treble
// 8vb. The F clef on line 3 reads as the C clef on line 5, which places every note alike;
// a line the score has no clef for keeps the sign's usual line.
int CMusicXmlReader::PitchedClefCode (const juce::String& sign, const XmlNode& e)
{
    const auto* lineNode = Child (e, "line");
    int line = lineNode != nullptr ? LeadingInt (Text (*lineNode)) : 0;
    const int octave = juce::jlimit (-1, 1, LeadingInt (ChildText (e, "clef-octave-change")));
    const bool f = sign.equalsIgnoreCase ("F");
    if (f && line == 3 && octave == 0)
        return 6;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int code = 0; code <= 10; ++code)
        {
            const auto row = MusicXmlClefOf (code);
            if (sign.equalsIgnoreCase (row.sign) && (line == row.line || (pass == 1 && line == 0))
                && row.octaveChange == octave)
                return code;
        }
        // Not in the table: the sign's usual line (G 2, F 4, C 3).
        line = 0;
    }
    return f ? 1 : sign.equalsIgnoreCase ("C") ? 2 : 0;
}

void CMusicXmlReader::ReadClef (const XmlNode& e)
{
    struct TSign
    {
        const char* name;
        int type;
    };
    static constexpr TSign kSigns[] = { { "G", 0 }, { "F", 1 }, { "C", 2 }, { "A", 3 },
                                        { "Percussion", 11 }, { "Tablature", 13 }, { "Tab", 13 } };
    const int number = AttrInt (e, "number", 1);
    const auto sign = ChildText (e, "sign").trim();
    int signIndex = -1;
    for (int i = 0; i < (int) std::size (kSigns); ++i)
        if (sign.equalsIgnoreCase (kSigns[i].name))
        {
            signIndex = i;
            break;
        }
    if (signIndex < 0)
        return;
    const int type = signIndex <= 2 ? PitchedClefCode (sign, e) : kSigns[signIndex].type;
    auto* track = score->GetTrack (partIndex);
    if (track == nullptr)
        return;
    // Staves beyond the table read as the track's last staff.
    int s = number - 1;
    if (s < 0 || s >= 4)
        s = StaffCount() - 1;
    part->clefType[s] = type;
    part->clefLine[s] = LeadingInt (ChildText (e, "line"));

    if (barIndex == 0 && position == 0)
    {
        if (s == 0)
        {
            track->SetClef (type, true);
            track->transposeClef = (uint8_t) type;
        }
        if (signIndex == 4)
        {
            // Percussion: five lines, meters and filled rests shown.
            track->trackType = CTrack::kDrumTrack;
            track->SetClef (11, true);
            track->SetTransposeClef (11);
            track->ApplyClefStaffDefaults();
            track->SetLineMap (kFiveLines, true);
            track->drawFlags = (uint8_t) (track->drawFlags | CTrack::kDrawMeters | CTrack::kDrawFillRests);
        }
        else if (signIndex >= 5)
        {
            // Tablature: six lines, no meters and no filled rests, a larger staff.
            track->trackType = CTrack::kTabTrack;
            track->SetClef (13, true);
            track->SetTransposeClef (13);
            track->ApplyClefStaffDefaults();
            if (track->numStrings == 0)
            {
                track->SetDefaultTuning();
                track->SetNumStrings (6);
            }
            track->SetLineMap (kSixLines, true);
            track->drawFlags = (uint8_t) (track->drawFlags & ~(CTrack::kDrawMeters | CTrack::kDrawFillRests));
            track->SetStaffSize ((int) (track->staffSize * 1.25), true);
        }
        track->SetStaffTrackType (track->trackType, true);
        for (auto& line : score->GetLines())
            if (auto* staff = line.GetStaff (partIndex))
                staff->SetClefAt (juce::jmin (s, 2), type);
        return;
    }
    auto* cell = Cell();
    if (cell == nullptr)
        return;
    TItemScratch scratch;
    auto* clef = NewRecord<CClef> (scratch, CClef::kType, position);
    if (clef == nullptr)
        return;
    clef->InitClef (type, juce::jlimit (0, kClockLimit, position), 0);
    clef->SetStaff (s);
    clef->SetScale (75);
    clef->hOffset = (int16_t) ((position == 0 ? -175 : 0) + (type == 1 ? -50 : 0));
    cell->AddItem (*clef);
}

void CMusicXmlReader::ReadStaves (int n)
{
    auto* track = score->GetTrack (partIndex);
    if (track == nullptr || n < 1 || n > 3)
        return;
    // A percussion or tablature track becomes a plain one: its clef is its transposing
    // clef too, and the clef's staff defaults (five lines) apply.
    const bool wasSpecial = track->trackType == CTrack::kDrumTrack || track->trackType == CTrack::kTabTrack;
    track->trackType = n - 1;
    track->SetStaffTrackType (n - 1, true);
    track->SetClef (track->clef, true);
    track->SetTransposeClef (wasSpecial ? track->clef : track->transposeClef);
    track->ApplyClefStaffDefaults();
    track->SetLineMap (track->lineMap, true);
    track->drawFlags = (uint8_t) (track->drawFlags | CTrack::kDrawMeters | CTrack::kDrawFillRests);
}

void CMusicXmlReader::ReadStaffDetails (const XmlNode& e)
{
    if (barIndex != 0)
        return;
    auto* track = score->GetTrack (partIndex);
    if (track == nullptr)
        return;
    int lines = 6;
    for (const auto& c : Children (e))
    {
        if (Is (c, "staff-lines"))
        {
            lines = LeadingInt (Text (c));
            // A tablature track takes the strings' own line map; another staff the
            // number of lines the file gives it.
            track->SetNumStrings (juce::jlimit (1, kMaxTuningStrings, lines));
            if (!track->IsTablature())
                track->SetStaffLineCount (lines);
        }
        else if (Is (c, "staff-tuning"))
        {
            const int line = AttrInt (c, "line", 1);
            const auto* stepNode = Child (c, "tuning-step");
            if (stepNode == nullptr)
                continue;
            static constexpr int kSemis[7] = { 0, 2, 4, 5, 7, 9, 11 };
            const int step = juce::String ("CDEFGAB").indexOf (Text (*stepNode).trim().substring (0, 1));
            if (step < 0)
                continue;
            const auto* octaveNode = Child (c, "tuning-octave");
            const int octave = octaveNode != nullptr ? LeadingInt (Text (*octaveNode)) : 3;
            const int pitch = kSemis[step] + (octave + 2) * 12 + LeadingInt (ChildText (c, "tuning-alter"));
            const int index = lines - line;
            if (index >= 0 && index < kMaxTuningStrings)
                track->tunings[index] = (uint8_t) juce::jlimit (0, 127, pitch);
        }
    }
}

void CMusicXmlReader::ReadBarline (const XmlNode& e)
{
    auto* bar = Bar();
    if (bar == nullptr)
        return;
    const auto location = Attr (e, "location");
    const bool right = location.isEmpty() || location == "right";
    int type = 0;
    for (const auto& c : Children (e))
    {
        if (Is (c, "bar-style"))
        {
            const auto style = Text (c).trim();
            type = style == "light-light" ? 1
                   : style == "light-heavy" ? 4
                   : style == "heavy-light" ? 7
                   : (style == "dotted" || style == "dashed") ? 5
                   : style == "none" ? 6
                   : style == "heavy" ? 8
                                      : 0;
        }
        else if (Is (c, "repeat"))
        {
            const auto direction = Attr (c, "direction");
            if (direction == "forward")
                type = 2;
            else if (direction == "backward")
            {
                type = 3;
                bar->AddEndRepeat();
                // The times the repeated passage plays: the repeat jumps back one less.
                const int times = AttrInt (c, "times", 2);
                if (auto* jump = static_cast<CJumper*> (bar->FindEndRepeat()); jump != nullptr && times > 2)
                    jump->numPasses = (uint8_t) juce::jmin (times - 1, 99);
            }
        }
        else if (Is (c, "segno") && ! BarHolds (*bar, ItemType::kTextJumper, 0, CJumper::kSegno))
        {
            TItemScratch scratch;
            if (auto* jump = NewRecord<CTextJumper> (scratch, ItemType::kTextJumper, 0))
            {
                jump->SetDefaults (CJumper::kSegno);
                jump->SetText ("#1");
                jump->textHOffset = (int16_t) juce::jlimit (-32768, 32767, AttrInt (c, "relative-x") * 1000);
                bar->AddItem (*jump);
                bar->UpdateItemCache();
            }
        }
        else if (Is (c, "ending"))
        {
            const auto endingType = Attr (c, "type");
            if (endingType == "start")
            {
                part->endingStartBar = barIndex;
                part->endingDefaultY = AttrInt (c, "default-y", 0);
            }
            else if ((endingType == "stop" || endingType == "discontinue") && part->endingStartBar >= 0
                     && part->endingStartBar <= barIndex)
            {
                // The label is the number as written ("1, 2" stays one ending for both
                // passes); every listed number is a pass of the ending.
                const auto numbers = Attr (c, "number").trim();
                juce::StringArray list;
                list.addTokens (numbers, ", ", {});
                list.removeEmptyStrings();
                int mask = 0;
                for (const auto& n : list)
                    if (const int v = LeadingInt (n); v >= 1 && v <= 8)
                        mask |= 1 << (v - 1);
                const bool first = numbers.isEmpty() || numbers == "1";
                const int span = barIndex - part->endingStartBar + 1;
                auto& startBar = score->GetBars()[part->endingStartBar];
                // An earlier part may have made it already.
                const bool made = BarHolds (startBar, ItemType::kEnding, 0, first ? CEnding::kFirstEnding : CEnding::kFinalEnding, span);
                TItemScratch scratch;
                if (auto* ending = made ? nullptr : NewRecord<CEnding> (scratch, ItemType::kEnding, 0))
                {
                    ending->SetDefaults (CEnding::kFirstEnding, kUnplacedContext);
                    ending->jumpType = (uint8_t) (first ? CEnding::kFirstEnding : CEnding::kFinalEnding);
                    ending->SetText ((numbers.isEmpty() ? juce::String ("1") : CutUtf8 (numbers, 28)) + ".");
                    ending->numPasses = (uint8_t) (mask != 0 ? mask : 1);
                    if (endingType == "discontinue")
                        ending->endHeight = 0;
                    ending->startHeight = (int16_t) juce::jlimit (-32768, 32767, 100 + 10 * part->endingDefaultY);
                    ending->targetBar = (int16_t) span;
                    startBar.AddItem (*ending);
                    startBar.UpdateItemCache();
                }
                part->endingStartBar = -1;
            }
        }
    }
    if (right)
        bar->SetRightType (type);
    else
        bar->SetLeftType (type);
}
} // namespace kantorel
