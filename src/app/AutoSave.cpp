/*
 * Decides on a timer tick whether the shown document's full score needs an automatic copy, and
 * writes that copy later from the message loop. AutoSaveTick asks AutoSaveDue, sets the shared
 * pending mark and posts the save; the posted call looks the document up afresh, saves it and
 * clears the mark. The document's saveTime and its modified-since-save flag determine when the
 * next copy is due.
 */
#include "app/AutoSave.h"

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "edit/ScoreView.h"
#include "files/ScoreFile.h"
#include "model/Score.h"
#include "playback/ScorePlayer.h"
#include "settings/AppearancePrefs.h"

#include <juce_events/juce_events.h>

namespace kantorel
{
AutoSaveState& AutoSaves()
{
    static AutoSaveState state;
    return state;
}

namespace
{
int64_t Now()
{
    auto& clock = AutoSaves().now;
    return clock ? clock() : juce::Time::currentTimeMillis() / 1000;
}
} // namespace

TShownScore* AutoSaveDocument()
{
    auto* shown = ShownScore();
    if (shown == nullptr || shown->document == nullptr)
        return nullptr;
    // The full score is matched by address among the open documents. If none owns it, the shown
    // document is used instead.
    const CScore* full = &shown->document->GetFullScore();
    for (auto& doc : Documents().documents)
        if (doc != nullptr && doc->document.get() == full)
            return doc.get();
    return shown;
}

bool AutoSaveDue (const TShownScore* doc, int64_t now)
{
    const auto& p = Prefs();
    if (! p.Save || doc == nullptr || doc->document == nullptr || AutoSaves().pending)
        return false;
    if (ScoreViews().previewMode || Commands().newScorePreview != nullptr || ThePlayer().IsRunning())
        return false;
    if (! doc->document->IsModifiedSinceSave())
        return false;
    // The preference is held to 1 to 60 minutes, so 0 counts as 1. The test is strict: at 5
    // minutes a copy is not due after 300 seconds but is after 301.
    const int64_t interval = (int64_t) juce::jlimit (1, 60, (int) p.SaveMinutes) * 60;
    return now - doc->saveTime > interval;
}

juce::File AutoSaveFile (const TShownScore& doc)
{
    juce::String name = doc.file != juce::File() ? doc.file.getFileNameWithoutExtension() : doc.name;
    // Characters that a file name cannot hold are dropped, which may leave nothing; "Untitled"
    // then stands in.
    name = juce::File::createLegalFileName (name.trim());
    if (name.isEmpty())
        name = "Untitled";
    juce::File folder (Prefs().AutoSaveFolder);
    // An empty or relative folder preference gives an empty File, which SaveAutomaticCopy reports
    // as a failure.
    if (! juce::File::isAbsolutePath (Prefs().AutoSaveFolder))
        return {};
    return folder.getChildFile (name + ".kntx");
}

bool SaveAutomaticCopy (TShownScore& doc)
{
    if (doc.document == nullptr)
        return false;
    const auto target = AutoSaveFile (doc);
    if (target == juce::File() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;
    auto& score = *doc.document;
    const bool changed = score.IsModified();
    // The copy is not the user's file: the document keeps counting as changed for it.
    const auto result = CScoreFile::SaveXml (score, target.getFullPathName());
    // Put back before the result is looked at, so a failed save keeps the user's modified state
    // too.
    score.SetModified (changed);
    if (result.failed())
        return false;
    // Only a successful copy clears this flag. AutoSaveDue then stays false until the score is
    // changed again.
    score.SetModifiedSinceSave (false);
    doc.saveTime = Now();
    return true;
}

void AutoSaveTick()
{
    auto* doc = AutoSaveDocument();
    if (! AutoSaveDue (doc, Now()))
        return;
    // Set before the call is posted, so that ticks arriving before it runs do not queue a second
    // save.
    AutoSaves().pending = true;
    // The save runs from the message loop, on the document shown then (which may have
    // been closed in between: it is looked up again).
    juce::MessageManager::callAsync (
        []
        {
            if (auto* d = AutoSaveDocument())
                if (! SaveAutomaticCopy (*d))
                    d->saveTime = Now(); // a failed copy waits a whole interval, not a tick
            // Cleared on every path, also when no document is left; otherwise AutoSaveDue would
            // refuse from then on.
            AutoSaves().pending = false;
        });
}
} // namespace kantorel
