#include "files/ImportServices.h"

namespace kantorel
{
namespace
{
// Registered once at start-up and kept for the program's life, like the drag-task maker.
TFileImporter musicXmlImporter;
TFileImporter midiFileImporter;
}

void SetMusicXmlImporter (TFileImporter importer)
{
    musicXmlImporter = std::move (importer);
}

const TFileImporter& MusicXmlImporter()
{
    return musicXmlImporter;
}

void SetMidiFileImporter (TFileImporter importer)
{
    midiFileImporter = std::move (importer);
}

const TFileImporter& MidiFileImporter()
{
    return midiFileImporter;
}
} // namespace kantorel
