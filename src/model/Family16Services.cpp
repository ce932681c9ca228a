#include "model/Family16Services.h"

#include "app/TextFunctions.h"
#include "settings/XmlCodecs.h"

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
    return (mirrorOddPages && (page & 1) != 0) ? rightMargin : leftMargin;
}

int Family16Services::RightContentEdge (int page) const
{
    return pageWidth - ((mirrorOddPages && (page & 1) != 0) ? leftMargin : rightMargin);
}

juce::String FormatTimeCode (int type, double milliseconds)
{
    const double ms = std::isfinite (milliseconds) ? juce::jlimit (0.0, 2147483647.0, milliseconds) : 0.0;
    TSmpte t;
    MillisecondsToSmpte ((int32_t) ms, type, t);
    const auto two = [] (int32_t v) { return juce::String (v).paddedLeft ('0', 2); };
    return two (t.hours) + ":" + two (t.minutes) + ":" + two (t.seconds) + ":" + two (t.frames);
}

void TPlaybackSeam::WriteXml (juce::XmlElement& e) const
{
    e.setAttribute ("flags", flags);
    e.setAttribute ("voice", voice);
    e.setAttribute ("ksPitch", keySwitch[0]);
    e.setAttribute ("ksPitch2", keySwitch[1]);
    e.setAttribute ("ctrlNum", ctrlNum[0]);
    e.setAttribute ("ctrlNum2", ctrlNum[1]);
    e.setAttribute ("ctrlValue", ctrlValue[0]);
    e.setAttribute ("ctrlValue2", ctrlValue[1]);
    e.setAttribute ("pauseValue", pauseValue);
    e.setAttribute ("velType", velType);
    e.setAttribute ("tremolo", tremolo);
    e.setAttribute ("offsetClocks", offsetClocks);
    e.setAttribute ("prgChg", programSwitch[0]);
    e.setAttribute ("prgChg2", programSwitch[1]);
    e.setAttribute ("bank", bank[0]);
    e.setAttribute ("bank2", bank[1]);
    e.setAttribute ("attack", attack);
    e.setAttribute ("durValue", durValue);
    e.setAttribute ("velValue", velValue);
}

void TPlaybackSeam::ReadXml (const juce::XmlElement& e)
{
    XmlReadNumber (e, "flags", flags, 0, 255);
    XmlReadNumber (e, "voice", voice, 0, 255);
    XmlReadNumber (e, "ksPitch", keySwitch[0], 0, 255);
    XmlReadNumber (e, "ksPitch2", keySwitch[1], 0, 255);
    XmlReadNumber (e, "ctrlNum", ctrlNum[0], 0, 255);
    XmlReadNumber (e, "ctrlNum2", ctrlNum[1], 0, 255);
    XmlReadNumber (e, "ctrlValue", ctrlValue[0], 0, 255);
    XmlReadNumber (e, "ctrlValue2", ctrlValue[1], 0, 255);
    XmlReadNumber (e, "pauseValue", pauseValue, -32768, 32767);
    XmlReadNumber (e, "velType", velType, 0, 255);
    XmlReadNumber (e, "tremolo", tremolo, 0, 255);
    XmlReadNumber (e, "offsetClocks", offsetClocks, -32768, 32767);
    XmlReadNumber (e, "prgChg", programSwitch[0], 0, 255);
    XmlReadNumber (e, "prgChg2", programSwitch[1], 0, 255);
    XmlReadNumber (e, "bank", bank[0], -32768, 32767);
    XmlReadNumber (e, "bank2", bank[1], -32768, 32767);
    XmlReadNumber (e, "attack", attack, -32768, 32767);
    XmlReadNumber (e, "durValue", durValue, -32768, 32767);
    XmlReadNumber (e, "velValue", velValue, -32768, 32767);
}
} // namespace kantorel
