// The passport repository on a real database: opening at intake, sales with
// their warranty, status changes, look-ups and the queue entry of a save.
#include <gtest/gtest.h>

#include "core/utils/date_time.h"
#include "features/handsets/core/inventory_fixture.h"

namespace qiro::test {
namespace {

// Exercises the passport's life through the repository: an intake opens or reopens it, a sale or a
// status change adds an event, and look-ups read it back. Earlier states are planted with raw SQL,
// then results are compared both as returned objects and as stored columns. The tests rely on the
// fixture's database and fake clock, so event times can be compared exactly. Table-driven tests
// empty the passports table before each case.
const std::string kPassportImei = "356938035643809";

using PassportRepositoryTest = InventoryTest;

// The unit exists only in memory; these tests hand it to the repository inside an intake and
// insert no row for it in product_units.
ProductUnit unitFor(const std::string& id, std::optional<std::string> label = std::nullopt) {
  ProductUnit u;
  u.id = id;
  u.productId = "p1";
  u.storeId = "s1";
  u.imei = kPassportImei;
  u.variantLabel = std::move(label);
  u.attributes = Json::parse(R"({"cond_screen":"good"})");
  return u;
}

// The defaults describe an intake from the network: no receipt note, and the network's warranty.
// The time is read from the clock on each call, so a test that moves the clock must do so before
// calling this.
PassportIntake opening(std::optional<std::string> note = std::nullopt, bool network = true) {
  return PassportIntake{.imei = kPassportImei,
                        .unit = unitFor("u1", "128 GB"),
                        .model = "Galaxy A14",
                        .now = clock().now(),
                        .storeId = "s1",
                        .storeName = "Akwa",
                        .externalReceiptNote = std::move(note),
                        .warrantyFromNetwork = network};
}

TEST_F(PassportRepositoryTest, AFirstIntakeDecidesTheOrigin) {
  struct Case {
    const char* name;
    std::optional<std::string> note;
    bool network;
    PassportOrigin origin;
    std::optional<std::string> eventNote;
  };
  // The origin is InNetwork only when there is no receipt note and the warranty comes from the
  // network; failing either one makes it External. The event then carries a fixed sentence, while
  // the shop's own note stays in externalReceiptNote.
  const Case cases[] = {
      {"from the network", std::nullopt, true, PassportOrigin::InNetwork, std::nullopt},
      {"with another shop's receipt", "Receipt from Shop X", true, PassportOrigin::External,
       "Off-network intake, receipt unverified"},
      {"without the network's warranty", std::nullopt, false, PassportOrigin::External,
       "Off-network intake, receipt unverified"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A passport that already exists keeps its origin at a new intake, so without this delete the
    // second case would still find the InNetwork of the first.
    exec("DELETE FROM device_passports");
    const DevicePassport opened = await(passports.openOnIntake(opening(c.note, c.network)));
    // The look-up is given separators on purpose: "35-6938 035643809" must find the row stored
    // under the bare 15 digits.
    const DevicePassport stored = *await(passports.byImei("35-6938 035643809"));
    // Comparing whole rows shows that the object handed back by the intake matches what was
    // written, column by column, beyond the fields checked below.
    EXPECT_EQ(stored.toRow(), opened.toRow());
    EXPECT_EQ(stored.origin, c.origin);
    EXPECT_EQ(stored.status, PassportStatus::InStock);
    EXPECT_EQ(stored.warrantyMonths, 0);
    EXPECT_EQ(stored.warrantySource, WarrantySource::None);
    EXPECT_EQ(stored.externalReceiptNote, c.note);
    EXPECT_EQ(stored.createdAt, clock().now());
    ASSERT_EQ(stored.history.size(), 1u);
    EXPECT_EQ(stored.history[0], (PassportEvent{.type = "intake", .at = clock().now(), .storeId = "s1",
                                                .storeName = "Akwa", .note = c.eventNote}));
  }
}

TEST_F(PassportRepositoryTest, AnotherIntakeKeepsTheOriginSaleAndWarrantyEndButNotTheOwner) {
  exec("INSERT INTO device_passports (imei, store_id, unit_id, model, variant_label, sold_by_store_id, "
       "sold_by_store_name, sale_id, sale_date, owner_name, owner_phone, warranty_months, warranty_until, "
       "warranty_source, status, origin, external_receipt_note, history_json, created_at, updated_at) VALUES "
       "(?, 's7', 'old', 'Galaxy A14', 'old label', 's7', 'Other shop', 'sale7', 500, 'Awa', '237699000000', 12, "
       "9000, 'shop_honoured', 'resold', 'external', 'kept note', '[{\"type\":\"sold\",\"at\":500}]', 400, 400)",
       SqlArgs{kPassportImei});
  // The hour sets the new event apart from the fixture's start time, giving kNow + 3600000
  // milliseconds in the history below.
  fake.advance(std::chrono::hours(1));
  PassportIntake again = opening();
  // With model and label absent from the intake, the stored "Galaxy A14" and "old label" must
  // survive instead of being overwritten by nothing.
  again.model.reset();
  again.unit.variantLabel.reset();
  const DevicePassport p = await(passports.openOnIntake(again));
  EXPECT_EQ(p.origin, PassportOrigin::External);
  EXPECT_EQ(p.storeId, "s1");
  EXPECT_EQ(p.unitId, "u1");
  EXPECT_EQ(p.model, "Galaxy A14");
  EXPECT_EQ(p.variantLabel, "old label");
  EXPECT_EQ(p.soldByStoreId, "s7");
  EXPECT_EQ(p.saleId, "sale7");
  // The end date of the earlier warranty stays at 9000 although the months drop to 0 and the
  // source to None, so a stored end date alone does not mean that a warranty source is set.
  EXPECT_EQ(p.warrantyUntil, TimePoint{std::chrono::milliseconds{9000}});
  EXPECT_EQ(p.ownerName, std::nullopt);
  EXPECT_EQ(p.ownerPhone, std::nullopt);
  EXPECT_EQ(p.warrantyMonths, 0);
  EXPECT_EQ(p.warrantySource, WarrantySource::None);
  EXPECT_EQ(p.externalReceiptNote, "kept note");
  EXPECT_EQ(p.createdAt, TimePoint{std::chrono::milliseconds{400}});
  // The new event is appended after the stored one. Its note says off-network even though this
  // intake claims the network's warranty, because the wording follows the origin the passport
  // kept, which is external.
  EXPECT_EQ(cell("SELECT history_json FROM device_passports"),
            R"([{"type":"sold","at":500},{"type":"intake","at":)" + std::to_string(kNow + 3600000) +
                R"(,"storeId":"s1","storeName":"Akwa","note":"Off-network intake, receipt unverified"}])");
  EXPECT_EQ(cell("SELECT sync_status FROM device_passports"), "pending_update");
}

TEST_F(PassportRepositoryTest, ASaleSetsTheWarrantyFromThePassportsMonths) {
  // The sale is at 16:00 but the expected end is local midnight on 15 March 2027: twelve months
  // are added to the calendar day and the hour is dropped.
  const TimePoint saleTime = DateTime::local({.year = 2026, .month = 3, .day = 15, .hour = 16}).toTimePoint();
  // Matches the 777 planted as warranty_until below, so the case without months can show that a
  // sale leaves the old end untouched.
  const TimePoint oldEnd = TimePoint{std::chrono::milliseconds{777}};
  struct Case {
    const char* name;
    std::int64_t months;
    const char* origin;
    std::optional<TimePoint> until;
    WarrantySource source;
    PassportStatus status;
  };
  // Months come from the passport row, not from the sale. An external origin gives ShopHonoured
  // and Resold, an in-network one Network and Active; with 0 months the source is None and the
  // status still Active.
  const Case cases[] = {
      {"12 months in the network", 12, "in_network",
       DateTime::local({.year = 2027, .month = 3, .day = 15}).toTimePoint(), WarrantySource::Network,
       PassportStatus::Active},
      {"12 months from outside", 12, "external", DateTime::local({.year = 2027, .month = 3, .day = 15}).toTimePoint(),
       WarrantySource::ShopHonoured, PassportStatus::Resold},
      {"no months", 0, "in_network", oldEnd, WarrantySource::None, PassportStatus::Active},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM device_passports");
    exec("INSERT INTO device_passports (imei, store_id, owner_name, owner_phone, warranty_months, warranty_until, "
         "origin, created_at, updated_at) VALUES (?, 's1', 'Previous', '111', ?, 777, ?, 0, 0)",
         SqlArgs{kPassportImei, c.months, c.origin});
    const auto sold = await(passports.recordSale(PassportSale{
        .imei = kPassportImei, .saleId = "sale1", .storeId = "s2", .storeName = "Bastos", .now = saleTime}));
    ASSERT_TRUE(sold.has_value());
    const DevicePassport stored = *await(passports.byImei(kPassportImei));
    EXPECT_EQ(stored.toRow(), sold->toRow());
    EXPECT_EQ(stored.warrantyUntil, c.until);
    EXPECT_EQ(stored.warrantySource, c.source);
    EXPECT_EQ(stored.status, c.status);
    EXPECT_EQ(stored.ownerName, "Previous");  // no customer name keeps the previous owner
    EXPECT_EQ(stored.soldByStoreId, "s2");
    EXPECT_EQ(stored.soldByStoreName, "Bastos");
    EXPECT_EQ(stored.saleDate, saleTime);
    EXPECT_EQ(stored.history.back(),
              (PassportEvent{.type = "sold", .at = saleTime, .storeId = "s2", .storeName = "Bastos"}));
  }
  // No passport exists for this second IMEI. The sale must return nothing and create nothing, and
  // the snapshot would also reveal a stray queue entry or a touched product count.
  const auto before = snapshot();
  EXPECT_EQ(await(passports.recordSale(PassportSale{.imei = "490154203237518", .saleId = "s", .storeId = "s1",
                                                    .storeName = "A"})),
            std::nullopt);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(PassportRepositoryTest, AStatusChangeIsAnEventAndTheHolderStays) {
  // A status change does not open a passport: for an unknown IMEI it returns nothing and the table
  // stays empty.
  EXPECT_EQ(await(passports.setStatus(PassportStatusChange{.imei = kPassportImei, .storeId = "s1"})), std::nullopt);
  EXPECT_EQ(count("device_passports"), 0);
  await(passports.openOnIntake(opening()));
  // Store s2 makes the change while s1 holds the device. The event records s2, but the passport's
  // storeId must remain s1.
  const auto changed = await(passports.setStatus(PassportStatusChange{
      .imei = kPassportImei, .now = clock().now(), .status = PassportStatus::Swapped, .storeId = "s2", .storeName = "B",
      .note = "swap sw1"}));
  ASSERT_TRUE(changed.has_value());
  EXPECT_EQ(changed->storeId, "s1");
  EXPECT_EQ(changed->status, PassportStatus::Swapped);
  EXPECT_EQ(changed->history.back(), (PassportEvent{.type = "swapped", .at = clock().now(), .storeId = "s2",
                                                    .storeName = "B", .note = "swap sw1"}));
  // The queue entry is found by an id built from the IMEI, and its payload names the holder s1,
  // not the store that reported the swap.
  EXPECT_EQ(cell("SELECT payload FROM sync_queue WHERE id = ?", SqlArgs{"device_passport_" + kPassportImei}),
            R"({"storeId":"s1"})");
}

TEST_F(PassportRepositoryTest, FindByPhoneFirstElseBySale) {
  // Passport 2 shares the phone but not the sale, and 3 writes the phone differently. A search by
  // phone with saleA therefore returns all three, which shows that the sale does not narrow it.
  exec("INSERT INTO device_passports (imei, store_id, owner_phone, sale_id, created_at, updated_at) VALUES "
       "('1', 's1', '237699000000', 'saleA', 0, 10), ('2', 's1', '237699000000', 'saleB', 0, 20), "
       "('3', 's1', '+237 699 000 000', 'saleA', 0, 30)");
  // Keeps the order of the results, so the comparisons also check that the latest updated_at comes
  // first: 30, 20, 10.
  const auto imeis = [](const std::vector<DevicePassport>& found) {
    std::vector<std::string> out;
    for (const auto& p : found) out.push_back(p.imei);
    return out;
  };
  // The number typed another way is the same number.
  EXPECT_EQ(imeis(await(passports.findBy("237699000000", "saleA"))), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(imeis(await(passports.findBy(std::nullopt, "saleA"))), (std::vector<std::string>{"3", "1"}));
  // With neither a phone nor a sale the answer is empty, not the whole table.
  EXPECT_TRUE(await(passports.findBy(std::nullopt, std::nullopt)).empty());
}

TEST_F(PassportRepositoryTest, ASaveKeepsHistoryElementsItCouldNotRead) {
  // The first element has a number as its type and cannot be read as an event. It is missing from
  // the history in memory, yet a save must write it back in its place, or one sale would erase
  // stored data.
  exec("INSERT INTO device_passports (imei, store_id, history_json, created_at, updated_at) VALUES "
       "(?, 's1', '[{\"type\":3},{\"type\":\"intake\",\"at\":1}]', 0, 0)",
       SqlArgs{kPassportImei});
  ASSERT_EQ(await(passports.byImei(kPassportImei))->history.size(), 1u);
  // No time is given for this sale, and its event is expected at kNow, the fixture's fake time.
  await(passports.recordSale(PassportSale{.imei = kPassportImei, .saleId = "s", .storeId = "s1", .storeName = "A"}));
  EXPECT_EQ(cell("SELECT history_json FROM device_passports"),
            R"([{"type":3},{"type":"intake","at":1},{"type":"sold","at":)" + std::to_string(kNow) +
                R"(,"storeId":"s1","storeName":"A"}])");
}

}  // namespace
}  // namespace qiro::test
