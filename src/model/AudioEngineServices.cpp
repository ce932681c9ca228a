#include "model/AudioEngineServices.h"

#include "model/Score.h"
#include "util/Xml.h"

namespace kantorel
{
namespace
{
IDocumentGraphHost* graphHost = nullptr;
}

void SetDocumentGraphHost (IDocumentGraphHost* host)
{
    graphHost = host;
}
IDocumentGraphHost* DocumentGraphHost()
{
    return graphHost;
}

TDocumentGraph::TDocumentGraph (TDocumentGraph&& other) noexcept
    : stored (std::move (other.stored)), slot (other.slot), token (other.token)
{
    other.slot = -1;
    other.token = 0;
}

TDocumentGraph& TDocumentGraph::operator= (TDocumentGraph&& other) noexcept
{
    if (this != &other)
    {
        CAudioEngine::DeleteGraph (*this);
        stored = std::move (other.stored);
        slot = other.slot;
        token = other.token;
        other.slot = -1;
        other.token = 0;
    }
    return *this;
}

TDocumentGraph::~TDocumentGraph()
{
    CAudioEngine::DeleteGraph (*this);
}

void CAudioEngine::CreateGraph (TDocumentGraph& graph)
{
    // A live graph stays with its document until the document goes.
    graph.stored.reset();
}

void CAudioEngine::DeleteGraph (TDocumentGraph& graph)
{
    if (graph.slot >= 0 && graphHost != nullptr)
        graphHost->ReleaseLiveGraph (graph.slot, graph.token);
    graph.slot = -1;
    graph.token = 0;
}

void CAudioEngine::WriteGraphXml (const TDocumentGraph& graph, XmlOut& parent)
{
    if (graph.stored != nullptr)
        parent.addCopyOf (*graph.stored);
    else
        parent.createNewChildElement ("AudioEngine");
}

void CAudioEngine::WriteGraphXml (const CScore& score, XmlOut& parent)
{
    if (score.GetAudioGraph().slot >= 0 && graphHost != nullptr)
        if (auto live = graphHost->WriteLiveGraph (score))
        {
            parent.addCopyOf (*live);
            return;
        }
    WriteGraphXml (score.GetAudioGraph(), parent);
}

void CAudioEngine::ReadGraphXml (TDocumentGraph& graph, const XmlNode& element)
{
    graph.stored = XmlTree::Make (element);
}

int CAudioEngine::TrackRoutingNode (const TDocumentGraph& graph, int track)
{
    if (graph.stored == nullptr || track < 0)
        return -1;
    const auto* inserts = graph.stored->getChildByName ("TRACK_INSERTS");
    const auto* unit = inserts != nullptr ? inserts->getChildElement (track) : nullptr;
    if (unit == nullptr || !unit->hasTagName ("INSERT") || unit->getIntAttribute ("numSrcNodes", 0) < 1)
        return -1;
    const int node = unit->getIntAttribute ("srcNode-0", -1);
    return node >= 1 && node < 4096 ? node : -1;
}
} // namespace kantorel
