/*
 * Runs the two side panels: the inspector with its three pages, and the file browser with its MIDI
 * preview. A click on a MIDI file in the browser loads its notes into CPlayMidiFile, whose Tick
 * then sends them through the current track of the shown document until the notes run out, another
 * file is clicked or the document changes. A double click opens the file as a score instead.
 * Inspector and PreviewPlayer give other code access through two pointers that the panels and the
 * player set and clear themselves.
 */
#include "app/SidePanels.h"

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "exchange/MidiFile.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/AppFolders.h"
#include "render/ShownScore.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
// Neither pointer owns its object. The destructors clear them just when they still point to the
// object being destroyed, so a newer panel or player that has taken over stays registered.
CInfoPanel* inspectorPointer = nullptr;
CPlayMidiFile* previewPointer = nullptr;

} // namespace

// ---- the inspector frame ---------------------------------------------------------------

CInfoPanel::CInfoPanel()
{
    setName ("Inspector");
    inspectorPointer = this;
    tabCount = 3;
    for (int i = 0; i < 3; ++i)
    {
        if (auto& make = PanelContent().inspectorPage)
            pages[i] = make (i);
        // Without a hook, or when it returns null, an empty component stands in, so the rest of
        // the class can use each page without a null check.
        if (pages[i] == nullptr)
            pages[i] = std::make_unique<juce::Component>();
        pages[i]->setName (GetTabName (i));
        addChildComponent (*pages[i]);
    }
    pages[0]->setVisible (true);
    currentPageIndex = 0;
    SetFirstPage (pages[0].get(), false);
}

CInfoPanel::~CInfoPanel()
{
    if (inspectorPointer == this)
        inspectorPointer = nullptr;
}

CInfoPanel* Inspector() { return inspectorPointer; }

juce::String CInfoPanel::GetTabName (int index)
{
    static const char* const names[] = { "Track", "Articulations", "Expressions" };
    return index >= 0 && index < 3 ? names[index] : "";
}

juce::Component* CInfoPanel::GetPage (int index) { return index >= 0 && index < 3 ? pages[index].get() : nullptr; }

void CInfoPanel::SelectTab (int index)
{
    auto* page = GetPage (index);
    if (page == nullptr)
        return;
    const int old = currentPageIndex;
    currentPageIndex = index;
    // Selecting the current tab again does nothing; SwitchPage needs two different pages.
    if (old == index)
        return;
    currentTab = index;
    repaint();
    // The first argument is true when moving to a higher tab, as from 0 to 2.
    SwitchPage (old < index, page);
    repaint();
}

void CInfoPanel::Refresh()
{
    if (auto& refresh = PanelContent().refreshInspectorPage)
        for (int i = 0; i < 3; ++i)
            refresh (i, *pages[i]);
}

void CInfoPanel::ShowPane (bool show)
{
    setVisible (show);
    if (show)
    {
        Refresh();
        repaint();
    }
}

void CInfoPanel::resized()
{
    CPanelContainer::resized();
    for (auto& page : pages)
        page->setBounds (0, 19, getWidth(), getHeight());
}

// ---- the browser's filter and tree -----------------------------------------------------

bool BrowserAccepts (int filterIndex, const juce::String& fileName)
{
    const int slash = fileName.lastIndexOfChar ('/');
    const int dot = fileName.lastIndexOfChar ('.');
    // A dot before the last slash belongs to a folder name: "/a.b/readme" has no extension and is
    // refused.
    if (dot < 0 || dot < slash)
        return false;
    const auto ext = fileName.substring (dot).toLowerCase();
    static const char* const listed[] = { ".knt", ".kntx", ".xml", ".mid" };
    if (filterIndex < 0 || filterIndex > 3)
        return false;
    const juce::String text (listed[filterIndex]);
    if (ext.endsWith (text))
        return true;
    // For filter 0 this lets ".kntx" through as well as ".knt".
    return filterIndex <= 1 && ext.endsWith (text + "x");
}

CFileTree::CFileTree (const juce::File& start)
    : juce::FileBrowserComponent (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                                      | juce::FileBrowserComponent::useTreeView
                                      | juce::FileBrowserComponent::filenameBoxIsReadOnly,
                                  start, static_cast<TFileTreeFilter*> (this), nullptr)
{
    // The cast succeeds because useTreeView above makes the browser build a tree rather than a
    // list.
    if (auto* display = dynamic_cast<juce::FileTreeComponent*> (getDisplayComponent()))
    {
        display->setDragAndDropDescription ("FileTree");
        display->setItemHeight (18);
        display->setIndentSize (16);
        display->setColour (juce::TreeView::linesColourId, ThemeColour (ThemeRole::TreeArrow).withAlpha (0.5f));
    }
}

void CFileTree::fileClicked (const juce::File& file, const juce::MouseEvent& e)
{
    // A click on a folder leaves no file selected.
    if (file.isDirectory())
        deselectAllFiles();
    juce::FileBrowserComponent::fileClicked (file, e);
}

// ---- the preview player ----------------------------------------------------------------

CPlayMidiFile::~CPlayMidiFile()
{
    stopTimer();
    if (previewPointer == this)
        previewPointer = nullptr;
}

CPlayMidiFile* PreviewPlayer() { return previewPointer; }

bool CPlayMidiFile::Load (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (file.isDirectory() || ! file.loadFileAsData (bytes))
        return false;
    return LoadBytes (bytes.getData(), bytes.getSize());
}

bool CPlayMidiFile::LoadBytes (const void* data, size_t size)
{
    // The old notes go first, so a failed load leaves the player empty. Just track 0 is read, and
    // a track without notes still returns true, which is why fileClicked also checks events.
    events.clear();
    CMidiFileData reader;
    reader.SetBytes (data, size);
    TMidiHeader header;
    if (ReadMidiHeader (reader, header) != 0 || ! IsUsableMidiHeader (header))
        return false;
    reader.header = header;
    if (! SeekMidiTrack (reader, 0))
        return false;
    TMIDIEvent event;
    event.ResetForTrack (1920);
    // The reader stops at the end of the chunk or at a damaged event; a cap keeps a huge
    // file from filling memory.
    constexpr size_t kMaxEvents = 1 << 20;
    while (events.size() < kMaxEvents && ReadMidiEvent (reader, event) == TMidiRead::kEvent)
    {
        const int kind = event.Kind();
        // Everything but note-on and note-off is dropped, including tempo changes; playback keeps
        // the fixed tempo set in StartPreview.
        if (kind == 0x90 || kind == 0x80)
            events.push_back ({ event.clock, (uint8_t) event.status, event.data1, event.data2 });
    }
    return true;
}

// Plays what Load has left in events, from the start. The track is remembered by its unique id,
// not its index, and is looked up again for each note, so tracks may move or vanish meanwhile.
void CPlayMidiFile::StartPreview()
{
    eventIndex = 0;
    elapsedTicks = 0;
    accumulator = 0;
    tempo = 110;
    document = ShownDocument();
    trackId = -1;
    if (document != nullptr)
    {
        const int t = document->GetCurrentPos().track;
        if (auto* track = t >= 0 ? document->GetTrack (t) : nullptr)
            trackId = track->uniqueId;
    }
    previewPointer = this;
    startTimer (10);
}

void CPlayMidiFile::StopPreview()
{
    if (isTimerRunning())
    {
        stopTimer();
        events.clear();
        // The document is compared with the shown one before it is followed, since it may have
        // been closed. Controller 123 is MIDI's "all notes off" and ends notes that are still
        // sounding.
        auto* track = document == ShownDocument() && document != nullptr ? document->FindTrackByUniqueId (trackId) : nullptr;
        if (track != nullptr)
            track->SendShortMessage (0xB0, 123, 0);
    }
    else
        events.clear();
    document = nullptr;
    trackId = -1;
}

void CPlayMidiFile::Send (const TNote& note)
{
    auto* track = document != nullptr ? document->FindTrackByUniqueId (trackId) : nullptr;
    if (track == nullptr)
        return;
    const int kind = note.status & 0xf0;
    // A note-on with velocity 0 means note-off in MIDI, so it is sent as 0x80 with velocity 0.
    if (kind == 0x90 && note.data2 != 0)
        track->SendShortMessage (0x90, note.data1, note.data2);
    else
        track->SendShortMessage (0x80, note.data1, kind == 0x90 ? 0 : note.data2);
}

void CPlayMidiFile::Tick()
{
    // The document it plays through was closed or switched away from: the notes stop.
    if (document != nullptr && document != ShownDocument())
    {
        // StopPreview isn't needed here: it would send nothing for a document that is no longer
        // shown.
        stopTimer();
        events.clear();
        document = nullptr;
        trackId = -1;
        return;
    }
    if (eventIndex >= (int) events.size())
    {
        StopPreview();
        return;
    }
    // The remainder carries over so that no time is lost to rounding. At tempo 110 each call adds
    // 1100: the first gives 8 ticks and leaves 100, the second has 1200 and gives 9. At 10 ms a
    // call that averages 880 ticks a second.
    accumulator += tempo * 10;
    while (accumulator >= 125)
    {
        ++elapsedTicks;
        accumulator -= 125;
        // The comparison is strict, so a note at clock 0 goes out on the first tick. Notes that
        // share a clock go out together in file order.
        while (eventIndex < (int) events.size() && events[(size_t) eventIndex].clock < elapsedTicks)
        {
            Send (events[(size_t) eventIndex]);
            if (++eventIndex >= (int) events.size())
            {
                // StopPreview empties events, so the loops must be left at once.
                StopPreview();
                return;
            }
        }
    }
}

// ---- the browser -----------------------------------------------------------------------

CBrowserView::CBrowserView (const juce::File& start)
{
    setName ("Browser");
    tabCount = 4;
    addAndMakeVisible (sectionPane);
    tabIndex = 0;
    tree = std::make_unique<CFileTree> (start);
    tree->addListener (this);
    sectionPane.addAndMakeVisible (*tree);
    // The folder the other tabs return to after the templates folder.
    savedRoot = tree->getRoot();
    player = std::make_unique<CPlayMidiFile>();
    previewPointer = player.get();
    AddColorListener (this);
}

CBrowserView::~CBrowserView()
{
    // Ends a running preview while the player and its track lookup still work, so no note is left
    // sounding.
    player->StopPreview();
    tree->removeListener (this);
    RemoveColorListener (this);
}

juce::String CBrowserView::GetTabName (int index)
{
    static const char* const names[] = { "Scores", "Templates", "MusicXML", "MIDI" };
    return index >= 0 && index < 4 ? names[index] : "";
}

void CBrowserView::SelectTab (int index)
{
    if (index < 0 || index > 3)
        return;
    const int old = tabIndex;
    tabIndex = currentTab = index;
    repaint();
    if (index == 1)
    {
        // Saved just on entering the templates tab. Selecting it again would otherwise store the
        // templates folder as the root for the other tabs.
        if (old != 1)
            savedRoot = tree->getRoot();
        tree->SetRootFolder (GetDataFolder ("Templates"));
    }
    else
        tree->SetRootFolder (savedRoot);
    tree->SetFilterIndex (index);
    tree->refresh();
    resized();
    repaint();
}

void CBrowserView::resized()
{
    sectionPane.setBounds (8, 28, getWidth() - 16, getHeight() - 36);
    // The tree is 8 pixels wider and 20 higher than its parent, which clips the overhang at the
    // right and bottom.
    tree->setBounds (0, 0, sectionPane.getWidth() + 8, sectionPane.getHeight() + 20);
}

void CBrowserView::ColorsChanged()
{
    tree->setColour (juce::DirectoryContentsDisplayComponent::textColourId, ThemeColour (ThemeRole::FieldText));
    tree->setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, ThemeColour (ThemeRole::FieldHilite));
    repaint();
}

void CBrowserView::fileClicked (const juce::File& file, const juce::MouseEvent&)
{
    // Each click ends the running preview, even one on a folder or another kind of file. A new one
    // needs a shown document, because the notes play through its track.
    player->StopPreview();
    if (file.isDirectory() || ! file.hasFileExtension ("mid") || ShownDocument() == nullptr)
        return;
    if (player->Load (file) && ! player->events.empty())
        player->StartPreview();
}

void CBrowserView::fileDoubleClicked (const juce::File& file)
{
    player->StopPreview();
    // At the limit of open documents the double click has just stopped the preview.
    if (OpenDocumentCount() >= kMaxOpenDocuments)
        return;
    OpenScoreFile (file, true);
    if (isShowing())
        if (auto* view = MainViews().mainView)
            view->BrowserOpenedFile();
}
} // namespace kantorel
