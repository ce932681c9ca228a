#pragma once
// The folder tree of the New Score dialog's open and import pages: the framework's file
// browser in tree view that lists folders only, so that it chooses a folder whose files
// the page's list shows. A click on a folder remembers it; a double click makes it the
// root.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
// Passes folders and no files.
class CFolderFilter : public juce::FileFilter
{
public:
    CFolderFilter() : juce::FileFilter ("Folders") {}
    bool isFileSuitable (const juce::File&) const override { return false; }
    bool isDirectorySuitable (const juce::File&) const override { return true; }
};

class CBrowser : public juce::FileBrowserComponent
{
public:
    // The root is the folder when it exists, else the home folder; the remembered tree
    // folder is selected when it lies in the tree.
    explicit CBrowser (const juce::File& folder);
    ~CBrowser() override;

    // The framework's handling, then the chosen folder is remembered.
    void selectionChanged() override;

private:
    CFolderFilter filter;
};
} // namespace kantorel
