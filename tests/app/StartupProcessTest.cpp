// Start-up and shut-down of the real program under the X server of the test run, with
// its own settings and data folders.

#include "XWindows.h"

#include "files/ScoreFile.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "platform/Folders.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include "support/Screenshots.h"
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <map>
#include <set>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace kantorel;

namespace
{
// Every wait below is for a condition, bounded only to end a hung run: the program runs
// under the sanitizers, often beside other builds and suites that load the machine.
constexpr int kWaitMs = 180000;

// Polls the condition every 50 ms until it holds or timeoutMs have passed; its last answer.
template <typename Condition>
bool WaitUntil (Condition&& condition, int timeoutMs = kWaitMs)
{
    return test::WaitFor (std::forward<Condition> (condition), timeoutMs, 50);
}

juce::File Program()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getParentDirectory()
        .getChildFile ("Kantorel");
}

struct TempFolder
{
    juce::File dir = juce::File::createTempFile ("kantorel-start");
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

class ProgramRun
{
public:
    ProgramRun (const std::map<std::string, std::string>& env, const juce::StringArray& args, const juce::File& log)
        : output (log)
    {
        std::map<std::string, std::string> all;
        for (char** e = environ; *e != nullptr; ++e)
        {
            std::string s (*e);
            auto eq = s.find ('=');
            if (eq != std::string::npos)
                all[s.substr (0, eq)] = s.substr (eq + 1);
        }
        for (const auto& [k, v] : env)
            all[k] = v;
        all["KANTOREL_TRACE_STARTUP"] = "1";
        // Leaks are not checked in the program run: the X and font libraries keep caches
        // to the end that the checker cannot attribute; memory errors still end it.
        all["ASAN_OPTIONS"] = "detect_leaks=0";
        std::vector<std::string> envStrings, argStrings;
        for (const auto& [k, v] : all)
            envStrings.push_back (k + "=" + v);
        argStrings.push_back (Program().getFullPathName().toStdString());
        for (const auto& a : args)
            argStrings.push_back (a.toStdString());
        std::vector<char*> envp, argv;
        for (auto& s : envStrings)
            envp.push_back (s.data());
        envp.push_back (nullptr);
        for (auto& s : argStrings)
            argv.push_back (s.data());
        argv.push_back (nullptr);
        const auto logPath = log.getFullPathName().toStdString();
        // Emptied before the fork: a log left by an earlier run of the same name must not be
        // read as this run's before the child truncates it.
        log.replaceWithText ({});
        pid = fork();
        if (pid == 0)
        {
            const int fd = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0)
            {
                // Standard error too: the sanitizers report there.
                dup2 (fd, 1);
                dup2 (fd, 2);
                ::close (fd);
            }
            execve (argv[0], argv.data(), envp.data());
            _exit (127);
        }
    }

    ~ProgramRun()
    {
        if (pid > 0 && ! ended)
        {
            ::kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    bool WaitForLine (const juce::String& text, int timeoutMs = kWaitMs)
    {
        WaitUntil ([&] { return Log().contains ("kantorel: " + text) || HasEnded(); }, timeoutMs);
        return Log().contains ("kantorel: " + text);
    }

    bool HasEnded()
    {
        if (ended)
            return true;
        int status = 0;
        if (waitpid (pid, &status, WNOHANG) == pid)
        {
            ended = true;
            exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }
        return ended;
    }

    // The exit code, or -1 when the program did not end in time.
    int WaitForExit (int timeoutMs = kWaitMs)
    {
        WaitUntil ([&] { return HasEnded(); }, timeoutMs);
        return ended ? exitCode : -1;
    }

    void Terminate() { Signal (SIGTERM); }
    void Signal (int number) { ::kill (pid, number); }
    juce::String Log() const { return output.loadFileAsString(); }

private:
    juce::File output;
    pid_t pid = -1;
    bool ended = false;
    int exitCode = -1;
};

// A settings folder, a home folder and the data folder of the test run.
struct StartupFixture : ::testing::Test
{
    TempFolder home, config;
    std::map<std::string, std::string> env;
    test::XWindows x;

    StartupFixture()
    {
        env["HOME"] = home.dir.getFullPathName().toStdString();
        env["XDG_CONFIG_HOME"] = config.dir.getFullPathName().toStdString();
        env["XDG_DATA_HOME"] = home.dir.getChildFile ("data").getFullPathName().toStdString();
        // The data folder of the test run, wherever the build folder is.
        env["KANTOREL_DATA_DIR"] = test::dataDir().getFullPathName().toStdString();
    }

    juce::File SettingsFolder() const { return config.dir.getChildFile ("kantorel"); }

    void WriteBounds (int x0, int y0, int w, int h, bool fullScreen = false)
    {
        Settings().Reset();
        Settings().prefsFolder = SettingsFolder();
        SettingsFolder().createDirectory();
        SetDefaultPreferences();
        Prefs().MainWindowBounds[0] = x0;
        Prefs().MainWindowBounds[1] = y0;
        Prefs().MainWindowBounds[2] = w;
        Prefs().MainWindowBounds[3] = h;
        Prefs().IsFullScreen = fullScreen;
        ASSERT_TRUE (WritePreferencesNow());
        Settings().Reset();
    }

    juce::Rectangle<int> StoredBounds()
    {
        Settings().Reset();
        Settings().prefsFolder = SettingsFolder();
        SetDefaultPreferences();
        LoadPreferences();
        const auto* b = Prefs().MainWindowBounds;
        juce::Rectangle<int> r (b[0], b[1], b[2], b[3]);
        Settings().Reset();
        return r;
    }

    juce::File Log (const char* name) const { return home.dir.getChildFile (name); }

    // A window of that name, waited for (it appears once the program's requests reach the server).
    unsigned long WaitForWindow (const juce::String& name, int timeoutMs = kWaitMs)
    {
        unsigned long w = 0;
        WaitUntil ([&] { return (w = x.Find (name)) != 0; }, timeoutMs);
        return w;
    }
    // Waits until a window of that name is gone; true when it is.
    bool WaitForNoWindow (const juce::String& name, int timeoutMs = kWaitMs)
    {
        return WaitUntil ([&] { return x.Find (name) == 0; }, timeoutMs);
    }

    static void Xdotool (juce::StringArray args)
    {
        args.insert (0, "xdotool");
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (args, 0));
        process.waitForProcessToFinish (10000);
    }
    static void Focus (unsigned long w) { Xdotool ({ "windowfocus", "--sync", juce::String ((juce::uint64) w) }); }
    // The question box puts "Yes", "No" and "Cancel" at a quarter, a half and three
    // quarters of its content's width, on its bottom row.
    void AnswerCloseScore (const char* button)
    {
        const auto box = WaitForWindow ("Close Score");
        ASSERT_NE (box, 0u);
        const auto bounds = x.Bounds (box);
        const int slot = juce::String (button) == "Yes" ? 1 : juce::String (button) == "No" ? 2 : 3;
        const int contentWidth = bounds.getWidth() - 20;
        const int px = 10 + slot * (contentWidth / 4), py = 34 + (bounds.getHeight() - 50) - 40 + 12;
        Focus (box);
        Xdotool ({ "mousemove", "--window", juce::String ((juce::uint64) box), juce::String (px), juce::String (py) });
        Xdotool ({ "click", "1" });
        ASSERT_TRUE (WaitForNoWindow ("Close Score"));
    }
};
} // namespace

TEST_F (StartupFixture, SplashStagesWindowAndQuitOnSigterm)
{
    ASSERT_TRUE (Program().existsAsFile());
    ASSERT_TRUE (x.IsOpen());
    ProgramRun run (env, {}, Log ("run.txt"));
    ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
    const auto log = run.Log();
    const int a = log.indexOf ("splash \"Initializing\""), b = log.indexOf ("splash \"Creating Audio Engine\""),
              c = log.indexOf ("splash \"Creating Main View\"");
    EXPECT_TRUE (a >= 0 && a < b && b < c) << log;
    // No file was given: start-up ends with the "New" command (the preference is on by
    // default), which shows the New Score dialog; the quit request below ends it. The
    // command runs once start-up has returned, so it may follow "ready" in the log.
    EXPECT_TRUE (run.WaitForLine ("command New")) << run.Log();
    EXPECT_NE (WaitForWindow ("New Score"), 0u) << run.Log();
    const auto window = WaitForWindow ("Kantorel 5");
    ASSERT_NE (window, 0u);
    WaitUntil ([&] { return x.Bounds (window).getWidth() == 1280 && x.Bounds (window).getHeight() == 720; });
    EXPECT_EQ (x.Bounds (window).getWidth(), 1280);
    EXPECT_EQ (x.Bounds (window).getHeight(), 720);
    run.Terminate();
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
    EXPECT_TRUE (run.Log().contains ("kantorel: stored")) << run.Log();
    EXPECT_EQ (StoredBounds().getWidth(), 1280);
    // Start-up made the user folders: "Scores" with "Audio" and "Auto Save" beside it.
    const auto user = home.dir.getChildFile ("Documents").getChildFile ("Fenlowe").getChildFile ("Kantorel 5");
    for (auto* name : { "Scores", "Audio", "Auto Save" })
        EXPECT_TRUE (user.getChildFile (name).isDirectory()) << name;
}

TEST_F (StartupFixture, SigintQuitsThroughTheOrderlyPath)
{
    WriteBounds (100, 50, 1400, 900);
    ProgramRun run (env, { test::fixture ("scores/small-score.kntx").getFullPathName() }, Log ("sigint.txt"));
    ASSERT_TRUE (run.WaitForLine ("first page painted")) << run.Log();
    ASSERT_NE (WaitForWindow ("Kantorel 5"), 0u);
    ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
    EXPECT_FALSE (run.Log().contains ("command New")) << "a score is open";
    run.Signal (SIGINT);
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
    // The quit of the close button: geometry stored, then the quit, then the shut-down.
    const auto log = run.Log();
    const int stored = log.indexOf ("kantorel: stored"), quit = log.indexOf ("kantorel: quit"),
              shutdown = log.indexOf ("kantorel: shutdown");
    EXPECT_TRUE (stored >= 0 && stored < quit && quit < shutdown) << log;
    EXPECT_FALSE (log.contains ("AddressSanitizer")) << log;
    EXPECT_FALSE (log.contains ("runtime error")) << log;
    EXPECT_EQ (StoredBounds(), juce::Rectangle<int> (100, 50, 1400, 900));
}

TEST_F (StartupFixture, CloseButtonStoresGeometryThatTheNextStartRestores)
{
    WriteBounds (100, 50, 1400, 900);
    {
        ProgramRun run (env, {}, Log ("first.txt"));
        ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
        const auto window = WaitForWindow ("Kantorel 5");
        ASSERT_NE (window, 0u);
        WaitUntil ([&] { return x.Bounds (window) == juce::Rectangle<int> (100, 50, 1400, 900); });
        EXPECT_EQ (x.Bounds (window), juce::Rectangle<int> (100, 50, 1400, 900));
        // Asked again every 3 s, as a user would press the close button again.
        int code = -1;
        WaitUntil ([&] {
            EXPECT_TRUE (x.SendDeleteWindow (window));
            code = run.WaitForExit (3000);
            return code != -1;
        });
        EXPECT_EQ (code, 0) << run.Log();
    }
    EXPECT_EQ (StoredBounds(), juce::Rectangle<int> (100, 50, 1400, 900));
}

TEST_F (StartupFixture, AFullScreenWindowIsStoredAsTheWindowSystemShowsIt)
{
    const juce::Rectangle<int> saved (100, 50, 1400, 900);
    WriteBounds (saved.getX(), saved.getY(), saved.getWidth(), saved.getHeight(), true);
    const auto storedFullScreen = [this]
    {
        Settings().Reset();
        Settings().prefsFolder = SettingsFolder();
        SetDefaultPreferences();
        LoadPreferences();
        const bool full = Prefs().IsFullScreen;
        Settings().Reset();
        return full;
    };
    // The first run's window manager maximises the window; in the second the user has
    // restored it (here no window manager shows it maximised). Either way the window
    // stands at the saved place first, where a restore puts it.
    for (const bool maximised : { true, false })
    {
        ProgramRun run (env, {}, Log (maximised ? "full.txt" : "restored.txt"));
        ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
        const auto window = WaitForWindow ("Kantorel 5");
        ASSERT_NE (window, 0u);
        WaitUntil ([&] { return x.Bounds (window) == saved; });
        EXPECT_EQ (x.Bounds (window), saved);
        if (maximised)
            EXPECT_TRUE (x.SetShownState (window, { "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ" }));
        run.Terminate();
        EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
        EXPECT_EQ (storedFullScreen(), maximised);
        EXPECT_EQ (StoredBounds(), saved);
        if (maximised) // the next start is full screen again
            WriteBounds (saved.getX(), saved.getY(), saved.getWidth(), saved.getHeight(), true);
    }
}

TEST_F (StartupFixture, DamagedGeometryGivesVisibleDefaultWindow)
{
    for (auto bad : { juce::Rectangle<int> (-5000, -5000, 1400, 900), juce::Rectangle<int> (100, 50, 99999, 99999),
                      juce::Rectangle<int> (20, 20, 5, 5) })
    {
        WriteBounds (bad.getX(), bad.getY(), bad.getWidth(), bad.getHeight());
        ProgramRun run (env, {}, Log ("damaged.txt"));
        ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log() << "exit " << run.WaitForExit (0);
        const auto window = WaitForWindow ("Kantorel 5");
        ASSERT_NE (window, 0u);
        WaitUntil ([&] { return x.Bounds (window).getWidth() == 1280 && x.Bounds (window).getHeight() == 720; });
        const auto b = x.Bounds (window);
        EXPECT_EQ (b.getWidth(), 1280) << bad.toString();
        EXPECT_EQ (b.getHeight(), 720) << bad.toString();
        EXPECT_TRUE (juce::Rectangle<int> (0, 0, 1600, 1200).contains (b)) << b.toString();
        run.Terminate();
        EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
    }
}

TEST_F (StartupFixture, MissingMusicFontShowsMessageAndQuits)
{
    TempFolder data; // a data folder without fonts
    env["KANTOREL_DATA_DIR"] = data.dir.getFullPathName().toStdString();
    ProgramRun run (env, {}, Log ("nofont.txt"));
    ASSERT_TRUE (run.WaitForLine ("no music font")) << run.Log();
    EXPECT_NE (WaitForWindow ("Could not find the Vardelo music font"), 0u);
    EXPECT_EQ (x.Find ("Kantorel 5"), 0u);
    run.Terminate(); // dismisses the box the way a quit request does
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
    EXPECT_FALSE (run.Log().contains ("main window shown"));
    EXPECT_FALSE (SettingsFolder().getChildFile ("Preferences.settings").exists());
}

TEST_F (StartupFixture, BadCommandLineArgumentsStillStart)
{
    TempFolder files;
    const auto damaged = files.dir.getChildFile ("damaged.kntx");
    damaged.replaceWithText ("PK\x03\x04 not a score");
    // A score element whose counts describe no score.
    const auto badCounts = files.dir.getChildFile ("bad counts.kxml");
    badCounts.replaceWithText ("<?xml version=\"1.0\"?>\n<Score numTracks=\"0\" numPages=\"1\" numLines=\"1\" "
                               "numBars=\"2\"/>");
    ProgramRun run (env,
             { files.dir.getChildFile ("missing.kntx").getFullPathName(), files.dir.getFullPathName(),
               damaged.getFullPathName(), badCounts.getFullPathName() },
             Log ("args.txt"));
    // The directory and the two damaged files are reported, one box after the other.
    for (int i = 0; i < 3; ++i)
    {
        const auto box = WaitForWindow ("File Open Error");
        ASSERT_NE (box, 0u) << run.Log();
        // Closed as a user would: the close request again every 3 s until the box goes.
        int t = 0;
        const bool gone = WaitUntil ([&] {
            if (x.Find ("File Open Error") != box)
                return true;
            if (t++ % 60 == 0)
                x.SendDeleteWindow (box);
            return false;
        });
        ASSERT_TRUE (gone) << run.Log();
    }
    ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
    EXPECT_FALSE (run.Log().contains ("opened ")) << run.Log();
    EXPECT_NE (WaitForWindow ("Kantorel 5"), 0u);
    // The missing file is reported once, on standard error and in a box after start-up.
    EXPECT_NE (WaitForWindow ("Command Line"), 0u) << run.Log();
    EXPECT_EQ (run.Log().indexOf ("missing.kntx was not Found!"), run.Log().lastIndexOf ("missing.kntx was not Found!"));
    EXPECT_TRUE (run.Log().contains ("missing.kntx was not Found!")) << run.Log();
    run.Terminate();
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
}

TEST_F (StartupFixture, SecondStartHandsItsFileOver)
{
    TempFolder files;
    const auto score = files.dir.getChildFile ("handed over.kntx");
    ASSERT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (score));
    const auto notScore = files.dir.getChildFile ("not a score.kntx");
    notScore.replaceWithText ("x");
    ProgramRun first (env, {}, Log ("first.txt"));
    ASSERT_TRUE (first.WaitForLine ("ready")) << first.Log();
    {
        ProgramRun second (env, { "missing-file.kntx" }, Log ("second-missing.txt"));
        EXPECT_EQ (second.WaitForExit(), 0);
        EXPECT_TRUE (second.Log().contains ("handed over")) << second.Log();
    }
    {
        ProgramRun second (env, { score.getFullPathName() }, Log ("second.txt"));
        EXPECT_EQ (second.WaitForExit(), 0);
        EXPECT_TRUE (second.Log().contains ("handed over")) << second.Log();
    }
    // The running instance opens the existing score and shows its pages; a missing file is
    // not opened at all.
    ASSERT_TRUE (first.WaitForLine ("opened ")) << first.Log();
    EXPECT_TRUE (first.Log().contains ("of " + score.getFileName().quoted())) << first.Log();
    EXPECT_FALSE (first.Log().contains ("missing-file.kntx"));
    EXPECT_EQ (x.Find ("File Open Error"), 0u);
    // A file that is not a score is reported.
    {
        ProgramRun second (env, { notScore.getFullPathName() }, Log ("second-bad.txt"));
        EXPECT_EQ (second.WaitForExit(), 0);
    }
    EXPECT_NE (WaitForWindow ("File Open Error"), 0u) << first.Log();
    first.Terminate();
    EXPECT_EQ (first.WaitForExit(), 0) << first.Log();
}

namespace
{
int DistinctColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4)
            colours.insert (image.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}
} // namespace

TEST_F (StartupFixture, MainWindowScreenshot)
{
    ProgramRun run (env, {}, Log ("shot.txt"));
    ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
    const auto window = WaitForWindow ("Kantorel 5");
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (run.WaitForLine ("splash closed")) << run.Log();
    const auto bounds = x.Bounds (window);
    juce::Image shot;
    WaitUntil ([&] {
        shot = x.Capture (bounds);
        return shot.isValid() && DistinctColours (shot) > 8 && shot.getPixelAt (0, bounds.getHeight() / 2).getRed() > 200;
    });
    ASSERT_TRUE (shot.isValid());
    test::SaveScreenshot (shot, "main-window.png");
    EXPECT_GT (DistinctColours (shot), 8); // menu bar, transport bar, edges and middle area
    // The left edge strip starts in the coral edge colour.
    const auto edge = shot.getPixelAt (0, bounds.getHeight() / 2);
    EXPECT_GT (edge.getRed(), 200);
    run.Terminate();
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
}

namespace
{
// Pixels of an area that are nearly white (paper) and nearly black (ink).
void CountPaperAndInk (const juce::Image& image, juce::Rectangle<int> area, int& paper, int& ink)
{
    paper = ink = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240)
                ++paper;
            else if (c.getBrightness() < 0.3f)
                ++ink;
        }
}
} // namespace

namespace
{
// Filled note heads in an area: blobs of ink that keep a solid core when every line,
// stem and text stroke of one or two pixels is worn away (each pixel's 5 x 3
// neighbourhood must be ink), with a core of a head's size at the window's zoom: 2 to 4
// pixels wide and 3 to 6 high. Beams keep long, flat cores; clefs, signatures and
// dynamics keep none or smaller ones.
int CountFilledNoteHeads (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    const int w = area.getWidth(), h = area.getHeight();
    if (w <= 0 || h <= 0)
        return 0;
    std::vector<uint8_t> ink ((size_t) (w * h)), core ((size_t) (w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ink[(size_t) (y * w + x)] = image.getPixelAt (area.getX() + x, area.getY() + y).getBrightness() < 0.35f;
    // The core: pixels whose 5 x 3 neighbourhood is all ink.
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 2; x + 2 < w; ++x)
        {
            bool solid = true;
            for (int dy = -1; dy <= 1 && solid; ++dy)
                for (int dx = -2; dx <= 2 && solid; ++dx)
                    solid = ink[(size_t) ((y + dy) * w + x + dx)] != 0;
            core[(size_t) (y * w + x)] = solid;
        }
    int heads = 0;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start)
    {
        if (core[(size_t) start] == 0)
            continue;
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        core[(size_t) start] = 0;
        stack.assign (1, start);
        while (! stack.empty())
        {
            const int p = stack.back();
            stack.pop_back();
            const int px = p % w, py = p / w;
            x0 = std::min (x0, px), x1 = std::max (x1, px), y0 = std::min (y0, py), y1 = std::max (y1, py);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = px + dx, ny = py + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && core[(size_t) (ny * w + nx)] != 0)
                    {
                        core[(size_t) (ny * w + nx)] = 0;
                        stack.push_back (ny * w + nx);
                    }
                }
        }
        const int coreWidth = x1 - x0 + 1, coreHeight = y1 - y0 + 1;
        if (coreWidth >= 2 && coreWidth <= 4 && coreHeight >= 3 && coreHeight <= 6)
            ++heads;
    }
    return heads;
}
} // namespace

TEST_F (StartupFixture, ScoreOnTheCommandLineShowsItsPages)
{
    // Four copies open; the fifth argument is not looked at.
    TempFolder files;
    juce::StringArray args;
    for (int i = 1; i <= 5; ++i)
    {
        const auto copy = files.dir.getChildFile ("score " + juce::String (i) + ".kntx");
        ASSERT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (copy));
        args.add (copy.getFullPathName());
    }
    ProgramRun run (env, args, Log ("score.txt"));
    ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE (run.Log().contains ("pages of \"score " + juce::String (i) + ".kntx\"")) << run.Log();
    // The fifth is not opened, and that is said once.
    EXPECT_FALSE (run.Log().contains ("kantorel: open \"" + args[4])) << run.Log();
    EXPECT_TRUE (run.Log().contains (args[4].quoted() + " was not opened.")) << run.Log();
    EXPECT_EQ (x.Find ("File Open Error"), 0u);
    const auto window = WaitForWindow ("Kantorel 5");
    ASSERT_NE (window, 0u);
    ASSERT_TRUE (run.WaitForLine ("first page painted")) << run.Log();
    ASSERT_TRUE (run.WaitForLine ("splash closed")) << run.Log();
    const auto bounds = x.Bounds (window);
    // The middle of the window shows white pages with engraved lines on them.
    juce::Image shot;
    int paper = 0, ink = 0;
    WaitUntil ([&] {
        shot = x.Capture (bounds);
        if (! shot.isValid())
            return false;
        CountPaperAndInk (shot, shot.getBounds().reduced (100, 120), paper, ink);
        return paper > shot.getWidth() * shot.getHeight() / 8 && ink > 2000;
    });
    ASSERT_TRUE (shot.isValid());
    test::SaveScreenshot (shot, "score-pages.png");
    EXPECT_GT (paper, shot.getWidth() * shot.getHeight() / 8) << paper;
    EXPECT_GT (ink, 2000) << ink;
    // Staves alone would pass the counts above: the pages show the score's notes too (the
    // visible systems show over thirty filled heads; staves without notes none).
    const int heads = CountFilledNoteHeads (shot, shot.getBounds().reduced (100, 120));
    EXPECT_GE (heads, 20) << heads;
    run.Terminate();
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
}

namespace
{
// An X server of the test's own, which the test can take away.
class OwnXServer
{
public:
    OwnXServer()
    {
        number = 200 + (int) (getpid() % 700);
        const auto name = ":" + std::to_string (number);
        pid = fork();
        if (pid == 0)
        {
            const int null = ::open ("/dev/null", O_WRONLY);
            dup2 (null, 1);
            dup2 (null, 2);
            execl ("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
                   (char*) nullptr);
            _exit (127);
        }
        const auto socket = juce::File ("/tmp/.X11-unix/X" + juce::String (number));
        WaitUntil ([&] { return socket.exists(); });
    }
    ~OwnXServer() { Stop(); }
    void Stop()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }
    std::string Display() const { return ":" + std::to_string (number); }

private:
    int number = 0;
    pid_t pid = -1;
};
} // namespace

TEST_F (StartupFixture, LosingTheXServerTearsDownInOrder)
{
    OwnXServer server;
    env["DISPLAY"] = server.Display();
    ProgramRun run (env, { test::fixture ("scores/small-score.kntx").getFullPathName() }, Log ("gone.txt"));
    ASSERT_TRUE (run.WaitForLine ("first page painted")) << run.Log();
    server.Stop();
    EXPECT_NE (run.WaitForExit(), -1) << run.Log();
    EXPECT_TRUE (run.Log().contains ("kantorel: display lost")) << run.Log();
    EXPECT_FALSE (run.Log().contains ("AddressSanitizer")) << run.Log();
    EXPECT_FALSE (run.Log().contains ("runtime error")) << run.Log();
}

TEST_F (StartupFixture, QuitWhileAMessageBoxIsOpen)
{
    TempFolder files;
    const auto damaged = files.dir.getChildFile ("damaged.kntx");
    damaged.replaceWithText ("PK\x03\x04 not a score");
    ProgramRun run (env, { damaged.getFullPathName() }, Log ("modal.txt"));
    ASSERT_NE (WaitForWindow ("File Open Error"), 0u) << run.Log();
    const auto window = WaitForWindow ("Kantorel 5");
    ASSERT_NE (window, 0u);
    // The close button of the main window ends the box, then the program.
    ASSERT_TRUE (x.SendDeleteWindow (window));
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
    EXPECT_TRUE (run.Log().contains ("kantorel: quit")) << run.Log();
    EXPECT_FALSE (run.Log().contains ("AddressSanitizer")) << run.Log();
}

TEST_F (StartupFixture, NewCloseAndQuitFromTheKeyboard)
{
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "xdotool is not installed";
    TempFolder files;
    const auto copy = files.dir.getChildFile ("score.kntx");
    ASSERT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (copy));
    // The program's data folder, with a "Piano" template in the "Basic" folder beside it.
    const auto dataRoot = test::dataDir();
    ASSERT_TRUE (dataRoot.isDirectory());
    const auto data = files.dir.getChildFile ("data");
    ASSERT_TRUE (data.createDirectory());
    for (const auto& entry : dataRoot.findChildFiles (juce::File::findFilesAndDirectories, false))
        if (entry.getFileName() != "Templates")
            ASSERT_TRUE (entry.createSymbolicLink (data.getChildFile (entry.getFileName()), false));
    const auto piano = data.getChildFile ("Templates").getChildFile ("Basic").getChildFile ("Piano.kntx");
    ASSERT_TRUE (piano.getParentDirectory().createDirectory());
    ASSERT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (piano));
    env["KANTOREL_DATA_DIR"] = data.getFullPathName().toStdString();
    ProgramRun run (env, { copy.getFullPathName() }, Log ("keys.txt"));
    ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
    const auto window = WaitForWindow ("Kantorel 5 - score");
    ASSERT_NE (window, 0u);
    auto xdotool = [] (juce::StringArray args) {
        args.insert (0, "xdotool");
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (args, 0));
        process.waitForProcessToFinish (10000);
    };
    auto press = [&] (const char* keys) {
        xdotool ({ "windowfocus", "--sync", juce::String ((juce::uint64) window) });
        xdotool ({ "key", keys });
    };
    // New asks for the template: Return takes the one selected at the start, "Piano".
    press ("ctrl+n");
    const auto dialog = WaitForWindow ("New Score");
    ASSERT_NE (dialog, 0u) << run.Log();
    xdotool ({ "windowfocus", "--sync", juce::String ((juce::uint64) dialog) });
    xdotool ({ "key", "Return" });
    EXPECT_NE (WaitForWindow ("Kantorel 5 - Untitled"), 0u) << run.Log();
    EXPECT_TRUE (WaitForNoWindow ("New Score")) << run.Log();
    // The new score is unchanged: Close asks nothing and shows the other score again.
    press ("ctrl+w");
    EXPECT_TRUE (WaitUntil ([&] { return x.Find ("Kantorel 5 - Untitled") == 0; })) << run.Log();
    EXPECT_NE (WaitForWindow ("Kantorel 5 - score"), 0u);
    press ("ctrl+q");
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
    EXPECT_TRUE (run.Log().contains ("kantorel: quit")) << run.Log();
}

TEST_F (StartupFixture, ClosingTheWindowOnAChangedScoreAsksAndObeysEachAnswer)
{
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "xdotool is not installed";
    auto xdotool = [] (juce::StringArray args) { Xdotool (std::move (args)); };
    auto focus = [] (unsigned long w) { Focus (w); };
    auto answer = [this] (const char* button) { AnswerCloseScore (button); };
    TempFolder files;
    const auto original = test::fixture ("scores/small-score.kntx");
    const auto copy = files.dir.getChildFile ("score.kntx");
    // Opens the copy and changes it from the keyboard (a measure inserted).
    auto start = [&] (const char* log) {
        EXPECT_TRUE (original.copyFileTo (copy));
        auto run = std::make_unique<ProgramRun> (env, juce::StringArray { copy.getFullPathName() },
                                                 Log (log));
        EXPECT_TRUE (run->WaitForLine ("ready")) << run->Log();
        const auto window = WaitForWindow ("Kantorel 5 - score");
        EXPECT_NE (window, 0u);
        focus (window);
        xdotool ({ "key", "ctrl+i" });
        return std::make_pair (std::move (run), window);
    };

    {
        auto [run, window] = start ("cancel.txt");
        // Cancel: the program goes on with the changed score; No: it quits without writing.
        ASSERT_TRUE (x.SendDeleteWindow (window));
        answer ("Cancel");
        // The box went and the program goes on: the next close asks again (below).
        EXPECT_FALSE (run->HasEnded()) << run->Log();
        EXPECT_NE (x.Find ("Kantorel 5 - score"), 0u) << run->Log();
        EXPECT_TRUE (copy.hasIdenticalContentTo (original));
        ASSERT_TRUE (x.SendDeleteWindow (window));
        answer ("No");
        EXPECT_EQ (run->WaitForExit(), 0) << run->Log();
        EXPECT_TRUE (copy.hasIdenticalContentTo (original));
    }
    {
        auto [run, window] = start ("yes.txt");
        ASSERT_TRUE (x.SendDeleteWindow (window));
        answer ("Yes");
        EXPECT_EQ (run->WaitForExit(), 0) << run->Log();
        // Saved through a temporary file renamed over the score: only the score is left.
        EXPECT_FALSE (copy.hasIdenticalContentTo (original));
        EXPECT_EQ (files.dir.getNumberOfChildFiles (juce::File::findFiles), 1);
        CScore reread;
        EXPECT_EQ (CScoreFile::Open (reread, copy), kOpenOk);
    }
}

TEST_F (StartupFixture, SigtermOnAChangedScoreQuitsWithoutAQuestionAndKeepsACopy)
{
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "xdotool is not installed";
    TempFolder files;
    const auto original = test::fixture ("scores/small-score.kntx");
    const auto copy = files.dir.getChildFile ("score.kntx");
    const auto kept = home.dir.getChildFile ("Documents/Fenlowe/Kantorel 5/Auto Save/score.kntx");
    CScore before;
    ASSERT_EQ (CScoreFile::Open (before, original), kOpenOk);
    // The signal arrives with the changed score shown, then while the close question is up.
    for (const bool questionUp : { false, true })
    {
        kept.deleteFile();
        ASSERT_TRUE (original.copyFileTo (copy));
        ProgramRun run (env, { copy.getFullPathName() }, Log ("term.txt"));
        ASSERT_TRUE (run.WaitForLine ("ready")) << run.Log();
        const auto window = WaitForWindow ("Kantorel 5 - score");
        ASSERT_NE (window, 0u);
        Focus (window);
        Xdotool ({ "key", "ctrl+i" });
        juce::Thread::sleep (1500); // the key reaches the program before the signal
        if (questionUp)
        {
            ASSERT_TRUE (x.SendDeleteWindow (window));
            ASSERT_NE (WaitForWindow ("Close Score"), 0u) << run.Log();
        }
        run.Terminate();
        EXPECT_EQ (run.WaitForExit (60000), 0) << questionUp << "\n" << run.Log();
        EXPECT_FALSE (run.Log().contains ("AddressSanitizer")) << run.Log();
        // The user's file is as it was; the change is in the automatic copy.
        EXPECT_TRUE (copy.hasIdenticalContentTo (original)) << questionUp;
        CScore reread;
        ASSERT_EQ (CScoreFile::Open (reread, kept), kOpenOk) << questionUp;
        EXPECT_EQ (reread.GetBars().Count(), before.GetBars().Count() + 1) << questionUp;
    }
}

TEST_F (StartupFixture, DataViewAndMixerKeysShowTheLinearViewsOfTheScore)
{
    TempFolder files;
    const auto copy = files.dir.getChildFile ("score.kntx");
    ASSERT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (copy));
    ProgramRun run (env, {copy.getFullPathName()}, Log ("linear.txt"));
    ASSERT_TRUE (run.WaitForLine ("first page painted")) << run.Log();
    ASSERT_TRUE (run.WaitForLine ("splash closed")) << run.Log();
    const auto window = WaitForWindow ("Kantorel 5");
    ASSERT_NE (window, 0u);
    const auto bounds = x.Bounds (window);
    const auto pages = x.Capture (bounds);
    // The track grid fills the cells of the first track in its colour: strongly red pixels
    // that the white pages do not have.
    const auto reddish = [] (const juce::Image& image)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int px = 0; px < image.getWidth(); px += 2)
            {
                const auto c = image.getPixelAt (px, y);
                n += c.getRed() > 200 && c.getGreen() < 120 && c.getBlue() < 120 ? 1 : 0;
            }
        return n;
    };
    const int before = reddish (pages);
    Focus (window);
    Xdotool ({"key", "shift+d"});
    juce::Image shot;
    WaitUntil ([&] {
        shot = x.Capture (bounds);
        return shot.isValid() && reddish (shot) > before + 2000;
    }, 60000);
    test::SaveScreenshot (shot, "program-linear-view.png");
    EXPECT_GT (reddish (shot), before + 2000);
    Xdotool ({"key", "shift+m"});
    WaitUntil ([&] { return false; }, 1500);
    test::SaveScreenshot (x.Capture (bounds), "program-linear-view-and-mixer.png");
    EXPECT_FALSE (run.Log().contains ("not done: panel switch")) << run.Log();
    run.Terminate();
    EXPECT_EQ (run.WaitForExit(), 0) << run.Log();
}
