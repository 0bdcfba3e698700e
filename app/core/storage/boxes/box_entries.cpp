/*
 * Handles the growth, slot reuse and removal behind the inline lookups and inserts of the header.
 * Buckets hold slot numbers rather than entries, so the table can be rebuilt or shifted while
 * every entry keeps its address. Freed slots form a list through nextFree, which takeSlot() uses
 * up before it takes a fresh place in the last chunk.
 */
#include "core/storage/boxes/box_entries.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace qiro {

BoxEntries::~BoxEntries() {
  std::allocator<Slot> alloc;
  for (const Chunk& c : chunks_) {
    // Erased slots stay constructed, so the first `used` slots are all live objects to destroy.
    std::destroy_n(c.items, c.used);
    alloc.deallocate(c.items, c.capacity);
  }
}

void BoxEntries::reserve(std::size_t keys) {
  // At most half full with every key in: most keys then sit in their home
  // bucket, and most new keys find it empty.
  const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(16, 2 * keys));
  if (buckets > buckets_.size()) growTable(buckets);
  if (capacity_ < keys) addChunk(keys - capacity_);
}

BoxEntry* BoxEntries::add(const BoxKeyView& key, std::uint32_t hash, bool copyText) {
  // Everything that may fail comes before the first change.
  if ((size_ + 1) * 4 > buckets_.size() * 3) growTable(std::max<std::size_t>(16, buckets_.size() * 2));
  std::unique_ptr<char[]> ownText;
  BoxKeyView stored = key;
  if (copyText) {
    ownText.reset(new char[key.text.size()]);
    std::memcpy(ownText.get(), key.text.data(), key.text.size());
    stored.text = std::string_view(ownText.get(), key.text.size());
  }
  // The last step that may throw; until it returns, ownText still frees the copied text.
  const std::uint32_t slot = takeSlot();

  Slot& s = slotAt(slot);
  s.key = stored;
  s.ownText = std::move(ownText);
  link(hash, slot);
  return &s.entry;
}

bool BoxEntries::erase(const BoxKeyView& key) noexcept {
  if (size_ == 0) return false;
  const std::uint32_t hash = hashOf(key);
  const std::size_t mask = buckets_.size() - 1;
  std::size_t hole = home(hash);
  for (;; hole = (hole + 1) & mask) {
    const Bucket& b = buckets_[hole];
    if (b.slot == kNoSlot) return false;
    if (b.hash == hash && slotAt(b.slot).key == key) break;
  }

  const std::uint32_t slot = buckets_[hole].slot;
  Slot& s = slotAt(slot);
  // Emptied here because takeSlot() hands the slot out again without constructing it anew.
  s.entry = BoxEntry{};
  s.key = BoxKeyView{};
  s.ownText.reset();
  s.nextFree = freeSlots_;
  freeSlots_ = slot;

  // The buckets after the hole move back into it unless that would put
  // them before their home.
  for (std::size_t j = (hole + 1) & mask;; j = (j + 1) & mask) {
    const Bucket b = buckets_[j];
    if (b.slot == kNoSlot) break;
    const std::size_t want = home(b.hash);
    // The second form covers a probe that wrapped past the table's end: with 16 buckets, hole 14
    // and j 1, an entry whose home is 15 stays, one whose home is 14 moves.
    const bool staysPut = hole <= j ? (hole < want && want <= j) : (hole < want || want <= j);
    if (!staysPut) {
      buckets_[hole] = b;
      hole = j;
    }
  }
  buckets_[hole] = {0, kNoSlot};
  --size_;
  return true;
}

void BoxEntries::growTable(std::size_t buckets) {
  std::vector<Bucket> grown(buckets, Bucket{0, kNoSlot});
  // `buckets` is a power of two: 16 gives a shift of 28, leaving the hash's top 4 bits.
  const int shift = 32 - std::countr_zero(buckets);
  const std::size_t mask = buckets - 1;
  for (const Bucket& b : buckets_) {
    if (b.slot == kNoSlot) continue;
    std::size_t i = b.hash >> shift;
    while (grown[i].slot != kNoSlot) i = (i + 1) & mask;
    grown[i] = b;
  }
  buckets_ = std::move(grown);
  shift_ = shift;
}

std::uint32_t BoxEntries::takeSlot() {
  if (freeSlots_ != kNoSlot) {
    const std::uint32_t slot = freeSlots_;
    freeSlots_ = std::exchange(slotAt(slot).nextFree, kNoSlot);
    return slot;
  }
  if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity) {
    // Matching the current total doubles the store: chunks of 16, 16, 32, 64.
    addChunk(std::max<std::size_t>(16, capacity_));
  }
  Chunk& c = chunks_.back();
  ::new (c.items + c.used) Slot;
  return (static_cast<std::uint32_t>(chunks_.size() - 1) << kPlaceBits) | c.used++;
}

void BoxEntries::addChunk(std::size_t capacity) {
  capacity = std::min<std::size_t>(capacity, kPlaceMask + 1);
  // Stops at 31 chunks, since the last place of a 32nd would be numbered kNoSlot.
  if (chunks_.size() >= (std::size_t{1} << (32 - kPlaceBits)) - 1) throw std::bad_alloc();
  // Reserved first so that push_back cannot throw and leak `items`.
  chunks_.reserve(chunks_.size() + 1);
  Slot* items = std::allocator<Slot>().allocate(capacity);
  chunks_.push_back(Chunk{.items = items, .capacity = static_cast<std::uint32_t>(capacity), .used = 0});
  capacity_ += capacity;
}

}  // namespace qiro
