#include "settings/SettingsFiles.h"

#include "settings/AppearancePrefs.h"
#include "util/Xml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <string_view>

namespace kantorel
{
bool WriteSettingsXmlFile (const XmlNode& element, const juce::File& file)
{
    // Written to a temporary file beside the target, flushed, then renamed over it.
    if (file != juce::File() && !file.isDirectory() && file.getParentDirectory().createDirectory().wasOk())
    {
        juce::TemporaryFile temp (file);
        bool written = false;
        {
            juce::FileOutputStream out (temp.getFile());
            written = out.openedOk() && WriteXmlText (element, out);
            out.flush();
            written = written && out.getStatus().wasOk();
        }
        if (written && temp.overwriteTargetFileWithTemporary())
            return true;
    }
    ShowSettingsMessage ("Save Settings", "The file \"" + file.getFullPathName() + "\" could not be written.");
    return false;
}

XmlTreePtr ReadSettingsXmlFile (const juce::File& file, juce::StringRef rootTag)
{
    XmlTreePtr xml;
    if (file.existsAsFile())
    {
        // A file with any parse error is not read at all.
        juce::String why;
        xml = XmlTree::FromFile (file, why, kSettingsXmlLimits);
    }
    if (xml == nullptr)
    {
        ShowSettingsMessage ("Load Settings", "The file \"" + file.getFullPathName() + "\" could not be read.");
        return nullptr;
    }
    if (!xml->getTagName().equalsIgnoreCase (rootTag))
    {
        ShowSettingsMessage ("Load Settings", "The file \"" + file.getFullPathName() + "\" does not hold "
                                                  + juce::String (rootTag) + " settings.");
        return nullptr;
    }
    return xml;
}

juce::File ChooseSettingsFileToSave (const juce::String& title, const juce::File& folder)
{
    juce::FileChooser chooser (title, folder, "*.xml");
    if (!chooser.browseForFileToSave (true))
        return {};
    return chooser.getResult().withFileExtension (".xml");
}

juce::File ChooseSettingsFileToOpen (const juce::String& title, const juce::File& folder)
{
    juce::FileChooser chooser (title, folder, "*.xml");
    if (!chooser.browseForFileToOpen())
        return {};
    return chooser.getResult();
}
} // namespace kantorel
