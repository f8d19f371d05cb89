#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace game::testing {

// A mono 16-bit PCM WAV whose header states `rate` and holds `frames` frames, sample i being `sample(i)`.
template <class SampleOf>
void WriteMonoWav(const std::filesystem::path& path, std::uint32_t rate, std::uint32_t frames, SampleOf sample) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    u32(36 + frames * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(sample(i)));
}

}  // namespace game::testing
