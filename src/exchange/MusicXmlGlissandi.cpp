// Glissando and slide lines between notes: read from <glissando> and <slide> notations
// into glissando items, and written back from the heads' glissOut and glissIn flags.

#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlWriter.h"
#include "items/Glissando.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

namespace kantorel
{
namespace
{
// Applied separately to the starts and the stops of a note, so a note can hold eight of each;
// further ones are dropped without an error.
constexpr size_t kMaxLinesPerNote = 8;
constexpr size_t kMaxOpenLines = 256;
// Shared by both directions: the reader does not store this text on the item, and the writer puts
// it back when a labelled line has empty text.
const juce::String kDefaultLabel = "gliss.";

// The note of the staff and voice at the clock that has a head of the pitch; -1 in
// `head` when none.
CNote* NoteWithPitch (CTrkBar* cell, int clock, int staff, int voice, bool grace, int pitch, int& head)
{
    head = -1;
    if (cell == nullptr || ! cell->HasBuffer())
        return nullptr;
    for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
    {
        if (it->GetType() != ItemType::kNote || it->clock != clock || it->GetStaff() != staff || it->GetVoice() != voice)
            continue;
        auto* note = static_cast<CNote*> (it);
        // Clock, staff and voice do not separate a grace note from a main note at the same
        // position, so the flag has to match too.
        if (note->IsGrace() != grace)
            continue;
        for (int h = 0; h < note->GetHeadCount(); ++h)
            if (note->Head (h).pitch == pitch)
            {
                head = h;
                return note;
            }
    }
    return nullptr;
}
} // namespace

void CMusicXmlReader::ReadGlissando (const XmlNode& e, TParsedNote& n)
{
    const auto type = Attr (e, "type");
    const int number = juce::jlimit (1, 16, AttrInt (e, "number", 1));
    if (type == "start" && n.glissStarts.size() < kMaxLinesPerNote)
    {
        // A glissando is wavy unless the file says otherwise; a slide is straight.
        const auto lineType = Attr (e, "line-type");
        TGlissLine line;
        line.number = number;
        // So a slide without line-type is straight, a slide marked "wavy" is wavy, and a glissando
        // marked "solid" is straight.
        line.wavy = lineType == "wavy" || (Is (e, "glissando") && lineType.isEmpty());
        line.text = Text (e).trim();
        line.labelled = line.text.isNotEmpty();
        n.glissStarts.push_back (line);
    }
    else if (type == "stop" && n.glissStops.size() < kMaxLinesPerNote)
        n.glissStops.push_back (number);
}

// The note must already be in its track cell, because CreateGlissando looks up both ends there by
// position and pitch. False means an item could not be built or added; a stop without a matching
// start is ignored.
bool CMusicXmlReader::CloseGlissandi (const TParsedNote& n)
{
    if (n.rest || n.headPitch < 0 || part == nullptr)
        return true;
    bool ok = true;
    // Stops first: a note that ends one line and starts the next ends the earlier one.
    for (const int number : n.glissStops)
        for (auto it = part->glissandi.rbegin(); it != part->glissandi.rend(); ++it)
            if (it->line.number == number)
            {
                // The call stands before "&& ok" so that later lines are still created after one
                // has failed.
                ok = CreateGlissando (*it, n) && ok;
                // The search runs from the newest entry: with open numbers 1, 2, 1, a stop for 1
                // takes the last. base() of a reverse iterator points one element further on, so
                // std::next is needed to erase the matched entry itself. The erase invalidates the
                // iterators, hence the break.
                part->glissandi.erase (std::next (it).base());
                break;
            }
    for (const auto& line : n.glissStarts)
        if (part->glissandi.size() < kMaxOpenLines)
            part->glissandi.push_back ({ line, n.bar, n.clock, n.staff, n.voice, n.headPitch, n.grace });
    return ok;
}

bool CMusicXmlReader::CreateGlissando (const TPendingGliss& g, const TParsedNote& end)
{
    auto* track = score->GetTrack (partIndex);
    // Clocks are compared only within one bar: bar 2 clock 480 to bar 3 clock 0 is accepted, while
    // equal clocks in the same bar are not.
    if (track == nullptr || end.bar < g.bar || (end.bar == g.bar && end.clock <= g.clock))
        return true; // a line that does not run forwards is left out
    auto* startCell = track->GetTrkBar (g.bar);
    int fromHead = -1, toHead = -1;
    auto* from = NoteWithPitch (startCell, g.clock, g.staff, g.voice, g.grace, g.pitch, fromHead);
    auto* to = NoteWithPitch (track->GetTrkBar (end.bar), end.clock, end.staff, end.voice, end.grace, end.headPitch, toHead);
    // A head takes at most one outgoing and one incoming line. A missing end or an occupied head
    // skips the line but still returns true, so the import does not count it as a failure.
    if (from == nullptr || to == nullptr || from->Head (fromHead).GlissOut() || to->Head (toHead).GlissIn())
        return true;
    TItemScratch scratch;
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (ItemType::kGlissando, r, (int) sizeof scratch.bytes) == nullptr)
        return false;
    auto& gliss = static_cast<CGlissando&> (*r);
    // The end is passed as a distance in bars, so a line from bar 4 to bar 6 gives 2.
    gliss.Join (*from, fromHead, *to, toHead, juce::jmin (end.bar - g.bar, 32767), g.line.wavy, g.line.labelled);
    if (g.line.labelled && g.line.text != kDefaultLabel)
        gliss.SetText (g.line.text);
    return startCell->AddItem (gliss) != nullptr;
}

// ---- export -------------------------------------------------------------------------

void CMusicXmlWriter::WriteGlissandi (XmlNode& note, const CNote& item, int h)
{
    const auto& head = item.Head (h);
    if (head.GlissIn())
        for (size_t i = 0; i < glissandi.size(); ++i)
        {
            const auto& open = glissandi[i];
            if (open.endMeasure != measureIndex || open.endSlot != item.slot || open.endSPos != head.sPos)
                continue;
            auto& e = *FindOrCreate (note, "notations").createNewChildElement (open.slide ? "slide" : "glissando");
            e.setAttribute ("type", "stop");
            e.setAttribute ("number", juce::String (open.number));
            glissNumbers[(size_t) open.number - 1] = false;
            // The erase ends the life of the reference `open`, so its number is released first and
            // the loop is left straight after.
            glissandi.erase (glissandi.begin() + (std::ptrdiff_t) i);
            break;
        }
    if (! head.GlissOut() || cell == nullptr || ! cell->HasBuffer())
        return;
    for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
    {
        if (it->GetType() != ItemType::kGlissando || it->slot != item.slot || it->GetVoice() != item.GetVoice())
            continue;
        const auto& gliss = static_cast<const CGlissando&> (*it);
        // Slot and voice lead to the note; the staff position picks the head within a chord.
        if (gliss.startSPos != head.sPos)
            continue;
        const int number = TakeNumber (glissNumbers);
        // Nothing is recorded for such a line, so its end head finds no entry and writes no stop
        // either.
        if (number == 0)
            return; // more than six lines open at once
        const bool wavy = gliss.style == 1, labelled = gliss.hasText != 0;
        // A straight line without a label is a slide; the others are glissandi.
        const bool slide = ! wavy && ! labelled;
        auto& e = *FindOrCreate (note, "notations").createNewChildElement (slide ? "slide" : "glissando");
        e.setAttribute ("type", "start");
        e.setAttribute ("number", juce::String (number));
        // Written every time because the reader takes a glissando without line-type as wavy, which
        // would change a straight labelled line.
        e.setAttribute ("line-type", wavy ? "wavy" : "solid");
        if (labelled)
        {
            const auto text = gliss.GetText();
            e.addTextElement (text.isEmpty() ? kDefaultLabel : text);
        }
        // endBar is relative to the starting measure: an offset of 2 in measure 5 stores 7, which
        // the stop search compares with measureIndex.
        glissandi.push_back ({ slide, number, measureIndex + gliss.endBar, gliss.endSlot, gliss.endSPos });
        return;
    }
}
} // namespace kantorel
