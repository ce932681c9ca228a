// Title-page blocks, headers and footers: their lines and texts (128-byte fields: at most
// 127 bytes of UTF-8, never a partial character) and their "TitlePage" children.

#include "files/TitlePage.h"
#include "util/TextFunctions.h"
#include "settings/ChunkReader.h"
#include "util/Xml.h"
#include "settings/FontTable.h"
#include "model/Score.h"

namespace kantorel
{
namespace
{
constexpr int kFieldBytes = 128;

// Backs up from the cut to the start of a character. With a two-byte character in bytes 126 and
// 127, n starts at 127 on a continuation byte, steps back to 126, and the character is dropped
// whole, leaving 126 bytes. Texts under 128 bytes come back unchanged.
juce::String Fit (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    size_t n = std::strlen (utf8);
    if (n < (size_t) kFieldBytes)
        return text;
    n = kFieldBytes - 1;
    while (n > 0 && (((unsigned char) utf8[n]) & 0xC0) == 0x80)
        --n;
    return juce::String::fromUTF8 (utf8, (int) n);
}

juce::StringArray Lines (const juce::String& text)
{
    // The result has four entries whatever the text holds, so GetLine and SetLine can index 0 to 3
    // without a size check.
    juce::StringArray lines;
    lines.addLines (text);
    while (lines.size() < 4)
        lines.add ({});
    lines.removeRange (4, lines.size());
    return lines;
}
// A counted text of a "TITL" chunk: at most 127 bytes are kept, the rest of the count
// skipped. Older texts are Latin-1; bytes that are not UTF-8 are taken as Latin-1 too.
juce::String ReadChunkText (CChunkReader& reader, int count, bool latin1)
{
    char field[kFieldBytes] = {};
    // A negative count keeps nothing and skips nothing. A count of 200 reads 127 bytes and skips
    // 73, which leaves the reader at the font that follows the text.
    const int keep = std::clamp (count, 0, kFieldBytes - 1);
    if (keep > 0 && ! reader.ReadBytes (field, keep))
        std::memset (field, 0, sizeof field);
    if (count > keep)
        reader.Skip (count - keep);
    const auto n = (int) strnlen (field, kFieldBytes);
    // Latin-1 bytes from 0x80 up take two bytes in UTF-8, so the length is measured again after
    // the conversion instead of reusing n.
    if (latin1 || ! juce::CharPointer_UTF8::isValidString (field, n))
        Latin1ToUtf8 (field, kFieldBytes);
    return Fit (juce::String::fromUTF8 (field, (int) strnlen (field, kFieldBytes)));
}
} // namespace

void TTitleBlock::ReadChunk (CChunkReader& reader)
{
    reader.ExpectChunk ("TITL"); // a missing tag is not reported: the bytes are read as they are
    const int version = reader.GetFileVersion();
    allPages = reader.ReadByte() != 0;
    const int placement = reader.ReadUByte();
    reader.Skip (2);
    xOffset = reader.ReadScaledShort();
    yOffset = reader.ReadScaledShort();
    // The stored offset has to be read before it is dropped, or the fields after it would be read
    // from the wrong place.
    if (version < 0x500 && placement == 3)
        yOffset = 0;
    text = {};
    for (int line = 0; line < 4; ++line)
    {
        const int count = reader.ReadShort();
        SetLine (line, ReadChunkText (reader, count, version < 0x500));
        reader.ReadFont (fonts[line]);
    }
    reader.EndChunk();
    if (version < 0x400)
        allPages = false;
}

void THeaderItem::ReadChunk (CChunkReader& reader)
{
    reader.ExpectChunk ("TITL");
    reader.Skip (2);
    justification = reader.ReadShort();
    xOffset = reader.ReadScaledShort();
    yOffset = reader.ReadScaledShort();
    allPages = reader.ReadShort() != 0;
    startingPage = reader.ReadShort();
    pageOffset = reader.ReadShort();
    const int count = reader.ReadShort();
    // Header text is taken as Latin-1 in files of every version, unlike the title lines.
    // ReadChunkText has already cut it to the field, so it is stored without SetText.
    text = ReadChunkText (reader, count, true);
    reader.ReadFont (font);
    reader.EndChunk();
}

void CTitleChunkReader::ReadTitleChunks (CChunkReader& reader)
{
    for (int b = 0; b < 4; ++b)
    {
        // The chunk is read into a copy taken from the score, so what ReadChunk leaves alone keeps
        // the score's value when the copy is set back.
        auto block = score.GetTitleBlock (b);
        block.ReadChunk (reader);
        score.SetTitleBlock (b, block);
    }
    for (int h = 0; h < 4; ++h)
    {
        auto header = score.GetHeaderItem (h);
        header.ReadChunk (reader);
        score.SetHeaderItem (h, header);
    }
}

juce::String TTitleBlock::GetLine (int line) const
{
    return line >= 0 && line < 4 ? Lines (text)[line] : juce::String();
}

void TTitleBlock::SetLine (int line, const juce::String& lineText)
{
    if (line < 0 || line >= 4)
        return;
    auto lines = Lines (text);
    // Anything from the first line break on is dropped, as a break inside the text would push the
    // lines after it down by one.
    lines.set (line, Fit (lineText.upToFirstOccurrenceOf ("\n", false, false).upToFirstOccurrenceOf ("\r", false, false)));
    while (lines.size() > 0 && lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);
    text = lines.joinIntoString ("\n");
}

void TTitleBlock::SetLines (int first, const juce::String& lines)
{
    if (first < 0 || first >= 4)
        return;
    // An empty text splits into no lines at all and would change nothing, so it is handled apart
    // to clear the first line.
    if (lines.isEmpty())
    {
        SetLine (first, {});
        return;
    }
    juce::StringArray split;
    split.addLines (lines);
    for (int i = 0; i < split.size() && first + i < 4; ++i)
        SetLine (first + i, split[i]);
}

void TTitleBlock::WriteXml (XmlOut& e) const
{
    XmlSetFlag (e, "allPages", allPages);
    XmlSetNumber (e, "xOffset", xOffset);
    XmlSetNumber (e, "yOffset", yOffset);
    for (int k = 1; k <= 4; ++k)
    {
        e.setAttribute ("line-" + juce::String (k), GetLine (k - 1));
        XmlSetFontAttribute (e, juce::Identifier ("font-" + juce::String (k)), fonts[k - 1]);
    }
}

void TTitleBlock::ReadXml (const XmlNode& e)
{
    XmlReadFlag (e, "allPages", allPages);
    XmlReadField (e, "xOffset", xOffset);
    XmlReadField (e, "yOffset", yOffset);
    for (int k = 1; k <= 4; ++k)
    {
        // A missing line attribute reads as an empty text and so clears that line.
        SetLines (k - 1, e.getStringAttribute ("line-" + juce::String (k)));
        XmlGetFontAttribute (e, juce::Identifier ("font-" + juce::String (k)), fonts[k - 1]);
    }
}

void THeaderItem::SetText (const juce::String& t)
{
    text = Fit (t);
}

void THeaderItem::WriteXml (XmlOut& e) const
{
    XmlSetFlag (e, "allPages", allPages);
    XmlSetNumber (e, "xOffset", xOffset);
    XmlSetNumber (e, "yOffset", yOffset);
    XmlSetNumber (e, "justification", justification);
    XmlSetNumber (e, "startingPage", startingPage);
    XmlSetNumber (e, "pageOffset", pageOffset);
    e.setAttribute ("text", text);
    XmlSetFontAttribute (e, "font", font);
}

void THeaderItem::ReadXml (const XmlNode& e)
{
    XmlReadFlag (e, "allPages", allPages);
    XmlReadField (e, "xOffset", xOffset);
    XmlReadField (e, "yOffset", yOffset);
    XmlReadField (e, "justification", justification);
    XmlReadField (e, "startingPage", startingPage);
    XmlReadField (e, "pageOffset", pageOffset);
    SetText (e.getStringAttribute ("text"));
    XmlGetFontAttribute (e, "font", font);
}
} // namespace kantorel
