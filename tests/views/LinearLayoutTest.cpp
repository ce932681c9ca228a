#include "views/LinearLayout.h"
#include <gtest/gtest.h>
