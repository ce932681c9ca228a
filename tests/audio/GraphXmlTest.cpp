// The document graph in the score file: what is written, what comes back, damaged
// elements, and the live graphs of open documents.

#include "AudioFixture.h"

#include "audio/DocumentGraphs.h"
#include "audio/EffectProcessors.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/Score.h"
#include "model/Track.h"
#include "support/TestData.h"
#include "widgets/ProgressBar.h"

#include <numeric>
#include <set>

using namespace kantorel;
using kantorel::test::AudioTest;

namespace
{
// Tests call MakeOffline before using these helpers, as both go through the fixture's engine.
// Write also needs a current graph, because it dereferences the pointer.
struct GraphXmlTest : AudioTest
{
    // The list holds one track unit index per score track, in track order, and its order becomes
    // the order of the saved track inserts.
    std::unique_ptr<juce::XmlElement> Write (const std::vector<int>& tracks = {})
    {
        return engine->WriteGraphXml (*engine->GetCurrentGraph(), tracks);
    }
    // Reads the text into a new graph of the same engine, made current.
    CAudioProcessorGraph& ReadBack (const juce::String& text)
    {
        const auto xml = juce::parseXML (text);
        EXPECT_NE (xml, nullptr);
        // CreateGraph makes the new graph current, and ReadGraphXml is given no slot, so this call
        // decides where the text lands. The graph that was current before stays in its own slot.
        const int slot = engine->CreateGraph();
        EXPECT_GE (slot, 0);
        // Text that does not parse has already failed the expectation above; the caller then gets
        // the fresh graph, unread, rather than a null dereference.
        if (xml != nullptr)
            engine->ReadGraphXml (*xml);
        return *engine->GetCurrentGraph();
    }
    // Expects a NODES element in which each child has a PLUGIN child; both are dereferenced
    // directly, so this suits graphs the engine has written, not the damaged ones.
    static std::vector<juce::String> SavedNames (const juce::XmlElement& graph)
    {
        std::vector<juce::String> names;
        for (auto* f : graph.getChildByName ("NODES")->getChildIterator())
            names.push_back (f->getChildByName ("PLUGIN")->getStringAttribute ("name"));
        return names;
    }
};

TEST_F (GraphXmlTest, DefaultGraphSavesItsIoPlayersAndUnitOutputs)
{
    MakeOffline().CreateGraph();
    const auto xml = Write();
    EXPECT_EQ (xml->getChildByName ("Header")->getIntAttribute ("version"), 1);
    const auto names = SavedNames (*xml);
    // The audio output, the master's and the four effect buses' output stages, two players.
    EXPECT_EQ (std::count (names.begin(), names.end(), "Audio Output"), 1);
    EXPECT_EQ (std::count (names.begin(), names.end(), "GM Player"), 2);
    EXPECT_EQ (std::count (names.begin(), names.end(), "Output Processor"), 5);
    EXPECT_EQ (xml->getChildByName ("NODES")->getIntAttribute ("numNodes"), (int) names.size());
    // With no group buses the element is left out altogether, not written with a count of 0. A
    // later test relies on this when it adds its own GROUP_INSERTS.
    EXPECT_EQ (xml->getChildByName ("GROUP_INSERTS"), nullptr); // no group buses
    EXPECT_EQ (xml->getChildByName ("EFFECT_INSERTS")->getIntAttribute ("numInserts"), 4);
    ASSERT_NE (xml->getChildByName ("MASTER_INSERT")->getChildByName ("INSERT"), nullptr);
    auto* connections = xml->getChildByName ("CONNECTIONS");
    EXPECT_EQ (connections->getIntAttribute ("numConnections"), connections->getNumChildElements());
    EXPECT_GT (connections->getNumChildElements(), 0);
}

TEST_F (GraphXmlTest, ARoundTripKeepsUnitsGainsAndText)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    const int track = e.AddTrackUnit();
    const int bus = e.AddGroupBus();
    auto* unit = e.GetUnit (kInsertTrack, track);
    // The second GM player is used on purpose: a unit that fell back to the first player on
    // reading would then show up in the source check below.
    unit->AddSource (*e.GetCurrentGraph(), e.GetGmPlayerNode (1));
    unit->name = "Strings";
    unit->SetGain (*e.GetCurrentGraph(), 0.3f);
    e.GetUnit (kInsertGroup, bus)->SetPan (*e.GetCurrentGraph(), 0.2f);
    const auto first = Write ({track})->toString();

    auto& back = ReadBack (first);
    ASSERT_EQ (back.trackUnits.size(), 1u);
    ASSERT_EQ (back.groupUnits.size(), 1u);
    const auto& t = back.trackUnits[0];
    EXPECT_EQ (t.name, "Strings");
    // The expected id is taken from the graph that was read, so this checks that the source points
    // at that graph's own second player.
    EXPECT_EQ (t.sources[0], back.gmPlayerNodes[1]);
    EXPECT_NEAR (t.GetGain (back), 0.3f, 1e-6);
    EXPECT_NEAR (back.groupUnits[0].GetPan (back), 0.2f, 1e-6);
    EXPECT_GT (back.gmPlayerNodes[0], 0);
    // The unit has index 0 in the new graph, hence the list {0}. Comparing the whole text also
    // catches a changed node id, attribute order or number format, which the field checks above
    // would miss.
    EXPECT_EQ (Write ({0})->toString(), first);
}

TEST_F (GraphXmlTest, WritingAndReadingStepTheProgressBar)
{
    std::vector<double> steps;
    // The callback writes to a local vector by reference, so it must not be called after this test
    // has returned. It is set before the graph is made, and the exact count below therefore also
    // shows that CreateGraph takes no step.
    Progress().stepProgress = [&] (double f) { steps.push_back (f); };
    MakeOffline().CreateGraph();
    const auto xml = Write();
    const int nodes = xml->getChildByName ("NODES")->getNumChildElements();
    ASSERT_GT (nodes, 4);
    // 0.1, one step per node, five of 0.05, then 0 ends the bar.
    ASSERT_EQ (steps.size(), (size_t) nodes + 7);
    EXPECT_DOUBLE_EQ (steps.front(), 0.1);
    EXPECT_DOUBLE_EQ (steps[1], 1.0 / std::max (8, nodes + 4));
    EXPECT_EQ (steps.back(), 0.0);
    EXPECT_NEAR (std::accumulate (steps.begin(), steps.end(), 0.0), 0.1 + nodes / double (std::max (8, nodes + 4)) + 0.25,
                 1e-9);

    steps.clear();
    ReadBack (xml->toString());
    // A 0 that starts it, a step per node, then 0.1, 0.05, 0.05 and 0.05.
    ASSERT_EQ (steps.size(), (size_t) nodes + 5);
    EXPECT_EQ (steps.front(), 0.0);
    EXPECT_NEAR (std::accumulate (steps.begin(), steps.end(), 0.0), 0.8 * nodes / (nodes + 4) + 0.25, 1e-9);
    Progress().Reset();
}

TEST_F (GraphXmlTest, TrackInsertsFollowTheScoresTrackOrder)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    const int a = e.AddTrackUnit();
    const int b = e.AddTrackUnit();
    e.GetUnit (kInsertTrack, a)->name = "A";
    e.GetUnit (kInsertTrack, b)->name = "B";
    // Three tracks: the second unit, the first, and one naming no unit (a reset unit).
    const auto xml = Write ({b, a, 7});
    auto* inserts = xml->getChildByName ("TRACK_INSERTS");
    ASSERT_EQ (inserts->getIntAttribute ("numInserts"), 3);
    EXPECT_EQ (inserts->getChildElement (0)->getStringAttribute ("name"), "B");
    EXPECT_EQ (inserts->getChildElement (1)->getStringAttribute ("name"), "A");
    EXPECT_FALSE (inserts->getChildElement (2)->hasAttribute ("name"));
    EXPECT_EQ (inserts->getChildElement (2)->getIntAttribute ("outputNode"), -1);
}

TEST_F (GraphXmlTest, SourceCountFillsItsSlotsAndClearsTheRest)
{
    MakeOffline().CreateGraph();
    auto& g = *engine->GetCurrentGraph();
    const int p0 = g.gmPlayerNodes[0], p1 = g.gmPlayerNodes[1];
    audio::TInsert unit;
    // Filled with a value that is neither -1 nor read from the element, so a slot the reader
    // forgot to clear would be seen.
    std::fill (std::begin (unit.sources), std::end (unit.sources), 5);
    juce::XmlElement e ("INSERT");
    e.setAttribute ("type", kInsertGroup);
    e.setAttribute ("numSrcNodes", 2);
    e.setAttribute ("srcNode-0", p0);
    e.setAttribute ("srcNode-1", p1);
    e.setAttribute ("srcNode-2", p1);      // beyond the count: not read
    e.setAttribute ("effectNode-0", 9000); // beyond the node map: none
    engine->ReadInsertXml (g, unit, e);
    // Outside a graph read the node map is empty, so every id maps to none.
    EXPECT_EQ (unit.sources[0], -1);

    // Read as part of a graph, ids map through the saved nodes.
    const auto xml = Write();
    auto* groups = xml->createNewChildElement ("GROUP_INSERTS");
    groups->setAttribute ("numInserts", 1);
    // The parent takes ownership of the pointer it is given and deletes it later, so it gets a
    // copy on the heap; e itself lives on the stack.
    groups->addChildElement (new juce::XmlElement (e));
    auto& back = ReadBack (xml->toString());
    ASSERT_EQ (back.groupUnits.size(), 1u);
    const auto& read = back.groupUnits[0];
    EXPECT_EQ (read.sources[0], p0);
    EXPECT_EQ (read.sources[1], p1);
    // The count of 2 limits the reading, so slot 2 ends as -1 although srcNode-2 names a node that
    // exists.
    EXPECT_TRUE (std::all_of (std::begin (read.sources) + 2, std::end (read.sources), [] (int s) { return s == -1; }));
    EXPECT_EQ (read.effectNodes[0], -1);
    EXPECT_EQ (read.type, kInsertGroup);
}

TEST_F (GraphXmlTest, DamagedElementsLoadWhatTheyCan)
{
    MakeOffline();
    struct Case
    {
        const char* what;
        const char* text;
    };
    // The rows damage different layers: no content at all, nodes without a usable description or
    // id, a connection from a plug-in that cannot load, and counts or node ids far from what the
    // elements hold. For the last, numInserts claims 2000000000 while one INSERT is present, and
    // the list must follow the element, not the number.
    const Case cases[] = {
        {"empty", "<AudioEngine/>"},
        {"bad plug-in", "<AudioEngine><NODES numNodes=\"2\"><FILTER nodeId=\"3\"><PLUGIN/></FILTER>"
                        "<FILTER nodeId=\"-4\"/></NODES></AudioEngine>"},
        {"unknown plug-in and dangling connection",
         "<AudioEngine><NODES><FILTER nodeId=\"7\"><PLUGIN name=\"Gone\" format=\"VST3\" file=\"/nowhere.vst3\""
         " uid=\"1\"/><STATE>@@@</STATE></FILTER></NODES><CONNECTIONS><CONNECTION srcFilter=\"7\" dstFilter=\"1\"/>"
         "<CONNECTION/></CONNECTIONS></AudioEngine>"},
        {"huge counts", "<AudioEngine><TRACK_INSERTS numInserts=\"2000000000\"><INSERT numSrcNodes=\"100000\""
                        " srcNode-0=\"99999\"/></TRACK_INSERTS><EFFECT_INSERTS numInserts=\"-5\"/>"
                        "<MASTER_INSERT><INSERT outputNode=\"12345\"/></MASTER_INSERT></AudioEngine>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& g = ReadBack (c.text);
        EXPECT_GT (g.audioOutputNode, 0);
        EXPECT_NE (g.GetProcessor (g.audioOutputNode), nullptr);
        // Players that did not come back are made new, and reach the master.
        for (int n = 0; n < 2; ++n)
            EXPECT_NE (g.Get<CGMProcessor> (g.gmPlayerNodes[n]), nullptr);
        // Holds also for the row whose master insert names node 12345, which does not exist: the
        // master still ends with a working output stage.
        EXPECT_NE (g.Get<COutputProcessor> (g.master.outputNode), nullptr);
        EXPECT_LE (g.trackUnits.size(), 1u);
        // CreateGraph made four effect units, and no row holds an effect insert, so an empty list
        // shows that reading replaces the units of the new graph instead of adding to them.
        EXPECT_TRUE (g.effectUnits.empty());
        // Gives the slot back, so that the rows do not use up the engine's slots one after
        // another.
        engine->DeleteGraph (engine->GetCurrentGraphIndex());
    }
}

TEST_F (GraphXmlTest, APlugInThatIsNotKnownIsNotLoadedAndSavesBackWithItsLinksAndUnit)
{
    auto& e = MakeOffline();
    // The file names a library on this computer; it is not in the known list, so it is
    // not loaded (a score never chooses what the program runs).
    const auto library = folder.getChildFile ("lib.so");
    // The file has to exist, or the plug-in would stay unloaded for the simpler reason that its
    // library is missing.
    library.replaceWithText ("x");
    const juce::String filter = "<FILTER nodeId=\"50\" uiLastX=\"10\"><PLUGIN name=\"Absent\" format=\"VST\" file=\""
                                + library.getFullPathName()
                                + "\" uid=\"7\" isInstrument=\"1\"/><STATE>AAAA</STATE></FILTER>";
    auto& g = ReadBack ("<AudioEngine><NODES>" + filter + "</NODES><CONNECTIONS>"
                        "<CONNECTION srcFilter=\"50\" srcChannel=\"1\" dstFilter=\"1\" dstChannel=\"1\"/>"
                        "</CONNECTIONS><TRACK_INSERTS numInserts=\"1\"><INSERT type=\"0\" numSrcNodes=\"1\" "
                        "srcNode-0=\"50\"/></TRACK_INSERTS></AudioEngine>");
    EXPECT_EQ (g.GetProcessor (50), nullptr);
    // The node has no processor, but its id is still remembered, and that lets the unit below keep
    // 50 as its source instead of -1.
    EXPECT_TRUE (g.IsUnloaded (50));
    EXPECT_EQ (e.GetUnloadedPlugins(), juce::StringArray ("Absent"));
    ASSERT_EQ (g.trackUnits.size(), 1u);
    EXPECT_EQ (g.trackUnits[0].sources[0], 50);
    // New nodes never take its id.
    const int fresh = e.CreateEffectNode (CAudioDeviceEngine::kEffectReverb);
    EXPECT_GT (fresh, 50);

    const auto saved = Write ({0});
    bool found = false;
    for (auto* f : saved->getChildByName ("NODES")->getChildIterator())
        if (f->getIntAttribute ("nodeId") == 50)
        {
            found = true;
            // The false means that attribute order counts as well, so the element has to come back
            // as it was read, including its window position and the state text that no plug-in
            // could interpret.
            EXPECT_TRUE (f->isEquivalentTo (juce::parseXML (filter).get(), false));
        }
    EXPECT_TRUE (found);
    int links = 0;
    // The comparison adds 0 or 1, so links counts the connections from 50 to 1: the link must be
    // saved once, neither lost nor doubled.
    for (auto* c : saved->getChildByName ("CONNECTIONS")->getChildIterator())
        links += c->getIntAttribute ("srcFilter") == 50 && c->getIntAttribute ("dstFilter") == 1;
    EXPECT_EQ (links, 1);
    EXPECT_EQ (saved->getChildByName ("TRACK_INSERTS")->getFirstChildElement()->getIntAttribute ("srcNode-0"), 50);

    // A second node under the same id replaces the first.
    auto& again = ReadBack ("<AudioEngine><NODES>" + filter + "<FILTER nodeId=\"50\"><PLUGIN name=\"Reverb\" "
                            "format=\"Internal\"/></FILTER></NODES></AudioEngine>");
    EXPECT_FALSE (again.IsUnloaded (50));
    EXPECT_NE (again.Get<CReverbProcessor> (50), nullptr);
}

TEST_F (GraphXmlTest, BusListsKeepNoMoreBusesThanTheMixerHas)
{
    MakeOffline();
    juce::String text = "<AudioEngine><GROUP_INSERTS numInserts=\"10\">";
    for (int i = 0; i < 10; ++i)
        text << "<INSERT type=\"1\"/>";
    text << "</GROUP_INSERTS><EFFECT_INSERTS numInserts=\"6\">";
    for (int i = 0; i < 6; ++i)
        text << "<INSERT type=\"2\"/>";
    text << "</EFFECT_INSERTS></AudioEngine>";
    auto& g = ReadBack (text);
    // Count and elements agree in this text, so the cut from 10 to 8 and from 6 to 4 comes from
    // the mixer's own limits and not from a count that is too small.
    EXPECT_EQ (g.groupUnits.size(), 8u);
    EXPECT_EQ (g.effectUnits.size(), 4u);
}

TEST_F (GraphXmlTest, ASavedDescriptionFindsItsKnownPlugIn)
{
    auto& e = MakeOffline();
    juce::PluginDescription known;
    known.name = known.descriptiveName = "Synth";
    known.pluginFormatName = "VST";
    known.manufacturerName = "Maker";
    known.fileOrIdentifier = "/usr/lib/vst/synth.so";
    // JUCE keeps two ids in a description, and both are set here and in the rows below, so the
    // result does not depend on which of them is compared.
    known.uniqueId = known.deprecatedUid = 99;
    e.GetKnownPlugins().addType (known);
    struct Case
    {
        const char* what;
        const char* format;
        const char* name;
        const char* maker;
        const char* file;
        int uid;
        bool found;
    };
    // File and id together are enough, even under another name and maker. With no file given, the
    // id serves along with name and maker. A different format rules the plug-in out although the
    // rest agrees, and so does a different library that merely carries the same id, 99.
    const Case cases[] = {
        {"same file and id", "VST", "Other", "Else", "/usr/lib/vst/synth.so", 99, true},
        {"an older file's id only", "VST", "Synth", "Maker", "", 99, true},
        {"another format", "VST3", "Synth", "Maker", "/usr/lib/vst/synth.so", 99, false},
        {"another library", "VST", "Other", "Maker", "/tmp/evil.so", 99, false},
    };
    for (const auto& c : cases)
    {
        juce::PluginDescription d;
        d.pluginFormatName = c.format;
        d.name = c.name;
        d.manufacturerName = c.maker;
        d.fileOrIdentifier = c.file;
        d.uniqueId = d.deprecatedUid = c.uid;
        const auto match = e.FindKnownPlugin (d);
        EXPECT_EQ (match.has_value(), c.found) << c.what;
        // The path must be the known plug-in's. In the second row the saved path is empty, so it
        // can only have come from the known list.
        if (match.has_value())
            EXPECT_EQ (match->fileOrIdentifier, known.fileOrIdentifier) << c.what;
    }
}

TEST_F (GraphXmlTest, ANameThatNoLongerLoadsIsLookedUpAgain)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    // A known plug-in with the saved descriptive name and maker replaces the description.
    juce::PluginDescription known = e.GetInternalFormat().GetDescription (InternalPluginFormat::kSendProcessor);
    e.GetKnownPlugins().addType (known);
    juce::PluginDescription saved = known;
    // Only the plain name is altered. The descriptive name and maker still agree with the known
    // entry, and they are what the second lookup goes by.
    saved.name = "Send Processorx86";
    juce::XmlElement filter ("FILTER");
    filter.setAttribute ("nodeId", 40);
    // addChildElement takes ownership of a raw pointer, hence the release from the unique_ptr.
    filter.addChildElement (saved.createXml().release());
    const int node = e.ReadNodeXml (*e.GetCurrentGraph(), filter);
    EXPECT_EQ (node, 40);
    EXPECT_NE (e.GetCurrentGraph()->Get<CSendProcessor> (node), nullptr);

    // Now neither name leads to the known entry, so the node is refused with -1. It gets an unused
    // id, 41, to stay apart from the node loaded above, and the old PLUGIN child is deleted so
    // that the changed one is the one read.
    saved.descriptiveName = "Nothing like it";
    filter.setAttribute ("nodeId", 41);
    filter.deleteAllChildElements();
    filter.addChildElement (saved.createXml().release());
    EXPECT_EQ (e.ReadNodeXml (*e.GetCurrentGraph(), filter), -1);
}

TEST_F (GraphXmlTest, PresetStateAppliesToANode)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    const int node = e.GetCurrentGraph()->master.outputNode;
    auto* out = e.GetCurrentGraph()->Get<COutputProcessor> (node);
    out->SetGain (0.25f);
    const auto preset = CAudioDeviceEngine::WriteNodeXml (*e.GetCurrentGraph(), node)->toString();
    // Moved away from the saved 0.25 first; without this the check would pass even if applying the
    // preset did nothing.
    out->SetGain (0.9f);
    EXPECT_TRUE (e.ApplyPluginStateXml (preset, node));
    EXPECT_NEAR (out->GetGain(), 0.25f, 1e-6);
    // Three ways to fail, all returning false: XML that holds no plug-in state, text that is not
    // XML, and a good preset for a node that does not exist.
    EXPECT_FALSE (e.ApplyPluginStateXml ("<PRESET/>", node));
    EXPECT_FALSE (e.ApplyPluginStateXml ("not xml", node));
    EXPECT_FALSE (e.ApplyPluginStateXml (preset, 3999));
}

// ---- the open documents' live graphs

struct DocumentGraphTest : AudioTest
{
    void SetUp() override
    {
        AudioTest::SetUp();
        // Replaces the message display with a function that does nothing, so a test never waits on
        // a dialog. A test that wants the messages sets its own.
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        InstallAudioEngine (Offline());
    }
    void TearDown() override
    {
        // The documents go first, while the engine that holds their graphs is still there, since
        // closing a document gives its slot back.
        scores.clear();
        RemoveAudioEngine();
        AudioTest::TearDown();
    }
    CScore& NewScore (int tracks)
    {
        scores.push_back (std::make_unique<CScore>());
        auto& s = *scores.back();
        s.MakeCurrent();
        EXPECT_TRUE (s.InitNew (tracks, 2, true));
        return s;
    }
    CScore& OpenScore (const juce::File& f)
    {
        scores.push_back (std::make_unique<CScore>());
        auto& s = *scores.back();
        EXPECT_EQ (CScoreFile::Open (s, f), kOpenOk) << Files().lastError;
        return s;
    }
    juce::File Save (CScore& s, const juce::String& name)
    {
        const auto f = folder.getChildFile (name);
        EXPECT_TRUE (CScoreFile::SaveXml (s, f.getFullPathName()).wasOk()) << Files().lastError;
        return f;
    }
    static XmlTreePtr Graph (const juce::File& f)
    {
        juce::String text;
        EXPECT_EQ (ReadScoreFileText (f, text), kOpenOk);
        auto root = XmlTree::FromText (text);
        // The root is destroyed when this returns, so the result is a tree made from the element
        // and not a pointer into the root. A file without a graph gives null.
        return root != nullptr && root->getChildByName ("AudioEngine") != nullptr
                   ? XmlTree::Make (*root->getChildByName ("AudioEngine"))
                   : nullptr;
    }
    // Held by pointer so that the references returned by NewScore and OpenScore stay valid when
    // the vector grows. Erasing an entry is how a test closes a document.
    std::vector<std::unique_ptr<CScore>> scores;
};

TEST_F (DocumentGraphTest, ANewDocumentSavesItsGraphAndGetsItBack)
{
    auto& s = NewScore (2);
    AttachDocumentGraph (s);
    auto* e = TheAudioEngine();
    ASSERT_GE (s.GetAudioGraph().slot, 0);
    EXPECT_EQ (e->GetCurrentGraphIndex(), s.GetAudioGraph().slot);
    // Each track got a unit fed by its GM player.
    for (int t = 0; t < 2; ++t)
    {
        // insertIndex ties a track to its unit, and the device of its first voice picks the GM
        // player that feeds the unit.
        auto* unit = e->GetUnit (kInsertTrack, s.GetTracks()[t].insertIndex);
        ASSERT_NE (unit, nullptr);
        EXPECT_EQ (unit->sources[0], e->GetGmPlayerNode (s.GetTracks()[t].voices[0].deviceId));
    }
    e->GetUnit (kInsertTrack, s.GetTracks()[1].insertIndex)->name = "Second";
    const auto file = Save (s, "new.kntx");
    const auto graph = Graph (file);
    ASSERT_NE (graph, nullptr);
    EXPECT_EQ (graph->getChildByName ("TRACK_INSERTS")->getIntAttribute ("numInserts"), 2);

    auto& back = OpenScore (file);
    AttachDocumentGraph (back);
    ASSERT_GE (back.GetAudioGraph().slot, 0);
    // The first document is still open and keeps its slot, so the reopened one must get another
    // instead of taking over the live graph.
    EXPECT_NE (back.GetAudioGraph().slot, s.GetAudioGraph().slot);
    EXPECT_EQ (e->GetUnit (kInsertTrack, back.GetTracks()[1].insertIndex)->name, "Second");
}

TEST_F (DocumentGraphTest, AnUnchangedGraphResavesTheFilesBytes)
{
    auto& s = OpenScore (test::fixture ("files/devices.kxml"));
    AttachDocumentGraph (s);
    ASSERT_GE (s.GetAudioGraph().slot, 0);
    const auto kept = Graph (Save (s, "kept.kntx"));
    auto original = XmlTree::FromText (test::fixture ("files/devices.kxml").loadFileAsString());
    // Attribute order is compared too, so a graph that was read and written out in the engine's
    // own layout would not pass if that differs from the file.
    EXPECT_TRUE (kept->isEquivalentTo (original->getChildByName ("AudioEngine"), false));

    // A file written by the engine itself: opening and saving gives the same bytes.
    auto& made = NewScore (3);
    AttachDocumentGraph (made);
    const auto first = Save (made, "made.kntx");
    auto& again = OpenScore (first);
    AttachDocumentGraph (again);
    const auto second = Save (again, "again.kntx");
    EXPECT_EQ (Graph (second)->toString(), Graph (first)->toString());

    // A change to the live graph is saved.
    TheAudioEngine()->GetUnit (kInsertTrack, again.GetTracks()[0].insertIndex)->name = "Changed";
    const auto third = Graph (Save (again, "third.kntx"));
    EXPECT_EQ (third->getChildByName ("TRACK_INSERTS")->getChildElement (0)->getStringAttribute ("name"), "Changed");
}

TEST_F (DocumentGraphTest, EveryDocumentGetsItsGraphAndClosingGivesTheSlotBack)
{
    std::set<int> slots;
    for (int i = 0; i < 6; ++i)
    {
        auto& s = NewScore (1);
        AttachDocumentGraph (s);
        EXPECT_GE (s.GetAudioGraph().slot, 0) << "document " << i;
        slots.insert (s.GetAudioGraph().slot);
        // The new document's graph is the one that plays.
        EXPECT_EQ (TheAudioEngine()->GetPlayingGraph(), TheAudioEngine()->GetGraph (s.GetAudioGraph().slot));
    }
    EXPECT_EQ (slots.size(), 6u);
    // Read before the erase, because the score is destroyed by it.
    const int freed = scores[1]->GetAudioGraph().slot;
    scores.erase (scores.begin() + 1);
    EXPECT_EQ (TheAudioEngine()->GetGraph (freed), nullptr);
    auto& later = NewScore (1);
    AttachDocumentGraph (later);
    // The other five documents still hold their slots, so getting this number back shows that
    // closing really freed it.
    EXPECT_EQ (later.GetAudioGraph().slot, freed);

    // Selecting a document plays its graph.
    SelectDocumentGraph (*scores[0]);
    EXPECT_EQ (TheAudioEngine()->GetCurrentGraphIndex(), scores[0]->GetAudioGraph().slot);
    EXPECT_EQ (TheAudioEngine()->GetPlayingGraph(), TheAudioEngine()->GetGraph (scores[0]->GetAudioGraph().slot));
}

TEST_F (DocumentGraphTest, ADocumentFromAnEarlierEngineLeavesTheNewOnesGraphsAlone)
{
    auto& old = NewScore (1);
    AttachDocumentGraph (old);
    const int slot = old.GetAudioGraph().slot;
    RemoveAudioEngine();
    InstallAudioEngine (Offline());
    auto& fresh = NewScore (1);
    AttachDocumentGraph (fresh);
    // This equality is the point of the setup: the old document still remembers a number that now
    // belongs to another engine's graph. If closing it went by the number alone, it would delete
    // the new document's graph, so this is asserted before the check means anything.
    ASSERT_EQ (fresh.GetAudioGraph().slot, slot); // the same slot number in the new engine
    scores.erase (scores.begin());           // the old document goes
    EXPECT_NE (TheAudioEngine()->GetGraph (slot), nullptr);
}

TEST_F (DocumentGraphTest, AnImportedScoreGetsItsRouting)
{
    auto& s = NewScore (3);
    for (int t = 0; t < 3; ++t)
        s.GetTracks()[t].insertIndex = -1;
    CreateAudioRouting (s);
    auto* e = TheAudioEngine();
    ASSERT_GE (s.GetAudioGraph().slot, 0);
    EXPECT_EQ (e->GetCurrentGraphIndex(), s.GetAudioGraph().slot);
    ASSERT_EQ (e->GetCurrentGraph()->trackUnits.size(), 3u);
    for (int t = 0; t < 3; ++t)
    {
        // The three tracks share device 0, so their units are all fed by the first GM player.
        EXPECT_EQ (s.GetTracks()[t].voices[0].deviceId, 0);
        EXPECT_EQ (e->GetUnit (kInsertTrack, s.GetTracks()[t].insertIndex)->sources[0], e->GetGmPlayerNode (0));
    }
    // The document frame then keeps that graph.
    const int slot = s.GetAudioGraph().slot;
    AttachDocumentGraph (s);
    EXPECT_EQ (s.GetAudioGraph().slot, slot);
    // Attaching again must add nothing: a second round of routing would bring the count from 3 to
    // 6.
    EXPECT_EQ (e->GetCurrentGraph()->trackUnits.size(), 3u);
}
} // namespace

TEST_F (DocumentGraphTest, AScoresPlugInThatIsNotHereIsReportedAndSavedBackAfterAChange)
{
    juce::StringArray shown;
    Files().showMessage = [&shown] (const juce::String& title, const juce::String& text) { shown.add (title + "|" + text); };
    auto& s = NewScore (1);
    // Puts the graph text straight into the document, in place of opening a file that holds it.
    // The track's insertIndex of 0 then names the first entry of TRACK_INSERTS.
    s.GetAudioGraph().stored = XmlTree::FromText (
        "<AudioEngine><NODES><FILTER nodeId=\"60\"><PLUGIN name=\"Far Away Synth\" format=\"VST3\" "
        "file=\"/opt/far.vst3\" uid=\"5\" isInstrument=\"1\"/><STATE>AAAA</STATE></FILTER></NODES>"
        "<TRACK_INSERTS numInserts=\"1\"><INSERT type=\"0\" numSrcNodes=\"1\" srcNode-0=\"60\"/></TRACK_INSERTS>"
        "</AudioEngine>");
    s.GetTracks()[0].insertIndex = 0;
    AttachDocumentGraph (s);
    // The report arrives through the message loop, not during the attach, so the loop runs for 20
    // ms before the list is examined.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_EQ (shown.size(), 1);
    EXPECT_TRUE (shown[0].startsWith ("Plugins Not Loaded|")) << shown[0];
    EXPECT_TRUE (shown[0].contains ("Far Away Synth")) << shown[0];

    // The graph changes; its save still holds the plug-in and the track's reference to it.
    auto* e = TheAudioEngine();
    // The rename makes the live graph differ from the stored text, so the save has to carry the
    // unloaded plug-in over from the live graph.
    e->GetUnit (kInsertTrack, s.GetTracks()[0].insertIndex)->name = "Changed";
    const auto graph = Graph (Save (s, "kept.kntx"));
    ASSERT_NE (graph, nullptr);
    bool kept = false;
    for (const auto& f : graph->getChildByName ("NODES")->getChildIterator())
        kept = kept || f->getIntAttribute ("nodeId") == 60;
    EXPECT_TRUE (kept);
    // The node alone would not be enough: without this reference the track would lose its
    // instrument once the plug-in is installed and the file opened again.
    EXPECT_EQ (graph->getChildByName ("TRACK_INSERTS")->getFirstChildElement()->getIntAttribute ("srcNode-0"), 60);
}
