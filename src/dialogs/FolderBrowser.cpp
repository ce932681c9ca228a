/*
 * Connects the framework's file browser to the New Score settings: the remembered folder is
 * selected at the start, and each later selection is written back there.
 */
#include "dialogs/FolderBrowser.h"

#include "dialogs/NewScoreModel.h"

namespace kantorel
{
namespace
{
juce::File RootOf (const juce::File& folder)
{
    return folder.isDirectory() ? folder : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}
} // namespace

CBrowser::CBrowser (const juce::File& folder)
    : juce::FileBrowserComponent (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories
                                      | juce::FileBrowserComponent::useTreeView
                                      | juce::FileBrowserComponent::filenameBoxIsReadOnly,
                                  RootOf (folder), nullptr, nullptr)
{
    // The filter lives in this object; the base takes it after construction.
    setName ("In Dialog");
    setFileFilter (&filter);
    if (auto* tree = dynamic_cast<juce::FileTreeComponent*> (getDisplayComponent()))
        tree->setIndentSize (18);
    const juce::File remembered (NewScore().treeFolder);
    // A path is selected only if it still exists and lies below the root; the root itself doesn't
    // count as its own child.
    if (NewScore().treeFolder.isNotEmpty() && remembered.isDirectory() && remembered.isAChildOf (getRoot()))
        if (auto* display = getDisplayComponent())
            display->setSelectedFile (remembered);
}

CBrowser::~CBrowser()
{
    // The filter member is destroyed before the base class, so the base must let go of its pointer
    // first.
    setFileFilter (nullptr);
}

void CBrowser::selectionChanged()
{
    juce::FileBrowserComponent::selectionChanged();
    if (getNumSelectedFiles() > 0)
        NewScore().treeFolder = getSelectedFile (0).getFullPathName();
}
} // namespace kantorel
