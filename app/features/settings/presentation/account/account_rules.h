#pragma once
// What the account screens decide away from their views: the profile's
// checks and request body, the PIN field's cleaning, and the readings of
// the backend's answers (the PIN check's verdict, the error code of a
// refusal and the text each screen shows for it). Plain values in, text
// keys of the account table out.
#include <optional>
#include <string>
#include <string_view>

#include "core/network/http_request.h"
#include "core/utils/json.h"

namespace qiro::settings {

// `text` without white space at either end.
std::string accountTrimmed(std::string_view text);

// ---- edit profile ----

// The text key of the first problem of the trimmed values, or empty: a name
// of fewer than 2 characters, then an e-mail that is not empty and does not
// match ^[^@\s]+@[^@\s]+\.[^@\s]+$.
std::string_view profileProblem(std::string_view fullName, std::string_view email);
// {fullName, email}: both trimmed, the e-mail null when empty (the key is
// always there).
Json profileBody(std::string_view fullName, std::string_view email);
// The answer's data.user when it is an object.
std::optional<Json> updatedUserOf(const Json& answer);
// "accountProfileRefused" when the failure's body is an object with an
// `error` object, else "accountProfileFailed".
std::string_view profileFailureKey(const HttpFailure& failure);

// ---- PINs ----

// Only the digits 0-9 of `text`, at most the first 4.
std::string sanitizePin(std::string_view text);

enum class PinVerdict { correct, wrong, unknown };
// data.valid as a boolean: true correct, false wrong; any other answer and
// any failure unknown.
PinVerdict pinVerdictOf(const HttpResult& result);

// The upper-cased `error.code` of a failure whose body is an object with an
// `error` object ("" when that object has no text code); nothing when there
// is no such object.
std::optional<std::string> refusalCode(const HttpFailure& failure);
// A refusal with the code WRONG_CURRENT_PIN (any letter case).
bool wasWrongCurrentPin(const HttpFailure& failure);
// The text key of a failed PIN change: the three known codes, another (or
// no) code of an `error` object, or any other failure.
std::string_view changePinFailureKey(const HttpFailure& failure);

}  // namespace qiro::settings
