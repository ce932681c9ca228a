// The build's video decoder on small clips: a 64 x 48 video of ten frames at 5 frames a
// second whose red rises by 25 and blue falls by 25 each frame (tests/data/video/ramp.avi),
// and a sound file with no picture.

#include "support/TestData.h"

#include "platform/VideoSource.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// The frame the source shows once its decoder has caught up (or none after 5 s).
juce::Image FrameOf (platform::IVideoSource& source)
{
    for (int i = 0; i < 500; ++i)
    {
        if (auto frame = source.CurrentFrame(); frame.isValid())
            return frame;
        juce::Thread::sleep (10);
    }
    return {};
}

// The red of the frame's middle, which tells the frame (0, 25, ... 225; the codec is lossy).
int RedOf (const juce::Image& frame) { return frame.getPixelAt (frame.getWidth() / 2, frame.getHeight() / 2).getRed(); }

std::unique_ptr<platform::IVideoSource> Opened (const juce::String& fixture)
{
    auto source = platform::CreateVideoSource();
    juce::String why;
    EXPECT_TRUE (source->Open (test::fixture (fixture), why)) << why;
    return source;
}
} // namespace

TEST (VideoSource, AVideoOpensWithItsSizeLengthAndFirstFrame)
{
    auto source = Opened ("video/ramp.avi");
    ASSERT_TRUE (source->IsLoaded());
    EXPECT_EQ (source->NativeSize(), juce::Rectangle<int> (64, 48));
    EXPECT_NEAR (source->Duration(), 2.0, 0.01);
    EXPECT_FALSE (source->IsPlaying());
    EXPECT_EQ (source->Position(), 0.0);
    const auto frame = FrameOf (*source);
    ASSERT_TRUE (frame.isValid());
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (64, 48));
    EXPECT_NEAR (RedOf (frame), 0, 20);
    EXPECT_NEAR (frame.getPixelAt (32, 24).getBlue(), 255, 20);
}

TEST (VideoSource, ASeekShowsTheFrameOfItsTimeAndAnEndBeyondTheLengthIsClamped)
{
    auto source = Opened ("video/ramp.avi");
    ASSERT_TRUE (FrameOf (*source).isValid());
    const struct
    {
        double to, at;
        int red;
    } cases[] = { { 1.0, 1.0, 125 }, { 0.45, 0.45, 50 }, { 0.0, 0.0, 0 }, { 9.0, 2.0, 225 }, { -3.0, 0.0, 0 } };
    for (const auto& c : cases)
    {
        source->Seek (c.to);
        EXPECT_NEAR (source->Position(), c.at, 1e-9) << c.to;
        const auto frame = FrameOf (*source);
        ASSERT_TRUE (frame.isValid()) << c.to;
        EXPECT_NEAR (RedOf (frame), c.red, 20) << c.to;
    }
}

TEST (VideoSource, PlayRunsTheClockAndPauseHoldsIt)
{
    auto source = Opened ("video/ramp.avi");
    source->Play();
    EXPECT_TRUE (source->IsPlaying());
    juce::Thread::sleep (450);
    const auto frame = FrameOf (*source);
    source->Pause();
    EXPECT_FALSE (source->IsPlaying());
    const double held = source->Position();
    EXPECT_GT (held, 0.35);
    EXPECT_LT (held, 2.0);
    ASSERT_TRUE (frame.isValid());
    EXPECT_GE (RedOf (frame), 25 - 20); // a later frame than the first
    juce::Thread::sleep (100);
    EXPECT_EQ (source->Position(), held);
    // Played to the end, it stops there.
    source->Seek (1.9);
    source->Play();
    juce::Thread::sleep (250);
    EXPECT_FALSE (source->IsPlaying());
    EXPECT_DOUBLE_EQ (source->Position(), 2.0);
    source->SetVolume (1.7);
    EXPECT_EQ (source->Volume(), 1.0);
}

TEST (VideoSource, ASoundFileOpensWithoutPictureOrSize)
{
    auto source = Opened ("video/sound-only.wav");
    ASSERT_TRUE (source->IsLoaded());
    EXPECT_TRUE (source->NativeSize().isEmpty());
    EXPECT_NEAR (source->Duration(), 0.25, 0.02);
    EXPECT_FALSE (source->CurrentFrame().isValid());
    source->Seek (0.1);
    EXPECT_NEAR (source->Position(), 0.1, 1e-9);
}

TEST (VideoSource, FilesThatAreNoMediaAreRefusedWithTheReason)
{
    const juce::TemporaryFile text (".avi"), cut (".avi");
    ASSERT_TRUE (text.getFile().replaceWithText ("not a video at all\n"));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (test::fixture ("video/ramp.avi").loadFileAsData (bytes));
    ASSERT_TRUE (cut.getFile().replaceWithData (bytes.getData(), 300));
    for (const auto& file : { text.getFile(), cut.getFile(), text.getFile().getParentDirectory(),
                              text.getFile().getSiblingFile ("missing.avi") })
    {
        auto source = platform::CreateVideoSource();
        juce::String why;
        EXPECT_FALSE (source->Open (file, why)) << file.getFullPathName();
        EXPECT_TRUE (why.isNotEmpty());
        EXPECT_FALSE (source->IsLoaded());
        EXPECT_FALSE (source->CurrentFrame().isValid());
    }
}

// Playlists and concatenation lists name other files or addresses: they are refused, so a
// media file cannot make the program read anything but itself.
TEST (VideoSource, ListsOfOtherMediaAreNotOpened)
{
    const auto clip = test::fixture ("video/ramp.avi").getFullPathName();
    const struct
    {
        const char* extension;
        juce::String text;
    } cases[] = {
        { ".m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nfile://" + clip + "\n#EXT-X-ENDLIST\n" },
        { ".ffconcat", "ffconcat version 1.0\nfile '" + clip + "'\n" },
        { ".sdp", "v=0\no=- 0 0 IN IP4 127.0.0.1\ns=x\nc=IN IP4 127.0.0.1\nt=0 0\nm=video 5004 RTP/AVP 96\n" },
    };
    for (const auto& c : cases)
    {
        const juce::TemporaryFile list (c.extension);
        ASSERT_TRUE (list.getFile().replaceWithText (c.text));
        auto source = platform::CreateVideoSource();
        juce::String why;
        EXPECT_FALSE (source->Open (list.getFile(), why)) << c.extension;
        EXPECT_TRUE (why.isNotEmpty()) << c.extension;
        EXPECT_FALSE (source->IsLoaded()) << c.extension;
    }
}

// Frames are decoded at the size they are shown at, at the video's proportions and never
// above its own size.
TEST (VideoSource, FramesComeAtTheSizeAskedForWithinTheVideosOwn)
{
    const struct
    {
        juce::Rectangle<int> asked, got;
    } cases[] = { { { 16, 12 }, { 16, 12 } }, { { 32, 100 }, { 32, 24 } }, { { 640, 480 }, { 64, 48 } },
                  { {}, { 64, 48 } } };
    for (const auto& c : cases)
    {
        auto source = Opened ("video/ramp.avi");
        source->SetFrameSize (c.asked);
        source->Seek (1.0);
        const auto frame = FrameOf (*source);
        ASSERT_TRUE (frame.isValid()) << c.asked.toString();
        EXPECT_EQ (frame.getBounds(), c.got) << c.asked.toString();
        EXPECT_NEAR (RedOf (frame), 125, 20) << c.asked.toString();
    }
}
