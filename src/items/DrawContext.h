#pragma once
// The drawing state of a pass, which items draw, hit-test and convert units with: the
// objects drawn, whether a score is current, its zoom, printing, and the colour options.
// The caller of a pass builds it from its view; items read it through the item context
// of their pass (CItemContext::GetDrawing).

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>

namespace kantorel
{
class CScore;
class CPage;
class CLine;
class CBar;
class CStaff;
class CTrack;
class CTrkBar;

struct TDrawContext
{
    // The objects being drawn, laid out or edited (none owned), set by the item context
    // that carries this state.
    CScore* score = nullptr;
    CPage* page = nullptr;
    CLine* line = nullptr;
    CBar* bar = nullptr;
    CStaff* staff = nullptr;
    CTrack* track = nullptr;
    CTrkBar* cell = nullptr;

    bool scoreCurrent = false;  // a document is being drawn or edited
    int zoom = 75;              // the document's zoom setting; units scale by (zoom + 25) / 100
    bool printing = false;      // printing draws at 4 device units per unit
    bool highlightMode = false; // the view highlights instead of colouring by selection
    bool colourByVoice = false; // the score draws items in their voice colours
    bool showHidden = false;    // hidden items are drawn and hit
    int pageIndex = 0;          // the page drawn
    int barIndex = 0;           // the measure drawn
    float staffScale = 1.0f;    // scaling of the current staff (or page) context
    juce::Colour selectionColour{0xff1e5fd8};
    juce::Colour highlightColour{0xffd87a1e};
    std::array<juce::Colour, 8> voicePalette{
        juce::Colour (0xff000000), juce::Colour (0xff1e64c8), juce::Colour (0xffc81e1e), juce::Colour (0xff1e961e),
        juce::Colour (0xffb4821e), juce::Colour (0xff8c1eb4), juce::Colour (0xff1eaab4), juce::Colour (0xff787878)};

    // The slot reached by stepping a number of horizontal steps in the current bar;
    // without a bar, the slot moves by the steps within 0..1023.
    std::function<int (int slot, int steps)> stepSlot;

    void Reset() { *this = TDrawContext{}; }
    // Forgets the page, system, measure, staff, track and cell, keeping the document.
    void ForgetPlaces();
};
} // namespace kantorel
