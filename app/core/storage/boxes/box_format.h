#pragma once
// The box file: a header-less log of frames.
//
//   length   u32 LE   whole frame, this field and the checksum included (>= 8)
//   keyType  u8       0 = u32 key, 1 = text key
//   key      u32 LE | u8 byte count + UTF-8 bytes
//   value    type byte + payload (absent in a deletion frame)
//   checksum u32 LE   CRC-32 (zlib/PNG) of every byte before it
//
// Integers are stored as doubles and read back by truncation toward zero.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/error/result.h"
#include "core/storage/boxes/box_value.h"

namespace qiro {

// A key of a box: an unsigned integer (kept readable) or a text.
using BoxKey = std::variant<std::uint32_t, std::string>;
std::string describe(const BoxKey& key);

// A key without storage of its own: a number, or text held elsewhere.
struct BoxKeyView {
  std::string_view text;
  std::uint32_t number = 0;
  bool isText = false;

  static BoxKeyView of(const BoxKey& key) {
    if (const auto* n = std::get_if<std::uint32_t>(&key)) return {.text = {}, .number = *n, .isText = false};
    return {.text = std::get<std::string>(key), .number = 0, .isText = true};
  }
  BoxKey toKey() const { return isText ? BoxKey(std::string(text)) : BoxKey(number); }
  bool operator==(const BoxKeyView&) const = default;
};

namespace boxformat {

constexpr std::size_t kMinFrameLength = 8;
constexpr std::size_t kMaxTextKeyBytes = 255;
// The deepest nesting read or written: a frame's value is at depth 0, each
// list element and map key or value one level below its container. Guards
// the reader's recursion; the writer refuses what the reader would.
constexpr int kMaxNesting = 256;

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

bool isValidUtf8(std::string_view text);

// Appends the frame of a put (value set) or a deletion (value null) to `out`.
// Fails with ErrorKind::InvalidInput, leaving `out` unchanged, for anything
// the reader would refuse: a text key over 255 bytes, text that is not UTF-8,
// a list too long for its count, an integer so close to the 64-bit maximum
// that its double form rounds up to 2^63, nesting deeper than kMaxNesting.
Result<> appendFrame(BoxBytes& out, const BoxKey& key, const BoxValue* value);

struct Frame {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  BoxKey key;
  std::optional<BoxValue> value;  // nullopt: the frame deletes the key
};

// A frame as found in the file: its key and value still within the scanned
// data, the value encoded.
struct FrameView {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  BoxKeyView key;
  // The value's bytes (type byte and payload) within the scanned data;
  // empty: the frame deletes the key.
  std::span<const std::uint8_t> value;
};

struct Scan {
  std::vector<Frame> frames;
  // Where the accepted frames end; a torn or corrupt tail starts here.
  std::uint64_t validEnd = 0;
};

// Reads frames from the start. Stops at the first frame that is cut short or
// fails its checksum (that is not an error). A frame that passes its checksum
// but holds an unknown key or value type, runs past its end, nests deeper
// than kMaxNesting or has text that is not UTF-8 is an error
// (ErrorKind::Permanent). Memory used grows with the bytes read, whatever
// counts a frame claims.
//
// This form checks every value without decoding it and hands each accepted
// frame to `onFrame` in file order; it answers where the accepted frames
// end. An error may come after some frames were handed over.
Result<std::uint64_t> scan(std::span<const std::uint8_t> data, const std::function<void(FrameView&&)>& onFrame);

// The same scan a frame at a time, for a caller that applies each frame as
// it comes.
class FrameScanner {
 public:
  explicit FrameScanner(std::span<const std::uint8_t> data) : data_(data) {}
  // Puts the next accepted frame in `frame` and answers true; false once the
  // accepted frames end (at end()); the error scan() gives for a frame that
  // passes its checksum but cannot be read.
  Result<bool> next(FrameView& frame);
  // Where the frames read so far end.
  std::uint64_t end() const { return offset_; }

 private:
  std::span<const std::uint8_t> data_;
  std::uint64_t offset_ = 0;
};

// How many frames scan() will look at, at most: the frames whose lengths
// chain from the start to the end of the data, checksums unchecked.
std::size_t countFrames(std::span<const std::uint8_t> data);
// Decodes a value that scan() handed over (it cannot fail on those bytes
// but for lack of memory).
Result<BoxValue> decodeValue(std::span<const std::uint8_t> bytes);
// Scans and decodes every frame.
Result<Scan> scan(std::span<const std::uint8_t> data);

}  // namespace boxformat
}  // namespace qiro
