/*
 * Reads and writes settings as XML files, and checks files before an XML parser gets them. Reading
 * first loads the bytes as UTF-8 text, then scans that text for nesting depth and processing
 * instructions, and only then builds a tree, whose root tag must match. The check for properties
 * files runs the same two steps before parsing, then looks at the order of text and elements.
 * Failed reads and writes through the XML file functions are shown to the user here, so a caller
 * only has to handle the false or null result.
 */
#include "settings/SettingsFiles.h"

#include "settings/AppearancePrefs.h"
#include "util/Xml.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <string_view>

namespace kantorel
{
// An empty path, a directory or a parent folder that cannot be created skips the write and ends in
// the same message as a failed write.
bool WriteSettingsXmlFile (const XmlNode& element, const juce::File& file)
{
    // Written to a temporary file beside the target, flushed, then renamed over it.
    if (file != juce::File() && !file.isDirectory() && file.getParentDirectory().createDirectory().wasOk())
    {
        // Its destructor deletes the temporary file if it still exists, so a failed write leaves
        // the target as it was.
        juce::TemporaryFile temp (file);
        bool written = false;
        {
            // The inner block closes the stream before the rename, since an open file may not be
            // movable on Windows.
            juce::FileOutputStream out (temp.getFile());
            written = out.openedOk() && WriteXmlText (element, out);
            out.flush();
            // Checked after the flush because buffered bytes may only fail when they reach the
            // disk.
            written = written && out.getStatus().wasOk();
        }
        if (written && temp.overwriteTargetFileWithTemporary())
            return true;
    }
    ShowSettingsMessage ("Save Settings", "The file \"" + file.getFullPathName() + "\" could not be written.");
    return false;
}

// A linear scan without recursion. It judges only depth and processing instructions: malformed or
// cut-off text returns true and is left to the parser.
bool IsParsableSettingsXml (const juce::String& text)
{
    std::string_view t (text.toRawUTF8(), text.getNumBytesAsUTF8());
    // The declaration at the start is the only processing instruction allowed (the parser
    // looks for the declaration anywhere, so any later one could fall inside an element).
    const auto first = t.find_first_not_of (" \t\r\n\xef\xbb\xbf");
    if (first != std::string_view::npos && t.substr (first).starts_with ("<?"))
    {
        const auto end = t.find ("?>", first + 2);
        // An unclosed declaration leaves an empty view, so the scan finds nothing and returns
        // true.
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
            // In <a><b x=">"/></a>, a raises depth to 1, b ends in '/' and leaves it there, and
            // the closing tag brings it back to 0. A depth equal to the limit still passes.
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
    // The size test must come first, as the byte count is cast to int afterwards. On failure text
    // is left unchanged.
    if (!file.loadFileAsData (bytes) || bytes.getSize() > (size_t) std::numeric_limits<int>::max()
        || !juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()))
        return false;
    text = juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()); // as the file reads
    return true;
}

XmlTreePtr ReadSettingsXmlFile (const juce::File& file, juce::StringRef rootTag)
{
    XmlTreePtr xml;
    if (file.existsAsFile())
    {
        // A file with any parse error is not read at all, nor one that is not UTF-8 or
        // holds a processing instruction after its declaration.
        juce::String text, why;
        if (LoadSettingsText (file, text) && IsParsableSettingsXml (text))
            xml = XmlTree::FromFile (file, why, kSettingsXmlLimits);
    }
    if (xml == nullptr)
    {
        ShowSettingsMessage ("Load Settings", "The file \"" + file.getFullPathName() + "\" could not be read.");
        return nullptr;
    }
    // Case is ignored, so a root "prefs" satisfies "Prefs".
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
    // Replaces an extension the user typed: "tools.txt" becomes "tools.xml". A cancelled dialog
    // gives an empty File, which callers must test for.
    return chooser.getResult().withFileExtension (".xml");
}

juce::File ChooseSettingsFileToOpen (const juce::String& title, const juce::File& folder)
{
    juce::FileChooser chooser (title, folder, "*.xml");
    if (!chooser.browseForFileToOpen())
        return {};
    return chooser.getResult();
}
namespace
{
// True for <a>hi<b/></a>, false for <a><b/>hi</a>. Each level tracks its own text, so text inside
// one child does not affect that child's siblings.
bool HasElementAfterText (const juce::XmlElement& element)
{
    bool textSeen = false;
    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
            textSeen = true;
        else if (textSeen || HasElementAfterText (*child))
            return true;
    }
    return false;
}
} // namespace

bool PropertiesFileIsSafe (const juce::File& file)
{
    if (! file.existsAsFile())
        return true;
    juce::String text;
    // Has to precede the parse and the recursive walk below, as it bounds how deep both can go.
    if (! LoadSettingsText (file, text) || ! IsParsableSettingsXml (text))
        return false;
    const auto xml = juce::parseXML (text);
    // Text that passed the scan but does not parse also gives true; a missing file does too.
    return xml == nullptr || ! HasElementAfterText (*xml);
}
} // namespace kantorel
