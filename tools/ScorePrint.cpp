// score-print IN OUT.pdf [--pages A-B]: prints a score (any file the program opens) to a
// PDF file through the print job, the print dialog's starting values and the printing
// renderer that File > Print uses with the "PDF file" destination, without a display.

#include "ScoreTool.h"

#include "edit/PrintJob.h"
#include "exchange/ScoreDump.h"

#include <cstdio>
#include <iostream>

int main (int argc, char** argv)
{
    using namespace kantorel;
    juce::StringArray paths;
    int first = 0, last = 0;
    bool bad = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a = juce::CharPointer_UTF8 (argv[i]);
        if (a == "--pages" && i + 1 < argc)
        {
            const juce::String v = juce::CharPointer_UTF8 (argv[++i]);
            const auto a1 = v.upToFirstOccurrenceOf ("-", false, false);
            const auto b1 = v.containsChar ('-') ? v.fromFirstOccurrenceOf ("-", false, false) : a1;
            bad = bad || a1.isEmpty() || b1.isEmpty() || ! a1.containsOnly ("0123456789")
                  || ! b1.containsOnly ("0123456789") || a1.length() > 6 || b1.length() > 6;
            first = a1.getIntValue();
            last = b1.getIntValue();
            bad = bad || first <= 0 || last < first;
        }
        else if (a.startsWith ("--"))
            bad = true;
        else
            paths.add (a);
    }
    if (bad || paths.size() != 2)
    {
        std::fprintf (stderr, "usage: score-print IN OUT.pdf [--pages A-B]\n");
        return 64;
    }
    int result = 0;
    {
        tool::TScoreProcess process;
        InstallPrintRenderer();
        int code = 0;
        auto score = tool::OpenScore (paths[0], code);
        if (score == nullptr)
        {
            std::cout << ErrorJson (code) << std::endl;
            result = 1;
        }
        else
        {
            auto settings = DefaultPrintSettings (*score);
            settings.destination = {}; // the "PDF file" destination
            if (first > 0)
                settings.firstPage = first, settings.lastPage = last;
            settings.pdfFile = juce::File::getCurrentWorkingDirectory().getChildFile (paths[1]);
            const auto done = RunPrintJob (*score, settings, score->GetDocName ({}, 0));
            if (done.failed())
            {
                std::fprintf (stderr, "score-print: %s\n", done.getErrorMessage().toRawUTF8());
                result = 1;
            }
            else
                std::cout << settings.pdfFile.getFullPathName() << std::endl;
        }
        score.reset();
    }
    return result;
}
