// The items of one cell in an older binary score file: a "BDAT" chunk holding a signed
// 16-bit record count (big-endian) and the records back to back. A stored record is the
// in-memory record without its 8 reserved bytes; each record reads itself and comes to
// the current layout (items/ItemLegacy.h).
//
// Everything is checked against the body: a record that does not fit in what is left,
// has a size below its header, a code outside the cell's kinds, or would overflow the
// room the cell allows is damaged. The cell keeps the records before it, ends with one
// end marker, and the user is told once which cell was repaired (one-based numbers).

#include "items/ItemLegacy.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "model/TrkBar.h"
#include "settings/ChunkReader.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cstring>
#include <vector>

namespace kantorel
{
namespace
{
constexpr int kStoredHeader = kRecordHeaderSize - 8; // size, type code, scale
constexpr int kSlack = 8196;
constexpr int kOlderPicture = ItemType::kPicture;

bool IsKeptCode (int code)
{
    return code >= 16 && (code <= 175 || code == kEndMarkerType);
}

uint16_t BigEndian16 (const uint8_t* p)
{
    return (uint16_t) ((p[0] << 8) | p[1]);
}

// The measures on the shown first page (the scroll view's one system when it is shown).
int FirstPageBars (CScore& s)
{
    if (s.IsScrollView())
        return s.GetScrollLine().numBars;
    const auto* page = s.GetPages().GetAt (0);
    if (page == nullptr)
        return 0;
    int n = 0;
    for (int l = page->topLine; l < page->topLine + page->numLines; ++l)
        if (const auto* line = s.GetLines().GetAt (l))
            n += std::max<int> (line->numBars, 0);
    return n;
}
} // namespace

void CTrkBar::ReadLegacyItems (CScore* document, CChunkReader& reader)
{
    score = document;
    const bool preview = ScoreServices().previewOpen;
    const auto finish = [this, &reader]
    {
        reader.EndChunk();
        ossiaAbove = ossiaBelow = 0;
    };
    if (preview && document != nullptr && GetIndex() >= FirstPageBars (*document))
    {
        // Beyond the preview's first page: the chunk is passed over by its length.
        if (! reader.OpenChunk ("BDAT"))
            ThrowLegacyError (kErrorFormat);
        return finish();
    }
    if (! reader.OpenChunk ("BDAT"))
        ThrowLegacyError (kErrorFormat);
    const int length = std::max (reader.ChunkLength(), 0);
    int16_t storedCount = 0;
    if (reader.BytesLeft() > 0)
        storedCount = reader.ReadShort();
    const int count = std::max<int> (storedCount, 0);
    std::vector<uint8_t> body ((size_t) std::max (length - 2, 0));
    if (! body.empty() && ! reader.ReadBytes (body.data(), (int) body.size()))
        body.resize ((size_t) std::max (reader.BytesLeft(), 0)); // cannot happen inside a loaded chunk

    // The room the cell allows: the body grown by 8 bytes a record, and the slack.
    const int64_t room = (int64_t) length + kSlack + 8 * (int64_t) count;
    std::vector<std::vector<uint8_t>> kept;
    int64_t used = 0;
    size_t at = 0;
    bool damaged = false, ended = false;
    alignas (8) std::array<uint8_t, kMaxItemSize> scratch {};
    for (int k = 0; k < count && ! ended; ++k)
    {
        if (body.size() - at < (size_t) kStoredHeader)
        {
            damaged = true; // the record lies past the body
            break;
        }
        const uint8_t* p = body.data() + at;
        const int length = (int16_t) BigEndian16 (p);
        const int code = p[2];
        const int stored = StoredBytesOfLength (length);
        const int fields = kStoredHeader + 6 + (LegacyRead().pre40 ? 0 : 2); // header and bar-item fields
        if ((code != kEndMarkerType && stored < fields) || stored < kStoredHeader || (length & 1) != 0 || (size_t) stored > body.size() - at || ! IsKeptCode (code))
        {
            damaged = true;
            break;
        }
        if (code == kEndMarkerType)
        {
            ended = true;
            break;
        }
        if (code == kOlderPicture)
        {
            at += (size_t) stored; // valid, but not kept
            continue;
        }
        // The record reads itself and comes to the current layout; a record whose fields
        // do not fit what it stores ends the load.
        int consumed = 0;
        bool frames = false;
        auto& read = ReadLegacyBarItem (p, (int) (body.size() - at), scratch.data(), kMaxItemSize, consumed, &frames);
        auto* record = &read;
        at += (size_t) consumed;
        if (frames && document != nullptr)
        {
            auto chords = document->GetChordOptions();
            chords.showFrames = true;
            document->SetChordOptions (chords);
        }
        if (record->size <= 0 || record->IsDeleted() || used + record->size + kBarItemHeaderSize > room)
        {
            damaged = true; // a kind the program lacks, or more than the cell's room
            break;
        }
        used += record->size;
        kept.emplace_back (scratch.begin(), scratch.begin() + record->size);
    }

    // The buffer: the kept records and one end marker.
    Init (document);
    // In clock order, as the score file's reader keeps a cell (a record out of order is
    // put in its place, the others keep the file's order).
    int lastClock = INT32_MIN;
    for (auto& bytes : kept)
    {
        const auto& item = *reinterpret_cast<const CBarItem*> (bytes.data());
        const bool inOrder = item.clock >= lastClock;
        lastClock = std::max (lastClock, (int) item.clock);
        if (inOrder)
            items.AppendItem (item);
        else
            items.InsertItemSorted (item);
    }
    if (damaged && ! preview)
        ShowWarning ("Warning", "Track " + juce::String (track + 1) + " measure " + juce::String (GetIndex() + 1)
                                    + " was damaged and needed repair.");
    finish();
}
} // namespace kantorel
