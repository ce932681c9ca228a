/*
 * Checks which settings texts are accepted for parsing, which file bytes can be read as text, and
 * where a settings message ends up. The first two tests call the reading functions directly, one
 * on strings and one on a temporary file. The last works on the shared Settings() listener list
 * and JUCE's current logger, both global, so it installs its own listeners and logger before
 * sending a message.
 */
#include "settings/SettingsFiles.h"

#include "settings/AppearancePrefs.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// The > inside the quoted value must not be taken for the end of the tag, so depth is counted on
// tags that would mislead a plain search. Nested (2) gives two opening tags followed by two
// closing ones.
juce::String Nested (int depth)
{
    juce::String text;
    for (int i = 0; i < depth; ++i)
        text << "<e a=\"x>y\">";
    for (int i = 0; i < depth; ++i)
        text << "</e>";
    return text;
}
} // namespace

TEST (SettingsFiles, TextsTheFrameworkParserCannotTakeAreRefused)
{
    // Acceptance is not a check of well-formedness: the text cut off inside an attribute value
    // passes too.
    const std::pair<const char*, juce::String> parsable[] = {
        { "plain", "<?xml version=\"1.0\"?>\n<!DOCTYPE x>\n<Root a='1'><b/><c>t</c></Root>\n" },
        { "declaration only", juce::String::fromUTF8 ("\xef\xbb\xbf <?xml version=\"1.0\"?>") },
        { "tag-like text in a comment and CDATA", "<Root><!-- <a> --><![CDATA[<b>]]>t</Root>" },
        { "deepest nesting", Nested (kMaxSettingsXmlDepth) },
        { "self-closing tags do not nest", "<Root>" + juce::String::repeatedString ("<e/>", 200) + "</Root>" },
        { "cut short", "<Root><a b=\"1" },
    };
    for (const auto& [label, text] : parsable)
        EXPECT_TRUE (IsParsableSettingsXml (text)) << label;

    const std::pair<const char*, juce::String> refused[] = {
        { "instruction before text in an element", "<Root><a><?pi?>text</a></Root>" },
        { "instruction after the root's start", "<Root><?pi?></Root>" },
        { "instruction after the declaration", "<?xml version=\"1.0\"?><?style x?><Root>t</Root>" },
        { "instruction in a comment", "<Root><!-- <?pi?> -->t</Root>" },
        { "instruction in an unbalanced value", "<Root a=\"1><?pi?>t</Root>" },
        { "nesting one level deeper", Nested (kMaxSettingsXmlDepth + 1) },
    };
    for (const auto& [label, text] : refused)
        EXPECT_FALSE (IsParsableSettingsXml (text)) << label;
}

TEST (SettingsFiles, FilesThatAreNotUtf8AreNotRead)
{
    juce::TemporaryFile temp (".xml");
    // The bytes e2 82 start a three-byte UTF-8 sequence that the < breaks off; with ac added, as
    // further down, they form the euro sign.
    const char bytes[] = "<Engraver staffSpace=\"1\">\xe2\x82</Engraver>";
    // Leaves out the terminating zero, which sizeof counts.
    ASSERT_TRUE (temp.getFile().replaceWithData (bytes, sizeof bytes - 1));
    juce::String text;
    EXPECT_FALSE (LoadSettingsText (temp.getFile(), text));
    EXPECT_EQ (ReadSettingsXmlFile (temp.getFile(), "Engraver"), nullptr);
    ASSERT_TRUE (temp.getFile().replaceWithText (juce::String::fromUTF8 ("<Engraver staffSpace=\"1\">\xe2\x82\xac</Engraver>"), false, false, nullptr));
    EXPECT_TRUE (LoadSettingsText (temp.getFile(), text));
    EXPECT_NE (ReadSettingsXmlFile (temp.getFile(), "Engraver"), nullptr);
}

namespace
{
// Keeps what it was offered even when it declines, so a declined message can be told from one that
// did not arrive.
struct MessageTaker : SettingsListener
{
    bool shows = true;
    juce::StringArray seen;
    bool ShowMessage (const juce::String& title, const juce::String& message) override
    {
        seen.add (title + "|" + message);
        return shows;
    }
};

struct LogCapture : juce::Logger
{
    juce::StringArray lines;
    void logMessage (const juce::String& message) override { lines.add (message); }
};
} // namespace

TEST (SettingsFiles, MessagesGoToOneListenerThatShowsThemElseToTheLog)
{
    MessageTaker declines, shows, alsoShows;
    declines.shows = false;
    Settings().listeners.add (&declines);
    Settings().listeners.add (&shows);
    Settings().listeners.add (&alsoShows);
    LogCapture log;
    juce::Logger::setCurrentLogger (&log);

    ShowSettingsMessage ("Save Settings", "disk full");
    // Either of the two may be asked first, so only the sum is checked.
    EXPECT_EQ (shows.seen.size() + alsoShows.seen.size(), 1); // shown once
    EXPECT_TRUE (shows.seen.contains ("Save Settings|disk full") || alsoShows.seen.contains ("Save Settings|disk full"));
    EXPECT_TRUE (log.lines.isEmpty());

    // A listener that does not show it leaves the message to the log.
    Settings().listeners.remove (&shows);
    Settings().listeners.remove (&alsoShows);
    ShowSettingsMessage ("Load Settings", "damaged");
    EXPECT_TRUE (declines.seen.contains ("Load Settings|damaged"));
    EXPECT_EQ (log.lines, juce::StringArray ("Load Settings: damaged"));

    // The logger is a local object, so JUCE must let go of it before the function returns.
    juce::Logger::setCurrentLogger (nullptr);
}
