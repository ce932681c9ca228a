#include "model/AudioEngineServices.h"
#include "util/Xml.h"

namespace kantorel
{
void CAudioEngine::CreateGraph (TDocumentGraph& graph)
{
    graph.stored.reset();
}

void CAudioEngine::WriteGraphXml (const TDocumentGraph& graph, XmlOut& parent)
{
    if (graph.stored != nullptr)
        parent.addCopyOf (*graph.stored);
    else
        parent.createNewChildElement ("AudioEngine");
}

void CAudioEngine::ReadGraphXml (TDocumentGraph& graph, const XmlNode& element)
{
    graph.stored = XmlTree::Make (element);
}

int CAudioEngine::TrackRoutingNode (const TDocumentGraph&, int)
{
    return -1;
}
} // namespace kantorel
