#pragma once
// The printing renderer: the renderer interface drawing on a print device. Points in
// drawing units map to device pixels so that the whole page fills the sheet
// (X = x * device width / page width - offset x, likewise for y); lengths scale by the
// two factors; measured widths come back divided by the horizontal factor. Everything is
// black on paper: colours set on it do not reach the device.

#include "platform/PrintDevice.h"
#include "render/Artist.h"

namespace kantorel
{
class CPrArtist : public CArtist
{
public:
    CPrArtist() = default;

    // Directs the renderer to a device for a page of pageWidth x pageHeight drawing units
    // (the score's page at its zoom) with the printable area's offsets in device pixels.
    void Begin (platform::IPrintDevice& device, int pageWidth, int pageHeight, int offsetX = 0, int offsetY = 0);
    // Leaves the device (nothing draws after).
    void End();
    platform::IPrintDevice* Device() const { return device; }

    // The mapping.
    juce::Point<double> ToDevice (float x, float y) const;
    juce::Rectangle<double> ToDevice (float x, float y, float width, float height) const;
    float scaleX = 1.0f, scaleY = 1.0f;
    int physicalWidth = 0, physicalHeight = 0;
    int pageWidth = 0, pageHeight = 0;
    int offsetX = 0, offsetY = 0;
    int fontAngle = 0;
    Rect clip;

    void GetClipBounds (Rect& out) override;
    bool ClipToRect (const Rect& rect) override;
    void SaveState() override;
    void RestoreState() override;
    void DrawCharRight (float x, float y, float dx, juce::juce_wchar code) override;
    void DrawTextRotated (const juce::String& text, float x, float y, int32_t angle) override;
    void DrawTextMirrored (const juce::String& text, float x, float y, bool horizontal) override;
    void DrawCurve (const TBezier& curve, float thickness, int32_t dashUnit, int style) override;
    void DrawDashedLine (float x1, float y1, float x2, float y2, float thickness) override;
    void DrawThickLine (float x1, float y1, float x2, float y2, float thickness, bool round) override;
    void DrawText (float x, float y, const juce::String& text) override;
    void DrawTextCentred (float x, float y, const juce::String& text) override;
    void DrawTextRight (float x, float y, const juce::String& text) override;
    void DrawHLine (float x1, float y, float x2, float thickness, int alignment) override;
    void DrawVLine (float x, float y1, float y2, float thickness, int alignment) override;
    void FillPath (juce::Path path) override;
    void StrokePath (juce::Path path, int style, float thickness, float dashLength = 0.0f,
                     float gapLength = 0.0f) override;
    void DrawLine (float x1, float y1, float x2, float y2, float thickness) override;
    void DrawArrow (juce::Point<int32_t> from, juce::Point<int32_t> to, bool straight, float headSize,
                    float thickness) override;
    void DrawArrowHead (juce::Point<float> tail, juce::Point<float> tip, float width, float length, bool notch,
                        bool fill) override;
    void StrokeRect (const Rect& rect, float thickness) override;
    void FillRect (float x, float y, float width, float height) override;
    void FillRectI (const Rect& rect) override;
    void FillRoundRectF (float x, float y, float width, float height, float corner) override;
    void FillEllipse (float x, float y, float width, float height) override;
    void EraseRect (const Rect& rect) override;
    void FillBackgroundRect (const Rect& rect) override;
    void FillBackgroundEllipse (const Rect& rect) override;
    void FillBackgroundRoundRect (const Rect& rect, float corner) override;
    void StrokeEllipse (const Rect& rect, float thickness) override;
    void DrawCircle (float cx, float cy, float diameter, float thickness, bool fill) override;
    void StrokeRoundRect (const Rect& rect, float corner, float thickness) override;
    int32_t GetCharWidth (juce::juce_wchar code) override;
    float GetCharWidthF (juce::juce_wchar code) override;
    int32_t GetTextWidth (const juce::String& text) override;
    void SetFont (int family, float size, int style, int32_t angle = 0) override;
    void FitTextWidth (const juce::String& text, float width) override;
    void SetRotation (int32_t angle, juce::Point<float> centre) override;
    void SetColour (juce::Colour) override {}
    void DrawImage (const juce::Image& image, const Rect& destination, const Rect& source) override;
    float ToDeviceX (float length) override { return length * scaleX; }
    float ToDeviceY (float length) override { return length * scaleY; }

private:
    void applyFont();
    void text (float x, float y, const juce::String& text, platform::TTextAlign align);
    void fillDevice (const juce::Path& devicePath, bool paper);
    void strokeDevice (const juce::Path& devicePath, const platform::TPrintPen& pen);
    juce::Path mapPath (const juce::Path& path) const;

    platform::IPrintDevice* device = nullptr;
    double horizontalScale = 1.0;
    std::vector<Rect> clipStack;
};
} // namespace kantorel
