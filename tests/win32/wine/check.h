#pragma once
// A small check harness for the programs that run under Wine: each CHECK
// counts, a failed one prints where and why, and Summary() prints the closing
// "N passed, N failed" line and gives the exit code.
#include <cstdio>
#include <string>

namespace wine_check {

inline int g_passed = 0;
inline int g_failed = 0;
inline const char* g_case = "";

inline void Case(const char* name) {
  g_case = name;
  std::printf("[case] %s\n", name);
  std::fflush(stdout);
}

inline bool Check(bool ok, const char* expression, const std::string& detail, const char* file, int line) {
  if (ok) {
    ++g_passed;
  } else {
    ++g_failed;
    std::printf("FAIL [%s] %s:%d: %s %s\n", g_case, file, line, expression, detail.c_str());
    std::fflush(stdout);
  }
  return ok;
}

inline int Summary() {
  std::printf("%d passed, %d failed\n", g_passed, g_failed);
  return g_failed == 0 ? 0 : 1;
}

}  // namespace wine_check

#define CHECK(cond) ::wine_check::Check((cond), #cond, std::string(), __FILE__, __LINE__)
#define CHECK_MSG(cond, detail) ::wine_check::Check((cond), #cond, (detail), __FILE__, __LINE__)
#define CHECK_EQ(a, b)                                                                                     \
  ::wine_check::Check((a) == (b), #a " == " #b,                                                           \
                      "(" + ::wine_check::Show(a) + " vs " + ::wine_check::Show(b) + ")", __FILE__, __LINE__)

namespace wine_check {
inline std::string Show(const std::string& s) { return "\"" + s + "\""; }
inline std::string Show(const char* s) { return Show(std::string(s)); }
template <class T>
std::string Show(const T& v) {
  return std::to_string(v);
}
}  // namespace wine_check
