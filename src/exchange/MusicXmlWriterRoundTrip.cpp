// The facts a MusicXML export and re-import must keep, and their comparison.

#include "exchange/MusicXmlWriter.h"

#include "items/ItemTypes.h"
#include "items/Note.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
juce::StringArray RoundTripFacts (CScore& score)
{
    juce::StringArray facts;
    for (auto& bar : score.bars)
        facts.add ("meter " + juce::String (bar.GetIndex()) + " " + juce::String ((int) bar.meter.topNum) + "/" +
                   juce::String ((int) bar.meter.botNum));
    for (auto& track : score.tracks)
        for (auto& cell : track.Cells())
        {
            if (!cell.HasBuffer())
                continue;
            const juce::String where = juce::String (track.GetIndex()) + " " + juce::String (cell.GetIndex());
            // The key in force at clock 0, a signature standing there included.
            int clef = 0, key = 0, bound = 0;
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
    std::sort (a.begin(), a.end());
    std::sort (b.begin(), b.end());
    std::vector<juce::String> missing, extra;
    std::set_difference (a.begin(), a.end(), b.begin(), b.end(), std::back_inserter (missing));
    std::set_difference (b.begin(), b.end(), a.begin(), a.end(), std::back_inserter (extra));
    juce::StringArray out;
    for (const auto& m : missing)
        out.add ("- " + m);
    for (const auto& e : extra)
        out.add ("+ " + e);
    return out;
}
} // namespace kantorel
