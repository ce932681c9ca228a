#include "files/ScoreFile.h"
#include "files/ImportServices.h"

#include "settings/ChunkReader.h"
#include "files/OpenResult.h"
#include "util/Xml.h"
#include "model/Score.h"
#include "files/PlaybackServices.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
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
        data.realloc (wanted);
        capacity = wanted;
    }
    std::memcpy (data.get() + size, bytes, count);
    size += count;
    return true;
}

bool InflateZlib (juce::InputStream& in, TextBuffer& out, juce::String& why, int64_t limit)
{
    z_stream zs {};
    if (inflateInit2 (&zs, 15) != Z_OK)
    {
        why = "the decompressor could not start";
        return false;
    }
    std::vector<uint8_t> input (1 << 16);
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
                out.data.realloc (wanted);
                out.capacity = wanted;
            }
            zs.next_out = (Bytef*) out.data.get() + out.size;
            zs.avail_out = (uInt) std::min<size_t> (out.capacity - out.size - 1, 1u << 30);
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
        out.data.free();
        out.size = out.capacity = 0;
    }
    return ok;
}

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

int ReadScoreFileBytes (const juce::File& file, TextBuffer& text)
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
        if (! InflateZlib (in, text, why))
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
        text.data.malloc (size + 1);
        text.capacity = size + 1;
        in.setPosition (0);
        if (size > 0 && in.read (text.data.get(), (int) size) != (int) size)
        {
            why = "the file could not be read";
            text = {};
            return kOpenUnknownType;
        }
        text.size = size;
        if (! in.isExhausted())
        {
            why = "the file could not be read";
            text = {};
            return kOpenUnknownType;
        }
    }
    // The parser steps by the lengths that lead bytes announce: bytes that are not UTF-8
    // would carry it past the end of the text.
    if (text.size > (size_t) std::numeric_limits<int>::max() || ! IsValidUtf8 (text.data.get(), text.size))
    {
        why = "the file is not UTF-8 text";
        text = {};
        return kOpenUnknownType;
    }
    text.size = FixOssiaAttributeNames (text.data.get(), text.size);
    // A stream of no text leaves no buffer: room for the terminator all the same.
    if (text.capacity < text.size + 1)
    {
        text.data.realloc (text.size + 1);
        text.capacity = text.size + 1;
    }
    text.data[text.size] = 0;
    return kOpenOk;
}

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

bool CheckXmlStructure (std::string_view t, int maxDepth, juce::String& why)
{
    const auto isNameStart = [] (unsigned char c) { return std::isalpha (c) || c == '_' || c == ':' || c >= 0x80; };
    const auto isNameChar = [&] (unsigned char c) { return isNameStart (c) || std::isdigit (c) || c == '-' || c == '.'; };
    std::vector<std::string_view> open;
    bool rootSeen = false;
    size_t i = 0;
    const auto fail = [&why] (const juce::String& what, size_t at) {
        why = "the file is not XML: " + what + " at byte " + juce::String ((int64_t) at);
        return false;
    };
    const auto skipTo = [&t, &i] (std::string_view end) {
        const auto at = t.find (end, i);
        if (at == std::string_view::npos)
            return false;
        i = at + end.size();
        return true;
    };
    while (i < t.size())
    {
        if (t[i] != '<')
        {
            if (open.empty() && ! std::isspace ((unsigned char) t[i]))
                return fail ("text outside the root element", i);
            ++i;
            continue;
        }
        const size_t start = i;
        if (t.compare (i, 4, "<!--") == 0)
        {
            i += 4;
            if (! skipTo ("-->"))
                return fail ("an unterminated comment", start);
        }
        else if (t.compare (i, 9, "<![CDATA[") == 0)
        {
            i += 9;
            if (open.empty() || ! skipTo ("]]>"))
                return fail ("a misplaced or unterminated CDATA section", start);
        }
        else if (t.compare (i, 2, "<?") == 0)
        {
            // The framework's parser loops forever over one followed by text in an element.
            if (! open.empty())
                return fail ("a processing instruction inside an element", start);
            i += 2;
            if (! skipTo ("?>"))
                return fail ("an unterminated processing instruction", start);
        }
        else if (t.compare (i, 2, "<!") == 0)
        {
            // A DOCTYPE before the root; nothing it names is fetched or expanded.
            i = open.empty() && ! rootSeen ? DeclarationEnd (t, i) : std::string_view::npos;
            if (i == std::string_view::npos)
                return fail ("a misplaced declaration", start);
        }
        else if (t.compare (i, 2, "</") == 0)
        {
            i += 2;
            const size_t nameStart = i;
            while (i < t.size() && isNameChar ((unsigned char) t[i]))
                ++i;
            const auto name = t.substr (nameStart, i - nameStart);
            while (i < t.size() && std::isspace ((unsigned char) t[i]))
                ++i;
            if (open.empty() || open.back() != name || i >= t.size() || t[i] != '>')
                return fail ("a close tag that matches no open tag", start);
            ++i;
            open.pop_back();
        }
        else
        {
            ++i;
            if (i >= t.size() || ! isNameStart ((unsigned char) t[i]))
                return fail ("a tag without a name", start);
            if (open.empty() && rootSeen)
                return fail ("a second root element", start);
            const size_t nameStart = i;
            while (i < t.size() && isNameChar ((unsigned char) t[i]))
                ++i;
            const auto name = t.substr (nameStart, i - nameStart);
            bool closed = false, selfClosing = false;
            char quote = 0;
            while (i < t.size())
            {
                const char c = t[i++];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                    else if (c == '<')
                        return fail ("a \"<\" inside an attribute value", i - 1);
                }
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                {
                    closed = true;
                    selfClosing = t[i - 2] == '/';
                    break;
                }
                else if (c == '<')
                    return fail ("a \"<\" inside a tag", i - 1);
            }
            if (! closed)
                return fail ("an unterminated tag", start);
            rootSeen = true;
            if (! selfClosing)
            {
                open.push_back (name);
                if ((int) open.size() > maxDepth)
                {
                    why = "the XML nests deeper than a score does";
                    return false;
                }
            }
        }
    }
    if (! open.empty() || ! rootSeen)
        return fail (rootSeen ? "elements that are never closed" : "no element", t.size());
    return true;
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
    auto out = std::make_unique<juce::FileOutputStream> (temp, 16384);
    if (out->openedOk())
        return out;
    why = out->getStatus().getErrorMessage();
    return nullptr;
}

juce::String CSaveOutput::WriteError (juce::OutputStream& out)
{
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (&out); file != nullptr && file->getStatus().failed())
        return file->getStatus().getErrorMessage();
    return "write failed";
}

bool CSaveOutput::Flush (juce::OutputStream& out, juce::String& why)
{
    out.flush(); // a file stream also syncs the file to the disk
    if (auto* file = dynamic_cast<juce::FileOutputStream*> (&out); file != nullptr && file->getStatus().failed())
    {
        why = file->getStatus().getErrorMessage();
        return false;
    }
    return true;
}

bool CSaveOutput::Rename (const juce::File& temp, const juce::File& target, juce::String& why)
{
    if (std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;
    why = std::strerror (errno);
    return false;
}

juce::Result WriteFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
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

int CScore::ProbeXmlVersion (const juce::File& file)
{
    TextBuffer text;
    if (const int r = ReadScoreFileBytes (file, text); r != kOpenOk)
        return r == kOpenNoFile ? kOpenUnknownType : r;
    auto root = ParseScoreText (text.View(), true);
    if (root == nullptr)
        return kOpenUnknownType;
    return ParseFileVersion (root->getStringAttribute ("minVersion")) > kFileVersion ? kOpenLaterVersion : kOpenOk;
}

int CScore::LoadXml (const juce::File& file)
{
    TextBuffer text;
    if (const int r = ReadScoreFileBytes (file, text); r != kOpenOk)
        return r == kOpenNoFile ? kOpenUnknownType : r;
    {
        auto outer = ParseScoreText (text.View(), true);
        if (outer == nullptr)
            return kOpenUnknownType;
        if (ParseFileVersion (outer->getStringAttribute ("minVersion")) > kFileVersion)
            return kOpenLaterVersion;
    }
    auto& why = Files().lastError;
    if (! CheckXmlStructure (text.View(), kMaxXmlDepth, why))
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
    if (const int r = ReadXmlFreeing (*root); r != kOpenOk)
        return r;
    tree.Reset(); // the model is built: the parse tree and its text go before layout
    if (const auto check = CheckStructure(); check.failed())
    {
        why = check.getErrorMessage();
        return kOpenDamaged;
    }
    version = (int16_t) kFileVersion;
    Renumber();
    return kOpenOk;
}

juce::Result CScore::SaveXml (const juce::String& path)
{
    auto& files = Files();
    files.saving = true;
    // The text goes to the compressor as it is written, without a tree: neither the tree
    // nor the whole text is ever in memory.
    const auto result = WriteFileAtomically (juce::File (path), [this] (juce::OutputStream& out) {
        ZlibDeflater deflater (out);
        XmlStreamOut text ("Score", [&deflater] (const char* d, size_t n) { return deflater.Add (d, n); },
                           kScoreTextFormat);
        WriteXml (text.Root());
        return text.Finish() && deflater.Finish();
    });
    if (result.wasOk())
        modified = modifiedSinceSave = false;
    else
        files.lastError = result.getErrorMessage();
    files.saving = false;
    return result;
}

// ----------------------------------------------------------------------------------------

void CScore::SetFile (const juce::File& file)
{
    filePath = file.getFullPathName();
    printName = file.getFileNameWithoutExtension();
}

juce::String CScore::GetDocName (juce::String name, int n) const
{
    if (filePath.isNotEmpty() && juce::File::isAbsolutePath (filePath) && juce::File (filePath).exists())
        return juce::File (filePath).getFileNameWithoutExtension();
    if (name.isNotEmpty())
        return name;
    name = "Untitled";
    if (n != -1)
        name << "-" << (n + 1);
    return name;
}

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
} // namespace

int CScore::Open (const juce::File& file)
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
            result = LoadXml (file);
            if (result == kOpenOk)
                SetFile (file.withFileExtension (files.nativeExtension));
        }
        else if (ExtIs (file, { "xml", "musicxml", "mxl" }) && MusicXmlImporter())
            result = MusicXmlImporter() (*this, file);
        else if (ExtIs (file, { "mid", "midi", "kar" }) && MidiFileImporter())
            result = MidiFileImporter() (*this, file);
        else if (ExtIs (file, { "knt", "twb", "mid", "xml", "musicxml", "mxl" }))
        {
            // The older binary readers, MIDI and MusicXML import route here once they exist.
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
        FreeContents(); // the caller discards it; nothing half-read stays behind
        FreeFileLists();
        if (GetVideoPath() != videoBefore)
            CloseVideo(); // a video this read opened goes with the document
        return result;
    }

    if (! files.previewOpen)
        file.setLastAccessTime (juce::Time::getCurrentTime());
    if (toolPanelState == nullptr && Settings().toolPanelState != nullptr)
    {
        auto state = XmlTree::Make ("ToolPanel");
        if (CopyToolPanelState (*state))
            toolPanelState = std::move (state);
    }
    if (! files.previewOpen)
    {
        nextTrackId = 0;
        for (const auto& t : tracks)
            if (t.uniqueId >= nextTrackId)
                nextTrackId = t.uniqueId + 1;
    }
    // The file's pages and systems stay as they were stored; each is laid out again.
    RelinkLayout();
    current.zoom = scrollView ? scrollZoom : zoomPct;
    current.track = 0;
    current.bar = 0;
    return kOpenOk;
}

// ----------------------------------------------------------------------------------------

bool CScore::InitNew (int trackCount_, int barCount, bool breakSystems)
{
    trackCount_ = std::clamp (trackCount_, 1, kMaxTracks);
    barCount = std::clamp (barCount, 1, 32767);
    const auto& eng = engraver;
    const int barsPerLine = std::max<int> (eng.barsPerLine, 1);
    const int maxLines = std::max<int> (eng.linesPerPage, 1);
    const int perPage = std::clamp (10 / trackCount_, 1, maxLines);
    int systems = std::max (1, barCount / barsPerLine);
    if (barCount > barsPerLine && barCount % barsPerLine != 0)
        ++systems;
    int pageCount = std::max (1, systems / perPage);
    if (systems > perPage && systems % perPage != 0)
        ++pageCount;

    FreeContents();
    FreeFileLists();
    trackCount = trackCount_;
    pages.Resize (pageCount);
    for (int i = 0; i < pageCount; ++i)
        pages[i].Init (this, i, i * perPage, i == pageCount - 1 ? systems - i * perPage : perPage);
    bars.Resize (barCount);
    for (int i = 0; i < barCount; ++i)
    {
        bars[i].Init (this);
        bars[i].SetIndex (i);
    }
    tracks.Resize (trackCount_);
    for (int t = 0; t < trackCount_; ++t)
    {
        tracks[t].Reset (this, t, barCount);
        tracks[t].uniqueId = t;
        for (int m = 0; m < barCount; ++m)
        {
            tracks[t].Cells()[m].track = t;
            tracks[t].Cells()[m].SetIndex (m);
        }
    }
    lines.Resize (systems);
    for (int i = 0; i < systems; ++i)
    {
        auto& line = lines[i];
        line.InitAt (this, i, i / perPage, trackCount_);
        line.firstBar = i * barsPerLine;
        line.numBars = i == systems - 1 ? barCount - i * barsPerLine : barsPerLine;
        line.numPhysicalBars = line.numBars;
        line.SetDistance (i == 0 ? 1800 : eng.systemSpace);
    }
    scrollLine.InitAt (this, 0, 0, trackCount_);
    scrollPage.Init (this, 0, 0, 1);
    RelinkLayout();
    Renumber();
    if (breakSystems)
    {
        BreakSystems (false);
        UpdateBarStates();
    }
    current.track = current.bar = current.line = current.page = 0;
    printName = "untitled";
    return true;
}
} // namespace kantorel
