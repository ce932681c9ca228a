/*
 * Finds the XML settings files of a library kind and lets the user pick one. The index selects
 * both a folder name and the root element a file must have; ListLibraryFiles uses the two to
 * search the data folder and then the user's folder, and ChooseLibraryFile shows the resulting
 * list and turns the picked menu id back into a path. The folders are searched afresh on each
 * call.
 */
#include "settings/Library.h"

#include "platform/Folders.h"
#include "settings/FontMap.h"
#include "settings/SettingsFiles.h"
#include "util/Xml.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
// Defined here and not in the header because destroying fontStorage needs the full TFontStorage
// type, which the header only declares.
CLibrary::CLibrary() = default;
CLibrary::~CLibrary() = default;

juce::File GetLibrariesFolder()
{
    return platform::dataFolder ("Libraries");
}

juce::File GetUserLibrariesFolder()
{
    return platform::userSettingsFolder().getChildFile ("Libraries");
}

juce::String GetLibraryFolderName (int index)
{
    switch (index)
    {
        case 0:
            return "Note Spacing";
        case 1:
            return "Engraving";
        case 2:
            return "Font Map";
        default:
            return {};
    }
}

juce::String GetLibraryRootName (int index)
{
    switch (index)
    {
        case 0:
            return "NoteSpacing";
        case 1:
            return "Engraver";
        case 2:
            return "FontMap";
        default:
            return {};
    }
}

juce::Array<juce::File> ListLibraryFiles (int index)
{
    juce::Array<juce::File> out;
    const juce::String folderName = GetLibraryFolderName (index);
    const juce::String rootName = GetLibraryRootName (index);
    if (folderName.isEmpty())
        return out;
    juce::StringArray names;
    for (const auto& folder : { GetLibrariesFolder().getChildFile (folderName),
                                GetUserLibrariesFolder().getChildFile (folderName) })
    {
        if (!folder.isDirectory())
            continue;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.xml", juce::File::findFiles))
        {
            const auto name = entry.getFile().getFileNameWithoutExtension();
            // The data folder is searched first, so a file there hides a user's file of the same
            // name. A name is recorded only once its root element matched, so a data file of
            // another kind hides nothing.
            if (names.contains (name))
                continue;
            juce::String why;
            auto root = XmlTree::FromFile (entry.getFile(), why, kSettingsXmlLimits);
            if (root != nullptr && root->hasTagName (rootName))
            {
                out.add (entry.getFile());
                names.add (name);
            }
        }
    }
    return out;
}

juce::File GetLibrarySaveFolder (const juce::String& folderName)
{
    const auto shipped = GetLibrariesFolder().getChildFile (folderName);
    if (shipped.isDirectory() && shipped.hasWriteAccess())
        return shipped;
    auto own = GetUserLibrariesFolder().getChildFile (folderName);
    own.createDirectory();
    return own;
}

bool ChooseLibraryFile (int index, juce::String& path, std::function<int (const juce::StringArray&)> choose)
{
    const auto files = ListLibraryFiles (index);
    if (files.isEmpty())
        return false;
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileNameWithoutExtension());
    int picked = 0;
    if (choose)
        picked = choose (names);
    else
    {
        juce::PopupMenu menu;
        // Ids start at 1 because the menu returns 0 when it is dismissed; files[picked - 1] undoes
        // the shift.
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, names[i]);
        picked = menu.show();
    }
    if (picked < 1 || picked > files.size())
        return false;
    path = files[picked - 1].getFullPathName();
    return true;
}
} // namespace kantorel
