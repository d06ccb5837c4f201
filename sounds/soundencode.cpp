// Mono samples at the engine's rate encoded as the MP3 the engine plays right.
#include "soundencode.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>

namespace {

struct TLameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

} // namespace

std::string EncodeMP3(const std::vector<std::int16_t>& samples, const TSoundCancel* cancel)
{
    const std::unique_ptr<lame_global_flags, TLameCloser> lame(lame_init());
    if (!lame)
        return {};
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), SoundSampleRate);
    lame_set_out_samplerate(lame.get(), SoundSampleRate);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), SoundBitRate);
    lame_set_bWriteVbrTag(lame.get(), 1); // the Info frame: the length and the encoder's delay
    lame_set_write_id3tag_automatic(lame.get(), 0); // frames alone: no ID3 tag, empty or not
    if (lame_init_params(lame.get()) < 0)
        return {};

    std::string out;
    constexpr std::size_t kChunk = 1 << 16;
    // LAME's own bound for the output of `n` samples: 1.25 n + 7200 bytes.
    std::vector<unsigned char> buffer(kChunk * 5 / 4 + 7200);
    for (std::size_t at = 0; at < samples.size(); at += kChunk) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return {};
        const std::size_t n = std::min(kChunk, samples.size() - at);
        // Mono: LAME reads the left channel alone.
        const int got = lame_encode_buffer(lame.get(), samples.data() + at, nullptr, int(n), buffer.data(), int(buffer.size()));
        if (got < 0)
            return {};
        out.append(reinterpret_cast<const char*>(buffer.data()), std::size_t(got));
    }
    const int tail = lame_encode_flush(lame.get(), buffer.data(), int(buffer.size()));
    if (tail < 0)
        return {};
    out.append(reinterpret_cast<const char*>(buffer.data()), std::size_t(tail));
    // The Info frame's place was kept at the start, empty; now it can say what follows.
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), buffer.data(), buffer.size());
    if (tagSize == 0 || tagSize > out.size())
        return {};
    std::copy(buffer.begin(), buffer.begin() + std::ptrdiff_t(tagSize), out.begin());
    return out;
}
