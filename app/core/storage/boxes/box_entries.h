#pragma once
// The entries of an open box, found by key.
//
// Entries live in slots that never move: the store grows by adding a chunk
// (as large as all the chunks before it), never by moving what it holds. An
// entry therefore stays where it is, through any number of other keys added
// or removed and through growth, until its own key is removed; its slot then
// goes to the next new key. Box::get() hands out pointers on that promise.
//
// Keys are found through an open-addressing table (linear probing; a removal
// shifts the entries after it back, so there are no tombstones) of 32-bit
// slot numbers, each beside 32 bits of its key's hash; the table doubles
// before it is 3/4 full. reserve() sizes the table (no more than half full)
// and the first chunk at once, so that an opening allocates each a single
// time.
//
// A text key added with `borrowText` is not copied: its bytes must stay put
// while the entry lives (the box's file as read at opening does).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "core/storage/boxes/box_format.h"
#include "core/storage/boxes/box_value.h"

namespace qiro {

struct BoxEntry {
  // While `encodedLength` is not 0, the value is still the bytes at
  // `encodedAt` in the box's file as read at opening.
  mutable BoxValue value;
  mutable std::uint32_t encodedLength = 0;
  // The entry's latest frame in the box file.
  std::uint32_t length = 0;
  std::uint64_t offset = 0;
  std::size_t encodedAt = 0;
};

class BoxEntries {
 public:
  BoxEntries() = default;
  ~BoxEntries();
  BoxEntries(const BoxEntries&) = delete;
  BoxEntries& operator=(const BoxEntries&) = delete;

  // Makes room for `keys` keys in an empty table (the opening's, sized from
  // the frame count): adding that many grows neither the table nor the store.
  void reserve(std::size_t keys);

  std::size_t size() const { return size_; }

  BoxEntry* find(const BoxKeyView& key) { return find(key, hashOf(key)); }
  const BoxEntry* find(const BoxKeyView& key) const { return const_cast<BoxEntries*>(this)->find(key); }

  struct Inserted {
    BoxEntry* entry;
    bool added;
  };
  // The entry of `key`; a new one (empty) when the key is absent. Throws
  // std::bad_alloc, having changed nothing, when memory runs out.
  Inserted insert(const BoxKeyView& key, bool borrowText = false) {
    const std::uint32_t hash = hashOf(key);
    // One probe: it ends on the key or on the bucket a new key takes.
    std::size_t i = 0;
    if (!buckets_.empty()) {
      const std::size_t mask = buckets_.size() - 1;
      for (i = home(hash); buckets_[i].slot != kNoSlot; i = (i + 1) & mask) {
        if (buckets_[i].hash == hash) {
          Slot& s = slotAt(buckets_[i].slot);
          if (s.key == key) return {&s.entry, false};
        }
      }
    }
    // Within what reserve() made room for, nothing is allocated.
    const bool copyText = key.isText && !borrowText && !key.text.empty();
    if (copyText || (size_ + 1) * 4 > buckets_.size() * 3 || freeSlots_ != kNoSlot || chunks_.empty() ||
        chunks_.back().used == chunks_.back().capacity) {
      return {add(key, hash, copyText), true};
    }
    Chunk& c = chunks_.back();
    Slot* s = ::new (c.items + c.used) Slot;
    s->key = key;
    buckets_[i] = {hash, (static_cast<std::uint32_t>(chunks_.size() - 1) << kPlaceBits) | c.used++};
    ++size_;
    return {&s->entry, true};
  }

  // Removes the key and its entry; false when absent. Never throws.
  bool erase(const BoxKeyView& key) noexcept;

  // Calls f(const BoxKeyView&, BoxEntry&) for every entry, in no set order;
  // `f` adds or removes no key.
  template <class F>
  void forEach(F&& f) {
    for (const Bucket& b : buckets_) {
      if (b.slot != kNoSlot) {
        Slot& s = slotAt(b.slot);
        f(static_cast<const BoxKeyView&>(s.key), s.entry);
      }
    }
  }
  template <class F>
  void forEach(F&& f) const {
    for (const Bucket& b : buckets_) {
      if (b.slot != kNoSlot) {
        const Slot& s = slotAt(b.slot);
        f(s.key, static_cast<const BoxEntry&>(s.entry));
      }
    }
  }

  static std::uint32_t hashOf(const BoxKeyView& key) {
    const std::uint64_t h = key.isText ? hashText(key.text) : avalanche((key.number ^ kMul1) * kMul2);
    return static_cast<std::uint32_t>(h >> 32);
  }

 private:
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFU;
  // A slot number: the chunk in its top bits, the place within the chunk
  // below. Chunks double, so 2^27 places and 31 chunks are far beyond what
  // memory holds.
  static constexpr int kPlaceBits = 27;
  static constexpr std::uint32_t kPlaceMask = (1U << kPlaceBits) - 1;

  struct Bucket {
    std::uint32_t hash;
    std::uint32_t slot;
  };
  struct Slot {
    BoxEntry entry;
    BoxKeyView key;
    // The key's text when the entry owns it.
    std::unique_ptr<char[]> ownText;
    // While the slot is free: the next free slot.
    std::uint32_t nextFree = kNoSlot;
  };
  struct Chunk {
    Slot* items = nullptr;
    std::uint32_t capacity = 0;
    std::uint32_t used = 0;  // slots made so far, from the start
  };

  static constexpr std::uint64_t kMul1 = 0x9E3779B97F4A7C15ULL;
  static constexpr std::uint64_t kMul2 = 0xD6E8FEB86659FD93ULL;

  // Spreads every bit of `x` over the high half (which picks the bucket).
  static std::uint64_t avalanche(std::uint64_t x) {
    x ^= x >> 32;
    x *= kMul2;
    x ^= x >> 32;
    x *= kMul2;
    return x ^ (x >> 32);
  }
  static std::uint64_t loadU64(const char* p) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
  }
  static std::uint64_t loadU32(const char* p) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
  }
  // Text keys are short (at most 255 bytes, mostly under 32): taken eight
  // bytes at a time, the last words overlapping rather than going byte by
  // byte.
  static std::uint64_t hashText(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = kMul1 ^ n;
    for (; n > 16; p += 16, n -= 16) {
      h = (h ^ loadU64(p)) * kMul1;
      h = std::rotl(h, 29) ^ loadU64(p + 8);
      h *= kMul2;
    }
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (n > 8) {
      a = loadU64(p);
      b = loadU64(p + n - 8);
    } else if (n >= 4) {
      a = loadU32(p);
      b = loadU32(p + n - 4);
    } else if (n > 0) {
      const auto byte = [p](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])); };
      a = byte(0) | (byte(n / 2) << 8) | (byte(n - 1) << 16);
    }
    h = (h ^ a) * kMul1;
    h = std::rotl(h, 31) ^ b;
    return avalanche(h * kMul2);
  }

  Slot& slotAt(std::uint32_t slot) const { return chunks_[slot >> kPlaceBits].items[slot & kPlaceMask]; }
  std::size_t home(std::uint32_t hash) const { return hash >> shift_; }

  BoxEntry* find(const BoxKeyView& key, std::uint32_t hash) {
    if (size_ == 0) return nullptr;
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t i = home(hash);; i = (i + 1) & mask) {
      const Bucket& b = buckets_[i];
      if (b.slot == kNoSlot) return nullptr;
      if (b.hash == hash) {
        Slot& s = slotAt(b.slot);
        if (s.key == key) return &s.entry;
      }
    }
  }
  // Puts `slot` in the first free bucket from the hash's home; there is room.
  void link(std::uint32_t hash, std::uint32_t slot) {
    const std::size_t mask = buckets_.size() - 1;
    std::size_t i = home(hash);
    while (buckets_[i].slot != kNoSlot) i = (i + 1) & mask;
    buckets_[i] = {hash, slot};
    ++size_;
  }
  // insert() for an absent key when the table or the store must grow, a
  // free slot is taken again or the key's text is copied.
  BoxEntry* add(const BoxKeyView& key, std::uint32_t hash, bool copyText);
  void growTable(std::size_t buckets);
  // A slot ready for a new entry; the store grows when none is free.
  std::uint32_t takeSlot();
  void addChunk(std::size_t capacity);

  std::vector<Bucket> buckets_;
  // home(hash) = hash >> shift_: the top bits pick the bucket.
  int shift_ = 32;
  std::size_t size_ = 0;
  std::vector<Chunk> chunks_;
  std::size_t capacity_ = 0;  // slots in all chunks
  std::uint32_t freeSlots_ = kNoSlot;
};

}  // namespace qiro
