#include "render/Artist.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

using namespace kantorel;
TEST (ArtistState, Placeholder) { Render().Reset(); EXPECT_EQ (&CurrentArtist(), &Render().screen); }
