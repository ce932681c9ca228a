#include "platform/FfmpegVideo.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace kantorel::platform
{
namespace
{
// Frames larger than this are refused: a damaged or hostile file could ask for gigabytes.
constexpr int kMaxFrameSide = 8192;
constexpr int64_t kMaxFramePixels = 4096LL * 4096LL;
// Decoded frames held ahead of the clock.
constexpr size_t kQueuedFrames = 6;

struct TFrame
{
    double time = 0; // seconds from the start of the file
    juce::Image image;
};

double NowSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

// The video file's decoder: a thread reads and decodes frames into a small queue ahead of
// the clock; the clock runs from the last play, pause or seek. The sound is not decoded:
// the engine has no input for it, so a video plays silent.
class CFfmpegVideoSource : public IVideoSource
{
public:
    ~CFfmpegVideoSource() override { Close(); }

    bool Open (const juce::File& file, juce::String& why) override
    {
        Close();
        if (! IsOpenableMediaFile (file, why))
            return false;
        // The libraries' notes on damaged streams go nowhere: a failure is reported here.
        static const bool quiet = [] { av_log_set_level (AV_LOG_FATAL); return true; }();
        (void) quiet;
        // The file alone is read: no other protocol, and no container that names other
        // files or addresses to read (playlists, concatenation lists, manifests).
        const auto path = file.getFullPathName();
        const AVInputFormat* kind = ProbeKind (path);
        if (kind == nullptr)
        {
            why = "The file " + file.getFileName() + " is not a video or sound file this program can read.";
            return false;
        }
        if (NamesOtherFiles (kind->name))
        {
            why = "The file " + file.getFileName() + " is a list of other media (" + juce::String (kind->name)
                  + "), which this program does not open.";
            return false;
        }
        AVDictionary* options = nullptr;
        av_dict_set (&options, "protocol_whitelist", "file", 0);
        AVFormatContext* opened = nullptr;
        const int result = avformat_open_input (&opened, path.toRawUTF8(), kind, &options);
        av_dict_free (&options);
        if (result < 0)
        {
            why = "The file " + file.getFileName() + " is not a video or sound file this program can read.";
            return false;
        }
        format = opened;
        if (avformat_find_stream_info (format, nullptr) < 0)
            return Fail (why, "The file " + file.getFileName() + " is damaged: its streams cannot be read.");
        if (format->duration > 0)
            duration = (double) format->duration / AV_TIME_BASE;
        startTime = format->start_time != AV_NOPTS_VALUE ? (double) format->start_time / AV_TIME_BASE : 0.0;

        const AVCodec* codec = nullptr;
        stream = av_find_best_stream (format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream < 0 || codec == nullptr)
        {
            // A sound file has no picture: it opens with no size when it has sound.
            if (av_find_best_stream (format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) < 0)
                return Fail (why, "The file " + file.getFileName() + " holds no video or sound that can be played.");
            stream = -1;
            loaded = true;
            return true;
        }
        const auto* par = format->streams[stream]->codecpar;
        if (par->width <= 0 || par->height <= 0 || par->width > kMaxFrameSide || par->height > kMaxFrameSide
            || (int64_t) par->width * par->height > kMaxFramePixels)
            return Fail (why, "The video's frames (" + juce::String (par->width) + " x " + juce::String (par->height)
                                  + ") are larger than this program shows or have no size.");
        decoder = avcodec_alloc_context3 (codec);
        if (decoder == nullptr || avcodec_parameters_to_context (decoder, par) < 0
            || avcodec_open2 (decoder, codec, nullptr) < 0)
            return Fail (why, "The video of " + file.getFileName() + " cannot be decoded.");
        size = { par->width, par->height };
        timeBase = av_q2d (format->streams[stream]->time_base);
        if (duration <= 0 && format->streams[stream]->duration > 0)
            duration = (double) format->streams[stream]->duration * timeBase;
        loaded = true;
        quit = false;
        seekTo = 0.0; // the first frame is decoded at once, for the paused window
        worker = std::thread ([this] { Decode(); });
        return true;
    }

    void Close() override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
        if (decoder != nullptr)
            avcodec_free_context (&decoder);
        if (format != nullptr)
            avformat_close_input (&format);
        if (scaler != nullptr)
            sws_freeContext (scaler);
        scaler = nullptr;
        queue.clear();
        shown = {};
        loaded = playing = false;
        stream = -1;
        size = {};
        duration = startTime = basePosition = 0;
    }

    bool IsLoaded() const override { return loaded; }
    juce::Rectangle<int> NativeSize() const override { return size; }
    double Duration() const override { return duration; }

    double Position() const override
    {
        const std::lock_guard<std::mutex> lock (clockMutex);
        const double t = ClockAt (NowSeconds());
        // Playing stops at the end of the file.
        if (playing && duration > 0 && t >= duration)
        {
            basePosition = duration;
            playing = false;
        }
        return t;
    }

    void Seek (double seconds) override
    {
        if (! loaded)
            return;
        const double to = std::clamp (seconds, 0.0, std::max (duration, 0.0));
        {
            const std::lock_guard<std::mutex> lock (clockMutex);
            basePosition = to;
            baseTime = NowSeconds();
        }
        if (stream < 0)
            return;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            seekTo = to;
            queue.clear();
            shown = {};
        }
        wake.notify_all();
    }

    void Play() override
    {
        if (! loaded || playing)
            return;
        const std::lock_guard<std::mutex> lock (clockMutex);
        baseTime = NowSeconds();
        playing = true;
    }

    void Pause() override
    {
        if (! playing)
            return;
        const std::lock_guard<std::mutex> lock (clockMutex);
        basePosition = ClockAt (NowSeconds());
        playing = false;
    }

    bool IsPlaying() const override
    {
        Position();
        return playing;
    }
    void SetVolume (double v) override { volume = std::clamp (v, 0.0, 1.0); }
    double Volume() const override { return volume; }

    juce::Image CurrentFrame() override
    {
        if (stream < 0)
            return {};
        const double now = Position();
        bool taken = false;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // The latest frame due by now; right after a seek, the first one decoded.
            while (! queue.empty() && (queue.front().time <= now + 0.001 || ! shown.isValid()))
            {
                shown = queue.front().image;
                queue.pop_front();
                taken = true;
            }
        }
        if (taken)
            wake.notify_all();
        return shown;
    }

private:
    // The container of the file, from its first bytes and its name; null when unknown.
    static const AVInputFormat* ProbeKind (const juce::String& path)
    {
        AVDictionary* options = nullptr;
        av_dict_set (&options, "protocol_whitelist", "file", 0);
        AVIOContext* io = nullptr;
        const int opened = avio_open2 (&io, ("file:" + path).toRawUTF8(), AVIO_FLAG_READ, nullptr, &options);
        av_dict_free (&options);
        if (opened < 0 || io == nullptr)
            return nullptr;
        const AVInputFormat* kind = nullptr;
        if (av_probe_input_buffer2 (io, &kind, path.toRawUTF8(), nullptr, 0, 0) < 0)
            kind = nullptr;
        avio_closep (&io);
        return kind;
    }

    // Containers whose reading opens further files or addresses that they name.
    static bool NamesOtherFiles (const char* name)
    {
        static const char* const kinds[] = { "concat", "hls", "applehttp", "dash", "webm_dash_manifest",
                                             "imf", "sdp", "rtsp", "rtp", "image2", "image2pipe" };
        const juce::StringArray names = juce::StringArray::fromTokens (juce::String (name), ",", "");
        for (const auto* k : kinds)
            if (names.contains (k))
                return true;
        return false;
    }

    bool Fail (juce::String& why, const juce::String& reason)
    {
        why = reason;
        Close();
        return false;
    }

    double ClockAt (double now) const
    {
        double t = basePosition + (playing ? now - baseTime : 0.0);
        if (duration > 0)
            t = std::min (t, duration);
        return std::max (t, 0.0);
    }

    // The decoder thread: honours seeks, keeps the queue filled, waits when it is full or
    // the file has ended.
    void Decode()
    {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        bool ended = false;
        // After a seek, the frames before its target are passed over; the last of them is
        // held, as it is the one showing at the target (also when the target lies beyond
        // the last frame).
        double target = -1;
        TFrame held;
        const auto push = [this] (TFrame&& f)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (seekTo < 0 && f.image.isValid())
                queue.push_back (std::move (f));
        };
        while (packet != nullptr && frame != nullptr)
        {
            {
                std::unique_lock<std::mutex> lock (mutex);
                wake.wait (lock, [&] { return quit || seekTo >= 0 || (! ended && queue.size() < kQueuedFrames); });
                if (quit)
                    break;
                if (seekTo >= 0)
                {
                    target = seekTo;
                    seekTo = -1;
                    held = {};
                    lock.unlock();
                    av_seek_frame (format, stream, (int64_t) ((target + startTime) / timeBase), AVSEEK_FLAG_BACKWARD);
                    avcodec_flush_buffers (decoder);
                    ended = false;
                }
            }
            if (! NextFrame (packet, frame))
            {
                ended = true;
                if (target >= 0)
                    push (std::move (held));
                target = -1;
                continue;
            }
            const int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            TFrame decoded { stamp != AV_NOPTS_VALUE ? (double) stamp * timeBase - startTime : 0.0, Convert (*frame) };
            av_frame_unref (frame);
            if (target >= 0)
            {
                if (decoded.time <= target + 1e-6)
                {
                    held = std::move (decoded);
                    continue;
                }
                target = -1;
                push (std::move (held));
            }
            push (std::move (decoded));
        }
        av_frame_free (&frame);
        av_packet_free (&packet);
    }

    // The next decoded frame of the video stream; false at the end or on an error.
    bool NextFrame (AVPacket* packet, AVFrame* frame)
    {
        for (;;)
        {
            const int got = avcodec_receive_frame (decoder, frame);
            if (got == 0)
                return true;
            if (got == AVERROR_EOF || (got != AVERROR (EAGAIN)))
                return false;
            const int read = av_read_frame (format, packet);
            if (read < 0)
            {
                avcodec_send_packet (decoder, nullptr); // drains the frames still held
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet (decoder, packet);
            av_packet_unref (packet);
        }
    }

    juce::Image Convert (const AVFrame& frame)
    {
        if (frame.width != size.getWidth() || frame.height != size.getHeight())
            return {}; // a size change inside the stream: not shown
        // The JPEG forms of the YUV formats are their plain forms at full range.
        auto from = (AVPixelFormat) frame.format;
        bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
        for (const auto [jpeg, plain] : { std::pair { AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P },
                                          std::pair { AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P },
                                          std::pair { AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P },
                                          std::pair { AV_PIX_FMT_YUVJ440P, AV_PIX_FMT_YUV440P },
                                          std::pair { AV_PIX_FMT_YUVJ411P, AV_PIX_FMT_YUV411P } })
            if (from == jpeg)
                from = plain, fullRange = true;
        if (scaler == nullptr || from != scalerFormat)
        {
            if (scaler != nullptr)
                sws_freeContext (scaler);
            scaler = sws_getContext (frame.width, frame.height, from, frame.width, frame.height, AV_PIX_FMT_BGRA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
            scalerFormat = from;
            if (scaler == nullptr)
                return {};
            if (fullRange)
            {
                const int* coefficients = sws_getCoefficients (SWS_CS_DEFAULT);
                sws_setColorspaceDetails (scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
            }
        }
        juce::Image image (juce::Image::ARGB, frame.width, frame.height, false);
        {
            juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
            uint8_t* planes[4] = { bits.data, nullptr, nullptr, nullptr };
            int strides[4] = { bits.lineStride, 0, 0, 0 };
            sws_scale (scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
        }
        return image;
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr; // the decoder thread's only, with the format it converts
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    int stream = -1;
    double timeBase = 0, duration = 0, startTime = 0;
    juce::Rectangle<int> size;
    std::atomic<bool> loaded { false };
    mutable std::atomic<bool> playing { false };
    std::atomic<double> volume { 1.0 };

    mutable std::mutex clockMutex;
    mutable double basePosition = 0;
    double baseTime = 0;

    std::mutex mutex; // the queue, the shown frame, seek and quit requests
    std::condition_variable wake;
    std::deque<TFrame> queue;
    juce::Image shown;
    double seekTo = -1;
    bool quit = false;
    std::thread worker;
};
} // namespace

std::unique_ptr<IVideoSource> CreateFfmpegVideoSource() { return std::make_unique<CFfmpegVideoSource>(); }
} // namespace kantorel::platform
