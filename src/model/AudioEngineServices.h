#pragma once
// The processor graph of a document as the score file stores it, in the element
// "AudioEngine". The element is kept as it was read; while an audio engine runs, the
// document also owns one of the engine's graph slots (the live graph), which the engine
// fills from the element and writes back into the file. A live graph that is unchanged
// since it was read writes the stored element again, byte for byte, so nothing the
// engine could not load (plug-ins absent here) is lost by opening and saving a score.

#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

namespace kantorel
{
class CScore;

struct TDocumentGraph
{
    XmlTreePtr stored;  // the "AudioEngine" element; null: none yet
    int slot = -1;      // the engine's graph slot of this document; -1: none
    uint64_t token = 0; // names this document to the engine's slot (0: none)

    TDocumentGraph() = default;
    TDocumentGraph (TDocumentGraph&& other) noexcept;
    TDocumentGraph& operator= (TDocumentGraph&& other) noexcept;
    // Gives the live graph back to the engine.
    ~TDocumentGraph();
};

// What the model asks of the audio engine about a document's live graph; the engine
// registers it while it runs (SetDocumentGraphHost). Message thread only.
class IDocumentGraphHost
{
public:
    virtual ~IDocumentGraphHost() = default;
    // The live graph as an "AudioEngine" element for the score's save; null: write the
    // stored element (no live graph, or one unchanged since it was read).
    virtual XmlTreePtr WriteLiveGraph (const CScore& score) = 0;
    // Deletes the document's live graph.
    virtual void ReleaseLiveGraph (int slot, uint64_t token) = 0;
};

// Registers the host (null: none; not owned).
void SetDocumentGraphHost (IDocumentGraphHost* host);
IDocumentGraphHost* DocumentGraphHost();

class CAudioEngine
{
public:
    // The graph of a new document: the stored element is dropped (a live graph stays with
    // its document).
    static void CreateGraph (TDocumentGraph& graph);
    // Gives the live graph back to the engine (closing a document).
    static void DeleteGraph (TDocumentGraph& graph);
    // Appends "AudioEngine" to the parent: the live graph, else the stored element.
    static void WriteGraphXml (const TDocumentGraph& graph, XmlOut& parent);
    static void WriteGraphXml (const CScore& score, XmlOut& parent);
    // Reads the graph from its element.
    static void ReadGraphXml (TDocumentGraph& graph, const XmlNode& element);
    // The plug-in node of a track's routing unit as the stored element saved it (the
    // first source of the track's "INSERT"); -1 when the graph gives none.
    static int TrackRoutingNode (const TDocumentGraph& graph, int track);
};
} // namespace kantorel
