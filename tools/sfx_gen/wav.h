#pragma once
// 16-bit PCM mono WAV files.
#include <cstdint>
#include <string>
#include <vector>

namespace sfx_gen {

// A RIFF/WAVE file of the samples (-1..1, clipped) at `rate` samples per second.
std::vector<std::uint8_t> EncodeWav(const std::vector<float>& samples, int rate);

}  // namespace sfx_gen
