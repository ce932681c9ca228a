// Brackets and dashed lines of MusicXML directions (<bracket>, <dashes>): a start waits
// for the stop of its number. A solid bracket hooked the same way at both ends becomes a
// horizontal bracket (the group item); any other bracket or dashed line becomes the line
// of an expression without text, in its style with the stop's hook (the line of an
// expression has no hook at its start). Dashes after the words of a crescendo continue
// the text hairpin the words made. The export writes each back.

#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlWriter.h"
#include "items/Expression.h"
#include "items/Group.h"
#include "items/Hairpin.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Ottava.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/FontTable.h"

namespace kantorel
{
namespace
{
// Limit for each part. A start that arrives while the list is full is dropped.
constexpr size_t kMaxOpenLines = 64;
constexpr int kLineGap = 3;       // staff steps between a line and the notes under it
constexpr int kLineClearance = 8; // at least this far (steps) from the middle line

// Saturates rather than wrapping, so 40000 becomes 32767 where a plain cast would turn negative.
int16_t Clamp16 (int64_t v)
{
    return (int16_t) juce::jlimit<int64_t> (-32768, 32767, v);
}

// Hook codes shared by reader and writer. A missing, "none" or unknown line end gives 0.
// LineEndName maps the codes back, so both must change together.
int HookOf (const juce::String& lineEnd)
{
    return lineEnd == "up" ? 1 : lineEnd == "down" ? 2 : lineEnd == "both" ? 3 : 0;
}

const char* LineEndName (int hook)
{
    return hook == 1 ? "up" : hook == 2 ? "down" : hook == 3 ? "both" : "none";
}
} // namespace

// A start is parked in part->lines. Its stop takes it out again and passes it to CreateLine
// together with the stop's bar, clock and hook. Nothing enters the score before the stop, so a
// start that never gets one leaves no item.
void CMusicXmlReader::ReadLine (const XmlNode& e, const TDirectionContext& c)
{
    if (part == nullptr)
        return;
    const int number = juce::jlimit (1, 16, AttrInt (e, "number", 1));
    const auto type = Attr (e, "type");
    // Clock within the bar. An offset reaching back past the bar line is held at 0: position 480
    // with offset -600 gives 0, not a clock in the previous bar.
    const int clock = juce::jlimit (0, 32767, position - graceOffset + c.offset);
    const bool dashes = Is (e, "dashes");
    // Below the staff without a height the line runs on the dynamics line.
    if (! c.above && ! e.hasAttribute ("default-y"))
        MarkDynamicsWithoutHeight();
    if (type == "start")
    {
        if (part->lines.size() >= kMaxOpenLines)
            return;
        TPendingLine line;
        line.number = number;
        line.dashes = dashes;
        line.bar = barIndex;
        line.clock = clock;
        line.staff = c.staff;
        line.above = c.above;
        const auto style = Attr (e, "line-type");
        // 0 solid, 1 dashed, 2 dotted. Dashes are always 1, and an unknown line type counts as
        // solid. CreateLine adds one for the expression's own numbering.
        line.lineStyle = dashes || style == "dashed" ? 1 : style == "dotted" ? 2 : 0;
        line.startHook = dashes ? 0 : HookOf (Attr (e, "line-end"));
        if (e.hasAttribute ("default-y"))
        {
            line.hasHeight = true;
            // default-y counts tenths of a staff space up from the top line, and a step is half a
            // space, hence the division by 5. The top line lies 4 steps above the middle one: 20
            // gives 4 + 4 = 8, and -60 gives 4 - 12 = -8.
            line.height = juce::jlimit (-60, 60, 4 + AttrInt (e, "default-y", 0) / 5);
        }
        // After words in the same direction the line follows them.
        if (c.hasCursor && ! e.hasAttribute ("default-x"))
            line.hOffset = c.wordsEnd;
        // Remembers which words the dashes belong to. CreateLine takes any value from 0 up as the
        // clock of a text hairpin in the start's bar.
        if (dashes)
            line.hairpinClock = c.wordsHairpinClock;
        part->lines.push_back (line);
        return;
    }
    // Other types, such as "continue", leave the waiting line as it is.
    if (type != "stop")
        return;
    // Brackets and dashes are matched separately, so bracket 1 and dashes 1 may be open together.
    // If two starts share kind and number, the older one is closed first.
    for (auto it = part->lines.begin(); it != part->lines.end(); ++it)
        if (it->number == number && it->dashes == dashes)
        {
            // Copied before the erase, which invalidates the iterator.
            const auto line = *it;
            part->lines.erase (it);
            // Clocks count from their own bar, so they are compared only when the bars are equal:
            // bar 3 clock 960 to bar 4 clock 0 is a valid span. A stop at or before its start uses
            // up the start and creates nothing.
            if (barIndex > line.bar || (barIndex == line.bar && clock > line.clock))
                CreateLine (line, barIndex, clock, dashes ? 0 : HookOf (Attr (e, "line-end")));
            return;
        }
}

// Finds a height for a line that came without one, in steps from the middle line with up positive.
// It takes the outermost note of the staff within the span, both end clocks included, and adds the
// gap.
int CMusicXmlReader::SpanEdge (int staff, int fromBar, int fromClock, int toBar, int toClock, bool above)
{
    auto* track = score->GetTrack (partIndex);
    // Starts the gap short of the clearance, at 5 or -5, so that a span without notes ends at
    // exactly 8 or -8 once the gap is added.
    int edge = above ? kLineClearance - kLineGap : kLineGap - kLineClearance;
    for (int b = fromBar; track != nullptr && b <= toBar && b < score->GetBars().Count(); ++b)
    {
        auto* cell = track->GetTrkBar (b);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
        {
            // The clock limits apply only in the first and last bar; bars between them count
            // whole.
            if (it->GetType() != ItemType::kNote || it->GetStaff() != staff || (b == fromBar && it->clock < fromClock)
                || (b == toBar && it->clock > toClock))
                continue;
            const auto& note = static_cast<const CNote&> (*it);
            // The stem reaches about three and a half spaces past its head.
            const int stem = note.IsStemUp() == above ? 7 : 0;
            // The stem counts only when it points towards the line. Above the staff, a stem-up
            // note with its top at 6 gives 6 + 7 = 13, and the line lands at 16.
            edge = above ? std::max (edge, note.GetTopSPos() + stem) : std::min (edge, note.GetBottomSPos() - stem);
        }
    }
    return above ? edge + kLineGap : edge - kLineGap;
}

// Ends in one of three ways: it lengthens an existing text hairpin, adds a group, or adds an
// expression. New items are built in scratch storage and handed to the cell of the start's bar
// once their fields and size are set.
void CMusicXmlReader::CreateLine (const TPendingLine& line, int endBar, int endClock, int endHook)
{
    auto* track = score->GetTrack (partIndex);
    auto* cell = track != nullptr ? track->GetTrkBar (line.bar) : nullptr;
    if (cell == nullptr || endBar < line.bar || endBar >= score->GetBars().Count())
        return;
    // Items store their end as a number of bars after their own, so a line ending in its start bar
    // gets 0.
    const int bars = endBar - line.bar;
    const int endSlot = SlotOf (endBar, endClock);
    // Dashes after the words of a crescendo: the words' hairpin runs on to the stop.
    if (line.hairpinClock >= 0)
    {
        // If several text hairpins share the clock, the last one wins. If none is found, the
        // dashes fall through and become an ordinary dashed line.
        CHairpin* words = nullptr;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kHairpin && it->clock == line.hairpinClock
                && static_cast<CHairpin*> (it)->IsTextForm())
                words = static_cast<CHairpin*> (it);
        if (words != nullptr)
        {
            words->hasDash = 1;
            words->endBar = Clamp16 (bars);
            words->endSlot = (int16_t) endSlot;
            return;
        }
    }
    const int height = line.hasHeight ? line.height : SpanEdge (line.staff, line.bar, line.clock, endBar, endClock, line.above);
    TItemScratch scratch;
    scratch.Reset();
    auto* r = scratch.Item();
    // A solid bracket hooked the same way at both ends is the horizontal bracket.
    const bool bracket = ! line.dashes && line.lineStyle == 0 && (line.startHook == 1 || line.startHook == 2)
                         && endHook == line.startHook;
    if (bracket)
    {
        if (ConstructItemByType (ItemType::kGroup, r, (int) sizeof scratch.bytes) == nullptr)
            return;
        r->InitItem (0, line.clock, SlotOf (line.bar, line.clock));
        auto& group = *static_cast<CGroup*> (r);
        group.CBarItem::SetStaff (line.staff);
        group.SetStartStaff (line.staff);
        group.SetEndStaff (line.staff);
        group.bendKind = CGroup::kHorizontalBracket;
        // The direction bit turns the hooks down; they point at the notes.
        group.SetAboveBit (line.startHook == 2);
        // Sits two steps further out than a plain line would: the default height 8 above becomes
        // 10, and -8 below becomes -10. WriteLineStart later reads the placement from the sign of
        // startSPos.
        const int sPos = juce::jlimit (-60, 60, height + (line.above ? 2 : -2));
        group.startSPos = group.endSPos = (int16_t) sPos;
        group.endBar = Clamp16 (bars);
        group.endSlot = (int16_t) endSlot;
        group.SetSize (group.ComputeSize());
        cell->AddItem (group);
        return;
    }
    if (ConstructItemByType (ItemType::kExpression, r, (int) sizeof scratch.bytes) == nullptr)
        return;
    r->InitItem (0, line.clock, SlotOf (line.bar, line.clock));
    auto& ex = *static_cast<CExpression*> (r);
    ex.SetStaff (line.staff);
    ex.font = wordFont;
    ex.SetFlag1 (0x08, false);
    ex.SetFlag2 (0x02, true); // printed
    // The expression counts from 1: 1 solid, 2 dashed, 3 dotted. The writer subtracts the one
    // again.
    ex.SetLineType (line.lineStyle + 1);
    ex.SetEndCap (endHook);
    ex.hOffset = Clamp16 (line.hOffset);
    // vOffset grows downwards at 50 units a step, so height 8 becomes -400. The writer takes a
    // negative value as above the staff.
    ex.vOffset = Clamp16 (-50 * (int64_t) height);
    ex.SetEndPos (bars, endSlot);
    ex.SetSize (ex.ComputeSize());
    cell->AddItem (ex);
}

namespace
{
// Stops pass null and so get no placement attribute. The new element belongs to the measure.
XmlNode& LineDirection (XmlNode& measure, const char* placement)
{
    auto& d = *measure.createNewChildElement ("direction");
    if (placement != nullptr)
        d.setAttribute ("placement", placement);
    return d;
}

// The measure's last direction, emptied of what follows its direction types (its staff),
// so that a further direction type joins the words written in it.
XmlNode* WordsDirection (XmlNode& measure)
{
    XmlNode* last = nullptr;
    for (auto* c = measure.getFirstChildElement(); c != nullptr; c = c->getNextElement())
        last = c;
    // Only the very last child will do. If anything else was written after the words, the caller
    // opens a new direction instead.
    if (last == nullptr || last->Tag() != "direction")
        return nullptr;
    if (auto* staff = last->getChildByName ("staff"))
        last->removeChildElement (staff);
    return last;
}
} // namespace

// Writes the start element and queues the matching stop in wedges. The number stays taken until
// WriteLineStop frees it, so overlapping lines get different numbers.
void CMusicXmlWriter::WriteLineStart (XmlNode& measure, const CBarItem& item, bool afterWords)
{
    // With 0 the line is left out whole, so no start is written without a stop.
    const int number = TakeNumber (lineNumbers);
    if (number == 0)
        return;
    auto* words = afterWords ? WordsDirection (measure) : nullptr;
    // Joining the words' direction keeps that direction's placement; `above` matters only when a
    // new one is made.
    const auto directionFor = [&] (bool above) -> XmlNode&
    { return words != nullptr ? *words : LineDirection (measure, above ? "above" : "below"); };
    TPendingWedge stop;
    // A pointer, not a copy: the item must stay alive and unchanged until WriteLineStop reads its
    // type and hook from it.
    stop.line = &item;
    stop.number = number;
    stop.staff = item.GetStaff();
    stop.voice = item.GetVoice();
    int bars = 0, endSlot = 0;
    bool above = false;
    XmlNode* element = nullptr;
    XmlNode* direction = nullptr;
    if (item.GetType() == ItemType::kGroup)
    {
        const auto& group = static_cast<const CGroup&> (item);
        above = group.startSPos > 0;
        auto& d = directionFor (above);
        direction = &d;
        element = d.createNewChildElement ("direction-type")->createNewChildElement ("bracket");
        element->setAttribute ("type", "start");
        element->setAttribute ("number", number);
        element->setAttribute ("line-end", group.AboveBit() ? "down" : "up");
        element->setAttribute ("line-type", "solid");
        bars = group.endBar;
        endSlot = group.endSlot;
    }
    else if (item.GetType() == ItemType::kExpression)
    {
        const auto& ex = static_cast<const CExpression&> (item);
        above = ex.vOffset < 0;
        auto& d = directionFor (above);
        direction = &d;
        // A dashed line without a hook is dashes; any other line a bracket.
        const bool dashes = ex.GetLineType() == 2 && ex.GetEndCap() == 0;
        element = d.createNewChildElement ("direction-type")->createNewChildElement (dashes ? "dashes" : "bracket");
        element->setAttribute ("type", "start");
        element->setAttribute ("number", number);
        if (! dashes)
        {
            static constexpr const char* kStyles[] = {"solid", "dashed", "dotted"};
            element->setAttribute ("line-end", "none");
            element->setAttribute ("line-type", kStyles[juce::jlimit (0, 2, ex.GetLineType() - 1)]);
        }
        bars = ex.endBar;
        endSlot = ex.endSlot;
    }
    else if (item.GetType() == ItemType::kHairpin)
    {
        const auto& hairpin = static_cast<const CHairpin&> (item);
        above = hairpin.vOffset < 0;
        auto& d = directionFor (above);
        direction = &d;
        element = d.createNewChildElement ("direction-type")->createNewChildElement ("dashes");
        element->setAttribute ("type", "start");
        element->setAttribute ("number", number);
        bars = hairpin.endBar;
        endSlot = hairpin.endSlot;
    }
    else if (item.GetType() == ItemType::kOttava && item.size >= COttava::kSize)
    {
        // An ottava above the staff writes its notes lower than they sound: a shift down.
        const auto& ottava = static_cast<const COttava&> (item);
        // The lowest bit means below the staff, and values from 2 up mean two octaves: type 3 is
        // written below, as a shift up of size 15.
        const int type = ottava.OttavaType();
        auto& d = LineDirection (measure, (type & 1) != 0 ? "below" : "above");
        direction = &d;
        element = d.createNewChildElement ("direction-type")->createNewChildElement ("octave-shift");
        element->setAttribute ("type", (type & 1) != 0 ? "up" : "down");
        element->setAttribute ("number", number);
        element->setAttribute ("size", type >= 2 ? 15 : 8);
        // Inverse of the reader's scale: 50 units or 5 tenths make a step, and the top line lies
        // at -200. A vOffset of -400 gives 20.
        element->setAttribute ("default-y", juce::roundToInt ((-200 - ottava.vOffset) / 10.0));
        // Needed when the item does not start at the current writing position: clock 480 at
        // position 960 gives -480. The format wants offset before staff, so the order of these
        // calls matters.
        if (item.clock != position)
            d.createNewChildElement ("offset")->addTextElement (juce::String (item.clock - position));
        direction->createNewChildElement ("staff")->addTextElement (juce::String (item.GetStaff() + 1));
        // The stop follows the last note under the sign, at its clock.
        stop.endMeasure = juce::jlimit (measureIndex, juce::jmax (measureIndex, score->GetBars().Count() - 1),
                                        measureIndex + juce::jmax (0, (int) ottava.endBar));
        stop.endSlot = ottava.endSlot;
        // One past the last note's clock, so the stop comes after that note's start and the note
        // stays under the sign.
        stop.endClock = juce::jmax (0, (int) ottava.endClock) + 1;
        wedges.push_back (stop);
        return;
    }
    else
    {
        // No stop will be queued for this item, so the number is given back here or it would stay
        // taken.
        lineNumbers[(size_t) number - 1] = false;
        return;
    }
    // Written after the direction type, as the format orders them. It also replaces the staff that
    // WordsDirection removed. Staves count from 0 here and from 1 in the file.
    direction->createNewChildElement ("staff")->addTextElement (juce::String (item.GetStaff() + 1));
    stop.endMeasure = juce::jlimit (measureIndex, juce::jmax (measureIndex, score->GetBars().Count() - 1), measureIndex + bars);
    stop.endSlot = endSlot;
    // The end is stored as a slot, which is turned into a clock using the end bar's own contents
    // for this staff and voice.
    if (auto* endCell = track->GetTrkBar (stop.endMeasure); endCell != nullptr && endCell->HasBuffer())
        stop.endClock = endCell->SlotToClock ({stop.staff, stop.voice}, endSlot);
    wedges.push_back (stop);
}

// Works out the element's kind afresh from the item, so it has to reach the same choice as
// WriteLineStart did.
void CMusicXmlWriter::WriteLineStop (XmlNode& measure, const TPendingWedge& line)
{
    if (line.line == nullptr || line.number < 1 || line.number > 6)
        return;
    // Freed before anything is written, so a line starting later can take the number again.
    lineNumbers[(size_t) line.number - 1] = false;
    const auto& item = *line.line;
    if (item.GetType() == ItemType::kOttava)
    {
        auto& d = LineDirection (measure, nullptr);
        auto& e = *d.createNewChildElement ("direction-type")->createNewChildElement ("octave-shift");
        e.setAttribute ("type", "stop");
        e.setAttribute ("number", line.number);
        e.setAttribute ("size", static_cast<const COttava&> (item).OttavaType() >= 2 ? 15 : 8);
        d.createNewChildElement ("staff")->addTextElement (juce::String (item.GetStaff() + 1));
        return;
    }
    bool dashes = item.GetType() == ItemType::kHairpin;
    int hook = 0;
    // The same hook as at the start, which is how the reader recognises a horizontal bracket
    // again.
    if (item.GetType() == ItemType::kGroup)
        hook = static_cast<const CGroup&> (item).AboveBit() ? 2 : 1;
    else if (item.GetType() == ItemType::kExpression)
    {
        const auto& ex = static_cast<const CExpression&> (item);
        dashes = ex.GetLineType() == 2 && ex.GetEndCap() == 0;
        hook = ex.GetEndCap();
    }
    auto& d = LineDirection (measure, nullptr);
    auto& e = *d.createNewChildElement ("direction-type")->createNewChildElement (dashes ? "dashes" : "bracket");
    e.setAttribute ("type", "stop");
    e.setAttribute ("number", line.number);
    // Dashes have no line-end attribute in the format, whereas a bracket states one even when it
    // is "none".
    if (! dashes)
        e.setAttribute ("line-end", LineEndName (hook));
    auto& staffElement = *d.createNewChildElement ("staff");
    staffElement.addTextElement (juce::String (item.GetStaff() + 1));
}
} // namespace kantorel
