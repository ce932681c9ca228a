// The processor graph of a document in the score file: its nodes with their plug-in
// descriptions and states, its connections and its routing units, in the element
// "AudioEngine"; and the plug-in preset element "FILTER" that the same code reads.

#include "audio/AudioEngine.h"

#include "audio/GMProcessor.h"
#include "platform/DisplayLoss.h"
#include "util/Xml.h"
#include "widgets/ProgressBar.h"

#include <algorithm>
#include <set>

namespace kantorel
{
namespace
{
// Bounds the ids a file may use: ReadNodeXml accepts 1 to 4095, and a unit's reference outside the
// map becomes -1.
constexpr int kNodeMapSize = 4096;
// The six controls a unit stores, by controller number.
constexpr int kStoredControls = 6;
// Connections of unloaded nodes kept for the next save (a file's own count is no bound).
constexpr int kMaxKeptConnections = 65536;
constexpr int kMaxGroupBuses = 8;

// The text is JUCE's own base64 form, which begins with the byte count; ApplyState decodes it with
// the matching call, and ordinary base64 would not be accepted.
juce::String StateText (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state.toBase64Encoding();
}

void PrepareAtGraphRate (juce::AudioProcessor& p, const juce::AudioProcessorGraph& g)
{
    // A graph that has not been prepared yet reports no rate or block size, so 44100 Hz and 960
    // samples stand in.
    const double rate = g.getSampleRate() > 0.0 ? g.getSampleRate() : 44100.0;
    const int block = g.getBlockSize() > 0 ? g.getBlockSize() : 960;
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
}

// Restores a processor from the STATE child of a FILTER element. False means that the child is
// missing or its text does not decode; the processor is then left untouched and is not prepared
// here either.
bool ApplyState (juce::AudioProcessor& p, const juce::XmlElement& filter, const juce::AudioProcessorGraph& g)
{
    const auto* stateElement = filter.getChildByName ("STATE");
    if (stateElement == nullptr)
        return false;
    juce::MemoryBlock state;
    if (!state.fromBase64Encoding (stateElement->getAllSubText().trim()))
        return false;
    // An empty state is not passed on but still counts as success. The upper bound is there
    // because setStateInformation takes its size as an int.
    if (state.getSize() > 0 && state.getSize() <= (size_t) std::numeric_limits<int>::max())
        p.setStateInformation (state.getData(), (int) state.getSize());
    // Prepared after the state is set, so that what prepareToPlay derives from settings, such as
    // the equaliser's filters, starts from the restored values.
    PrepareAtGraphRate (p, g);
    return true;
}
} // namespace

// Collects the nodes worth saving: the output, the two players and whatever the master, group,
// effect and listed track units refer to. A processor that none of these names is not saved. The
// result is ascending and free of duplicates, which WriteGraphXml depends on for its binary
// searches and for merging in the unloaded nodes.
std::vector<int> CAudioDeviceEngine::SavedNodes (const CAudioProcessorGraph& g, const std::vector<int>& trackUnits)
{
    // A set, because several units may name the same node, for example a shared source.
    std::set<int> ids;
    auto addNode = [&] (int node)
    {
        // Drops unset references such as -1 and ids whose processor no longer exists.
        if (node >= 1 && g.GetProcessor (node) != nullptr)
            ids.insert (node);
    };
    auto addUnit = [&] (const audio::TInsert& u)
    {
        for (int s : u.sources)
            addNode (s);
        addNode (u.outputNode);
        for (int e : u.effectNodes)
            addNode (e);
        for (int s : u.sendNodes)
            addNode (s);
    };
    addNode (g.audioOutputNode);
    addNode (g.gmPlayerNodes[0]);
    addNode (g.gmPlayerNodes[1]);
    addUnit (g.master);
    for (const auto& u : g.groupUnits)
        addUnit (u);
    for (const auto& u : g.effectUnits)
        addUnit (u);
    for (int index : trackUnits)
        if (index >= 0 && (size_t) index < g.trackUnits.size())
            addUnit (g.trackUnits[(size_t) index]);
    std::vector<int> saved;
    // Only plug-in instances can describe themselves, which WriteNodeXml needs in order to write a
    // node.
    for (int id : ids)
        if (dynamic_cast<juce::AudioPluginInstance*> (g.GetProcessor (id)) != nullptr)
            saved.push_back (id);
    return saved;
}

// Builds one FILTER element: id, window position, plug-in description and state. Returns null when
// the node holds no plug-in instance, so callers must test the result before counting it.
std::unique_ptr<juce::XmlElement> CAudioDeviceEngine::WriteNodeXml (const CAudioProcessorGraph& g, int node)
{
    auto* plugin = dynamic_cast<juce::AudioPluginInstance*> (g.GetProcessor (node));
    if (plugin == nullptr)
        return nullptr;
    auto filter = std::make_unique<juce::XmlElement> ("FILTER");
    filter->setAttribute ("nodeId", node);
    // Where the node's editor window was, once it has been opened.
    if (const auto* n = g.getNodeForId (ToNodeId (node)))
        for (const char* key : {"uiLastX", "uiLastY"})
            if (n->properties.contains (key))
                filter->setAttribute (key, (int) n->properties[key]);
    juce::PluginDescription description;
    plugin->fillInPluginDescription (description);
    // addChildElement takes ownership of the raw pointer, hence the release; the same holds for
    // the other elements added this way.
    filter->addChildElement (description.createXml().release());
    filter->createNewChildElement ("STATE")->addTextElement (StateText (*plugin));
    return filter;
}

std::unique_ptr<juce::XmlElement> CAudioDeviceEngine::WriteInsertXml (const audio::TInsert& unit)
{
    auto e = std::make_unique<juce::XmlElement> ("INSERT");
    if (unit.name.isNotEmpty())
        e->setAttribute ("name", unit.name);
    e->setAttribute ("type", unit.type);
    e->setAttribute ("outputNode", unit.outputNode);
    e->setAttribute ("byPass", unit.bypassAll ? 1 : 0);
    e->setAttribute ("leftChannel", unit.leftChannel);
    e->setAttribute ("rightChannel", unit.rightChannel);
    int used = 0;
    // Used sources are counted and numbered without gaps: 5, -1, 9 is written as numSrcNodes 2
    // with srcNode-0 = 5 and srcNode-1 = 9, so a source's position is not preserved.
    for (int s : unit.sources)
        if (s != -1)
            ++used;
    e->setAttribute ("numSrcNodes", used);
    int n = 0;
    for (int s : unit.sources)
        if (s != -1)
            e->setAttribute ("srcNode-" + juce::String (n++), s);
    // Slots, unlike sources, keep their position: an empty one is written with its -1, so effect,
    // bypass and send numbers still belong together on reading.
    for (int i = 0; i < audio::TInsert::kSlots; ++i)
        e->setAttribute ("effectNode-" + juce::String (i), unit.effectNodes[i]);
    for (int i = 0; i < audio::TInsert::kSlots; ++i)
        e->setAttribute ("effectbyPass-" + juce::String (i), unit.effectBypass[i] ? 1 : 0);
    for (int i = 0; i < audio::TInsert::kSlots; ++i)
        e->setAttribute ("sendNode-" + juce::String (i), unit.sendNodes[i]);
    // The attribute is named after the controller number and not the index: controller 7 would be
    // stored as "midiCtrl-7". ReadInsertXml builds the same name from the unit's own numbers.
    for (int i = 0; i < kStoredControls; ++i)
        e->setAttribute ("midiCtrl-" + juce::String (unit.controllerNumbers[i]), unit.controllerValues[i]);
    return e;
}

// Writes the whole graph in the order nodes, connections, units. The list trackUnits picks which
// track units are saved and in which order, and the same list decides through SavedNodes which of
// their nodes go along.
std::unique_ptr<juce::XmlElement> CAudioDeviceEngine::WriteGraphXml (const CAudioProcessorGraph& g,
                                                                     const std::vector<int>& trackUnits)
{
    auto root = std::make_unique<juce::XmlElement> ("AudioEngine");
    root->createNewChildElement ("Header")->setAttribute ("version", 1);
    const auto saved = SavedNodes (g, trackUnits);
    // The save's progress bar advances through the graph (an increment of 0 ends it).
    StepProgressIfShown (0.1);
    // The share of the bar for one node, with room left for the later steps: 3 nodes give 1/8
    // each, 20 nodes give 1/24.
    const double perNode = 1.0 / std::max (8, (int) saved.size() + 4);
    auto* nodes = root->createNewChildElement ("NODES");
    int written = 0;
    // The loaded nodes and those kept unloaded, in ascending id.
    auto unloaded = g.unloadedNodes.begin();
    // One step of a merge: writes the kept nodes whose id lies below the limit and remembers where
    // it stopped. With 2 and 5 saved and 3 and 7 unloaded, the file gets 2, 3, 5, 7.
    auto writeUnloadedBelow = [&] (int limit)
    {
        for (; unloaded != g.unloadedNodes.end() && unloaded->first < limit; ++unloaded)
        {
            // A copy, since the graph keeps its own element for later saves.
            nodes->addChildElement (new juce::XmlElement (*unloaded->second));
            ++written;
        }
    };
    for (int id : saved)
    {
        writeUnloadedBelow (id);
        if (auto filter = WriteNodeXml (g, id))
        {
            nodes->addChildElement (filter.release());
            ++written;
        }
        StepProgressIfShown (perNode);
    }
    // No more loaded nodes follow, so the highest limit writes all kept ones that remain.
    writeUnloadedBelow (std::numeric_limits<int>::max());
    // Set after the loops because it counts the elements really written; WriteNodeXml may return
    // none for an id.
    nodes->setAttribute ("numNodes", written);
    StepProgressIfShown (0.05);

    auto* connections = root->createNewChildElement ("CONNECTIONS");
    std::vector<juce::AudioProcessorGraph::Connection> list = g.getConnections();
    // Sorting makes the order in the file depend only on the connections themselves.
    std::sort (list.begin(), list.end());
    int count = 0;
    for (const auto& c : list)
    {
        const int source = FromNodeId (c.source.nodeID);
        // A link from a node that is not saved would refer to an id absent from the file, so it is
        // left out. The search is valid only because saved is ascending.
        if (!std::binary_search (saved.begin(), saved.end(), source))
            continue;
        auto* e = connections->createNewChildElement ("CONNECTION");
        e->setAttribute ("srcFilter", source);
        e->setAttribute ("srcChannel", c.source.channelIndex);
        e->setAttribute ("dstFilter", FromNodeId (c.destination.nodeID));
        e->setAttribute ("dstChannel", c.destination.channelIndex);
        ++count;
    }
    for (const auto& k : g.keptConnections)
    {
        // Written while both ends are a saved or an unloaded node.
        auto present = [&] (int id) { return g.IsUnloaded (id) || std::binary_search (saved.begin(), saved.end(), id); };
        if (!present (k.source) || !present (k.target))
            continue;
        auto* e = connections->createNewChildElement ("CONNECTION");
        e->setAttribute ("srcFilter", k.source);
        e->setAttribute ("srcChannel", k.sourceChannel);
        e->setAttribute ("dstFilter", k.target);
        e->setAttribute ("dstChannel", k.targetChannel);
        ++count;
    }
    connections->setAttribute ("numConnections", count);
    StepProgressIfShown (0.05);

    auto* tracks = root->createNewChildElement ("TRACK_INSERTS");
    tracks->setAttribute ("numInserts", (int) trackUnits.size());
    for (int index : trackUnits)
    {
        // An index outside the graph's units writes a default unit instead of nothing, so the
        // number of elements matches numInserts and later tracks keep their place. The place in
        // this list is what counts on reading: for indices 4, 1 the unit 4 comes back as unit 0.
        audio::TInsert reset;
        const audio::TInsert& unit =
            index >= 0 && (size_t) index < g.trackUnits.size() ? g.trackUnits[(size_t) index] : reset;
        tracks->addChildElement (WriteInsertXml (unit).release());
    }
    StepProgressIfShown (0.05);
    auto writeList = [&] (const char* tag, const std::vector<audio::TInsert>& units)
    {
        // An empty list writes no element at all; readList treats a missing element as an empty
        // list.
        if (! units.empty())
        {
            auto* list = root->createNewChildElement (tag);
            list->setAttribute ("numInserts", (int) units.size());
            for (const auto& u : units)
                list->addChildElement (WriteInsertXml (u).release());
        }
        StepProgressIfShown (0.05);
    };
    writeList ("GROUP_INSERTS", g.groupUnits);
    writeList ("EFFECT_INSERTS", g.effectUnits);
    root->createNewChildElement ("MASTER_INSERT")->addChildElement (WriteInsertXml (g.master).release());
    StepProgressIfShown (0.0);
    return root;
}

// Creates an instance from a description, our own processors through the internal format and
// others through the format manager. Failure shows as null; the error text is not passed on.
// ReadNodeXml decides beforehand which descriptions may come this far.
std::unique_ptr<juce::AudioPluginInstance> CAudioDeviceEngine::CreatePlugin (juce::PluginDescription& d,
                                                                             const CAudioProcessorGraph& g)
{
    const double rate = g.getSampleRate() > 0.0 ? g.getSampleRate() : 44100.0;
    const int block = g.getBlockSize() > 0 ? g.getBlockSize() : 960;
    juce::String error;
    if (d.pluginFormatName == internalFormat->getName())
        return internalFormat->CreateInstance (d);
    auto instance = formatManager.createPluginInstance (d, rate, block, error);
    // Before its editor first opens: a toolkit the plug-in brought must not end the program,
    // and a toolkit it set up already leaves the loss of the display to our handler.
    if (instance != nullptr)
    {
        platform::keepToolkitErrorsFromEndingTheProgram();
        platform::restoreDisplayLossHandler();
    }
    return instance;
}

// The known plug-in a saved description stands for: the same format and file and id, or
// for an older file that carries only the id, the same format, name and maker.
std::optional<juce::PluginDescription> CAudioDeviceEngine::FindKnownPlugin (const juce::PluginDescription& d) const
{
    const auto types = knownPlugins.getTypes();
    // The exact match gets a full pass over the list first, so a plug-in that merely shares name
    // and maker cannot win by standing earlier.
    for (const auto& known : types)
        if (known.pluginFormatName == d.pluginFormatName && d.fileOrIdentifier.isNotEmpty() && known.isDuplicateOf (d))
            return known;
    for (const auto& known : types)
        if (known.pluginFormatName == d.pluginFormatName && known.name == d.name
            && known.manufacturerName == d.manufacturerName)
            return known;
    return std::nullopt;
}

// Makes one node from its FILTER element and enters it in nodeMap, through which the units find it
// later. Returns the node's id, or -1 when nothing was loaded; that includes a node kept unloaded,
// which is still recorded and saved again.
int CAudioDeviceEngine::ReadNodeXml (CAudioProcessorGraph& g, const juce::XmlElement& filter)
{
    const int savedId = filter.getIntAttribute ("nodeId", 0);
    if (savedId < 1 || savedId >= kNodeMapSize)
        return -1;
    const auto* pluginElement = filter.getChildByName ("PLUGIN");
    juce::PluginDescription d;
    const bool described = pluginElement != nullptr && d.loadFromXml (*pluginElement);
    // A later node of the same id replaces an earlier one.
    g.unloadedNodes.erase (savedId);
    // Keeps the complete element of a node that cannot be made, so the next save writes it back
    // with its state. The id maps to itself, so units that refer to it keep their reference, and
    // the name goes once into the list of unloaded plug-ins.
    auto keepUnloaded = [&]
    {
        // An earlier element with the same id may already have made a processor; the later one
        // takes its place.
        g.RemoveProcessor (savedId);
        g.unloadedNodes[savedId] = std::make_unique<juce::XmlElement> (filter);
        nodeMap[savedId] = savedId;
        unloadedPlugins.addIfNotAlreadyThere (described && d.name.isNotEmpty() ? d.name : juce::String ("(unnamed)"));
        return -1;
    };
    if (!described)
        return keepUnloaded();

    // Only our own processors and the plug-ins of the known list are made: a score never
    // names the library that is loaded.
    const bool internal = d.pluginFormatName == internalFormat->getName();
    auto create = [&] (juce::PluginDescription& wanted) -> std::unique_ptr<juce::AudioPluginInstance>
    {
        if (wanted.pluginFormatName == internalFormat->getName())
            return CreatePlugin (wanted, g);
        if (const auto known = FindKnownPlugin (wanted))
        {
            // From here on the description is the known list's, including the file to load; the
            // caller's d changes with it because it is passed by reference.
            wanted = *known;
            return CreatePlugin (wanted, g);
        }
        return nullptr;
    };
    std::unique_ptr<juce::AudioPluginInstance> instance;
    const bool gmPlayer = d.name == "GM Player" && internal;
    // The first player in the file becomes index 0 and the next index 1. A 0 in gmPlayerNodes
    // means that the place is still free; ReadGraphXml sets both to 0 before the nodes are read.
    if (gmPlayer)
        instance = std::make_unique<CGMProcessor> (g.gmPlayerNodes[0] == 0 ? 0 : 1);
    else
        instance = create (d);
    if (instance == nullptr)
    {
        // Saved under a 32-bit build's name, or moved since: look again once.
        if (d.name.endsWith ("x86"))
            d.name = d.name.dropLastCharacters (3) + "x64";
        else if (d.name == "UVIWorkstationVST")
            d.name = "UVIWorkstationVSTx64";
        // Matches descriptive name and maker and takes the whole known description. If none fits,
        // d keeps the name changed above, "Synthx86" now being "Synthx64", and create looks it up
        // once more by format, name and maker.
        for (const auto& known : knownPlugins.getTypes())
            if (known.descriptiveName == d.descriptiveName && known.manufacturerName == d.manufacturerName)
            {
                d = known;
                break;
            }
        instance = create (d);
    }
    if (instance == nullptr)
        return keepUnloaded();
    if (gmPlayer)
    {
        PrepareAtGraphRate (*instance, g);
        if (g.gmPlayerNodes[0] == 0)
            g.gmPlayerNodes[0] = savedId;
        else if (g.gmPlayerNodes[1] == 0)
            g.gmPlayerNodes[1] = savedId;
    }
    // Taken before the instance is moved into the graph, because the state is applied only after
    // the node exists.
    auto* processor = instance.get();
    const int id = g.AddProcessorAs (std::move (instance), savedId);
    if (id < 0)
        return -1;
    nodeMap[savedId] = id;
    // Restores the editor's last position only where the file has one; the clamp keeps a damaged
    // number from placing it absurdly far away.
    if (auto* n = g.getNodeForId (ToNodeId (id)))
        for (const char* key : {"uiLastX", "uiLastY"})
            if (filter.hasAttribute (key))
                n->properties.set (key, std::clamp (filter.getIntAttribute (key), -100000, 100000));
    // The result is not needed: a node without a usable state stays in the graph with its initial
    // settings.
    ApplyState (*processor, filter, g);
    return id;
}

// Fills a unit from its INSERT element and connects it. The nodes must have been read before,
// since every node reference goes through nodeMap.
void CAudioDeviceEngine::ReadInsertXml (CAudioProcessorGraph& g, audio::TInsert& unit, const juce::XmlElement& e)
{
    // hasTagName respects case, so the second test lets other spellings through; any other element
    // leaves the unit as it is.
    if (!e.hasTagName ("INSERT") && !e.getTagName().equalsIgnoreCase ("INSERT"))
        return;
    // Must come before the fields change, while the unit still names the nodes it is connected to.
    unit.Disconnect (g);
    // Turns an id from the file into the node's current id; an id out of range or never read gives
    // -1, which stands for none.
    auto mapped = [this] (int id) { return id >= 0 && id < kNodeMapSize ? nodeMap[id] : -1; };
    unit.name = e.getStringAttribute ("name");
    unit.type = e.getIntAttribute ("type", -1);
    unit.outputNode = mapped (e.getIntAttribute ("outputNode", -1));
    unit.bypassAll = e.getBoolAttribute ("byPass", false);
    unit.leftChannel = e.getIntAttribute ("leftChannel", 0);
    unit.rightChannel = e.getIntAttribute ("rightChannel", 1);
    const int used = e.getIntAttribute ("numSrcNodes", 0);
    // Entries past numSrcNodes are set to -1, so no source survives from the unit's former
    // contents. The loop ends at kSources, however large the file's number is.
    for (int i = 0; i < audio::TInsert::kSources; ++i)
        unit.sources[i] = i < used ? mapped (e.getIntAttribute ("srcNode-" + juce::String (i), -1)) : -1;
    for (int i = 0; i < audio::TInsert::kSlots; ++i)
    {
        unit.effectNodes[i] = mapped (e.getIntAttribute ("effectNode-" + juce::String (i), -1));
        unit.sendNodes[i] = mapped (e.getIntAttribute ("sendNode-" + juce::String (i), -1));
        unit.effectBypass[i] = e.getBoolAttribute ("effectbyPass-" + juce::String (i), false);
    }
    // A control missing in the file keeps the value the unit already has.
    for (int i = 0; i < kStoredControls; ++i)
        unit.controllerValues[i] =
            e.getIntAttribute ("midiCtrl-" + juce::String (unit.controllerNumbers[i]), unit.controllerValues[i]);
    // A track whose first source has neither a processor nor a kept element loses that source.
    if (unit.type == kInsertTrack && unit.sources[0] != -1 && g.GetProcessor (unit.sources[0]) == nullptr
        && !g.IsUnloaded (unit.sources[0]))
    {
        const int gone = unit.sources[0];
        unit.sources[0] = -1;
        // The node itself is removed only if no other track has it as first source; comparing
        // addresses leaves this unit out of the search.
        bool shared = false;
        for (const auto& t : g.trackUnits)
            shared = shared || (&t != &unit && t.sources[0] == gone);
        if (!shared)
            g.RemoveProcessor (gone);
    }
    // Comes last, when all the references and channels it works from are in place.
    unit.Connect (g);
}

// Replaces the contents of the current graph with those of the element. The order matters: nodes
// fill nodeMap and unloadedNodes, connections then need to know which ends are unloaded, units
// need the map, and feeders and players come last, once the saved ids are taken. Without a current
// graph nothing happens.
void CAudioDeviceEngine::ReadGraphXml (const juce::XmlElement& element)
{
    auto* g = currentGraph;
    if (g == nullptr)
        return;
    // Everything left from the previous document goes first. With nodeMap full of -1, an id this
    // file does not define cannot lead to a node of the last one.
    g->ClearAll();
    unloadedPlugins.clear();
    g->gmPlayerNodes[0] = g->gmPlayerNodes[1] = 0;
    g->audioOutputNode = -1;
    std::fill (std::begin (nodeMap), std::end (nodeMap), -1);
    // The open's progress bar advances through the graph.
    StepProgressIfShown (0.0);

    if (const auto* nodes = element.getChildByName ("NODES"))
    {
        // Nodes get most of the bar: 16 elements advance it by 0.8 / 20 = 0.04 each.
        const double perNode = 0.8 / (nodes->getNumChildElements() + 4);
        for (const auto* filter : nodes->getChildIterator())
        {
            ReadNodeXml (*g, *filter);
            StepProgressIfShown (perNode);
        }
    }
    StepProgressIfShown (0.1);

    // The output is found by its processor's name, so it may have been saved under any id.
    for (auto* node : g->getNodes())
        if (node->getProcessor() != nullptr && node->getProcessor()->getName() == "Audio Output")
        {
            g->audioOutputNode = FromNodeId (node->nodeID);
            break;
        }
    // A file without an output node gets one under id 1; whatever holds that id, loaded or kept,
    // is removed first to make it free.
    if (g->audioOutputNode < 0)
    {
        using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;
        g->RemoveProcessor (1);
        g->unloadedNodes.erase (1);
        g->audioOutputNode = g->AddProcessorAs (std::make_unique<IO> (IO::audioOutputNode), 1);
    }
    StepProgressIfShown (0.05);

    if (const auto* connections = element.getChildByName ("CONNECTIONS"))
        for (const auto* c : connections->getChildIterator())
        {
            const CAudioProcessorGraph::TKeptConnection k{c->getIntAttribute ("srcFilter"), c->getIntAttribute ("srcChannel"),
                                                          c->getIntAttribute ("dstFilter"), c->getIntAttribute ("dstChannel")};
            // A link to a node kept unloaded waits with it, for the next save.
            if (g->IsUnloaded (k.source) || g->IsUnloaded (k.target))
            {
                // Negative channels are dropped, and the cap stops a file with endless connections
                // from filling memory.
                if (k.sourceChannel >= 0 && k.targetChannel >= 0 && (int) g->keptConnections.size() < kMaxKeptConnections)
                    g->keptConnections.push_back (k);
            }
            else
                g->Connect (k.source, k.sourceChannel, k.target, k.targetChannel);
        }
    StepProgressIfShown (0.05);

    // Reads one list of units. A missing element leaves the list empty, so nothing from the
    // previous document stays.
    auto readList = [&] (const char* tag, std::vector<audio::TInsert>& units, int most)
    {
        units.clear();
        const auto* list = element.getChildByName (tag);
        if (list == nullptr)
            return;
        // A count beyond what the file holds takes reset units, never a huge array.
        const int count = juce::jlimit (0, std::min (most, std::max (list->getNumChildElements(), 0)),
                                        list->getIntAttribute ("numInserts", 0));
        // With numInserts 500 but 3 child elements there are 3 units; a group list of 12 ends at
        // 8. The list gets its full size before any unit is read, so references to its units stay
        // valid while ReadInsertXml searches the track list.
        units.assign ((size_t) count, audio::TInsert{});
        int i = 0;
        for (const auto* e : list->getChildIterator())
        {
            // Child elements beyond the count are ignored.
            if (i >= count)
                break;
            ReadInsertXml (*g, units[(size_t) i++], *e);
        }
    };
    // Group buses and effect buses as many as the mixer has (an effect bus per send slot).
    readList ("TRACK_INSERTS", g->trackUnits, std::numeric_limits<int>::max());
    readList ("GROUP_INSERTS", g->groupUnits, kMaxGroupBuses);
    readList ("EFFECT_INSERTS", g->effectUnits, audio::TInsert::kSlots);
    // Reset before reading, so a file without a master element leaves no old routing behind; the
    // check further down then builds a new master.
    g->master.Reset();
    g->master.type = kInsertMaster;
    if (const auto* master = element.getChildByName ("MASTER_INSERT"))
        if (const auto* first = master->getFirstChildElement())
            ReadInsertXml (*g, g->master, *first);
    // A file without a usable master gets a new one, so that its sources still sound.
    if (g->GetProcessor (g->master.outputNode) == nullptr)
    {
        g->master.Reset();
        g->master.type = kInsertMaster;
        g->master.Init (*g);
    }
    g->RemoveIllegal();
    StepProgressIfShown (0.05);
    // Plug-ins that take MIDI get their feeders now, under ids after every saved one.
    std::vector<int> ids;
    // The ids are copied first, because attaching a feeder can add a node to the very list that
    // would be walked.
    for (auto* node : g->getNodes())
        ids.push_back (FromNodeId (node->nodeID));
    for (int id : ids)
        g->AttachFeeder (id);

    // Afterwards both players exist: a missing one is created, and one from the file gets program
    // 0 on all 16 channels through its inbox. JUCE counts MIDI channels from 1, hence channel + 1.
    for (int n = 0; n < 2; ++n)
    {
        if (g->gmPlayerNodes[n] == 0 || g->GetProcessor (g->gmPlayerNodes[n]) == nullptr)
            CreateGmPlayer (n);
        else if (auto* inbox = g->FindInbox (g->gmPlayerNodes[n]))
            for (int channel = 0; channel < 16; ++channel)
                inbox->addMidiMessageToInbox (0, juce::MidiMessage::programChange (channel + 1, 0), 0);
    }
    // A file that wired a player through its tracks' units as well keeps one path.
    g->RouteGmPlayers();
}

// Applies a preset's state to an existing node of the current graph. Only the STATE child is used;
// an id or window position in the text changes nothing. Returns false for an unknown node, for
// text that does not parse, for another root element, or when ApplyState finds no usable state.
bool CAudioDeviceEngine::ApplyPluginStateXml (const juce::String& text, int node)
{
    auto* g = currentGraph;
    auto* processor = g != nullptr ? g->GetProcessor (node) : nullptr;
    if (processor == nullptr)
        return false;
    // Outside text: parsed by our XML layer (the framework's parser reads past the end of
    // damaged text), then handed on as the framework's element.
    const auto tree = XmlTree::FromText (text);
    // Text that fails to parse gives no tree and so a null element, which the next test catches
    // together with a failed conversion.
    const auto xml = tree ? tree->ToJuce() : nullptr;
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase ("FILTER"))
        return false;
    return ApplyState (*processor, *xml, *g);
}
} // namespace kantorel
