#pragma once
// The older binary score file: a big-endian chunk stream that starts with the header
// chunk "KRSC" and holds the arrays of tracks, pages, systems and measures, one "COND"
// chunk per measure, one "BDAT" chunk per cell and optional chunks up to an end marker.
// Nothing writes this format; it is read into a fresh document and saved as XML.

namespace kantorel
{
class CChunkReader;
class CScore;

// Reads the file into the score. Returns 0; a damaged file throws TError 3, one that
// needs a later version TError 5 (the open dispatcher turns them into its messages). The
// process-wide legacy read state is cleared on every exit.
int LoadBinaryScore (CScore& score, CChunkReader& reader);
// The header chunk "KRSC"; TError 3 when the first chunk is not it, 5 for a later
// minimum version.
int ReadBinaryHeader (CScore& score, CChunkReader& reader);
// The arrays, the measure and cell chunks, the load steps and the optional chunks.
int ReadBinaryBody (CScore& score, CChunkReader& reader);

// Load steps shared by the older readers.
// An ottava stored once per measure becomes one ottava over the run of measures.
void MergeOttavaRuns (CScore& score);
// Staff and system positions stored from the top become distances.
void ConvertLegacyDistances (CScore& score);
} // namespace kantorel
