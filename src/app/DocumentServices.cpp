#include "app/DocumentServices.h"

#include "model/FontTable.h"
#include "platform/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
int TShownScore::ScaleToPixels (int64_t pageUnits) const
{
    return (int) (pageUnits * (Zoom() + 25) / 1600);
}

int TShownScore::PageWidthPixels() const
{
    if (scrollView)
        return ScaleToPixels (scrollPageWidth);
    return ScaleToPixels (landscape ? pageHeight : pageWidth);
}

int TShownScore::PageHeightPixels() const
{
    if (scrollView)
        return ScaleToPixels ((int64_t) scrollSystemHeight + 2400);
    return ScaleToPixels (landscape ? pageWidth : pageHeight);
}

void DocumentServicesState::Reset()
{
    documents.clear();
    shown = -1;
    pendingOpenResult = 0;
    openAttempts.clear();
    reader = nullptr;
    showError = nullptr;
}

DocumentServicesState& Documents()
{
    static DocumentServicesState state;
    return state;
}

juce::String OpenResultMessage (int32_t result, const juce::File& file)
{
    switch (result)
    {
        case OpenMemory: return "Memory Error!";
        case OpenUnknownType: return "Unknown file type";
        case OpenLaterVersion:
            return "This score was created with a later version than the program you have.\n"
                   "You need to update your program to the later version to read this score.";
        case OpenNoFile: return file.getFullPathName() + " was not Found!";
        case OpenDamaged: return "The file is corrupted and can not be read!";
        default: return "Unknown Error!";
    }
}

int32_t OpenScoreFile (const juce::File& file, bool showMessages)
{
    auto& s = Documents();
    s.openAttempts.add (file);
    int32_t result = OpenUnknownType;
    auto doc = std::make_unique<TShownScore>();
    doc->file = file;
    doc->name = file.getFileNameWithoutExtension();
    if (file.isDirectory())
        result = OpenUnknownType;
    else if (! file.existsAsFile())
        result = OpenNoFile;
    else if ((int) s.documents.size() >= kMaxOpenDocuments)
        result = OpenDeclined;
    else if (s.reader)
        result = s.reader (file, *doc);
    s.pendingOpenResult = result;
    if (result == OpenRead)
    {
        s.documents.push_back (std::move (doc));
        s.shown = (int) s.documents.size() - 1;
        return result;
    }
    if (showMessages && result != OpenDeclined)
    {
        const auto message = OpenResultMessage (result, file);
        if (s.showError)
            s.showError (message);
        else
            juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, "File Open Error", message);
    }
    return result;
}

int OpenDocumentCount() { return (int) Documents().documents.size(); }

TShownScore* ShownScore()
{
    auto& s = Documents();
    if (s.shown < 0 || s.shown >= (int) s.documents.size())
        return nullptr;
    return s.documents[(size_t) s.shown].get();
}

bool CloseAllForQuit()
{
    auto& s = Documents();
    while (! s.documents.empty())
        s.documents.pop_back();
    s.shown = -1;
    return true;
}


} // namespace kantorel
