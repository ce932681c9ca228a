/*
 * Runs the two commands that put pages out, saving a page as an image and printing, from the
 * user's choices to the written result. Both ask first, settle the file name, and only then call
 * the code that writes; a cancelled question ends the command silently, while a failure goes
 * through Report. InstallPageOutput connects them to the edit state and the command slots. The
 * hooks in PageOutput() stand in for the dialogs where they are set.
 */
#include "app/PageOutput.h"

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "commands/Dispatcher.h"
#include "dialogs/PrintDlg.h"
#include "edit/EditState.h"
#include "edit/PrintJob.h"
#include "files/OpenResult.h"
#include "files/PageImage.h"
#include "model/Score.h"
#include "platform/AppFolders.h"
#include "render/ShownScore.h"
#include "widgets/WidgetState.h"
#include "widgets/YesNoCancel.h"

namespace kantorel
{
PageOutputState& PageOutput()
{
    static PageOutputState state;
    return state;
}

namespace
{
// Tries the hook of this module, then the general one of the files, then a message box, so a
// message is shown once by the first that is set.
void Report (const juce::String& title, const juce::String& message)
{
    if (auto& report = PageOutput().report)
        report (title, message);
    else if (auto& show = Files().showMessage)
        show (title, message);
    else
        ShowMessageBox (title, message);
}

bool ConfirmReplace (const juce::File& file, const juce::String& title)
{
    if (auto& confirm = PageOutput().confirmReplace)
        return confirm (file);
    CYesNoCancel box ("A file named " + file.getFileName() + " already exists.", "Do you want to replace it?",
                      "Cancel", "Replace");
    // Only the result 1 counts as agreement; any other way of leaving the box keeps the file.
    box.frame.setName (title);
    return box.RunModal() == 1;
}

// The name a document is shown under (an imported score's is its file's), as Print offers it.
juce::String ShownNameOf (const CScore& score)
{
    // The shown name applies only when this very score is the shown one; another score, or an
    // empty name, falls back to the document name.
    if (const auto* shown = ShownScore(); shown != nullptr && shown->document.get() == &score && shown->name.isNotEmpty())
        return shown->name;
    return score.GetDocName ({}, -1);
}
} // namespace

// pageIndex counts from 0, so index 0 of a score shown as "Suite" offers "Suite page 1.png". False
// stands for a cancelled choice as well as for a failure.
bool SavePageImageCommand (CScore& score, int pageIndex, juce::Rectangle<int> area)
{
    // Offered in the documents folder under the score's name and the page's number.
    const auto offered = juce::File::createLegalFileName (ShownNameOf (score) + " page " + juce::String (pageIndex + 1))
                         + ".png";
    const auto chosen = ChooseFile ("Save Current Page As", "*.png;*.jpg;*.jpeg", true,
                                    GetDocumentsFolder().getChildFile (offered));
    if (chosen == juce::File())
        return false;
    // The ending is added before the format is tested; otherwise a name typed without one would be
    // refused.
    const auto file = WithPageImageExtension (chosen);
    if (PageImageFormatOf (file) == TPageImageFormat::none)
    {
        Report ("Save Current Page As", "The page can be saved as PNG (\".png\") or JPEG (\".jpg\", \".jpeg\"); "
                                        + file.getFileName() + " names neither.");
        return false;
    }
    // The chooser asked about the name it gave; the name with ".png" added it did not.
    if (file != chosen && file.exists() && ! ConfirmReplace (file, "Save Current Page As"))
        return false;
    const auto result = WritePageImage (score, pageIndex, area, file);
    if (result.failed())
    {
        Report ("Save Current Page As", "The page image could not be saved: " + result.getErrorMessage());
        return false;
    }
    return true;
}

bool PrintScoreCommand (CScore& score, const juce::String& documentName, const juce::File& scoreFile)
{
    // The dialog gets these settings by reference and changes them in place, so the choices below
    // read what the user confirmed.
    auto settings = DefaultPrintSettings (score);
    const int pages = score.GetPageCount();
    const bool confirmed = PageOutput().printDialog ? PageOutput().printDialog (settings, pages)
                                                    : RunPrintDialog (settings, pages);
    if (! confirmed)
        return false;
    // An empty destination means a PDF file; with a destination set, no file is asked for.
    if (settings.destination.isEmpty())
    {
        // The PDF is offered beside the score's own file, else in the documents folder.
        const auto folder = scoreFile.getParentDirectory().isDirectory() && scoreFile != juce::File()
                                ? scoreFile.getParentDirectory()
                                : GetDocumentsFolder();
        const auto start = folder.getChildFile ((documentName.isNotEmpty() ? documentName : "Score") + ".pdf");
        auto file = ChooseFile ("Print to PDF File", "*.pdf", true, start);
        if (file == juce::File())
            return false;
        // The job writes PDF: a name with another ending (or none) gets ".pdf" added, and a
        // file of that name is replaced only when the user agrees.
        if (! file.hasFileExtension ("pdf"))
        {
            // The ending is appended to the whole name instead of replacing a part of it:
            // "Suite.v2" becomes "Suite.v2.pdf". The test above ignores case, so "Suite.PDF" stays
            // as it is.
            file = file.getSiblingFile (file.getFileName() + ".pdf");
            if (file.exists() && ! ConfirmReplace (file, "Print to PDF File"))
                return false;
        }
        settings.pdfFile = file;
    }
    const auto result = RunPrintJob (score, settings, documentName);
    if (result.failed())
    {
        Report ("Print", "The score could not be printed: " + result.getErrorMessage());
        return false;
    }
    return true;
}

// The handlers capture nothing and look up the shown score when they run, so they follow a switch
// of documents and do nothing when no score is shown.
void InstallPageOutput()
{
    InstallPrintRenderer();
    EditState().savePageImage = [] (CScore& score, int page, juce::Rectangle<int> area)
    { SavePageImageCommand (score, page, area); };
    SetHandler ("save page image",
                [] (int, int)
                {
                    // A scroll view uses page index 0 instead of the current position's page. The
                    // empty rectangle asks for the whole page.
                    if (auto* score = ShownDocument())
                        SavePageImageCommand (*score, score->IsScrollView() ? 0 : score->CopyCurrent().page, {});
                });
    SetHandler ("print",
                [] (int, int)
                {
                    if (auto* shown = ShownScore(); shown != nullptr && shown->document != nullptr)
                        PrintScoreCommand (*shown->document, shown->name, shown->file);
                });
}
} // namespace kantorel
