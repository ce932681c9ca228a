// The last children of the document element: the output devices the tracks use (stored
// by name, mapped to this computer's devices on reading), the video, the pictures, the
// hit points, the staff-group names and the processor graph; and the passes that run
// once every element has been read.

#include "model/AudioEngineServices.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "files/ScoreMedia.h"
#include "util/Xml.h"
#include "items/Expression.h"
#include "items/GraphicImage.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Slur.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "platform/ImageDecoding.h"
#include "files/PlaybackServices.h"
#include "settings/AppearancePrefs.h"

#include <juce_graphics/juce_graphics.h>

#include <sys/stat.h>

namespace kantorel
{

namespace
{
constexpr int kMaxDefinitionNames = 256;
// Pictures larger than this are not decoded (bytes of PNG data, pixels of the image).
constexpr int64_t kMaxImageBytes = int64_t (64) << 20;
constexpr int64_t kMaxImagePixels = int64_t (64) << 20;
constexpr const char kBase64Chars[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// The children of an element in order, the first n of them.
template <typename Fn>
void ForChildren (const XmlNode& list, int64_t n, Fn&& fn)
{
    int64_t i = 0;
    for (auto* child = list.getFirstChildElement(); child != nullptr && i < n; child = child->getNextElement(), ++i)
        fn (*child);
}

int64_t NumItems (const XmlNode& e)
{
    return std::max<int64_t> (0, XmlNumberAttribute (e, "numItems").value_or (0));
}

// Big-endian 32-bit value at p.
uint32_t BigEndian32 (const uint8_t* p)
{
    return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3];
}

// The pixel size of the picture that PNG, GIF or JPEG bytes decode to, as their headers
// announce it; false for data that is none of them or whose header is cut short.
bool ImageDimensions (const juce::MemoryBlock& data, int64_t& w, int64_t& h)
{
    const auto* p = static_cast<const uint8_t*> (data.getData());
    const size_t n = data.getSize();
    if (n >= 24 && std::memcmp (p, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp (p + 12, "IHDR", 4) == 0)
    {
        w = BigEndian32 (p + 16), h = BigEndian32 (p + 20);
        return true;
    }
    if (n >= 10 && std::memcmp (p, "GIF8", 4) == 0)
    {
        platform::GifFrame frame;
        if (! platform::findGifFrame (p, n, frame))
            return false;
        w = frame.width, h = frame.height;
        return true;
    }
    if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8)
    {
        size_t i = 2;
        while (i + 9 < n)
        {
            if (p[i] != 0xFF)
                return false;
            const uint8_t marker = p[i + 1];
            const size_t length = (size_t) (p[i + 2] << 8 | p[i + 3]);
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            {
                h = p[i + 5] << 8 | p[i + 6], w = p[i + 7] << 8 | p[i + 8];
                return true;
            }
            if (length < 2)
                return false;
            i += 2 + length;
        }
    }
    return false;
}

// A regular local file: the only kind of video path a score may name.
bool IsRegularLocalFile (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path) || path.contains ("://") || path.startsWithChar ('\\'))
        return false;
    struct stat st {};
    return ::stat (path.toRawUTF8(), &st) == 0 && S_ISREG (st.st_mode);
}
} // namespace

// The memory-block text form "size.chars": the bytes' bits in groups of six from the
// lowest bit of the first byte, each group a character of the alphabet above. The size
// must be digits and agree with the characters present before anything is allocated.
bool DecodeBase64Block (const juce::String& text, juce::MemoryBlock& out)
{
    out.reset();
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 12)
        return false;
    int64_t size = 0;
    for (int i = 0; i < dot; ++i)
    {
        const auto c = text[i];
        if (c < '0' || c > '9')
            return false;
        size = size * 10 + (c - '0');
    }
    const int64_t chars = text.length() - dot - 1;
    if (size > kMaxImageBytes || chars != (8 * size + 5) / 6)
        return false;
    out.setSize ((size_t) size, true);
    auto* bytes = static_cast<uint8_t*> (out.getData());
    auto p = text.getCharPointer() + (dot + 1);
    for (int64_t k = 0; k < chars; ++k)
    {
        const auto c = p.getAndAdvance();
        const char* at = c > 0 && c < 128 ? std::strchr (kBase64Chars, (int) c) : nullptr;
        if (at == nullptr)
        {
            out.reset();
            return false;
        }
        const int value = (int) (at - kBase64Chars);
        for (int b = 0; b < 6; ++b)
        {
            const int64_t bit = 6 * k + b;
            if (bit < 8 * size && ((value >> b) & 1) != 0)
                bytes[bit / 8] = (uint8_t) (bytes[bit / 8] | (1 << (bit % 8)));
        }
    }
    return true;
}

// Decodes picture bytes of a format the framework reads, within the size limits.
juce::Image DecodeImageBytes (const juce::MemoryBlock& data)
{
    int64_t w = 0, h = 0;
    if (! ImageDimensions (data, w, h) || w <= 0 || h <= 0 || w > kMaxImagePixels || h > kMaxImagePixels
        || w * h > kMaxImagePixels)
        return {};
    const auto* p = static_cast<const uint8_t*> (data.getData());
    if (p[0] == 0x89)
        return platform::decodePng (p, data.getSize());
    if (p[0] == 0xff)
        return platform::decodeJpeg (p, data.getSize());
    return platform::decodeGif (p, data.getSize());
}

void CScoreMediaXml::WriteMediaXml (const CScore& score, XmlOut& root)
{
    // Each list's count is known before its entries: the text is written as it goes.
    std::vector<int32_t> seen;
    for (const auto& t : score.GetTracks())
        if (const int32_t id = t.voices[0].deviceId; std::find (seen.begin(), seen.end(), id) == seen.end())
            seen.push_back (id);
    auto& devices = *root.createNewChildElement ("Devices");
    devices.setAttribute ("numItems", (int) seen.size());
    for (const int32_t id : seen)
    {
        auto& d = *devices.createNewChildElement ("Device");
        d.setAttribute ("Name", GetPortName (id));
        d.setAttribute ("ID", id);
        // The definitions of the port, by name: the voices' definition indexes point
        // into this list, and reading finds each name again among the present port's.
        const int definitions = std::min (CountDeviceDefinitions (id), kMaxDefinitionNames);
        for (int n = 0; n < definitions; ++n)
            d.createNewChildElement ("Library")->setAttribute ("name", GetDeviceDefinitionName (id, n));
    }

    if (const auto video = GetVideoPath(); video.isNotEmpty())
    {
        auto& v = *root.createNewChildElement ("Video");
        v.setAttribute ("path", video);
        v.setAttribute ("volume", GetVideoVolume());
    }

    if (! score.GetImages().empty())
    {
        std::vector<std::pair<int32_t, juce::String>> encoded;
        juce::PNGImageFormat png;
        for (const auto& entry : score.GetImages())
        {
            if (! entry.image.isValid() || ! score.IsImageUsed (entry.uniqueId))
                continue;
            juce::MemoryOutputStream bytes;
            if (png.writeImageToStream (entry.image, bytes))
                encoded.emplace_back (entry.uniqueId, bytes.getMemoryBlock().toBase64Encoding());
        }
        auto& list = *root.createNewChildElement ("Images");
        list.setAttribute ("numItems", (int) encoded.size());
        for (const auto& [id, data] : encoded)
        {
            auto& e = *list.createNewChildElement ("Image");
            e.setAttribute ("uniqueId", id);
            e.setAttribute ("data", data);
        }
    }

    if (! score.GetHitPoints().empty())
    {
        auto& list = *root.createNewChildElement ("HitPoints");
        list.setAttribute ("numItems", (int) score.GetHitPoints().size());
        for (const auto& hit : score.GetHitPoints())
            hit.WriteXml (*list.createNewChildElement ("Hit"));
    }
    if (auto names = WriteGroupNamesXml (score.GetGroupNames()))
        root.addCopyOf (*names);
}

void CScoreMediaXml::ReadMediaXml (CScore& score, const XmlNode& root, std::vector<TDeviceRemap>& remap)
{
    const bool preview = Files().previewOpen;
    remap.clear();
    if (const auto* devices = XmlFindChild (root, "Devices"))
        ForChildren (*devices, NumItems (*devices), [&remap] (const XmlNode& d) {
            TDeviceRemap entry;
            entry.stored = (int32_t) XmlNumberAttribute (d, "ID").value_or (0);
            const auto name = d.getStringAttribute ("Name");
            const int32_t fallback = Prefs().DefaultDevice;
            // A track without a port (a number below 0) names none, so there is nothing to
            // look up: it stays without one instead of taking the default device.
            if (entry.stored < 0)
                entry.present = entry.stored;
            else if (entry.stored >= kFirstPluginDevice)
            {
                const int k = FindInstrumentPluginByName (name);
                entry.present = k < 0 ? fallback : k + (entry.stored < kTrackPluginDevice ? kFirstPluginDevice : kTrackPluginDevice);
            }
            else
            {
                const int k = PlaybackServices().findMidiOutput ? PlaybackServices().findMidiOutput (name) : -1;
                entry.present = k < 0 ? fallback : k;
            }
            ForChildren (d, kMaxDefinitionNames, [&entry] (const XmlNode& lib) {
                entry.definitions.add (lib.getStringAttribute ("name"));
            });
            remap.push_back (std::move (entry));
        });

    std::vector<TImageEntry> images;
    if (! preview)
    {
        if (const auto* video = XmlFindChild (root, "Video"))
        {
            const auto path = video->getStringAttribute ("path");
            if (path.isNotEmpty())
            {
                if (IsRegularLocalFile (path))
                    OpenVideo (juce::File (path));
                else
                    Files().lastError = "The video " + path + " is not a local file and was not opened.";
            }
            SetVideoVolume ((int) std::clamp<int64_t> (XmlNumberAttribute (*video, "volume").value_or (0), 0, 100));
        }
        if (const auto* list = XmlFindChild (root, "Images"))
            ForChildren (*list, NumItems (*list), [&images] (const XmlNode& e) {
                TImageEntry entry;
                entry.uniqueId = (int16_t) XmlNumberAttribute (e, "uniqueId").value_or (0);
                juce::MemoryBlock bytes;
                if (! DecodeBase64Block (e.getStringAttribute ("data"), bytes))
                    return;
                entry.image = DecodeImageBytes (bytes);
                if (entry.image.isValid())
                    images.push_back (std::move (entry));
            });
    }
    score.ExchangeImages (images);

    std::vector<CHitPoint> hitPoints;
    if (const auto* list = XmlFindChild (root, "HitPoints"))
        ForChildren (*list, NumItems (*list), [&hitPoints] (const XmlNode& e) {
            CHitPoint hit {}; // zeroed: the record's size and defaults are read from it
            ConstructItemByType (CHitPoint::kCode, &hit, (int) sizeof hit);
            hit.ReadXml (e);
            hitPoints.push_back (hit);
        });
    score.ExchangeHitPoints (hitPoints);

    std::vector<TGroupName> names;
    if (const auto* list = XmlFindChild (root, "GroupNames"))
    {
        names = ReadGroupNamesXml (*list);
        if (const auto n = NumItems (*list); (int64_t) names.size() > n)
            names.resize ((size_t) n);
    }
    score.SetGroupNames (std::move (names));
}

void CScoreMediaXml::ApplyDeviceRemap (CScore& score, const std::vector<TDeviceRemap>& remap)
{
    if (remap.empty())
        return;
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto& track = score.GetTracks()[t];
        const int d = track.voices[0].deviceId;
        if (d < kFirstPluginDevice)
            track.SetVoiceNode (-1);
        else if (const int node = CAudioEngine::TrackRoutingNode (score.GetAudioGraph(), t); node >= 0)
            track.SetVoiceNode (node);
        const auto entry = std::find_if (remap.begin(), remap.end(), [d] (const TDeviceRemap& e) { return e.stored == d; });
        if (entry == remap.end())
            continue;
        int n = entry->present;
        if (n >= kTrackPluginDevice)
            n = track.GetPluginNode() + kTrackPluginDevice;
        track.SetOutputDevice (n);
        // A voice that used one of the stored port's instrument definitions takes the
        // present port's definition of the same name. Files that listed no definitions
        // (or fewer than the index) leave the voice's index as it was.
        for (int v = 0; v < CTrack::kNumVoices; ++v)
        {
            const int x = track.voices[v].libraryIndex;
            if (x >= 0 && x < entry->definitions.size())
                track.SetVoiceLibraryIndex (v, FindDeviceDefinitionIndex (n, entry->definitions[x]));
        }
    }
}

void CScoreMediaXml::RunReadPasses (CScore& score, int fileVersion)
{
    // The measures' lengths come first: the times of the measures follow from them.
    score.Update (TScoreUpdate::Only (TScoreUpdate::kRenumber));
    for (auto& bar : score.GetBars())
        bar.CalcActualLength();
    score.Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));

    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
        {
            bool moved = false;
            CBarItem* item = nullptr;
            while (cell.NextItemOfTypeAnyVoice (item, 0))
            {
                const int type = item->GetType();
                if (type == CExpression::kType)
                {
                    const auto& e = *reinterpret_cast<const CExpression*> (item);
                    if (e.GetKind() == 1 || e.Flag2 (0x01))
                    {
                        // A live copy goes into the measure's own items; the cell's record is
                        // marked deleted and compacted away below.
                        std::vector<uint8_t> copy ((size_t) item->GetSize());
                        std::memcpy (copy.data(), item, copy.size());
                        item->MarkDeleted();
                        score.GetBars()[cell.GetIndex()].AddItem (*reinterpret_cast<const CBarItem*> (copy.data()));
                        moved = true;
                    }
                }
                else if (type == ItemType::kSlur && fileVersion > 0 && fileVersion < 1296 && item->GetSize() >= CSlur::kSize)
                {
                    // Older files stored slur offsets with the automatic end adjustments.
                    CCellItemContext scope (cell);
                    static_cast<CSlur*> (item)->UpgradeOffsets (fileVersion, scope);
                }
                else if (type == CHitPoint::kCode && item->GetSize() >= (int) sizeof (CHitPoint))
                {
                    CHitPoint hit;
                    std::memcpy (&hit, item, sizeof hit);
                    hit.SetVideoPosition (score.ClockToTime (cell.GetIndex(), hit.GetClock()));
                    if (hit.GetText().isEmpty())
                        hit.SetText ("Hit " + juce::String (score.GetHitPointCount() + 1));
                    score.AddHitPoint (hit);
                    item->MarkDeleted();
                    moved = true;
                }
            }
            if (moved)
                cell.Compact();
        }
}
} // namespace kantorel
