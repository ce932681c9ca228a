#pragma once
// The library of ready-made guitar frames, grouped by tuning, chord type, root and bass:
// the built-in "Guitar Frames.xml" of the data folder's "Libraries/Chord Symbols" and the
// user's "UserChordSymbols.xml" in the user's libraries folder. One process-wide object
// (GuitarLib()); message thread only.

#include "items/GuitarFrame.h"
#include "settings/FontDesc.h"
#include "settings/FontMap.h"
#include "settings/Library.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace kantorel
{
struct TGuitarTuning
{
    uint8_t numStrings = 0; // at most 16
    uint8_t unused = 0;
    uint8_t pitches[16]{}; // index 0 the highest string
    char name[32]{};
};

constexpr int kMaxTunings = 27;

class CGuitarLib : public CLibrary
{
public:
    CGuitarLib();

    int GetCount() const override { return (int) frames.size(); }
    int GetObjectSize() const override { return (int) sizeof (CGuitarLib); }
    void Load() override;
    void ResolveFonts (bool reset) override;
    void* GetItem (int index) override;
    void RemoveItem (int index) override;

    // Reads one library file. Returns false (and reports it through the settings message
    // hook) for a file that exists but cannot be read or has another root; a missing file
    // is not an error. The library is left as it was on any failure.
    bool LoadFile (bool builtIn);
    juce::File GetFilePath (bool builtIn) const;
    // Writes the user's frames through a temporary file; false (reported) on failure, the
    // file and the library then unchanged.
    bool SaveUserFile();
    void WriteTunings (XmlOut& root) const;
    void ReadChordXml (const XmlNode& e, CGuitarFrame& frame) const;
    void ReadFrameXml (const XmlNode& e, CGuitarFrame& frame) const;
    void WriteChordXml (XmlOut& e, const CGuitarFrame& frame) const;
    void WriteFrameXml (XmlOut& e, const CGuitarFrame& frame) const;
    // Appends a copy unless a frame with the same 40 chord bytes is there; the stored
    // frame or null (valid until the next change of the library).
    CGuitarFrame* AddFrame (const CGuitarFrame& frame);
    const CGuitarFrame* FirstMatchingFrame (int root, int bass, int type, int tuning);
    const CGuitarFrame* NextMatchingFrame (const CGuitarFrame& frame);
    // -1 matches any value.
    int CountMatchingFrames (int root, int bass, int type, int tuning) const;
    int GetVariantIndex (const CGuitarFrame& frame);
    bool FindFrameIndex (const CGuitarFrame& frame, int& index, int& count) const;
    bool FindFrame (CGuitarFrame& out, int root, int bass, int32_t mask) const;
    int FindFrameForPitches (int rootPitch, const int* pitches, int count) const;
    int RecognizeChord (const int* pitches, int count, int& root, int& bass, int32_t& mask) const;
    int GetFramePitches (const CGuitarFrame& frame, int* out) const; // at most 16
    int32_t SetFrameMask (CGuitarFrame& frame) const;
    void SetDefaultTunings();
    // The frames of (root, bass, type, tuning) in library order.
    std::vector<int> MatchingIndices (int root, int bass, int type, int tuning) const;

    // Back to the state after construction (tests).
    void Reset();

    TFontDesc chordFont{};
    uint8_t baseLine[6]{};
    uint8_t fontSize[6]{};
    uint8_t parenIndex[3]{};
    uint8_t slashStyle = 0;
    bool replaceOmit = false;
    uint8_t chordTypeCount = 82;
    int16_t tuningCount = 13;
    TGuitarTuning tunings[kMaxTunings]{};
    std::vector<CGuitarFrame> frames;
    TFontDesc frameFont{};
    bool halfDiminishedPreferred = false; // the chord page's option
    // Paths used instead of the standard ones when set (tests, other installations).
    juce::File builtInFileOverride, userFileOverride;

private:
    size_t cursor = 0; // FirstMatchingFrame / NextMatchingFrame
};

CGuitarLib& GuitarLib();

// The defaults of a frame made by the library.
void InitFrameDefaults (CGuitarFrame& frame);
} // namespace kantorel
