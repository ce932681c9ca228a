// The instrument library panel's tree and search over a definition of 5,000 instruments
// (10 menus of 5 submenus of 4 sections of 5 groups of 5 instruments), and the instrument
// picker's browser with five full columns of 256 rows. Aims: a tree rebuild under 100 ms.

#include "panels/InstrumentPicker.h"
#include "panels/LibraryPanel.h"
#include "platform/Fonts.h"
#include "playback/DeviceDefinition.h"
#include "playback/PortDefinitions.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

using namespace kantorel;

namespace
{
std::string Open (const char* tag, const std::string& name) { return "<" + std::string (tag) + " name=\"" + name + "\">"; }

void LoadFiveThousand()
{
    std::string doc = "<VSTNameDocument name=\"Big Library\"><Device name=\"General MIDI\"><Instruments>";
    int n = 0;
    for (int m = 0; m < 10; ++m)
    {
        doc += Open ("Menu", "Menu " + std::to_string (m));
        for (int s = 0; s < 5; ++s)
        {
            doc += Open ("SubMenu", "Sub " + std::to_string (s));
            for (int c = 0; c < 4; ++c)
            {
                doc += Open ("Section", "Section " + std::to_string (c));
                for (int g = 0; g < 5; ++g)
                {
                    doc += Open ("Group", "Group " + std::to_string (g));
                    for (int i = 0; i < 5; ++i)
                        doc += "<Instrument name=\"Instrument " + std::to_string (n++) + "\" prgChg=\"1\"/>";
                    doc += "</Group>";
                }
                doc += "</Section>";
            }
            doc += "</SubMenu>";
        }
        doc += "</Menu>";
    }
    doc += "</Instruments></Device></VSTNameDocument>";
    DeviceDefinitionTable().Reset();
    DeviceDefinitionTable().isDevicePresent = [] (const juce::String&) { return true; };
    ReadDefinitionDocument (doc.data(), doc.size(), "Big.xml");
}

// 256 menus; the first holds 256 submenus, its first 256 sections, its first 256 groups,
// and its first 256 instruments.
void LoadFiveFullColumns()
{
    std::string doc = "<VSTNameDocument name=\"Wide Library\"><Device name=\"General MIDI\"><Instruments>";
    doc += Open ("Menu", "Menu 0");
    doc += Open ("SubMenu", "Sub 0");
    doc += Open ("Section", "Section 0");
    doc += Open ("Group", "Group 0");
    for (int i = 0; i < 256; ++i)
        doc += "<Instrument name=\"Instrument " + std::to_string (i) + "\" prgChg=\"1\"/>";
    doc += "</Group>";
    for (int g = 1; g < 256; ++g)
        doc += Open ("Group", "Group " + std::to_string (g)) + "</Group>";
    doc += "</Section>";
    for (int c = 1; c < 256; ++c)
        doc += Open ("Section", "Section " + std::to_string (c)) + "</Section>";
    doc += "</SubMenu>";
    for (int s = 1; s < 256; ++s)
        doc += Open ("SubMenu", "Sub " + std::to_string (s)) + "</SubMenu>";
    doc += "</Menu>";
    for (int m = 1; m < 256; ++m)
        doc += Open ("Menu", "Menu " + std::to_string (m)) + "</Menu>";
    doc += "</Instruments></Device></VSTNameDocument>";
    DeviceDefinitionTable().Reset();
    DeviceDefinitionTable().isDevicePresent = [] (const juce::String&) { return true; };
    ReadDefinitionDocument (doc.data(), doc.size(), "Wide.xml");
}

void BM_RebuildTree (benchmark::State& state)
{
    LoadFiveThousand();
    CLibraryPanel panel;
    panel.setSize (280, 900);
    for (auto _ : state)
        panel.RebuildTree();
    state.counters["rows"] = panel.nextItemId;
}

// One search step for the last instrument: the walk passes every row.
void BM_SearchStep (benchmark::State& state)
{
    LoadFiveThousand();
    CLibraryPanel panel;
    panel.searchField.setText ("Instrument 4999", juce::dontSendNotification);
    for (auto _ : state)
    {
        LibraryPanels().lastFoundId = -1;
        RunLibrarySearch();
    }
}

void BM_BrowserRebuildFiveFullColumns (benchmark::State& state)
{
    LoadFiveFullColumns();
    TInstrumentChoice choice;
    choice.voice = -1;
    choice.port = 0;
    choice.definition = 0;
    CPickInstrument picker (choice, {}, false);
    for (auto _ : state)
        picker.browser.Rebuild();
    state.counters["columns"] = picker.browser.columnCount;
    state.counters["rows"] = picker.browser.columns[4].rowCount;
}
} // namespace

BENCHMARK (BM_RebuildTree)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SearchStep)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BrowserRebuildFiveFullColumns)->Unit (benchmark::kMillisecond);

// A bare X server lacks the window-manager atoms the framework looks up without making
// them, and the picker's frame window would end the program with an X error: they are
// made first, on a connection that stays open.
void MakeWindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;
    void* lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr)
        return;
    auto open = reinterpret_cast<void* (*) (const char*)> (dlsym (lib, "XOpenDisplay"));
    auto intern = reinterpret_cast<unsigned long (*) (void*, const char*, int)> (dlsym (lib, "XInternAtom"));
    void* display = open != nullptr ? open (nullptr) : nullptr;
    if (display == nullptr || intern == nullptr)
        return;
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE" })
        intern (display, name, 0);
}

int main (int argc, char** argv)
{
    MakeWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    platform::installPlatformLookAndFeel();
    platform::registerBundledFonts();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::Fonts().Reset();
    return 0;
}
