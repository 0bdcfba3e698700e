// Voice stock intake: POST /stores/{id}/voice-intake reads a recording into
// a draft. There is no transcription here: the draft is a fixed one that
// fits the store ("Boutique Akwa": a phone and a charger; "Epicerie
// Bastos": cartons of Malta, sugar and a span it could not place; any other
// store: an empty draft), unless the admin path has set the next answer.
//
// The request is checked as a real interpreter would need it: `audioBase64`
// padded standard Base64 of WAV data (with "audio/wav") or MP4 data (with
// "audio/mp4"), `seconds` a whole number of at least 1, `categories` a list.
// Each accepted call is kept (mime type, seconds, audio size, categories),
// never the audio itself.
#include <QByteArray>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {

namespace voice_routes_detail {

// Kind under which interpretRecording saves each accepted call.
constexpr const char* kCalls = "voice_intake_calls";
// Meta key shared by interpretRecording and setNextVoiceDraft. It holds one draft as JSON text; an
// empty string means the same as an absent key, that no draft is set.
constexpr const char* kNextDraftKey = "voice_next_draft";

// Only the standard alphabet passes, so the URL-safe '-' and '_' are refused. '=' is not accepted
// here either, because the caller checks where it stands.
bool isBase64Char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The bytes of padded standard Base64 without line breaks, or nullopt.
std::optional<QByteArray> decodePaddedBase64(const std::string& text) {
  // Padded Base64 comes in groups of four, so a text of 6 characters cannot be complete.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      // With 8 characters, '=' at index 5 gives 5 + 2 < 8 and is refused, while indexes 6 and 7
      // pass.
      if (i + 2 < text.size()) return std::nullopt;  // only in the last two places
      // Once padding has begun, the next branch refuses everything but another '='. That catches
      // "AB=C", whose '=' stands in an allowed place.
      ++padding;
    } else if (padding > 0 || !isBase64Char(c)) {
      return std::nullopt;
    }
  }
  // By default Qt skips characters it cannot decode; with this option it reports an error instead
  // of returning fewer bytes.
  const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  return *decoded;
}

// Bytes 4 to 7 hold the RIFF size and are not compared, so only the two tags count. The length
// test covers the 12 bytes they span.
bool isWav(const QByteArray& bytes) { return bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE"; }
// An MP4 file opens with a 4-byte box size, so the tag starts at byte 4, not 0.
bool isMp4(const QByteArray& bytes) { return bytes.size() >= 12 && bytes.mid(4, 4) == "ftyp"; }

// Both inner pairs start with a string, so the braces build one object, such as {"key": "storage",
// "value": "128"}, and not a list of lists.
Json attribute(const char* key, const char* value) { return {{"key", key}, {"value", value}}; }

// The phone line counts two pieces but carries the single IMEI that was spoken. No buying cost was
// said, so purchase_unit_cost_xaf is left out of both lines rather than set to null.
Json akwaDraft() {
  return {{"transcript",
           "Deux Tecno Spark 10, 128 giga, écran rayé, IMEI 352910112345677, je les vends à 95 000. Et cinq "
           "chargeurs USB-C à 3 500."},
          {"language", "fr"},
          {"unparsed_spans", Json::array()},
          {"lines",
           Json::array({{{"raw_phrase", "Deux Tecno Spark 10, 128 giga, écran rayé, IMEI 352910112345677"},
                         {"product_name", "Tecno Spark 10"},
                         {"brand_hint", "Tecno"},
                         {"intent", "stock_in"},
                         {"category", "téléphone"},
                         {"attributes", Json::array({attribute("storage", "128"), attribute("cond_screen", "rayé"),
                                                     attribute("imei", "352910112345677")})},
                         {"purchase_quantity", 2},
                         {"selling_unit_price_xaf", 95000},
                         {"confidence", 0.88}},
                        {{"raw_phrase", "cinq chargeurs USB-C à 3 500"},
                         {"product_name", "Chargeur USB-C"},
                         {"intent", "new_product"},
                         {"category", "accessoires téléphone"},
                         {"attributes", Json::array()},
                         {"purchase_quantity", 5},
                         {"selling_unit_price_xaf", 3500},
                         {"confidence", 0.8}}})}};
}

// Malta's quantity and cost are per carton, its selling price per bottle: 12 cartons of 24 make
// 288 bottles, costing 9000 / 24 = 375 each and sold at 500. The sugar line has no carton keys, so
// 750 and 900 are both per packet. The phrase that could not be placed appears in unparsed_spans
// and makes no line.
Json bastosDraft() {
  return {{"transcript",
           "Douze cartons de Malta, vingt-quatre bouteilles chacun, neuf mille francs le carton, je vends la "
           "bouteille à cinq cents. Dix paquets de sucre à sept cent cinquante, vendus à neuf cents. Et puis le "
           "truc de tout à l'heure."},
          {"language", "fr"},
          {"unparsed_spans", Json::array({"le truc de tout à l'heure"})},
          {"lines",
           Json::array({{{"raw_phrase", "Douze cartons de Malta, vingt-quatre bouteilles chacun, neuf mille francs "
                                        "le carton, je vends la bouteille à cinq cents"},
                         {"product_name", "Malta"},
                         {"brand_hint", "Guinness"},
                         {"intent", "stock_in"},
                         {"category", "boissons"},
                         {"attributes", Json::array()},
                         {"purchase_unit", "carton"},
                         {"purchase_quantity", 12},
                         {"units_per_purchase_unit", 24},
                         {"selling_unit", "bouteille"},
                         {"purchase_unit_cost_xaf", 9000},
                         {"selling_unit_price_xaf", 500},
                         {"confidence", 0.93}},
                        {{"raw_phrase", "Dix paquets de sucre à sept cent cinquante, vendus à neuf cents"},
                         {"product_name", "Sucre 1 kg"},
                         {"intent", "new_product"},
                         {"category", "épicerie"},
                         {"attributes", Json::array()},
                         {"purchase_quantity", 10},
                         {"purchase_unit_cost_xaf", 750},
                         {"selling_unit_price_xaf", 900},
                         {"confidence", 0.81}}})}};
}

// Stores are matched by exact name, so a renamed demo store gets the empty draft. That draft has
// the same four top-level keys as the others, so the reply keeps one shape.
Json draftFor(const StoreRow& store) {
  if (store.name == demo::kFirstStoreName) return akwaDraft();
  if (store.name == demo::kSecondStoreName) return bastosDraft();
  return {{"transcript", ""}, {"language", "mixed"}, {"unparsed_spans", Json::array()}, {"lines", Json::array()}};
}

// The ApiError checks all come before the first write, so a request they refuse leaves no call
// record and does not use up a draft that was set.
Reply interpretRecording(Ctx& c) {
  const std::string storeId = c.param(0);
  requireStore(c, storeId);
  checkFields(c.body, {{"audioBase64", Kind::Text, Need::Required},
                       {"mimeType", Kind::Text, Need::Required},
                       {"seconds", Kind::Integer, Need::Required},
                       {"categories", Kind::Array, Need::Required}});
  const std::string mimeType = text(c.body, "mimeType");
  // The comparison is exact: "Audio/WAV" or a type with parameters after it is refused.
  if (mimeType != "audio/wav" && mimeType != "audio/mp4") {
    throw ApiError(400, "INVALID_FIELD", "mimeType must be audio/wav or audio/mp4", {{"field", "mimeType"}});
  }
  const auto audio = decodePaddedBase64(text(c.body, "audioBase64"));
  // The decoded value is read only after the test that it exists. The header must also agree with
  // the declared type, so MP4 bytes sent as "audio/wav" are refused.
  if (!audio || (mimeType == "audio/wav" ? !isWav(*audio) : !isMp4(*audio))) {
    throw ApiError(400, "INVALID_FIELD", "audioBase64 must be padded Base64 of " + mimeType + " data",
                   {{"field", "audioBase64"}});
  }
  const std::int64_t seconds = integer(c.body, "seconds");
  if (seconds < 1) throw ApiError(400, "INVALID_FIELD", "seconds must be at least 1", {{"field", "seconds"}});

  // audioBytes counts decoded bytes, not Base64 characters: a text of 20 characters ending in "=="
  // gives 13.
  Record call{kCalls, newUuid(), storeId,
              {{"mimeType", mimeType},
               {"seconds", seconds},
               {"audioBytes", audio->size()},
               {"categories", c.body["categories"]},
               {"userId", c.caller().id}}};
  c.state.saveRecord(call);

  Json draft;
  if (const auto next = c.state.meta(kNextDraftKey); next && !next->empty()) {
    draft = Json::parse(*next);
    // A set draft answers one call, and the next falls back to draftFor. Clearing comes after
    // parsing, so a text that fails to parse stays stored.
    c.state.setMeta(kNextDraftKey, "");
  } else {
    draft = draftFor(*c.state.store(storeId));
  }
  return ok({{"draft", std::move(draft)}});
}

constexpr Route kVoiceRoutes[] = {
    {"POST", "/stores/{}/voice-intake", Access::Store, interpretRecording},
};

}  // namespace voice_routes_detail

// The span points into a constexpr array with static storage, so it stays valid after the return.
std::span<const Route> voiceRoutes() { return voice_routes_detail::kVoiceRoutes; }

// Any method other than DELETE sets the draft. There is a single slot, not a queue.
Json setNextVoiceDraft(State& state, const std::string& method, const Json& body) {
  namespace d = voice_routes_detail;
  if (method == "DELETE") {
    state.setMeta(d::kNextDraftKey, "");
    return {{"cleared", true}};
  }
  checkFields(body, {{"draft", Kind::Object, Need::Required}});
  // An object dumps to at least "{}", so a set draft can't be mistaken for the empty string that
  // means none. Its inner fields are not checked here.
  state.setMeta(d::kNextDraftKey, body["draft"].dump());
  return {{"set", true}};
}

}  // namespace qiro::devbackend
