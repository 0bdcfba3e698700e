/*
 * Writes a reviewed draft and its lines to the local database in one transaction. Small helpers
 * first turn times into epoch milliseconds and lists into JSON text; two fixed statements then
 * store the draft row and one row per line. Values are bound by position, so the argument lists in
 * saveDraft() have to follow the column order of those statements exactly. Both statements are
 * keyed by id, which makes saving the same draft again an update and not a second copy.
 */
#include "features/voice_intake/data/voice_intake_repository.h"

#include <chrono>
#include <string>
#include <utility>

#include "core/storage/database/app_database.h"
#include "core/utils/json.h"

namespace qiro {
namespace voice_intake_repository_detail {

// Rounds down, also before the epoch: 1.2345 s gives 1234, and half a millisecond before the epoch
// gives -1 where truncation would give 0.
std::int64_t epochMillis(TimePoint t) {
  return std::chrono::floor<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// An absent number is written as JSON null, so its key is still present in the stored proposal.
Json nullable(const std::optional<std::int64_t>& value) { return value ? Json(*value) : Json(nullptr); }

// What the interpreter proposed, kept whatever the owner enters later.
std::string proposalOf(const VoiceLine& line) {
  Json proposal = Json::object();
  proposal["productName"] = line.productName;
  proposal["purchaseQuantity"] = nullable(line.purchaseQuantity);
  proposal["unitsPerPurchaseUnit"] = nullable(line.unitsPerPurchaseUnit);
  proposal["purchaseUnitCostXaf"] = nullable(line.purchaseUnitCostXaf);
  proposal["sellingUnitPriceXaf"] = nullable(line.sellingUnitPriceXaf);
  proposal["intent"] = std::string(codeOf(line.intent));
  return proposal.dump();
}

// An empty list becomes "[]", so the column gets valid JSON text in that case too.
std::string listJson(const std::vector<std::string>& items) {
  Json out = Json::array();
  for (const auto& i : items) out.push_back(i);
  return out.dump();
}

// On a repeated save the store and the recording time keep their first values, while the texts and
// the update time are replaced and the status returns to 'in_review'. The status is written into
// the SQL, so eight columns take seven arguments.
constexpr const char* kUpsertDraft =
    "INSERT INTO voice_drafts (id, store_id, status, transcript, language, unparsed_json, recorded_at, updated_at) "
    "VALUES (?, ?, 'in_review', ?, ?, ?, ?, ?) "
    "ON CONFLICT(id) DO UPDATE SET transcript = excluded.transcript, language = excluded.language, "
    "unparsed_json = excluded.unparsed_json, updated_at = excluded.updated_at, status = 'in_review'";

// Replacing rewrites the entire row, so a line saved again goes back to 'pending' and takes its
// proposal from the values it has now. With the status fixed in the SQL, 21 columns take 20
// arguments, the proposal last.
constexpr const char* kInsertLine =
    "INSERT OR REPLACE INTO voice_draft_lines (id, draft_id, raw_phrase, product_name, brand_hint, intent, "
    "purchase_unit, purchase_quantity, units_per_purchase_unit, selling_unit, purchase_unit_cost_xaf, "
    "selling_unit_price_xaf, heard_amount_xaf, counted_units, system_units, confidence, matched_product_id, "
    "candidates_json, resolved_json, status, proposed_json) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)";

}  // namespace voice_intake_repository_detail

// The draft is taken by value, so it lives in this coroutine for as long as the lambda below
// refers to it. Saving writes the lines it is given and deletes none.
Task<> VoiceIntakeRepository::saveDraft(VoiceDraft draft) {
  namespace d = voice_intake_repository_detail;
  const std::int64_t now = d::epochMillis(clock().now());
  // One transaction covers the draft and its lines, with the draft row written before the lines
  // that carry its id.
  co_await db_.transaction([&]() -> Task<> {
    SqlArgs draftArgs{draft.id,          draft.storeId, draft.transcript, draft.language,
                      d::listJson(draft.unparsedSpans), d::epochMillis(draft.recordedAt), now};
    co_await db_.customStatement(d::kUpsertDraft, std::move(draftArgs));
    for (const auto& line : draft.lines) {
      // Same order as the columns of kInsertLine; a value added or moved in one has to be added or
      // moved in the other.
      SqlArgs lineArgs{line.id,
                       draft.id,
                       line.rawPhrase,
                       line.productName,
                       line.brandHint,
                       std::string(codeOf(line.intent)),
                       line.purchaseUnit,
                       line.purchaseQuantity,
                       line.unitsPerPurchaseUnit,
                       line.sellingUnit,
                       line.purchaseUnitCostXaf,
                       line.sellingUnitPriceXaf,
                       line.heardAmountXaf,
                       line.countedUnits,
                       line.systemUnits,
                       line.confidence,
                       line.matchedProductId,
                       d::listJson(line.candidates),
                       d::listJson(line.resolved),
                       d::proposalOf(line)};
      co_await db_.customStatement(d::kInsertLine, std::move(lineArgs));
    }
  });
}

}  // namespace qiro
