#pragma once
// An item context whose answers a test sets as plain values, for items tested outside a
// document. Install it with TItemContextScope.

#include "items/ItemContext.h"
#include "model/FontTable.h"

#include <functional>
#include <vector>

namespace kantorel::test
{
// The answers of the fake, as plain values (assign {} to reset them).
struct TFakeItemValues
{
    // ---- item families: lines, texts, chord symbols, pictures and page items
    int staffSpace = 8;
    int staffTopY = 100;
    int staffLeftX = 0;
    int staffLines = 5;
    int staffDistance = 80;
    bool staffVisible = true;
    int blackHeadWidth = 10;
    int clefKind = 0;
    int lowerPart = 0;
    int staffLineThickness = 1;
    int dynamicsLine = 600;
    int hairpinLine = 600;
    int currentKey = 0;
    int barIndex = 0;
    int barLeftX = 0;
    int barRightX = 1024;
    int slotAreaLeftX = 0;
    int slotAreaWidth = 1024;
    int beatLength = 480;
    int multiBarAmount = 1;
    int rightBarline = 1;
    bool lastBarOfScore = false;
    bool shortenLastMultiRest = false;
    int barNumberItemOffset = 0;
    bool firstBarOfSystem = false;
    bool firstSystemOfPage = true;
    int systemFirstBarX = 0;
    int systemRightX = 4000;
    int systemMaxSpacing = 0;
    bool onFirstVisibleStaff = true;
    int systemTopY = 100;
    int systemBottomY = 300;
    int countedNumber = 0;
    int barNumberOffset = 0;
    int barNumberHOffset = 0;
    int barNumberVOffset = 0;
    bool barHoldsBarNumber = true;
    int nearestBarNumberBar = 0;
    juce::Rectangle<int> chordFrameArea{600, 600, 9000, 1440};
    bool freeFramePlacement = false;
    bool scoreCurrent = false;
    bool partView = false;
    bool generatingPart = false;
    bool suppressPartOffsets = false;
    int barCount = 1;
    int trackCount = 1;
    int fontType = 0;
    int16_t textFamilyOfFontType = 0;
    TFontDesc barNumberFont{0, 10, 0, 0};
    TFontDesc endingFont{0, 12, 1, 0};
    TFontDesc lyricFont{0, 10, 0, 0};
    TFontDesc multiRestFont{0, 14, 1, 0};
    int multiRestPct = 90;
    int lineThicknessSetting = 16;
    int hyphenSpaces = 0;
    int timeCodePos = 0;
    bool timeCodeGrid = false;
    int timeCodeType = 0;
    int readingFileVersion = 0;
    int pageCount = 1;
    int pageWidth = 10200;
    int pageHeight = 13200;
    int leftMargin = 600;
    int rightMargin = 600;
    int topMargin = 600;
    int bottomMargin = 600;
    bool mirrorOddPages = false;
    float pageScale = 1.0f;
    int topMarginUnits = 0;
    int currentPageNumber = 0;
    int staffMiddleY = 116;
    int staffBottomY = 132;
    std::array<int16_t, 8> lyricOffsets{};
    std::array<int, 3> chordRows{-600, -900, -1200};
    TFontDesc dynamicsFont = FontTable().musicFont;
    TScoreChordSettings chord;
    std::vector<TImageEntry> images;
    std::function<int (int bars, int slot, int hOffset)> spanEndX;
    std::function<int (int bars)> barLength;
    std::function<int (int track, int voice)> volumeController;
    std::function<void (int command, int argument)> postCommand;
    std::function<bool (int slot, int verse, int& x)> findNextLyricX;
    std::function<bool (int slot, int n, TNoteAt& out)> findNoteAfter;
    std::function<int (const CBarItem& from, const CBarItem& to, CBarItem** out, int capacity)> itemsBetween;
};

class TFakeItemContext : public CItemContext, public TFakeItemValues
{
public:
    TFakeItemContext() = default;
    void Reset() { static_cast<TFakeItemValues&> (*this) = TFakeItemValues{}; }

    int StaffSpace() const override { return staffSpace; }
    int StaffTopY() const override { return staffTopY; }
    int StaffLeftX() const override { return staffLeftX; }
    int StaffLines() const override { return staffLines; }
    int StaffDistance() const override { return staffDistance; }
    bool StaffVisible() const override { return staffVisible; }
    int BlackHeadWidth() const override { return blackHeadWidth; }
    int ClefKind() const override { return clefKind; }
    int LowerPart() const override { return lowerPart; }
    int StaffLineThickness() const override { return staffLineThickness; }
    int DynamicsLine() const override { return dynamicsLine; }
    int HairpinLine() const override { return hairpinLine; }
    int CurrentKey() const override { return currentKey; }
    int BarIndex() const override { return barIndex; }
    int BarLeftX() const override { return barLeftX; }
    int BarRightX() const override { return barRightX; }
    int SlotAreaLeftX() const override { return slotAreaLeftX; }
    int SlotAreaWidth() const override { return slotAreaWidth; }
    int BeatLength() const override { return beatLength; }
    int MultiBarAmount() const override { return multiBarAmount; }
    int RightBarline() const override { return rightBarline; }
    bool LastBarOfScore() const override { return lastBarOfScore; }
    bool ShortenLastMultiRest() const override { return shortenLastMultiRest; }
    int BarNumberItemOffset() const override { return barNumberItemOffset; }
    bool FirstBarOfSystem() const override { return firstBarOfSystem; }
    bool FirstSystemOfPage() const override { return firstSystemOfPage; }
    int SystemFirstBarX() const override { return systemFirstBarX; }
    int SystemRightX() const override { return systemRightX; }
    int SystemMaxSpacing() const override { return systemMaxSpacing; }
    bool OnFirstVisibleStaff() const override { return onFirstVisibleStaff; }
    int SystemTopY() const override { return systemTopY; }
    int SystemBottomY() const override { return systemBottomY; }
    int CountedNumber() const override { return countedNumber; }
    int BarNumberOffset() const override { return barNumberOffset; }
    int BarNumberHOffset() const override { return barNumberHOffset; }
    int BarNumberVOffset() const override { return barNumberVOffset; }
    bool BarHoldsBarNumber() const override { return barHoldsBarNumber; }
    int NearestBarNumberBar() const override { return nearestBarNumberBar; }
    juce::Rectangle<int> ChordFrameArea() const override { return chordFrameArea; }
    bool FreeFramePlacement() const override { return freeFramePlacement; }
    bool ScoreCurrent() const override { return scoreCurrent; }
    bool PartView() const override { return partView; }
    bool GeneratingPart() const override { return generatingPart; }
    bool SuppressPartOffsets() const override { return suppressPartOffsets; }
    int BarCount() const override { return barCount; }
    int TrackCount() const override { return trackCount; }
    int FontType() const override { return fontType; }
    int16_t TextFamilyOfFontType() const override { return textFamilyOfFontType; }
    TFontDesc BarNumberFont() const override { return barNumberFont; }
    TFontDesc EndingFont() const override { return endingFont; }
    TFontDesc LyricFont() const override { return lyricFont; }
    TFontDesc MultiRestFont() const override { return multiRestFont; }
    int MultiRestPct() const override { return multiRestPct; }
    int LineThicknessSetting() const override { return lineThicknessSetting; }
    int HyphenSpaces() const override { return hyphenSpaces; }
    int TimeCodePos() const override { return timeCodePos; }
    bool TimeCodeGrid() const override { return timeCodeGrid; }
    int TimeCodeType() const override { return timeCodeType; }
    int ReadingFileVersion() const override { return readingFileVersion; }
    int PageCount() const override { return pageCount; }
    int PageWidth() const override { return pageWidth; }
    int PageHeight() const override { return pageHeight; }
    int LeftMargin() const override { return leftMargin; }
    int RightMargin() const override { return rightMargin; }
    int TopMargin() const override { return topMargin; }
    int BottomMargin() const override { return bottomMargin; }
    bool MirrorOddPages() const override { return mirrorOddPages; }
    float PageScale() const override { return pageScale; }
    int TopMarginUnits() const override { return topMarginUnits; }
    int CurrentPageNumber() const override { return currentPageNumber; }
    int StaffMiddleY() const override { return staffMiddleY; }
    int StaffBottomY() const override { return staffBottomY; }
    int LyricOffset (int verse) const override { return verse >= 0 && verse < 8 ? lyricOffsets[(size_t) verse] : 0; }
    int ChordRow (int row) const override { return chordRows[(size_t) ((row % 3 + 3) % 3)]; }
    TFontDesc DynamicsFont() const override { return dynamicsFont; }
    TScoreChordSettings ChordSettings() const override { return chord; }
    const TImageEntry* FindImage (int16_t id) const override
    {
        for (const auto& entry : images)
            if (entry.uniqueId == id)
                return &entry;
        return nullptr;
    }
    int SpanEndX (int bars, int slot, int hOffset) const override
    {
        return spanEndX ? spanEndX (bars, slot, hOffset) : CItemContext::SpanEndX (bars, slot, hOffset);
    }
    int BarLength (int bars) const override { return barLength ? barLength (bars) : 1920; }
    int VolumeController (int track, int voice) const override
    {
        return volumeController ? volumeController (track, voice) : -1;
    }
    void PostCommand (int command, int argument) const override
    {
        if (postCommand)
            postCommand (command, argument);
    }
    void SetBarNumberOffsets (int h, int v) const override
    {
        auto& self = const_cast<TFakeItemContext&> (*this);
        self.barNumberHOffset = h;
        self.barNumberVOffset = v;
    }
    bool FindNextLyricX (int, int, int slot, int verse, int& x) const override
    {
        return findNextLyricX && findNextLyricX (slot, verse, x);
    }
    bool FindNoteAfter (int, int, int slot, int n, TNoteAt& out) const override
    {
        return findNoteAfter && findNoteAfter (slot, n, out);
    }
    int ItemsBetween (const CBarItem& from, const CBarItem& to, CBarItem** out, int capacity) const override
    {
        return itemsBetween ? itemsBetween (from, to, out, capacity) : -1;
    }
};

// The fake of a test binary, installed the first time it is asked for and kept
// installed; fixtures reset it to its defaults.
inline TFakeItemContext& FakeContext()
{
    static TFakeItemContext fake;
    static const TItemContextScope scope (fake);
    return fake;
}

inline TFakeItemContext& ResetFakeContext()
{
    auto& fake = FakeContext();
    fake.Reset();
    return fake;
}
} // namespace kantorel::test
