/*
 * Runs Box and BoxStore against real files in temporary folders: what put, remove and compact
 * leave on disk, what an opening makes of it, and how failures are undone. A box file is a run of
 * frames to which writes add at the end, so replaced and removed entries stay as dead ones until a
 * compaction copies the live frames to a new file. Many tests close a box and open it again to
 * compare file and memory. The first box must be gone by then, because a lock admits one opener at
 * a time.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>

#include "allocation_meter.h"
#include "box_test_util.h"
#include "core/storage/boxes/box.h"
#include "core/storage/boxes/box_store.h"
#include "support/test_support.h"

namespace qiro {
namespace {

using test::Bytes;

// gtest makes a new fixture for each test, so each test has its own folder, and boxes held in a
// test body are closed before dir_ is destroyed.
class BoxTest : public ::testing::Test {
 protected:
  // Records a failure and returns nullptr when the opening fails. The caller owns the box and with
  // it the lock, so it must drop the box before opening the same name again.
  std::unique_ptr<Box> open(const std::string& name = "cache") {
    auto box = Box::open(dir_.path(), name);
    EXPECT_TRUE(box.has_value()) << (box ? "" : box.error().message);
    return box ? std::move(*box) : nullptr;
  }
  BoxPaths paths(const std::string& name = "cache") const { return BoxPaths::of(dir_.path(), name); }

  test::TempDir dir_;
};

// The file has no header: it starts with the length of the first frame. The inner block closes the
// box before the file is read.
TEST_F(BoxTest, FirstPutWritesExactlyOneFrame) {
  {
    auto box = open();
    ASSERT_TRUE(box->put(std::string("locale"), "fr"));
  }
  EXPECT_EQ(test::readFile(paths().box),
            (Bytes{0x17, 0x00, 0x00, 0x00, 0x01, 0x06, 0x6c, 0x6f, 0x63, 0x61, 0x6c, 0x65, 0x04, 0x02, 0x00, 0x00,
                   0x00, 0x66, 0x72, 0x9d, 0x63, 0xa6, 0xed}));
}

TEST_F(BoxTest, EveryKindOfWriteSurvivesAReopen) {
  const struct Case {
    const char* name;
    std::function<void(Box&)> write;
    std::map<std::string, BoxValue> expected;  // absent: BoxValue marked by "<absent>"
    // Keys for which get() must give nullptr after the reopen. The expected map has to name all
    // the entries that remain, since its size is compared with the box's.
    std::vector<std::string> absent;
  } cases[] = {
      {"put", [](Box& b) { ASSERT_TRUE(b.put(std::string("a"), 1)); }, {{"a", 1}}, {}},
      {"overwrite: the second value wins",
       [](Box& b) {
         ASSERT_TRUE(b.put(std::string("a"), 1));
         ASSERT_TRUE(b.put(std::string("a"), "two"));
       },
       {{"a", "two"}},
       {}},
      {"delete",
       [](Box& b) {
         ASSERT_TRUE(b.put(std::string("a"), 1));
         ASSERT_TRUE(b.put(std::string("b"), 2));
         ASSERT_TRUE(b.remove(std::string("a")));
       },
       {{"b", 2}},
       {"a"}},
      {"put after delete",
       [](Box& b) {
         ASSERT_TRUE(b.put(std::string("a"), 1));
         ASSERT_TRUE(b.remove(std::string("a")));
         ASSERT_TRUE(b.put(std::string("a"), true));
       },
       {{"a", true}},
       {}},
      {"compaction",
       [](Box& b) {
         // After five puts the value of a is 4. Removing gone, which was never put, must succeed
         // as well.
         ASSERT_TRUE(b.put(std::string("keep"), 3.5));
         for (int i = 0; i < 5; ++i) ASSERT_TRUE(b.put(std::string("a"), i));
         ASSERT_TRUE(b.remove(std::string("gone")));
         ASSERT_TRUE(b.compact());
       },
       {{"keep", 3.5}, {"a", 4}},
       {"gone"}},
      {"map with null, text and nested map",
       [](Box& b) {
         ASSERT_TRUE(b.put(std::string("m"), BoxMap{{"n", nullptr}, {"t", "x"}, {"m", BoxMap{{"percent", 18.0}}}}));
       },
       {{"m", BoxMap{{"n", nullptr}, {"t", "x"}, {"m", BoxMap{{"percent", 18.0}}}}}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so none sees the file of the case before.
    test::TempDir dir;
    {
      auto box = Box::open(dir.path(), "b");
      ASSERT_TRUE(box.has_value());
      c.write(**box);
    }
    auto reopened = Box::open(dir.path(), "b");
    ASSERT_TRUE(reopened.has_value()) << reopened.error().message;
    EXPECT_EQ((*reopened)->size(), c.expected.size());
    for (const auto& [k, v] : c.expected) {
      const auto* got = (*reopened)->get(k);
      ASSERT_NE(got, nullptr) << k;
      EXPECT_EQ(*got, v) << k;
      EXPECT_EQ(got->type(), v.type()) << k;
    }
    for (const auto& k : c.absent) EXPECT_EQ((*reopened)->get(k), nullptr) << k;
  }
}

// A small box file as this store has always written it: the locale put
// twice, a receipt counter, a tax map, the cached store list (a list of maps
// with a null and a nested map), a bool, a text list under an integer key,
// bytes, and a key put and deleted.
TEST_F(BoxTest, AFileWrittenEarlierOpensWithTheSameValues) {
  // Fixed bytes rather than frames made by appendFrame, so that a change made to the writer and
  // the reader together still shows here.
  const Bytes file = {
      0x17, 0x00, 0x00, 0x00, 0x01, 0x06, 0x6c, 0x6f, 0x63, 0x61, 0x6c, 0x65, 0x04, 0x02, 0x00, 0x00,
      0x00, 0x66, 0x72, 0x9d, 0x63, 0xa6, 0xed, 0x2e, 0x00, 0x00, 0x00, 0x01, 0x1b, 0x72, 0x65, 0x63,
      0x65, 0x69, 0x70, 0x74, 0x5f, 0x63, 0x6f, 0x75, 0x6e, 0x74, 0x65, 0x72, 0x5f, 0x73, 0x31, 0x5f,
      0x32, 0x30, 0x32, 0x36, 0x30, 0x31, 0x30, 0x31, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1c,
      0x40, 0x01, 0x3d, 0xd2, 0x67, 0x42, 0x00, 0x00, 0x00, 0x01, 0x0c, 0x73, 0x74, 0x6f, 0x72, 0x65,
      0x5f, 0x74, 0x61, 0x78, 0x5f, 0x73, 0x31, 0x0b, 0x02, 0x00, 0x00, 0x00, 0x04, 0x05, 0x00, 0x00,
      0x00, 0x6c, 0x61, 0x62, 0x65, 0x6c, 0x04, 0x03, 0x00, 0x00, 0x00, 0x54, 0x56, 0x41, 0x04, 0x07,
      0x00, 0x00, 0x00, 0x70, 0x65, 0x72, 0x63, 0x65, 0x6e, 0x74, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x40, 0x33, 0x40, 0x6b, 0x4b, 0x51, 0x38, 0x79, 0x00, 0x00, 0x00, 0x01, 0x0d, 0x63, 0x61, 0x63,
      0x68, 0x65, 0x64, 0x5f, 0x73, 0x74, 0x6f, 0x72, 0x65, 0x73, 0x0a, 0x01, 0x00, 0x00, 0x00, 0x0b,
      0x04, 0x00, 0x00, 0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x69, 0x64, 0x04, 0x02, 0x00, 0x00, 0x00,
      0x73, 0x31, 0x04, 0x04, 0x00, 0x00, 0x00, 0x6e, 0x61, 0x6d, 0x65, 0x04, 0x0f, 0x00, 0x00, 0x00,
      0xc3, 0x89, 0x70, 0x69, 0x63, 0x65, 0x72, 0x69, 0x65, 0x20, 0x4e, 0x67, 0x6f, 0x6e, 0x6f, 0x04,
      0x04, 0x00, 0x00, 0x00, 0x6c, 0x6f, 0x67, 0x6f, 0x00, 0x04, 0x08, 0x00, 0x00, 0x00, 0x73, 0x65,
      0x74, 0x74, 0x69, 0x6e, 0x67, 0x73, 0x0b, 0x01, 0x00, 0x00, 0x00, 0x04, 0x0a, 0x00, 0x00, 0x00,
      0x73, 0x68, 0x6f, 0x77, 0x5f, 0x70, 0x68, 0x6f, 0x6e, 0x65, 0x03, 0x01, 0x8d, 0x84, 0xac, 0x67,
      0x10, 0x00, 0x00, 0x00, 0x01, 0x04, 0x66, 0x6c, 0x61, 0x67, 0x03, 0x00, 0x15, 0x67, 0x68, 0x28,
      0x1e, 0x00, 0x00, 0x00, 0x00, 0x2a, 0x00, 0x00, 0x00, 0x09, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00,
      0x00, 0x00, 0x61, 0x03, 0x00, 0x00, 0x00, 0x62, 0xc3, 0xa9, 0x72, 0xef, 0x23, 0x6d, 0x16, 0x00,
      0x00, 0x00, 0x01, 0x05, 0x62, 0x79, 0x74, 0x65, 0x73, 0x05, 0x02, 0x00, 0x00, 0x00, 0x00, 0xff,
      0x0f, 0xf5, 0x99, 0x7f, 0x17, 0x00, 0x00, 0x00, 0x01, 0x06, 0x6c, 0x6f, 0x63, 0x61, 0x6c, 0x65,
      0x04, 0x02, 0x00, 0x00, 0x00, 0x65, 0x6e, 0x11, 0x6c, 0x8a, 0xd2, 0x0f, 0x00, 0x00, 0x00, 0x01,
      0x04, 0x67, 0x6f, 0x6e, 0x65, 0x00, 0x48, 0x39, 0x0d, 0xd7, 0x0e, 0x00, 0x00, 0x00, 0x01, 0x04,
      0x67, 0x6f, 0x6e, 0x65, 0xf9, 0xbd, 0x43, 0xe0,
  };
  test::writeFile(paths().box, file);
  auto box = open();
  ASSERT_NE(box, nullptr);
  const std::pair<BoxKey, BoxValue> expected[] = {
      {std::string("locale"), "en"},
      {std::string("receipt_counter_s1_20260101"), 7},
      {std::string("store_tax_s1"), BoxMap{{"label", "TVA"}, {"percent", 19.25}}},
      {std::string("cached_stores"),
       BoxList{BoxMap{{"id", "s1"}, {"name", "\u00c9picerie Ngono"}, {"logo", nullptr},
                      {"settings", BoxMap{{"show_phone", true}}}}}},
      {std::string("flag"), false},
      {std::uint32_t{42}, std::vector<std::string>{"a", "b\u00e9"}},
      {std::string("bytes"), BoxBytes{0, 255}},
  };
  EXPECT_EQ(box->size(), std::size(expected));
  for (const auto& [key, value] : expected) {
    const BoxValue* got = box->get(key);
    ASSERT_NE(got, nullptr) << describe(key);
    EXPECT_EQ(*got, value) << describe(key) << ": " << describe(*got);
    EXPECT_EQ(got->type(), value.type()) << describe(key);
  }
  EXPECT_FALSE(box->contains(std::string("gone")));
  // The first locale and the deleted entry are the two dead ones; the deletion frame itself is not
  // counted.
  EXPECT_EQ(box->deadEntries(), 2U);
  EXPECT_EQ(box->fileEnd(), file.size());
  // Opening a whole file must not rewrite it, not even to drop dead entries.
  EXPECT_EQ(test::readFile(paths().box), file);
}

// Values read at opening are decoded on their first read: they must come
// out right whatever happened to the box in between.
TEST_F(BoxTest, ValuesFromTheFileReadRightAfterLaterWritesAndACompaction) {
  auto valueOf = [](int i) {
    return BoxValue(BoxMap{{"i", i}, {"label", "n\u00b0" + std::to_string(i)}, {"list", BoxList{i, nullptr}}});
  };
  {
    auto box = open();
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(box->put("k" + std::to_string(i), valueOf(i)));
    // Leaves two frames for k0 in the file, of which the opening must take the later.
    ASSERT_TRUE(box->put(std::string("k0"), valueOf(1000)));
  }
  auto box = open();
  ASSERT_NE(box, nullptr);
  // k5 is read before the writes, k6 is replaced and k7 removed without having been read, and the
  // others are read for the first time after the compaction has given their frames new places in
  // the file.
  EXPECT_EQ(*box->get(std::string("k5")), valueOf(5));
  ASSERT_TRUE(box->put(std::string("k6"), "replaced"));
  ASSERT_TRUE(box->remove(std::string("k7")));
  // Called directly, because three dead entries are too few for the box to compact by itself.
  ASSERT_TRUE(box->compact());
  for (int i = 0; i < 100; ++i) {
    const std::string key = "k" + std::to_string(i);
    const BoxValue expected = i == 0 ? valueOf(1000) : i == 6 ? BoxValue("replaced") : valueOf(i);
    if (i == 7) {
      EXPECT_EQ(box->get(key), nullptr);
      continue;
    }
    const BoxValue* got = box->get(key);
    ASSERT_NE(got, nullptr) << key;
    EXPECT_EQ(*got, expected) << key;
    EXPECT_EQ(box->get(key), got) << key << ": a second read gives the same value";
  }
  box.reset();
  // The box made by open() lives to the end of the statement, so the pointer from get() is still
  // good during the comparison.
  EXPECT_EQ(*open()->get(std::string("k99")), valueOf(99));
}

// get() hands out a pointer that stays good until its key is removed:
// through other keys added and removed well past the size the opening gave
// the box, through compactions, and through puts of the same key, which
// change the value found there.
TEST_F(BoxTest, AValueStaysAtItsAddressUntilItsKeyIsRemoved) {
  {
    auto box = open();
    ASSERT_TRUE(box->put(std::string("from the file"), "old"));
  }
  auto box = open();
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->put(std::uint32_t{7}, "put later"));
  const BoxValue* fromFile = box->get(std::string("from the file"));
  const BoxValue* putLater = box->get(std::uint32_t{7});
  ASSERT_NE(fromFile, nullptr);
  ASSERT_NE(putLater, nullptr);

  // Each round removes the 500 even-numbered keys and leaves the odd ones, so later rounds mix
  // overwrites with new keys. The removals also pass the counts at which CompactionBoundaries
  // expects a box to compact by itself.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(box->put("k" + std::to_string(i), i));
    for (int i = 0; i < 1000; i += 2) ASSERT_TRUE(box->remove("k" + std::to_string(i)));
  }
  ASSERT_TRUE(box->compact());
  EXPECT_EQ(box->get(std::string("from the file")), fromFile);
  EXPECT_EQ(*fromFile, BoxValue("old"));
  EXPECT_EQ(box->get(std::uint32_t{7}), putLater);
  EXPECT_EQ(*putLater, BoxValue("put later"));

  ASSERT_TRUE(box->put(std::string("from the file"), "new"));
  EXPECT_EQ(box->get(std::string("from the file")), fromFile);
  EXPECT_EQ(*fromFile, BoxValue("new"));
}

// Random puts and removals over numbers, short and long text keys (among
// them the empty text and "7" beside the number 7), against a plain map:
// the box must agree before and after each reopen, and as it goes on from
// the table the reopening sized.
TEST_F(BoxTest, PutsAndRemovalsAgreeWithAPlainMapAcrossReopens) {
  // 302 keys in all. With 2000 steps a round, overwrites and removals of keys that are present
  // come up often.
  std::vector<BoxKey> pool;
  for (std::uint32_t n = 0; n < 100; ++n) pool.emplace_back(n);
  for (int i = 0; i < 100; ++i) pool.emplace_back("t" + std::to_string(i));
  // The lengths run from 17 bytes at i = 0 to 247 at i = 97 (16 + 229 + 2), within the 255 a text
  // key may have. The number at the end keeps the keys distinct.
  for (int i = 0; i < 100; ++i) pool.emplace_back(std::string(16 + (i * 37) % 240, 'a' + i % 26) + std::to_string(i));
  pool.emplace_back(std::string());
  pool.emplace_back(std::string("7"));

  std::map<BoxKey, BoxValue> model;
  // keys() must also give the order in which std::map sorts the keys. A failed ASSERT in here
  // leaves only the lambda, not the test.
  auto agree = [&model](const Box& box) {
    ASSERT_EQ(box.size(), model.size());
    std::vector<BoxKey> keys;
    for (const auto& [k, _] : model) keys.push_back(k);
    EXPECT_EQ(box.keys(), keys);
    for (const auto& [k, v] : model) {
      const BoxValue* got = box.get(k);
      ASSERT_NE(got, nullptr) << describe(k);
      EXPECT_EQ(*got, v) << describe(k);
    }
  };

  // The fixed seed makes the run repeatable, as mt19937 gives the same numbers on every platform.
  std::mt19937 random(20240601);
  for (int reopen = 0; reopen < 4; ++reopen) {
    auto box = open();
    ASSERT_NE(box, nullptr);
    // The model outlives the loop, so this comparison checks what the round before left on disk;
    // in the first round both are empty.
    agree(*box);
    for (int step = 0; step < 2000; ++step) {
      const BoxKey& key = pool[random() % pool.size()];
      // About one step in three is a removal, sometimes of a key that is not there, which must
      // succeed too.
      if (random() % 3 == 0) {
        ASSERT_TRUE(box->remove(key));
        model.erase(key);
        EXPECT_FALSE(box->contains(key)) << describe(key);
      } else {
        // Step and round make each value unique, for example 32 for step 3 of round 2, so a stale
        // value cannot pass for the current one.
        const BoxValue value(static_cast<std::int64_t>(step * 10 + reopen));
        ASSERT_TRUE(box->put(key, value));
        model[key] = value;
        EXPECT_EQ(*box->get(key), value) << describe(key);
      }
    }
    agree(*box);
  }
}

TEST_F(BoxTest, RepeatedPutsKeepEveryFrameAndDeletingAnAbsentKeyWritesNothing) {
  auto box = open();
  ASSERT_TRUE(box->put(std::string("a"), 1));
  // A stored integer takes eight bytes whatever its size, so the second put adds a frame exactly
  // as long as the first.
  const auto oneFrame = box->fileEnd();
  ASSERT_TRUE(box->put(std::string("a"), 2));
  EXPECT_EQ(box->fileEnd(), 2 * oneFrame);
  EXPECT_EQ(box->deadEntries(), 1U);
  // With no entry to hide, no deletion frame is needed, and the removal still succeeds.
  ASSERT_TRUE(box->remove(std::string("never-there")));
  EXPECT_EQ(box->fileEnd(), 2 * oneFrame);
  EXPECT_EQ(test::readFile(paths().box).size(), 2 * oneFrame);
}

// The dead entries are the first a and the removed b, not the deletion frame. Both counts must
// agree because they decide when a box compacts, before a reopen and after it.
TEST_F(BoxTest, AReopenedBoxCountsTheSameDeadEntries) {
  {
    auto box = open();
    ASSERT_TRUE(box->put(std::string("a"), 1));
    ASSERT_TRUE(box->put(std::string("a"), 2));
    ASSERT_TRUE(box->put(std::string("b"), 1));
    ASSERT_TRUE(box->remove(std::string("b")));
    EXPECT_EQ(box->deadEntries(), 2U);
  }
  EXPECT_EQ(open()->deadEntries(), 2U);
}

TEST_F(BoxTest, ATornTailIsCutAndTheNextPutStartsThere) {
  std::uint64_t goodEnd = 0;
  {
    auto box = open();
    ASSERT_TRUE(box->put(std::string("a"), "first"));
    ASSERT_TRUE(box->put(std::string("b"), 2));
    goodEnd = box->fileEnd();
    ASSERT_TRUE(box->put(std::string("c"), "lost"));
  }
  // Cut the last frame in the middle, as a crash during the write would.
  auto bytes = test::readFile(paths().box);
  // What remains of the last frame is its four-byte length, the key type and the key size, less
  // than the length promises.
  bytes.resize(goodEnd + 6);
  test::writeFile(paths().box, bytes);

  test::LogCapture log;
  auto box = open();
  EXPECT_EQ(box->size(), 2U);
  EXPECT_EQ(*box->get(std::string("a")), BoxValue("first"));
  EXPECT_EQ(box->get(std::string("c")), nullptr);
  EXPECT_EQ(box->fileEnd(), goodEnd);
  // The tail is cut from the file and not merely skipped. If it stayed, the next frame would be
  // written behind it, where a scan would not reach.
  EXPECT_EQ(test::readFile(paths().box).size(), goodEnd);
  EXPECT_TRUE(log.contains("torn tail"));

  ASSERT_TRUE(box->put(std::string("d"), true));
  box.reset();
  auto again = open();
  EXPECT_EQ(again->size(), 3U);
  EXPECT_EQ(*again->get(std::string("d")), BoxValue(true));
}

// One flipped bit anywhere in a frame after its length fails its checksum:
// the opening keeps the frames before it and cuts the rest as a torn tail.
// Frames of several sizes, so that short frames and long ones (checked 16
// and 64 bytes a step) are both caught wherever the damage lies.
TEST_F(BoxTest, AFrameWithAFlippedBitEndsTheBoxThere) {
  // Sixteen bytes surround the text, so the damaged frames have 19, 76, 116 and 1016 bytes.
  const std::size_t textSizes[] = {3, 60, 100, 1000};
  for (const std::size_t textSize : textSizes) {
    Bytes first;
    Bytes damaged;
    Bytes last;
    const BoxValue one(1);
    const BoxValue text(std::string(textSize, 'x'));
    (void)boxformat::appendFrame(first, std::string("a"), &one);
    (void)boxformat::appendFrame(damaged, std::string("b"), &text);
    (void)boxformat::appendFrame(last, std::string("c"), &one);
    // These are the key type, the key size, a byte of the text's length, the middle, the last byte
    // of the text and the last of the checksum. Bytes 0 to 3 are left out because damage there
    // also moves the end of the frame.
    const std::size_t at[] = {4, 5, 9, damaged.size() / 2, damaged.size() - 5, damaged.size() - 1};
    for (const std::size_t byte : at) {
      for (const int bit : {0, 7}) {
        SCOPED_TRACE("frame of " + std::to_string(damaged.size()) + " bytes, byte " + std::to_string(byte) + " bit " +
                     std::to_string(bit));
        // Built anew each time, so flips do not add up. The intact frame c must be lost too, since
        // scan does not look for a good frame behind a bad one.
        Bytes file = test::concat({first, damaged, last});
        file[first.size() + byte] ^= static_cast<std::uint8_t>(1U << bit);
        test::writeFile(paths().box, file);
        test::LogCapture log;
        auto box = open();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size(), 1U);
        EXPECT_EQ(*box->get(std::string("a")), one);
        EXPECT_FALSE(box->contains(std::string("b")));
        EXPECT_FALSE(box->contains(std::string("c")));
        EXPECT_EQ(box->fileEnd(), first.size());
        EXPECT_TRUE(log.contains("torn tail"));
      }
    }
    // Unharmed, the same file opens whole.
    test::writeFile(paths().box, test::concat({first, damaged, last}));
    auto box = open();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), 3U);
    EXPECT_EQ(*box->get(std::string("b")), text);
  }
}

// The second frame has a good checksum but an unknown value type. Cutting it off like a torn tail
// would lose data, so the opening fails as a whole although the first frame can be read.
TEST_F(BoxTest, AnUnreadableFrameFailsTheOpeningAndLeavesTheFileAlone) {
  const Bytes good = [] {
    Bytes b;
    BoxValue v(1);
    (void)boxformat::appendFrame(b, std::string("a"), &v);
    return b;
  }();
  const Bytes file = test::concat({good, test::frameAround(test::concat({test::textKey("k"), {12}}))});
  test::writeFile(paths().box, file);
  // Called directly, because the fixture's open() would record the expected refusal as a test
  // failure.
  auto box = Box::open(dir_.path(), "cache");
  ASSERT_FALSE(box.has_value());
  EXPECT_NE(box.error().message.find("unsupported value type 12"), std::string::npos);
  EXPECT_EQ(test::readFile(paths().box), file);
  // The failed opener released the lock.
  test::writeFile(paths().box, good);
  EXPECT_NE(open(), nullptr);
}

// Crafted files must fail the opening with an error, never with an
// exception, and what they make the reader allocate stays in proportion to
// the bytes they hold (a reader that reserved what each nested list claims
// would ask for about 10 GB for one MiB).
TEST_F(BoxTest, CraftedFilesFailTheOpeningCleanlyAndCheaply) {
  constexpr std::size_t kMiB = 1 << 20;
  const struct Case {
    const char* name;
    Bytes file;
    ErrorKind kind;
    const char* message;
  } cases[] = {
      {"lists nested as deep as a MiB allows, each claiming every byte left", test::crafted::claimingLists(kMiB),
       ErrorKind::Permanent, "nested too deeply"},
      {"lists nested within the limit, each claiming every byte left", test::crafted::claimingLists(kMiB, 250),
       ErrorKind::Permanent, "runs past"},
      {"a list claiming four billion values", test::crafted::hugeCount(10, kMiB), ErrorKind::Permanent, "runs past"},
      {"a map claiming four billion entries", test::crafted::hugeCount(11, kMiB), ErrorKind::Permanent, "runs past"},
      {"a text list claiming four billion texts", test::crafted::hugeCount(9, kMiB), ErrorKind::Permanent, "runs past"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFile(paths().box, c.file);
    // Being an optional, it can be filled inside the meter's block and examined after the meter is
    // gone.
    std::optional<Result<std::unique_ptr<Box>>> box;
    std::size_t allocated = 0;
    {
      test::AllocationMeter meter;
      EXPECT_NO_THROW(box.emplace(Box::open(dir_.path(), "cache")));
      allocated = meter.bytes();
    }
    ASSERT_TRUE(box.has_value());
    ASSERT_FALSE(box->has_value());
    EXPECT_EQ(box->error().kind, c.kind);
    EXPECT_NE(box->error().message.find(c.message), std::string::npos) << box->error().message;
    // For a file of one MiB the bound is 128 MiB.
    EXPECT_LT(allocated, 128 * c.file.size());
    EXPECT_EQ(test::readFile(paths().box), c.file);
  }
}

TEST_F(BoxTest, APutTheReaderWouldRefuseWritesNothing) {
  auto box = open();
  ASSERT_TRUE(box->put(std::string("kept"), "value"));
  const auto end = box->fileEnd();
  // One map around the leaf and 256 more around that make 257 levels.
  BoxValue deep = BoxMap{{"leaf", true}};
  for (int i = 0; i < 256; ++i) deep = BoxMap{{"level", std::move(deep)}};
  const struct Case {
    const char* name;
    BoxValue value;
  } cases[] = {
      {"a map nested 257 levels deep", deep},
      {"the largest integer", std::numeric_limits<std::int64_t>::max()},
      {"an integer list holding the largest integer",
       std::vector<std::int64_t>{1, std::numeric_limits<std::int64_t>::max()}},
      {"text that is not UTF-8", std::string("\xff")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = box->put(std::string("k"), c.value);
    // The value is refused before anything reaches the file, so the entry, the end and the file
    // size must all be as before. InvalidInput says that the value is at fault.
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().kind, ErrorKind::InvalidInput);
    EXPECT_FALSE(box->contains(std::string("k")));
    EXPECT_EQ(box->fileEnd(), end);
    EXPECT_EQ(test::readFile(paths().box).size(), end);
  }
  box.reset();
  auto again = open();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(*again->get(std::string("kept")), BoxValue("value"));
}

TEST_F(BoxTest, CompactionBoundaries) {
  const struct Case {
    std::size_t live;
    std::size_t dead;
    bool compacts;
  } cases[] = {
      {400, 61, true},   // 0.1525
      {407, 61, false},  // 0.1499
      {400, 60, false},  // 60 is never enough
      {1, 60, false},
      {0, 61, true},  // every entry dead
      {10, 61, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dead << " dead, " << c.live << " live");
    test::TempDir dir;
    auto opened = Box::open(dir.path(), "b");
    ASSERT_TRUE(opened.has_value());
    auto& box = **opened;
    // Even when no entry is to stay live, one key is needed to make the dead ones.
    const std::size_t keys = std::max<std::size_t>(c.live, 1);
    for (std::size_t i = 0; i < keys; ++i) ASSERT_TRUE(box.put("k" + std::to_string(i), 0));
    // The last write brings the counts to (live, dead).
    const std::size_t overwrites = c.live == 0 ? c.dead - 1 : c.dead;
    // Each overwrite makes one dead entry. For 0 live and 61 dead, the single key is put once and
    // overwritten 60 times, which gives (1, 60) and no compaction yet; the removal below then
    // makes it (0, 61).
    for (std::size_t i = 0; i < overwrites; ++i) ASSERT_TRUE(box.put("k" + std::to_string(i % keys), 1));
    if (c.live == 0) {
      ASSERT_TRUE(box.remove(std::string("k0")));
    }
    ASSERT_EQ(box.size(), c.live);
    if (c.compacts) {
      EXPECT_EQ(box.deadEntries(), 0U);
      const auto bytes = test::readFile(box.paths().box);
      EXPECT_EQ(bytes.size(), box.fileEnd());
      auto scanned = boxformat::scan(bytes);
      ASSERT_TRUE(scanned.has_value());
      // One frame is left for each live entry, so the deletion frames are gone as well.
      EXPECT_EQ(scanned->frames.size(), c.live);
    } else {
      EXPECT_EQ(box.deadEntries(), c.dead);
    }
  }
}

// The frames go out as b = 1, a = 1, b = 2, c. Only the first is dead and the others keep their
// order, so b ends up behind a although it was put first.
TEST_F(BoxTest, CompactionKeepsTheLatestFramesInFileOrderAndLaterWritesFollowThem) {
  auto box = open();
  ASSERT_TRUE(box->put(std::string("b"), 1));
  ASSERT_TRUE(box->put(std::string("a"), 1));
  ASSERT_TRUE(box->put(std::string("b"), 2));
  ASSERT_TRUE(box->put(std::string("c"), "x"));
  ASSERT_TRUE(box->compact());
  auto scanned = boxformat::scan(test::readFile(paths().box));
  ASSERT_TRUE(scanned.has_value());
  ASSERT_EQ(scanned->frames.size(), 3U);
  EXPECT_EQ(scanned->frames[0].key, BoxKey(std::string("a")));
  EXPECT_EQ(scanned->frames[1].key, BoxKey(std::string("b")));
  EXPECT_EQ(*scanned->frames[1].value, BoxValue(2));
  EXPECT_EQ(scanned->frames[2].key, BoxKey(std::string("c")));
  EXPECT_FALSE(std::filesystem::exists(paths().compaction));

  // The new a lands behind the compacted frames, while b and c must be found where the first
  // compaction put them.
  ASSERT_TRUE(box->put(std::string("a"), 9));
  ASSERT_TRUE(box->compact());  // reads frames at their new offsets
  box.reset();
  auto again = open();
  EXPECT_EQ(*again->get(std::string("a")), BoxValue(9));
  EXPECT_EQ(*again->get(std::string("b")), BoxValue(2));
  EXPECT_EQ(*again->get(std::string("c")), BoxValue("x"));
}

// The presence of the box file decides. If it is there, the copy had not yet replaced it and is
// dropped; if it is missing, the copy is all there is and takes its place. The values old and new
// show which of the two was read.
TEST_F(BoxTest, OpeningFinishesOrDropsAnInterruptedCompaction) {
  Bytes oldFrame, newFrame;
  BoxValue oldValue("old"), newValue("new");
  (void)boxformat::appendFrame(oldFrame, std::string("k"), &oldValue);
  (void)boxformat::appendFrame(newFrame, std::string("k"), &newValue);

  // Crash before the move: the box file is whole, the copy is dropped.
  test::writeFile(paths().box, oldFrame);
  test::writeFile(paths().compaction, newFrame);
  {
    auto box = open();
    EXPECT_EQ(*box->get(std::string("k")), BoxValue("old"));
    EXPECT_FALSE(std::filesystem::exists(paths().compaction));
  }
  // Only the compacted copy is left: it becomes the box file.
  std::filesystem::remove(paths().box);
  test::writeFile(paths().compaction, newFrame);
  auto box = open();
  EXPECT_EQ(*box->get(std::string("k")), BoxValue("new"));
  EXPECT_FALSE(std::filesystem::exists(paths().compaction));
  EXPECT_EQ(test::readFile(paths().box), newFrame);
}

TEST_F(BoxTest, CompactionStopsWhenTheBoxFileEndsEarly) {
  auto box = open();
  ASSERT_TRUE(box->put(std::string("a"), "some text"));
  ASSERT_TRUE(box->put(std::string("b"), "more text"));
  const auto before = test::readFile(paths().box);
  // Something outside cut the file under the open box.
  ASSERT_EQ(::truncate(paths().box.c_str(), 10), 0);
  // The first frame has 25 bytes but the file now ends after 10, so the copy cannot be completed.
  // The unfinished copy must be removed, and the box file must stay as it was found instead of
  // being replaced.
  auto result = box->compact();
  ASSERT_FALSE(result.has_value());
  EXPECT_NE(result.error().message.find("ends before"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(paths().compaction));
  EXPECT_EQ(test::readFile(paths().box), Bytes(before.begin(), before.begin() + 10));
}

TEST_F(BoxTest, AFailedWriteRollsBackTheFileAndTheMemory) {
  // The overwritten value was put in this session, or comes from the file
  // (not decoded yet when the write fails).
  for (const bool fromFile : {false, true}) {
    // Two names give each pass its own file, so the second also starts with an empty box.
    const std::string name = fromFile ? "reopened" : "cache";
    SCOPED_TRACE(name);
    auto box = open(name);
    ASSERT_TRUE(box->put(std::string("a"), "kept"));
    if (fromFile) {
      box.reset();
      box = open(name);
    }
    const auto end = box->fileEnd();

    // Limit the file size so that the next frame only partly fits.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends a process that writes past the limit; ignored, it lets the write
    // come back with an error that the box can handle.
    auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit goes down, so it can be raised again afterwards. Ten bytes of the
    // 116-byte frame still fit, which stops the write part of the way.
    limited.rlim_cur = end + 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    auto overwrite = box->put(std::string("a"), std::string(100, 'x'));
    auto fresh = box->put(std::string("b"), std::string(100, 'y'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previousHandler);

    // The checks wait until the limit and the handler are restored, because both apply to the
    // whole process.
    EXPECT_FALSE(overwrite.has_value());
    EXPECT_FALSE(fresh.has_value());
    EXPECT_EQ(*box->get(std::string("a")), BoxValue("kept"));
    EXPECT_EQ(box->get(std::string("b")), nullptr);
    // The failed overwrite must not count the frame of the kept value as dead, since it is still
    // the valid one.
    EXPECT_EQ(box->deadEntries(), 0U);
    EXPECT_EQ(box->fileEnd(), end);
    EXPECT_EQ(test::readFile(paths(name).box).size(), end);

    // This frame must start right behind the good ones; behind leftover bytes of a failed write
    // the reopening would not find it.
    ASSERT_TRUE(box->put(std::string("c"), 1));
    box.reset();
    auto again = open(name);
    EXPECT_EQ(again->size(), 2U);
    EXPECT_EQ(*again->get(std::string("a")), BoxValue("kept"));
  }
}

TEST_F(BoxTest, APutThatCannotBeEncodedChangesNothing) {
  auto box = open();
  auto r = box->put(std::string("a"), std::string("\xff"));
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(r.error().message.find("UTF-8"), std::string::npos);
  EXPECT_FALSE(box->contains(std::string("a")));
  EXPECT_EQ(box->fileEnd(), 0U);
}

TEST_F(BoxTest, FilesAreReadableByTheOwnerOnly) {
  // An empty umask takes no permission bits away, so the files made by the opening show the mode
  // the box itself asks for.
  const auto oldMask = ::umask(0);
  auto box = open();
  ::umask(oldMask);
  ASSERT_TRUE(box->put(std::string("a"), 1));
  // One put and 61 overwrites give 61 dead entries beside one live, enough to compact without a
  // call to compact().
  for (int i = 0; i < 61; ++i) ASSERT_TRUE(box->put(std::string("a"), i));  // compacts: a new box file
  ASSERT_EQ(box->deadEntries(), 0U);
  for (const auto& p : {paths().box, paths().lock}) {
    struct stat st {};
    ASSERT_EQ(::stat(p.c_str(), &st), 0) << p;
    EXPECT_EQ(st.st_mode & 0777, 0600U) << p;
  }
}

TEST_F(BoxTest, TheLockRefusesASecondOpenerInThisProcess) {
  auto first = open();
  // The name differs only in case. File names are made lower case, so this is the same box with
  // the same lock.
  auto second = Box::open(dir_.path(), "CACHE");
  ASSERT_FALSE(second.has_value());
  EXPECT_NE(second.error().message.find("already open"), std::string::npos);
  first.reset();
  EXPECT_NE(open(), nullptr);
}

// Runs `body` in a child process and returns its exit code.
int inChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  // _exit skips the exit handlers and the flushing of buffers copied from the parent, so the
  // test's output does not appear twice.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code and gives -1, which matches none of the expected
  // codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(BoxTest, TheLockRefusesASecondOpenerInAnotherProcess) {
  const auto dir = dir_.path();
  // The child returns 0 if it opened the box, 3 if the lock refused it and 4 for another error, so
  // a failure for the wrong reason is not taken for a refusal.
  auto childOpens = [dir] {
    return inChild([dir] {
      auto box = Box::open(dir, "cache");
      if (box) return 0;
      return box.error().message.find("already open") != std::string::npos ? 3 : 4;
    });
  };
  {
    auto box = open();
    ASSERT_TRUE(box->put(std::string("a"), 1));
    EXPECT_EQ(childOpens(), 3);
    // The refused opener changed nothing.
    EXPECT_EQ(test::readFile(paths().box).size(), box->fileEnd());
  }
  EXPECT_EQ(childOpens(), 0);
}

// The key's type is stored with it, so the number 7 and the text 7 are two entries and neither
// replaces the other.
TEST_F(BoxTest, KeysAreKeptByKindAndTextKeysByBytes) {
  auto box = open();
  ASSERT_TRUE(box->put(std::uint32_t{7}, "seven"));
  ASSERT_TRUE(box->put(std::string("7"), "text seven"));
  box.reset();
  auto again = open();
  EXPECT_EQ(*again->get(std::uint32_t{7}), BoxValue("seven"));
  EXPECT_EQ(*again->get(std::string("7")), BoxValue("text seven"));
  // This form of get() returns the value passed in when the key is not there.
  EXPECT_EQ(again->get(std::string("missing"), BoxValue(false)), BoxValue(false));
}

// A store keeps one box for a name, whatever its case: the second open gives the pointer of the
// first instead of being refused by the lock.
TEST(BoxStoreTest, OpensOnceAndDeletesFromDisk) {
  test::TempDir dir;
  BoxStore store(dir.path());
  auto first = store.open("Settings");
  ASSERT_TRUE(first.has_value()) << first.error().message;
  auto second = store.open("settings");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*first, *second);
  EXPECT_TRUE(store.isOpen("SETTINGS"));
  EXPECT_EQ(store.box("settings"), *first);
  ASSERT_TRUE((*first)->put(std::string("locale"), "en"));

  const auto paths = BoxPaths::of(dir.path(), "settings");
  // A leftover copy must go as well. With the box file gone, the next opening would otherwise make
  // it the box file, as OpeningFinishesOrDropsAnInterruptedCompaction shows.
  test::writeFile(paths.compaction, {1, 2, 3});
  // The deletion also closes the store's box, so the pointers obtained above are not used after
  // this.
  ASSERT_TRUE(store.deleteFromDisk("settings"));
  EXPECT_FALSE(store.isOpen("settings"));
  for (const auto& p : {paths.box, paths.lock, paths.compaction}) EXPECT_FALSE(std::filesystem::exists(p)) << p;

  auto fresh = store.open("settings");
  ASSERT_TRUE(fresh.has_value());
  EXPECT_EQ((*fresh)->size(), 0U);
}

// Two stores on one folder act as two openers. Deleting needs the lock too, so the files of a box
// in use stay in place.
TEST(BoxStoreTest, DeletingABoxThatAnotherOpenerHoldsIsRefused) {
  test::TempDir dir;
  BoxStore holder(dir.path());
  auto held = holder.open("app_cache");
  ASSERT_TRUE(held.has_value());
  ASSERT_TRUE((*held)->put(std::string("k"), 1));

  BoxStore other(dir.path());
  auto deleted = other.deleteFromDisk("app_cache");
  ASSERT_FALSE(deleted.has_value());
  EXPECT_NE(deleted.error().message.find("already open"), std::string::npos);
  const auto paths = BoxPaths::of(dir.path(), "app_cache");
  EXPECT_TRUE(std::filesystem::exists(paths.box));
  EXPECT_TRUE(std::filesystem::exists(paths.lock));
  EXPECT_FALSE(other.open("app_cache").has_value());

  // Closing the holder's boxes releases the lock and lets the deletion through. Deleting a box
  // that was never made counts as success.
  holder.closeAll();
  EXPECT_TRUE(other.deleteFromDisk("app_cache").has_value());
  EXPECT_FALSE(std::filesystem::exists(paths.box));
  EXPECT_TRUE(other.deleteFromDisk("never_made").has_value());
}

// Only paths are computed here, so the folder need not exist. The three files must have different
// names, or the lock or the compacted copy would take the place of the box file.
TEST(BoxStoreTest, FileNamesAreDistinctAndLowerCase) {
  const auto p = BoxPaths::of("/d", "App_Cache");
  EXPECT_EQ(p.box.parent_path(), std::filesystem::path("/d"));
  EXPECT_NE(p.box, p.lock);
  EXPECT_NE(p.box, p.compaction);
  EXPECT_NE(p.lock, p.compaction);
  // With position 0, rfind looks only at the start, so whatever follows the lower-case name is
  // left open.
  EXPECT_EQ(p.box.filename().string().rfind("app_cache", 0), 0U);
}

// An empty name and an empty folder are each refused with an error.
TEST(BoxStoreTest, ABoxNeedsANameAndAFolder) {
  test::TempDir dir;
  EXPECT_FALSE(Box::open(dir.path(), "").has_value());
  EXPECT_FALSE(Box::open("", "cache").has_value());
}

// boxes() gives the process-wide store, which ScopedBoxStore replaces for as long as it lives.
// Only addresses are compared, so no box is opened.
TEST(BoxStoreTest, ScopedStoreReplacesTheProcessWideOne) {
  test::TempDir dir;
  BoxStore store(dir.path());
  {
    ScopedBoxStore scoped(store);
    EXPECT_EQ(&boxes(), &store);
  }
  // The replacement must end with the block, or boxes() would still refer to this local store
  // after the test has destroyed it.
  EXPECT_NE(&boxes(), &store);
}

}  // namespace
}  // namespace qiro
