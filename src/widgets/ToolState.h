#pragma once
// The global tool state: what a mouse press on a page does and what the next inserted
// symbol is (edit mode, tool-panel tab, palette, tool and variant), the note-entry and
// step-input settings, and beside it the graphics and line settings of the palettes. The
// palettes, the text page, the toolbar and the key handlers write it; the page view, the
// insertion tools and the playback of entered notes read it.

#include "settings/FontDesc.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

namespace kantorel
{
// Palette ids of the palette list, and the entry kinds of the other tool-panel tabs.
enum EPaletteKind : int32_t
{
    kPaletteNotes = 0,
    kPaletteGroups = 1,
    kPaletteArticulations = 2,
    kPaletteOrnaments = 3,
    kPaletteHeads = 4,
    kPaletteGuitar = 5,
    kPaletteDrums = 6,
    kPaletteJazz = 7,
    kPaletteDynamics = 8,
    kPaletteGraphics = 9,
    kPaletteClefs = 10,
    kPaletteBarLines = 11,
    kPaletteMixer = 12,
    kEntryText = 15,
    kEntryChords = 16,
    kEntryLyrics = 17,
};

enum EEditMode : int32_t
{
    kModeSelect = 0,
    kModeInsert = 1,
    kModeErase = 2,
    kModeScale = 3,
    kModeHand = 4,
    kModeZoom = 5,
};

struct TToolState
{
    int32_t mode = kModeSelect;
    int32_t panelTab = 0; // 0 symbols, 1 text, 2 chord symbols, 3 lyrics
    int32_t palette = kPaletteNotes;
    int32_t tool = 0;
    int32_t variant = 0;
    int32_t noteValue = 3; // 0-8 notes breve to 128th, 9-17 the rests
    int32_t dots = 0;
    int32_t tupletCount = 0;
    int32_t tupletSpace = 0;
    uint8_t cautionary = 0;
    uint8_t grace = 0;
    int32_t accidental = 0; // 0 none, 1 sharp, 2 flat, 3 natural, 4 double sharp, 5 double flat
    int32_t headStyle = 0;  // 0 standard, 2 rhythmic, 3 slash
    int32_t insertColour = -1;
    juce::String text;
    uint8_t transposePitch = 1;
    uint8_t velocityAsPlayed = 0;
    uint8_t stepMarkOn = 0;
    int32_t stepMark = 16; // articulation id (Accent)
    int32_t spare1 = -1, spare2 = -1;
    int32_t spare3 = 0;
    int32_t stemDirection = 0; // 0 normal, 1 up, 2 down
    int32_t durationPercent = 90;
    int32_t stepClocks = 480;
    int32_t constantVelocity = 80;
    int32_t chordInterval = -1;
    int32_t stepPitch = 60;
    TFontDesc textFont { 0, 10, 0, 0 };
};

// The graphics and line settings beside the record.
struct TGraphicsSettings
{
    int32_t lineStyle = 0;      // 0 solid, 1 dashed, 2 dotted
    int32_t lineThickness = 16; // sixteenths of a point
    int32_t opacity = 0;        // 0 transparent, 1 opaque
    int32_t arrowEnds = 0;      // 0 none, 1 start, 2 end, 3 both
    int32_t jazzWave = 6;       // wavy-line style of the jazz palette, 0-6
    int32_t guitarWave = 0;     // wavy-line style of the guitar palette, 0-6
    int32_t graceKind = 1;      // 1-8
};

// What the tool state asks of higher floors, installed at start-up; empty hooks do nothing.
struct ToolServices
{
    std::function<void (int mode)> toolbarMode;       // sets the toolbar's mode buttons
    std::function<void (int id, int param)> dispatch; // the central command dispatcher
    std::function<bool()> scoreHasSelection;          // the shown score has a selection
    std::function<bool()> busy;                       // an import runs or another modal dialog is up
};

struct ToolStateData : TToolState
{
    static constexpr int insertMode = kModeInsert;
    static constexpr int textPalette = kEntryText;
    static constexpr int lyricPalette = kEntryLyrics;

    TGraphicsSettings graphics;
    bool stepInputEnabled = false;
    int32_t previousMode = kModeSelect; // kept for the toolbar
    ToolServices services;

    TToolState Copy() const { return static_cast<const TToolState&> (*this); }
    void Restore (const TToolState& saved) { static_cast<TToolState&> (*this) = saved; }
    void Reset() { *this = ToolStateData(); }
};
ToolStateData& ToolState();

// Sets the edit mode: keeps the previous one, sets the toolbar's buttons, stores the
// colour unless the mode is erase, and in insert mode on the text, chord or lyric tab
// makes that tab's entry kind the palette.
void SetEditTool (int mode, int colour);

// The five step-input values from and to the preference record ("StepInput").
void LoadStepInputSettings();
void StoreStepInputSettings();

// The one busy/modal predicate: an import runs, or a modal component other than the
// given one is up (timers and polls do nothing then).
bool ToolsBusy (const void* ownModal = nullptr);
} // namespace kantorel
