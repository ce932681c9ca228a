// The video decoder on a 1080p H.264 clip made here with the FFmpeg libraries (five
// seconds at 30 frames a second): its frames decoded and scaled to 480 x 270 (the video
// window at 25 %) as fast as the decoder gives them ("frames_per_second"), against the
// ffmpeg program decoding and scaling the same clip ("ffmpeg_fps"; "time_ratio" is our time
// over its time, target at most 1.5); and the clip played in real time ("dropped": frames
// due that were never shown, target 0).

#include "platform/VideoSource.h"

// The FFmpeg headers declare plain C functions, which need C linkage to be found by the linker.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace kantorel;

namespace
{
constexpr int kWidth = 1920, kHeight = 1080, kRate = 30, kFrames = 150;

// Encodes the clip: a moving pattern with detail in every block, a key frame each second.
bool MakeClip (const juce::File& file)
{
    // Kept in a variable because the raw UTF-8 pointers taken from it are only valid while the
    // string lives.
    const auto path = file.getFullPathName();
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2 (&out, nullptr, "mp4", path.toRawUTF8()) < 0 || out == nullptr)
        return false;
    // Each step runs only if the one before it succeeded, so a missing encoder leaves the later
    // pointers null and good false.
    const AVCodec* codec = avcodec_find_encoder (AV_CODEC_ID_H264);
    AVStream* stream = codec != nullptr ? avformat_new_stream (out, nullptr) : nullptr;
    AVCodecContext* encoder = stream != nullptr ? avcodec_alloc_context3 (codec) : nullptr;
    bool good = encoder != nullptr;
    if (good)
    {
        encoder->width = kWidth;
        encoder->height = kHeight;
        // One tick is one frame, which lets the frame number serve as its timestamp.
        encoder->time_base = { 1, kRate };
        encoder->framerate = { kRate, 1 };
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->gop_size = kRate;
        encoder->bit_rate = 8000000;
        // MP4 keeps the codec's setup data in the file header, not in the packets. The flag has to
        // be set before the encoder is opened.
        if ((out->oformat->flags & AVFMT_GLOBALHEADER) != 0)
            encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The result is ignored on purpose of the flow here: an encoder without this private
        // option still goes on to be opened.
        av_opt_set (encoder->priv_data, "preset", "veryfast", 0);
        // The parameters are copied after opening, when the encoder has filled in its setup data.
        good = avcodec_open2 (encoder, codec, nullptr) >= 0 && avcodec_parameters_from_context (stream->codecpar, encoder) >= 0;
        stream->time_base = encoder->time_base;
    }
    good = good && avio_open (&out->pb, path.toRawUTF8(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header (out, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    if (good && frame != nullptr && packet != nullptr)
    {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = kWidth;
        frame->height = kHeight;
        // The buffer's size is worked out from the format, width and height set just above.
        good = av_frame_get_buffer (frame, 0) >= 0;
    }
    // Writes out the packets that are ready. The loop ends when the encoder wants more input or,
    // after the flush, has nothing left.
    const auto drain = [&]
    {
        while (avcodec_receive_packet (encoder, packet) == 0)
        {
            // Writing the header may change the stream's time base. If it became 1/15360, frame 1
            // would move from tick 1 to tick 512.
            av_packet_rescale_ts (packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's reference and leaves it blank, ready for the next
            // receive.
            av_interleaved_write_frame (out, packet);
        }
    };
    for (int i = 0; good && i < kFrames; ++i)
    {
        // The encoder may still hold the buffer of an earlier frame; this gives the frame a new
        // one in that case, so that drawing doesn't alter a picture being encoded.
        good = av_frame_make_writable (frame) >= 0;
        // Rows are linesize bytes apart, which can be more than the width because of padding.
        for (int y = 0; good && y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                frame->data[0][y * frame->linesize[0] + x] = (uint8_t) ((x * 3 + y * 2 + i * 6) ^ ((x * y + i * 37) >> 5));
        // In 4:2:0 the two colour planes have half the width and half the height. Their values
        // stay within 68 to 188.
        for (int y = 0; good && y < kHeight / 2; ++y)
            for (int x = 0; x < kWidth / 2; ++x)
            {
                frame->data[1][y * frame->linesize[1] + x] = (uint8_t) (128 + 60 * std::sin ((x + i * 4) * 0.01));
                frame->data[2][y * frame->linesize[2] + x] = (uint8_t) (128 + 60 * std::cos ((y + i * 3) * 0.013));
            }
        frame->pts = i;
        good = good && avcodec_send_frame (encoder, frame) >= 0;
        if (good)
            drain();
    }
    if (good)
    {
        // A null frame tells the encoder that the input is over, so that it releases the frames it
        // has held back.
        avcodec_send_frame (encoder, nullptr);
        drain();
        // The trailer writes the index that an MP4 needs to be readable.
        good = av_write_trailer (out) >= 0;
    }
    // Failed runs come through here too; these calls accept null pointers.
    av_packet_free (&packet);
    av_frame_free (&frame);
    avcodec_free_context (&encoder);
    // Freeing the format context doesn't close the file, so it is closed first, if it was ever
    // opened.
    if (out->pb != nullptr)
        avio_closep (&out->pb);
    avformat_free_context (out);
    return good;
}

// The clip is encoded on the first call and shared by both benchmarks. An empty File means that
// encoding failed, which callers test before use.
const juce::File& Clip()
{
    static const juce::File file = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kantorel-1080p", ".mp4");
        const bool made = MakeClip (f);
        std::atexit ([] { Clip().deleteFile(); });
        return made ? f : juce::File();
    }();
    return file;
}

// The ffmpeg program's frames per second on the clip, decoding and scaling to 480 x 270;
// 0 without the program.
double FfmpegFramesPerSecond()
{
    juce::ChildProcess ffmpeg;
    const auto start = std::chrono::steady_clock::now();
    // The arguments are passed as a list, so the path needs no quoting. The null output drops the
    // scaled frames, leaving out the cost of encoding or writing them.
    if (! ffmpeg.start (juce::StringArray { "ffmpeg", "-v", "error", "-nostdin", "-i", Clip().getFullPathName(), "-vf",
                                            "scale=480:270", "-f", "null", "-" }))
        return 0;
    // Reads until the program closes its output, so it can't stall on a full pipe.
    ffmpeg.readAllProcessOutput();
    if (! ffmpeg.waitForProcessToFinish (60000) || ffmpeg.getExitCode() != 0)
        return 0;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return kFrames / took.count();
}

// Atomic so that the clock callback may read it from another thread while the benchmark moves it
// on.
std::atomic<double> gClock {0.0};

// Two images count as the same frame when they share their pixel storage.
const void* Identity (const juce::Image& image) { return image.getPixelData(); }

void BM_DecodeTo480x270 (benchmark::State& state)
{
    if (Clip() == juce::File())
        return state.SkipWithError ("the clip could not be encoded (no H.264 encoder?)");
    // A clock moved to each frame's time as soon as the frame before it is out.
    platform::VideoSources().clock = [] { return gClock.load(); };
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        gClock = 0.0;
        auto source = platform::CreateVideoSource();
        juce::String why;
        if (! source->Open (Clip(), why))
            return state.SkipWithError (why.toRawUTF8());
        source->SetFrameSize ({ 480, 270 });
        source->Play();
        const void* last = nullptr;
        for (int n = 0; n < kFrames; ++n)
        {
            // Aims at the middle of frame n, away from the borders where rounding could pick a
            // neighbour: 0.017 s for frame 0, 4.983 s for frame 149.
            gClock = (n + 0.5) / kRate;
            const auto wait = std::chrono::steady_clock::now();
            for (;;)
            {
                const auto frame = source->CurrentFrame();
                if (frame.isValid() && Identity (frame) != last)
                {
                    if (frame.getWidth() != 480 || frame.getHeight() != 270)
                        return state.SkipWithError ("a frame came at another size");
                    last = Identity (frame);
                    ++frames;
                    break;
                }
                // The limit is for one frame, not for the clip, and keeps a stalled decoder from
                // hanging the run.
                if (std::chrono::steady_clock::now() - wait > std::chrono::seconds (5))
                    return state.SkipWithError ("the decoder stopped giving frames");
                std::this_thread::yield();
            }
        }
        source.reset();
        // Opening and tearing down the source are included, as starting and ending the process are
        // in the ffmpeg figure.
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }
    platform::VideoSources().Reset();
    const double ours = (double) frames / seconds;
    const double theirs = FfmpegFramesPerSecond();
    state.counters["frames_per_second"] = ours;
    state.counters["ffmpeg_fps"] = theirs;
    // Both handle the same number of frames, so the time ratio is the inverse of the rate ratio:
    // 300 against our 200 gives 1.5. Without the program it is 0.
    state.counters["time_ratio"] = theirs > 0 ? theirs / ours : 0.0;
}
BENCHMARK (BM_DecodeTo480x270)->Unit (benchmark::kMillisecond)->Iterations (3);

void BM_PlayInRealTime (benchmark::State& state)
{
    if (Clip() == juce::File())
        return state.SkipWithError ("the clip could not be encoded (no H.264 encoder?)");
    int shown = 0;
    for (auto _ : state)
    {
        auto source = platform::CreateVideoSource();
        juce::String why;
        if (! source->Open (Clip(), why))
            return state.SkipWithError (why.toRawUTF8());
        source->SetFrameSize ({ 480, 270 });
        // The first frame in, as the paused window shows it before play.
        for (int i = 0; i < 1000 && ! source->CurrentFrame().isValid(); ++i)
            juce::Thread::sleep (5);
        // Play starts even if no first frame came within the wait of about 5 seconds.
        source->Play();
        const void* last = nullptr;
        while (source->IsPlaying())
        {
            const auto frame = source->CurrentFrame();
            if (frame.isValid() && Identity (frame) != last)
            {
                last = Identity (frame), ++shown;
                if (std::getenv ("KANTOREL_BENCH_TRACE") != nullptr)
                    std::fprintf (stderr, "frame %d at %.3f\n", shown, source->Position());
            }
            // Polling every 4 ms is well below a frame's 33 ms, so a short oversleep doesn't miss
            // a frame.
            juce::Thread::sleep (4);
        }
        // Stopped at the end, the window shows the frame standing there: the last one.
        if (const auto frame = source->CurrentFrame(); frame.isValid() && Identity (frame) != last)
            ++shown;
    }
    state.counters["shown"] = shown;
    // A picture seen as new twice could lift the count above 150, hence the floor at 0; 148 shown
    // gives 2 dropped.
    state.counters["dropped"] = std::max (0, kFrames - shown);
}
// The shown count adds up over passes but is compared with one clip's frames, so this must stay at
// one iteration.
BENCHMARK (BM_PlayInRealTime)->Unit (benchmark::kMillisecond)->Iterations (1);
} // namespace
