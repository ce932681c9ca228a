// The facts a MusicXML export and re-import must keep, and their comparison.

#include "exchange/MusicXmlWriter.h"

#include "exchange/MusicXmlReader.h"

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <functional>

namespace kantorel
{
// Both halves of a round trip check are built here: musical facts taken from a score, and element
// tallies taken from its MusicXML. RoundTripFacts turns a score into plain text lines, and
// CompareRoundTripFacts reports the lines that only one of two scores has. MusicXmlCounts walks a
// parsed document, such as one from ReadMusicXmlDocument, and CompareMusicXmlCounts reports the
// tallies that differ. Both comparisons return an empty list when they find no difference, so a
// caller can join their results and test for emptiness.
juce::StringArray RoundTripFacts (CScore& score)
{
    juce::StringArray facts;
    for (auto& bar : score.GetBars())
        facts.add ("meter " + juce::String (bar.GetIndex()) + " " + juce::String ((int) bar.meter.topNum) + "/" +
                   juce::String ((int) bar.meter.botNum));
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
        {
            // A cell without a buffer gives no key line either, so a cell that has a buffer in
            // only one of the scores shows up as a difference even if it holds no notes.
            if (!cell.HasBuffer())
                continue;
            const juce::String where = juce::String (track.GetIndex()) + " " + juce::String (cell.GetIndex());
            // The key in force at clock 0, a signature standing there included.
            int clef = 0, key = 0, bound = 0;
            // Several items can share clock 0, so the highest slot among the key signatures there
            // becomes the bound; without one it stays 0.
            for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
                if (it->clock == 0 && it->GetType() == ItemType::kKeySig)
                    bound = std::max (bound, (int) it->slot);
            cell.GetClefKeyAtClock (bound, 0, clef, key);
            facts.add ("key " + where + " " + juce::String (key));
            auto& items = cell.Items();
            for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            {
                if (it->GetType() != ItemType::kNote)
                    continue;
                const auto& note = static_cast<const CNote&> (*it);
                // A three-head chord gives three lines that differ only in pitch, so one lost head
                // is reported alone.
                for (int h = 0; h < note.GetHeadCount(); ++h)
                    facts.add ("note " + where + " clock " + juce::String (note.clock) + " staff " +
                               juce::String (note.GetStaff()) + " voice " + juce::String (note.GetVoice()) + " pitch " +
                               juce::String ((int) note.Head (h).pitch) + " index " + juce::String (note.GetIndex()) +
                               " dots " + juce::String (note.GetNumDots()) + " ratio " +
                               juce::String ((int) note.tupletTop) + ":" + juce::String ((int) note.tupletBot) +
                               (note.IsGrace() ? " grace" : ""));
            }
        }
    return facts;
}

juce::StringArray CompareRoundTripFacts (const juce::StringArray& before, const juce::StringArray& after)
{
    // Multisets: chord heads may come back in another order within their note.
    std::vector<juce::String> a (before.begin(), before.end()), b (after.begin(), after.end());
    // std::set_difference needs both ranges sorted. It also respects repeats: a line held twice
    // before and once after gives one "- " entry.
    std::sort (a.begin(), a.end());
    std::sort (b.begin(), b.end());
    std::vector<juce::String> missing, extra;
    std::set_difference (a.begin(), a.end(), b.begin(), b.end(), std::back_inserter (missing));
    std::set_difference (b.begin(), b.end(), a.begin(), a.end(), std::back_inserter (extra));
    juce::StringArray out;
    // Lost facts come first, then gained ones, each group in text order, so clock 1024 is listed
    // before clock 512.
    for (const auto& m : missing)
        out.add ("- " + m);
    for (const auto& e : extra)
        out.add ("+ " + e);
    return out;
}

namespace
{
// How one kind is counted: every element of the name, only those of type "start", or
// every child element of the elements of the name.
enum class Rule
{
    every,
    starts,
    children
};
struct TCountRule
{
    const char* kind;
    const char* element;
    Rule rule;
};
// MusicXmlCounts keeps its results in the order of these rows, and CompareMusicXmlCounts pairs
// them by kind, so each kind must stay unique.
constexpr TCountRule kCountRules[] = {
    {"lyrics", "lyric", Rule::every},
    {"beams", "beam", Rule::every},
    {"slurs", "slur", Rule::starts},
    {"ties", "tied", Rule::starts},
    {"tuplets", "tuplet", Rule::starts},
    {"articulations", "articulations", Rule::children},
    {"ornaments", "ornaments", Rule::children},
    {"dynamics", "dynamics", Rule::children},
    {"arpeggios", "arpeggiate", Rule::every},
    {"words", "words", Rule::every},
    {"endings", "ending", Rule::starts},
    {"repeats", "repeat", Rule::every},
    {"credits", "credit", Rule::every},
};
} // namespace

std::vector<TMusicXmlCount> MusicXmlCounts (const XmlNode& root)
{
    std::vector<TMusicXmlCount> counts;
    // Every row gets an entry even if its element never occurs; a kind that vanishes then compares
    // as 0 instead of being absent.
    for (const auto& r : kCountRules)
        counts.push_back ({r.kind, r.element, 0});
    // An explicit stack: a deep document must not exhaust the call stack.
    std::vector<const XmlNode*> stack{&root};
    while (!stack.empty())
    {
        const auto* e = stack.back();
        stack.pop_back();
        const auto tag = e->getTagName();
        for (size_t i = 0; i < std::size (kCountRules); ++i)
        {
            const auto& r = kCountRules[i];
            if (tag != r.element)
                continue;
            if (r.rule == Rule::every)
                ++counts[i].count;
            else if (r.rule == Rule::starts)
                counts[i].count += e->getStringAttribute ("type") == "start" ? 1 : 0;
            else
                counts[i].count += e->getNumChildElements();
        }
        // Children are pushed whether or not their parent matched a rule, so elements are found at
        // any depth. The visiting order does not affect the sums.
        for (const auto* c = e->getFirstChildElement(); c != nullptr; c = c->getNextElement())
            stack.push_back (c);
    }
    return counts;
}

juce::StringArray CompareMusicXmlCounts (const std::vector<TMusicXmlCount>& before,
                                         const std::vector<TMusicXmlCount>& after)
{
    juce::StringArray out;
    // A kind present in only one of the lists is passed over without a line.
    for (const auto& b : before)
        for (const auto& a : after)
            if (juce::String (a.kind) == b.kind && a.count != b.count)
                out.add (juce::String (b.kind) + " (" + b.element + ") " + juce::String (b.count) + " -> " +
                         juce::String (a.count));
    return out;
}

// Returns null for a missing, oversized or unreadable file and for an archive whose manifest does
// not lead to a readable score.
XmlTreePtr ReadMusicXmlDocument (const juce::File& file)
{
    // The size is tested before loading, so an oversized file is never brought into memory.
    if (!file.existsAsFile() || file.getSize() > Exchange().maxEntryBytes)
        return nullptr;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return nullptr;
    // ZIP archives begin with the letters PK; other content is parsed as plain XML. The length
    // test comes first to keep both index reads in range.
    if (bytes.getSize() < 2 || bytes[0] != 'P' || bytes[1] != 'K')
        return XmlTree::FromText (std::string_view ((const char*) bytes.getData(), bytes.getSize()));
    // The stream reads bytes in place without copying, and zip reads through the stream, so both
    // must outlive zip.
    juce::MemoryInputStream stream (bytes, false);
    juce::ZipFile zip (stream);
    const int manifestIndex = zip.getIndexOfFileName ("META-INF/container.xml", false);
    juce::MemoryBlock entry;
    if (manifestIndex < 0 || !ReadMusicXmlArchiveEntry (zip, manifestIndex, entry))
        return nullptr;
    juce::String fullPath;
    {
        // The manifest is released at the end of this block, before entry is filled again with the
        // score.
        auto manifest = XmlTree::FromText (std::string_view ((const char*) entry.getData(), entry.getSize()));
        if (manifest == nullptr)
            return nullptr;
        const auto* rootfiles = manifest->getChildByName ("rootfiles");
        const auto* first = rootfiles != nullptr ? rootfiles->getFirstChildElement() : nullptr;
        if (first == nullptr)
            return nullptr;
        fullPath = first->getStringAttribute ("full-path");
    }
    // Names must match exactly, including case. The first match decides the result: if it cannot
    // be read, no later entry is tried.
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (fullPath.isNotEmpty() && zip.getEntry (i)->filename == fullPath)
            return ReadMusicXmlArchiveEntry (zip, i, entry)
                       ? XmlTree::FromText (std::string_view ((const char*) entry.getData(), entry.getSize()))
                       : nullptr;
    return nullptr;
}
} // namespace kantorel
