/*
 * Saves voice drafts through VoiceIntakeRepository into the fixture's database and reads the
 * tables back with plain SQL. A draft is one row in voice_drafts with its lines in
 * voice_draft_lines, and the tests cover the stored columns, a second save under the same ids, a
 * failure halfway and the silence towards watches. Times come from the fixture's fake clock, so
 * the update time can be compared exactly.
 */
#include <gtest/gtest.h>

#include "core/storage/handsets/store_data_fixture.h"
#include "features/voice_intake/data/voice_intake_repository.h"

namespace qiro {
namespace {

class VoiceIntakeRepositoryTest : public test::StoreDataTest {
 protected:
  // The first line fills most fields and the second leaves the numbers unset, so both the written
  // values and the defaults for absent ones can be checked.
  static VoiceDraft twoLineDraft() {
    VoiceDraft draft;
    draft.id = "d1";
    draft.storeId = "s1";
    draft.transcript = "douze cartons de Malta et du sucre";
    draft.language = "fr";
    draft.unparsedSpans = {"euh", "3"};
    // The last three digits are microseconds below the stored precision. The column holds
    // 1749999999123, so the time is cut to milliseconds; rounding would give 124 at the end.
    draft.recordedAt = TimePoint{std::chrono::microseconds{1'749'999'999'123'999}};
    VoiceLine malta;
    malta.id = "l1";
    malta.rawPhrase = "douze cartons de Malta";
    malta.productName = "Malta";
    malta.intent = VoiceIntent::StockIn;
    malta.purchaseUnit = "carton";
    malta.purchaseQuantity = 12;
    malta.unitsPerPurchaseUnit = 24;
    malta.purchaseUnitCostXaf = 9000;
    malta.sellingUnitPriceXaf = 500;
    malta.confidence = 0.8;
    VoiceLine sugar;
    sugar.id = "l2";
    sugar.productName = "Sugar";
    sugar.brandHint = "Sosucam";
    draft.lines = {malta, sugar};
    return draft;
  }

  // Returns the first row as text, with "NULL" for a null column, or an empty list when there is
  // no row, which then fails the comparison.
  std::vector<std::string> row(const std::string& sql) {
    std::vector<std::string> out;
    const auto rows = test::await(db().customSelect(sql));
    if (rows.empty()) return out;
    for (const auto& v : rows.front().values()) out.push_back(v.toText().value_or("NULL"));
    return out;
  }
};

TEST_F(VoiceIntakeRepositoryTest, WritesTheDraftAndItsLinesAsPending) {
  VoiceIntakeRepository repository(db());
  test::await(repository.saveDraft(twoLineDraft()));

  EXPECT_EQ(row("SELECT id, store_id, status, transcript, language, unparsed_json, recorded_at, updated_at, "
                "audio_path, audio_seconds, attempts, last_error FROM voice_drafts"),
            (std::vector<std::string>{"d1", "s1", "in_review", "douze cartons de Malta et du sucre", "fr",
                                      R"(["euh","3"])", "1749999999123", std::to_string(kNow), "NULL", "0", "0",
                                      "NULL"}));
  EXPECT_EQ(row("SELECT id, draft_id, raw_phrase, product_name, brand_hint, intent, purchase_unit, purchase_quantity, "
                "units_per_purchase_unit, selling_unit, purchase_unit_cost_xaf, selling_unit_price_xaf, "
                "heard_amount_xaf, counted_units, system_units, confidence, matched_product_id, candidates_json, "
                "resolved_json, status, confirmed_at, confirmed_by, proposed_json "
                "FROM voice_draft_lines WHERE id = 'l1'"),
            (std::vector<std::string>{"l1", "d1", "douze cartons de Malta", "Malta", "NULL", "stock_in", "carton", "12",
                                      "24", "NULL", "9000", "500", "NULL", "NULL", "NULL", "0.8", "NULL", "[]", "[]",
                                      "pending", "NULL", "NULL",
                                      R"({"productName":"Malta","purchaseQuantity":12,"unitsPerPurchaseUnit":24,)"
                                      R"("purchaseUnitCostXaf":9000,"sellingUnitPriceXaf":500,"intent":"stock_in"})"}));
  // Unset numbers are written into proposed_json as explicit nulls, so the object has the same
  // keys for every line here. The comparison is on text, so the key order counts.
  EXPECT_EQ(row("SELECT brand_hint, intent, status, proposed_json FROM voice_draft_lines WHERE id = 'l2'"),
            (std::vector<std::string>{"Sosucam", "new_product", "pending",
                                      R"({"productName":"Sugar","purchaseQuantity":null,"unitsPerPurchaseUnit":null,)"
                                      R"("purchaseUnitCostXaf":null,"sellingUnitPriceXaf":null,"intent":"new_product"})"}));
  // Saving a draft puts nothing in the sync queue.
  EXPECT_EQ(count("sync_queue"), 0);
}

TEST_F(VoiceIntakeRepositoryTest, SavingAgainPutsTheDraftBackInReview) {
  VoiceIntakeRepository repository(db());
  test::await(repository.saveDraft(twoLineDraft()));
  // Stands for a draft that was already handled, so that the second save has something to put
  // back.
  exec("UPDATE voice_drafts SET status = 'done', attempts = 2");
  VoiceDraft again = twoLineDraft();
  again.transcript = "changed";
  fake.advance(Millis{5000});
  test::await(repository.saveDraft(again));
  // The status returns to review but attempts stays at 2, so an existing row keeps the columns
  // that the save does not own. Only updated_at moves by the 5000 ms; recorded_at comes from the
  // draft itself.
  EXPECT_EQ(row("SELECT status, transcript, attempts, recorded_at, updated_at FROM voice_drafts"),
            (std::vector<std::string>{"in_review", "changed", "2", "1749999999123", std::to_string(kNow + 5000)}));
  // The lines have the same ids as before, so they are still two and not four.
  EXPECT_EQ(count("voice_draft_lines"), 2);
}

TEST_F(VoiceIntakeRepositoryTest, AFailureOnTheSecondLineLeavesNoRow) {
  // The trigger lets the draft and the first line in and stops the second, so the failure comes
  // when rows have already been written.
  exec("CREATE TRIGGER refuse_sugar BEFORE INSERT ON voice_draft_lines WHEN NEW.product_name = 'Sugar' "
       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  VoiceIntakeRepository repository(db());
  EXPECT_THROW(test::await(repository.saveDraft(twoLineDraft())), DatabaseError);
  // Both tables are empty afterwards, which shows that the draft and its lines share one
  // transaction.
  EXPECT_EQ(count("voice_drafts"), 0);
  EXPECT_EQ(count("voice_draft_lines"), 0);
}

// A save does not notify watches on these tables, so a screen that shows drafts cannot count on a
// watch to learn of a new one.
TEST_F(VoiceIntakeRepositoryTest, WritingWakesNoWatch) {
  int woken = 0;
  auto watch = db().watchCustomSelect("SELECT COUNT(*) FROM voice_drafts", {},
                                      TableSet{"voice_drafts", "voice_draft_lines"},
                                      [&](const std::vector<QueryRow>&) { ++woken; });
  // Lets the watch deliver its first result before the count is taken; otherwise that delivery
  // could pass for a wake-up caused by the save.
  test::drainEvents();
  const int before = woken;
  VoiceIntakeRepository repository(db());
  test::await(repository.saveDraft(twoLineDraft()));
  // Notifications may arrive through the event loop, so it has to run again before their absence
  // means anything.
  test::drainEvents();
  EXPECT_EQ(woken, before);
}

}  // namespace
}  // namespace qiro
