#pragma once
// Staves of fewer than five lines in MusicXML: the file counts their lines up from the
// five-line staff's bottom line, the score draws the lines of the track's line map.

namespace kantorel
{
// The steps a file's staff position moves by on a staff of the line map (0 for five lines
// and for maps that are not a part of the five-line staff).
inline int StaffLineShift (int lineMap)
{
    constexpr int kFiveLines = 1984, kBottomLine = 6;
    if (lineMap <= 0 || lineMap == kFiveLines || (lineMap & ~kFiveLines) != 0)
        return 0;
    int low = kBottomLine;
    while ((lineMap & (1 << low)) == 0)
        ++low;
    return (low - kBottomLine) * 2;
}

// The number of lines of a line map.
inline int StaffLineCount (int lineMap)
{
    int n = 0;
    for (int bit = 0; bit < 16; ++bit)
        n += (lineMap >> bit) & 1;
    return n;
}
} // namespace kantorel
