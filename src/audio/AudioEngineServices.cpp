/*
 * Holds a document's graph as nothing but the XML element it was read from: a copy taken on
 * reading is copied out again on writing, or an empty "AudioEngine" element when there is none.
 */
#include "audio/AudioEngineServices.h"

namespace kantorel
{
void CAudioEngine::CreateGraph (TDocumentGraph& graph)
{
    graph.stored.reset();
}

void CAudioEngine::WriteGraphXml (const TDocumentGraph& graph, juce::XmlElement& parent)
{
    if (graph.stored != nullptr)
        parent.addChildElement (new juce::XmlElement (*graph.stored));
    else
        parent.createNewChildElement ("AudioEngine");
}

void CAudioEngine::ReadGraphXml (TDocumentGraph& graph, const juce::XmlElement& element)
{
    graph.stored = std::make_unique<juce::XmlElement> (element);
}

int CAudioEngine::TrackRoutingNode (const TDocumentGraph&, int)
{
    return -1;
}
} // namespace kantorel
