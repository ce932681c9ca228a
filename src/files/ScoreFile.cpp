#include "files/ScoreFile.h"
#include "files/ScoreXml.h"
#include "files/BinaryScore.h"
#include "files/OldMacScore.h"
#include "files/OldPcScore.h"
#include "model/PlaybackLink.h"
#include "files/ImportServices.h"

#include "settings/ChunkReader.h"
#include "files/OpenResult.h"
#include "util/Xml.h"
#include "model/Score.h"
#include "files/PlaybackServices.h"
#include "platform/FileReplace.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kantorel
{
namespace
{
bool ExtIs (const juce::File& f, std::initializer_list<const char*> exts)
{
    const auto ext = f.getFileExtension().trimCharactersAtStart (".");
    for (auto* e : exts)
        if (ext.equalsIgnoreCase (e))
            return true;
    return false;
}
} // namespace

bool TextBuffer::Append (const void* bytes, size_t count, int64_t limit)
{
    if (count == 0)
        return true;
    if ((int64_t) (size + count) > limit)
        return false;
    if (size + count + 1 > capacity)
    {
        // Grows by half again, never beyond the limit: at most about 1.5 times the text
        // while the block moves.
        size_t wanted = std::max<size_t> ({ size + count + 1, capacity + capacity / 2, 1 << 16 });
        wanted = (size_t) std::min<int64_t> ((int64_t) wanted, limit + 1);
        data.Resize (wanted);
        capacity = wanted;
    }
    std::memcpy (data.get() + size, bytes, count);
    size += count;
    return true;
}

namespace
{
// Compressed streams from this size on inflate into reserved room (score files compress
// about a hundredfold).
constexpr int64_t kReserveFromPacked = 64 << 10;
constexpr size_t kPrefaultStep = 4 << 20;
// Plain texts from this size on are read in pieces of this size, checked as they come.
constexpr size_t kCheckWhileReadingFrom = 8 << 20;
constexpr size_t kReadPiece = 8 << 20;

// Checks the structure of a text on a thread of its own while the text is still being
// inflated or read into a buffer that stays in place: the reader tells how far the bytes
// are final, and the verdict is there (or the check given up) before anything changes a
// byte of the text or frees it.
class CStructureCheckThread
{
public:
    CStructureCheckThread() = default;
    ~CStructureCheckThread() { Stop(); }
    CStructureCheckThread (const CStructureCheckThread&) = delete;
    CStructureCheckThread& operator= (const CStructureCheckThread&) = delete;

    void Start (const char* text, int maxDepth);
    bool Running() const { return worker.joinable(); }
    // Bytes [0, ready) of the text are final.
    void Publish (size_t ready);
    // The text is whole at `size` bytes: waits for the verdict.
    void Finish (size_t size);
    // Gives the check up (the text is refused or changes): no verdict.
    void Stop();
    // The verdict on the text when the thread reached one, else the check done now.
    bool Passed (std::string_view text, int maxDepth, juce::String& why);

private:
    void Work();
    const char* text = nullptr;
    int maxDepth = 0;
    std::mutex lock;
    std::condition_variable changed;
    size_t ready = 0;
    bool whole = false, stop = false;
    int verdict = -1; // -1 none, 0 refused, 1 passed
    juce::String reason;
    std::thread worker;
};

bool InflateInto (juce::InputStream& in, TextBuffer& out, juce::String& why, int64_t limit,
                  CStructureCheckThread* check);
} // namespace

bool InflateZlib (juce::InputStream& in, TextBuffer& out, juce::String& why, int64_t limit)
{
    return InflateInto (in, out, why, limit, nullptr);
}

namespace
{
bool InflateInto (juce::InputStream& in, TextBuffer& out, juce::String& why, int64_t limit,
                  CStructureCheckThread* check)
{
    z_stream zs {};
    if (inflateInit2 (&zs, 15) != Z_OK)
    {
        why = "the decompressor could not start";
        return false;
    }
    std::vector<uint8_t> input (1 << 16);
    // A large stream inflates into address room reserved up to the limit: the text grows
    // in place (so that its structure can be checked meanwhile), and only the pages it
    // fills take memory.
    if (in.getTotalLength() - in.getPosition() >= kReserveFromPacked && out.data.Reserve ((size_t) limit + 1)
        && check != nullptr && (size_t) limit + 1 >= kCheckWhileReadingFrom)
        check->Start (out.data.get(), kMaxXmlDepth);
    size_t present = out.size;
    int rc = Z_OK;
    bool ok = true;
    while (ok && rc != Z_STREAM_END)
    {
        if (zs.avail_in == 0)
        {
            const int got = in.read (input.data(), (int) input.size());
            if (got <= 0)
            {
                why = "the compressed data ends early";
                ok = false;
                break;
            }
            zs.next_in = input.data();
            zs.avail_in = (uInt) got;
        }
        // Inflates straight into the text's free room, which grows by half again when full
        // (no copy through a chunk, and zlib keeps no window of its own meanwhile). At the
        // limit one byte of room beyond it tells whether more follows.
        uint8_t beyond = 0;
        const bool full = out.capacity < out.size + 2 && (int64_t) out.size >= limit;
        if (full)
        {
            zs.next_out = &beyond;
            zs.avail_out = 1;
        }
        else
        {
            if (out.capacity < out.size + 2)
            {
                const auto grown = std::max<size_t> ({ out.capacity + out.capacity / 2, out.size + 2, 1 << 20 });
                const auto wanted = (size_t) std::min<int64_t> ((int64_t) grown, limit + 1);
                out.data.Resize (wanted);
                out.capacity = wanted;
            }
            zs.next_out = (Bytef*) out.data.get() + out.size;
            zs.avail_out = (uInt) std::min<size_t> (out.capacity - out.size - 1, 1u << 30);
            // The pages just ahead are made present a few megabytes at a time, and the
            // inflate writes no further than them.
            const size_t ahead = std::min (out.capacity, out.size + kPrefaultStep);
            if (ahead > present)
            {
                out.data.Prefault (present, ahead - present);
                present = ahead;
            }
            zs.avail_out = (uInt) std::min<size_t> (zs.avail_out, ahead - out.size - 1);
        }
        const auto room = zs.avail_out;
        rc = inflate (&zs, Z_NO_FLUSH);
        const size_t produced = room - zs.avail_out;
        if (full && produced > 0)
        {
            why = "the compressed data inflates beyond the size limit";
            ok = false;
            break;
        }
        if (! full)
            out.size += produced;
        if (check != nullptr && check->Running() && produced > 0)
            check->Publish (out.size);
        if (rc != Z_OK && rc != Z_STREAM_END)
        {
            why = rc == Z_BUF_ERROR ? "the compressed data ends early" : "the compressed data is damaged";
            ok = false;
            break;
        }
    }
    if (ok && (zs.avail_in != 0 || ! in.isExhausted()))
    {
        char extra;
        if (zs.avail_in != 0 || in.read (&extra, 1) > 0)
        {
            why = "bytes follow the compressed data";
            ok = false;
        }
    }
    inflateEnd (&zs);
    if (! ok)
    {
        if (check != nullptr)
            check->Stop();
        out.data.Free();
        out.size = out.capacity = 0;
    }
    return ok;
}
} // namespace

bool InflateZlib (const void* data, size_t size, juce::MemoryBlock& out, juce::String& why)
{
    out.reset();
    juce::MemoryInputStream in (data, size, false);
    TextBuffer text;
    if (! InflateZlib (in, text, why))
        return false;
    out.append (text.data.get(), text.size);
    return true;
}

struct ZlibDeflater::State
{
    z_stream zs {};
    bool started = false;
    bool failed = false;
    std::vector<uint8_t> chunk = std::vector<uint8_t> (1 << 16);
};

ZlibDeflater::ZlibDeflater (juce::OutputStream& o) : out (o), state (std::make_unique<State>())
{
    state->started = deflateInit2 (&state->zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    state->failed = ! state->started;
}

ZlibDeflater::~ZlibDeflater()
{
    if (state->started)
        deflateEnd (&state->zs);
}

bool ZlibDeflater::Run (const void* data, size_t size, int flush)
{
    auto& zs = state->zs;
    const auto* next = (const Bytef*) data;
    do
    {
        // zlib counts its input in 32 bits.
        const auto piece = (uInt) std::min<size_t> (size, 1u << 30);
        zs.next_in = (Bytef*) next;
        zs.avail_in = piece;
        const bool last = piece == size;
        const int mode = last ? flush : Z_NO_FLUSH;
        int rc = Z_OK;
        do
        {
            zs.next_out = state->chunk.data();
            zs.avail_out = (uInt) state->chunk.size();
            rc = deflate (&zs, mode);
            if (rc == Z_STREAM_ERROR)
                return false;
            const size_t produced = state->chunk.size() - zs.avail_out;
            if (produced > 0 && ! out.write (state->chunk.data(), produced))
                return false;
        } while (zs.avail_out == 0 || (mode == Z_FINISH && rc != Z_STREAM_END));
        next += piece;
        size -= piece;
    } while (size > 0);
    return true;
}

bool ZlibDeflater::Add (const void* data, size_t size)
{
    if (! state->failed && size > 0)
        state->failed = ! Run (data, size, Z_NO_FLUSH);
    return ! state->failed;
}

bool ZlibDeflater::Finish()
{
    if (! state->failed)
        state->failed = ! Run ("", 0, Z_FINISH);
    return ! state->failed;
}

bool DeflateZlib (const void* data, size_t size, juce::OutputStream& out)
{
    ZlibDeflater deflater (out);
    return deflater.Add (data, size) && deflater.Finish();
}

namespace
{
// The first bytes of a zlib stream: deflate with a window of at most 32 KB, no preset
// dictionary, and the check bits right.
bool IsZlibHeader (const uint8_t* b, size_t n)
{
    return n >= 2 && (b[0] & 0x0f) == 8 && (b[0] >> 4) <= 7 && (b[1] & 0x20) == 0 && ((b[0] << 8) | b[1]) % 31 == 0;
}
} // namespace

namespace
{
int ReadScoreFileInto (const juce::File& file, TextBuffer& text, CStructureCheckThread* check);
} // namespace

int ReadScoreFileBytes (const juce::File& file, TextBuffer& text) { return ReadScoreFileInto (file, text, nullptr); }

namespace
{
int ReadScoreFileInto (const juce::File& file, TextBuffer& text, CStructureCheckThread* check)
{
    auto& why = Files().lastError;
    text = {};
    const bool compressed = ExtIs (file, { "kntx", "twbx" });
    if (! compressed && ! ExtIs (file, { "kxml", "txml" }))
        return kOpenUnknownType;
    if (! file.existsAsFile())
    {
        why = "the file does not exist";
        return kOpenNoFile;
    }
    if (file.getSize() > kMaxScoreFileBytes)
    {
        why = "the file is larger than a score can be";
        return kOpenUnknownType;
    }
    juce::FileInputStream in (file);
    if (! in.openedOk())
    {
        why = "the file could not be read";
        return kOpenUnknownType;
    }
    // The container's first bytes are checked before anything large is read.
    uint8_t head[64] = {};
    const int headSize = in.read (head, (int) sizeof (head));
    if (headSize < 0)
    {
        why = "the file could not be read";
        return kOpenUnknownType;
    }
    if (compressed)
    {
        if (! IsZlibHeader (head, (size_t) headSize))
        {
            why = headSize < 2 ? "the compressed data ends early" : "the compressed data is damaged";
            return kOpenUnknownType;
        }
        in.setPosition (0);
        if (! InflateInto (in, text, why, kMaxScoreTextBytes, check))
            return kOpenUnknownType;
    }
    else
    {
        // Plain text starts with its first tag after white space, as the structure check
        // would demand of the whole file later.
        int first = 0;
        while (first < headSize && std::isspace (head[first]))
            ++first;
        if (first < headSize && head[first] != '<')
        {
            why = "the file is not XML: text outside the root element at byte " + juce::String (first);
            return kOpenUnknownType;
        }
        const auto size = (size_t) file.getSize();
        // The text's own size, its pages made present in one go before the read fills them.
        text.data.Resize (size + 1, true);
        text.capacity = size + 1;
        in.setPosition (0);
        // A large text is read in pieces and checked on the way.
        if (check != nullptr && size >= kCheckWhileReadingFrom)
            check->Start (text.data.get(), kMaxXmlDepth);
        bool read = true;
        for (size_t at = 0; read && at < size;)
        {
            const auto piece = (int) std::min (size - at, check != nullptr && check->Running() ? kReadPiece : size);
            read = in.read (text.data.get() + at, piece) == piece;
            at += (size_t) piece;
            if (read && check != nullptr && check->Running())
                check->Publish (at);
        }
        if (! read || ! in.isExhausted())
        {
            if (check != nullptr)
                check->Stop();
            why = "the file could not be read";
            text = {};
            return kOpenUnknownType;
        }
        text.size = size;
    }
    // The parser steps by the lengths that lead bytes announce: bytes that are not UTF-8
    // would carry it past the end of the text.
    const bool utf8 = text.size <= (size_t) std::numeric_limits<int>::max() && IsValidUtf8 (text.data.get(), text.size);
    if (check != nullptr && check->Running())
        check->Finish (text.size); // from here the text may change
    if (! utf8)
    {
        if (check != nullptr)
            check->Stop();
        why = "the file is not UTF-8 text";
        text = {};
        return kOpenUnknownType;
    }
    const size_t unmended = text.size;
    text.size = FixOssiaAttributeNames (text.data.get(), text.size);
    if (text.size != unmended && check != nullptr)
        check->Stop(); // the verdict was on the text before the names were mended
    // A stream of no text leaves no buffer: room for the terminator all the same.
    if (text.capacity < text.size + 1)
    {
        text.data.Resize (text.size + 1);
        text.capacity = text.size + 1;
    }
    text.data[text.size] = 0;
    return kOpenOk;
}
} // namespace

int ReadScoreFileText (const juce::File& file, juce::String& text)
{
    TextBuffer bytes;
    const int r = ReadScoreFileBytes (file, bytes);
    if (r == kOpenOk)
        text = juce::String::fromUTF8 (bytes.data.get(), (int) bytes.size);
    return r;
}

namespace
{
// Past the ">" that closes the declaration at `at` ("<!..."): quoted text and an internal
// subset in brackets may hold ">" of their own. npos when it is not closed.
size_t DeclarationEnd (std::string_view t, size_t at)
{
    int brackets = 0;
    char quote = 0;
    for (size_t i = at + 2; i < t.size(); ++i)
    {
        const char c = t[i];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '[')
            ++brackets;
        else if (c == ']' && brackets > 0)
            --brackets;
        else if (c == '>' && brackets == 0)
            return i + 1;
    }
    return std::string_view::npos;
}
} // namespace

bool CheckXmlStructure (const juce::String& text, int maxDepth, juce::String& why)
{
    return CheckXmlStructure (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()), maxDepth, why);
}

namespace
{
// Byte classes of the structure check.
enum : uint8_t
{
    kSpace = 1,     // white space of the C locale
    kNameStart = 2, // may begin a tag name
    kNameChar = 4,  // may continue one
};
constexpr std::array<uint8_t, 256> kXmlByteClass = []
{
    std::array<uint8_t, 256> c {};
    for (int b : { ' ', '\t', '\n', '\v', '\f', '\r' })
        c[(size_t) b] = kSpace;
    for (int b = 0; b < 256; ++b)
    {
        const bool start = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == ':' || b >= 0x80;
        if (start)
            c[(size_t) b] |= kNameStart | kNameChar;
        if ((b >= '0' && b <= '9') || b == '-' || b == '.')
            c[(size_t) b] |= kNameChar;
    }
    return c;
}();

// The first byte at or after `from` that is one of a, b, c or d (pass a repeated byte for
// fewer); `end` when there is none. Sixteen bytes a step where the processor has SSE2.
inline const char* FindAnyOf (const char* from, const char* end, char a, char b, char c, char d) noexcept
{
    const char* p = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8 (a), vb = _mm_set1_epi8 (b), vc = _mm_set1_epi8 (c), vd = _mm_set1_epi8 (d);
    for (; end - p >= 16; p += 16)
    {
        const __m128i x = _mm_loadu_si128 ((const __m128i*) p);
        const __m128i hit = _mm_or_si128 (_mm_or_si128 (_mm_cmpeq_epi8 (x, va), _mm_cmpeq_epi8 (x, vb)),
                                          _mm_or_si128 (_mm_cmpeq_epi8 (x, vc), _mm_cmpeq_epi8 (x, vd)));
        if (const int mask = _mm_movemask_epi8 (hit); mask != 0)
            return p + __builtin_ctz ((unsigned) mask);
    }
#endif
    for (; p < end; ++p)
        if (*p == a || *p == b || *p == c || *p == d)
            return p;
    return end;
}
// True when the bytes hold no "<" and no "'" and an even number of '"': then the quotes
// pair up in order, and a ">" right after the bytes lies outside them. The common tag,
// checked without a branch for every quote.
inline bool OnlyPairedDoubleQuotes (const char* from, const char* to) noexcept
{
    const char* p = from;
    unsigned quotes = 0; // its bits' parity is that of the number of quotes
    bool refused = false;
#if defined(__SSE2__)
    const __m128i dq = _mm_set1_epi8 ('"'), sq = _mm_set1_epi8 ('\''), lt = _mm_set1_epi8 ('<');
    for (; to - p >= 16; p += 16)
    {
        const __m128i x = _mm_loadu_si128 ((const __m128i*) p);
        quotes ^= (unsigned) _mm_movemask_epi8 (_mm_cmpeq_epi8 (x, dq));
        refused |= _mm_movemask_epi8 (_mm_or_si128 (_mm_cmpeq_epi8 (x, sq), _mm_cmpeq_epi8 (x, lt))) != 0;
    }
#endif
    for (; p < to; ++p)
    {
        quotes ^= *p == '"';
        refused |= *p == '\'' || *p == '<';
    }
    for (unsigned shift = 16; shift > 0; shift /= 2)
        quotes ^= quotes >> shift;
    return ! refused && (quotes & 1) == 0;
}
// The structure check over a text that may still be growing: Run checks the bytes it is
// given and, unless they are the whole text, stops where a token runs past them, to go on
// from there when more bytes are given. The bytes given once never change.
class CStructureCheck
{
public:
    enum Outcome
    {
        kPassed,
        kFailed,
        kNeedMore, // only before the whole text is given
    };
    Outcome Run (std::string_view t, bool whole, int maxDepth, juce::String& why);

private:
    std::vector<std::string_view> open;
    bool rootSeen = false;
    size_t i = 0;
};

CStructureCheck::Outcome CStructureCheck::Run (std::string_view t, bool whole, int maxDepth, juce::String& why)
{
    const auto& cls = kXmlByteClass;
    const auto is = [&cls] (char c, uint8_t what) { return (cls[(unsigned char) c] & what) != 0; };
    const char* const text = t.data();
    const char* const end = text + t.size();
    const auto fail = [&why] (const juce::String& what, size_t at) {
        why = "the file is not XML: " + what + " at byte " + juce::String ((int64_t) at);
        return kFailed;
    };
    size_t start = i;
    // A token that runs past the bytes given: refused in the whole text, else read again
    // from its start once more bytes are given.
    const auto pastEnd = [&] (const juce::String& what, size_t at) {
        if (whole)
            return fail (what, at);
        i = start;
        return kNeedMore;
    };
    const auto skipTo = [&t, this] (std::string_view endMark) {
        const auto at = t.find (endMark, i);
        if (at == std::string_view::npos)
            return false;
        i = at + endMark.size();
        return true;
    };
    const auto startsWith = [&t] (size_t at, std::string_view s) { return t.size() - at >= s.size() && t.compare (at, s.size(), s) == 0; };
    while (i < t.size())
    {
        if (t[i] != '<')
        {
            if (! open.empty())
            {
                // Text inside an element: nothing to check up to the next tag.
                const void* next = std::memchr (text + i, '<', t.size() - i);
                i = next != nullptr ? (size_t) ((const char*) next - text) : t.size();
                continue;
            }
            if (! is (t[i], kSpace))
                return fail ("text outside the root element", i);
            ++i;
            continue;
        }
        start = i;
        // The longest opening ("<![CDATA[") decides which token this is.
        if (! whole && t.size() - i < 9)
            return pastEnd ({}, i);
        const char second = i + 1 < t.size() ? t[i + 1] : 0;
        if (second == '!' && startsWith (i, "<!--"))
        {
            i += 4;
            if (! skipTo ("-->"))
                return pastEnd ("an unterminated comment", start);
        }
        else if (second == '!' && startsWith (i, "<![CDATA["))
        {
            i += 9;
            if (open.empty())
                return fail ("a misplaced or unterminated CDATA section", start);
            if (! skipTo ("]]>"))
                return pastEnd ("a misplaced or unterminated CDATA section", start);
        }
        else if (second == '?')
        {
            // The framework's parser loops forever over one followed by text in an element.
            if (! open.empty())
                return fail ("a processing instruction inside an element", start);
            i += 2;
            if (! skipTo ("?>"))
                return pastEnd ("an unterminated processing instruction", start);
        }
        else if (second == '!')
        {
            // A DOCTYPE before the root; nothing it names is fetched or expanded.
            if (! open.empty() || rootSeen)
                return fail ("a misplaced declaration", start);
            i = DeclarationEnd (t, i);
            if (i == std::string_view::npos)
                return pastEnd ("a misplaced declaration", start);
        }
        else if (second == '/')
        {
            i += 2;
            const size_t nameStart = i;
            while (i < t.size() && is (t[i], kNameChar))
                ++i;
            const auto name = t.substr (nameStart, i - nameStart);
            while (i < t.size() && is (t[i], kSpace))
                ++i;
            if (i >= t.size())
                return pastEnd ("a close tag that matches no open tag", start);
            if (open.empty() || open.back() != name || t[i] != '>')
                return fail ("a close tag that matches no open tag", start);
            ++i;
            open.pop_back();
        }
        else
        {
            ++i;
            if (i >= t.size())
                return pastEnd ("a tag without a name", start);
            if (! is (t[i], kNameStart))
                return fail ("a tag without a name", start);
            if (open.empty() && rootSeen)
                return fail ("a second root element", start);
            const size_t nameStart = i;
            while (i < t.size() && is (t[i], kNameChar))
                ++i;
            const auto name = t.substr (nameStart, i - nameStart);
            // The tag ends at the first ">" outside quotes; a "<" anywhere before it is refused.
            bool closed = false;
            if (const void* gt = std::memchr (text + i, '>', t.size() - i); gt != nullptr)
                if (OnlyPairedDoubleQuotes (text + i, (const char*) gt))
                {
                    // That ">" closes the tag; nothing before it is refused.
                    i = (size_t) ((const char*) gt - text) + 1;
                    closed = true;
                }
            while (! closed)
            {
                const char* p = FindAnyOf (text + i, end, '>', '<', '"', '\'');
                if (p == end)
                    break;
                i = (size_t) (p - text) + 1;
                if (*p == '>')
                {
                    closed = true;
                    break;
                }
                if (*p == '<')
                    return fail ("a \"<\" inside a tag", i - 1);
                const char* q = FindAnyOf (text + i, end, *p, '<', '<', '<');
                if (q == end)
                    break;
                i = (size_t) (q - text) + 1;
                if (*q == '<')
                    return fail ("a \"<\" inside an attribute value", i - 1);
            }
            if (! closed)
                return pastEnd ("an unterminated tag", start);
            const bool selfClosing = t[i - 2] == '/';
            rootSeen = true;
            if (! selfClosing)
            {
                open.push_back (name);
                if ((int) open.size() > maxDepth)
                {
                    why = "the XML nests deeper than a score does";
                    return kFailed;
                }
            }
        }
    }
    if (! whole)
        return kNeedMore;
    if (! open.empty() || ! rootSeen)
        return fail (rootSeen ? "elements that are never closed" : "no element", t.size());
    return kPassed;
}

// The thread checks what has come whenever a few megabytes more have.
constexpr size_t kCheckStep = 4 << 20;

void CStructureCheckThread::Start (const char* t, int depth)
{
    Stop();
    text = t;
    maxDepth = depth;
    ready = 0;
    whole = stop = false;
    worker = std::thread ([this] { Work(); });
}

void CStructureCheckThread::Publish (size_t bytes)
{
    {
        const std::lock_guard<std::mutex> hold (lock);
        ready = bytes;
    }
    changed.notify_one();
}

void CStructureCheckThread::Finish (size_t size)
{
    if (! worker.joinable())
        return;
    {
        const std::lock_guard<std::mutex> hold (lock);
        ready = size;
        whole = true;
    }
    changed.notify_one();
    worker.join();
}

void CStructureCheckThread::Stop()
{
    if (worker.joinable())
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            stop = true;
        }
        changed.notify_one();
        worker.join();
    }
    verdict = -1;
}

bool CStructureCheckThread::Passed (std::string_view t, int depth, juce::String& why)
{
    if (verdict < 0 || depth != maxDepth)
        return CheckXmlStructure (t, depth, why);
    if (verdict == 0)
        why = reason;
    return verdict == 1;
}

void CStructureCheckThread::Work()
{
    CStructureCheck check;
    size_t seen = 0;
    for (;;)
    {
        size_t upTo = 0;
        bool isWhole = false;
        {
            std::unique_lock<std::mutex> hold (lock);
            changed.wait (hold, [&] { return stop || whole || ready >= seen + kCheckStep; });
            if (stop)
                return;
            upTo = ready;
            isWhole = whole;
        }
        seen = upTo;
        juce::String why;
        const auto outcome = check.Run (std::string_view (text, upTo), isWhole, maxDepth, why);
        if (outcome != CStructureCheck::kNeedMore)
        {
            const std::lock_guard<std::mutex> hold (lock);
            verdict = outcome == CStructureCheck::kPassed ? 1 : 0;
            reason = why;
            return;
        }
    }
}
} // namespace

bool CheckXmlStructure (std::string_view t, int maxDepth, juce::String& why)
{
    return CStructureCheck().Run (t, true, maxDepth, why) == CStructureCheck::kPassed;
}

namespace
{
// The root's start tag alone, as an element without children: what the version check
// reads before the whole text is parsed.
std::string OuterElementText (std::string_view t)
{
    size_t i = 0;
    while (i < t.size())
    {
        while (i < t.size() && std::isspace ((unsigned char) t[i]))
            ++i;
        if (t.compare (i, 4, "<!--") == 0)
        {
            i = t.find ("-->", i + 4);
            i = i == std::string_view::npos ? i : i + 3;
        }
        else if (t.compare (i, 2, "<?") == 0)
        {
            i = t.find ("?>", i + 2);
            i = i == std::string_view::npos ? i : i + 2;
        }
        else if (t.compare (i, 2, "<!") == 0)
            i = DeclarationEnd (t, i);
        else
            break;
        if (i == std::string_view::npos)
            return {};
    }
    if (i >= t.size() || t[i] != '<')
        return {};
    char quote = 0;
    for (size_t j = i + 1; j < t.size(); ++j)
    {
        const char c = t[j];
        if (quote != 0)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
        {
            std::string tag (t.substr (i, j - i));
            if (! tag.empty() && tag.back() == '/')
                tag.pop_back();
            return tag + "/>";
        }
    }
    return {};
}
} // namespace

XmlTreePtr ParseScoreText (std::string_view text, bool outerOnly)
{
    auto tree = std::make_unique<XmlTree>();
    XmlParseLimits limits;
    limits.maxDepth = kMaxXmlDepth;
    limits.maxBytes = kMaxScoreTextBytes;
    auto& why = Files().lastError;
    if (outerOnly)
    {
        const auto outer = OuterElementText (text);
        if (outer.empty())
        {
            why = "the file is not XML: no element";
            return nullptr;
        }
        return tree->Parse (outer, why, limits) ? XmlTreePtr (std::move (tree)) : nullptr;
    }
    // Everything the parser would let pass (a "<" inside a value, stray text) is refused
    // first, as it always was.
    if (! CheckXmlStructure (text, kMaxXmlDepth, why))
        return nullptr;
    return tree->Parse (text, why, limits) ? XmlTreePtr (std::move (tree)) : nullptr;
}

XmlTreePtr ParseScoreText (const juce::String& text, bool outerOnly)
{
    return ParseScoreText (std::string_view (text.toRawUTF8(), text.getNumBytesAsUTF8()), outerOnly);
}

juce::String ScoreElementToText (const XmlNode& root) { return XmlToString (root, kScoreTextFormat); }

std::unique_ptr<juce::OutputStream> CSaveOutput::OpenTemp (const juce::File& temp, juce::String& why)
{
    auto out = std::make_unique<platform::CNewFileStream> (temp);
    if (out->OpenedOk())
        return out;
    why = out->Error();
    return nullptr;
}

bool CSaveOutput::KeepIdentity (juce::OutputStream& out, const juce::File& target, juce::String& why)
{
    if (auto* file = dynamic_cast<platform::CNewFileStream*> (&out))
        return file->TakeIdentityOf (target, why);
    return true;
}

juce::String CSaveOutput::WriteError (juce::OutputStream& out)
{
    if (auto* file = dynamic_cast<platform::CNewFileStream*> (&out); file != nullptr && file->Error().isNotEmpty())
        return file->Error();
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (&out); file != nullptr && file->getStatus().failed())
        return file->getStatus().getErrorMessage();
    return "write failed";
}

bool CSaveOutput::Flush (juce::OutputStream& out, juce::String& why)
{
    if (auto* file = dynamic_cast<platform::CNewFileStream*> (&out))
    {
        if (file->Sync())
            return true;
        why = file->Error();
        return false;
    }
    out.flush();
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (&out); file != nullptr && file->getStatus().failed())
    {
        why = file->getStatus().getErrorMessage();
        return false;
    }
    return true;
}

bool CSaveOutput::Rename (const juce::File& temp, const juce::File& target, juce::String& why)
{
    // A file with other names keeps its inode: the new content is copied into it, so that
    // every name sees the saved score.
    if (platform::HasOtherNames (target))
        return platform::CopyOverKeepingNames (temp, target, why);
    if (std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;
    why = std::strerror (errno);
    return false;
}

juce::Result WriteFileAtomically (const juce::File& given, const std::function<bool (juce::OutputStream&)>& write)
{
    // Through symbolic links to the file they name: the links stay as they are.
    const auto target = platform::ResolveLinks (given);
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return juce::Result::fail ("The folder " + folder.getFullPathName() + " does not exist.");
    if (target.isDirectory())
        return juce::Result::fail (target.getFullPathName() + " is a folder.");
    juce::File temp;
    auto& random = juce::Random::getSystemRandom();
    do
        temp = folder.getChildFile ("temp_" + juce::String::toHexString (random.nextInt64()) + ".tempx");
    while (temp.exists());

    CSaveOutput fileSystem;
    auto& steps = Files().saveOutput != nullptr ? *Files().saveOutput : fileSystem;
    bool ok = false;
    juce::String why, cause;
    {
        auto out = steps.OpenTemp (temp, cause);
        if (out == nullptr)
            why = "The temporary file could not be created in " + folder.getFullPathName() + ": " + cause;
        else if (! steps.KeepIdentity (*out, target, cause))
            why = "The new file could not take the mode of " + target.getFullPathName() + ": " + cause;
        else if (! write (*out))
            why = "The file could not be written completely: " + steps.WriteError (*out);
        else if (! steps.Flush (*out, cause))
            why = "The file could not be written completely: " + cause;
        else
            ok = true;
    } // the stream is closed before the rename
    if (ok && ! steps.Rename (temp, target, cause))
    {
        ok = false;
        why = "The file could not replace " + target.getFullPathName() + ": " + cause;
    }
    if (! ok)
        temp.deleteFile();
    return ok ? juce::Result::ok() : juce::Result::fail (why);
}

// ----------------------------------------------------------------------------------------

int64_t ParseFileVersion (const juce::String& text)
{
    const int dot = text.indexOfChar ('.');
    const int64_t major = XmlLeadingNumber (dot < 0 ? text : text.substring (0, dot));
    const int64_t minor = dot < 0 ? 0 : XmlLeadingNumber (text.substring (dot + 1));
    const auto clamp = [] (int64_t v) { return std::clamp<int64_t> (v, -(int64_t (1) << 40), int64_t (1) << 40); };
    return clamp (major) * 256 + clamp (minor);
}

juce::String FileVersionText (int version)
{
    return juce::String ((version >> 8) & 0xff) + "." + juce::String (version & 0xff);
}

int CScoreFile::ProbeXmlVersion (const juce::File& file)
{
    TextBuffer text;
    if (const int r = ReadScoreFileBytes (file, text); r != kOpenOk)
        return r == kOpenNoFile ? kOpenUnknownType : r;
    auto root = ParseScoreText (text.View(), true);
    if (root == nullptr)
        return kOpenUnknownType;
    return ParseFileVersion (root->getStringAttribute ("minVersion")) > kFileVersion ? kOpenLaterVersion : kOpenOk;
}

int CScoreFile::LoadXml (CScore& score, const juce::File& file)
{
    TextBuffer text;
    CStructureCheckThread check; // goes before the text does
    if (const int r = ReadScoreFileInto (file, text, &check); r != kOpenOk)
        return r == kOpenNoFile ? kOpenUnknownType : r;
    {
        auto outer = ParseScoreText (text.View(), true);
        if (outer == nullptr)
            return kOpenUnknownType;
        if (ParseFileVersion (outer->getStringAttribute ("minVersion")) > kFileVersion)
            return kOpenLaterVersion;
    }
    auto& why = Files().lastError;
    if (! check.Passed (text.View(), kMaxXmlDepth, why))
        return kOpenUnknownType;
    // The tree is parsed in the inflated text itself and owns it from here on.
    XmlTree tree;
    XmlParseLimits limits;
    limits.maxDepth = kMaxXmlDepth;
    limits.maxBytes = kMaxScoreTextBytes;
    limits.checked = true; // UTF-8 above and the depth by the structure check
    const size_t size = text.size;
    if (! tree.ParseOwned (std::move (text.data), size, why, limits))
        return kOpenUnknownType;
    auto* root = tree.Root();
    if (root->Tag() != "Score")
    {
        why = "the root element is \"" + root->getTagName() + "\", not \"Score\"";
        return kOpenUnknownType;
    }
    if (const int r = CScoreXml::ReadXmlFreeing (score, *root); r != kOpenOk)
        return r;
    tree.Reset(); // the model is built: the parse tree and its text go before layout
    if (const auto check = score.CheckStructure(); check.failed())
    {
        why = check.getErrorMessage();
        return kOpenDamaged;
    }
    score.SetVersion ((int16_t) kFileVersion);
    score.Update (TScoreUpdate::Numbers());
    return kOpenOk;
}

juce::Result CScoreFile::SaveXml (CScore& score, const juce::String& path)
{
    auto& files = Files();
    files.saving = true;
    // The text goes to the compressor as it is written, without a tree: neither the tree
    // nor the whole text is ever in memory.
    const auto result = WriteFileAtomically (juce::File (path), [&score] (juce::OutputStream& out) {
        ZlibDeflater deflater (out);
        XmlStreamOut text ("Score", [&deflater] (const char* d, size_t n) { return deflater.Add (d, n); },
                           kScoreTextFormat);
        CScoreXml::WriteXml (score, text.Root());
        return text.Finish() && deflater.Finish();
    });
    if (result.wasOk())
        score.SetModifiedAndUnsaved (false);
    else
        files.lastError = result.getErrorMessage();
    files.saving = false;
    return result;
}

// ----------------------------------------------------------------------------------------

namespace
{
// The file opens for reading and its first byte (when it has one) can be read.
bool CanReadFirstByte (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char byte = 0;
    const auto got = ::read (fd, &byte, 1);
    ::close (fd);
    return got >= 0;
}
// An older binary file, chosen by its first tag. Its errors name the reason; a TError
// thrown by the reader reaches Open's handlers.
int LoadBinaryFile (CScore& score, const juce::File& file, bool& keepsFile)
{
    keepsFile = true;
    auto& why = Files().lastError;
    char magic[4] {};
    {
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return kOpenMemory;
        if (in.read (magic, 4) != 4)
        {
            why = "the file is too short for a score";
            return kOpenUnknownType;
        }
    }
    // An older file of another program generation opens after the user's consent; its
    // reader's errors name the reason.
    const auto openAfterConsent = [&] (const char* question, int (*load) (CScore&, const juce::File&))
    {
        if (! Files().previewOpen && ! AskYesNo ("Warning", question))
            return (int) kOpenDeclined;
        try
        {
            return load (score, file);
        }
        catch (TError e)
        {
            if (why.isEmpty())
                why = e == kErrorLaterVersion ? juce::String ("the file needs a later version")
                                              : juce::String ("the file is damaged or cut short");
            throw;
        }
    };
    if (IsOldPcTag (magic))
    {
        // A version-2 file stays without a file.
        keepsFile = false;
        if (const int result = openAfterConsent ("Opening old version 2 files is not complete and only basic symbols can be read.\n\n"
                                                 "Do you wish to continue?",
                                                 LoadOldPcScore);
            result != kOpenOk)
            return result;
    }
    else if (std::memcmp (magic, "KRDC", 4) == 0)
    {
        // The reader holds the old-Mac reading flag for its run.
        if (const int result = openAfterConsent ("Opening old Mac files is not complete and only basic symbols can be read.\n"
                                                 "Kantorel may even crash!",
                                                 LoadOldMacScore);
            result != kOpenOk)
            return result;
    }
    else if (std::memcmp (magic, "KRSC", 4) != 0)
    {
        why = "the first chunk \"" + juce::String (magic, 4) + "\" is not one of a score";
        return kOpenUnknownType;
    }
    else
    {
        CChunkReader reader (file);
        try
        {
            LoadBinaryScore (score, reader);
        }
        catch (TError e)
        {
            if (why.isEmpty())
                why = e == kErrorLaterVersion ? juce::String ("the file needs a later version")
                                              : "the file is damaged near byte " + juce::String (reader.GetPosition());
            throw;
        }
    }
    if (const auto check = score.CheckStructure(); check.failed())
    {
        why = check.getErrorMessage();
        return kOpenDamaged;
    }
    score.Update (TScoreUpdate::Numbers());
    return kOpenOk;
}
} // namespace

int CScoreFile::Open (CScore& score, const juce::File& file)
{
    auto& files = Files();
    files.lastError = {};
    const auto path = file.getFullPathName();
    // Nothing at the path, or a folder: no file. A file whose bytes cannot be read: the
    // result of a file that could not be read into memory.
    if (path.isEmpty() || ! file.existsAsFile())
        return kOpenNoFile;
    if (! CanReadFirstByte (file))
        return kOpenMemory;

    int result = kOpenOk;
    bool threw = false;
    const auto videoBefore = GetVideoPath();
    try
    {
        LegacyRead().openError = 0;
        if (ExtIs (file, { "kxml", "kntx", "twbx" }))
        {
            result = LoadXml (score, file);
            if (result == kOpenOk)
                score.SetFile (file.withFileExtension (files.nativeExtension));
        }
        else if (ExtIs (file, { "xml", "musicxml", "mxl" }) && MusicXmlImporter())
            result = MusicXmlImporter() (score, file);
        else if (ExtIs (file, { "mid", "midi", "kar" }) && MidiFileImporter())
            result = MidiFileImporter() (score, file);
        else if (ExtIs (file, { "knt", "twb" }))
        {
            bool keepsFile = true;
            result = LoadBinaryFile (score, file, keepsFile);
            if (result == kOpenOk && keepsFile)
                score.SetFile (file.withFileExtension (files.nativeExtension));
        }
        else if (ExtIs (file, { "mid", "xml", "musicxml", "mxl" }))
        {
            files.lastError = "no reader for this kind of file is built in";
            result = kOpenUnknownType;
        }
        else
            result = kOpenUnknownType;
    }
    catch (TError e)
    {
        threw = true;
        result = LegacyRead().openError != 0 ? LegacyRead().openError : (int) e;
    }
    catch (const std::bad_alloc&)
    {
        threw = true;
        result = kOpenMemory;
    }
    catch (const std::exception& e)
    {
        threw = true;
        // A fault of ours: the user sees the file refused, the tally keeps the finding.
        ++files.readerFaults;
        files.lastError = juce::String ("the reader failed: ") + e.what();
        result = LegacyRead().openError != 0 ? LegacyRead().openError : kOpenUnknownType;
    }
    catch (...)
    {
        threw = true;
        ++files.readerFaults;
        files.lastError = "the reader failed";
        result = LegacyRead().openError != 0 ? LegacyRead().openError : kOpenUnknownType;
    }
    // A failed read never passes for a read one.
    if (threw && result == kOpenOk)
        result = kOpenUnknownType;
    if (result != kOpenOk)
    {
        if (files.lastError.isEmpty() && file.getSize() == 0)
            files.lastError = "the file is empty";
        score.FreeContents(); // the caller discards it; nothing half-read stays behind
        score.FreeFileLists();
        if (GetVideoPath() != videoBefore)
            CloseVideo(); // a video this read opened goes with the document
        return result;
    }

    if (! files.previewOpen)
        file.setLastAccessTime (juce::Time::getCurrentTime());
    if (score.GetToolPanelState() == nullptr && Settings().toolPanelState != nullptr)
    {
        auto state = XmlTree::Make ("ToolPanel");
        if (CopyToolPanelState (*state))
            score.SetToolPanelState (std::move (state));
    }
    if (! files.previewOpen)
    {
        score.SetNextTrackIdPastTracks();
    }
    // The file's pages and systems stay as they were stored; each is laid out again.
    score.Update (TScoreUpdate::Only (TScoreUpdate::kSystems));
    score.GetCurrentPos().zoom = score.IsScrollView() ? score.GetScrollZoom() : score.GetPageZoom();
    score.GetCurrentPos().track = 0;
    score.GetCurrentPos().bar = 0;
    return kOpenOk;
}
} // namespace kantorel
