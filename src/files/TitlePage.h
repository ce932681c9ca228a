#pragma once
// Title-page texts of an older binary score file, read into the score.

namespace kantorel
{
class CChunkReader;
class CScore;

class CTitleChunkReader
{
public:
    explicit CTitleChunkReader (CScore& score) : score (score) {}
    // The eight "TITL" chunks: title blocks, then headers and footers.
    void ReadTitleChunks (CChunkReader& reader);

private:
    CScore& score;
};
} // namespace kantorel
