/*
 * Holds the one shared state of new-score choices and does the dialog's disk and list work without
 * touching controls. A folder scan fills an XML tree, which is then only walked: once for the
 * visible folder rows, once for the files below a chosen folder. The rows are pointers into that
 * tree, so build the tree first and fetch the rows again after each rebuild. Separate helpers list
 * a plain folder's files and test dates against the recent filter.
 */
#include "dialogs/NewScoreModel.h"

#include "items/Utf8Field.h"
#include "platform/AppFolders.h"

#include <set>

namespace kantorel
{
NewScoreState& NewScore()
{
    // Constructed on the first call and shared by all callers, so a change made through the
    // returned reference is seen everywhere.
    static NewScoreState state;
    return state;
}

// Resets the whole record, texts included, before setting the spare values. The nonzero spare[2]
// is what makes DefaultsSet() return true afterwards.
void TNewScoreRecord::SetDefaults()
{
    *this = TNewScoreRecord();
    spare[0] = 32;
    spare[1] = 2;
    spare[2] = 100;
}

void TNewScoreRecord::SetTitle (const juce::String& text)
{
    // At most 64 bytes of the 192-byte field.
    CopyUtf8Field (text, title, 65);
    // Clears bytes 65 to 191, so no remains of earlier contents stay behind the shorter text.
    std::fill (title + 65, title + sizeof (title), 0);
}
void TNewScoreRecord::SetComposer (const juce::String& text) { CopyUtf8Field (text, composer, sizeof (composer)); }
void TNewScoreRecord::SetCopyright (const juce::String& text) { CopyUtf8Field (text, copyright, sizeof (copyright)); }
juce::String TNewScoreRecord::Title() const { return ReadUtf8Field (title, sizeof (title)); }
juce::String TNewScoreRecord::Composer() const { return ReadUtf8Field (composer, sizeof (composer)); }
juce::String TNewScoreRecord::Copyright() const { return ReadUtf8Field (copyright, sizeof (copyright)); }

juce::File TemplatesFolder()
{
    return GetDataFolder ("Templates");
}

namespace
{
bool HasScoreMagic (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (!in.openedOk())
        return false;
    // A file shorter than four bytes fails the read below and is rejected.
    char magic[4] {};
    if (in.read (magic, 4) != 4)
        return false;
    return std::memcmp (magic, "KRSC", 4) == 0 || std::memcmp (magic, "TWSC", 4) == 0;
}

// Adds one folder's entries to parent and recurses. The seen set is shared by the whole scan, so a
// link back to a folder already entered cannot cause a loop.
void AddFolder (const juce::File& folder, juce::XmlElement& parent, int level, std::set<juce::String>& seen)
{
    if (level >= kMaxTemplateDepth)
        return;
    const auto canonical = folder.getLinkedTarget().getFullPathName();
    if (!seen.insert (canonical).second)
        return;
    auto entries = folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
    // Sorting fixes the row order and also decides which of two links to the same folder is kept:
    // the first.
    entries.sort();
    for (const auto& entry : entries)
    {
        if (entry.isDirectory())
        {
            const auto target = entry.getLinkedTarget().getFullPathName();
            // Repeats the two checks at the top of the function before the element is created, so
            // a skipped folder leaves no empty row. With a limit of 8, the deepest folder added
            // has level 6 and is read at level 7.
            if (seen.count (target) != 0 || level + 1 >= kMaxTemplateDepth)
                continue;
            auto* e = parent.createNewChildElement ("folder");
            e->setAttribute ("path", entry.getFullPathName());
            e->setAttribute ("name", entry.getFileName());
            e->setAttribute ("level", level);
            // Marks a folder only once a sub-folder is really added; the root element is never
            // marked.
            if (parent.hasTagName ("folder"))
                parent.setAttribute ("isFolder", "1");
            AddFolder (entry, *e, level + 1, seen);
            continue;
        }
        const auto ext = entry.getFileExtension().toLowerCase();
        if (ext != ".knt" && ext != ".kntx")
            continue;
        if (ext == ".knt" ? !HasScoreMagic (entry) : !juce::FileInputStream (entry).openedOk())
            continue;
        auto* f = parent.createNewChildElement ("file");
        f->setAttribute ("path", entry.getFullPathName());
        f->setAttribute ("name", ext == ".knt" ? entry.getFileName() : entry.getFileNameWithoutExtension());
    }
}

void WalkRows (juce::XmlElement& e, juce::Array<juce::XmlElement*>& rows)
{
    for (auto* child : e.getChildWithTagNameIterator ("folder"))
    {
        rows.add (child);
        // A missing "open" attribute reads as 0, so freshly built folders start closed.
        if (child->getIntAttribute ("open") == 1)
            WalkRows (*child, rows);
    }
}
} // namespace

void BuildTemplateTree (const juce::File& root, juce::XmlElement& mainTree)
{
    // Deletes the old elements, which invalidates pointers from an earlier FolderRows() call and
    // loses their "open" marks.
    mainTree.deleteAllChildElements();
    if (!root.isDirectory())
        return;
    std::set<juce::String> seen;
    AddFolder (root, mainTree, 0, seen);
}

juce::Array<juce::XmlElement*> FolderRows (juce::XmlElement& mainTree)
{
    juce::Array<juce::XmlElement*> rows;
    WalkRows (mainTree, rows);
    return rows;
}

// Appends without clearing, so the caller passes empty arrays for a fresh list. Both arrays grow
// together, keeping a name and its path at the same index; closed folders are included too.
void TemplateFiles (const juce::XmlElement& folder, juce::StringArray& names, juce::StringArray& paths)
{
    for (auto* child : folder.getChildIterator())
    {
        if (child->hasTagName ("file"))
        {
            names.add (child->getStringAttribute ("name"));
            paths.add (child->getStringAttribute ("path"));
        }
        else if (child->hasTagName ("folder"))
            TemplateFiles (*child, names, paths);
    }
}

juce::String ListName (const juce::File& file)
{
    const auto ext = file.getFileExtension().toLowerCase();
    return ext == ".kntx" || ext == ".twbx" ? file.getFileNameWithoutExtension() : file.getFileName();
}

bool IsPreviewable (const juce::File& file)
{
    const auto name = file.getFileName().toLowerCase();
    return name.endsWith (".knt") || name.endsWith (".kntx");
}

juce::Array<juce::File> ListFolderFiles (const juce::File& folder, bool importList)
{
    juce::Array<juce::File> kept;
    if (!folder.isDirectory())
        return kept;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.sort();
    for (const auto& f : files)
    {
        // Judged by extension alone; contents are not read here.
        const auto ext = f.getFileExtension().toLowerCase();
        // The import list shows every file the MusicXML and MIDI readers take.
        const bool keep = importList ? (ext == ".mid" || ext == ".midi" || ext == ".kar" || ext == ".xml" ||
                                        ext == ".musicxml" || ext == ".mxl")
                                     : IsPreviewable (f);
        if (keep)
            kept.add (f);
    }
    return kept;
}

bool RecentPasses (juce::Time when, juce::Time now, int filter)
{
    switch (filter)
    {
        // The year is compared as well because day numbers repeat each year.
        case 1: return when.getYear() == now.getYear() && when.getDayOfYear() == now.getDayOfYear();
        case 2:
        {
            const auto midnight = juce::Time (now.getYear(), now.getMonth(), now.getDayOfMonth(), 0, 0, 0, 0, true);
            // getDayOfWeek() is 0 on Sunday: on a Wednesday (3) the week starts three days before
            // today's midnight, on a Sunday at today's midnight.
            const auto sunday = midnight - juce::RelativeTime::days (now.getDayOfWeek());
            return when >= sunday;
        }
        case 3: return when.getYear() == now.getYear() && when.getMonth() == now.getMonth();
        default: return true;
    }
}
} // namespace kantorel
