// VST 2 hosting compiles against the free FST headers from Debian's fst-dev.
#pragma once
#include "fst_layout.h"
#include <pluginterfaces/fst/aeffect.h>
