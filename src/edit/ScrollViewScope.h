#pragma once
// A measure-level edit works on the page layout: a score shown as one endless system is
// laid out as pages for the edit and set back to the scroll view on every way out.

#include "model/Score.h"

namespace kantorel
{
struct TScrollViewScope
{
    CScore& score;
    bool was;
    explicit TScrollViewScope (CScore& s) : score (s), was (s.IsScrollView())
    {
        if (was)
            score.SetScrollView (false, false);
    }
    ~TScrollViewScope()
    {
        if (was)
            score.SetScrollView (true, false);
    }
    TScrollViewScope (const TScrollViewScope&) = delete;
    TScrollViewScope& operator= (const TScrollViewScope&) = delete;
};
} // namespace kantorel
