#pragma once
// Results of opening a score file, their messages, and the process-wide state of the
// native-file code: the pending open result, the preview-open and saving flags, and the
// replaceable function that shows a "File Open Error" box (tests replace it so that no
// modal box is ever shown).

#include <juce_core/juce_core.h>

#include <functional>

namespace kantorel
{
class CSaveOutput;

enum OpenResult : int32_t
{
    kOpenOk = 0,
    kOpenDeclined = 1,
    kOpenMemory = 2,
    kOpenUnknownType = 3,
    kOpenLaterVersion = 5,
    kOpenNoFile = 8,
    kOpenDamaged = 10,
};

// The file format's own version numbers (major x 256 + minor).
constexpr int kFileVersion = 1299;    // 5.19
constexpr int kMinReadVersion = 1280; // 5.0
// A document has at most this many tracks (fixed tables of the playback and mixer).
constexpr int kMaxTracks = 128;

// The text the open command shows for a result; empty for 0 and 1.
juce::String OpenErrorMessage (int result, const juce::String& path);
// The box's whole text: the result's text, then the file and, when known, the reason.
juce::String OpenErrorText (int result, const juce::String& path, const juce::String& reason);

struct FileState
{
    // The pending open result is LegacyRead().openError (ChunkReader.h): readers that
    // throw TError store their code there first.
    bool previewOpen = false;  // a template is open as the new-score preview
    bool saving = false;       // set while a document is written
    bool oldMacReading = false;
    bool batchMode = false;    // opened without a window (tools, tests): no audio graph is made
    juce::String nativeExtension = ".kntx";
    juce::String legacyExtension = ".knt";
    juce::File importFolder;
    // Why the last open or save failed, for the message and the tests.
    juce::String lastError;
    // The file-system steps of saves; null for the real files. Not owned.
    CSaveOutput* saveOutput = nullptr;
    // Exceptions other than TError and running out of memory that left a reader: each is
    // a fault of the reader, counted here for the tests and the fuzz targets.
    int readerFaults = 0;
    // Shows a message box (title, message); the default goes to the widget layer's
    // message box when there is a message loop, and logs otherwise.
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;
    // Shows a note that reports and does not warn (an information box); empty: showMessage
    // shows it. The program's start-up sets ShowNoteBox.
    std::function<void (const juce::String& title, const juce::String& message)> showNote;

    void Reset();
};
FileState& Files();

// The information box of a note (as showMessage's default, with the information icon).
void ShowNoteBox (const juce::String& title, const juce::String& message);
// Shows a note through showNote, else showMessage.
void ShowNote (const juce::String& title, const juce::String& message);

// Shows the "File Open Error" box for a result other than 0 and 1, with the file and the
// reason the last open left in lastError.
void ShowFileOpenError (int result, const juce::String& path);
} // namespace kantorel
