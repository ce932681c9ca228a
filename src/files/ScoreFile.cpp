#include "files/ScoreFile.h"

#include "files/ChunkReader.h"
#include "files/OpenResult.h"
#include "files/XmlValues.h"
#include "model/Score.h"
#include "playback/PlaybackServices.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"

#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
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

bool InflateZlib (const void* data, size_t size, juce::MemoryBlock& out, juce::String& why)
{
    out.reset();
    z_stream zs {};
    if (inflateInit2 (&zs, 15) != Z_OK)
    {
        why = "the decompressor could not start";
        return false;
    }
    zs.next_in = (Bytef*) data;
    zs.avail_in = (uInt) std::min<size_t> (size, UINT32_MAX);
    std::vector<uint8_t> chunk (1 << 16);
    int rc = Z_OK;
    bool ok = true;
    while (rc != Z_STREAM_END)
    {
        zs.next_out = chunk.data();
        zs.avail_out = (uInt) chunk.size();
        rc = inflate (&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
        {
            why = rc == Z_BUF_ERROR ? "the compressed data ends early" : "the compressed data is damaged";
            ok = false;
            break;
        }
        const size_t produced = chunk.size() - zs.avail_out;
        if ((int64_t) out.getSize() + (int64_t) produced > kMaxScoreTextBytes)
        {
            why = "the compressed data inflates beyond the size limit";
            ok = false;
            break;
        }
        out.append (chunk.data(), produced);
        if (rc == Z_OK && zs.avail_in == 0 && produced == 0)
        {
            why = "the compressed data ends early";
            ok = false;
            break;
        }
    }
    if (ok && zs.avail_in != 0)
    {
        why = "bytes follow the compressed data";
        ok = false;
    }
    inflateEnd (&zs);
    if (! ok)
        out.reset();
    return ok;
}

bool DeflateZlib (const void* data, size_t size, juce::OutputStream& out)
{
    z_stream zs {};
    if (deflateInit2 (&zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    zs.next_in = (Bytef*) data;
    zs.avail_in = (uInt) size;
    std::vector<uint8_t> chunk (1 << 16);
    bool ok = true;
    int rc = Z_OK;
    while (ok && rc != Z_STREAM_END)
    {
        zs.next_out = chunk.data();
        zs.avail_out = (uInt) chunk.size();
        rc = deflate (&zs, Z_FINISH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            ok = false;
        else if (! out.write (chunk.data(), chunk.size() - zs.avail_out))
            ok = false;
    }
    deflateEnd (&zs);
    return ok;
}

int ReadScoreFileText (const juce::File& file, juce::String& text)
{
    auto& why = Files().lastError;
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
    juce::MemoryBlock raw;
    if (! file.loadFileAsData (raw))
    {
        why = "the file could not be read";
        return kOpenUnknownType;
    }
    if (compressed)
    {
        juce::MemoryBlock plain;
        if (! InflateZlib (raw.getData(), raw.getSize(), plain, why))
            return kOpenUnknownType;
        raw = std::move (plain);
    }
    // The parser steps by the lengths that lead bytes announce: bytes that are not UTF-8
    // would carry it past the end of the text.
    if (raw.getSize() > (size_t) std::numeric_limits<int>::max()
        || ! juce::CharPointer_UTF8::isValidString ((const char*) raw.getData(), (int) raw.getSize()))
    {
        why = "the file is not UTF-8 text";
        return kOpenUnknownType;
    }
    text = FixOssiaAttributeNames (juce::String::fromUTF8 ((const char*) raw.getData(), (int) raw.getSize()));
    return kOpenOk;
}

bool CheckXmlStructure (const juce::String& text, int maxDepth, juce::String& why)
{
    const std::string_view t (text.toRawUTF8(), text.getNumBytesAsUTF8());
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
            i += 2;
            if (! open.empty() || rootSeen || ! skipTo (">"))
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

std::unique_ptr<juce::XmlElement> ParseScoreText (const juce::String& text, bool outerOnly)
{
    // The framework's parser can take very long over some malformed texts: the whole
    // text is checked first.
    if (! outerOnly && ! CheckXmlStructure (text, kMaxXmlDepth, Files().lastError))
        return nullptr;
    juce::XmlDocument doc (text);
    auto root = doc.getDocumentElement (outerOnly);
    if (root == nullptr && Files().lastError.isEmpty())
        Files().lastError = "the file is not XML: " + doc.getLastParseError();
    return root;
}

juce::String ScoreElementToText (const juce::XmlElement& root)
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return root.toString (format);
}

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

int CScore::ProbeXmlVersion (const juce::File& file)
{
    juce::String text;
    if (const int r = ReadScoreFileText (file, text); r != kOpenOk)
        return r == kOpenNoFile ? kOpenUnknownType : r;
    auto root = ParseScoreText (text, true);
    if (root == nullptr)
        return kOpenUnknownType;
    return xmlvalues::ParseVersion (root->getStringAttribute ("minVersion")) > kFileVersion ? kOpenLaterVersion : kOpenOk;
}

int CScore::LoadXml (const juce::File& file)
{
    juce::String text;
    if (const int r = ReadScoreFileText (file, text); r != kOpenOk)
        return r == kOpenNoFile ? kOpenUnknownType : r;
    {
        auto outer = ParseScoreText (text, true);
        if (outer == nullptr)
            return kOpenUnknownType;
        if (xmlvalues::ParseVersion (outer->getStringAttribute ("minVersion")) > kFileVersion)
            return kOpenLaterVersion;
    }
    auto root = ParseScoreText (text, false);
    text = {};
    if (root == nullptr)
        return kOpenUnknownType;
    if (root->getTagName() != "Score")
    {
        Files().lastError = "the root element is \"" + root->getTagName() + "\", not \"Score\"";
        return kOpenUnknownType;
    }
    if (const int r = ReadXml (*root); r != kOpenOk)
        return r;
    root.reset();
    if (const auto check = CheckStructure(); check.failed())
    {
        Files().lastError = check.getErrorMessage();
        return kOpenDamaged;
    }
    version = (int16_t) kFileVersion;
    Settings().currentEngraver = engraver;
    Renumber();
    return kOpenOk;
}

juce::Result CScore::SaveXml (const juce::String& path)
{
    auto& files = Files();
    files.saving = true;
    juce::XmlElement root ("Score");
    WriteXml (root);
    const auto text = ScoreElementToText (root);
    const auto result = WriteFileAtomically (juce::File (path), [&text] (juce::OutputStream& out) {
        return DeflateZlib (text.toRawUTF8(), text.getNumBytesAsUTF8(), out);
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
        else if (ExtIs (file, { "knt", "twb", "mid", "xml", "mxl" }))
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
        auto state = std::make_unique<juce::XmlElement> ("ToolPanel");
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
    const auto& eng = Settings().currentEngraver;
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
