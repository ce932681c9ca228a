#include "exchange/MusicXmlNoteheads.h"

#include <string_view>

namespace kantorel
{
namespace
{
struct TNoteheadRow
{
    const char* name;
    int headType;
};

// Head types by their glyphs: 3 a slash at the note's own place (type 2 would make the
// note rhythmic), 4 an x, 5 and 6 the slashed heads, 7 a round head with a dot, 9 a
// triangle, 13 a diamond, 16 a square, 17 a triangle pointing down. Names that share a
// type read as it and are written as the first.
constexpr TNoteheadRow kRows[] = {
    { "slash", 3 },    { "x", 4 },         { "cross", 4 },    { "circle-x", 4 },
    { "slashed", 5 },  { "back slashed", 6 }, { "circle dot", 7 }, { "triangle", 9 },
    { "diamond", 13 }, { "square", 16 },   { "inverted triangle", 17 },
};
} // namespace

int HeadTypeOfNotehead (const juce::String& value)
{
    const auto v = value.trim();
    for (const auto& row : kRows)
        if (v == row.name)
            return row.headType;
    return 0;
}

const char* NoteheadOfHeadType (int headType)
{
    for (const auto& row : kRows)
        if (row.headType == headType)
            return row.name;
    return nullptr;
}
} // namespace kantorel
