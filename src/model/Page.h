#pragma once
// One page of a score: a run of consecutive systems and where its texts stand, with its
// "Page" element; and the text codes of headers and footers.

#include "items/DrawContext.h"
#include "items/ItemTypes.h"
#include "model/ArrayItem.h"
#include "util/Xml.h"

namespace kantorel
{
class CArtist;
class CLine;

class CPage : public CArrayItem
{
public:
    static constexpr int kType = ItemType::kPage;
    static constexpr int kSize = 200;

    CPage() : CArrayItem (kType, kSize) {}

    void Init (CScore* score, int index, int topLine, int numLines);
    bool AssignTo (CPage& target) const { return AssignKeepingPlace (*this, target); }
    void FreeOwned() {}

    // The page's first system (the scroll view's system in scroll view); null when the
    // page has no systems or they lie outside the document's systems.
    CLine* GetFirstLine() const;

    // Vertical layout of the page (PageLayout.cpp).
    void Relayout();
    // The lowest the first system's top line may start on this page (page units below
    // the top margin) so that the title blocks above it clear it and each other; 0 when
    // no title block is shown on the page.
    int GetTitleClearance() const;
    int GetFooterHeight() const;
    int GetCopyrightHeight() const;
    int GetVisibleStaffCount() const;
    int GetUsableHeight() const;
    // Reserved heights (footers, copyright) at the score size, in page units.
    int GetReservedHeight() const;
    void JustifyVertically();
    void ResetAndJustify();
    void SetVerticalScale (int overflow);
    // Moves apart the staves whose items meet, from a fresh layout, then scales the page
    // down by what overflows it.
    void AutoSpaceStaves();

    // Where a header or footer (entry 0..3) and a title-page block (0..3) of the page
    // stand, in drawing units, empty when it does not show: computed from the document's
    // texts, fonts and zoom with the current renderer's metrics, so that drawing, hit
    // tests and the staff layout agree whatever was drawn before (PageDrawing.cpp).
    // withPlaceholder: an empty text on screen answers its placeholder's rectangle, as the
    // hit tests do (a double click there fills it).
    TRect GetHeaderRect (int entry, bool withPlaceholder = false) const;
    TRect GetTitleBlockRect (int block, bool withPlaceholder = false) const;
    // The part name of a part document on this page (empty in a full score, on a later
    // page unless it shows on all pages, and without text).
    TRect GetPartTitleRect() const;

    // Hit tests on the texts (never in the scroll view): the index of the title-page
    // block (0..3) or of the header or footer (0..3) under the point, or -1. With
    // placeholders, an empty one is hit where its placeholder shows.
    int HitTestTitleBlock (juce::Point<int> p, bool placeholders = true) const;
    int HitTestHeaderFooter (juce::Point<int> p, bool placeholders = true) const;
    bool HitTestPartTitle (juce::Point<int> p) const;

    // Appends a "Page" child to the parent.
    void WriteXml (XmlOut& parent) const;
    void ReadXml (const XmlNode& element);
    // Older files: the page body is read by the native-files reader; here the page gets
    // its defaults.
    void ReadLegacy (CScore& score, CChunkReader& reader);

    // Draws the page through the renderer: its texts, systems and measures in the area
    // being repainted, with the view's options (the screen's without a view)
    // (PageDrawing.cpp).
    void Draw (CArtist& artist, const TDrawContext& view = {});

    // Drawing (PageDrawing.cpp), in drawing units.
    juce::Rectangle<int> GetContentRect() const;
    // The band for the chord-frame legend below the Title block, in drawing
    // units: an odd number of 600-unit columns centred in the printable width, two height
    // units high. Returns the height unit in page units (900 for chord size 1, else 720,
    // a quarter more with large chords).
    int GetChordFrameArea (juce::Rectangle<int>& out, int sizeIndex) const;
    void DrawMargins (CArtist& artist);
    void DrawPageTexts (CArtist& artist, const TDrawContext& view = {});
    void DrawHeader (CArtist& artist, int entry);
    void DrawTitleBlock (CArtist& artist, int block);
    void DrawSeparator (CArtist& artist, CLine& previous, CLine& line, bool printing);

private:
    // Lays out a header or footer through the renderer and, with draw, draws it; returns
    // its rectangle and, for a centred footer, its text size in centredFooterSize.
    // withPlaceholder: an empty entry answers the rectangle of its on-screen placeholder.
    TRect PlaceHeader (CArtist& artist, int entry, bool draw, float& centredFooterSize,
                       bool withPlaceholder = false) const;
    // The text size of the centred footer that the Copyright block stands above, 0 when
    // none shows.
    float FooterTextHeight (CArtist& artist) const;
    // Lays out a title block (and with draw, draws it) below the Title block's rectangle
    // and above the footer of that text size; returns its rectangle.
    // stack: the Instructions and Composer blocks, when their lines would meet side by
    // side, are stacked (Composer above) around their common anchor.
    // withPlaceholder: as for PlaceHeader.
    TRect PlaceTitleBlock (CArtist& artist, int block, bool draw, const TRect& title, float footerHeight,
                           bool stack = true, bool withPlaceholder = false) const;
    // True when the Instructions and Composer blocks, each placed on its own, meet.
    bool TitleBlocksMeet (CArtist& artist, const TRect& title) const;
    // Lays out the part name (and with draw, draws it); returns its rectangle.
    TRect PlacePartTitle (CArtist& artist, bool draw) const;

public:
    int16_t topLine = 0;
    int16_t numLines = 0;
    int16_t reserved[5]{};
    int16_t barsPerLine = 0;
    int16_t linesPerPage = 0;
    uint8_t isBlank = 0;
    uint8_t spare = 0;
    int16_t reserved2 = 0;
    CScore* score = nullptr;          // not owned
    const void* pageObject = nullptr; // drawn last on the page; not owned
};

class CPageArray : public CArray<CPage>
{
};

// The text of a header or footer with its codes replaced: "#P" the page number, "#L" the
// number of pages, "#D" and "#T" the date and time given. Replaced text is not scanned
// again, so a page text holding "#P" cannot loop.
juce::String ExpandHeaderCodes (const juce::String& text, int pageNumber, int pageCount, const juce::String& date,
                                const juce::String& time);
} // namespace kantorel
