/*
 * Matches tracks and instrument sounds to rows of the instrument table, either by a reduced track
 * name or by comparing sound keys, and picks the rows that represent distinct pictures. The name
 * search reads the table directly, while the sound-key search reads only the records in the shared
 * TrackImageState. BuildSoundKeyRecords therefore has to run first; with no records
 * TrackImageFromSoundKey gives -1. Results are plain row indices, which GetInstrumentName and
 * GetInstrumentPicture turn back into text.
 */
#include "settings/TrackImageLibrary.h"

#include <cstring>

namespace kantorel
{
namespace
{
TrackImageState trackImageState;

// The rows the library works on: the table's, never more than its 196.
int RowCount()
{
    return juce::jmin ((int) InstrumentTable().rows.size(), kInstrumentRowCount);
}

const TInstrumentRow* Row (int row)
{
    return row >= 0 && row < RowCount() ? &InstrumentTable().rows[(size_t) row] : nullptr;
}

// Counts equal leading codes and stops at a zero in either key, so the zero padding of short keys
// never counts as agreement.
int CommonPrefix (const TSoundKey& query, int n, const TSoundKey& other)
{
    int c = 0;
    while (c < n && query[(size_t) c] != 0 && other[(size_t) c] != 0 && query[(size_t) c] == other[(size_t) c])
        ++c;
    return c;
}

void CopyField (const juce::String& s, char* field, size_t size)
{
    // Zeroing the whole field first leaves a terminator behind the copied text, which takes at
    // most size - 1 bytes.
    std::memset (field, 0, size);
    const char* utf8 = s.toRawUTF8();
    size_t n = juce::jmin (std::strlen (utf8), size - 1);
    // utf8[n] is the first byte left out; while it is a continuation byte, the cut lies inside a
    // character. With a 32-byte field and a two-byte character at bytes 30 and 31, n goes from 31
    // to 30 and the character is dropped whole.
    while (n > 0 && (static_cast<unsigned char> (utf8[n]) & 0xc0) == 0x80)
        --n; // a whole character only
    std::memcpy (field, utf8, n);
}
} // namespace

TrackImageState& TrackImages()
{
    return trackImageState;
}

int TrackImageState::AppendRecord (const TSoundKeyRecord& r)
{
    records.push_back (r);
    return (int) records.size() - 1;
}

TSoundKeyRecord TrackImageState::RecordAt (int index) const
{
    TSoundKeyRecord r{};
    if (index >= 0 && index < (int) records.size())
        r = records[(size_t) index];
    return r;
}

TSoundKey BuildSoundKey (const juce::String& soundId)
{
    // "ab.c" gives 97+0 + 98+1 = 196 for the first component and 99+3 = 102 for the second.
    // Positions count from the start of the whole id, so a skipped space still shifts the codes
    // after it. An empty component stays 0 and ends the key for SoundKeyLength.
    TSoundKey key{};
    int component = 0;
    for (int p = 0; p < soundId.length() && component < 8; ++p)
    {
        const juce::juce_wchar c = soundId[p];
        if (c == '.')
        {
            ++component;
            continue;
        }
        if (c == ' ')
            continue;
        auto& slot = key[(size_t) component];
        // Summed as unsigned 16-bit, so a long component wraps around instead of overflowing.
        slot = (int16_t) (uint16_t) ((uint16_t) slot + (uint16_t) (c + (juce::juce_wchar) p));
    }
    return key;
}

int SoundKeyLength (const TSoundKey& key)
{
    int n = 0;
    while (n < 8 && key[(size_t) n] != 0)
        ++n;
    return n;
}

int InstrumentRowFromName (const juce::String& name, int program, int drumKey)
{
    // Reduces the name to a stem: "Violins 2" loses the digit, then the trailing blank, then the
    // "s", leaving "Violin". The blanks have to go before the endings are tested. Only one ending
    // is removed, so "Violins II" becomes "Violins".
    juce::String s = name.removeCharacters ("1234567890&/-,");
    while (s.isNotEmpty() &&
           (s.getLastCharacter() == ' ' || (s.getLastCharacter() >= '\t' && s.getLastCharacter() <= '\r')))
        s = s.dropLastCharacters (1);
    if (s.endsWith ("s"))
        s = s.dropLastCharacters (1);
    else if (s.endsWith (" IV"))
        s = s.dropLastCharacters (3);
    else if (s.endsWith (" III"))
        s = s.dropLastCharacters (4);
    else if (s.endsWith (" II"))
        s = s.dropLastCharacters (3);
    else if (s.endsWith (" I"))
        s = s.dropLastCharacters (2);

    const int count = RowCount();
    for (int i = 0; i < count; ++i)
    {
        const auto& row = InstrumentTable().rows[(size_t) i];
        // A case-sensitive substring test; the first row in table order whose name contains the
        // stem decides.
        if (!row.displayName.contains (s))
            continue;
        if (!row.displayName.contains ("Guitar"))
            return i;
        // For guitars the program chooses among the 16 rows from the first match on. With a first
        // match at row 40, rows 40 to 55 are searched, and row 42 is the fallback.
        for (int j = i; j < juce::jmin (count, i + 16); ++j)
            if (InstrumentTable().rows[(size_t) j].program == program)
                return j;
        return juce::jmin (i + 2, count - 1); // stays a row of the table
    }
    // No name matched, so a row must agree in both program and drum key.
    for (int i = 0; i < count; ++i)
    {
        const auto& row = InstrumentTable().rows[(size_t) i];
        if (row.program == program && row.drumKey == drumKey)
            return i;
    }
    // Nothing fitted: row 0, also for an empty table.
    return 0;
}

int TrackImageFromSoundKey (const TSoundKey& key)
{
    // An exact key returns at once; otherwise the longest common prefix decides. An empty key
    // equals only a record whose own key is empty, and gives -1 when there is none.
    const int n = SoundKeyLength (key);
    const auto& records = TrackImages().records;
    std::vector<std::pair<int, int>> matches; // (c, m) per record
    matches.reserve (records.size());
    int best = 0;
    for (const auto& r : records)
    {
        // strnlen keeps the read inside the field even for a record without a terminator, since
        // AppendRecord takes records as they come.
        const TSoundKey other =
            BuildSoundKey (juce::String::fromUTF8 (r.soundId, (int) strnlen (r.soundId, sizeof r.soundId)));
        const int m = SoundKeyLength (other);
        const int c = CommonPrefix (key, n, other);
        if (c == n && c == m)
            return r.rowIndex;
        best = juce::jmax (best, c);
        matches.emplace_back (c, m);
    }
    // One shared leading code is too little for a match.
    if (best < 2)
        return -1;
    // Among equally long prefixes, a record that consists of just that prefix goes first. For the
    // key {10, 20, 30}, a record {10, 20} beats an earlier {10, 20, 40}; without it, the first
    // record sharing the prefix is taken.
    for (size_t i = 0; i < records.size(); ++i)
        if (matches[i].first == best && matches[i].second == best)
            return records[i].rowIndex;
    for (size_t i = 0; i < records.size(); ++i)
        if (matches[i].first == best)
            return records[i].rowIndex;
    return -1;
}

void BuildPictureList()
{
    auto& pictures = TrackImages().pictures;
    pictures.clear();
    // Shared across the families, so a picture used by two of them appears once, under the family
    // listed earlier and by its first row there.
    juce::StringArray seen;
    for (int family : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10})
        for (int i = 0; i < RowCount(); ++i)
        {
            const auto& row = InstrumentTable().rows[(size_t) i];
            if (row.family != family || seen.contains (row.picture))
                continue;
            seen.add (row.picture);
            pictures.push_back (i);
        }
}

void BuildSoundKeyRecords()
{
    auto& state = TrackImages();
    // Clearing first makes a repeated call harmless and lets each record's index equal its row
    // index until more are appended.
    state.records.clear();
    for (int i = 0; i < RowCount(); ++i)
    {
        const auto& row = InstrumentTable().rows[(size_t) i];
        TSoundKeyRecord r{};
        r.valid = 1;
        r.rowIndex = (int16_t) i;
        r.code = row.code;
        CopyField (row.displayName, r.name, sizeof r.name);
        CopyField (row.displayName, r.name2, sizeof r.name2);
        CopyField (row.soundId, r.soundId, sizeof r.soundId);
        state.AppendRecord (r);
    }
}

juce::String GetInstrumentPicture (int row)
{
    const auto* r = Row (row);
    return r != nullptr ? r->picture : juce::String();
}

juce::String GetInstrumentName (int row)
{
    const auto* r = Row (row);
    return r != nullptr ? r->displayName : juce::String();
}
} // namespace kantorel
