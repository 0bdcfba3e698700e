// The shared models read mutated server JSON: fields of the wrong kind,
// extreme numbers, broken texts, nesting and noise, and byte-level damage to
// the text before it is parsed. A read may refuse its input with an
// exception, but it never crashes and never touches memory it does not own
// (the sanitizer build runs this suite under AddressSanitizer and
// UndefinedBehaviorSanitizer). The seed is fixed: a failure repeats.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/models/change_iou_model.h"
#include "core/models/credit_payment_model.h"
#include "core/models/credit_transaction_model.h"
#include "core/models/employee_model.h"
#include "core/models/gamification_model.h"
#include "core/models/market_price_model.h"
#include "core/models/product_model.h"
#include "core/models/store_model.h"
#include "json_test_helpers.h"

namespace qiro {
namespace {

using test::parse;

// A model's read of one document, and what it writes back when it has a
// writer (the write walks every field the read kept).
template <class Model>
void readAndWriteModel(const Json& json) {
  const Model model = Model::fromJson(json);
  // The check is made at compile time, so a model without toJson still compiles here and is only
  // read.
  if constexpr (requires { model.toJson(); }) {
    const Json back = model.toJson();
    (void)json::dump(back);
  }
}

// std::function hides the model type, which lets one loop run all the models.
struct FuzzTarget {
  const char* name;
  const char* seed;  // a valid document with every field the model reads
  // Covers the write as well, so an exception from toJson also counts as a refusal.
  std::function<void(const Json&)> read;
};

// A new entry needs a seed that is valid JSON, because parse dereferences its result unchecked,
// and that the model reads without throwing, because the test asserts this first. Nested lists and
// objects in a seed give mutate something to descend into.
std::vector<FuzzTarget> fuzzTargets() {
  return {
      {"ProductModel",
       R"({"id": "p1", "storeId": "s1", "globalProductId": "g1", "customName": "Riz 25 kg", "globalNameEn": "Rice",
           "globalNameFr": "Riz", "category": "food", "unit": "bag", "costPrice": 15000, "sellingPrice": 18000,
           "retailPrice": 18500, "minPrice": 17000, "bulkPrice": 17500, "bulkQuantity": 10, "quantity": 40,
           "lowStockThreshold": 5, "tracksStock": true, "isActive": true, "imageUrl": "https://x/y.png",
           "imagePublicId": "y", "expiryDate": "2027-01-31", "deletedAt": null,
           "createdAt": "2026-05-01T10:00:00Z", "updatedAt": "2026-05-02T10:00:00.123+01:00"})",
       readAndWriteModel<ProductModel>},
      {"CreditTransactionModel",
       R"({"id": "t1", "storeId": "s1", "customerId": "c1", "employeeId": "e1", "originalAmount": 5000,
           "amountPaid": 1000, "remainingBalance": 4000, "status": "partial", "description": "d",
           "creditDate": "2026-05-01T10:00:00Z", "settledAt": null, "updatedAt": "2026-05-01T10:00:00Z",
           "remoteId": "r1", "syncStatus": "synced"})",
       readAndWriteModel<CreditTransactionModel>},
      {"CreditPaymentModel",
       R"({"id": "cp1", "creditTransactionId": "t1", "storeId": "s1", "customerId": "c1",
           "collectedByEmployeeId": "e1", "amountPaid": 1000, "paymentMethod": "momo_mtn", "notes": "n",
           "paidAt": "2026-05-01T10:00:00Z", "remoteId": "r1", "syncStatus": "synced"})",
       readAndWriteModel<CreditPaymentModel>},
      {"ChangeIouModel",
       R"({"id": "i1", "storeId": "s1", "customerId": "c1", "customerName": "Awa", "code": "AB12CD", "amount": 150,
           "status": "pending", "saleId": "sa1", "issuedByEmployeeId": "e1", "settledByEmployeeId": null,
           "issuedAt": "2026-05-01T10:00:00Z", "settledAt": null, "remoteId": "r1", "syncStatus": "synced"})",
       readAndWriteModel<ChangeIouModel>},
      {"EmployeeModel",
       R"({"id": "e1", "email": "a@b.c", "fullName": "Awa", "role": "salesperson", "status": "active",
           "salespersonCode": "1234", "totalSales": 12, "totalRevenue": 150000, "rank": 2,
           "inviteEmailSent": true, "settings": {"can_swap": true, "limits": [1, 2.5, "x"]},
           "commissionRate": 2.5})",
       readAndWriteModel<EmployeeModel>},
      {"EmployeeActivitySummary",
       R"({"totalSales": 3, "totalSalesAmount": 45000, "totalItemsSold": 7, "totalCreditGiven": 5000,
           "totalPaymentsCollected": 1000, "totalStockAdded": 10, "totalStockRemoved": 2, "totalInvoiced": 5000,
           "totalRefunded": 100, "totalDiscountGiven": 50, "totalBelowMinGiven": 20,
           "creditsGiven": [{"id": "t1", "customerId": "c1", "originalAmount": 5000, "status": "outstanding",
                             "creditDate": "2026-05-01T10:00:00Z"}],
           "paymentsCollected": [{"id": "cp1", "creditTransactionId": "t1", "amountPaid": 1000,
                                  "paidAt": "2026-05-01T10:00:00Z"}],
           "iousIssued": [{"id": "i1", "code": "AB12CD", "amount": 150, "issuedAt": "2026-05-01T10:00:00Z"}],
           "iousSettled": [],
           "topProducts": [{"name": "Riz", "quantity": 3, "revenue": 54000}],
           "stockChanges": [{"id": "m1", "productName": "Riz", "delta": -2, "reason": "sale", "note": null,
                             "createdAt": "2026-05-01T10:00:00Z"}],
           "invoicesIssued": [{"id": "v1", "number": "INV-1", "grandTotal": 5000, "status": "unpaid",
                               "issuedAt": "2026-05-01T10:00:00Z", "settledAt": null}],
           "swapsDone": [{"id": "w1", "swapType": "trade_in", "incomingValue": 1000, "outgoingPrice": 3000,
                          "cashDifference": 2000, "createdAt": "2026-05-01T10:00:00Z"}],
           "refundsGiven": [{"id": "f1", "saleId": "sa1", "amount": 100, "reason": "r",
                             "refundedAt": "2026-05-01T10:00:00Z"}],
           "discountsGiven": [{"saleId": "sa1", "discountAmount": 50, "belowMinAmount": 20, "grandTotal": 900,
                               "recordedAt": "2026-05-01T10:00:00Z"}]})",
       readAndWriteModel<EmployeeActivitySummary>},
      {"GamificationModel",
       R"({"id": "g1", "storeId": "s1", "xp": 1200, "level": "Growth", "streakDays": 4, "soldToday": true,
           "healthScore": 80, "lastSaleDate": "2026-05-01", "recentDays": [true, false, true],
           "badges": [{"id": "b1", "badgeType": "first_sale", "earnedAt": "2026-05-01T10:00:00Z"}]})",
       readAndWriteModel<GamificationModel>},
      {"MarketPriceModel", R"({"average": 18000, "min": 17000, "max": 19500, "suggested": 18200, "sampleSize": 12})",
       readAndWriteModel<MarketPriceModel>},
      {"StoreModel",
       R"({"id": "s1", "name": "Boutique", "ownerId": "u1", "ownerPhone": "+237670000000", "businessType": "phones",
           "category": "electronics", "city": "Douala", "address": "Akwa", "currency": "XAF", "logoUrl": null,
           "inviteCode": "ABC", "role": "owner", "accessStatus": "active", "pendingSyncCount": 0,
           "employeeSettings": {"can_swap": true}, "createdAt": "2026-05-01T10:00:00Z",
           "lastActiveAt": "2026-05-01T10:00:00Z"})",
       readAndWriteModel<StoreModel>},
  };
}

// Makes broken documents in two ways: mutate changes a parsed value, and damage changes the text
// before parsing. Both draw from one random engine, so an added or removed draw changes every
// document after it.
class JsonMutator {
 public:
  explicit JsonMutator(std::uint64_t seed) : random_(seed) {}

  // Draws from 0 to n - 1. Zero is handled apart because n - 1 would wrap around to the largest
  // size. The standard fixes the engine's sequence but not how the distribution maps it, so
  // another standard library may build other documents from the same seed.
  std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
  bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

  // A value of any kind, the awkward ones favoured.
  Json hostileValue(int depth = 0) {
    // From depth 4 on only the cases 0 to 23 can be drawn, none of which recurses, so the nesting
    // of cases 24 and 25 ends.
    switch (below(depth > 3 ? 24 : 28)) {
      case 0: return nullptr;
      case 1: return true;
      case 2: return false;
      case 3: return 0;
      case 4: return -1;
      case 5: return std::numeric_limits<std::int64_t>::max();
      case 6: return std::numeric_limits<std::int64_t>::min();
      // Does not fit a signed 64-bit integer, so a reader has to check the range before narrowing
      // it.
      case 7: return std::numeric_limits<std::uint64_t>::max();
      case 8: return 12.9;
      case 9: return -0.0;
      // Finite, but far outside the 64-bit integers; converting it to one without a range check is
      // undefined behaviour.
      case 10: return 1e308;
      case 11: return -1e308;
      case 12: return std::numeric_limits<double>::denorm_min();
      case 13: return "";
      case 14: return "   ";
      case 15: return " 1500 ";
      case 16: return "12.9";
      // One below the smallest signed 64-bit integer.
      case 17: return "-9223372036854775809";
      case 18: return "99999999999999999999999999";
      // Shaped like a date, but month, day, hour, minute and second are all out of range.
      case 19: return "2026-13-45T25:61:61Z";
      // A byte order mark before a valid date. The literal is split because a hex escape takes in
      // every hex digit that follows, and 2026 would become part of it.
      case 20: return "\xEF\xBB\xBF" "2026-05-01";
      // The explicit length keeps the zero byte and the b after it; built from the pointer alone,
      // the string would end at "a".
      case 21: return std::string("a\0b", 3);
      case 22: return std::string(5000, '9');
      // Either accented text with an emoji and three bare combining accents, or a date with 200000
      // fraction digits.
      case 23: return chance(50) ? Json("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 \xCC\x81\xCC\x81\xCC\x81")
                                 : Json("2026-05-01T10:00:00." + std::string(200'000, '7') + "Z");
      case 24: return Json::array({hostileValue(depth + 1), hostileValue(depth + 1)});
      case 25: return Json::object({{"id", hostileValue(depth + 1)}, {"x", hostileValue(depth + 1)}});
      case 26: return nested(1 + below(200));
      // Between 1 and 64 copies of one printable ASCII character, from the space (0x20) to the
      // tilde (0x7E).
      default: return std::string(1 + below(64), static_cast<char>(0x20 + below(95)));
    }
  }

  // `levels` arrays inside each other, a number at the bottom.
  static Json nested(std::size_t levels) {
    Json v = 1.5;
    // Wraps from the inside out in a loop, so building takes no recursion, and the move avoids
    // copying the inner levels each time. Json::array states that a one-element list is meant.
    for (std::size_t i = 0; i < levels; ++i) v = Json::array({std::move(v)});
    return v;
  }

  // Changes one place of `doc`: a member replaced, removed, added or renamed,
  // or a list entry replaced.
  void mutate(Json& doc, int depth = 0) {
    // An empty object or list has no member to pick, so it falls through to the last line and is
    // replaced whole, as can happen to the empty iousSettled list.
    if (doc.is_object() && !doc.empty()) {
      auto it = doc.begin();
      std::advance(it, static_cast<std::ptrdiff_t>(below(doc.size())));
      // Descends into a nested value half of the time, at most four levels down; otherwise the
      // member itself is changed here.
      if (it->is_structured() && depth < 4 && chance(50)) return mutate(*it, depth + 1);
      // Draws 3 and 4 both land in the default, so replacing a member is twice as likely as
      // removing, adding or renaming one.
      switch (below(5)) {
        case 0: {
          // The key is copied because erasing the member destroys the string that it.key() refers
          // to.
          const std::string key = it.key();
          doc.erase(key);
          return;
        }
        case 1: doc["extra" + std::to_string(below(1000))] = hostileValue(); return;
        case 2: {
          // The value is moved out and the key copied before the erase, since the iterator is
          // invalid afterwards. The new key gains a combining accent: it looks almost the same but
          // has other bytes, so a reader finds the original field missing.
          Json moved = std::move(*it);
          const std::string key = it.key();
          doc.erase(key);
          doc[key + "\xCC\x81"] = std::move(moved);
          return;
        }
        default: *it = hostileValue(); return;
      }
    }
    if (doc.is_array() && !doc.empty()) {
      Json& entry = doc[below(doc.size())];
      if (entry.is_structured() && depth < 4 && chance(60)) return mutate(entry, depth + 1);
      entry = hostileValue();
      return;
    }
    doc = hostileValue();
  }

  // Damages the text of a document: bytes flipped, cut, doubled or inserted.
  std::string damage(std::string text) {
    const std::size_t edits = 1 + below(4);
    // Stops early once the text is empty, because there is no position left to edit.
    for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = below(text.size());
      switch (below(5)) {
        case 0: text[at] = static_cast<char>(below(256)); break;
        // erase stops at the end of the text, so a count that reaches past it is harmless.
        case 1: text.erase(at, 1 + below(8)); break;
        // substr returns a separate copy, so the text is not inserted into itself while it
        // changes.
        case 2: text.insert(at, text.substr(at, 1 + below(16))); break;
        // The literal holds 23 characters that matter to JSON syntax; the bound must match, or the
        // closing zero byte could be drawn or some characters never.
        case 3: text.insert(at, 1, "0123456789-+.eE\"\\{}[],:"[below(23)]); break;
        // Cuts off everything from this position on; position 0 empties the text and ends the
        // loop.
        default: text.resize(at); break;
      }
    }
    return text;
  }

 private:
  std::mt19937_64 random_;
};

// Runs `read` and tells whether it refused the document; anything but a
// standard exception escaping fails the test.
bool refusedBy(const FuzzTarget& target, const Json& doc) {
  try {
    target.read(doc);
    return false;
  } catch (const std::exception&) {
    return true;
  }
}

TEST(ModelsFuzzTest, MutatedDocumentsAreReadOrRefusedWithoutHarm) {
  // With nine targets and up to two reads a round, this makes at most 27000 reads.
  constexpr int kRounds = 1500;
  for (const FuzzTarget& target : fuzzTargets()) {
    SCOPED_TRACE(target.name);
    const Json seed = parse(target.seed);
    // Stops the test here, because refusals of mutated documents would say little about a seed
    // that is refused itself.
    ASSERT_NO_THROW(target.read(seed)) << "the seed itself must read";
    // Each target gets a new mutator with the same seed, so adding or reordering targets does not
    // change the documents of the others.
    JsonMutator mutator(0x51C0'2026'0001ULL);
    int accepted = 0;
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(round);
      // Starts from a fresh copy, so changes do not pile up from round to round.
      Json doc = seed;
      // One to four changes, which may hit the same place again or work inside a value that an
      // earlier change put in.
      const std::size_t changes = 1 + mutator.below(4);
      for (std::size_t c = 0; c < changes; ++c) mutator.mutate(doc);
      accepted += refusedBy(target, doc) ? 0 : 1;
      // Reads follow each other as they do in a list answer: whatever one
      // read leaves behind meets the next.
      if (auto damaged = json::tryParse(mutator.damage(json::dump(seed)))) {
        // Only damage that still parses gets here, such as one digit turned into another. It is
        // made from the seed, not from the mutated document, so the two kinds of breakage are
        // never mixed.
        accepted += refusedBy(target, *damaged) ? 0 : 1;
      }
    }
    // The loop reaches past the first checks of each read.
    EXPECT_GT(accepted, 0);
  }
}

}  // namespace
}  // namespace qiro
