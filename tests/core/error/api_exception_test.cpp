/*
 * Checks how a failed HTTP request becomes an ApiException and which sentence the user then reads.
 * The raw body goes through answered, which decodes it into an HttpFailure; fromDioError takes the
 * code, message, status and counters from that, and safeMessage turns the result into a text for
 * display. Both steps can pick words in the device language, so the fixture's speak has to run
 * before the call whose text is checked. The tables hold one row per rule, and SCOPED_TRACE names
 * the row that fails.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/error/api_exception.h"
#include "core/network/http_request.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/errors.h"

namespace qiro {
namespace {

// Fixes the device language for one test.
class ApiExceptionTest : public ::testing::Test {
 protected:
  // The old guard goes before the new one is made, so two never stand at once when a test switches
  // language. The lambda holds its own copy of the flag, because it is called after this function
  // has returned.
  void speak(bool french) {
    language_.reset();
    language_.emplace(LanguageSources{[french]() -> std::optional<std::string> { return french ? "fr_FR" : "en"; },
                                      [] { return std::string("en"); }});
  }
  // Empty until speak is called. It is a member so that the chosen language lasts beyond that
  // call, up to the end of the test; GoogleTest builds a new fixture for each one.
  std::optional<ScopedLanguageSources> language_;
};

// A refused request whose body is decoded as the client decodes it: JSON,
// else the text itself, null when empty.
HttpFailure answered(int status, std::string_view body) {
  // The length is passed along with the pointer, so the bytes are taken as they are and need no
  // terminating NUL. The text built from the status, such as "Http status error [400]", is what
  // the exception falls back on when the body holds no usable envelope.
  return HttpFailure(HttpFailureKind::badResponse, "/sales",
                     HttpResponse{status, decodeBody(QByteArray(body.data(), qsizetype(body.size())))},
                     "Http status error [" + std::to_string(status) + "]");
}

// An answer about the session gets our own sentence in place of the server's text, while the code
// is kept as sent. Either the code or the wording can mark such an answer, in mixed capitals too.
// When "error" is bare text the rule is narrower: "Invalid Token" counts, "token has expired" does
// not.
TEST_F(ApiExceptionTest, ReadsTheServerEnvelope) {
  speak(false);
  struct Case {
    const char* name;
    int status;
    const char* body;
    const char* code;
    const char* message;
    // Rows that leave the two counters out get nullopt from aggregate initialization, so they also
    // check that no counter is made up. The "locked" row has to write nullopt here to reach the 15
    // that follows.
    std::optional<std::int64_t> attemptsRemaining;
    std::optional<std::int64_t> lockedMinutes;
  };
  const Case cases[] = {
      {"stock", 400, R"({"error": {"code": "INSUFFICIENT_STOCK", "message": "Only 2 left"}})", "INSUFFICIENT_STOCK",
       "Only 2 left"},
      {"token code", 401, R"({"error": {"code": "token_expired", "message": "jwt expired"}})", "token_expired",
       "Session expired. Please sign in again."},
      {"authorization header without code", 401, R"({"error": {"message": "Missing AUTHORIZATION Header"}})",
       "SERVER_ERROR", "Session expired. Please sign in again."},
      {"token has expired", 401, R"({"error": {"code": "X", "message": "Token has expired"}})", "X",
       "Session expired. Please sign in again."},
      {"no message", 500, R"({"error": {"code": "BOOM"}})", "BOOM", "An unexpected error occurred"},
      {"wrong pin", 401, R"({"error": {"code": "WRONG_PIN", "message": "Wrong PIN", "attemptsRemaining": 2}})",
       "WRONG_PIN", "Wrong PIN", 2},
      {"locked", 423, R"({"error": {"code": "ACCOUNT_LOCKED", "message": "Locked", "lockedMinutes": 15}})",
       "ACCOUNT_LOCKED", "Locked", std::nullopt, 15},
      {"bare text", 400, R"({"error": "Bad things"})", "SERVER_ERROR", "Bad things"},
      {"bare text invalid token", 401, R"({"error": "Invalid Token"})", "SERVER_ERROR",
       "Session expired. Please sign in again."},
      {"bare text token has expired is not a token test", 401, R"({"error": "token has expired"})", "SERVER_ERROR",
       "token has expired"},
      {"malformed members read as absent", 400, R"({"error": {"code": 12, "message": ["x"]}})", "SERVER_ERROR",
       "An unexpected error occurred"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ApiException e = ApiException::fromDioError(answered(c.status, c.body));
    EXPECT_EQ(e.code(), c.code);
    EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(e.statusCode(), c.status);
    EXPECT_EQ(e.attemptsRemaining(), c.attemptsRemaining);
    EXPECT_EQ(e.lockedMinutes(), c.lockedMinutes);
  }
}

// Bodies no server of ours sends: each still gives an error value, from the
// envelope's readable members or from the failure itself.
TEST_F(ApiExceptionTest, MalformedBodiesGiveAnErrorValue) {
  speak(false);
  struct Case {
    const char* name;
    // A std::string, since the row of nested brackets is put together at run time.
    std::string body;
    const char* code;
    // Compared as a std::string so that the row with a NUL is checked over its three bytes; a
    // plain C string would end after the "a".
    std::string message;
    std::optional<std::int64_t> attemptsRemaining;
  };
  // The two fallbacks tell how far the reading got. The failure's own text appears when no
  // envelope could be read, the general sentence when "error" is an object but has no usable
  // message.
  const char* const failed = "Http status error [400]";
  const char* const unexpected = "An unexpected error occurred";
  // The numeric rows differ in how much is lost. 1.5 and 18446744073709551615, which is above the
  // signed 64-bit maximum of 9223372036854775807, cost only the counter; code and message survive.
  // 1e400 is beyond what a double can hold and makes the whole body unreadable, so even WRONG_PIN
  // gives way to SERVER_ERROR.
  const Case cases[] = {
      {"empty", "", "SERVER_ERROR", failed},
      {"a page of HTML", "<html><body>502 Bad Gateway</body></html>", "SERVER_ERROR", failed},
      {"cut short", R"({"error": {"code": "WRONG_PIN", "message": "Wro)", "SERVER_ERROR", failed},
      {"not UTF-8", "{\"error\": {\"code\": \"\xFF\xFE\", \"message\": \"x\"}}", "SERVER_ERROR", failed},
      {"nested past the limit", std::string(5000, '[') + std::string(5000, ']'), "SERVER_ERROR", failed},
      {"a bare list", R"([{"error": {"code": "X"}}])", "SERVER_ERROR", failed},
      {"error null", R"({"error": null})", "SERVER_ERROR", failed},
      {"error a list", R"({"error": ["X", "m"]})", "SERVER_ERROR", failed},
      {"error a number", R"({"error": 42})", "SERVER_ERROR", failed},
      {"members null", R"({"error": {"code": null, "message": null}})", "SERVER_ERROR", unexpected},
      {"a NUL in the message", R"({"error": {"code": "X", "message": "a\u0000b"}})", "X", std::string("a\0b", 3)},
      {"attempts a fraction", R"({"error": {"code": "WRONG_PIN", "message": "m", "attemptsRemaining": 1.5}})",
       "WRONG_PIN", "m"},
      {"a number past the largest real",
       R"({"error": {"code": "WRONG_PIN", "message": "m", "attemptsRemaining": 1e400}})", "SERVER_ERROR", failed},
      {"attempts past a signed 64-bit number",
       R"({"error": {"code": "WRONG_PIN", "message": "m", "attemptsRemaining": 18446744073709551615}})", "WRONG_PIN",
       "m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ApiException e = ApiException::fromDioError(answered(400, c.body));
    EXPECT_EQ(e.code(), c.code);
    EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(e.statusCode(), 400);
    EXPECT_EQ(e.attemptsRemaining(), c.attemptsRemaining);
  }
}

// With no envelope the kind of failure decides. The three timeouts share one code and text, a
// connection error has its own, and the rest become SERVER_ERROR with the failure's own message,
// or the general sentence if it has none. The status stays empty when there was no response.
TEST_F(ApiExceptionTest, ClassifiesFailuresWithoutAnEnvelope) {
  struct Case {
    const char* name;
    bool french;
    HttpFailure failure;
    const char* code;
    const char* message;
    std::optional<int> status;
  };
  const Case cases[] = {
      {"connect timeout", false, HttpFailure(HttpFailureKind::connectionTimeout, "/x"), "TIMEOUT",
       "Request timed out. Please check your connection.", std::nullopt},
      {"receive timeout fr", true, HttpFailure(HttpFailureKind::receiveTimeout, "/x"), "TIMEOUT",
       "Délai dépassé. Veuillez vérifier votre connexion.", std::nullopt},
      {"send timeout", false, HttpFailure(HttpFailureKind::sendTimeout, "/x"), "TIMEOUT",
       "Request timed out. Please check your connection.", std::nullopt},
      {"connection error", false, HttpFailure(HttpFailureKind::connectionError, "/x"), "CONNECTION_ERROR",
       "Unable to reach the server. Check your internet connection.", std::nullopt},
      {"500 with empty body", false,
       HttpFailure(HttpFailureKind::badResponse, "/x", HttpResponse{500, nullptr}, "status 500"), "SERVER_ERROR",
       "status 500", 500},
      {"500 with a text body", false,
       HttpFailure(HttpFailureKind::badResponse, "/x", HttpResponse{502, "Bad Gateway"}, "status 502"),
       "SERVER_ERROR", "status 502", 502},
      {"cancelled without message", false, HttpFailure(HttpFailureKind::cancelled, "/x"), "SERVER_ERROR",
       "An unexpected error occurred", std::nullopt},
      {"bad certificate fr", true, HttpFailure(HttpFailureKind::badCertificate, "/x"), "SERVER_ERROR",
       "Une erreur inattendue s'est produite", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before the conversion: fromDioError writes the message in the language of that
    // moment and the exception keeps it as plain text.
    speak(c.french);
    const ApiException e = ApiException::fromDioError(c.failure);
    EXPECT_EQ(e.code(), c.code);
    EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(e.statusCode(), c.status);
  }
}

// Unlike the stored message, the safe one is chosen when it is asked for, so one exception can be
// read in both languages.
TEST_F(ApiExceptionTest, SafeMessageChoosesByCode) {
  struct Case {
    std::string code;
    std::string message;
    std::optional<int> status;
    const char* english;
    const char* french;
  };
  // The PIN, lock and unknown-user codes show the server's message, trimmed, and the general
  // sentence if only spaces remain. Other known codes have a fixed text, so "Only 2 left" is
  // dropped for INSUFFICIENT_STOCK. Codes are matched with their case: NOT_FOUND is known,
  // not_found is not. An unknown code goes by status: none or 499 says the save failed, 500 gives
  // the general sentence.
  const Case cases[] = {
      {"WRONG_PIN", "  Wrong PIN, 2 tries left ", 401, "Wrong PIN, 2 tries left", "Wrong PIN, 2 tries left"},
      {"ACCOUNT_LOCKED", "Locked for 15 min", 423, "Locked for 15 min", "Locked for 15 min"},
      {"PIN_NOT_SET", "   ", 400, "Something went wrong.\nPlease try again.",
       "Une erreur s'est produite.\nVeuillez réessayer."},
      {"USER_NOT_FOUND", "No such user", 404, "No such user", "No such user"},
      {"TIMEOUT", "x", std::nullopt, "Request timed out. Please check your connection.",
       "Délai dépassé. Veuillez vérifier votre connexion."},
      {"CONNECTION_ERROR", "x", std::nullopt, "Unable to reach the server. Check your internet connection.",
       "Serveur injoignable. Vérifiez votre connexion internet."},
      {"UNAUTHORIZED", "x", 401, "Session expired. Please sign in again.", "Session expirée. Veuillez vous reconnecter."},
      {"token_expired", "x", 401, "Session expired. Please sign in again.", "Session expirée. Veuillez vous reconnecter."},
      {"missing_token", "x", 401, "Session expired. Please sign in again.", "Session expirée. Veuillez vous reconnecter."},
      {"invalid_token", "x", 401, "Session expired. Please sign in again.", "Session expirée. Veuillez vous reconnecter."},
      {"FORBIDDEN", "x", 403, "You do not have permission for that. Ask the shop owner.",
       "Vous n'avez pas la permission. Demandez au proprietaire."},
      {"NOT_FOUND", "x", 404, "That is no longer there.", "Cela n'existe plus."},
      {"RATE_LIMITED", "x", 429, "Too many attempts. Wait a moment and try again.",
       "Trop de tentatives. Attendez un instant et reessayez."},
      {"INSUFFICIENT_STOCK", "Only 2 left", 400, "There is not enough of that left in stock.",
       "Il ne reste pas assez de cet article en stock."},
      {"not_found", "x", 404, "That did not save. Try again.", "Cela n'a pas ete enregistre. Reessayez."},
      {"SERVER_ERROR", "x", std::nullopt, "That did not save. Try again.", "Cela n'a pas ete enregistre. Reessayez."},
      {"SERVER_ERROR", "x", 499, "That did not save. Try again.", "Cela n'a pas ete enregistre. Reessayez."},
      {"SERVER_ERROR", "x", 500, "Something went wrong.\nPlease try again.",
       "Une erreur s'est produite.\nVeuillez réessayer."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + " " + std::to_string(c.status.value_or(0)));
    // Made once, before either language is set. The English check passes the exception itself and
    // the French one an exception_ptr, so both ways in are covered.
    const ApiException e(c.code, c.message, c.status);
    speak(false);
    EXPECT_EQ(ApiException::safeMessage(e), c.english);
    speak(true);
    EXPECT_EQ(ApiException::safeMessage(std::make_exception_ptr(e)), c.french);
  }
}

TEST_F(ApiExceptionTest, SafeMessageConvertsHttpFailuresAndCoversOtherErrors) {
  speak(false);
  // The failure is converted first and then judged by its code, so this envelope needs no message.
  EXPECT_EQ(ApiException::safeMessage(answered(400, R"({"error": {"code": "INSUFFICIENT_STOCK"}})")),
            "There is not enough of that left in stock.");
  // The conversion does recognise a session problem here, but without a code in the body the
  // result carries SERVER_ERROR. The safe text follows code and status only, and 401 is below 500.
  EXPECT_EQ(ApiException::safeMessage(answered(401, R"({"error": {"message": "bad Authorization header"}})")),
            "That did not save. Try again.");
  // The body is the JSON value null, so there is no envelope and the status 500 alone decides.
  EXPECT_EQ(ApiException::safeMessage(answered(500, "null")), "Something went wrong.\nPlease try again.");
  speak(true);
  EXPECT_EQ(ApiException::safeMessage(answered(401, R"({"error": {"code": "token_expired"}})")),
            "Session expirée. Veuillez vous reconnecter.");
  // The last two matter most: 42 is not derived from std::exception, and a null exception_ptr must
  // not be rethrown, yet both have to give a text.
  const std::exception_ptr others[] = {std::make_exception_ptr(FormatError("bad date")),
                                       std::make_exception_ptr(std::logic_error("bad state")),
                                       std::make_exception_ptr(42), nullptr};
  for (const auto& error : others) {
    EXPECT_EQ(ApiException::safeMessage(error), "Une erreur s'est produite.\nVeuillez réessayer.");
  }
}

TEST(ApiExceptionTextTest, TextFormNamesCodeAndMessage) {
  const ApiException e("TIMEOUT", "Request timed out. Please check your connection.");
  EXPECT_EQ(e.toString(), "ApiException(TIMEOUT): Request timed out. Please check your connection.");
  EXPECT_STREQ(e.what(), e.toString().c_str());
}

}  // namespace
}  // namespace qiro
