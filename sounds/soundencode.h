// Mono samples at the engine's rate encoded as the MP3 the engine plays right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soundimport.h"

// `samples`, mono at SoundSampleRate, as an MP3 of constant bit rate (SoundBitRate), mono, at
// SoundSampleRate, led by LAME's Info frame, which tells players its length and the encoder's
// delay; LAME writes no ID3 tag unless given one. Empty when the encoder fails or `cancel` is set meanwhile.
std::string EncodeMP3(const std::vector<std::int16_t>& samples, const TSoundCancel* cancel = nullptr);
