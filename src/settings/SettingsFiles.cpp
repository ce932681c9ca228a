#include "settings/SettingsFiles.h"

#include "settings/AppearancePrefs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <string_view>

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

bool IsParsableSettingsXml (const juce::String& text)
{
    std::string_view t (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The declaration at the start is the only processing instruction allowed (the parser
    // looks for the declaration anywhere, so any later one could fall inside an element).
    const auto first = t.find_first_not_of (" \t\r\n\xef\xbb\xbf");
    if (first != std::string_view::npos && t.substr (first).starts_with ("<?"))
    {
        const auto end = t.find ("?>", first + 2);
        t = end == std::string_view::npos ? std::string_view() : t.substr (end + 2);
    }
    if (t.find ("<?") != std::string_view::npos)
        return false;

    int depth = 0;
    for (size_t i = t.find ('<'); i != std::string_view::npos; i = t.find ('<', i))
    {
        const auto rest = t.substr (i);
        std::string_view end = ">";
        if (rest.starts_with ("<!--"))
            end = "-->";
        else if (rest.starts_with ("<![CDATA["))
            end = "]]>";
        else if (rest.starts_with ("</"))
            --depth;
        else if (! rest.starts_with ("<!"))
        {
            // An element opens a level unless its tag closes itself (quoted values may hold
            // a '>').
            size_t k = 1;
            for (char quote = 0; k < rest.size() && (quote != 0 || rest[k] != '>'); ++k)
                if (rest[k] == '"' || rest[k] == '\'')
                    quote = quote == 0 ? rest[k] : (quote == rest[k] ? 0 : quote);
            if (k >= rest.size())
                return true; // the parser runs out of text here too
            if (rest[k - 1] != '/' && ++depth > kMaxSettingsXmlDepth)
                return false;
            i += k + 1;
            continue;
        }
        const auto at = t.find (end, i + 2);
        if (at == std::string_view::npos)
            return true;
        i = at + end.size();
    }
    return true;
}

bool LoadSettingsText (const juce::File& file, juce::String& text)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes) || bytes.getSize() > (size_t) std::numeric_limits<int>::max()
        || !juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()))
        return false;
    text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()); // as the file reads
    return true;
}

std::unique_ptr<juce::XmlElement> ReadSettingsXmlFile (const juce::File& file, juce::StringRef rootTag)
{
    std::unique_ptr<juce::XmlElement> xml;
    if (file.existsAsFile())
    {
        // The framework's parser returns what it read of a file cut off inside a tag without
        // an error; a complete document ends with '>'. A file with any parse error is not
        // read at all.
        juce::String text;
        if (LoadSettingsText (file, text) && text.trimEnd().endsWithChar ('>') && IsParsableSettingsXml (text))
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
