// engrave-check IN: lays a score out as the program does, draws every page through a
// recording context and prints one JSON object: pages, systems per page, the pieces that
// must not meet (each with its page, measure and kinds) and their total.

#include "ScoreTool.h"

#include "exchange/ScoreDump.h"
#include "model/EngraveCheck.h"

#include <cstdio>
#include <iostream>

int main (int argc, char** argv)
{
    using namespace kantorel;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: engrave-check IN\n");
        return 64;
    }
    int result = 0;
    {
        tool::TScoreProcess process;
        int code = 0;
        auto score = tool::OpenScore (juce::CharPointer_UTF8 (argv[1]), code);
        if (score == nullptr)
        {
            std::cout << ErrorJson (code) << std::endl;
            result = 1;
        }
        else
            std::cout << EngraveJson (CheckEngraving (*score)) << std::endl;
        score.reset();
    }
    return result;
}
