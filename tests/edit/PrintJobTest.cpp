// The print job and the page pictures: the pages of the chosen range on a recording
// device and in a PDF file, the renderer, printing flag, zoom and layout restored after
// every job, failures reported, and page pictures written in the form their name gives.

#include "EditFixture.h"
#include "support/RecordingPrintDevice.h"
#include "support/TestData.h"

#include "app/PageOutput.h"
#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "edit/PrintJob.h"
#include "items/GroupName.h"
#include "files/PageImage.h"
#include "files/OpenResult.h"
#include "platform/AppFolders.h"
#include "render/Artist.h"
#include "render/PrArtist.h"

#include <cstdlib>

#include <dlfcn.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A score of three pages, one system each, whose header names the page.
class PrintJobTest : public EditTest
{
protected:
    juce::TemporaryFile folderName;
    juce::File folder;
    void SetUp() override
    {
        score.BuildEmpty (1, 6, 2, 1);
        auto header = score.GetHeaderItem (2);
        header.text = "Page #P of #L";
        header.justification = 1;
        header.font = FontTable().defaultTextFont;
        score.SetHeaderItem (2, header);
        score.MakeCurrent();
        InstallPrintRenderer();
        folder = folderName.getFile();
        folder.createDirectory();
    }
    void TearDown() override
    {
        folder.deleteRecursively();
        platform::PrintSpooler().Reset();
        EditTest::TearDown();
    }
    // The file's bytes (a PDF holds binary streams: no text conversion).
    static std::string Bytes (const juce::File& f)
    {
        juce::MemoryBlock m;
        f.loadFileAsData (m);
        return std::string (static_cast<const char*> (m.getData()), m.getSize());
    }
    static bool Has (const std::string& s, const char* what) { return s.find (what) != std::string::npos; }
};
} // namespace

TEST_F (PrintJobTest, PrintsTheChosenPagesAndRestoresEverything)
{
    ASSERT_EQ (score.GetPageCount(), 3);
    score.SetScrollView (true, false);
    score.SetZoom (150);
    CRecordingPrintDevice device;
    const auto result = PrintPages (score, device, 2, 3);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (device.pagesBegun, 2);
    EXPECT_EQ (device.pagesEnded, 2);
    EXPECT_TRUE (device.HasText ("Page 2 of 3"));
    EXPECT_TRUE (device.HasText ("Page 3 of 3"));
    EXPECT_FALSE (device.HasText ("Page 1 of 3"));
    EXPECT_EQ (Render().current, &Render().screen);
    EXPECT_FALSE (Render().printing);
    EXPECT_TRUE (score.IsScrollView());
    EXPECT_EQ (score.GetZoom(), 150);
    // No fill of the drawing lies outside the sheet by more than a pen.
    for (const auto& f : device.fills)
        EXPECT_TRUE (juce::Rectangle<float> (-20, -20, 5000, 7060).contains (f.bounds)) << f.bounds.toString();
}

TEST_F (PrintJobTest, PageTextsAndNamesPrintAtTheScaleOfTheMusic)
{
    // A header, a staff name and a group name in one font print at one size: the staff
    // names scale with the music, so the others do too.
    score.BuildEmpty (2, 6, 2, 1);
    const auto& nameFont = score.GetScoreFont (CScore::kFontsPerSet - 1);
    auto header = score.GetHeaderItem (2);
    header.text = "Page #P of #L";
    header.justification = 1;
    header.font = nameFont;
    header.startingPage = 0;
    score.SetHeaderItem (2, header);
    score.GetTracks()[0].SetName ("Flute");
    score.GetTracks()[0].displayFlags |= CTrack::kShowName;
    score.StoreShowGroupNames (true);
    TGroupName group;
    group.topTrack = group.bottomTrack = 1;
    group.name = "Winds";
    auto groups = score.GetGroupNames();
    groups.push_back (group);
    score.SetGroupNames (groups);
    score.Relayout();
    score.MakeCurrent();

    CRecordingPrintDevice device;
    ASSERT_TRUE (PrintPages (score, device, 1, 1).wasOk());
    auto heightOf = [&] (const juce::String& text)
    {
        for (const auto& t : device.texts)
            if (t.text == text)
                return t.font.height;
        ADD_FAILURE() << text << " was not printed";
        return 0.0;
    };
    const double name = heightOf ("Flute");
    ASSERT_GT (name, 0.0);
    EXPECT_NEAR (heightOf ("Page 1 of " + juce::String (score.GetPageCount())) / name, 1.0, 0.05);
    EXPECT_NEAR (heightOf ("Winds") / name, 1.0, 0.05);
}

TEST_F (PrintJobTest, AFailedPageIsReportedAfterTheRestore)
{
    CRecordingPrintDevice device;
    device.failBeginAt = 2;
    const auto result = PrintPages (score, device, 1, 3);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("Page 2")) << result.getErrorMessage();
    EXPECT_EQ (device.pagesBegun, 1);
    EXPECT_EQ (Render().current, &Render().screen);
    EXPECT_FALSE (Render().printing);

    CRecordingPrintDevice other;
    EXPECT_TRUE (PrintPages (score, other, 4, 5).failed()); // no such pages
    EXPECT_EQ (other.pagesBegun, 0);
    Render().printer = nullptr;
    EXPECT_TRUE (PrintPages (score, other, 1, 1).failed());
}

TEST_F (PrintJobTest, APdfFileHoldsThePagesWithEmbeddedFontsAndNoImages)
{
    auto settings = DefaultPrintSettings (score);
    EXPECT_EQ (settings.firstPage, 1);
    EXPECT_EQ (settings.lastPage, 3);
    settings.destination = {};
    settings.firstPage = 2;
    settings.pdfFile = folder.getChildFile ("out.pdf");
    const auto result = RunPrintJob (score, settings, "Test");
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    const auto text = Bytes (settings.pdfFile);
    EXPECT_EQ (text.rfind ("%PDF", 0), 0u);
    EXPECT_EQ (text.find ("/Type /Pages"), text.rfind ("/Type /Pages"));
    EXPECT_TRUE (Has (text, "/Count 2"));
    EXPECT_TRUE (Has (text, "/FontFile"));
    EXPECT_FALSE (Has (text, "/Subtype /Image"));
    // Only the PDF is left in the folder: the temporary file was renamed.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    // Jobs one after another share the fonts the first one opened.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (RunPrintJob (score, settings, "Test").wasOk());
    EXPECT_TRUE (Has (Bytes (settings.pdfFile), "/FontFile"));
    EXPECT_EQ (Render().current, &Render().screen);
}

TEST_F (PrintJobTest, ABadTargetOrARefusedJobFailsAndLeavesNoFile)
{
    auto settings = DefaultPrintSettings (score);
    settings.destination = {};
    settings.pdfFile = folder.getChildFile ("missing/out.pdf");
    EXPECT_TRUE (RunPrintJob (score, settings, "Test").failed());
    settings.pdfFile = folder;
    EXPECT_TRUE (RunPrintJob (score, settings, "Test").failed());
    folder.setReadOnly (true);
    settings.pdfFile = folder.getChildFile ("out.pdf");
    if (! folder.hasWriteAccess() || geteuid() != 0) // root writes anywhere
        EXPECT_TRUE (RunPrintJob (score, settings, "Test").failed());
    folder.setReadOnly (false);

    // A spooler that takes the job sees a complete PDF; one that refuses makes it fail.
    juce::String seen;
    int copiesSeen = 0;
    platform::PrintSpooler().destinations = [] { return juce::Array<platform::TPrintDestination> ({{"office", true, "iso_a4_210x297mm"}}); };
    platform::PrintSpooler().submit = [&] (const juce::String& dest, const juce::File& pdf, const juce::String&,
                                           int copies, bool, juce::String& why)
    {
        seen = dest + ":" + juce::String (Bytes (pdf).substr (0, 4));
        copiesSeen = copies;
        why = "stopped";
        return dest == "office" ? 7 : 0;
    };
    settings = DefaultPrintSettings (score);
    EXPECT_EQ (settings.destination, "office");
    EXPECT_NEAR (settings.paperWidth, 210 / 25.4, 1e-6);
    settings.copies = 2;
    EXPECT_TRUE (RunPrintJob (score, settings, "Test").wasOk());
    EXPECT_EQ (seen, "office:%PDF");
    EXPECT_EQ (copiesSeen, 2);
    settings.destination = "closed";
    const auto refused = RunPrintJob (score, settings, "Test");
    EXPECT_TRUE (refused.failed());
    EXPECT_TRUE (refused.getErrorMessage().contains ("stopped"));
    EXPECT_EQ (Render().current, &Render().screen);
}

// The spooler's own client library with no server to reach: no destinations, and a job
// for a printer is refused with the library's reason, leaving no spool file behind.
TEST_F (PrintJobTest, WithoutASpoolerAPrinterJobFailsWithTheLibrarysReason)
{
    const auto socket = folder.getChildFile ("no-server.sock").getFullPathName();
    setenv ("CUPS_SERVER", socket.toRawUTF8(), 1);
    EXPECT_TRUE (platform::GetPrintDestinations().isEmpty());
    juce::String why;
    EXPECT_EQ (platform::SubmitPrintJob ("nowhere", folder.getChildFile ("none.pdf"), "Test", 1, false, why), 0);
    EXPECT_TRUE (why.isNotEmpty());

    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto spoolFiles = [&temp] { return temp.getNumberOfChildFiles (juce::File::findFiles, "kantorel-print-*.pdf"); };
    const int before = spoolFiles();
    auto settings = DefaultPrintSettings (score);
    EXPECT_TRUE (settings.destination.isEmpty());
    settings.destination = "nowhere";
    const auto result = RunPrintJob (score, settings, "Test");
    unsetenv ("CUPS_SERVER");
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().startsWith ("The printer nowhere did not take the job: "))
        << result.getErrorMessage();
    EXPECT_EQ (spoolFiles(), before);
    EXPECT_EQ (Render().current, &Render().screen);
}

// A job to a real spooler: scripts/with-cups starts a private scheduler whose queue
// "kantorel-test" writes each job's data to a folder. Pages 2 to 3 go as one job and
// leave one PDF of two pages there.
TEST_F (PrintJobTest, AJobToTheTestSpoolerLeavesOnePdfOfTheChosenPages)
{
    const char* server = std::getenv ("KANTOREL_TEST_CUPS_SERVER");
    const char* jobs = std::getenv ("KANTOREL_TEST_PRINT_DIR");
    if (server == nullptr || jobs == nullptr)
        GTEST_SKIP() << "no test spooler (scripts/with-cups starts one)";
    // The client library keeps the server it was first told of: it is told of this one
    // for the test and set back after it.
    using TSetServer = void (*) (const char*);
    void* cups = dlopen ("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (cups, nullptr);
    const auto setServer = reinterpret_cast<TSetServer> (dlsym (cups, "cupsSetServer"));
    ASSERT_NE (setServer, nullptr);
    setenv ("CUPS_SERVER", server, 1);
    setServer (server);
    const struct TRestore
    {
        TSetServer set;
        void* handle;
        ~TRestore()
        {
            unsetenv ("CUPS_SERVER");
            set (nullptr);
            dlclose (handle);
        }
    } restore { setServer, cups };

    bool listed = false;
    for (const auto& d : platform::GetPrintDestinations())
        listed = listed || d.name == "kantorel-test";
    ASSERT_TRUE (listed);
    const juce::File jobFolder { juce::String (juce::CharPointer_UTF8 (jobs)) };
    const auto pdfs = [&jobFolder] { return jobFolder.findChildFiles (juce::File::findFiles, false, "job-*.pdf"); };
    const int before = pdfs().size();

    auto settings = DefaultPrintSettings (score);
    settings.destination = "kantorel-test";
    settings.firstPage = 2;
    settings.lastPage = 3;
    const auto result = RunPrintJob (score, settings, "Spooled");
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    // The scheduler hands the job to its backend soon after taking it.
    for (int i = 0; i < 200 && pdfs().size() == before; ++i)
        juce::Thread::sleep (50);
    const auto written = pdfs();
    ASSERT_EQ (written.size(), before + 1);
    juce::File job;
    for (const auto& f : written)
        if (job == juce::File() || f.getLastModificationTime() > job.getLastModificationTime())
            job = f;
    const auto bytes = Bytes (job);
    EXPECT_EQ (bytes.substr (0, 5), "%PDF-");
    int pages = 0;
    for (size_t at = bytes.find ("/Type /Page"); at != std::string::npos; at = bytes.find ("/Type /Page", at + 1))
        pages += bytes.compare (at, 12, "/Type /Pages") != 0 ? 1 : 0;
    EXPECT_EQ (pages, 2);
    EXPECT_EQ (Render().current, &Render().screen);
}

TEST (PrintSpooler, MediaSizes)
{
    struct Case
    {
        const char* media;
        bool ok;
        double w, h;
    };
    const Case cases[] = {{"iso_a4_210x297mm", true, 210 / 25.4, 297 / 25.4},
                          {"na_letter_8.5x11in", true, 8.5, 11},
                          {"na_ledger_17x11in", true, 11, 17},
                          {"custom", false, 0, 0},
                          {"x_axbmm", false, 0, 0},
                          {"x_0x0mm", false, 0, 0},
                          {"x_99999x10in", false, 0, 0},
                          {"", false, 0, 0}};
    for (const auto& c : cases)
    {
        double w = 0, h = 0;
        EXPECT_EQ (platform::ParseMediaSize (c.media, w, h), c.ok) << c.media;
        if (c.ok)
        {
            EXPECT_NEAR (w, c.w, 1e-9) << c.media;
            EXPECT_NEAR (h, c.h, 1e-9) << c.media;
        }
    }
}

namespace
{
juce::String Magic (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return juce::String::toHexString (m.getData(), (int) std::min<size_t> (4, m.getSize()), 0);
}
} // namespace

TEST_F (PrintJobTest, PageImagesTakeTheirFormFromTheName)
{
    struct Case
    {
        const char* name;
        const char* magic; // empty: refused
    };
    const Case cases[] = {{"a.png", "89504e47"}, {"b.JPG", "ffd8ffe0"}, {"c.jpeg", "ffd8ffe0"},
                          {"d.gif", ""},         {"e.bmp", ""}};
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        const auto result = WritePageImage (score, 0, {}, file);
        EXPECT_EQ (result.wasOk(), *c.magic != 0) << c.name << " " << result.getErrorMessage();
        if (*c.magic != 0)
            EXPECT_EQ (Magic (file), c.magic) << c.name;
        else
            EXPECT_FALSE (file.exists()) << c.name;
    }
    EXPECT_EQ (WithPageImageExtension (folder.getChildFile ("x")).getFileName(), "x.png");
    EXPECT_EQ (WithPageImageExtension (folder.getChildFile ("x.jpg")).getFileName(), "x.jpg");
}

TEST_F (PrintJobTest, PageImagesAreCutToTheAreaWithinThePage)
{
    const auto whole = CapturePageImage (score, 0, {});
    ASSERT_TRUE (whole.isValid());
    EXPECT_EQ (whole.getWidth(), score.GetPageWidthView());
    const auto part = CapturePageImage (score, 0, {10, 20, 30, 40});
    EXPECT_EQ (part.getBounds(), juce::Rectangle<int> (0, 0, 30, 40));
    const auto edge = CapturePageImage (score, 0, {whole.getWidth() - 10, 0, 100, 100});
    EXPECT_EQ (edge.getWidth(), 10);
    EXPECT_FALSE (CapturePageImage (score, 0, {whole.getWidth() + 5, 0, 10, 10}).isValid());
    EXPECT_FALSE (CapturePageImage (score, 7, {}).isValid());
    // Only black, grey and white on the page: no screen-only colours.
    for (int y = 0; y < whole.getHeight(); y += 3)
        for (int x = 0; x < whole.getWidth(); x += 3)
        {
            const auto c = whole.getPixelAt (x, y);
            EXPECT_TRUE (c.getRed() == c.getGreen() && c.getGreen() == c.getBlue()) << x << "," << y;
            if (c.getRed() != c.getGreen())
                return;
        }
}

TEST_F (PrintJobTest, SaveAsImageAsksBeforeReplacingAndRefusesOtherNames)
{
    juce::File chosen, offered;
    Commands().chooseFile = [&] (const juce::String& title, const juce::String&, bool save, const juce::File& start)
    {
        EXPECT_EQ (title, "Save Current Page As");
        EXPECT_TRUE (save);
        offered = start;
        return chosen;
    };
    juce::StringArray reports;
    PageOutput().report = [&] (const juce::String&, const juce::String& m) { reports.add (m); };
    bool replace = false;
    int asked = 0;
    PageOutput().confirmReplace = [&] (const juce::File&)
    {
        ++asked;
        return replace;
    };

    chosen = folder.getChildFile ("page");
    EXPECT_TRUE (SavePageImageCommand (score, 0, {}));
    EXPECT_EQ (Magic (folder.getChildFile ("page.png")), "89504e47");
    EXPECT_EQ (asked, 0);
    // The chooser offers the score's name and the page in the documents folder.
    EXPECT_EQ (offered, GetDocumentsFolder().getChildFile ("Untitled page 1.png"));

    // "page.png" exists now: the added extension asks, and a no leaves it as it was.
    folder.getChildFile ("page.png").replaceWithText ("old");
    EXPECT_FALSE (SavePageImageCommand (score, 0, {}));
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (folder.getChildFile ("page.png").loadFileAsString(), "old");
    replace = true;
    EXPECT_TRUE (SavePageImageCommand (score, 0, {}));
    EXPECT_EQ (Magic (folder.getChildFile ("page.png")), "89504e47");

    chosen = folder.getChildFile ("page.gif");
    EXPECT_FALSE (SavePageImageCommand (score, 0, {}));
    EXPECT_FALSE (chosen.exists());
    ASSERT_EQ (reports.size(), 1);
    EXPECT_TRUE (reports[0].contains ("page.gif"));

    chosen = folder.getChildFile ("no-such-folder/page.png");
    EXPECT_FALSE (SavePageImageCommand (score, 0, {}));
    EXPECT_EQ (reports.size(), 2);

    chosen = juce::File(); // cancelled
    EXPECT_FALSE (SavePageImageCommand (score, 0, {}));
    EXPECT_EQ (reports.size(), 2);

    // A shown score imported from a file is offered under that file's name, as Print offers it.
    auto imported = std::make_unique<CScore>();
    imported->BuildEmpty (1, 2, 1, 1);
    auto* shown = AddOpenDocument (std::move (imported), folder.getChildFile ("Imported.xml"));
    ASSERT_NE (shown, nullptr);
    EXPECT_FALSE (SavePageImageCommand (*shown->document, 0, {}));
    EXPECT_EQ (offered, GetDocumentsFolder().getChildFile ("Imported page 1.png"));
    Documents().documents.clear();
    Documents().shown = -1;
}

TEST_F (PrintJobTest, PrintCommandRunsTheDialogThenTheJob)
{
    bool cancel = true;
    PageOutput().printDialog = [&] (TPrintSettings& s, int pages)
    {
        EXPECT_EQ (pages, 3);
        s.destination = {};
        return ! cancel;
    };
    const auto pdf = folder.getChildFile ("score.pdf");
    Commands().chooseFile = [&] (const juce::String&, const juce::String&, bool, const juce::File&) { return pdf; };
    EXPECT_FALSE (PrintScoreCommand (score, "score"));
    EXPECT_FALSE (pdf.exists());
    cancel = false;
    EXPECT_TRUE (PrintScoreCommand (score, "score"));
    EXPECT_TRUE (pdf.existsAsFile());
    // Another ending gets ".pdf" added: the PDF goes beside it, never as pictures.
    const auto png = folder.getChildFile ("sheet.png");
    Commands().chooseFile = [&] (const juce::String&, const juce::String&, bool, const juce::File&) { return png; };
    EXPECT_TRUE (PrintScoreCommand (score, "score"));
    EXPECT_TRUE (folder.getChildFile ("sheet.png.pdf").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("sheet-1.png").exists());
}

TEST_F (PrintJobTest, ThePdfIsOfferedBesideTheScoresFile)
{
    PageOutput().printDialog = [] (TPrintSettings& s, int) { s.destination = {}; return true; };
    juce::File offered;
    Commands().chooseFile = [&] (const juce::String&, const juce::String&, bool, const juce::File& start)
    {
        offered = start;
        return juce::File();
    };
    const auto scoreFile = folder.getChildFile ("song.kntx");
    EXPECT_FALSE (PrintScoreCommand (score, "song", scoreFile));
    EXPECT_EQ (offered, folder.getChildFile ("song.pdf"));
    // A score without a file of its own is offered in the documents folder.
    EXPECT_FALSE (PrintScoreCommand (score, "song"));
    EXPECT_EQ (offered.getFileName(), "song.pdf");
    EXPECT_NE (offered.getParentDirectory(), folder);
}
