#pragma once
// Small MusicXML documents built in code, imported into a fresh score, and ways to look
// at what the import made.

#include "app/ResetAll.h"
#include "exchange/MusicXmlReader.h"
#include "exchange/ScoreDump.h"
#include "files/ImportServices.h"
#include "files/OpenResult.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "model/Score.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kantorel::test
{
// A partwise document: the part list gets one score-part per id, each part its measures.
inline std::string Doc (const std::vector<std::string>& partMeasures, const std::string& header = {},
                        const std::string& partListExtra = {})
{
    std::string partList;
    for (size_t i = 0; i < partMeasures.size(); ++i)
        partList += "<score-part id=\"P" + std::to_string (i + 1) + "\"><part-name>Part " + std::to_string (i + 1)
                    + "</part-name></score-part>";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-partwise version=\"3.0\">" + header
                       + "<part-list>" + partList + partListExtra + "</part-list>";
    for (size_t i = 0; i < partMeasures.size(); ++i)
        text += "<part id=\"P" + std::to_string (i + 1) + "\">" + partMeasures[i] + "</part>";
    return text + "</score-partwise>";
}

inline std::string Measure (const std::string& number, const std::string& body)
{
    return "<measure number=\"" + number + "\">" + body + "</measure>";
}

inline std::string Note (const std::string& step, int octave, int duration, const std::string& type,
                         const std::string& extra = {})
{
    return "<note><pitch><step>" + step + "</step><octave>" + std::to_string (octave) + "</octave></pitch><duration>"
           + std::to_string (duration) + "</duration>" + extra + "<type>" + type + "</type></note>";
}

inline const std::string kDivisions = "<attributes><divisions>1</divisions></attributes>";

class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Exchange().Reset();
        Files().batchMode = true;
    }
    void TearDown() override
    {
        score.reset();
        Exchange().Reset();
        ResetAll();
    }
    int Import (const std::string& text)
    {
        score = std::make_unique<CScore>();
        return ImportMusicXmlBytes (*score, text.data(), text.size(), false, "test");
    }
    int ImportArchive (const juce::MemoryBlock& zip)
    {
        score = std::make_unique<CScore>();
        return ImportMusicXmlBytes (*score, zip.getData(), zip.getSize(), true, "test");
    }
    // The live items of a type in the cell of track t, bar b, in buffer order.
    std::vector<CBarItem*> Items (int t, int b, int type)
    {
        std::vector<CBarItem*> out;
        auto* cell = score->GetTrkBar (t, b);
        if (cell == nullptr)
            return out;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == type)
                out.push_back (it);
        return out;
    }
    std::vector<CBarItem*> BarItems (int b, int type)
    {
        std::vector<CBarItem*> out;
        auto& items = score->GetBars()[b].Items();
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            if (it->GetType() == type)
                out.push_back (it);
        return out;
    }
    std::vector<CNote*> Notes (int t = 0, int b = 0)
    {
        std::vector<CNote*> out;
        for (auto* it : Items (t, b, ItemType::kNote))
            out.push_back (static_cast<CNote*> (it));
        return out;
    }
    std::unique_ptr<CScore> score;
};

// A ZIP archive of named entries.
inline juce::MemoryBlock Zip (const std::vector<std::pair<juce::String, std::string>>& entries)
{
    juce::ZipFile::Builder builder;
    for (const auto& [name, text] : entries)
        builder.addEntry (new juce::MemoryInputStream (text.data(), text.size(), true), 9, name, juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

inline std::string Manifest (const std::string& firstChild = "rootfile", const std::string& path = "score.xml")
{
    return "<?xml version=\"1.0\"?><container><rootfiles><" + firstChild + " full-path=\"" + path
           + "\"/></rootfiles></container>";
}

// The corpus of MusicXML test files beside the project (also two levels up, where the
// project is one of several checkouts).
inline juce::File MusicXmlCorpus()
{
    const auto direct = corpusDir().getChildFile ("musicxml-testsuite");
    if (direct.isDirectory())
        return direct;
    return sourceDir().getParentDirectory().getSiblingFile ("shared").getChildFile ("corpus").getChildFile (
        "musicxml-testsuite");
}

// Runs the real import over the shared corpus; its tests are skipped where there is none.
class MusicXmlCorpusTest : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        InstallMusicXmlImport();
        if (! MusicXmlCorpus().isDirectory())
            GTEST_SKIP() << "no MusicXML corpus at " << MusicXmlCorpus().getFullPathName();
    }
    void TearDown() override
    {
        SetMusicXmlImporter ({});
        ImportTest::TearDown();
    }
};
} // namespace kantorel::test
