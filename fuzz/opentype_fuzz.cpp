// The OpenType metrics reader. What it accepts must give a usable height per em.

#include "FuzzSupport.h"

#include "platform/Fonts.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (const auto metrics = kantorel::platform::readOpenTypeMetrics (data, size))
        if (! std::isfinite (metrics->heightPerEm()))
            kantorel::fuzz::Fail ("accepted metrics give no finite height per em");
    return 0;
}
