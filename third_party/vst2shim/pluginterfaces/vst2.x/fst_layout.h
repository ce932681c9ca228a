// VST 2 hosting compiles against the free FST headers from Debian's fst-dev, with one
// layout mended. FST declares the speaker list of a speaker arrangement as a flexible
// array, so the struct is 8 bytes long; plug-ins and the framework's host take it to hold
// eight speakers (the host allocates sizeof (arrangement) plus the speakers beyond eight
// and then writes the first ones). Built on FST's 8 bytes, that allocation is overrun on
// every plug-in the host opens. Here the list holds eight speakers, as plug-ins expect.
#pragma once
#ifndef FST_fst_h_
#define FST2VST 1
#define speakers speakers[8]; char speakersBeyondEight
#include <pluginterfaces/fst/fst.h>
#undef speakers
#endif
static_assert (sizeof (t_fstSpeakerArrangement) == 8 + 8 * sizeof (t_fstSpeakerProperties),
               "a speaker arrangement holds eight speakers");
