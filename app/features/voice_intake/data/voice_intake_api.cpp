/*
 * Sends a recording to be interpreted and turns the answer into a draft with fresh ids. The answer
 * is read in two degrees of strictness: interpret() insists on the `data` and `draft` objects and
 * fails without them, while parseDraft() and the small readers under it treat a bad field as
 * absent, so one odd value does not cost the whole draft. The readers take the pointer that
 * member() returns and accept null, which lets lineOf() chain them without checks of its own.
 */
#include "features/voice_intake/data/voice_intake_api.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "core/network/api_client.h"
#include "core/network/api_path.h"

namespace qiro {
namespace voice_intake_api_detail {

constexpr std::string_view kFailedMessage = "Could not interpret the recording";

std::string newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// Gives null for a missing key, a JSON null and a parent that is not an object, so callers have
// one case to handle. The pointer leads into `object` and is good only while that object lives
// unchanged.
const Json* member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// The value as text: a string as it is, anything else as its JSON text.
std::string textForm(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::string trimmedText(const std::string& text) { return QString::fromStdString(text).trimmed().toStdString(); }

// Text that is blank or spells "null" counts as absent: " null " gives nothing, while the number
// 12 gives "12".
std::optional<std::string> readText(const Json* value) {
  if (!value) return std::nullopt;
  std::string text = trimmedText(textForm(*value));
  if (text.empty() || text == "null") return std::nullopt;
  return text;
}

std::optional<double> numberOf(const Json& value) {
  if (value.is_number()) return value.get<double>();
  bool ok = false;
  const double n = QString::fromStdString(textForm(value)).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(n)) return std::nullopt;
  return n;
}

// Reads a whole number of at least `least`, without rounding: 12, 12.0 and "12" all give 12, and
// 2.5 gives nothing. A 0 is absent when `least` is 1 and kept when it is 0.
std::optional<std::int64_t> wholeAtLeast(const Json* value, std::int64_t least) {
  if (!value) return std::nullopt;
  if (value->is_number_integer()) {
    // An unsigned value above the signed maximum would turn negative in the conversion below, so
    // it is refused first.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max()) {
      return std::nullopt;
    }
    const auto n = value->get<std::int64_t>();
    return n >= least ? std::optional(n) : std::nullopt;
  }
  const auto n = numberOf(*value);
  // The upper bound lies just under 2^63 (about 9.223e18), which keeps the cast to a 64-bit
  // integer within range.
  if (!n || std::trunc(*n) != *n || *n < static_cast<double>(least) || *n >= 9.2e18) return std::nullopt;
  return static_cast<std::int64_t>(*n);
}

double confidenceOf(const Json* value) {
  const auto n = value ? numberOf(*value) : std::nullopt;
  // NaN has to be caught before the clamp, since it compares false with both bounds and would pass
  // through. Otherwise 1.7 becomes 1 and -0.2 becomes 0.
  if (!n || std::isnan(*n)) return 0;
  return std::clamp(*n, 0.0, 1.0);
}

std::map<std::string, std::string> attributesOf(const Json* value) {
  std::map<std::string, std::string> out;
  if (!value || !value->is_array()) return out;
  for (const auto& element : *value) {
    if (!element.is_object()) continue;
    auto key = readText(member(element, "key"));
    auto text = readText(member(element, "value"));
    // An entry needs both a key and a value to count, and a repeated key keeps the last value. An
    // entry with key "size" and value 40 is stored as "size" with the text "40".
    if (key && text) out[*key] = std::move(*text);
  }
  return out;
}

std::optional<VoiceLine> lineOf(const Json& object) {
  const Json* name = member(object, "product_name");
  VoiceLine line;
  line.productName = name ? trimmedText(textForm(*name)) : std::string();
  // The name is the one required field; it is checked before an id is made or anything else is
  // read.
  if (line.productName.empty()) return std::nullopt;
  line.id = newId();
  if (const Json* raw = member(object, "raw_phrase")) line.rawPhrase = textForm(*raw);
  line.brandHint = readText(member(object, "brand_hint"));
  line.purchaseUnit = readText(member(object, "purchase_unit"));
  line.sellingUnit = readText(member(object, "selling_unit"));
  line.category = readText(member(object, "category"));
  // Without an intent in the answer the line keeps the default that VoiceLine starts with.
  if (const Json* intent = member(object, "intent")) {
    line.intent = voiceIntentFromCode(textForm(*intent));
  }
  // Quantities start at 1, so a 0 is treated as not heard; the amounts below start at 0, so a
  // price of 0 is kept.
  line.purchaseQuantity = wholeAtLeast(member(object, "purchase_quantity"), 1);
  line.unitsPerPurchaseUnit = wholeAtLeast(member(object, "units_per_purchase_unit"), 1);
  line.countedUnits = wholeAtLeast(member(object, "counted_units"), 1);
  line.purchaseUnitCostXaf = wholeAtLeast(member(object, "purchase_unit_cost_xaf"), 0);
  line.sellingUnitPriceXaf = wholeAtLeast(member(object, "selling_unit_price_xaf"), 0);
  line.heardAmountXaf = wholeAtLeast(member(object, "heard_amount_xaf"), 0);
  line.confidence = confidenceOf(member(object, "confidence"));
  line.attributes = attributesOf(member(object, "attributes"));
  return line;
}

}  // namespace voice_intake_api_detail

Error voiceIntakeFailed() {
  return Error{ErrorKind::Permanent, std::string(voice_intake_api_detail::kFailedMessage), std::nullopt};
}

// Compares the whole error, so the message text is part of what identifies it. Another error of
// the same kind does not match.
bool isVoiceIntakeFailed(const Error& error) { return error == voiceIntakeFailed(); }

// Each call makes new ids, so reading the same answer twice gives two separate drafts. Lines and
// spans keep the answer's order.
VoiceDraft VoiceIntakeApi::parseDraft(const Json& draft, std::string storeId) {
  namespace d = voice_intake_api_detail;
  VoiceDraft out;
  out.id = d::newId();
  out.storeId = std::move(storeId);
  if (const Json* transcript = d::member(draft, "transcript")) out.transcript = d::textForm(*transcript);
  if (const Json* language = d::member(draft, "language")) out.language = d::textForm(*language);
  if (const Json* lines = d::member(draft, "lines"); lines && lines->is_array()) {
    for (const auto& element : *lines) {
      if (!element.is_object()) continue;
      if (auto line = d::lineOf(element)) out.lines.push_back(std::move(*line));
    }
  }
  if (const Json* spans = d::member(draft, "unparsed_spans"); spans && spans->is_array()) {
    for (const auto& span : *spans) out.unparsedSpans.push_back(d::textForm(span));
  }
  out.recordedAt = clock().now();
  return out;
}

// The parameters are taken by value so that the coroutine owns them while it is suspended.
Task<Result<VoiceDraft>> VoiceIntakeApi::interpret(std::filesystem::path audio, Json catalogue,
                                                   std::string mimeType, int seconds, std::string storeId) {
  if (storeId.empty()) co_return fail(ErrorKind::InvalidInput, "No store chosen for the recording");
  QFile file(QString::fromStdString(audio.string()));
  if (!file.open(QIODevice::ReadOnly)) {
    co_return fail(ErrorKind::NotFound, "Cannot read the recording: " + file.errorString().toStdString());
  }
  const QByteArray bytes = file.readAll();
  file.close();

  Json body = Json::object();
  // The file is held in memory whole, and Base64 adds about a third: 3,000,000 bytes become
  // 4,000,000 characters.
  body["audioBase64"] = bytes.toBase64().toStdString();
  body["mimeType"] = std::move(mimeType);
  body["seconds"] = seconds;
  // Anything but an array is replaced by an empty one, so the request carries `categories` as an
  // array in every case.
  body["categories"] = catalogue.is_array() ? std::move(catalogue) : Json::array();
  RequestBody payload = std::move(body);
  // storeId is not moved here because parseDraft() needs it after the answer.
  std::string path = apiPath({"stores", storeId, "voice-intake"});
  try {
    const HttpResult result = co_await api_.http().post(std::move(path), std::move(payload));
    if (!result) co_return fail(voiceIntakeFailed());
    // Both pointers lead into `result`, which therefore has to stay alive until the draft is read.
    const Json* data = voice_intake_api_detail::member(result->data, "data");
    const Json* draft = data ? voice_intake_api_detail::member(*data, "draft") : nullptr;
    // An empty draft object passes this check and gives a successful draft without lines.
    if (!data || !data->is_object() || !draft || !draft->is_object()) co_return fail(voiceIntakeFailed());
    co_return parseDraft(*draft, storeId);
  } catch (const std::exception&) {
    co_return fail(voiceIntakeFailed());
  }
}

}  // namespace qiro
