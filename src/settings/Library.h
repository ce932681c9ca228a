#pragma once
// The base of the in-memory settings libraries, and the chooser of note-spacing and
// engraver settings files from their library folders.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
struct TFontStorage;

class CLibrary
{
public:
    CLibrary();
    virtual ~CLibrary();
    CLibrary (const CLibrary&) = delete;
    CLibrary& operator= (const CLibrary&) = delete;

    virtual int GetCount() const { return 0; }
    virtual int GetObjectSize() const { return (int) sizeof (CLibrary); }
    virtual void Load() {}
    virtual void ResolveFonts (bool reset) {}
    virtual void* GetItem (int index) { return nullptr; }
    virtual void RemoveItem (int index) {}

    uint8_t flagByte = 0;
    int16_t number = 16;
    char tag[4]{'K', 'R', 'L', 'B'};
    std::unique_ptr<std::vector<TFontStorage>> fontStorage; // owned by the library
};

// The libraries folder of the data folder ("Libraries").
juce::File GetLibrariesFolder();
// The user's libraries folder ("Libraries" in the user settings folder; not created).
juce::File GetUserLibrariesFolder();

// The library folder and the root element a file of index 0 ("Note Spacing",
// "NoteSpacing") or 1 ("Engraving", "Engraver") must have; index 2 is "Font Map",
// "FontMap". Empty for other indices.
juce::String GetLibraryFolderName (int index);
juce::String GetLibraryRootName (int index);
// The "*.xml" files of the index's folder whose root element matches, in the order the
// file system lists them (sub-folders are not searched): the data folder's, then those of
// the same folder in the user's libraries folder whose names the data folder lacks.
juce::Array<juce::File> ListLibraryFiles (int index);
// Where a "Save ... As" command of a library starts: the data folder's library folder when
// it can be written (an installed program's cannot), else the user's, created.
juce::File GetLibrarySaveFolder (const juce::String& folderName);
// Offers the matching files in a pop-up menu at the mouse; true and the chosen file's
// full path in `path` when one was picked. The menu is run through `choose` when given
// (tests): it receives the item texts and returns the 1-based id picked, 0 dismissed.
bool ChooseLibraryFile (int index, juce::String& path, std::function<int (const juce::StringArray&)> choose = nullptr);
} // namespace kantorel
