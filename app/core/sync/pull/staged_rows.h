#pragma once
// Rows a pull writes in one transaction after its last page, staged in the
// connection's temporary database between the pages: rows are packed as in
// PackedRows into blocks of kStageBlockBytes, and every finished block goes
// to the temporary table `pull_stage` when the pull calls spill() (after
// each page). Only the block being filled, and while writing the one being
// read back, are in memory, so a pull of tens of thousands of rows holds a
// few hundred kilobytes of them however many there are.
//
// The temporary database is private to the connection and lives in a file
// under SQLite's temporary directory; nothing of it is ever notified or
// synced. Blocks carry ids from a process-wide counter, so the stages of
// pulls running side by side never meet. drop() removes a stage's blocks; a
// pull calls it on every way out (the connection's end removes any left).
//
//   StagedRows<LocalProduct> rows(ctx.db);
//   rows.push(row);  ...  co_await rows.spill();         // per page
//   co_await db.transaction([&]() -> Task<> {
//     for (std::size_t i = 0; i < rows.size(); ++i) {
//       const LocalProduct row = co_await rows.at(i);    // in position order
//       ...
//     }
//   });
//   co_await rows.drop();
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/storage/database/app_database.h"
#include "core/sync/pull/packed_rows.h"
#include "core/utils/task.h"

namespace qiro {

namespace staged_rows_detail {

inline constexpr std::size_t kStageBlockBytes = 256 * 1024;

// Ids of staged blocks, unique for the life of the process.
inline std::int64_t nextBlockId() {
  static std::int64_t next = 0;
  return ++next;
}

// Blocks travel as hexadecimal text: the bytes are binary and the database
// layer binds texts.
inline std::string toHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xf]);
  }
  return out;
}

inline std::string fromHex(const std::string& text) {
  const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    out.push_back(static_cast<char>((value(text[i]) << 4) | value(text[i + 1])));
  }
  return out;
}

inline constexpr const char* kCreateStage =
    "CREATE TEMP TABLE IF NOT EXISTS pull_stage (id INTEGER PRIMARY KEY, bytes TEXT NOT NULL)";

}  // namespace staged_rows_detail

template <class Record>
class StagedRows {
 public:
  explicit StagedRows(AppDatabase& db) : db_(db) {}
  StagedRows(const StagedRows&) = delete;
  StagedRows& operator=(const StagedRows&) = delete;

  // Appends `row` to the block being filled; returns its position.
  std::size_t push(const Record& row) {
    slots_.push_back(store(row));
    return slots_.size() - 1;
  }
  // Puts `row` in place of the row at `position`.
  void replace(std::size_t position, const Record& row) { slots_[position] = store(row); }

  std::size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }

  // Writes the finished blocks to the temporary table and frees them.
  Task<> spill() {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      Block& block = blocks_[i];
      if (block.staged || i + 1 == blocks_.size()) continue;
      co_await stage(block);
    }
  }

  // The row at `position`; reads its block back when it is staged (one
  // block is kept read back at a time: read rows in position order).
  Task<Record> at(std::size_t position) {
    const Slot slot = slots_[position];
    const std::string* bytes = &blocks_[slot.block].bytes;
    if (blocks_[slot.block].staged) {
      if (loadedBlock_ != slot.block) {
        const SqlArgs id{blocks_[slot.block].id};
        const auto rows = co_await db_.customSelect("SELECT bytes FROM temp.pull_stage WHERE id = ?", id);
        if (rows.empty()) throw DatabaseError("a staged block of pulled rows is missing");
        loaded_ = staged_rows_detail::fromHex(rows.front().readText("bytes"));
        loadedBlock_ = slot.block;
      }
      bytes = &loaded_;
    }
    const char* p = bytes->data() + slot.offset;
    Record row;
    Record::visit(row, [&p](auto& field) { packed_rows_detail::take(p, field); });
    co_return row;
  }

  // Removes the staged blocks; never fails (a block left behind goes with
  // the connection).
  Task<> drop() {
    for (Block& block : blocks_) {
      if (!block.staged) continue;
      const SqlArgs id{block.id};
      try {
        co_await db_.customStatement("DELETE FROM temp.pull_stage WHERE id = ?", id);
      } catch (...) {
      }
      block.staged = false;
    }
    blocks_.clear();
    slots_.clear();
    loaded_.clear();
    loadedBlock_ = kNone;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Slot {
    std::uint32_t block;
    std::uint32_t offset;
  };
  struct Block {
    std::string bytes;
    std::int64_t id = 0;
    bool staged = false;
  };

  Slot store(const Record& row) {
    scratch_.clear();
    Record::visit(row, [this](const auto& field) { packed_rows_detail::put(scratch_, field); });
    if (blocks_.empty() || blocks_.back().staged ||
        blocks_.back().bytes.size() + scratch_.size() > staged_rows_detail::kStageBlockBytes) {
      blocks_.emplace_back().bytes.reserve(std::max(staged_rows_detail::kStageBlockBytes, scratch_.size()));
    }
    std::string& bytes = blocks_.back().bytes;
    const Slot slot{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(bytes.size())};
    bytes.append(scratch_);
    return slot;
  }

  Task<> stage(Block& block) {
    if (!tableReady_) {
      co_await db_.customStatement(staged_rows_detail::kCreateStage);
      tableReady_ = true;
    }
    block.id = staged_rows_detail::nextBlockId();
    const SqlArgs row{block.id, staged_rows_detail::toHex(block.bytes)};
    co_await db_.customStatement("INSERT INTO temp.pull_stage (id, bytes) VALUES (?, ?)", row);
    block.staged = true;
    std::string().swap(block.bytes);
  }

  AppDatabase& db_;
  std::vector<Block> blocks_;
  std::vector<Slot> slots_;
  std::string scratch_;
  std::string loaded_;
  std::size_t loadedBlock_ = kNone;
  bool tableReady_ = false;
};

}  // namespace qiro
