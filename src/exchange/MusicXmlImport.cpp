// MusicXML import: the entry (plain file or archive), the conversion frame and the
// completion pass that lays out what the parts filled in.

#include "exchange/MusicXmlReader.h"

#include "files/ImportServices.h"
#include "exchange/ImportFailure.h"
#include "files/OpenResult.h"
#include "items/Beam.h"
#include "items/Hairpin.h"
#include "items/AutoBeam.h"
#include "items/Jumper.h"
#include "items/Lyric.h"
#include "items/Note.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/Slur.h"
#include "items/TieType.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/StaffSpacing.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "settings/FrettedTuningTable.h"
#include "settings/Preferences.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>

namespace kantorel
{
namespace
{
// The first verse line of a staff whose dynamics sit at the default dynamics line (600,
// hundredths of a space below the middle line, plus the importer's 100): two spaces
// below their baseline, further verses a line apart.
constexpr int kVerseBelowDynamics = 1100;
constexpr int kVerseFirstLine = 500; // the staff's own line for the first verse
constexpr int kVerseClearance = 60;  // between the lowest note and the top of the text
constexpr int kVerseAbovePlacement = -450; // the line the lyric reader gives placement="above"
// The bracket kind that joins the bar lines of the staves it covers.
constexpr int kJoinedBarlines = 127;
ExchangeState exchangeState;

struct TProgressGuard
{
    IImportProgress* progress;
    explicit TProgressGuard (IImportProgress* p, const juce::String& text) : progress (p)
    {
        if (progress != nullptr)
            progress->Show (text);
    }
    ~TProgressGuard()
    {
        if (progress != nullptr)
            progress->Close();
    }
};


// UTF-16 text (its byte order from the byte-order mark) as UTF-8; false when the bytes
// are not whole UTF-16 (an odd count, a lone surrogate).
bool Utf16ToUtf8 (const uint8_t* p, size_t size, bool bigEndian, std::string& out)
{
    if (size % 2 != 0)
        return false;
    out.clear();
    out.reserve (size);
    auto unit = [p, bigEndian] (size_t i) -> uint32_t
    { return bigEndian ? (uint32_t) ((p[i] << 8) | p[i + 1]) : (uint32_t) ((p[i + 1] << 8) | p[i]); };
    for (size_t i = 0; i < size; i += 2)
    {
        uint32_t c = unit (i);
        if (c >= 0xdc00 && c <= 0xdfff)
            return false;
        if (c >= 0xd800 && c <= 0xdbff)
        {
            if (i + 3 >= size)
                return false;
            const uint32_t low = unit (i + 2);
            if (low < 0xdc00 || low > 0xdfff)
                return false;
            c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            i += 2;
        }
        if (c < 0x80)
            out += (char) c;
        else if (c < 0x800)
        {
            out += (char) (0xc0 | (c >> 6));
            out += (char) (0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char) (0xe0 | (c >> 12));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
        else
        {
            out += (char) (0xf0 | (c >> 18));
            out += (char) (0x80 | ((c >> 12) & 0x3f));
            out += (char) (0x80 | ((c >> 6) & 0x3f));
            out += (char) (0x80 | (c & 0x3f));
        }
    }
    return true;
}

XmlTreePtr ParseBytes (const void* data, size_t size)
{
    // No bytes (an empty file or entry, whose block may have no storage) hold no document.
    if (data == nullptr || size == 0)
        return {};
    auto tree = std::make_unique<XmlTree>();
    juce::String why;
    // A file saved as UTF-16 starts with its byte-order mark; it is read as UTF-8.
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff)))
    {
        std::string text;
        if (! Utf16ToUtf8 (bytes + 2, size - 2, bytes[0] == 0xfe, text) || text.empty())
            return {};
        if (! tree->Parse (std::string_view (text), why))
            return {};
        return XmlTreePtr (std::move (tree));
    }
    if (! tree->Parse (std::string_view (static_cast<const char*> (data), size), why))
        return {};
    XmlTreePtr ptr (std::move (tree));
    return ptr;
}

// The spaced slot of a clock of a cell: that of the note or rest at it (of the voice first),
// else the measure's spaced slot of the clock. `clock` is found from an even slot, so a
// note within the slot's width counts.
int SpacedSlot (CTrkBar& cell, CBar& bar, int evenSlot, int voice)
{
    const int length = juce::jmax (1, bar.GetLength());
    const int clock = (int) (((int64_t) evenSlot * length + 512) / 1024);
    const int tolerance = length / 1024 + 1;
    const CBarItem* best = nullptr;
    for (auto* n = cell.Items().FirstLive(); n != nullptr; n = cell.Items().NextLive (n))
        if ((n->GetType() == ItemType::kNote || n->GetType() == ItemType::kRest)
            && ! static_cast<const CRawHead*> (n)->IsGrace() && std::abs (n->clock - clock) <= tolerance
            && (best == nullptr || (n->GetVoice() == voice && best->GetVoice() != voice)))
            best = n;
    return best != nullptr ? best->slot : juce::jlimit (0, 1023, bar.ClockToSlot (clock, false));
}

// Grace notes written in order before their main note (each a few clocks before the next)
// sound one after the other for their own lengths and end where the main note starts;
// after a main note of the voice they take at most half the time since it starts.
void SoundGracesBefore (const std::vector<CBarItem*>& graces, const CNote& main, const CNote* previous)
{
    int total = 0;
    for (auto* g : graces)
    {
        const auto& note = *static_cast<CNote*> (g);
        if (note.GetHeadCount() == 0)
            return;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            if (note.Head (h).offsetTime != 0)
                return; // spread already
        total += juce::jmax (1, (int) note.Head (0).clocks);
    }
    const int room = previous != nullptr ? juce::jmax (0, (main.clock - previous->clock) / 2) : total;
    if (total <= 0 || room <= 0)
        return;
    int running = main.clock;
    for (auto it = graces.rbegin(); it != graces.rend(); ++it)
    {
        auto& note = *static_cast<CNote*> (*it);
        const int length = (int) ((int64_t) juce::jmax (1, (int) note.Head (0).clocks) * juce::jmin (room, total) / total);
        running -= length;
        for (int h = 0; h < note.GetHeadCount(); ++h)
            note.Head (h).offsetTime = (int16_t) juce::jlimit (-32768, 32767, running - note.clock);
    }
}

int ImportRoot (CScore& score, const XmlNode& root, const juce::String& docName)
{
    auto reader = std::make_unique<CMusicXmlReader>();
    const int result = reader->Convert (score, root, docName);
    score.SetPrintName (docName);
    return result;
}

int ImportArchive (CScore& score, juce::InputStream* stream, const juce::String& docName)
{
    juce::ZipFile zip (stream, false);
    if (zip.getNumEntries() < 2)
        return kImportUnreadable;
    const int manifestIndex = zip.getIndexOfFileName ("META-INF/container.xml", false);
    if (manifestIndex < 0 || zip.getEntry (manifestIndex)->filename != "META-INF/container.xml")
        return kImportUnreadable;
    juce::MemoryBlock bytes;
    if (! ReadMusicXmlArchiveEntry (zip, manifestIndex, bytes))
        return kImportUnreadable;
    juce::String fullPath;
    {
        auto manifest = ParseBytes (bytes.getData(), bytes.getSize());
        if (manifest == nullptr)
            return kImportUnreadable;
        const auto* rootfiles = CMusicXmlReader::Child (*manifest, "rootfiles");
        const auto* first = rootfiles != nullptr ? rootfiles->getFirstChildElement() : nullptr;
        if (first == nullptr)
            return kImportUnreadable;
        fullPath = first->getStringAttribute ("full-path");
    }
    if (fullPath.isEmpty())
        return kImportUnreadable;
    int scoreIndex = -1;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (zip.getEntry (i)->filename == fullPath)
        {
            scoreIndex = i;
            break;
        }
    if (scoreIndex < 0 || ! ReadMusicXmlArchiveEntry (zip, scoreIndex, bytes))
        return kImportUnreadable;
    auto root = ParseBytes (bytes.getData(), bytes.getSize());
    if (root == nullptr)
        return kImportUnreadable;
    return ImportRoot (score, *root, docName);
}
} // namespace

void ExchangeState::Reset()
{
    *this = ExchangeState{};
}

ExchangeState& Exchange()
{
    return exchangeState;
}

void TXmlPart::ClearPending()
{
    beams = {};
    ties.clear();
    slurs.clear();
    tuplets.clear();
    glissandi.clear();
    tremolos.clear();
    wedges.clear();
    lines.clear();
    pedal = {};
    octaveShifts.clear();
    octaveSpans.clear();
    std::fill (std::begin (verseOffsets), std::end (verseOffsets), 0);
    std::fill (std::begin (verseSet), std::end (verseSet), false);
    lastBarIndex = -1;
}

int ImportMusicXmlBytes (CScore& score, const void* data, size_t size, bool compressed, const juce::String& docName)
{
    try
    {
        if (compressed)
        {
            juce::MemoryInputStream in (data, size, false);
            return ImportArchive (score, &in, docName);
        }
        auto root = ParseBytes (data, size);
        if (root == nullptr)
            return kImportUnreadable;
        return ImportRoot (score, *root, docName);
    }
    catch (const std::bad_alloc&)
    {
        return kImportFailed;
    }
}

int ImportMusicXml (CScore& score, const juce::File& file)
{
    const auto ext = file.getFileExtension().trimCharactersAtStart (".");
    const auto docName = file.getFileNameWithoutExtension();
    const bool compressed = ext.equalsIgnoreCase ("mxl");
    if (! compressed && ! ext.equalsIgnoreCase ("xml") && ! ext.equalsIgnoreCase ("musicxml"))
        return kImportUnreadable;
    try
    {
        if (compressed)
        {
            juce::FileInputStream in (file);
            if (! in.openedOk())
                return kImportUnreadable;
            return ImportArchive (score, &in, docName);
        }
        juce::MemoryBlock bytes;
        if (file.getSize() > Exchange().maxEntryBytes || ! file.loadFileAsData (bytes))
            return kImportUnreadable;
        return ImportMusicXmlBytes (score, bytes.getData(), bytes.getSize(), false, docName);
    }
    catch (const std::bad_alloc&)
    {
        return kImportFailed;
    }
}

void InstallMusicXmlImport()
{
    SetMusicXmlImporter (ImportMusicXmlExplained);
}

// ---- helpers ------------------------------------------------------------------------

bool CMusicXmlReader::IsNoCase (const XmlNode& e, const char* tag)
{
    const auto t = e.Tag();
    const size_t n = std::strlen (tag);
    if (t.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) t[i])
            != juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) (unsigned char) tag[i]))
            return false;
    return true;
}

const XmlNode* CMusicXmlReader::Child (const XmlNode& e, const char* tag)
{
    for (const auto& c : Children (e))
        if (Is (c, tag))
            return &c;
    return nullptr;
}

juce::String CMusicXmlReader::ChildText (const XmlNode& e, const char* tag)
{
    const auto* c = Child (e, tag);
    return c != nullptr ? Text (*c) : juce::String();
}

// Numbers of the file are held to a million either way, so that the sums and products of
// the conversions never overflow.
int CMusicXmlReader::LeadingInt (const juce::String& s)
{
    return juce::jlimit (-kNumberLimit, kNumberLimit, XmlLeadingInt (s.trimStart()));
}

bool CMusicXmlReader::HasLeadingDigits (const juce::String& s)
{
    auto t = s.trimStart();
    if (t.startsWithChar ('-') || t.startsWithChar ('+'))
        t = t.substring (1);
    return t.isNotEmpty() && juce::CharacterFunctions::isDigit (t[0]);
}

int CMusicXmlReader::AttrInt (const XmlNode& e, const char* name, int fallback)
{
    const char* v = e.Attribute (name);
    return v != nullptr ? LeadingInt (juce::String::fromUTF8 (v)) : fallback;
}

bool CMusicXmlReader::BarHolds (CBar& bar, int type, int clock, int kind, int span)
{
    auto& items = bar.Items();
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
    {
        if (it->GetType() != type || it->clock != clock)
            continue;
        if (kind >= 0 && (it->size < CJumper::kFixedSize || static_cast<const CJumper*> (it)->jumpType != kind))
            continue;
        if (span >= 0 && (it->size < CJumper::kFixedSize || static_cast<const CJumper*> (it)->targetBar != span))
            continue;
        return true;
    }
    return false;
}

juce::String CMusicXmlReader::CutUtf8 (const juce::String& s, int maxBytes)
{
    const char* utf8 = s.toRawUTF8();
    size_t n = std::strlen (utf8);
    if ((int) n <= maxBytes)
        return s;
    n = (size_t) juce::jmax (0, maxBytes);
    while (n > 0 && (static_cast<unsigned char> (utf8[n]) & 0xc0) == 0x80)
        --n; // a whole character only
    return juce::String::fromUTF8 (utf8, (int) n);
}

int CMusicXmlReader::Converted (int value) const
{
    if (tenths == 0)
        return 0;
    const float v = (float) value * millimeters / (float) tenths / 25.4f * 1200.0f;
    if (! std::isfinite (v) || std::fabs (v) > 2.0e9f)
        return 0;
    return (int) v;
}

int CMusicXmlReader::ToClocks (int duration) const
{
    const int64_t v = (int64_t) duration * 480 / juce::jmax (1, divisions);
    return (int) juce::jlimit<int64_t> (-1000000, 1000000, v);
}

bool CMusicXmlReader::Cancelled (const juce::String& text, double fraction)
{
    auto* p = Exchange().progress;
    return p != nullptr && ! p->Update (text, fraction);
}

// ---- frame --------------------------------------------------------------------------

int CMusicXmlReader::Convert (CScore& target, const XmlNode& root, const juce::String& name)
{
    score = &target;
    docName = name;
    // The score is built apart: it becomes the shown document only once the open has
    // succeeded, never while the progress window lets messages through.
    TProgressGuard progress (Exchange().progress, "Converting " + name);
    if (! Is (root, "score-partwise"))
        return kImportUnreadable;
    const int result = ReadScore (root);
    if (result != kImportOk)
        return result;
    FillTitleBlocks();
    if (Cancelled ("Formatting Score", 0.0))
        return kImportCancelled;
    auto& s = *score;
    const int n = s.GetBars().Count();
    if (n > 0)
        s.GetBars()[n - 1].SetRightType (4);
    return kImportOk;
}

int CMusicXmlReader::ReadScore (const XmlNode& root)
{
    looseCredits.clear(); // they point into this document
    for (const auto& c : Children (root))
    {
        int r = kImportOk;
        if (Is (c, "work"))
            ReadWork (c);
        else if (Is (c, "identification"))
            ReadIdentification (c);
        else if (Is (c, "movement-number"))
            movementNumber = Text (c);
        else if (Is (c, "movement-title"))
            movementTitle = Text (c);
        else if (Is (c, "defaults"))
            ReadDefaults (c);
        else if (Is (c, "credit"))
            r = ReadCredit (c);
        else if (Is (c, "part-list"))
            r = ReadPartList (c);
        else if (Is (c, "part"))
            r = ReadPart (c);
        if (r != kImportOk)
            return r;
    }
    if (parts.empty() || score->GetTracks().IsEmpty())
        return kImportUnreadable;
    ApplyTranspositions();
    return Complete() ? kImportOk : kImportFailed;
}

// While no slur of the file gave its side: one voice on the staff puts the slur opposite
// the stems of its notes when they agree; with more voices the end note's stem decides.
void CMusicXmlReader::DecideSlurSide (CTrkBar& cell, CSlur& slur)
{
    CTrkBar* startCell = nullptr;
    CTrkBar* endCell = nullptr;
    const auto* start = static_cast<const CRawNote*> (cell.FindStartNote (slur, &startCell));
    const auto* end = static_cast<const CRawNote*> (cell.FindEndNote (slur, &endCell));
    if (end == nullptr || (start != nullptr && start->GetType() != ItemType::kNote) || end->GetType() != ItemType::kNote)
        return;
    // A slur from a grace note to its main note lies opposite the grace note's stem, by
    // its head.
    if (start != nullptr && start->IsGrace() && ! end->IsGrace())
    {
        slur.SetAbove (! start->IsStemUp());
        return;
    }
    uint8_t voices = 0;
    auto& items = (endCell != nullptr ? endCell : &cell)->Items();
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        if (IsNotatedRhythm (it->GetType()) && it->GetStaff() == slur.GetStaff())
            voices = (uint8_t) (voices | (1 << it->GetVoice()));
    const bool several = (voices & (voices - 1)) != 0;
    if (! several)
    {
        if (start != nullptr && start->IsStemUp() == end->IsStemUp())
            slur.SetAbove (! end->IsStemUp());
    }
    else
        slur.SetAbove (end->IsStemUp());
}

// A grace note sounds before its main note: the previous main note of the voice is
// shortened so that it ends where the first grace note starts.
void CMusicXmlReader::SoundGraceNotes()
{
    auto& s = *score;
    for (auto& track : s.GetTracks())
        for (auto& cell : track.Cells())
        {
            // Items of one clock went in before the ones read earlier: the cell takes its
            // storage order (signs first, grace notes before their main note, in the order
            // they sound) before the grace notes are walked and the measure is spaced.
            if (cell.HasBuffer())
                cell.SortItems();
            CBarItem* previousMain[8]{};
            std::vector<CBarItem*> graces[8];
            for (auto* item = cell.Items().FirstLive(); item != nullptr; item = cell.Items().NextLive (item))
            {
                if (item->GetType() != ItemType::kNote)
                    continue;
                auto* note = static_cast<CNote*> (item);
                const int v = note->GetVoice() & 7;
                if (note->IsGrace())
                {
                    if (graces[v].size() < 16)
                        graces[v].push_back (item);
                    continue;
                }
                if (! graces[v].empty())
                {
                    CTrkBar::SpreadGraceNotes (graces[v].data(), (int) graces[v].size(), 0);
                    SoundGracesBefore (graces[v], *note, static_cast<CNote*> (previousMain[v]));
                    auto* first = static_cast<CNote*> (graces[v].front());
                    const int start = first->clock + (first->GetHeadCount() > 0 ? first->Head (0).offsetTime : 0);
                    if (auto* prev = static_cast<CNote*> (previousMain[v]))
                        for (int h = 0; h < prev->GetHeadCount(); ++h)
                        {
                            auto& head = prev->Head (h);
                            const int end = prev->clock + head.offsetTime + head.clocks;
                            if (end > start)
                                head.clocks = (int16_t) juce::jmax (1, head.clocks - (end - start));
                        }
                    graces[v].clear();
                    previousMain[v] = nullptr;
                }
                previousMain[v] = item;
            }
            cell.RecalcAccidentals();
            // With the shown accidentals known, a chord's accidentals take their columns
            // (the file gives none; all at the head they would stand on each other).
            for (auto* item = cell.Items().FirstLive(); item != nullptr; item = cell.Items().NextLive (item))
                if (item->GetType() == ItemType::kNote && static_cast<CNote*> (item)->GetHeadCount() > 1
                    && static_cast<CNote*> (item)->HasAccidental())
                    static_cast<CNote*> (item)->AfterPaste (false);
        }
}

// The marks above a note with an ornament, stacked outwards from the note without
// overlap: articulations nearest, then the ornaments with their small accidentals in
// the order given, then fermatas and the other marks. Each keeps its own distance where
// that is already clear of the marks inside it.
namespace
{
void StackOrnamentMarks (CNote& note)
{
    bool hasOrnament = false;
    for (int i = 0; i < note.GetMarkCount() && ! hasOrnament; ++i)
        if (const auto* m = note.GetMark (i); m != nullptr && ! m->IsDeleted())
            hasOrnament = m->kind <= 6 || IsSmallAccidentalMark (m->kind);
    if (! hasOrnament)
        return;
    const auto group = [] (int kind)
    {
        if (kind <= 6 || IsSmallAccidentalMark (kind))
            return 1;
        return (kind >= 16 && kind <= 30) || kind == 36 || kind == 49 ? 0 : 2;
    };
    constexpr int kStackGap = 25; // hundredths of a space between stacked marks
    bool any = false;
    int top = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < note.GetMarkCount(); ++i)
        {
            auto* m = note.GetMark (i);
            if (m == nullptr || m->IsDeleted() || group (m->kind) != pass || IsTremoloMark (m->kind)
                || IsArpeggioMark (m->kind) || m->kind == 43 || m->kind == 44)
                continue;
            const auto* row = GetMarkRow (m->kind);
            if (row == nullptr)
                continue;
            bool above = true;
            const int base = note.GetMarkOffset (*m, *row, above);
            if (! above)
            {
                // A trill line below stays clear of a stem that ends lower than its top.
                if (m->kind == 2)
                    m->vOffset = (int16_t) juce::jmax ((int) m->vOffset, base + row->height - note.GetEdgeOffset (false) + kStackGap);
                continue;
            }
            // The mark spans its row's extra below its baseline and its height above.
            int v = juce::jmax ((int) m->vOffset, pass == 0 ? 0 : row->extra);
            if (any && base + v - row->extra < top + kStackGap)
                v = top + kStackGap - base + row->extra;
            m->vOffset = (int16_t) juce::jlimit (-32768, 32767, v);
            top = base + v + row->height;
            any = true;
        }
}
} // namespace

// A trill line ends at the spaced slot of the clock after its last note: that of the next
// note or rest there, else the clock's own; a line to the end of a measure goes on to the
// start of the next one (or to the end of the last).
void CMusicXmlReader::PlaceTrillLines()
{
    for (const auto& line : closedTrillLines)
    {
        auto* track = score->GetTrack (line.track);
        auto* cell = score->GetTrkBar (line.track, line.bar);
        if (track == nullptr || cell == nullptr || ! cell->HasBuffer() || line.endBar < line.bar)
            continue;
        CNote* note = nullptr;
        int k = 0;
        for (auto* it = cell->Items().FirstLive(); it != nullptr && note == nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kNote && it->GetStaff() == line.staff && it->GetVoice() == line.voice
                && k++ == line.ordinal)
                note = static_cast<CNote*> (it);
        if (note == nullptr)
            continue;
        int endBar = line.endBar, endClock = line.endClock, endSlot = -1;
        if (auto* bar = score->GetBars().GetAt (endBar); bar != nullptr && endClock >= bar->GetLength())
        {
            if (endBar + 1 < score->GetBars().Count())
            {
                ++endBar;
                endClock = 0;
            }
            else
                endSlot = 1024;
        }
        auto* endCell = score->GetTrkBar (line.track, endBar);
        auto* bar = score->GetBars().GetAt (endBar);
        if (endCell == nullptr || bar == nullptr)
            continue;
        if (endSlot < 0)
        {
            const int length = juce::jmax (1, bar->GetLength());
            const int evenSlot = (int) juce::jlimit<int64_t> (0, 1023, ((int64_t) endClock * 1024 + length / 2) / length);
            endSlot = endCell->HasBuffer() ? SpacedSlot (*endCell, *bar, evenSlot, line.voice)
                                           : juce::jlimit (0, 1023, bar->ClockToSlot (endClock, false));
        }
        for (int i = 0; i < note->GetMarkCount(); ++i)
            if (auto* mark = note->GetMark (i); mark != nullptr && mark->kind <= 2 && mark->Has (TNoteMark::kHasSection))
            {
                mark->trill.endBar = (int16_t) juce::jlimit (0, 32767, endBar - line.bar);
                mark->trill.endSlot = (int16_t) endSlot;
                break;
            }
    }
    closedTrillLines.clear();
    openTrillLines.clear();
}

// Once the measures are spaced (spanner ends and pedal change points followed their notes
// there): beams fitted to their notes and slurs placed between theirs, ties of automatic side.
void CMusicXmlReader::PlaceSpannersInCells()
{
    auto& s = *score;
    AttachImportedSlurs();
    PlaceTrillLines();
    // Each hairpin plays from the dynamic before it to the dynamic after it.
    for (auto& track : s.GetTracks())
        for (auto& cell : track.Cells())
            if (cell.HasBuffer())
                for (auto* item = cell.Items().FirstLive(); item != nullptr; item = cell.Items().NextLive (item))
                    if (item->GetType() == ItemType::kHairpin && item->size >= (int) sizeof (CHairpin))
                        cell.FitHairpinLevels (*static_cast<CHairpin*> (item));
    // Beams are fitted to their notes and slurs placed between theirs, in their cells.
    for (auto& track : s.GetTracks())
        for (auto& cell : track.Cells())
        {
            bool any = false;
            for (auto* item = cell.Items().FirstLive(); item != nullptr; item = cell.Items().NextLive (item))
                if (item->GetType() == ItemType::kBeam || item->GetType() == ItemType::kSlur)
                {
                    if (item->GetType() == ItemType::kSlur && slurDirectionAuto)
                        DecideSlurSide (cell, *static_cast<CSlur*> (item));
                    item->SetChanged (true);
                    any = true;
                }
            if (any)
                cell.UpdateChangedItems (1);
        }
    // Ties of automatic side take it again now that every voice of their cell is there.
    for (const auto& t : autoTies)
    {
        auto* cell = s.GetTrkBar (t.track, t.bar);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kNote && it->clock == t.clock && it->GetStaff() == t.staff
                && it->GetVoice() == t.voice)
            {
                cell->LayoutTies (*static_cast<CNote*> (it), true);
                break;
            }
    }
    autoTies.clear();
    for (auto& track : s.GetTracks())
        for (auto& cell : track.Cells())
            if (cell.HasBuffer())
                for (auto* item = cell.Items().FirstLive(); item != nullptr; item = cell.Items().NextLive (item))
                    if (item->GetType() == ItemType::kNote)
                        StackOrnamentMarks (*static_cast<CNote*> (item));
}

// Once the systems are laid out: the part groups' brackets and the verse lines.
void CMusicXmlReader::ApplyStaffSettings()
{
    auto& s = *score;
    // Brackets and braces of the part groups, last group number first; the groups that
    // ask for it get their bar lines joined, inner groups before the ones around them.
    const int tracks = s.GetTracks().Count();
    auto order = closedGroups;
    std::stable_sort (order.begin(), order.end(),
                      [] (const TXmlPartGroup& a, const TXmlPartGroup& b) { return a.index > b.index; });
    for (auto& line : s.GetLines())
        for (const auto& group : order)
            if (group.first >= 0 && group.last >= group.first && group.last < tracks)
            {
                if (group.symbol != 0)
                    line.AddBracket (group.symbol, group.first, group.last + 1);
                if (group.barline && group.last > group.first)
                    line.AddBracket (kJoinedBarlines, group.first, group.last + 1);
            }
    // Each verse's line offset, as the first lyric of the verse in the part fixed it. In a
    // system whose measures hold dynamics below the staff that came without a height, the
    // other verse lines stand below them: the dynamics stand between the staff and the
    // lyrics. Systems without such dynamics keep their verses at the staff.
    for (int t = 0; t < tracks && t < (int) parts.size(); ++t)
    {
        const auto& part = parts[(size_t) t];
        for (auto& line : s.GetLines())
        {
            auto* staff = line.GetStaff (t);
            if (staff == nullptr)
                continue;
            bool clearDynamics = false;
            for (int b = std::max (line.firstBar, 0); b < line.firstBar + line.numBars && b < (int) part.measures.size(); ++b)
                clearDynamics = clearDynamics || part.measures[(size_t) b].dynamicsWithoutHeight;
            clearDynamics = clearDynamics && part.versesUsed != 0;
            // Verse lines without a height of their own stand a line of the lyric font
            // apart (hundredths of the staff's space).
            const int space = std::max (1, (int) staff->spaceSize);
            const int fontLine = (int) ((int64_t) std::max<int> (lyricFont.size, 1) * 1200 / 72 * 130 / space);
            const int step = std::max (200, fontLine);
            const int base = clearDynamics ? kVerseBelowDynamics : kVerseFirstLine;
            for (int v = 0; v < 8; ++v)
                if (part.verseSet[v] || clearDynamics || (part.versesUsed & (1 << v)) != 0)
                {
                    const int offset = part.verseSet[v] ? part.verseOffsets[v] : base + step * v;
                    staff->lyricOffsets[v] = (int16_t) juce::jlimit (-32768, 32767, offset);
                }
        }
        // In each system the verse lines without a height of their own move down until
        // their text clears the lowest note of the staff (heads, stems and the marks
        // below the notes).
        for (auto& line : s.GetLines())
        {
            auto* staff = line.GetStaff (t);
            if (staff == nullptr)
                continue;
            // The notes that count are those of the staves the lines stand under: the
            // second staff of a piano part carries its own syllables.
            uint8_t lyricStaves = 0;
            for (int b = line.firstBar; b < line.firstBar + line.numBars; ++b)
                if (auto* cell = s.GetTrkBar (t, b); cell != nullptr && cell->HasBuffer())
                    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                        if (i->type == ItemType::kLyric && i->size >= CLyric::kFixedSize)
                            if (const int v = static_cast<const CLyric&> (*i).verse; v >= 0 && v < 8 && ! part.verseSet[v])
                                lyricStaves = (uint8_t) (lyricStaves | (1 << (i->GetStaff() & 7)));
            if (lyricStaves == 0)
                lyricStaves = 1;
            int lowest = 0, highest = 0; // hundredths below and above the middle line
            NoteReach (s, line, t, lyricStaves, lowest, highest);
            // Lines placed above the staff without a height of their own rise until their
            // text clears the highest note and mark.
            if (highest != std::numeric_limits<int>::min())
            {
                const int space = std::max (1, (int) staff->spaceSize);
                const int descent = (int) ((int64_t) std::max<int> (lyricFont.size, 1) * 1200 / 72 * 30 / space);
                for (int v = 0; v < 8; ++v)
                    if (part.verseSet[v] && part.verseOffsets[v] == kVerseAbovePlacement)
                        staff->lyricOffsets[v] = (int16_t) std::min<int> (staff->lyricOffsets[v], -(highest + kVerseClearance + descent));
            }
            if (lowest == std::numeric_limits<int>::min())
                continue;
            const int space = std::max (1, (int) staff->spaceSize);
            const int ascent = (int) ((int64_t) std::max<int> (lyricFont.size, 1) * 1200 / 72 * 95 / space);
            int first = std::numeric_limits<int>::max();
            for (int v = 0; v < 8; ++v)
                if ((part.versesUsed & (1 << v)) != 0 && ! part.verseSet[v])
                    first = std::min (first, (int) staff->lyricOffsets[v]);
            if (first == std::numeric_limits<int>::max())
                continue;
            const int lower = lowest + kVerseClearance + ascent - first;
            if (lower <= 0)
                continue;
            for (int v = 0; v < 8; ++v)
                if ((part.versesUsed & (1 << v)) != 0 && ! part.verseSet[v])
                    staff->lyricOffsets[v] = (int16_t) juce::jlimit (-32768, 32767, staff->lyricOffsets[v] + lower);
        }
    }
}

namespace
{
// Each syllable followed by an extender runs it over the notes of its staff and voice up
// to the next syllable of its verse (a rest ends it too).
void CountExtenderNotes (CScore& s)
{
    struct TOpen
    {
        CLyric* lyric = nullptr;
        int bar = 0, clock = 0, count = 0, lastBar = -1, lastClock = -1;
    };
    const auto close = [] (TOpen& o)
    {
        if (o.lyric != nullptr)
            o.lyric->numNotes = (uint8_t) std::min (o.count, 255);
        o = {};
    };
    for (auto& track : s.GetTracks())
    {
        std::array<TOpen, 8 * 8 * 8> open{}; // staff, voice, verse
        const auto key = [] (const CBarItem& i, int verse)
        { return ((size_t) (i.GetStaff() & 7) * 8 + (size_t) (i.GetVoice() & 7)) * 8 + (size_t) (verse & 7); };
        for (int b = 0; b < track.Cells().Count(); ++b)
        {
            auto* cell = track.GetTrkBar (b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                if (i->type == ItemType::kLyric && i->size >= CLyric::kFixedSize)
                {
                    auto& lyric = static_cast<CLyric&> (*i);
                    auto& o = open[key (lyric, lyric.verse)];
                    // A note of this syllable counted before it was met is not run over.
                    if (o.lyric != nullptr && o.lastBar == b && o.lastClock == lyric.clock)
                        --o.count;
                    close (o);
                    if (lyric.HasFlag (CLyric::kHasUnderline))
                        o = {&lyric, b, lyric.clock, 0, -1, -1};
                }
                else if ((i->type == ItemType::kNote && ! static_cast<CRawHead&> (*i).IsGrace()) ||
                         i->type == ItemType::kRest)
                    for (int verse = 0; verse < 8; ++verse)
                    {
                        auto& o = open[key (*i, verse)];
                        if (o.lyric == nullptr || (b == o.bar && i->clock <= o.clock))
                            continue;
                        if (i->type == ItemType::kRest)
                            close (o);
                        else
                        {
                            ++o.count;
                            o.lastBar = b;
                            o.lastClock = i->clock;
                        }
                    }
            }
        }
        for (auto& o : open)
            close (o);
    }
}
} // namespace

bool CMusicXmlReader::Complete()
{
    auto& s = *score;
    const int n = s.GetBars().Count();
    CountExtenderNotes (s);
    // The last bar ends the piece (a final barline, whatever the file gave).
    if (n > 0)
        s.GetBars()[n - 1].SetRightType (4);

    // System breaking: forced systems as read, otherwise one system for up to eight bars,
    // and automatic breaking beyond; a system whose notes and syllables need more room
    // than its width is broken further.
    TScoreUpdate layout =
        TScoreUpdate::Only (TScoreUpdate::kRenumber | TScoreUpdate::kBarStates | TScoreUpdate::kSpacing |
                            TScoreUpdate::kBreaking | TScoreUpdate::kBrokenSystems | TScoreUpdate::kPages |
                            TScoreUpdate::kPageLayout | TScoreUpdate::kItems | TScoreUpdate::kSeparateItems);
    if (!forcedSystemStarts.empty())
    {
        int start = 0;
        for (int b : forcedSystemStarts)
            if (b > start && b < n)
            {
                layout.systemCounts.push_back (b - start);
                start = b;
            }
        layout.systemCounts.push_back (n - start);
        layout.breakWhenOverfull = true;
    }
    else if (n > 8)
        layout.gather = true;
    else
    {
        layout.systemCounts = {n};
        layout.breakWhenOverfull = true;
    }
    layout.before = [this, &s, gathered = layout.gather || layout.breakWhenOverfull] (TScoreUpdate::Step step)
    {
        switch (step)
        {
            case TScoreUpdate::kSpacing:
                SoundGraceNotes();
                break;
            case TScoreUpdate::kBreaking:
                PlaceSpannersInCells();
                break;
            case TScoreUpdate::kBrokenSystems:
                // The systems breaking made copy the first one's distance from the page
                // top; each takes the distance between systems (page breaking sets the
                // first ones).
                if (gathered)
                    for (int i = 1; i < s.GetLines().Count(); ++i)
                        s.GetLines()[i].SetDistance (s.GetEngraver().systemSpace);
                break;
            case TScoreUpdate::kPages:
                // The measures have their widths in their systems now: grace notes and
                // the other places that stand a fixed distance from a note are set again
                // (the spacing step set them in the widths the measures had before).
                for (auto& track : s.GetTracks())
                    for (auto& cell : track.Cells())
                        if (cell.HasBuffer())
                            cell.AssignSlots (0, 0x7fff);
                ApplyStaffSettings();
                // The file's distances and margins before pages are filled, and again
                // after: page breaking moves each page's first system to the top
                // distance it found.
                ApplySystemLayouts();
                break;
            case TScoreUpdate::kPageLayout:
                ApplySystemLayouts();
                break;
            case TScoreUpdate::kItems:
                // Ottavas stand clear of the notes under them, on every system they reach.
                for (auto& track : s.GetTracks())
                    for (auto& cell : track.Cells())
                        if (cell.HasBuffer())
                            for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
                                if (it->GetType() == ItemType::kOttava)
                                    cell.FitSpannerOffsets (*it);
                break;
            default:
                break;
        }
    };
    // Texts, expressions and tempo marks that the file leaves at one place (several
    // directions at one note) move apart, away from the staff, in the last step.
    if (!s.Update (layout))
        return false;
    MakeMultipleRests();
    SpaceStavesByItems (s);
    // A system taller than the page (a large ensemble at the file's size) is made to fit
    // by lowering the score's size, as a MIDI file's tracks are.
    if (s.HasOverfullPage())
        s.ShrinkToFitPage();

    if (! Files().batchMode && Exchange().createAudioRouting)
        Exchange().createAudioRouting (s);
    // The tracks' instruments (the part list's programs) are sent to their outputs.
    if (! Files().batchMode)
        for (auto& track : s.GetTracks())
            track.SendVoiceSetup();
    return true;
}

int FindTrackTuning (const CTrack& track)
{
    uint8_t pitches[kMaxTuningStrings]{};
    std::memcpy (pitches, track.tunings, sizeof pitches);
    return FindTuning (track.numStrings, pitches);
}

bool ReadMusicXmlArchiveEntry (juce::ZipFile& zip, int index, juce::MemoryBlock& out)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || entry->uncompressedSize < 0 || entry->uncompressedSize > Exchange().maxEntryBytes)
        return false;
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return false;
    out.reset();
    juce::MemoryOutputStream sink (out, false);
    // The stored size may lie: never read past the limit.
    const auto limit = Exchange().maxEntryBytes;
    char buffer[16384];
    int64_t total = 0;
    for (;;)
    {
        const int got = in->read (buffer, (int) sizeof buffer);
        if (got <= 0)
            break;
        total += got;
        if (total > limit)
            return false;
        sink.write (buffer, (size_t) got);
    }
    sink.flush();
    return true;
}
} // namespace kantorel
