#pragma once
// Small helpers for building and inspecting box files by hand.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/storage/boxes/box_format.h"

namespace qiro::test {

using Bytes = std::vector<std::uint8_t>;

inline void appendU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A frame around `body` (key type, key, value) with a correct length and checksum.
inline Bytes frameAround(const Bytes& body) {
  Bytes f;
  appendU32(f, static_cast<std::uint32_t>(body.size() + 8));
  f.insert(f.end(), body.begin(), body.end());
  appendU32(f, boxformat::crc32(f));
  return f;
}

inline Bytes textKey(const std::string& key) {
  Bytes b{1, static_cast<std::uint8_t>(key.size())};
  b.insert(b.end(), key.begin(), key.end());
  return b;
}

inline Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Crafted box files whose one frame passes its checksum but must not be
// read: each is a single frame of about `size` bytes under the key "k".
namespace crafted {

// Lists nested `levels` deep (as deep as the bytes allow when levels is 0),
// each claiming as many elements as bytes remain after its count; nulls fill
// the rest.
inline Bytes claimingLists(std::size_t size, std::size_t levels = 0) {
  Bytes body = textKey("k");
  const std::size_t end = size - 8;
  for (std::size_t level = 0; (levels == 0 || level < levels) && body.size() + 5 <= end; ++level) {
    body.push_back(10);
    appendU32(body, static_cast<std::uint32_t>(end - body.size() - 4));
  }
  body.resize(end, 0);
  return frameAround(body);
}

// A list or map of type `type` whose count claims four billion elements.
inline Bytes hugeCount(std::uint8_t type, std::size_t size) {
  Bytes body = textKey("k");
  body.push_back(type);
  appendU32(body, 0xFFFFFFFFU);
  body.resize(size - 8, 0);
  return frameAround(body);
}

}  // namespace crafted

}  // namespace qiro::test
