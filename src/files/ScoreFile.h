#pragma once
// The container of native score files: ".kntx" (one zlib stream) and ".kxml" (plain
// UTF-8 XML), read into a "Score" element tree and written through a temporary file.

#include "platform/LargeBlock.h"
#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <memory>
#include <string_view>

namespace juce
{
class Image;
}

namespace kantorel
{
class CScore;

// Opening and saving a score's file: the native reader and writer, and the routes to the
// imports by the file's extension. Open results are the codes of files/OpenResult.h;
// each failure leaves its reason in the file state's lastError.
class CScoreFile
{
public:
    // Reads the file into the score by its extension; on a failure the score is emptied.
    static int Open (CScore& score, const juce::File& file);
    // Whether the native file can be read by this version (only its root is parsed).
    static int ProbeXmlVersion (const juce::File& file);
    static int LoadXml (CScore& score, const juce::File& file);
    // Writes the compressed form through a temporary file beside the target; the failure
    // leaves the target as it was and the document marked changed.
    static juce::Result SaveXml (CScore& score, const juce::String& path);
};

// Limits on what a file may make the reader allocate or recurse into.
constexpr int64_t kMaxScoreFileBytes = int64_t (512) << 20;
constexpr int64_t kMaxScoreTextBytes = int64_t (1) << 30;
constexpr int kMaxXmlDepth = 64;

// The bytes of a text in one buffer with room for a terminating zero, as the in-place
// parse takes them.
struct TextBuffer
{
    platform::LargeBlock data;
    size_t size = 0;
    size_t capacity = 0;
    // Appends, growing the buffer; false (nothing appended) past `limit` bytes.
    bool Append (const void* bytes, size_t count, int64_t limit);
    std::string_view View() const { return { data.get(), size }; }
};

// Inflates a whole zlib stream (nothing after it) as it is read; false for a stream that
// is damaged, truncated, followed by other bytes or larger than the limit.
bool InflateZlib (juce::InputStream& in, TextBuffer& out, juce::String& why, int64_t limit = kMaxScoreTextBytes);
bool InflateZlib (const void* data, size_t size, juce::MemoryBlock& out, juce::String& why);
// Deflates into a zlib stream (level 9, window 15 bits, memory level 8) as the bytes
// come: Add the pieces, then Finish.
class ZlibDeflater
{
public:
    explicit ZlibDeflater (juce::OutputStream& out);
    ~ZlibDeflater();
    bool Add (const void* data, size_t size);
    bool Finish();

private:
    bool Run (const void* data, size_t size, int flush);
    juce::OutputStream& out;
    struct State;
    std::unique_ptr<State> state;
};
bool DeflateZlib (const void* data, size_t size, juce::OutputStream& out);

// The text of a score file by its extension ("kntx"/"twbx" inflated while it is read,
// "kxml"/"txml" as it is) after a check of the container's first bytes, with the older
// ossia attribute names mended. Returns an open result.
int ReadScoreFileBytes (const juce::File& file, TextBuffer& text);
int ReadScoreFileText (const juce::File& file, juce::String& text);
// Checks that the text is one well-formed element tree (tags named and closed in order,
// comments, CDATA and processing instructions terminated, processing instructions only
// outside the root, nothing but white space outside the root) nesting at most maxDepth
// deep; false with the reason otherwise.
bool CheckXmlStructure (std::string_view text, int maxDepth, juce::String& why);
bool CheckXmlStructure (const juce::String& text, int maxDepth, juce::String& why);
inline bool CheckXmlStructure (const char* text, int maxDepth, juce::String& why)
{
    return CheckXmlStructure (std::string_view (text), maxDepth, why);
}
// Parses the text: only the root's start tag when outerOnly. Null for a text that is not
// XML or nests deeper than kMaxXmlDepth.
XmlTreePtr ParseScoreText (std::string_view text, bool outerOnly);
XmlTreePtr ParseScoreText (const juce::String& text, bool outerOnly);

// The plain text form: declaration, CRLF CRLF, the element, CRLF.
constexpr XmlTextFormat kScoreTextFormat { true, "\r\n", 60 };
juce::String ScoreElementToText (const XmlNode& root);
// The file-system steps of a save: the default makes real files; FileState::saveOutput
// replaces them (tests fail each step with it).
class CSaveOutput
{
public:
    virtual ~CSaveOutput() = default;
    // The stream onto the new temporary file; null, with the reason, when it cannot be made.
    virtual std::unique_ptr<juce::OutputStream> OpenTemp (const juce::File& temp, juce::String& why);
    // Gives the new file the mode and owner of the file it replaces; false with the reason.
    virtual bool KeepIdentity (juce::OutputStream& out, const juce::File& target, juce::String& why);
    // Why the stream's last write failed: the system's reason ("write failed" when the
    // stream does not say).
    virtual juce::String WriteError (juce::OutputStream& out);
    // Writes out what the stream holds and makes it durable; false with the reason.
    virtual bool Flush (juce::OutputStream& out, juce::String& why);
    // Puts the closed temporary file in the target's place; false with the reason.
    virtual bool Rename (const juce::File& temp, const juce::File& target, juce::String& why);
};

// Writes the bytes to a temporary file beside the target, flushes it and renames it over
// the target; a failure at any step leaves the target as it was and no temporary file.
// A target that is a symbolic link is written through: the file the link names is
// replaced, keeping its mode and (where this user may) its owner, and the link stays.
juce::Result WriteFileAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);
// The version text "major.minor" as major x 256 + minor, computed without wrapping.
int64_t ParseFileVersion (const juce::String& text);
juce::String FileVersionText (int version);
// The memory-block text form of bytes ("size.chars", six bits a character): false, and
// nothing allocated, when the size is not digits or disagrees with the characters.
bool DecodeBase64Block (const juce::String& text, juce::MemoryBlock& out);
// The picture of image bytes in a format the framework reads; an invalid image for bytes
// that are not one, or whose size passes the limits of a score's pictures.
juce::Image DecodeImageBytes (const juce::MemoryBlock& data);
} // namespace kantorel
