#pragma once
// The score page of the layout panel: the music font (one undoable "Change Fonts" step in
// a full score, the part's record in an extracted part), the display options of the score,
// "Settings..." for the score fonts dialog, and the page background.

#include "model/ScoreFlag.h"
#include "settings/FontMap.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"
#include "widgets/TabbedComponent.h"

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

// The font map view: music-font codes 32 to 255, each mapped to a symbol of another font
// with offsets, or not. The table is a working copy of the score's font map, written back
// in code order after every change.
class CFontMapView : public CPane
{
public:
    static constexpr int kFirstCode = 32, kLastCode = 255, kCellWidth = 50;
    CFontMapView();

    TFontMapEntry table[256] {};
    int selected = 33;
    CButton resetButton { "Reset" }, clearButton { "Clear All" }, loadButton { "Load..." }, saveButton { "Save As..." };
    CLabel xLabel, yLabel, xValue, yValue;
    juce::Viewport viewport;

    class CStrip : public juce::Component
    {
    public:
        explicit CStrip (CFontMapView& owner) : owner (owner) {}
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDoubleClick (const juce::MouseEvent& e) override;
        bool keyPressed (const juce::KeyPress& key) override;

    private:
        CFontMapView& owner;
    };
    class CPreview : public juce::Component
    {
    public:
        explicit CPreview (CFontMapView& owner) : owner (owner) {}
        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseDrag (const juce::MouseEvent& e) override;

    private:
        CFontMapView& owner;
        juce::Point<int> last;
    };
    CStrip strip { *this };
    CPreview preview { *this };

    // Fills the table from the score's font map and selects code 33.
    void Refresh();
    void Select (int code);
    void ClearEntry (int code);
    // Maps the code to a symbol of a font (symbol 32 "Remove" clears the entry).
    void MapEntry (int code, int family, int size, int symbol);
    void MoveOffsets (int dx, int dy);
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    // The table's mapped entries written into the score in code order.
    void Store();
    // The symbol chooser in font-map mode: family, size and symbol in and out; false when
    // cancelled. Empty: double clicks choose nothing.
    std::function<bool (int& family, int& size, int& symbol)> chooseSymbol;
    // The file choosers of "Load..." and "Save As..." (the "Font Map" library folder when empty).
    std::function<juce::File()> chooseLoadFile, chooseSaveFile;
    std::function<void()> changed;
    int lastFamily = -1;
};

class CScorePanel : public CPane
{
public:
    CScorePanel();
    ~CScorePanel() override;

    void Refresh();

    CTabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop, false };
    CPane stylePage, timeCodePage, backgroundPage;
    CFontMapView fontMap;
    // Time code: display, options, frame rate, start time and video starts.
    CRadioBtn displayButtons[3], rateButtons[5];
    CCheckBox atEnd { "Total time at end of score" }, hideFirst { "Don't show above first measure" },
        filmCues { "Show film cues" }, centerText { "Center text" };
    CLabel timeLabels[8];
    CNumeric hours, minutes, seconds, frames, videoInScore, videoInVideo;
    void labelTextChanged (juce::Label* label) override;
    CLabel musicFontTitle, displayTitle;
    CRadioBtn fontButtons[3];
    // The display flags of the score the checkboxes switch.
    std::vector<std::pair<std::unique_ptr<CCheckBox>, TScoreFlag>> checks;
    CButton settingsButton { "Settings..." };

    class CSwatch : public juce::Component
    {
    public:
        CSwatch (CScorePanel& owner, int index) : owner (owner), index (index) {}
        void paint (juce::Graphics& g) override;
        void mouseUp (const juce::MouseEvent& e) override;

    private:
        CScorePanel& owner;
        int index;
    };
    std::vector<std::unique_ptr<CSwatch>> swatches;

    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void ChooseBackground (int index);
    // Told after a change of the shown score (the views repaint, the sibling pages refresh).
    std::function<void()> changed;

private:
    CScore* Score() const;
};

// Frames per second of a time-code frame rate (0 23.976, 1 24, 2 25, 3 29.97 drop, 4 30
// non-drop); a rate outside the table, as a file may hold, counts as 24.
int FramesPerSecond (int rate);
// The start time in milliseconds of hours, minutes, seconds and frames at the rate,
// computed in 64 bits and held to 0 to the largest 32-bit value.
int32_t StartTimeMilliseconds (int64_t hours, int64_t minutes, int64_t seconds, int64_t frames, int rate);

// The names of the 17 page backgrounds, by index.
juce::String BackgroundName (int index);
} // namespace kantorel
