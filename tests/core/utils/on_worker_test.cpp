#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>

#include <functional>
#include <stdexcept>
#include <string>

#include "core/utils/on_worker.h"
#include "support/test_support.h"

namespace {

// Counts its copies: a decoded answer handed back from the pool must arrive
// by moves alone (a copy of a large one on the UI thread costs as much as
// decoding it).
struct CopyCounted {
  std::string text;
  int* copies = nullptr;
  CopyCounted() = default;
  CopyCounted(std::string t, int* c) : text(std::move(t)), copies(c) {}
  CopyCounted(const CopyCounted& other) : text(other.text), copies(other.copies) { ++*copies; }
  CopyCounted(CopyCounted&&) noexcept = default;
  CopyCounted& operator=(const CopyCounted& other) {
    text = other.text;
    copies = other.copies;
    ++*copies;
    return *this;
  }
  CopyCounted& operator=(CopyCounted&&) noexcept = default;
};

TEST(OnWorkerTest, HandsTheResultBackWithoutCopyingItAndRethrowsAFailure) {
  int copies = 0;
  const auto receive = [&copies]() -> qiro::Task<> {
    std::function<CopyCounted()> work = [&copies] { return CopyCounted("decoded", &copies); };
    const CopyCounted result = co_await qiro::onWorker(std::move(work));
    EXPECT_EQ(result.text, "decoded");
  };
  QCoro::waitFor(receive());
  EXPECT_EQ(copies, 0);

  std::string failure;
  const auto fail = [&failure]() -> qiro::Task<> {
    std::function<int()> failing = []() -> int { throw std::runtime_error("unreadable"); };
    try {
      co_await qiro::onWorker(std::move(failing));
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
  };
  QCoro::waitFor(fail());
  EXPECT_EQ(failure, "unreadable");
}

}  // namespace
