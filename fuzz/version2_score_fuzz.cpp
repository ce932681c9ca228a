// The reader of old version-2 score files ("KRP1"), through the open dispatcher.

#include "LegacyScoreFuzz.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return kantorel::fuzz::FuzzLegacyScoreFile (data, size, "KRP1");
}
