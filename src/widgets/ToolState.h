#pragma once
// The global tool state that the page view's mouse editing reads: the edit mode and the
// selected palette kind. The tool panel sets it; the in-place text box polls it.

namespace kantorel
{
struct ToolStateData
{
    static constexpr int insertMode = 1;
    static constexpr int textPalette = 2;
    static constexpr int lyricPalette = 3;

    int editMode = 0;    // 1 = insert
    int paletteKind = 0; // 2 = text tool, 3 = lyric tool
    int graphicPenWidth = 0, graphicPenStyle = 0, graphicOpaque = 0, graphicArrows = 0; // the graphic tool's pen
    void Reset() { *this = ToolStateData(); }
};
ToolStateData& ToolState();
} // namespace kantorel
