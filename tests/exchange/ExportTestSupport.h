/*
 * Gives export tests a way to turn a score into MusicXML text, parse that text back into a tree
 * and query it. A test either imports a document with RoundOut() or fills score cells with Add()
 * and then calls Out(); both ways end in Out(), which writes the text, parses it and runs
 * CheckChildOrder() from the root. That walk compares children with the rank table and the set of
 * empty elements and collects faults as strings, which Out() turns into test failures. The tree is
 * returned even when faults were found, so a test can go on to look at it with FindAll(),
 * Measures() and ChildText().
 */
#pragma once
// Exports of scores imported from small MusicXML documents or built in code, read back
// as trees, and the child order of MusicXML 3.0 that every written element must keep.

#include "ImportTestSupport.h"

#include "exchange/MusicXmlWriter.h"
#include "items/ItemScratch.h"

#include <map>
#include <set>

namespace kantorel::test
{
// The parsed export (the document type is skipped by the parser).
inline XmlTreePtr ParseExport (const std::string& text)
{
    // Text that does not parse gives a null pointer, which Out() tests for before it descends into
    // the tree.
    return XmlTree::FromText (std::string_view (text));
}

// Every element below the node with this tag, in document order.
inline void FindAll (const XmlNode& node, const char* tag, std::vector<const XmlNode*>& out)
{
    // The start node itself is not tested. A match is added before its own children are searched,
    // which gives document order, and the search goes on inside a match, so nested elements with
    // the same tag are found too.
    for (const auto* c : node.getChildIterator())
    {
        if (c->Tag() == tag)
            out.push_back (c);
        FindAll (*c, tag, out);
    }
}
inline std::vector<const XmlNode*> FindAll (const XmlNode& node, const char* tag)
{
    // The pointers refer to nodes of the tree and own nothing, so the caller must keep the tree
    // alive while it uses them.
    std::vector<const XmlNode*> out;
    FindAll (node, tag, out);
    return out;
}
inline juce::String ChildText (const XmlNode& e, const char* tag)
{
    const auto* c = e.getChildByName (tag);
    return c != nullptr ? c->getAllSubText() : juce::String ("<none>");
}
// The tags of an element's children, separated by blanks.
inline std::string ChildTags (const XmlNode& e)
{
    // The blank goes in front of each tag but the first, so there is none at either end: "pitch
    // duration voice". An element without children gives an empty string.
    std::string tags;
    for (const auto* c : e.getChildIterator())
        tags += (tags.empty() ? "" : " ") + std::string (c->Tag());
    return tags;
}
// The measure elements of part p (0-based).
inline std::vector<const XmlNode*> Measures (const XmlNode& root, int p)
{
    // Whole tags are compared, so "part-list" and "part-name" do not count as parts. An index past
    // the last part gives an empty list; p must not be negative, since it is cast to size_t for
    // the access.
    const auto parts = FindAll (root, "part");
    std::vector<const XmlNode*> out;
    if (p < (int) parts.size())
        for (const auto* m : parts[(size_t) p]->getChildIterator())
            out.push_back (m);
    return out;
}

// The content models of MusicXML 3.0 (musicxml.xsd and the DTD modules) for the elements
// the exporter writes, as ranks: children must come in rising rank (equal ranks are
// alternatives or repeats of one sequence step); a child not listed is not allowed.
// Elements whose content is a free choice of children are listed as "*".
inline const std::map<std::string, std::vector<std::vector<std::string>>>& ChildOrder()
{
    // The key is the parent's tag, the position in the outer vector is the rank, and the names in
    // one inner vector share that rank. Under "note", "grace" has rank 0, "chord" 2, "pitch",
    // "unpitched" and "rest" all 3, and "duration" 4. "measure" has a single rank, so its children
    // may come in any order. Moving a row changes the order that is enforced. The table says
    // nothing about how often a child may occur or whether it is required.
    static const std::map<std::string, std::vector<std::vector<std::string>>> kOrder = {
        {"score-partwise",
         {{"work"},
          {"movement-number"},
          {"movement-title"},
          {"identification"},
          {"defaults"},
          {"credit"},
          {"part-list"},
          {"part"}}},
        {"work", {{"work-number"}, {"work-title"}, {"opus"}}},
        {"identification", {{"creator"}, {"rights"}, {"encoding"}, {"source"}, {"relation"}, {"miscellaneous"}}},
        {"defaults",
         {{"scaling"},
          {"page-layout"},
          {"system-layout"},
          {"staff-layout"},
          {"appearance"},
          {"music-font"},
          {"word-font"},
          {"lyric-font"},
          {"lyric-language"}}},
        {"scaling", {{"millimeters"}, {"tenths"}}},
        {"page-layout", {{"page-height"}, {"page-width"}, {"page-margins"}}},
        {"page-margins", {{"left-margin"}, {"right-margin"}, {"top-margin"}, {"bottom-margin"}}},
        {"appearance", {{"line-width"}, {"note-size"}, {"distance"}, {"other-appearance"}}},
        {"part-list", {{"part-group", "score-part"}}},
        {"score-part",
         {{"identification"},
          {"part-name"},
          {"part-name-display"},
          {"part-abbreviation"},
          {"part-abbreviation-display"},
          {"group"},
          {"score-instrument"},
          {"midi-device"},
          {"midi-instrument"}}},
        {"score-instrument",
         {{"instrument-name"},
          {"instrument-abbreviation"},
          {"instrument-sound"},
          {"solo", "ensemble"},
          {"virtual-instrument"}}},
        {"midi-instrument",
         {{"midi-channel"},
          {"midi-name"},
          {"midi-bank"},
          {"midi-program"},
          {"midi-unpitched"},
          {"volume"},
          {"pan"},
          {"elevation"}}},
        {"part", {{"measure"}}},
        {"measure",
         {{"note", "backup", "forward", "direction", "attributes", "harmony", "figured-bass", "print", "sound",
           "barline", "grouping", "link", "bookmark"}}},
        {"print",
         {{"page-layout"},
          {"system-layout"},
          {"staff-layout"},
          {"measure-layout"},
          {"measure-numbering"},
          {"part-name-display"},
          {"part-abbreviation-display"}}},
        {"system-layout", {{"system-margins"}, {"system-distance"}, {"top-system-distance"}, {"system-dividers"}}},
        {"system-margins", {{"left-margin"}, {"right-margin"}}},
        {"staff-layout", {{"staff-distance"}}},
        {"attributes",
         {{"footnote"},
          {"level"},
          {"divisions"},
          {"key"},
          {"time"},
          {"staves"},
          {"part-symbol"},
          {"instruments"},
          {"clef"},
          {"staff-details"},
          {"transpose"},
          {"directive"},
          {"measure-style"}}},
        {"key", {{"cancel"}, {"fifths"}, {"mode"}}},
        {"time", {{"beats"}, {"beat-type"}}},
        {"clef", {{"sign"}, {"line"}, {"clef-octave-change"}}},
        {"measure-style", {{"multiple-rest", "measure-repeat", "beat-repeat", "slash"}}},
        {"slash", {{"slash-type"}, {"slash-dot"}}},
        {"staff-details", {{"staff-type"}, {"staff-lines"}, {"staff-tuning"}, {"capo"}, {"staff-size"}}},
        {"staff-tuning", {{"tuning-step"}, {"tuning-alter"}, {"tuning-octave"}}},
        {"barline",
         {{"bar-style"},
          {"footnote"},
          {"level"},
          {"wavy-line"},
          {"segno"},
          {"coda"},
          {"fermata"},
          {"ending"},
          {"repeat"}}},
        {"note", {{"grace"},         {"cue"},
                  {"chord"},         {"pitch", "unpitched", "rest"},
                  {"duration"},      {"tie"},
                  {"instrument"},    {"footnote"},
                  {"level"},         {"voice"},
                  {"type"},          {"dot"},
                  {"accidental"},    {"time-modification"},
                  {"stem"},          {"notehead"},
                  {"notehead-text"}, {"staff"},
                  {"beam"},          {"notations"},
                  {"lyric"},         {"play"}}},
        {"pitch", {{"step"}, {"alter"}, {"octave"}}},
        {"lyric", {{"syllabic"}, {"text"}, {"extend"}}},
        {"unpitched", {{"display-step"}, {"display-octave"}}},
        {"rest", {{"display-step"}, {"display-octave"}}},
        {"time-modification", {{"actual-notes"}, {"normal-notes"}, {"normal-type"}, {"normal-dot"}}},
        {"notations",
         {{"footnote"},
          {"level"},
          {"tied", "slur", "tuplet", "glissando", "slide", "ornaments", "technical", "articulations", "dynamics",
           "fermata", "arpeggiate", "non-arpeggiate", "accidental-mark", "other-notation"}}},
        {"technical", {{"fret", "string", "up-bow", "down-bow", "harmonic", "open-string", "thumb-position", "fingering",
                        "pluck", "snap-pizzicato", "stopped", "other-technical"}}},
        {"articulations",
         {{"accent", "strong-accent", "staccato", "tenuto", "detached-legato", "staccatissimo", "spiccato", "scoop",
           "plop", "doit", "falloff", "breath-mark", "caesura", "stress", "unstress", "other-articulation"}}},
        {"forward", {{"duration"}, {"footnote"}, {"level"}, {"voice"}, {"staff"}}},
        {"backup", {{"duration"}, {"footnote"}, {"level"}}},
        {"direction", {{"direction-type"}, {"offset"}, {"footnote"}, {"level"}, {"voice"}, {"staff"}, {"sound"}}},
        {"direction-type", {{"rehearsal",  "segno",          "words",           "coda",
                             "wedge",      "dynamics",       "dashes",          "bracket",
                             "pedal",      "metronome",      "octave-shift",    "harp-pedals",
                             "damp",       "damp-all",       "eyeglasses",      "string-mute",
                             "scordatura", "image",          "principal-voice", "accordion-registration",
                             "percussion", "other-direction"}}},
        {"metronome", {{"beat-unit"}, {"beat-unit-dot"}, {"per-minute"}}},
        {"harp-pedals", {{"pedal-tuning"}}},
        {"pedal-tuning", {{"pedal-step"}, {"pedal-alter"}}},
        {"harmony",
         {{"root", "function"},
          {"kind"},
          {"inversion"},
          {"bass"},
          {"degree"},
          {"frame"},
          {"offset"},
          {"footnote"},
          {"level"},
          {"staff"}}},
        {"root", {{"root-step"}, {"root-alter"}}},
        {"bass", {{"bass-step"}, {"bass-alter"}}},
        {"degree", {{"degree-value"}, {"degree-alter"}, {"degree-type"}}},
        {"frame", {{"frame-strings"}, {"frame-frets"}, {"first-fret"}, {"frame-note"}}},
        {"frame-note", {{"string"}, {"fret"}, {"fingering"}, {"barre"}}},
    };
    return kOrder;
}
// Elements that are empty in MusicXML 3.0 (no text, no children).
inline const std::set<std::string>& EmptyElements()
{
    // Attributes do not count as content here: an element in this set may carry any number of
    // them. A tag may stand here without a row in ChildOrder(), as the two are looked up
    // separately.
    static const std::set<std::string> kEmpty = {
        "chord",     "grace",          "cue",           "dot",        "beat-unit-dot", "supports",         "music-font",
        "word-font", "lyric-font",     "tie",           "tied",       "slur",          "tuplet",           "repeat",
        "segno",     "coda",           "wedge",         "pedal",      "sound",         "accent",           "staccato",
        "tenuto",    "strong-accent",  "staccatissimo", "trill-mark", "mordent",       "inverted-mordent", "turn",
        "caesura",   "detached-legato"};
    return kEmpty;
}

// Every violation of the content models below the element: "parent: child" entries for
// children out of order or not allowed, texts in empty elements, and the note rules the
// ranks alone do not hold (a grace note has no duration, a cue note no tie, a grace
// chord head says grace, a harmony has a root and a kind, ornaments do not begin with
// an accidental mark).
inline void CheckChildOrder (const XmlNode& e, std::vector<std::string>& faults, bool inGraceChord = false)
{
    // The caller's flag inGraceChord matters when e is a note; it says that the last note without
    // a chord child, up to and including e among its siblings, was a grace note. Faults are
    // appended, so one vector gathers those of the whole tree.
    const std::string tag (e.Tag());
    const auto& order = ChildOrder();
    if (EmptyElements().count (tag) != 0 && (e.getFirstChildElement() != nullptr || e.getAllSubText().isNotEmpty()))
        faults.push_back (tag + " is not empty");
    // An element without a row in the table, such as "credit", gets no check of its direct
    // children, but the loop at the end still descends into them.
    if (auto it = order.find (tag); it != order.end())
    {
        // Starting below rank 0 means that the first listed child cannot be out of order.
        int last = -1;
        for (const auto* c : e.getChildIterator())
        {
            const std::string child (c->Tag());
            // Stays -1 for a name that is in no rank. The outer loop stops at the first rank that
            // holds the name.
            int rank = -1;
            for (size_t r = 0; r < it->second.size() && rank < 0; ++r)
                for (const auto& name : it->second[r])
                    if (name == child)
                        rank = (int) r;
            if (rank < 0)
                faults.push_back (tag + ": " + child + " is not allowed");
            else if (rank < last)
                faults.push_back (tag + ": " + child + " out of order in (" + ChildTags (e) + ")");
            // Keeps the highest rank so far, not the latest. With "voice" (9), "pitch" (3),
            // "duration" (4) under a note, both "pitch" and "duration" are reported; taking over
            // the 3 would let "duration" pass. A child that is not allowed has rank -1 and leaves
            // the value as it was.
            last = std::max (last, rank);
        }
    }
    if (tag == "note")
    {
        const bool grace = e.getChildByName ("grace") != nullptr;
        if (grace && e.getChildByName ("duration") != nullptr)
            faults.push_back ("note: a grace note with a duration");
        if (e.getChildByName ("cue") != nullptr && e.getChildByName ("tie") != nullptr)
            faults.push_back ("note: a cue note with a tie");
        // Needs the flag from the parent's loop, because a chord head alone does not show which
        // note it belongs to.
        if (inGraceChord && e.getChildByName ("chord") != nullptr && !grace)
            faults.push_back ("note: a chord head of a grace note without grace");
    }
    // The table accepts "function" in place of "root", but this rule does not: a harmony with a
    // function and no root is reported.
    if (tag == "harmony" && (e.getChildByName ("root") == nullptr || e.getChildByName ("kind") == nullptr))
        faults.push_back ("harmony without root and kind");
    // "ornaments" has no row in the table, so this is the check on its content. An element without
    // children is reported as well.
    if (tag == "ornaments")
        if (const auto* first = e.getFirstChildElement(); first == nullptr || first->Tag() == "accidental-mark")
            faults.push_back ("ornaments without an ornament before its accidental marks");
    // Carries the state from one sibling to the next. A note without "chord" starts a new chord
    // and sets it; chord heads and other elements in between leave it alone. For a grace note, a
    // chord head and then a normal note, the values passed down are true, true, false. It starts
    // as false again in each parent, so nothing carries over from one measure to the next.
    bool graceChord = false;
    for (const auto* c : e.getChildIterator())
    {
        if (c->Tag() == "note" && c->getChildByName ("chord") == nullptr)
            graceChord = c->getChildByName ("grace") != nullptr;
        // The flag is handed to every child, but a child that is not a note ignores it and works
        // out a new one for its own children.
        CheckChildOrder (*c, faults, graceChord);
    }
}

// Fixture for both kinds of export test. Calling Out() again after changing the score gives a new
// tree and replaces the stored text.
class ExportTest : public ImportTest
{
protected:
    // Imports the document and exports the score; the export's tree.
    XmlTreePtr RoundOut (const std::string& doc)
    {
        // A failed import is recorded but does not stop here, so Out() still runs and score must
        // point to a score even then.
        EXPECT_EQ (Import (doc), kImportOk);
        return Out();
    }
    XmlTreePtr Out()
    {
        text = ExportMusicXmlText (*score);
        auto tree = ParseExport (text);
        // This check does not end the test, and a null tree is returned to the caller, which has
        // to test it before using it.
        EXPECT_TRUE (tree != nullptr) << "the export is not well-formed";
        if (tree != nullptr)
        {
            std::vector<std::string> faults;
            CheckChildOrder (*tree, faults);
            // Each fault becomes a failure of its own, so one run lists them all. The failures
            // carry the position of this line rather than that of the calling test, so the text of
            // the fault has to tell what went wrong.
            for (const auto& f : faults)
                ADD_FAILURE() << f;
        }
        return tree;
    }
    // A fresh record of the type at the clock in the cell (track t, bar b), made by
    // `fill`; the stored record.
    template <typename T, typename Fn> T* Add (int t, int b, int type, int clock, Fn&& fill)
    {
        // The record is built in local memory that ends with this call, so `fill` must not keep
        // its address. T has to be the record type that belongs to `type`, because the cast below
        // is not checked.
        TItemScratch scratch;
        scratch.Reset();
        auto* r = scratch.Item();
        // The size of the scratch bytes is passed as the room available. When no record is
        // constructed, `fill` is not called and the score stays unchanged.
        if (ConstructItemByType (type, r, (int) sizeof scratch.bytes) == nullptr)
            return nullptr;
        // Scales 1920 clocks to 1024 units, rounding down: clock 480 gives 256 and clock 100 gives
        // 53. The multiplication must come first, as dividing first would give 0 for every clock
        // from 0 to 1919. InitItem() runs before `fill`, so `fill` can still change what it set.
        r->InitItem (0, clock, clock * 1024 / 1920);
        fill (*static_cast<T*> (r));
        // Returns what AddItem() hands back, not the scratch record, so later changes through the
        // pointer do not go to the local copy. The cell (t, b) must exist, since the result of
        // GetTrkBar() is used without a test.
        return static_cast<T*> (score->GetTrkBar (t, b)->AddItem (*r));
    }
    // The text of the latest Out(), for tests that look at the written characters themselves,
    // which the parsed tree does not show, such as the document type.
    std::string text;
};
} // namespace kantorel::test
