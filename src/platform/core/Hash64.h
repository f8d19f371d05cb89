#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// A running 64-bit hash (not cryptographic): tells changed or damaged data apart from the original.
class Hash64 {
public:
    Hash64& Add(std::uint64_t word) {
        h_ = (h_ ^ word) * 0x100000001B3ull;
        h_ ^= h_ >> 29;
        return *this;
    }
    Hash64& Add(std::int64_t v) { return Add(static_cast<std::uint64_t>(v)); }
    Hash64& Add(std::uint32_t v) { return Add(std::uint64_t{v}); }
    Hash64& Add(int v) { return Add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    Hash64& Add(float v) { return Add(std::uint64_t{std::bit_cast<std::uint32_t>(v)}); }
    Hash64& Add(bool v) { return Add(std::uint64_t{v ? 1u : 0u}); }
    Hash64& Add(std::string_view text) {
        Add(static_cast<std::uint64_t>(text.size()));
        return AddBytes(text.data(), text.size());
    }
    // Eight bytes at a time; a short tail is padded with zeros.
    Hash64& AddBytes(const void* data, std::size_t bytes) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::uint64_t word;
        for (; bytes >= 8; bytes -= 8, p += 8) {
            std::memcpy(&word, p, 8);
            Add(word);
        }
        if (bytes > 0) {
            word = 0;
            std::memcpy(&word, p, bytes);
            Add(word);
        }
        return *this;
    }
    std::uint64_t value() const { return h_ ^ (h_ >> 31); }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

}  // namespace platform
