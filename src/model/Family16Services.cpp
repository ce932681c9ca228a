/*
 * Keeps one shared state and works out rounded staff offsets, page content edges and time-code
 * text from it or from the arguments.
 */
#include "model/Family16Services.h"

#include "app/TextFunctions.h"
#include "util/Xml.h"

#include <cmath>

namespace kantorel
{
namespace
{
Family16Services family16Services;
}

Family16Services& Family16Context()
{
    return family16Services;
}

int Family16Services::DrawingToSpace (int units) const
{
    if (staffSpace <= 0)
        return 0;
    return juce::roundToInt ((double) units * 100.0 / staffSpace);
}

int Family16Services::LeftContentEdge (int page) const
{
    // Odd page numbers swap the margins when mirroring is on; RightContentEdge uses the same test,
    // so the content width stays equal.
    return (mirrorOddPages && (page & 1) != 0) ? rightMargin : leftMargin;
}

int Family16Services::RightContentEdge (int page) const
{
    return pageWidth - ((mirrorOddPages && (page & 1) != 0) ? leftMargin : rightMargin);
}

juce::String FormatTimeCode (int type, double milliseconds)
{
    // Values that are not finite become 0, and the limits keep the cast to int32_t in range.
    const double ms = std::isfinite (milliseconds) ? juce::jlimit (0.0, 2147483647.0, milliseconds) : 0.0;
    TSmpte t;
    MillisecondsToSmpte ((int32_t) ms, type, t);
    const auto two = [] (int32_t v) { return juce::String (v).paddedLeft ('0', 2); };
    return two (t.hours) + ":" + two (t.minutes) + ":" + two (t.seconds) + ":" + two (t.frames);
}

} // namespace kantorel
