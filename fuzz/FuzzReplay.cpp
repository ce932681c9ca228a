// The main of the fuzz targets in the normal build: runs the target over the files given
// (folders are read file by file, in name order), inside one session. A finding that
// comes back ends the run through the sanitizers or an abort; a missing path, a folder
// without inputs or a run with none fails.

#include "FuzzSupport.h"

#include <cstdio>
#include <vector>

int main (int argc, char** argv)
{
    std::vector<juce::File> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File path (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));
        if (path.isDirectory())
        {
            auto files = path.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
            files.sort();
            const auto before = inputs.size();
            for (const auto& f : files)
                if (! f.getFileName().startsWithChar ('.'))
                    inputs.push_back (f);
            if (inputs.size() == before)
            {
                std::fprintf (stderr, "no inputs in the folder %s\n", argv[i]);
                return 2;
            }
        }
        else if (path.existsAsFile())
            inputs.push_back (path);
        else
        {
            std::fprintf (stderr, "no such file or folder: %s\n", argv[i]);
            return 2;
        }
    }

    if (inputs.empty())
    {
        std::fprintf (stderr, "no inputs to replay\n");
        return 2;
    }
    kantorel::fuzz::StartSession();
    for (const auto& f : inputs)
    {
        juce::MemoryBlock bytes;
        if (! f.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "cannot read %s\n", f.getFullPathName().toRawUTF8());
            kantorel::fuzz::EndSession();
            return 2;
        }
        std::fprintf (stderr, "%s\n", f.getFullPathName().toRawUTF8());
        LLVMFuzzerTestOneInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }
    kantorel::fuzz::EndSession();
    std::printf ("%d inputs replayed\n", (int) inputs.size());
    return 0;
}
