/*
 * Makes random identifiers, PIN hashes and signed tokens on top of Qt's crypto classes. Salts,
 * keys and token parts are written as unpadded base64url, whose alphabet has neither '$' nor '.',
 * so the checkers can split on those characters. Both verifyPin and verifyJwt recompute the last
 * part of the text they are given and compare it through sameText.
 */
#include "crypto.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QUuid>

namespace qiro::devbackend {

namespace {

// A dev tool's cost: enough to keep hashes from being trivial, cheap enough
// for test suites that sign in hundreds of times.
constexpr int kPinIterations = 4096;
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray bytes(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string str(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

QByteArray randomBytes(int n) {
  QByteArray out(n, '\0');
  for (int i = 0; i < n; ++i) out[i] = static_cast<char>(QRandomGenerator::system()->bounded(256));
  return out;
}

std::string base64Url(const QByteArray& b) { return str(b.toBase64(kBase64Url)); }

// Without the abort flag Qt skips characters outside the alphabet, so a damaged text would still
// decode to something. Empty input yields an empty array, not nullopt.
std::optional<QByteArray> fromBase64Url(std::string_view s) {
  auto decoded = QByteArray::fromBase64Encoding(bytes(s), kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return decoded.decoded;
}

QByteArray hmac(std::string_view message, std::string_view secret) {
  return QMessageAuthenticationCode::hash(bytes(message), bytes(secret), QCryptographicHash::Sha256);
}

}  // namespace

std::string newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// The text is longer than n: 32 bytes become 43 characters.
std::string randomToken(int n) { return base64Url(randomBytes(n)); }

// Kept as text so that leading zeros survive, as in "004217".
std::string randomDigits(int length) {
  std::string out;
  for (int i = 0; i < length; ++i) out.push_back(static_cast<char>('0' + QRandomGenerator::system()->bounded(10)));
  return out;
}

std::string sha256Hex(std::string_view data) {
  return str(QCryptographicHash::hash(bytes(data), QCryptographicHash::Sha256).toHex());
}

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Differences are gathered with OR and judged after the loop, so the position of a mismatch does
  // not shorten it. Only unequal lengths return early.
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string hashPin(std::string_view pin) {
  const QByteArray salt = randomBytes(16);
  const QByteArray key =
      QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, bytes(pin), salt, kPinIterations, 32);
  // The iteration count travels with the hash, so PINs stored earlier still verify after
  // kPinIterations changes.
  return "pbkdf2-sha256$" + std::to_string(kPinIterations) + "$" + base64Url(salt) + "$" + base64Url(key);
}

bool verifyPin(std::string_view pin, std::string_view stored) {
  const std::string_view prefix = "pbkdf2-sha256$";
  if (stored.substr(0, prefix.size()) != prefix) return false;
  stored.remove_prefix(prefix.size());
  const auto a = stored.find('$');
  // A missing first '$' makes b npos as well, so the one check below covers both separators.
  const auto b = a == std::string_view::npos ? a : stored.find('$', a + 1);
  if (b == std::string_view::npos) return false;
  int iterations = 0;
  for (char c : stored.substr(0, a)) {
    // The bound is tested before multiplying: from at most 10,000,000 the next step reaches at
    // most 100,000,009, which fits an int.
    if (c < '0' || c > '9' || iterations > 10'000'000) return false;
    iterations = iterations * 10 + (c - '0');
  }
  const auto salt = fromBase64Url(stored.substr(a + 1, b - a - 1));
  // An empty count leaves iterations at 0 and is refused here.
  if (iterations < 1 || !salt) return false;
  const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, bytes(pin), *salt,
                                                            iterations, 32);
  return sameText(base64Url(key), stored.substr(b + 1));
}

std::string signJwt(const Json& claims, std::string_view secret) {
  static const Json header = {{"alg", "HS256"}, {"typ", "JWT"}};
  const std::string signingInput =
      base64Url(QByteArray::fromStdString(header.dump())) + "." + base64Url(QByteArray::fromStdString(claims.dump()));
  return signingInput + "." + base64Url(hmac(signingInput, secret));
}

JwtStatus verifyJwt(std::string_view token, std::string_view secret, std::int64_t nowSeconds, Json& claims) {
  const auto first = token.find('.');
  const auto last = token.rfind('.');
  if (first == std::string_view::npos || first == last) return JwtStatus::Invalid;
  const std::string_view signingInput = token.substr(0, last);
  // Exactly two dots may occur; "a.b.c.d" is refused.
  if (signingInput.find('.', first + 1) != std::string_view::npos) return JwtStatus::Invalid;
  // The signature is checked before the payload is decoded, and always as HS256, since the header
  // is never read.
  if (!sameText(base64Url(hmac(signingInput, secret)), token.substr(last + 1))) return JwtStatus::Invalid;
  const auto payload = fromBase64Url(token.substr(first + 1, last - first - 1));
  if (!payload) return JwtStatus::Invalid;
  // With exceptions off, malformed JSON gives a discarded value, which fails is_object().
  Json parsed = Json::parse(payload->toStdString(), nullptr, false);
  if (!parsed.is_object() || !parsed.contains("exp") || !parsed["exp"].is_number_integer() ||
      !parsed.contains("sub") || !parsed["sub"].is_string()) {
    return JwtStatus::Invalid;
  }
  // Filled for expired tokens too, but left untouched on Invalid. With exp 1000, second 999 is
  // Valid and 1000 is Expired.
  claims = std::move(parsed);
  return nowSeconds >= claims["exp"].get<std::int64_t>() ? JwtStatus::Expired : JwtStatus::Valid;
}

}  // namespace qiro::devbackend
