// A sound of any kind FFmpeg reads, decoded through the examined file's own descriptor to
// mono samples at the engine's rate.
#include "sounddecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// FFmpeg's reads, all through the one open file.
struct TReader {
    // The open file every read goes through; FFmpeg reaches it only through readPacket and seekTo.
    TExaminedFile* file;
    // Offset of the next read, moved forward by readPacket and set by seekTo.
    long long position = 0;
    // Set by a failed read so that Open and DecodeSound report Unreadable instead of what the
    // demuxer concluded from the missing bytes.
    bool failed = false;
};

// Reads up to `size` bytes at the current position. A negative ReadAt marks the reader failed and
// gives EIO; zero bytes is the end of the file, reported as AVERROR_EOF.
int readPacket(void* opaque, std::uint8_t* buffer, int size)
{
    auto* reader = static_cast<TReader*>(opaque);
    const long n = reader->file->ReadAt(reader->position, reinterpret_cast<char*>(buffer), std::size_t(size));
    if (n < 0) {
        reader->failed = true;
        return AVERROR(EIO);
    }
    if (n == 0)
        return AVERROR_EOF;
    reader->position += n;
    return int(n);
}

// AVSEEK_FORCE is masked off, so a forced seek is handled like a plain one. AVSEEK_SIZE answers
// the size without moving. For example, SEEK_END with offset -128 on a 1000-byte file moves to
// 872. A result below zero is refused and leaves the position unchanged.
std::int64_t seekTo(void* opaque, std::int64_t offset, int whence)
{
    auto* reader = static_cast<TReader*>(opaque);
    const long long size = reader->file->Status().st_size;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return size;
    case SEEK_SET: break;
    case SEEK_CUR: offset += reader->position; break;
    case SEEK_END: offset += size; break;
    default: return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    reader->position = offset;
    return offset;
}

// A demuxer that would open another file (a playlist's entries, a concatenation's parts) is
// refused it: only the file examined is read.
int refuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// A null `cancel` never cancels.
bool cancelled(const TSoundCancel* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// The name shown for a codec. The common ones are named directly. Raw PCM is named after its
// container. Any other codec gets its FFmpeg name upper-cased, so "ac3" becomes "AC3".
std::string kindOfCodec(AVCodecID id, const char* container)
{
    switch (id) {
    case AV_CODEC_ID_FLAC: return "FLAC";
    case AV_CODEC_ID_VORBIS: return "Vorbis";
    case AV_CODEC_ID_OPUS: return "Opus";
    case AV_CODEC_ID_AAC: return "AAC";
    case AV_CODEC_ID_AMR_NB:
    case AV_CODEC_ID_AMR_WB: return "AMR";
    case AV_CODEC_ID_MP3: return "MP3";
    case AV_CODEC_ID_MP2: return "MP2";
    case AV_CODEC_ID_ALAC: return "ALAC";
    default: break;
    }
    // FFmpeg's raw PCM codecs have descriptor names beginning "pcm_" (pcm_s16le, pcm_f32be...).
    // Here only their container tells WAV from AIFF.
    if (const AVCodecDescriptor* d = avcodec_descriptor_get(id); d && d->type == AVMEDIA_TYPE_AUDIO
                                                                  && std::strncmp(d->name, "pcm_", 4) == 0) {
        if (std::strcmp(container, "wav") == 0 || std::strcmp(container, "w64") == 0)
            return "WAV";
        if (std::strcmp(container, "aiff") == 0)
            return "AIFF";
        return "PCM";
    }
    std::string name = avcodec_get_name(id);
    // The character is cast through unsigned char so that a byte above 127 is not passed to
    // toupper as a negative value.
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Turns frames of any format, layout and rate into mono 16-bit samples at the engine's rate,
// set up from the first frame, as a stream may say one thing and hold another.
class TToMono {
public:
    ~TToMono() { swr_free(&swr_); }

    // A layout FFmpeg marks unspecified, or one that fails its check, is replaced by the default
    // layout for its channel count, taken as one channel when the count is not positive. For
    // example, an unspecified 2-channel layout becomes stereo. The output is always mono S16 at
    // SoundSampleRate.
    bool Open(const AVChannelLayout& layout, AVSampleFormat format, int rate)
    {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        AVChannelLayout from{};
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_check(&layout) == 0)
            av_channel_layout_default(&from, layout.nb_channels > 0 ? layout.nb_channels : 1);
        else if (av_channel_layout_copy(&from, &layout) < 0)
            return false;
        const int made = swr_alloc_set_opts2(&swr_, &mono, AV_SAMPLE_FMT_S16, SoundSampleRate, &from, format, rate, 0, nullptr);
        av_channel_layout_uninit(&from);
        return made >= 0 && swr_init(swr_) >= 0;
    }
    // False before Open and after an Open whose swr_init failed.
    bool Opened() const { return swr_ != nullptr && swr_is_initialized(swr_); }

    // `in` null drains what the resampler holds.
    bool Convert(const std::uint8_t* const* in, int count, std::vector<std::int16_t>& out)
    {
        // This is an upper bound on the output for `count` more input frames plus what the
        // resampler holds. The vector grows by it and is then cut to what swr_convert wrote. For
        // example, 1024 frames at 48000 Hz give about 941. On failure `out` returns to its earlier
        // size, keeping what was already converted.
        const int room = swr_get_out_samples(swr_, count);
        if (room < 0)
            return false;
        const std::size_t at = out.size();
        out.resize(at + std::size_t(room));
        // Mono S16 is one packed plane, so the resampler writes straight into the vector.
        std::uint8_t* target = reinterpret_cast<std::uint8_t*>(out.data() + at);
        const int got = swr_convert(swr_, &target, room, const_cast<const std::uint8_t**>(in), count);
        if (got < 0) {
            out.resize(at);
            return false;
        }
        out.resize(at + std::size_t(got));
        return true;
    }

private:
    SwrContext* swr_ = nullptr;
};

// Deleters for unique_ptr. Each FFmpeg free function nulls only the local copy of the pointer it
// is given.
struct TFormatCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct TIOCloser {
    void operator()(AVIOContext* c) const
    {
        // The buffer is freed through the context because FFmpeg may have replaced the one first
        // given, and avio_context_free leaves it.
        av_freep(&c->buffer);
        avio_context_free(&c);
    }
};
struct TCodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct TPacketCloser {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct TFrameCloser {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// The file opened by FFmpeg through its descriptor, with the sound stream it holds found.
class TDemuxed {
public:
    // Not copyable because the AVIOContext keeps &reader_ as its opaque pointer, which a copy
    // would leave pointing at the old object.
    explicit TDemuxed(TExaminedFile& file) : reader_{&file} {}
    TDemuxed(const TDemuxed&) = delete;
    TDemuxed& operator=(const TDemuxed&) = delete;

    // Decoded once a sound stream is found; NotASound or Unreadable when none is.
    TDecodeStatus Open()
    {
        // The log level is process-wide, so every FFmpeg user in the process goes quiet.
        av_log_set_level(AV_LOG_QUIET); // the callers say what failed, in their own words
        constexpr int kBufferSize = 1 << 16;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
        if (!buffer)
            return TDecodeStatus::NotASound;
        // The context is read-only (write flag 0, no write callback). From here io_ owns the
        // buffer.
        io_.reset(avio_alloc_context(buffer, kBufferSize, 0, &reader_, &readPacket, nullptr, &seekTo));
        if (!io_) {
            av_free(buffer);
            return TDecodeStatus::NotASound;
        }
        AVFormatContext* opened = avformat_alloc_context();
        if (!opened)
            return TDecodeStatus::NotASound;
        opened->pb = io_.get();
        // With custom IO, avformat_close_input leaves pb to io_, whose closer frees it.
        opened->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Any attempt to open a further file gets EPERM.
        opened->io_open = &refuseOpen;
        // On failure avformat_open_input frees the context itself.
        if (avformat_open_input(&opened, nullptr, nullptr, nullptr) < 0)
            return failedAs(TDecodeStatus::NotASound);
        format_.reset(opened);
        // A failure to find stream info is tolerated unless a read failed, since the header may
        // still name the streams.
        if (avformat_find_stream_info(format_.get(), nullptr) < 0 && reader_.failed)
            return TDecodeStatus::Unreadable;
        // When given `codec_`, FFmpeg picks an audio stream it has a decoder for. A negative
        // result (no audio stream, or none decodable) counts as NotASound.
        index_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec_, 0);
        if (index_ < 0)
            return failedAs(TDecodeStatus::NotASound);
        return TDecodeStatus::Decoded;
    }

    AVFormatContext* Format() const { return format_.get(); }
    int Index() const { return index_; }
    // Stream, Codec and Kind are meaningful only after Open returned Decoded; otherwise index_ is
    // still -1.
    const AVStream* Stream() const { return format_->streams[index_]; }
    const AVCodec* Codec() const { return codec_; }
    bool ReadFailed() const { return reader_.failed; }
    // For example, pcm_s16le in a "wav" container gives "WAV".
    std::string Kind() const { return kindOfCodec(Stream()->codecpar->codec_id, format_->iformat->name); }

private:
    // A failed read outranks the demuxer's verdict, since a short read can look like a foreign
    // format.
    TDecodeStatus failedAs(TDecodeStatus status) const { return reader_.failed ? TDecodeStatus::Unreadable : status; }

    // Declared first, so it is destroyed last, after io_ and format_ that call into it.
    TReader reader_;
    // Freed after the format, which reads through it.
    std::unique_ptr<AVIOContext, TIOCloser> io_;
    std::unique_ptr<AVFormatContext, TFormatCloser> format_;
    int index_ = -1;
    const AVCodec* codec_ = nullptr;
};

} // namespace

// Opens the file and finds its sound stream without decoding it. `kind` is filled only on Decoded.
TDecodeStatus ProbeSound(TExaminedFile& file, std::string* kind)
{
    TDemuxed demuxed(file);
    const TDecodeStatus status = demuxed.Open();
    if (status == TDecodeStatus::Decoded && kind)
        *kind = demuxed.Kind();
    return status;
}

TDecodedSound DecodeSound(TExaminedFile& file, const TSoundCancel* cancel)
{
    TDecodedSound result;
    TDemuxed demuxed(file);
    result.status = demuxed.Open();
    if (result.status != TDecodeStatus::Decoded)
        return result;
    AVFormatContext* const format = demuxed.Format();
    const int index = demuxed.Index();
    const AVCodec* const codec = demuxed.Codec();
    const AVStream* stream = demuxed.Stream();
    result.kind = demuxed.Kind();
    // These start as the stream's declared values; the first decoded frame replaces them.
    result.rate = stream->codecpar->sample_rate;
    result.channels = stream->codecpar->ch_layout.nb_channels;
    // From here each early return reports a sound that was found but not decoded, until the end
    // sets Decoded.
    result.status = TDecodeStatus::NotDecoded;
    if (!codec)
        return result;
    const std::unique_ptr<AVCodecContext, TCodecCloser> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return result;
    // Only the sound's packets are wanted: the demuxer may skip the rest (a cover picture).
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != index)
            format->streams[i]->discard = AVDISCARD_ALL;

    const std::unique_ptr<AVPacket, TPacketCloser> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, TFrameCloser> frame(av_frame_alloc());
    if (!packet || !frame)
        return result;
    TToMono toMono;
    double seconds = 0;
    bool broken = false, tooLong = false;
    // Whether `more` seconds would take the sound past the longest one taken; stops it then.
    const auto pastLongest = [&](double more) {
        if (seconds + more <= SoundLongestSeconds)
            return false;
        tooLong = broken = true;
        return true;
    };
    // Every frame the decoder gives; true when it refused one.
    const auto receive = [&]() {
        // Takes frames until the decoder has none for now (EAGAIN) or ever again (EOF).
        for (;;) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return false;
            if (got < 0)
                return true;
            // The resampler is set up once, from the first frame's layout, format and rate.
            if (!toMono.Opened()) {
                if (!toMono.Open(frame->ch_layout, AVSampleFormat(frame->format), frame->sample_rate)) {
                    broken = true;
                    return false;
                }
                result.rate = frame->sample_rate;
                result.channels = frame->ch_layout.nb_channels;
            }
            // Checked before counting, so a frame that would cross the limit is dropped whole.
            if (pastLongest(double(frame->nb_samples) / frame->sample_rate)) {
                av_frame_unref(frame.get());
                return false;
            }
            // Counts the original's time: 1024 samples at 48000 Hz add about 0.0213 s.
            seconds += double(frame->nb_samples) / frame->sample_rate;
            if (!toMono.Convert(frame->extended_data, frame->nb_samples, result.samples))
                broken = true;
            av_frame_unref(frame.get());
        }
    };
    for (;;) {
        if (cancelled(cancel)) {
            result.status = TDecodeStatus::Cancelled;
            return result;
        }
        // A negative result covers both the end and a read error; ReadFailed tells them apart
        // after the loop.
        const int read = av_read_frame(format, packet.get());
        if (read < 0)
            break;
        if (packet->stream_index == index) {
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            // Bitwise | makes receive() run even when the send failed, which || would skip.
            const bool refused = (sent < 0 && sent != AVERROR(EAGAIN)) | receive();
            // A packet the decoder cannot make sound of (damaged, or a phone's comfort-noise
            // frame in a pause, which FFmpeg does not decode) is heard as silence of its length,
            // as a player plays it, so that what follows keeps its time.
            if (refused && packet->duration > 0) {
                // The packet's duration in samples at the engine's rate. For example, an AMR-NB
                // packet of 160 at time base 1/8000 gives 882 samples (20 ms).
                const auto gap = av_rescale_q(packet->duration, stream->time_base, AVRational{1, SoundSampleRate});
                if (pastLongest(double(gap) / SoundSampleRate)) {
                    av_packet_unref(packet.get());
                    break;
                }
                result.samples.insert(result.samples.end(), std::size_t(gap), 0);
                seconds += double(gap) / SoundSampleRate;
            }
        }
        av_packet_unref(packet.get());
        if (broken)
            break;
    }
    // Checked before draining, so a read failure is not reported as a short but decoded sound.
    if (demuxed.ReadFailed()) {
        result.status = TDecodeStatus::Unreadable;
        return result;
    }
    // A null packet puts the decoder into draining, and receive takes what it still holds.
    avcodec_send_packet(decoder.get(), nullptr);
    receive();
    if (tooLong) {
        result.status = TDecodeStatus::TooLong;
        result.samples = {};
        return result;
    }
    // Status stays NotDecoded when conversion broke or when neither frames nor gaps added any
    // time.
    if (broken || !toMono.Opened() || seconds == 0)
        return result;
    // Flushes the samples the resampler still holds.
    toMono.Convert(nullptr, 0, result.samples);
    result.seconds = seconds;
    result.status = TDecodeStatus::Decoded;
    return result;
}

// Returns empty on a non-positive rate or channel count, or on no samples. Mono at the engine's
// rate is returned as a copy. A trailing partial frame is left out: 5 samples in 2 channels make 2
// frames. Any conversion failure empties the result.
std::vector<std::int16_t> ResampleToMono(const TPCM& pcm)
{
    std::vector<std::int16_t> out;
    if (pcm.channels <= 0 || pcm.rate <= 0 || pcm.samples.empty())
        return out;
    if (pcm.channels == 1 && pcm.rate == SoundSampleRate)
        return pcm.samples;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, pcm.channels);
    TToMono toMono;
    const bool opened = toMono.Open(layout, AV_SAMPLE_FMT_S16, pcm.rate);
    av_channel_layout_uninit(&layout);
    if (!opened)
        return out;
    const auto* in = reinterpret_cast<const std::uint8_t*>(pcm.samples.data());
    const int frames = int(pcm.samples.size() / std::size_t(pcm.channels));
    if (!toMono.Convert(&in, frames, out) || !toMono.Convert(nullptr, 0, out))
        out.clear();
    return out;
}
