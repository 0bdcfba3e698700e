#pragma once
// How a caught error reaches the user (one short bilingual text) and the
// developers (the crash reporter, which the desktop does not initialise).
#include <exception>
#include <optional>
#include <string>

#include "core/di/service_registry.h"
#include "core/utils/language.h"

namespace qiro {

class CrashReporter {
 public:
  virtual ~CrashReporter() = default;
  // Records a non-fatal error. Without a stack the reporter takes the
  // current one itself.
  virtual void recordNonFatal(const std::string& error, const std::optional<std::string>& stack,
                              const std::optional<std::string>& reason) = 0;
};

// The crash reporter is a service of the registry; the desktop provides
// none. A reporter put in force while the guard lives (tests):
using ScopedCrashReporter = ScopedService<CrashReporter>;

// Hands the error to the current registry's crash reporter as non-fatal;
// does nothing when there is none.
void reportNonFatal(const std::exception_ptr& error, const std::optional<std::string>& stack = std::nullopt,
                    const std::optional<std::string>& reason = std::nullopt);

// reportNonFatal without a stack; never fails.
void logErrorPrivately(const std::exception_ptr& error) noexcept;

// The text a screen shows for any caught error: "No internet connection" for
// time-outs and connection failures, otherwise the generic text. The error's
// own message is never shown.
// AmountOutOfBounds (core/utils/money_bound.h) gives amountTooLargeText.
std::string friendlyError(const std::exception_ptr& error, Language language);

// What a screen says when it refuses an amount beyond money::kMaxAmount.
std::string amountTooLargeText(Language language);

}  // namespace qiro
