#pragma once
// SQL text joined at compile time from string literals and named constants
// (table names, vocabulary literals), so that a misspelt table or status name
// fails the build instead of a statement at run time:
//
//   constexpr auto kCount = QIRO_SQL("SELECT COUNT(*) AS n FROM ", table::kSyncQueue,
//                                    " WHERE status = ", sql(QueueStatus::Pending));
//   co_await db.customSelect(std::string(kCount), args);
//
// Only constant pieces can be joined; values a caller supplies are bound.
#include <cstddef>
#include <string>
#include <string_view>

namespace qiro::db {

template <std::size_t N>
class SqlText {
 public:
  template <class... Parts>
  consteval explicit SqlText(const Parts&... parts) {
    std::size_t at = 0;
    (append(std::string_view(parts), at), ...);
  }
  constexpr std::string_view view() const { return {text_, N}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }

 private:
  consteval void append(std::string_view part, std::size_t& at) {
    for (const char c : part) text_[at++] = c;
  }
  char text_[N + 1]{};
};

template <class... Parts>
consteval std::size_t joinedLength(const Parts&... parts) {
  return (std::string_view(parts).size() + ... + 0);
}

}  // namespace qiro::db

#define QIRO_SQL(...) (::qiro::db::SqlText<::qiro::db::joinedLength(__VA_ARGS__)>(__VA_ARGS__))
