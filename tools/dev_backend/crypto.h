#pragma once
// Identifiers, secrets and signatures of the development backend: UUIDs,
// random tokens, SHA-256, PBKDF2 PIN hashes and HS256 JSON Web Tokens.
// Tokens and codes are stored only as hashes; PINs only as salted PBKDF2.
#include <cstdint>
#include <string>
#include <string_view>

#include "wire.h"

namespace qiro::devbackend {

std::string newUuid();  // canonical lower-case form
// `bytes` random bytes from the system generator, base64url without padding.
std::string randomToken(int bytes = 32);
// A random decimal code of `length` digits.
std::string randomDigits(int length);
std::string sha256Hex(std::string_view data);
// Equality that takes the same time wherever the texts differ.
bool sameText(std::string_view a, std::string_view b);

// "pbkdf2-sha256$<iterations>$<salt>$<hash>", salt and hash base64url.
std::string hashPin(std::string_view pin);
bool verifyPin(std::string_view pin, std::string_view stored);

// HS256 JSON Web Token of `claims`.
std::string signJwt(const Json& claims, std::string_view secret);
enum class JwtStatus { Valid, Expired, Invalid };
// Checks the signature and the `exp` claim (Unix seconds) against
// `nowSeconds`; `claims` receives the payload of a well-signed token.
JwtStatus verifyJwt(std::string_view token, std::string_view secret, std::int64_t nowSeconds, Json& claims);

}  // namespace qiro::devbackend
