#pragma once
// The side panels the main view builds itself: the inspector's frame (three tabs whose
// pages other floors make) and the file browser with its folder tree and MIDI preview.

#include "widgets/ColorListener.h"
#include "widgets/PanelContainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

// The inspector: tabs "Track", "Articulations" and "Expressions", one page each.
class CInfoPanel : public CPanelContainer
{
public:
    CInfoPanel();
    ~CInfoPanel() override;
    juce::String GetTabName (int index) override;
    void SelectTab (int index) override;
    juce::Component* GetPage (int index) override;
    void ShowPane (bool show) override;
    void resized() override;
    // Brings the three pages up to date (each through its refresher, when one is set).
    void Refresh();

    int currentPageIndex = 0;

private:
    std::unique_ptr<juce::Component> pages[3];
};
CInfoPanel* Inspector();

// Which files a browser tab lists: 0 scores (".knt", ".kntx"), 1 templates (".kntx"),
// 2 MusicXML (".xml"), 3 MIDI (".mid"); the extension is compared without regard to case
// and must end with the listed text. Folders are always listed.
bool BrowserAccepts (int filterIndex, const juce::String& fileName);

// A MIDI file played through the current track of the shown score, at a fixed 880 clocks a
// second. It keeps the document and the track's id, not the track, and looks the track up
// at each send; a switch of the shown score ends the preview.
class CPlayMidiFile : private juce::Timer
{
public:
    ~CPlayMidiFile() override;
    // Reads the first track's notes of a file; false when it is no readable MIDI file.
    bool Load (const juce::File& file);
    bool LoadBytes (const void* data, size_t size);
    void StartPreview();
    void StopPreview();
    bool IsPlaying() const { return isTimerRunning(); }
    // One 10 ms tick (the timer calls it; tests call it directly).
    void Tick();

    struct TNote
    {
        int64_t clock;
        uint8_t status, data1, data2;
    };
    std::vector<TNote> events;
    int eventIndex = 0;
    int64_t elapsedTicks = 0;
    int tempo = 110;
    int accumulator = 0;
    CScore* document = nullptr;
    int trackId = -1;

private:
    void timerCallback() override { Tick(); }
    void Send (const TNote& note);
};
CPlayMidiFile* PreviewPlayer();

// The tree's filter by the current tab.
struct TFileTreeFilter : public juce::FileFilter
{
    TFileTreeFilter() : juce::FileFilter ("FileTree") {}
    bool isFileSuitable (const juce::File& file) const override { return BrowserAccepts (filterIndex, file.getFileName()); }
    bool isDirectorySuitable (const juce::File&) const override { return true; }
    int filterIndex = 0;
};

class CFileTree : public TFileTreeFilter, public juce::FileBrowserComponent
{
public:
    explicit CFileTree (const juce::File& start);
    void SetFilterIndex (int index) { filterIndex = index; }
    void SetRootFolder (const juce::File& folder) { setRoot (folder); }
    // A click on a folder clears the selection before the listeners hear of it.
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
};

class CBrowserView : public CPanelContainer, private juce::FileBrowserListener, public CColorListener
{
public:
    explicit CBrowserView (const juce::File& start);
    ~CBrowserView() override;
    juce::String GetTabName (int index) override;
    void SelectTab (int index) override;
    juce::Component* GetPage (int) override { return nullptr; }
    void resized() override;
    void ColorsChanged() override;

    void fileClicked (const juce::File& file, const juce::MouseEvent&) override;
    void fileDoubleClicked (const juce::File& file) override;
    void selectionChanged() override {}
    void browserRootChanged (const juce::File&) override {}

    int tabIndex = 0;
    juce::Component sectionPane;
    std::unique_ptr<CFileTree> tree;
    juce::File savedRoot;

private:
    std::unique_ptr<CPlayMidiFile> player;
};
} // namespace kantorel
