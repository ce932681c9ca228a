#include "files/ImportServices.h"

namespace kantorel
{
namespace
{
// Registered once at start-up and kept for the program's life, like the drag-task maker.
TFileImporter musicXmlImporter;
}

void SetMusicXmlImporter (TFileImporter importer)
{
    musicXmlImporter = std::move (importer);
}

const TFileImporter& MusicXmlImporter()
{
    return musicXmlImporter;
}
} // namespace kantorel
