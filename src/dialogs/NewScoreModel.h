#pragma once
// What the New Score dialog works on, apart from its controls: the process-wide record of
// choices applied to a new score, the remembered folders, mode and recent-list filter,
// the template tree read from the "Templates" data folder, the file lists of the open and
// import pages and the recent list's time filter.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
struct TNewScoreRecord
{
    uint32_t mode = 0; // 0 create, 1 recent, 2 open, 3 import
    int32_t meter = 4;
    uint8_t showTempo = 0;
    uint8_t dotted = 0;
    int32_t beatUnit = 2;
    uint16_t tempo = 9600;
    uint32_t key = 0;
    uint8_t pickup = 0;
    int32_t musicFont = 0; // 0 "Vardelo", 1 "Vardelo Groove", 2 "Bravura"
    int32_t spare[3] = {0, 0, 0}; // 32, 2, 100 once the defaults are set
    char title[192] {};
    char composer[128] {};
    char copyright[128] {};
    int32_t keepTemplate = 0;

    bool DefaultsSet() const { return spare[2] != 0; }
    void SetDefaults();
    // The title texts: at most 64 (title) or 127 bytes, cut at a whole character and
    // always terminated.
    void SetTitle (const juce::String& text);
    void SetComposer (const juce::String& text);
    void SetCopyright (const juce::String& text);
    juce::String Title() const;
    juce::String Composer() const;
    juce::String Copyright() const;
};

struct NewScoreState
{
    TNewScoreRecord record;
    int recentFilter = 0; // 0 All, 1 Today, 2 This week, 3 This month
    juce::String openFolder, importFolder, treeFolder;
    int lastMode = 0;
    void Reset() { *this = NewScoreState(); }
};
NewScoreState& NewScore();

// The templates folder: "Templates" in the program's data folder.
juce::File TemplatesFolder();

// Rebuilds "MainTree" from a folder: "folder" elements (path, name, level, isFolder) with
// "file" children. A ".knt" file joins only with the magic "KRSC" or "TWSC" in its first
// four bytes (nothing more is read); ".kntx" joins when it can be opened. Folders reached
// again through a link, and folders deeper than kMaxTemplateDepth, are left out.
constexpr int kMaxTemplateDepth = 8;
void BuildTemplateTree (const juce::File& root, juce::XmlElement& mainTree);
// The folder rows: depth-first, children only below folders whose "open" is 1.
juce::Array<juce::XmlElement*> FolderRows (juce::XmlElement& mainTree);
// The folder's files and those of its sub-folders, depth-first.
void TemplateFiles (const juce::XmlElement& folder, juce::StringArray& names, juce::StringArray& paths);

// A row name: ".kntx" and ".twbx" without the extension, other files with it.
juce::String ListName (const juce::File& file);
// The files of the open list (".knt", ".kntx") or the import list (".mid", ".xml",
// ".mxl") in a folder, sorted by name.
juce::Array<juce::File> ListFolderFiles (const juce::File& folder, bool importList);
// Whether a file name is previewed (ends with ".knt" or ".kntx", any case).
bool IsPreviewable (const juce::File& file);

// Whether a file dated `when` passes the recent filter at `now` (local time): All, the
// same day, on or after the Sunday that begins the week, the same month.
bool RecentPasses (juce::Time when, juce::Time now, int filter);
} // namespace kantorel
