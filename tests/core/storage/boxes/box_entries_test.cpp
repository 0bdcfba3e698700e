#include <gtest/gtest.h>

#include <unordered_map>
#include <vector>

#include "core/storage/boxes/box_entries.h"

namespace qiro {
namespace {

BoxKeyView numberKey(std::uint32_t n) { return BoxKeyView{.text = {}, .number = n, .isText = false}; }

// Each key's entry records the key's number in `offset`, so a lookup that
// lands on another key's entry shows.
void add(BoxEntries& entries, std::uint32_t n) {
  auto [entry, added] = entries.insert(numberKey(n));
  ASSERT_TRUE(added) << n;
  entry->offset = n;
}

void expectExactly(const BoxEntries& entries, const std::vector<std::uint32_t>& present,
                   const std::vector<std::uint32_t>& absent) {
  EXPECT_EQ(entries.size(), present.size());
  for (auto n : present) {
    const BoxEntry* e = entries.find(numberKey(n));
    ASSERT_NE(e, nullptr) << n;
    EXPECT_EQ(e->offset, n);
  }
  for (auto n : absent) EXPECT_EQ(entries.find(numberKey(n)), nullptr) << n;
}

// Keys whose hashes agree in their top 12 bits, all ones: in any table of
// up to 4096 buckets they share the last bucket as home, so their run wraps
// around to the first buckets.
std::vector<std::uint32_t> keysHomedInTheLastBucket(std::size_t count) {
  std::vector<std::uint32_t> keys;
  for (std::uint32_t n = 0; keys.size() < count; ++n) {
    if ((BoxEntries::hashOf(numberKey(n)) >> 20) == 0xFFFU) keys.push_back(n);
  }
  return keys;
}

TEST(BoxEntries, KeysSharingAHomeAcrossTheTableEndAreFoundAfterRemovalsAndGrowth) {
  const auto keys = keysHomedInTheLastBucket(40);
  BoxEntries entries;
  entries.reserve(8);  // the 40 keys make the table grow twice
  for (auto n : keys) add(entries, n);
  expectExactly(entries, keys, {});

  // Removing from the front, the middle and the end of the run must leave
  // every later key reachable from its home.
  std::vector<std::uint32_t> kept;
  std::vector<std::uint32_t> removed;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool remove = i == 0 || i % 3 == 1 || i == keys.size() - 1;
    if (remove) {
      EXPECT_TRUE(entries.erase(numberKey(keys[i]))) << keys[i];
      removed.push_back(keys[i]);
    } else {
      kept.push_back(keys[i]);
    }
  }
  expectExactly(entries, kept, removed);
  for (auto n : removed) EXPECT_FALSE(entries.erase(numberKey(n))) << n;

  // Removed keys come back into the freed places.
  for (auto n : removed) add(entries, n);
  expectExactly(entries, keys, {});
}

TEST(BoxEntries, KeysWithTheSameHashAreKeptApart) {
  // Two number keys whose whole 32-bit hashes are equal, found by search.
  std::unordered_map<std::uint32_t, std::uint32_t> seen;
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  for (std::uint32_t n = 0;; ++n) {
    auto [it, added] = seen.try_emplace(BoxEntries::hashOf(numberKey(n)), n);
    if (!added) {
      a = it->second;
      b = n;
      break;
    }
  }
  ASSERT_EQ(BoxEntries::hashOf(numberKey(a)), BoxEntries::hashOf(numberKey(b)));

  BoxEntries entries;
  add(entries, a);
  expectExactly(entries, {a}, {b});
  add(entries, b);
  expectExactly(entries, {a, b}, {});
  EXPECT_TRUE(entries.erase(numberKey(a)));
  expectExactly(entries, {b}, {a});
}

TEST(BoxEntries, ATextKeyIsCopiedUnlessBorrowed) {
  const std::string kept = "a key longer than any short-string buffer";
  std::string scratch = "another key longer than any short-string buffer";
  const std::string original = scratch;
  BoxEntries entries;
  entries.insert(BoxKeyView{.text = kept, .number = 0, .isText = true}, /*borrowText=*/true);
  entries.insert(BoxKeyView{.text = scratch, .number = 0, .isText = true});
  scratch.assign(scratch.size(), 'x');

  EXPECT_NE(entries.find(BoxKeyView{.text = kept, .number = 0, .isText = true}), nullptr);
  EXPECT_NE(entries.find(BoxKeyView{.text = original, .number = 0, .isText = true}), nullptr);
  EXPECT_EQ(entries.find(BoxKeyView{.text = scratch, .number = 0, .isText = true}), nullptr);
}

}  // namespace
}  // namespace qiro
