/*
 * Turns typed text and backend answers into plain values or text keys, without holding any screen
 * state. Answers are tested for shape level by level, so an odd one gives nothing, an unknown
 * verdict or a general text key instead of a JSON exception. errorObjectOf separates a refusal,
 * which carries an `error` object, from every other failure, and both failure-key functions rest
 * on that difference.
 */
#include "features/settings/presentation/account/account_rules.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cctype>

namespace qiro::settings {

namespace account_rules_detail {

// The pointer leads into the failure's own response body, so it must not be used after `failure`
// is gone.
const Json* errorObjectOf(const HttpFailure& failure) {
  const auto& response = failure.response();
  if (!response || !response->body.is_object()) return nullptr;
  const auto it = response->body.find("error");
  if (it == response->body.end() || !it->is_object()) return nullptr;
  return &*it;
}

}  // namespace account_rules_detail

std::string accountTrimmed(std::string_view text) {
  // Unicode white space too, as the text fields may hold it.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed().toStdString();
}

std::string_view profileProblem(std::string_view fullName, std::string_view email) {
  // Counts UTF-16 units, not bytes: "é" takes two bytes in UTF-8 but has size 1 here, so it is too
  // short. Nothing is trimmed in this function, so untrimmed spaces would count as characters.
  if (QString::fromUtf8(fullName.data(), static_cast<qsizetype>(fullName.size())).size() < 2) {
    return "accountNameRequired";
  }
  static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
  if (!email.empty() &&
      !pattern.match(QString::fromUtf8(email.data(), static_cast<qsizetype>(email.size()))).hasMatch()) {
    return "accountEmailInvalid";
  }
  return {};
}

Json profileBody(std::string_view fullName, std::string_view email) {
  const std::string name = accountTrimmed(fullName);
  const std::string mail = accountTrimmed(email);
  Json body = Json::object();
  body["fullName"] = name;
  body["email"] = mail.empty() ? Json(nullptr) : Json(mail);
  return body;
}

std::optional<Json> updatedUserOf(const Json& answer) {
  if (!answer.is_object()) return std::nullopt;
  const auto data = answer.find("data");
  if (data == answer.end() || !data->is_object()) return std::nullopt;
  const auto user = data->find("user");
  if (user == data->end() || !user->is_object()) return std::nullopt;
  return *user;
}

std::string_view profileFailureKey(const HttpFailure& failure) {
  return account_rules_detail::errorObjectOf(failure) ? "accountProfileRefused" : "accountProfileFailed";
}

std::string sanitizePin(std::string_view text) {
  std::string digits;
  for (const char ch : text) {
    if (ch >= '0' && ch <= '9') digits.push_back(ch);
    // Tested after every character, so "12a345" gives "1234" and the 5 is never read.
    if (digits.size() == 4) break;
  }
  return digits;
}

PinVerdict pinVerdictOf(const HttpResult& result) {
  // A failed call must not read as a wrong PIN, because callers count or refuse a wrong one.
  if (!result || !result->data.is_object()) return PinVerdict::unknown;
  const auto data = result->data.find("data");
  if (data == result->data.end() || !data->is_object()) return PinVerdict::unknown;
  const auto valid = data->find("valid");
  if (valid == data->end() || !valid->is_boolean()) return PinVerdict::unknown;
  return valid->get<bool>() ? PinVerdict::correct : PinVerdict::wrong;
}

std::optional<std::string> refusalCode(const HttpFailure& failure) {
  const Json* error = account_rules_detail::errorObjectOf(failure);
  if (!error) return std::nullopt;
  const auto code = error->find("code");
  // Empty text rather than nullopt: changePinFailureKey must still see a refusal here and choose
  // accountPinRefused.
  if (code == error->end() || !code->is_string()) return std::string();
  std::string upper = code->get<std::string>();
  // The unsigned char parameter matters: std::toupper is undefined for negative values other than
  // EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  return upper;
}

// An empty optional is unequal to the text, so a failure without an `error` object gives false.
bool wasWrongCurrentPin(const HttpFailure& failure) { return refusalCode(failure) == "WRONG_CURRENT_PIN"; }

std::string_view changePinFailureKey(const HttpFailure& failure) {
  const auto code = refusalCode(failure);
  if (!code) return "accountPinFailed";
  if (*code == "WRONG_CURRENT_PIN") return "accountCurrentPinWrong";
  if (*code == "PIN_REUSE_NOT_ALLOWED") return "accountNewPinSame";
  if (*code == "INVALID_PIN_FORMAT") return "accountPinFormat";
  return "accountPinRefused";
}

}  // namespace qiro::settings
