#include "settings/SettingsFiles.h"

#include "settings/AppearancePrefs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
bool WriteSettingsXmlFile (const juce::XmlElement& element, const juce::File& file)
{
    auto format = juce::XmlElement::TextFormat();
    format.customEncoding = "UTF-8";
    // XmlElement::writeTo writes a temporary file beside the target, flushes it and only
    // then renames it over the target.
    if (file != juce::File() && !file.isDirectory() && file.getParentDirectory().createDirectory().wasOk() && element.writeTo (file, format))
        return true;
    ShowSettingsMessage ("Save Settings", "The file \"" + file.getFullPathName() + "\" could not be written.");
    return false;
}

std::unique_ptr<juce::XmlElement> ReadSettingsXmlFile (const juce::File& file, juce::StringRef rootTag)
{
    std::unique_ptr<juce::XmlElement> xml;
    if (file.existsAsFile())
    {
        // The framework's parser returns what it read of a file cut off inside a tag without
        // an error; a complete document ends with '>'. A file with any parse error is not
        // read at all.
        const auto text = file.loadFileAsString();
        if (text.trimEnd().endsWithChar ('>'))
        {
            juce::XmlDocument document (text);
            xml = document.getDocumentElement();
            if (document.getLastParseError().isNotEmpty())
                xml.reset();
        }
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
