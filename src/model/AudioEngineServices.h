#pragma once
// The processor graph of a document as the score file stores it, in the element
// "AudioEngine". A document's graph is that element as it was read, kept whole and
// written back unchanged, so that nothing of it is lost when a
// score is opened and saved; a new document's graph is an empty element.

#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <memory>

namespace kantorel
{
struct TDocumentGraph
{
    XmlTreePtr stored; // the "AudioEngine" element; null: none yet
};

class CAudioEngine
{
public:
    // The graph of a new document.
    static void CreateGraph (TDocumentGraph& graph);
    // Appends "AudioEngine" to the parent.
    static void WriteGraphXml (const TDocumentGraph& graph, XmlOut& parent);
    // Reads the graph from its element.
    static void ReadGraphXml (TDocumentGraph& graph, const XmlNode& element);
    // The plug-in node of a track's routing unit; -1 when the graph gives none.
    static int TrackRoutingNode (const TDocumentGraph& graph, int track);
};
} // namespace kantorel
