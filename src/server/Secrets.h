#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace server {

// Bytes of randomness in a player's secret; the secret travels as their lowercase hex.
inline constexpr int kSecretBytes = 32;

// A fresh secret from the system's cryptographic generator, or nothing when it cannot give one.
std::optional<std::string> NewSecret();
// The lowercase hex SHA-256 of the secret's text: what the store keeps instead of the secret.
std::string SecretHash(std::string_view secret);
// Whether `text` has the form of a secret this server issues (64 lowercase hex digits).
bool LooksLikeSecret(std::string_view text);

}  // namespace server
