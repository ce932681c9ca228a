#pragma once
// The document element "Score" of a native file, written from the score and read into it.

#include "util/Xml.h"

namespace kantorel
{
class CScore;

class CScoreXml
{
public:
    static void WriteXml (const CScore& score, XmlOut& root);
    static int ReadXml (CScore& score, const XmlNode& root);
    // The same read, freeing each track's cell elements once they are read, so that the
    // model grows into the memory the tree gives back.
    static int ReadXmlFreeing (CScore& score, XmlNode& root);

private:
    static int ReadXmlFrom (CScore& score, const XmlNode& root, bool freeAsRead);
};
} // namespace kantorel
