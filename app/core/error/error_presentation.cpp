/*
 * Turns a caught error into a short text for the user and a report for the developers. An amount
 * out of bounds is answered first and is not reported; other errors go to the crash reporter
 * before their text is chosen by the code that apiExceptionOf finds.
 */
#include "core/error/error_presentation.h"

#include "core/error/api_exception.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/money_bound.h"
#include "core/utils/money_input.h"

namespace qiro {
namespace {

constexpr BilingualText kNoInternet{"No internet connection", "Pas de connexion internet"};
constexpr BilingualText kSomethingWentWrong{"Something went wrong", "Une erreur est survenue"};

// Null is answered before the rethrow, which requires a real exception.
std::string describe(const std::exception_ptr& error) {
  if (!error) return "null";
  try {
    std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

bool isAmountOutOfBounds(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const money::AmountOutOfBounds&) {
    return true;
  } catch (...) {
  }
  return false;
}

}  // namespace

void reportNonFatal(const std::exception_ptr& error, const std::optional<std::string>& stack,
                    const std::optional<std::string>& reason) {
  // Looked up on each call, so a scoped reporter takes effect at once.
  CrashReporter* reporter = ServiceRegistry::current().find<CrashReporter>();
  if (reporter == nullptr) return;
  reporter->recordNonFatal(describe(error), stack, reason);
}

// friendlyError relies on this swallowing everything: a reporter that throws must not cost the
// user the text.
void logErrorPrivately(const std::exception_ptr& error) noexcept {
  try {
    reportNonFatal(error);
  } catch (...) {
  }
}

std::string amountTooLargeText(Language language) { return amountBeyondBoundText(language); }

std::string friendlyError(const std::exception_ptr& error, Language language) {
  if (isAmountOutOfBounds(error)) return amountTooLargeText(language);
  logErrorPrivately(error);
  const std::optional<ApiException> api = apiExceptionOf(error);
  // The codes are those fromDioError gives to time-outs and connection failures, so raw HTTP
  // failures and ready-made ApiExceptions are handled alike.
  if (api && (api->code() == "TIMEOUT" || api->code() == "CONNECTION_ERROR")) {
    return inLanguage(language, kNoInternet.english, kNoInternet.french);
  }
  const BilingualText& tryAgain = bootstrap_texts::tryAgain;
  return std::string(inLanguage(language, kSomethingWentWrong.english, kSomethingWentWrong.french)) + ". " +
         inLanguage(language, tryAgain.english, tryAgain.french);
}

}  // namespace qiro
