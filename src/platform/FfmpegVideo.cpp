#include "platform/FfmpegVideo.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace kantorel::platform
{
namespace
{
// Frames larger than this are refused: a damaged or hostile file could ask for gigabytes.
constexpr int kMaxFrameSide = 8192;
constexpr int64_t kMaxFramePixels = 4096LL * 4096LL;
// Decoded frames held ahead of the clock.
constexpr size_t kQueuedFrames = 6;
// The sound is decoded into chunks of stereo samples at the output's rate, handed to the
// audio thread through a lock-free ring: about 2.7 s at 48 kHz, of which the decoder keeps
// about one second filled.
constexpr int kSoundChunkFrames = 1024;
constexpr int kSoundChunks = 128;
constexpr int kSoundLowChunks = 48;
// How far the sound may drift from the clock before it is moved back in step (seconds).
constexpr double kSoundSlack = 0.04;
// The rate the sound is decoded at until the output has told its own.
constexpr double kDefaultSoundRate = 48000.0;
constexpr int kMaxSoundChannels = 64;

struct TFrame
{
    double time = 0; // seconds from the start of the file
    juce::Image image;
};

struct TSoundChunk
{
    double time = 0;          // of the first sample, seconds from the start of the file
    uint32_t generation = 0;  // the seek it follows; chunks of an earlier one are passed over
    int frames = 0;
    float samples[kSoundChunkFrames * 2] {}; // left and right, interleaved
};

// The clock: a position, the moment it was taken and whether it runs from there.
struct TClock
{
    double position = 0, since = 0;
    bool playing = false;
};

double SystemSeconds() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

// The video file's decoder: a thread reads the file, decodes frames into a small queue
// ahead of the clock and the sound into a ring the audio thread mixes from; the clock
// runs from the last play, pause or seek, and the sound follows it.
class CFfmpegVideoSource : public IVideoSource
{
public:
    CFfmpegVideoSource() : now (VideoSources().clock ? VideoSources().clock : std::function<double()> (SystemSeconds)),
                           chunks (std::make_unique<TSoundChunk[]> (kSoundChunks))
    {
    }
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
        const AVCodec* soundCodec = nullptr;
        const int soundFound = av_find_best_stream (format, AVMEDIA_TYPE_AUDIO, -1, stream, &soundCodec, 0);
        if (stream < 0 || codec == nullptr)
        {
            // A sound file has no picture: it opens with no size when it has sound.
            if (soundFound < 0)
                return Fail (why, "The file " + file.getFileName() + " holds no video or sound that can be played.");
            stream = -1;
        }
        else
        {
            const auto* par = format->streams[stream]->codecpar;
            if (par->width <= 0 || par->height <= 0 || par->width > kMaxFrameSide || par->height > kMaxFrameSide
                || (int64_t) par->width * par->height > kMaxFramePixels)
                return Fail (why, "The video's frames (" + juce::String (par->width) + " x " + juce::String (par->height)
                                      + ") are larger than this program shows or have no size.");
            decoder = avcodec_alloc_context3 (codec);
            if (decoder != nullptr)
                decoder->thread_count = 0; // as many decoding threads as the machine has cores
            if (decoder == nullptr || avcodec_parameters_to_context (decoder, par) < 0
                || avcodec_open2 (decoder, codec, nullptr) < 0)
                return Fail (why, "The video of " + file.getFileName() + " cannot be decoded.");
            size = { par->width, par->height };
            timeBase = av_q2d (format->streams[stream]->time_base);
            if (duration <= 0 && format->streams[stream]->duration > 0)
                duration = (double) format->streams[stream]->duration * timeBase;
        }
        // A sound the libraries cannot decode leaves the video silent; a sound file then
        // opens with its length only.
        if (soundFound >= 0 && soundCodec != nullptr && OpenSound (soundFound, soundCodec))
        {
            soundStream = soundFound;
            soundTimeBase = av_q2d (format->streams[soundStream]->time_base);
            if (! std::isfinite (soundTimeBase) || soundTimeBase <= 0)
                soundTimeBase = 0; // no usable stamps: the sound is timed from the seek
            if (duration <= 0 && format->streams[soundStream]->duration > 0)
                duration = (double) format->streams[soundStream]->duration * soundTimeBase;
        }
        loaded = true;
        if (decoder == nullptr && soundDecoder == nullptr)
            return true;
        quit = false;
        seekTo = 0.0; // the first frame is decoded at once, for the paused window
        soundGeneration.fetch_add (1);
        hasSound = soundDecoder != nullptr;
        worker = std::thread ([this] { Decode(); });
        return true;
    }

    void Close() override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
            // The ring's chunks of this file are passed over by the audio thread.
            hasSound = false;
            soundGeneration.fetch_add (1);
        }
        wake.notify_all();
        if (worker.joinable())
            worker.join();
        if (decoder != nullptr)
            avcodec_free_context (&decoder);
        if (soundDecoder != nullptr)
            avcodec_free_context (&soundDecoder);
        if (resampler != nullptr)
            swr_free (&resampler);
        if (format != nullptr)
            avformat_close_input (&format);
        if (scaler != nullptr)
            sws_freeContext (scaler);
        scaler = nullptr;
        queue.clear();
        shown = {};
        loaded = false;
        stream = soundStream = -1;
        size = {};
        duration = 0;
        startTime = 0;
        const std::lock_guard<std::mutex> lock (clockMutex);
        WriteClock ({});
    }

    bool IsLoaded() const override { return loaded; }
    juce::Rectangle<int> NativeSize() const override { return size; }
    double Duration() const override { return duration; }

    double Position() const override
    {
        const std::lock_guard<std::mutex> lock (clockMutex);
        const auto clock = ReadClock();
        const double t = ClockAt (clock, now());
        // Playing stops at the end of the file.
        if (clock.playing && duration > 0 && t >= duration)
            WriteClock ({ duration.load(), 0, false });
        return t;
    }

    void Seek (double seconds) override
    {
        if (! loaded)
            return;
        const double to = std::clamp (seconds, 0.0, std::max (duration.load(), 0.0));
        {
            const std::lock_guard<std::mutex> lock (clockMutex);
            WriteClock ({ to, now(), ReadClock().playing });
        }
        if (decoder == nullptr && soundDecoder == nullptr)
            return;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            seekTo = to;
            soundGeneration.fetch_add (1);
            queue.clear();
            shown = {};
        }
        wake.notify_all();
    }

    void Play() override
    {
        const std::lock_guard<std::mutex> lock (clockMutex);
        const auto clock = ReadClock();
        if (loaded && ! clock.playing)
            WriteClock ({ clock.position, now(), true });
    }

    void Pause() override
    {
        const std::lock_guard<std::mutex> lock (clockMutex);
        const auto clock = ReadClock();
        if (clock.playing)
            WriteClock ({ ClockAt (clock, now()), 0, false });
    }

    bool IsPlaying() const override
    {
        Position();
        return ReadClock().playing;
    }
    void SetVolume (double v) override { volume = std::clamp (v, 0.0, 1.0); }
    double Volume() const override { return volume; }

    juce::Image CurrentFrame() override
    {
        if (decoder == nullptr)
            return {};
        const double at = Position();
        bool taken = false;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            // The latest frame due by now; right after a seek, the first one decoded.
            while (! queue.empty() && (queue.front().time <= at + 0.001 || ! shown.isValid()))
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

    void SetFrameSize (juce::Rectangle<int> area) override
    {
        frameWidth = std::max (area.getWidth(), 0);
        frameHeight = std::max (area.getHeight(), 0);
    }

    // The audio thread: the ring's samples from the clock's time on, at the volume. The
    // sound starts exactly at the clock's time; afterwards it runs on by itself and is
    // moved back in step (samples passed over or silence put in) once it has drifted by
    // more than kSoundSlack.
    void MixSound (float* const* channels, int numChannels, int numSamples, double rate) override
    {
        if (channels == nullptr || numChannels <= 0 || numSamples <= 0 || rate <= 0)
            return;
        wantedRate.store (rate, std::memory_order_relaxed);
        const uint32_t generation = soundGeneration.load (std::memory_order_acquire);
        // Chunks of an earlier seek or file go, also while paused, so that the ring has room.
        for (auto* chunk = FrontChunk(); chunk != nullptr && (int32_t) (chunk->generation - generation) < 0;
             chunk = FrontChunk())
            PopChunk();
        // After a seek the sound starts in step again.
        if (generation != soundPlayedGeneration)
            soundAligned = false, soundPlayedGeneration = generation;
        const auto clock = ReadClock();
        const double t = ClockAt (clock, now());
        const double end = duration.load (std::memory_order_relaxed);
        if (! hasSound.load (std::memory_order_acquire) || ! clock.playing || (end > 0 && t >= end)
            || soundRate.load (std::memory_order_acquire) != rate)
        {
            soundAligned = false;
            return;
        }
        const float from = soundGain, to = (float) volume.load (std::memory_order_relaxed);
        soundGain = to;
        int done = 0;
        while (done < numSamples)
        {
            auto* chunk = FrontChunk();
            if (chunk == nullptr || chunk->generation != generation)
                break; // not decoded yet: silence
            const double at = chunk->time + soundOffset / rate; // the next sample's time
            const double due = t + done / rate;                 // the time it should stand at
            const double slack = soundAligned ? kSoundSlack : 0.5 / rate;
            if (at < due - slack)
            {
                const double behind = std::ceil ((due - at) * rate);
                soundOffset += (int) std::clamp (behind, 1.0, (double) (chunk->frames - soundOffset));
                if (soundOffset >= chunk->frames)
                    PopChunk();
                continue;
            }
            if (at > due + slack)
            {
                done += (int) std::clamp (std::floor ((at - due) * rate), 1.0, (double) (numSamples - done));
                continue;
            }
            soundAligned = true;
            const int n = std::min (numSamples - done, chunk->frames - soundOffset);
            const float* in = chunk->samples + 2 * soundOffset;
            for (int i = 0; i < n; ++i)
            {
                const float gain = from + (to - from) * (float) (done + i) / (float) numSamples;
                const float left = in[2 * i] * gain, right = in[2 * i + 1] * gain;
                if (numChannels == 1)
                    channels[0][done + i] += 0.5f * (left + right);
                else
                {
                    channels[0][done + i] += left;
                    channels[1][done + i] += right;
                }
            }
            soundOffset += n;
            done += n;
            if (soundOffset >= chunk->frames)
                PopChunk();
        }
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

    // The sound's decoder, for a stream of a sane rate and channel count.
    bool OpenSound (int index, const AVCodec* codec)
    {
        const auto* par = format->streams[index]->codecpar;
        if (par->sample_rate <= 0 || par->sample_rate > 768000 || par->ch_layout.nb_channels <= 0
            || par->ch_layout.nb_channels > kMaxSoundChannels)
            return false;
        soundDecoder = avcodec_alloc_context3 (codec);
        if (soundDecoder == nullptr || avcodec_parameters_to_context (soundDecoder, par) < 0
            || avcodec_open2 (soundDecoder, codec, nullptr) < 0)
        {
            avcodec_free_context (&soundDecoder);
            return false;
        }
        return true;
    }

    // The resampler from the sound's own form to float samples at the rate (mono stays
    // mono, to be put on both sides; more channels are mixed to stereo).
    bool SetUpResampler (double rate)
    {
        swr_free (&resampler);
        soundRate.store (rate, std::memory_order_release);
        AVChannelLayout in {};
        if (soundDecoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default (&in, soundDecoder->ch_layout.nb_channels);
        else if (av_channel_layout_copy (&in, &soundDecoder->ch_layout) < 0)
            return false;
        soundChannels = in.nb_channels == 1 ? 1 : 2;
        AVChannelLayout out {};
        av_channel_layout_default (&out, soundChannels);
        const bool made = swr_alloc_set_opts2 (&resampler, &out, AV_SAMPLE_FMT_FLT, (int) std::lround (rate), &in,
                                               soundDecoder->sample_fmt, soundDecoder->sample_rate, 0, nullptr)
                              >= 0
                          && swr_init (resampler) >= 0;
        av_channel_layout_uninit (&in);
        av_channel_layout_uninit (&out);
        if (! made)
            swr_free (&resampler);
        return made;
    }

    // The clock's fields are written by the message thread (under clockMutex) and read
    // by the audio thread too, through a sequence count: a reader that overlapped a write
    // reads again.
    void WriteClock (const TClock& c) const
    {
        const uint32_t at = clockSequence.load (std::memory_order_relaxed);
        clockSequence.store (at + 1, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        clockPosition.store (c.position, std::memory_order_relaxed);
        clockSince.store (c.since, std::memory_order_relaxed);
        clockPlaying.store (c.playing, std::memory_order_relaxed);
        clockSequence.store (at + 2, std::memory_order_release);
    }

    TClock ReadClock() const
    {
        for (;;)
        {
            const uint32_t before = clockSequence.load (std::memory_order_acquire);
            TClock c { clockPosition.load (std::memory_order_relaxed), clockSince.load (std::memory_order_relaxed),
                       clockPlaying.load (std::memory_order_relaxed) };
            std::atomic_thread_fence (std::memory_order_acquire);
            if ((before & 1) == 0 && clockSequence.load (std::memory_order_relaxed) == before)
                return c;
        }
    }

    double ClockAt (const TClock& c, double at) const
    {
        double t = c.position + (c.playing ? at - c.since : 0.0);
        if (const double end = duration.load (std::memory_order_relaxed); end > 0)
            t = std::min (t, end);
        return std::max (t, 0.0);
    }

    // The ring: written by the decoder thread only, read by the audio thread only.
    TSoundChunk* FrontChunk()
    {
        int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
        ring.prepareToRead (1, start1, size1, start2, size2);
        return size1 > 0 ? &chunks[(size_t) start1] : nullptr;
    }

    void PopChunk()
    {
        ring.finishedRead (1);
        soundOffset = 0;
    }

    // Puts stereo samples starting at that time into the ring; what finds no room is
    // dropped (nobody takes the sound out while no audio device runs).
    void PushSound (const float* samples, int frames, double time, double rate, uint32_t generation)
    {
        while (frames > 0)
        {
            int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
            ring.prepareToWrite (1, start1, size1, start2, size2);
            if (size1 <= 0)
                return;
            auto& chunk = chunks[(size_t) start1];
            chunk.time = time;
            chunk.generation = generation;
            chunk.frames = std::min (frames, kSoundChunkFrames);
            std::copy (samples, samples + 2 * chunk.frames, chunk.samples);
            ring.finishedWrite (1);
            samples += 2 * chunk.frames;
            time += chunk.frames / rate;
            frames -= chunk.frames;
        }
    }

    // Every sound frame the sound decoder has ready, resampled into the ring. After a
    // seek the samples before its target are passed over.
    void ReceiveSound (AVFrame* frame)
    {
        while (avcodec_receive_frame (soundDecoder, frame) == 0)
        {
            const double rate = soundRate.load (std::memory_order_relaxed);
            if (resampler == nullptr || frame->nb_samples <= 0)
            {
                av_frame_unref (frame);
                continue;
            }
            const int64_t stamp = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
            if (soundNext < 0)
                soundNext = stamp != AV_NOPTS_VALUE && soundTimeBase > 0 ? (double) stamp * soundTimeBase - startTime
                                                                         : std::max (soundTarget, 0.0);
            const int room = swr_get_out_samples (resampler, frame->nb_samples);
            if (room <= 0)
            {
                av_frame_unref (frame);
                continue;
            }
            converted.resize ((size_t) room * 2);
            uint8_t* out[1] = { reinterpret_cast<uint8_t*> (converted.data()) };
            const int made = swr_convert (resampler, out, room, (const uint8_t**) frame->extended_data, frame->nb_samples);
            av_frame_unref (frame);
            if (made <= 0)
                continue;
            if (soundChannels == 1)
                for (int i = made - 1; i >= 0; --i)
                    converted[(size_t) (2 * i)] = converted[(size_t) (2 * i + 1)] = converted[(size_t) i];
            int skip = 0;
            if (soundTarget >= 0)
            {
                skip = (int) std::clamp (std::ceil ((soundTarget - soundNext) * rate - 0.5), 0.0, (double) made);
                if (skip < made)
                    soundTarget = -1;
            }
            PushSound (converted.data() + 2 * skip, made - skip, soundNext + skip / rate, rate, decodeGeneration);
            soundNext += made / rate;
        }
    }

    // The decoder thread: honours seeks and the output's rate, keeps the frame queue and
    // the sound ring filled, rests when both are full or the file has ended.
    void Decode()
    {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        AVFrame* soundFrame = av_frame_alloc();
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
        const auto wanted = [this]
        {
            const double rate = wantedRate.load (std::memory_order_relaxed);
            return rate > 0 ? rate : kDefaultSoundRate;
        };
        const auto wants = [&]
        {
            if (quit || seekTo >= 0)
                return true;
            if (soundDecoder != nullptr && wanted() != soundRate.load (std::memory_order_relaxed))
            {
                // The output runs at another rate: the sound is made again from the clock's time.
                seekTo = ClockAt (ReadClock(), now());
                soundGeneration.fetch_add (1);
                queue.clear();
                return true;
            }
            if (ended)
                return false;
            const bool video = decoder != nullptr && queue.size() < kQueuedFrames;
            const bool sound = soundDecoder != nullptr && ring.getNumReady() < kSoundLowChunks
                               && queue.size() < 2 * kQueuedFrames;
            return video || sound;
        };
        while (packet != nullptr && frame != nullptr && soundFrame != nullptr)
        {
            {
                std::unique_lock<std::mutex> lock (mutex);
                // The audio thread takes sound without a word: the ring is looked at again
                // every few milliseconds.
                if (soundDecoder != nullptr)
                    wake.wait_for (lock, std::chrono::milliseconds (5), wants);
                else
                    wake.wait (lock, wants);
                if (quit)
                    break;
                if (! wants())
                    continue;
                if (seekTo >= 0)
                {
                    target = seekTo;
                    seekTo = -1;
                    decodeGeneration = soundGeneration.load();
                    held = {};
                    lock.unlock();
                    SeekFile (target, wanted());
                    ended = draining = false;
                }
            }
            const auto step = Step (packet, frame, soundFrame);
            if (step == TStep::End)
            {
                ended = true;
                if (target >= 0)
                    push (std::move (held));
                target = -1;
                continue;
            }
            if (step == TStep::More)
                continue;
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
        av_frame_free (&soundFrame);
        av_frame_free (&frame);
        av_packet_free (&packet);
    }

    // Moves the file to the time; the sound restarts there at the output's rate.
    void SeekFile (double to, double rate)
    {
        const int by = stream >= 0 ? stream : soundStream;
        const double base = stream >= 0 ? timeBase : soundTimeBase;
        if (base > 0)
            av_seek_frame (format, by, (int64_t) ((to + startTime) / base), AVSEEK_FLAG_BACKWARD);
        if (decoder != nullptr)
            avcodec_flush_buffers (decoder);
        if (soundDecoder != nullptr)
        {
            avcodec_flush_buffers (soundDecoder);
            SetUpResampler (rate);
            soundNext = -1;
            soundTarget = to;
        }
    }

    enum class TStep
    {
        Frame, // a video frame is in `frame`
        More,  // a packet was read (or the end reached) and decoding goes on
        End    // the file has ended and every frame has come out
    };

    // One step of reading: a video frame ready, or the next packet given to its decoder
    // (the sound decoded at once into the ring), or at the end of the file the frames the
    // decoders still hold.
    TStep Step (AVPacket* packet, AVFrame* frame, AVFrame* soundFrame)
    {
        if (decoder != nullptr)
        {
            const int got = avcodec_receive_frame (decoder, frame);
            if (got == 0)
                return TStep::Frame;
            if (draining || got != AVERROR (EAGAIN))
            {
                // The video's last frame is out (or its decoder failed): the sound's rest.
                if (draining && soundDecoder != nullptr)
                    ReceiveSound (soundFrame);
                return TStep::End;
            }
        }
        else if (draining)
        {
            if (soundDecoder != nullptr)
                ReceiveSound (soundFrame);
            return TStep::End;
        }
        if (av_read_frame (format, packet) < 0)
        {
            draining = true;
            if (decoder != nullptr)
                avcodec_send_packet (decoder, nullptr);
            if (soundDecoder != nullptr)
                avcodec_send_packet (soundDecoder, nullptr);
            return TStep::More;
        }
        if (packet->stream_index == stream && decoder != nullptr)
            avcodec_send_packet (decoder, packet);
        else if (packet->stream_index == soundStream && soundDecoder != nullptr)
        {
            avcodec_send_packet (soundDecoder, packet);
            ReceiveSound (soundFrame);
        }
        av_packet_unref (packet);
        return TStep::More;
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
        // The size asked for, filled at the video's proportions, never above its own.
        int width = frame.width, height = frame.height;
        if (const int w = frameWidth, h = frameHeight; w > 0 && h > 0 && (w < width || h < height))
        {
            const double scale = std::min ((double) w / width, (double) h / height);
            width = std::max (1, (int) std::lround (width * scale));
            height = std::max (1, (int) std::lround (height * scale));
        }
        if (scaler == nullptr || from != scalerFormat || width != scalerSize.getWidth() || height != scalerSize.getHeight())
        {
            if (scaler != nullptr)
                sws_freeContext (scaler);
            scaler = sws_getContext (frame.width, frame.height, from, width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
            scalerFormat = from;
            scalerSize = { width, height };
            if (scaler == nullptr)
                return {};
            if (fullRange)
            {
                const int* coefficients = sws_getCoefficients (SWS_CS_DEFAULT);
                sws_setColorspaceDetails (scaler, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
            }
        }
        juce::Image image (juce::Image::ARGB, width, height, false);
        {
            juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
            uint8_t* planes[4] = { bits.data, nullptr, nullptr, nullptr };
            int strides[4] = { bits.lineStride, 0, 0, 0 };
            sws_scale (scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
        }
        return image;
    }

    const std::function<double()> now; // seconds
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr; // the decoder thread's only, with the format it converts
    AVPixelFormat scalerFormat = AV_PIX_FMT_NONE;
    juce::Rectangle<int> scalerSize;
    std::atomic<int> frameWidth { 0 }, frameHeight { 0 }; // the largest size wanted; 0: the video's own
    int stream = -1;
    double timeBase = 0, startTime = 0;
    std::atomic<double> duration { 0 };
    juce::Rectangle<int> size;
    std::atomic<bool> loaded { false };
    std::atomic<double> volume { 1.0 };

    // The clock (see WriteClock).
    mutable std::mutex clockMutex; // writers
    mutable std::atomic<uint32_t> clockSequence { 0 };
    mutable std::atomic<double> clockPosition { 0 }, clockSince { 0 };
    mutable std::atomic<bool> clockPlaying { false };

    std::mutex mutex; // the queue, the shown frame, seek and quit requests
    std::condition_variable wake;
    std::deque<TFrame> queue;
    juce::Image shown;
    double seekTo = -1;
    bool quit = false;
    std::thread worker;

    // The sound. The decoder thread owns the decoder, the resampler and the ring's write
    // end; the audio thread the read end and the sound* fields below the ring.
    int soundStream = -1;
    double soundTimeBase = 0;
    AVCodecContext* soundDecoder = nullptr;
    SwrContext* resampler = nullptr;
    int soundChannels = 2;         // the resampler's output: 1 or 2
    double soundNext = -1;         // the time of the next sample decoded (-1: from the frame's stamp)
    double soundTarget = -1;       // a seek's target: samples before it are passed over
    uint32_t decodeGeneration = 0; // the seek the decoder is decoding for
    bool draining = false;         // the file's end was read; the decoders give out what they hold
    std::vector<float> converted;
    std::atomic<bool> hasSound { false };
    std::atomic<uint32_t> soundGeneration { 0 }; // counts seeks, opens and closes
    std::atomic<double> wantedRate { 0 };        // the output's rate, told by the audio thread
    std::atomic<double> soundRate { 0 };         // the rate the ring's sound is at
    std::unique_ptr<TSoundChunk[]> chunks;
    juce::AbstractFifo ring { kSoundChunks };
    int soundOffset = 0;           // frames of the front chunk already played
    bool soundAligned = false;     // the sound has started in step since the last pause or seek
    uint32_t soundPlayedGeneration = 0;
    float soundGain = 0;           // the volume the last block ended at
};
} // namespace

std::unique_ptr<IVideoSource> CreateFfmpegVideoSource() { return std::make_unique<CFfmpegVideoSource>(); }
} // namespace kantorel::platform
