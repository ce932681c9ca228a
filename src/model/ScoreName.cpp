// The document's file and the name it is shown under.

#include "model/Score.h"

namespace kantorel
{
void CScore::SetFile (const juce::File& file)
{
    filePath = file.getFullPathName();
    printName = file.getFileNameWithoutExtension();
}

juce::String CScore::GetDocName (juce::String name, int n) const
{
    if (filePath.isNotEmpty() && juce::File::isAbsolutePath (filePath) && juce::File (filePath).exists())
        return juce::File (filePath).getFileNameWithoutExtension();
    if (name.isNotEmpty())
        return name;
    name = "Untitled";
    if (n != -1)
        name << "-" << (n + 1);
    return name;
}
} // namespace kantorel
