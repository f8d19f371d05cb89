/*
 * Makes the players' secrets, hashes them and checks their form, using OpenSSL for the randomness
 * and the digest. Both secrets and hashes leave as lowercase hex, and the hash is taken over the
 * secret's hex text, not its raw bytes.
 */
#include "server/Secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>

namespace server {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, so the byte 0xA7 becomes "a7" and leading zeros are kept.
        text[2 * i] = kDigits[bytes[i] >> 4];
        text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace

std::optional<std::string> NewSecret() {
    std::array<unsigned char, kSecretBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) return std::nullopt;
    std::string secret = Hex(bytes.data(), bytes.size());
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return secret;
}

std::string SecretHash(std::string_view secret) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    // An empty result means the digest failed; a real hash has 64 digits.
    if (EVP_Digest(secret.data(), secret.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) return {};
    return Hex(digest.data(), size);
}

bool LooksLikeSecret(std::string_view text) {
    if (text.size() != static_cast<std::size_t>(kSecretBytes) * 2) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace server
