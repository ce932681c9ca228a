#pragma once
// The drawing context that the document keeps while items draw, hit-test and convert
// units: whether a score is current, its zoom, printing, and the colour options.
// The document, system, bar and cell code fill it as they make themselves current;
// items read it through the item context of their pass (CItemContext::GetDrawing).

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
    // The objects being drawn, laid out or edited (none owned); set by the document,
    // system, measure and cell code as they make themselves current.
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
    int pageIndex = 0;          // page of the current drawing context
    int barIndex = 0;           // bar of the current drawing context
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
    // Forgets every object of a document that is going away.
    void ForgetScore (const CScore* gone);
    // Forgets the page, system, measure, staff, track and cell, keeping the document.
    void ForgetPlaces();
};

// The process-wide drawing context; the model state's Reset() resets it too.
TDrawContext& DrawContext();

// Puts the whole drawing context back when the scope ends, zoom and options included:
// code that sets its own zoom or frames for a query.
struct TDrawContextScope
{
    TDrawContext saved = DrawContext();
    TDrawContextScope() = default;
    TDrawContextScope (const TDrawContextScope&) = delete;
    TDrawContextScope& operator= (const TDrawContextScope&) = delete;
    ~TDrawContextScope() { DrawContext() = saved; }
};

// Puts the drawing context's objects and indices back when the scope ends, however it
// ends: code that moves the context to other cells, measures or pages for a while.
struct TDrawPlaceScope
{
    TDrawContext& dc = DrawContext();
    CScore* score = dc.score;
    CPage* page = dc.page;
    CLine* line = dc.line;
    CBar* bar = dc.bar;
    CStaff* staff = dc.staff;
    CTrack* track = dc.track;
    CTrkBar* cell = dc.cell;
    int pageIndex = dc.pageIndex;
    int barIndex = dc.barIndex;
    bool scoreCurrent = dc.scoreCurrent;

    TDrawPlaceScope() = default;
    TDrawPlaceScope (const TDrawPlaceScope&) = delete;
    TDrawPlaceScope& operator= (const TDrawPlaceScope&) = delete;
    ~TDrawPlaceScope()
    {
        dc.score = score;
        dc.page = page;
        dc.line = line;
        dc.bar = bar;
        dc.staff = staff;
        dc.track = track;
        dc.cell = cell;
        dc.pageIndex = pageIndex;
        dc.barIndex = barIndex;
        dc.scoreCurrent = scoreCurrent;
    }
};
} // namespace kantorel
