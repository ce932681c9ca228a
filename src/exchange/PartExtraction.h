#pragma once
// Part extraction: the document of one part of a full score's part list, a new score
// holding one track per entry of the part (a copy of the full score's track whose
// identity the entry names, keeping the voice the entry selects), the full score's
// measures, and the part's page, engraver and note-spacing settings, laid out.
//
// The part documents of a full score are owned by a CPartDocuments that the owner of the
// full score keeps beside it. Replacing or freeing a part document that is shown shows
// the full score first, so that no shown pointer is left to a deleted document.

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace kantorel
{
class CScore;
struct TPartInfo;

class CPartDocuments
{
public:
    CPartDocuments() = default;
    ~CPartDocuments();
    CPartDocuments (const CPartDocuments&) = delete;
    CPartDocuments& operator= (const CPartDocuments&) = delete;

    // The document of the part, null when it has none.
    CScore* Get (int part) const;
    // Deletes the part's document (the full score is shown instead when it was shown).
    void Remove (int part);
    // Deletes every part document.
    void Free();

private:
    friend bool ExtractParts (CScore& full, CPartDocuments& documents, int part);
    void Store (int part, std::unique_ptr<CScore> document);
    std::vector<std::unique_ptr<CScore>> documents;
};

// Builds the document of the part of the full score's part list and stores it (an
// earlier one is replaced). False when the part does not exist, none of its entries
// names a track of the full score, or a copy fails: the part then has no document. The
// program's engraver settings are the same afterwards as before.
bool ExtractParts (CScore& full, CPartDocuments& documents, int part);

// Gives a part's document the page, size, engraver, note-spacing and breaking settings
// of its record (extraction lays the document out after; a caller with a document laid
// out already lays it out again).
void TakePartLayout (CScore& doc, const TPartInfo& part);

// Shows the part's document, extracting it first when it has none; on failure the full
// score stays (or becomes) the shown one, with no part shown.
bool ShowPart (CScore& full, CPartDocuments& documents, int part);

// The names of the tracks of a part from the part's name: a line feed, "&", "," or a
// backslash ends a name (trailing blanks removed); after "," or "&" the next name starts
// from the one before without its last character, after a line feed or backslash from
// nothing. What is left at the end names every remaining track.
std::vector<juce::String> PartTrackNames (const juce::String& partName, int trackCount);
} // namespace kantorel
