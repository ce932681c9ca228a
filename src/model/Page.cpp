/*
 * Sets up a page as a run of systems in its score, saves and loads it, and expands the codes in
 * header and footer text. The page holds only a start index and a count, so its systems are looked
 * up through the score pointer. Init and ReadLegacy set that pointer; ReadXml leaves it as it is,
 * and GetFirstLine answers null while it is unset.
 */
#include "model/Page.h"

#include "model/Score.h"
#include "util/Xml.h"

namespace kantorel
{
void CPage::Init (CScore* owner, int newIndex, int top, int lines)
{
    // The assignment below resets the whole object, so head is saved first and put back; the
    // arguments are stored only afterwards.
    const auto keepHead = head;
    *this = CPage{};
    head = keepHead;
    score = owner;
    index = (int16_t) newIndex;
    topLine = (int16_t) top;
    numLines = (int16_t) lines;
}

CLine* CPage::GetFirstLine() const
{
    if (score == nullptr)
        return nullptr;
    if (score->IsScrollView())
        return &score->GetScrollLine();
    if (numLines <= 0)
        return nullptr;
    return score->GetLines().GetAt (topLine);
}

void CPage::WriteXml (XmlOut& parent) const
{
    auto* e = parent.createNewChildElement ("Page");
    CArrayItem::WriteXml (*e);
    e->setAttribute ("topLine", topLine);
    e->setAttribute ("numLines", numLines);
    e->setAttribute ("barsPerLine", barsPerLine);
    e->setAttribute ("linesPerPage", linesPerPage);
    e->setAttribute ("isBlank", isBlank != 0 ? 1 : 0);
}

void CPage::ReadXml (const XmlNode& e)
{
    CArrayItem::ReadXml (e);
    XmlReadNumber (e, "topLine", topLine, 0, INT16_MAX);
    XmlReadNumber (e, "numLines", numLines, 0, INT16_MAX);
    XmlReadNumber (e, "barsPerLine", barsPerLine, INT16_MIN, INT16_MAX);
    XmlReadNumber (e, "linesPerPage", linesPerPage, INT16_MIN, INT16_MAX);
    bool blank = isBlank != 0;
    XmlReadFlag (e, "isBlank", blank);
    isBlank = blank ? 1 : 0;
    pageObject = nullptr;
}

void CPage::ReadLegacy (CScore& owner, CChunkReader& reader)
{
    // Passing the page's own index keeps it through the reset, and reserved entries 3 and 4 stay 0
    // because only three are read.
    Init (&owner, index, 0, 0);
    if (! reader.OpenChunk ("PAGE"))
        ThrowLegacyError (kErrorFormat);
    topLine = reader.ReadShort();
    numLines = reader.ReadShort();
    reader.Skip (2 * 2);
    for (int i = 0; i < 3; ++i)
        reserved[i] = (int16_t) reader.ReadScaledShort();
    barsPerLine = reader.ReadShort();
    linesPerPage = reader.ReadShort();
    isBlank = 0;
    reader.EndChunk();
}

juce::String ExpandHeaderCodes (const juce::String& text, int pageNumber, int pageCount, const juce::String& date,
                                const juce::String& time)
{
    juce::String out;
    for (int i = 0; i < text.length(); ++i)
    {
        // A '#' at the end of the text or before another character is copied as it stands. On page
        // 3 of 12, "#P/#L #X" becomes "3/12 #X".
        if (text[i] == '#' && i + 1 < text.length())
        {
            const auto code = text[i + 1];
            if (code == 'P')
            {
                out << pageNumber;
                ++i;
                continue;
            }
            if (code == 'L')
            {
                out << pageCount;
                ++i;
                continue;
            }
            if (code == 'D')
            {
                out << date;
                ++i;
                continue;
            }
            if (code == 'T')
            {
                out << time;
                ++i;
                continue;
            }
        }
        out << juce::String::charToString (text[i]);
    }
    return out;
}
} // namespace kantorel
