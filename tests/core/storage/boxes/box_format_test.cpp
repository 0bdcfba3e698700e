/*
 * Checks the frame format of box files: appendFrame turns a key and an optional value into bytes,
 * scan reads them back, and crc32 and isValidUtf8 are also tested alone. Frames come from encode,
 * which goes through the writer, or from test::frameAround, which wraps a hand-made body so that
 * the reader also meets bytes the writer would not produce. scan has two forms, one that decodes
 * the values and one that passes frame views to a callback, and both must refuse the same input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "box_test_util.h"
#include "core/storage/boxes/box_format.h"

namespace qiro {
namespace {

using test::Bytes;

// A null value pointer asks for a deletion frame. If the writer refuses, the failure is recorded
// but the test goes on with an empty buffer.
Bytes encode(const BoxKey& key, const BoxValue* value) {
  Bytes out;
  auto r = boxformat::appendFrame(out, key, value);
  EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message);
  return out;
}

// A frame is a four-byte length that counts the whole frame, the key, the value and a four-byte
// checksum. For locale = fr that is 4 + 1 + 1 + 6 for length, key type, key size and key, 1 + 4 +
// 2 for value type, text size and text, and 4 for the checksum: 23, the 0x17 in front. A deletion
// has nothing between key and checksum, so n takes 4 + 3 + 4 = 11 bytes.
TEST(BoxFormat, FramesAreByteExact) {
  const BoxValue fr("fr");
  const BoxValue seven(7);
  struct Case {
    const char* name;
    BoxKey key;
    const BoxValue* value;
    Bytes expected;
  } cases[] = {
      {"text value", std::string("locale"), &fr,
       {0x17, 0x00, 0x00, 0x00, 0x01, 0x06, 0x6c, 0x6f, 0x63, 0x61, 0x6c, 0x65, 0x04, 0x02, 0x00, 0x00, 0x00,
        0x66, 0x72, 0x9d, 0x63, 0xa6, 0xed}},
      // The integer 7 goes out as the double 7.0.
      {"integer value", std::string("n"), &seven,
       {0x14, 0x00, 0x00, 0x00, 0x01, 0x01, 0x6e, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1c, 0x40, 0xae,
        0x96, 0x78, 0xcc}},
      {"deletion", std::string("n"), nullptr, {0x0b, 0x00, 0x00, 0x00, 0x01, 0x01, 0x6e, 0xad, 0x9c, 0xb8, 0x2d}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(encode(c.key, c.value), c.expected);
  }
}

// The bytes i * 131 + 7 for i from 0: no run of equal bytes or period
// shorter than 256 hides a lane folded at the wrong distance.
Bytes pattern(std::size_t n) {
  Bytes data(n);
  // 131 is odd, so the bytes run through all 256 values before they repeat; for i = 0, 1, 2 they
  // are 7, 138 and 13.
  for (std::size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
  return data;
}

// Values of the zlib/PNG checksum as other implementations give them, at
// lengths on both sides of where the wide path starts (64 bytes) and of its
// 16- and 64-byte steps.
TEST(BoxFormat, Crc32GivesTheStandardValues) {
  auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
  const struct Case {
    const char* name;
    Bytes data;
    std::uint32_t expected;
  } cases[] = {
      {"nothing", {}, 0x00000000U},
      {"a", text("a"), 0xE8B7BE43U},
      {"abc", text("abc"), 0x352441C2U},
      {"the check value", text("123456789"), 0xCBF43926U},
      {"a sentence", text("The quick brown fox jumps over the lazy dog"), 0x414FA339U},
      {"32 zero bytes", Bytes(32, 0x00), 0x190A55ADU},
      {"32 bytes 0xFF", Bytes(32, 0xFF), 0xFF6CAB0BU},
      {"64 zero bytes", Bytes(64, 0x00), 0x758D6336U},
      {"pattern of 64", pattern(64), 0x38E4DBB5U},
      {"pattern of 79", pattern(79), 0x118A99CBU},
      {"pattern of 80", pattern(80), 0x89CDCB09U},
      {"pattern of 127", pattern(127), 0x8276C596U},
      {"pattern of 128", pattern(128), 0xCC816B20U},
      {"pattern of 200", pattern(200), 0x2A0C0115U},
      {"pattern of 4099", pattern(4099), 0xDFADE85AU},
      {"4096 zero bytes", Bytes(4096, 0x00), 0xC71C0011U},
      {"4096 bytes 0xFF", Bytes(4096, 0xFF), 0xF154670AU},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(boxformat::crc32(c.data), c.expected);
  }
}

// The checksum bit by bit, as the standard defines it.
std::uint32_t crc32BitByBit(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0) {
  // Complementing on the way in and on the way out lets the result of one piece start the next,
  // since this line undoes the last step of the earlier call. With no bytes the two cancel and the
  // start value comes back, 0 by default.
  crc = ~crc;
  for (auto b : bytes) {
    // The byte goes into the low eight bits and the register moves right, taking in the constant
    // whenever a one falls out.
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1U) ? (0xEDB88320U ^ (crc >> 1)) : (crc >> 1);
  }
  return ~crc;
}

TEST(BoxFormat, Crc32AgreesWithTheBitwiseDefinitionAtEveryLengthAndAlignment) {
  // Past 64 bytes the lanes are folded 64 bytes a step, then 16, then the
  // tail goes a byte at a time: every split of a length among them.
  const Bytes data = pattern(300);
  // Sixteen starting points shift the data through each position within a 16-byte lane. Start 0
  // reaches length 300 and start 15 length 285, and length 0 is tried at each start.
  for (std::size_t start = 0; start < 16; ++start) {
    for (std::size_t length = 0; start + length <= data.size(); ++length) {
      const auto part = std::span<const std::uint8_t>(data).subspan(start, length);
      ASSERT_EQ(boxformat::crc32(part), crc32BitByBit(part)) << "start " << start << " length " << length;
    }
  }
  // A checksum carried on over a second piece equals the checksum of both.
  const auto all = std::span<const std::uint8_t>(data);
  // 300 is a multiple of 5, so both ends are reached: cut 0 has an empty first piece with checksum
  // 0, and cut 300 an empty second piece that must hand back the checksum it was given.
  for (std::size_t cut = 0; cut <= data.size(); cut += 5) {
    EXPECT_EQ(boxformat::crc32(all.subspan(cut), boxformat::crc32(all.first(cut))), crc32BitByBit(all)) << cut;
  }
}

TEST(BoxFormat, Utf8IsCheckedWhereverItStandsInARunOfAscii) {
  // In order: a lead byte without a continuation byte, a byte no UTF-8 text contains, an overlong
  // slash, the surrogate U+D800, a three-byte character lacking its last byte, and U+110000, one
  // past the last code point.
  const std::string bad[] = {"\xc3\x28", "\xff", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80"};
  // Up to 17 letters in front place the sequence at each offset of a 16-byte block and across its
  // end, where a checker that skips ASCII in blocks could miss it. With no letters behind, the
  // sequence also ends the text.
  for (std::size_t before = 0; before <= 17; ++before) {
    for (const std::size_t after : {0U, 1U, 9U}) {
      const std::string head(before, 'a');
      const std::string tail(after, 'z');
      EXPECT_TRUE(boxformat::isValidUtf8(head + "\xc3\xa9" + tail)) << before << "/" << after;
      EXPECT_TRUE(boxformat::isValidUtf8(head + "\xf0\x9f\x98\x80" + tail)) << before << "/" << after;
      for (const auto& b : bad) {
        EXPECT_FALSE(boxformat::isValidUtf8(head + b + tail))
            << before << "/" << after << " " << testing::PrintToString(b);
      }
    }
  }
}

TEST(BoxFormat, EveryValueKindRoundTrips) {
  const BoxValue nested = BoxMap{{"inner", BoxList{1, "x", nullptr}}};
  const struct Case {
    const char* name;
    BoxValue value;
    BoxType type;
  } cases[] = {
      {"null", BoxValue(), BoxType::Null},
      {"integer", BoxValue(-42), BoxType::Int},
      {"large integer", BoxValue(std::int64_t{1} << 52), BoxType::Int},
      {"double", BoxValue(12.5), BoxType::Double},
      {"integral double stays a double", BoxValue(3.0), BoxType::Double},
      {"bool", BoxValue(true), BoxType::Bool},
      {"text", BoxValue("héllo €"), BoxType::Text},
      {"empty text", BoxValue(""), BoxType::Text},
      {"bytes", BoxValue(BoxBytes{0, 1, 255}), BoxType::ByteList},
      {"integer list", BoxValue(std::vector<std::int64_t>{1, -2, 3}), BoxType::IntList},
      {"double list", BoxValue(std::vector<double>{0.5, -1.25}), BoxType::DoubleList},
      {"bool list", BoxValue(std::vector<bool>{true, false}), BoxType::BoolList},
      {"text list", BoxValue(std::vector<std::string>{"a", "", "ç"}), BoxType::TextList},
      {"generic list", BoxValue(BoxList{1, 2.5, "t", nullptr, false}), BoxType::List},
      {"map with null, text and nested map",
       BoxValue(BoxMap{{"a", nullptr}, {"b", "text"}, {"c", nested}}), BoxType::Map},
      {"map with a non-text key", BoxValue(BoxMap{{1, "one"}}), BoxType::Map},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = encode(std::string("k"), &c.value);
    auto scanned = boxformat::scan(bytes);
    ASSERT_TRUE(scanned.has_value()) << scanned.error().message;
    ASSERT_EQ(scanned->frames.size(), 1U);
    ASSERT_TRUE(scanned->frames[0].value.has_value());
    // The type is checked apart from the value because the integer 3 and the double 3.0 are stored
    // as the same eight bytes and differ only in the type byte before them.
    EXPECT_EQ(scanned->frames[0].value->type(), c.type);
    EXPECT_EQ(*scanned->frames[0].value, c.value);
    EXPECT_EQ(scanned->validEnd, bytes.size());
  }
}

// The bodies are made by hand because an integer in a BoxValue has no fraction to write: a stored
// -7.9 must be read as -7 and 2.99 as 2. The map case stores three entries, a = true, b = null, a
// = false, and gets two back, a = false before b = null.
TEST(BoxFormat, ReadsWrittenByOtherWritersKeepTheirMeaning) {
  auto doubleBytes = [](double d) {
    Bytes b(8);
    // Copies the double in the machine's own byte order, which matches the frame where the low
    // byte comes first.
    std::memcpy(b.data(), &d, 8);
    return b;
  };
  const struct Case {
    const char* name;
    Bytes value;
    BoxValue expected;
  } cases[] = {
      {"integer truncates toward zero", test::concat({{1}, doubleBytes(-7.9)}), BoxValue(-7)},
      {"any non-zero byte is true", {3, 0x7f}, BoxValue(true)},
      {"zero byte is false", {3, 0x00}, BoxValue(false)},
      {"repeated map key keeps its place and takes the later value",
       {11, 3, 0, 0, 0, 4, 1, 0, 0, 0, 'a', 3, 1, 4, 1, 0, 0, 0, 'b', 0, 4, 1, 0, 0, 0, 'a', 3, 0},
       BoxValue(BoxMap{{"a", false}, {"b", nullptr}})},
      {"integer list truncates", test::concat({{6, 1, 0, 0, 0}, doubleBytes(2.99)}),
       BoxValue(std::vector<std::int64_t>{2})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto scanned = boxformat::scan(test::frameAround(test::concat({test::textKey("k"), c.value})));
    ASSERT_TRUE(scanned.has_value()) << scanned.error().message;
    ASSERT_EQ(scanned->frames.size(), 1U);
    EXPECT_EQ(*scanned->frames[0].value, c.expected);
  }
}

TEST(BoxFormat, ALargeMapWithARepeatedKeyKeepsTheFirstPlace) {
  // 11 is the map type and 21 the number of stored entries, the repeated one included. m0 to m19
  // come first with true, then m3 again with false, so twenty entries must come out and the one at
  // position 3 must be false.
  Bytes body = test::concat({test::textKey("k"), {11, 21, 0, 0, 0}});
  BoxMap expected;
  for (int i = 0; i < 21; ++i) {
    const std::string key = "m" + std::to_string(i == 20 ? 3 : i);
    body.insert(body.end(), {4, static_cast<std::uint8_t>(key.size()), 0, 0, 0});
    body.insert(body.end(), key.begin(), key.end());
    body.insert(body.end(), {3, static_cast<std::uint8_t>(i == 20 ? 0 : 1)});
    if (i < 20) expected.emplace_back(key, true);
  }
  expected[3].second = false;
  auto scanned = boxformat::scan(test::frameAround(body));
  ASSERT_TRUE(scanned.has_value()) << scanned.error().message;
  EXPECT_EQ(*scanned->frames.at(0).value, BoxValue(expected));
}

// Key type 0 is a 32-bit number, low byte first, with no size byte: 5, 0, 0, 0 is the key 5. The
// 3, 1 after it is the value true.
TEST(BoxFormat, IntegerKeysAreRead) {
  auto scanned = boxformat::scan(test::frameAround({0, 5, 0, 0, 0, 3, 1}));
  ASSERT_TRUE(scanned.has_value()) << scanned.error().message;
  EXPECT_EQ(scanned->frames.at(0).key, BoxKey(std::uint32_t{5}));
}

// Unlike a torn tail, these frames have a length and a checksum that hold; only the body cannot be
// read. scan must then return an error instead of stopping early and reporting the frames before.
TEST(BoxFormat, UnreadableFramesFailTheScan) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Bytes nanBytes(8);
  std::memcpy(nanBytes.data(), &nan, 8);
  const struct Case {
    const char* name;
    Bytes body;
    const char* message;
  } cases[] = {
      {"key type 2", {2, 1, 'k', 0}, "unsupported key type 2"},
      {"value type 12", test::concat({test::textKey("k"), {12}}), "unsupported value type 12"},
      {"value type 255", test::concat({test::textKey("k"), {255}}), "unsupported value type 255"},
      {"text longer than its frame", test::concat({test::textKey("k"), {4, 9, 0, 0, 0, 'a'}}), "runs past"},
      {"double cut short", test::concat({test::textKey("k"), {2, 0, 0}}), "runs past"},
      {"key longer than its frame", {1, 9, 'k'}, "runs past"},
      {"list count beyond its frame", test::concat({test::textKey("k"), {10, 0xff, 0xff, 0xff, 0xff}}), "runs past"},
      {"no key type at all", {}, "runs past"},
      {"value not UTF-8", test::concat({test::textKey("k"), {4, 2, 0, 0, 0, 0xc3, 0x28}}), "UTF-8"},
      {"key not UTF-8", {1, 1, 0xff, 3, 1}, "UTF-8"},
      {"overlong UTF-8", test::concat({test::textKey("k"), {4, 2, 0, 0, 0, 0xc0, 0xaf}}), "UTF-8"},
      {"surrogate in UTF-8", test::concat({test::textKey("k"), {4, 3, 0, 0, 0, 0xed, 0xa0, 0x80}}), "UTF-8"},
      {"integer that is not a number", test::concat({test::textKey("k"), {1}, nanBytes}), "out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto scanned = boxformat::scan(test::frameAround(c.body));
    ASSERT_FALSE(scanned.has_value());
    EXPECT_NE(scanned.error().message.find(c.message), std::string::npos) << scanned.error().message;
    // The check alone, as an opening makes it without decoding, refuses the same.
    std::size_t handed = 0;
    auto checked = boxformat::scan(test::frameAround(c.body), [&handed](boxformat::FrameView&&) { ++handed; });
    ASSERT_FALSE(checked.has_value());
    EXPECT_NE(checked.error().message.find(c.message), std::string::npos) << checked.error().message;
    // The body is checked before its view is passed on, so the callback does not run for a refused
    // frame.
    EXPECT_EQ(handed, 0U);
  }
}

// The opening checks values without decoding them. Whatever the decoder
// refuses the check must refuse with the same words, and whatever it reads
// the check must let through, for a value standing alone and for the same
// value as an element of a list or of a map (where the check goes its
// quickest way), at the edges of each kind.
TEST(BoxFormat, TheOpeningCheckAgreesWithTheDecoder) {
  auto doubleBits = [](double d) {
    Bytes b(8);
    std::memcpy(b.data(), &d, 8);
    return b;
  };
  // Shifting out the low byte first fixes the exact bits whatever the machine's byte order.
  // rawBits(1) is the smallest positive double, which truncates to the integer 0.
  auto rawBits = [](std::uint64_t bits) {
    Bytes b;
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    return b;
  };
  // 2^63 is exact as a double but one more than the largest 64-bit integer, while -2^63 is the
  // smallest integer and fits. The neighbours taken with nextafter are 2^63 - 1024, which is read,
  // and -2^63 - 2048, which is refused.
  const double twoTo63 = 9223372036854775808.0;
  const struct Value {
    const char* name;
    Bytes bytes;
    const char* refusal;  // nullptr: read
  } values[] = {
      {"integer -2^63", test::concat({{1}, doubleBits(-twoTo63)}), nullptr},
      {"integer just below 2^63", test::concat({{1}, doubleBits(std::nextafter(twoTo63, 0.0))}), nullptr},
      {"integer 2^63", test::concat({{1}, doubleBits(twoTo63)}), "out of range"},
      {"integer just below -2^63", test::concat({{1}, doubleBits(std::nextafter(-twoTo63, -1e300))}), "out of range"},
      {"integer -0.9 truncates to 0", test::concat({{1}, doubleBits(-0.9)}), nullptr},
      {"integer -0", test::concat({{1}, doubleBits(-0.0)}), nullptr},
      {"integer from the smallest subnormal", test::concat({{1}, rawBits(1)}), nullptr},
      {"integer infinity", test::concat({{1}, doubleBits(std::numeric_limits<double>::infinity())}), "out of range"},
      {"integer minus infinity", test::concat({{1}, doubleBits(-std::numeric_limits<double>::infinity())}),
       "out of range"},
      {"integer NaN", test::concat({{1}, rawBits(0x7FF8000000000000ULL)}), "out of range"},
      {"integer cut short", {1, 0, 0, 0}, "runs past"},
      {"double NaN is a double", test::concat({{2}, rawBits(0x7FF8000000000000ULL)}), nullptr},
      {"double cut short", {2, 0}, "runs past"},
      {"bool with no byte", {3}, "runs past"},
      {"text of seven ASCII bytes", {4, 7, 0, 0, 0, 'p', 'e', 'r', 'c', 'e', 'n', 't'}, nullptr},
      {"text with a two-byte character", {4, 2, 0, 0, 0, 0xc3, 0xa9}, nullptr},
      {"text with a stray continuation byte", {4, 3, 0, 0, 0, 'a', 0x80, 'b'}, "UTF-8"},
      {"text longer than what follows", {4, 9, 0, 0, 0, 'a', 'b'}, "runs past"},
      {"text with no length", {4, 1, 0}, "runs past"},
      {"integer list with 2^63", test::concat({{6, 1, 0, 0, 0}, doubleBits(twoTo63)}), "out of range"},
      {"integer list with -2^63", test::concat({{6, 1, 0, 0, 0}, doubleBits(-twoTo63)}), nullptr},
      {"type 12", {12}, "unsupported value type 12"},
  };
  const struct Placement {
    const char* name;
    // Puts the value's bytes where a value may stand: alone, after a null in a list of two, after
    // the key k of a one-entry map, or as the key of such a map before a null.
    std::function<Bytes(const Bytes&)> around;
  } placements[] = {
      {"alone", [](const Bytes& v) { return v; }},
      {"last in a list", [](const Bytes& v) { return test::concat({{10, 2, 0, 0, 0, 0}, v}); }},
      {"value in a map", [](const Bytes& v) { return test::concat({{11, 1, 0, 0, 0, 4, 1, 0, 0, 0, 'k'}, v}); }},
      {"key in a map", [](const Bytes& v) { return test::concat({{11, 1, 0, 0, 0}, v, {0}}); }},
  };
  // As a map key, a value cut short is followed by the zero byte of the null and must still fail.
  // The lone type byte 3 then reads that zero as false, and it is the missing map value that runs
  // past the end.
  for (const auto& placement : placements) {
    for (const auto& value : values) {
      SCOPED_TRACE(std::string(placement.name) + ": " + value.name);
      const Bytes frame = test::frameAround(test::concat({test::textKey("k"), placement.around(value.bytes)}));
      auto decoded = boxformat::scan(frame);
      auto checked = boxformat::scan(frame, [](boxformat::FrameView&&) {});
      ASSERT_EQ(decoded.has_value(), value.refusal == nullptr) << (decoded ? "" : decoded.error().message);
      ASSERT_EQ(checked.has_value(), value.refusal == nullptr) << (checked ? "" : checked.error().message);
      if (value.refusal != nullptr) {
        EXPECT_NE(decoded.error().message.find(value.refusal), std::string::npos) << decoded.error().message;
        // The whole message is compared here, not just a part of it, so both ways of reading must
        // give the same reason.
        EXPECT_EQ(checked.error().message, decoded.error().message);
      }
    }
  }
}

// Each level takes only five bytes, so half a megabyte would exhaust the stack of a reader that
// calls itself for each level without a limit. The error must name the nesting.
TEST(BoxFormat, DeeplyNestedListsFailInsteadOfOverflowing) {
  Bytes body = test::textKey("k");
  for (int i = 0; i < 100000; ++i) body.insert(body.end(), {10, 1, 0, 0, 0});
  body.push_back(0);
  auto scanned = boxformat::scan(test::frameAround(body));
  ASSERT_FALSE(scanned.has_value());
  EXPECT_NE(scanned.error().message.find("nested"), std::string::npos);
}

// A bad length or checksum ends the scan without an error: the frames before it are returned, and
// validEnd tells where they stop.
TEST(BoxFormat, ScanStopsAtTheFirstTornOrCorruptFrame) {
  const BoxValue one(1);
  const Bytes good = encode(std::string("a"), &one);
  const Bytes second = encode(std::string("b"), &one);
  Bytes badCrc = second;
  badCrc.back() ^= 0x01;
  Bytes shortLength = second;
  // The smallest possible frame has 8 bytes, four of length and four of checksum. This frame has
  // 20, so its upper length bytes are zero and changing the first one makes the length 7.
  shortLength[0] = 7;
  const struct Case {
    const char* name;
    Bytes tail;
  } cases[] = {
      {"three stray bytes", {1, 2, 3}},
      {"frame cut in the middle", Bytes(second.begin(), second.begin() + 9)},
      {"checksum mismatch", badCrc},
      {"length below 8", shortLength},
      {"length past the end", {0xff, 0xff, 0, 0, 1, 1, 'c'}},
  };
  // The good frame behind each tail gets drawn into the damage. The three stray bytes take its
  // first byte, 0x14, as the top of a length above 300 million; the frame cut after 9 bytes fills
  // its missing 11 from it and fails the checksum.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bad frame hides everything after it, even a good frame.
    auto scanned = boxformat::scan(test::concat({good, c.tail, second}));
    ASSERT_TRUE(scanned.has_value()) << scanned.error().message;
    EXPECT_EQ(scanned->frames.size(), 1U);
    EXPECT_EQ(scanned->validEnd, good.size());
  }
}

TEST(BoxFormat, WritingRefusesWhatCouldNotBeReadBack) {
  const BoxValue badText(std::string("\xff\xfe"));
  const BoxValue badInList(BoxList{std::string("\xc3")});
  const BoxValue fine("ok");
  const struct Case {
    const char* name;
    BoxKey key;
    const BoxValue* value;
  } cases[] = {
      {"key over 255 bytes", std::string(256, 'k'), &fine},
      {"key not UTF-8", std::string("\xff"), &fine},
      {"text value not UTF-8", std::string("k"), &badText},
      {"text inside a list not UTF-8", std::string("k"), &badInList},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The two bytes already in the buffer show that a refusal takes back whatever it appended and
    // leaves earlier content alone.
    Bytes out{9, 9};
    EXPECT_FALSE(boxformat::appendFrame(out, c.key, c.value).has_value());
    EXPECT_EQ(out, (Bytes{9, 9}));
  }
  // One byte holds the key size, so 255 is the longest key that can be written.
  Bytes out;
  EXPECT_TRUE(boxformat::appendFrame(out, std::string(255, 'k'), &fine).has_value());
}

// Lists nested `levels` below the frame's value, around a null.
BoxValue nestedLists(int levels) {
  BoxValue v;
  // nestedLists(0) is the bare null and nestedLists(2) is a list holding a list holding null.
  for (int i = 0; i < levels; ++i) v = BoxList{std::move(v)};
  return v;
}

// The writer and the reader draw the same lines: what one accepts the other
// does, at both sides of each limit.
TEST(BoxFormat, WriterAndReaderAgreeAtEveryLimit) {
  // Integers are stored as doubles, which lie 1024 apart just below 2^63. kMax - 1023 is 2^63 -
  // 1024 and exact. kMax - 511 is 2^63 - 512, halfway to the next double; the tie rounds up to
  // 2^63, which the reader refuses.
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // A map takes up one level itself, so its value may hold kMaxNesting - 1 lists, and a key with
  // kMaxNesting of them is one too deep.
  const struct Case {
    const char* name;
    BoxValue value;
    bool accepted;
  } cases[] = {
      {"lists at the deepest level read", nestedLists(boxformat::kMaxNesting), true},
      {"lists one level deeper", nestedLists(boxformat::kMaxNesting + 1), false},
      {"a map value at the deepest level", BoxMap{{"k", nestedLists(boxformat::kMaxNesting - 1)}}, true},
      {"a map key one level too deep", BoxMap{{nestedLists(boxformat::kMaxNesting), 1}}, false},
      {"the smallest integer", std::numeric_limits<std::int64_t>::min(), true},
      {"the largest integer below 2^63 as a double", kMax - 1023, true},
      {"an integer that rounds to 2^63", kMax - 511, false},
      {"the largest integer", kMax, false},
      {"an integer list with the largest integer", std::vector<std::int64_t>{kMax}, false},
      {"an integer list nested in a map", BoxMap{{"k", std::vector<std::int64_t>{kMax}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes frame;
    const auto written = boxformat::appendFrame(frame, std::string("k"), &c.value);
    EXPECT_EQ(written.has_value(), c.accepted);
    if (!written) {
      EXPECT_EQ(written.error().kind, ErrorKind::InvalidInput);
      EXPECT_TRUE(frame.empty());
      continue;
    }
    const auto scanned = boxformat::scan(frame);
    ASSERT_TRUE(scanned.has_value()) << scanned.error().message;
    EXPECT_EQ(scanned->frames.at(0).value.value(), c.value);
  }
}

}  // namespace
}  // namespace qiro
