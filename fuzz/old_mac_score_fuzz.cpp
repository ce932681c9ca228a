// The reader of old Mac score files ("KRDC"), through the open dispatcher.

#include "LegacyScoreFuzz.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    return kantorel::fuzz::FuzzLegacyScoreFile (data, size, "KRDC");
}
