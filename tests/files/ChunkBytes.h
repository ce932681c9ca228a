#pragma once
#include "support/ChunkBytes.h"
