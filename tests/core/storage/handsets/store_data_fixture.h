#pragma once
// A database at a fixed fake time, with short ways to write fixture rows and
// read back single columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/storage/database/database_fixture.h"
#include "core/utils/clock.h"
#include "core/utils/json.h"

namespace qiro::test {

class StoreDataTest : public DatabaseTest {
 protected:
  static constexpr std::int64_t kNow = 1'750'000'000'123;  // epoch ms of the fake clock

  void exec(const std::string& sql, SqlArgs args = {}) { await(db().customStatement(sql, std::move(args))); }

  // The first column of every row, as text ("NULL" for null).
  std::vector<std::string> column(const std::string& sql, SqlArgs args = {}) {
    std::vector<std::string> out;
    for (const auto& r : await(db().customSelect(sql, std::move(args)))) {
      out.push_back(r.values().at(0).toText().value_or("NULL"));
    }
    return out;
  }
  // The first column of the first row ("" when there is none).
  std::string cell(const std::string& sql, SqlArgs args = {}) {
    const auto all = column(sql, std::move(args));
    return all.empty() ? "" : all.front();
  }
  std::int64_t count(const std::string& table, const std::string& where = "1") {
    return std::stoll(cell("SELECT COUNT(*) FROM " + table + " WHERE " + where));
  }

  FakeClock fake{TimePoint{std::chrono::milliseconds{kNow}}};
  ScopedClock scopedClock{fake};
};

inline Json parsed(const char* text) { return Json::parse(text); }
inline std::vector<Json> records(const char* jsonArray) {
  std::vector<Json> out;
  for (const auto& r : Json::parse(jsonArray)) out.push_back(r);
  return out;
}

}  // namespace qiro::test
