// score-pages IN OUT.png [--page N] [--dpi D]: lays a score out as the program does and
// writes page N (1-based), or every page as OUT-1.png, OUT-2.png ..., as the page view
// draws it for output (no screen-only marks), at D dots per inch (150 unless given).

#include "ScoreTool.h"

#include "exchange/ScoreDump.h"
#include "model/PagePicture.h"

#include <cstdio>
#include <iostream>

// Parses the arguments first, so a wrong command line ends with 64 before any set-up. Then one
// score is opened and its pages are drawn and saved one at a time; result carries the first
// failure, ends the page loop and becomes the exit code. Paths of saved pages go to stdout, as
// does the JSON error of a failed open.
int main (int argc, char** argv)
{
    using namespace kantorel;
    juce::StringArray paths;
    // Page 0 stands for every page; it cannot be typed, since values below 1 are refused.
    int page = 0, dpi = 150;
    bool bad = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a = juce::CharPointer_UTF8 (argv[i]);
        // An option that comes last, without a value, falls through to the "--" test and is
        // refused.
        if ((a == "--page" || a == "--dpi") && i + 1 < argc)
        {
            const juce::String v = juce::CharPointer_UTF8 (argv[++i]);
            const int n = v.getIntValue();
            // An empty value passes the digit test but reads as 0, so the range test catches it.
            bad = bad || ! v.containsOnly ("0123456789") || n <= 0;
            (a == "--page" ? page : dpi) = n;
        }
        else if (a.startsWith ("--"))
            bad = true;
        else
            paths.add (a);
    }
    if (bad || paths.size() != 2 || dpi > 2400)
    {
        std::fprintf (stderr, "usage: score-pages IN OUT.png [--page N] [--dpi D]\n");
        return 64;
    }
    int result = 0;
    {
        tool::TScoreProcess process;
        int code = 0;
        auto score = tool::OpenScore (paths[0], code);
        if (score == nullptr)
        {
            std::cout << ErrorJson (code) << std::endl;
            result = 1;
        }
        else
        {
            const int count = score->GetPageCount();
            const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (paths[1]);
            if (page > count)
            {
                std::fprintf (stderr, "score-pages: the score has %d pages\n", count);
                result = 1;
            }
            // p is 0-based: --page 3 runs only p = 2, and without the option p runs from 0 to
            // count - 1.
            for (int p = page > 0 ? page - 1 : 0; result == 0 && p < (page > 0 ? page : count); ++p)
            {
                const auto file = page > 0 ? out
                                           : out.getSiblingFile (out.getFileNameWithoutExtension() + "-"
                                                                 + juce::String (p + 1) + ".png");
                const auto image = PagePicture (*score, p, dpi);
                // The target is replaced only after the page is fully encoded, so a failed
                // encoding leaves an existing picture as it was.
                juce::TemporaryFile temp (file);
                bool written = false;
                if (image.isValid())
                    if (auto stream = temp.getFile().createOutputStream())
                    {
                        juce::PNGImageFormat png;
                        written = png.writeImageToStream (image, *stream) && stream->getStatus().wasOk();
                        stream->flush();
                    }
                if (! written || ! temp.overwriteTargetFileWithTemporary())
                {
                    std::fprintf (stderr, "score-pages: could not write %s\n", file.getFullPathName().toRawUTF8());
                    result = 1;
                }
                else
                    std::cout << file.getFullPathName() << std::endl;
            }
        }
        // The score must go before process, whose destructor resets the fonts and settings and
        // shuts JUCE down.
        score.reset();
    }
    return result;
}
