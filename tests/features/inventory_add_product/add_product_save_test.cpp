// Saving the add-product form: the local row, the create entry the backend
// receives, the attributes and the first handset, the refusals that leave
// everything as it was, and a failed write that leaves nothing behind.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "add_product_fixture.h"
#include "core/storage/database/stores/product_store.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "support/snack_text.h"

namespace qiro::test {
namespace {

using inventory::AddProductState;

// An owner's store s1 is loaded before each test. submit is a task, so its results are read after
// run has finished it.
class AddProductSaveTest : public AddProductTest {
 protected:
  void SetUp() override { loadStore(); }

  // A tracked batch that passes validation.
  void fill(AddProductState& form, const char* name = "Rice 5kg") {
    // 5000 over 10 units gives a unit cost of 500, below the price of 700. The threshold is
    // required too, but a new form starts with 5, so it can be left alone.
    form.setName(name);
    form.setCost("5000");
    form.setQuantity("10");
    form.setSelling("700");
  }

  // The built-in phones category with its required fields filled.
  static void choosePhones(AddProductState& form, const char* imei) {
    const CategoryTemplate phones = *builtInCategoryById(kPhonesCategoryId);
    form.applyTemplate(categoryChoiceOf(phones));
    form.intake()->setValue("imei", imei);
    // The IMEI is set before the loop, which therefore skips it and gives the other empty required
    // fields their first option. A required field without options would need a value of its own
    // before this point.
    for (const CategoryField& f : phones.fields) {
      if (f.isRequired && !form.intake()->valueOf(f.key)) form.intake()->setValue(f.key, f.options.front().value);
    }
  }

  // Searches the whole record and not just the last call, so a pop from an earlier form counts
  // too. A test that checks several saves has to clear the calls in between.
  bool poppedWithTrue() const {
    for (const auto& call : navigator.calls()) {
      if (call.kind == testing::RecordingNavigator::Kind::pop && call.value == QVariant(true)) return true;
    }
    return false;
  }
};

TEST_F(AddProductSaveTest, ATrackedBatchWritesItsRowAndCreateEntryThenPopsWithTrue) {
  auto form = makeForm();
  QSignalSpy saved(form.get(), &AddProductState::saved);
  fill(*form, "  Rice 5kg ");
  form->setThreshold("8");
  form->setCategory(" Food ");
  form->setUnit("   ");
  const std::string id = form->newProductId();

  run(form->submit());

  // In SQLite, joining text with NULL gives NULL, so the columns that may be empty go through
  // coalesce; otherwise one missing value would blank the whole string. The cost is 5000 / 10 =
  // 500, and a unit made of blanks is stored as NULL.
  EXPECT_EQ(column("SELECT custom_name || '|' || cost_price || '|' || selling_price || '|' || quantity || '|' || "
                   "low_stock_threshold || '|' || tracks_stock || '|' || category || '|' || "
                   "coalesce(unit, 'NULL') || '|' || coalesce(min_price, 'NULL') || '|' || "
                   "coalesce(global_product_id, 'NULL') || '|' || is_active || '|' || sync_status "
                   "FROM local_products WHERE id = ?",
                   {id}),
            (std::vector<std::string>{"Rice 5kg|500|700|10|8|1|Food|NULL|NULL|NULL|1|pending_create"}));
  // Compared as text, so the order of the keys is part of the check. Unset values such as unit and
  // minPrice are left out rather than sent as null.
  EXPECT_EQ(queuedPayload(id),
            R"({"storeId":"s1","customName":"Rice 5kg","costPrice":500,"sellingPrice":700,"quantity":10,)"
            R"("lowStockThreshold":8,"tracksStock":true,"category":"Food"})");
  EXPECT_EQ(cell("SELECT entity_type || ' ' || operation || ' ' || local_id || ' ' || status FROM sync_queue "
                 "WHERE id = 'sync_' || ?",
                 {id}),
            "product create " + id + " pending");
  EXPECT_EQ(count("sync_queue"), 1);  // no attributes without a template or values
  EXPECT_EQ(count("product_attributes"), 0);
  EXPECT_EQ(run(db().products().ledgerBalance(id)), 10);
  EXPECT_EQ(syncRequests, 1);
  ASSERT_EQ(saved.count(), 1);
  EXPECT_EQ(qiro::test::snackText(saved[0][0]), "Rice 5kg saved. Syncing in background.");
  EXPECT_TRUE(poppedWithTrue());
  EXPECT_FALSE(form->saving());
}

TEST_F(AddProductSaveTest, EveryOptionalValueReachesThePayloadInItsPlace) {
  auto form = makeForm();
  catalogue = std::vector<Json>{Json::parse(R"({"id":"g1","nameEn":"Oil 1L","category":"Grocery","unit":"bottle"})")};
  form->setName("oil");
  drainEvents();
  run(form->chooseMatch(0));
  form->setCost("12000");
  form->setQuantity("12");
  form->setSelling("1500");
  form->setMinimum("1200");
  form->setExpiryDay(2027, 1, 9);
  form->setImage(QString("https://img.example/p.jpg"), QVariant());
  CategoryTemplate t;
  t.id = "tpl-grocery";
  t.nameEn = "Grocery";
  CategoryField brand;
  brand.key = "brand";
  brand.labelEn = "Brand";
  t.fields.push_back(brand);
  form->applyTemplate(categoryChoiceOf(t));
  form->intake()->setValue("brand", "Mayor");
  const std::string id = form->newProductId();

  run(form->submit());

  // The unit cost is 12000 / 12 = 1000. Unlike other unset values, imagePublicId is sent as null
  // once there is an image; a product without an image has neither key.
  EXPECT_EQ(queuedPayload(id),
            R"({"storeId":"s1","customName":"Oil 1L","costPrice":1000,"sellingPrice":1500,"quantity":12,)"
            R"("lowStockThreshold":5,"tracksStock":true,"globalProductId":"g1","category":"Grocery","unit":"bottle",)"
            R"("minPrice":1200,"expiryDate":"2027-01-09","categoryTemplateId":"tpl-grocery",)"
            R"("attributes":{"brand":"Mayor"},"imageUrl":"https://img.example/p.jpg","imagePublicId":null})");
  EXPECT_EQ(cell("SELECT min_price || ' ' || expiry_date || ' ' || image_url || ' ' || "
                 "coalesce(image_public_id, 'NULL') FROM local_products WHERE id = ?",
                 {id}),
            "1200 2027-01-09 https://img.example/p.jpg NULL");
  EXPECT_EQ(cell("SELECT category_id || ' ' || attributes_json FROM product_attributes WHERE product_id = ?", {id}),
            R"(tpl-grocery {"brand":"Mayor"})");
  EXPECT_EQ(cell("SELECT payload FROM sync_queue WHERE id = 'product_attributes_' || ?", {id}), R"({"storeId":"s1"})");
}

// fill types a quantity of 10 in both cases, and neither may use it. Without tracking, the typed
// threshold of 8 is dropped as well. For phones the create entry says 0 and the intake of one
// handset raises the local row to 1, so row and payload differ by design.
TEST_F(AddProductSaveTest, QuantityAndThresholdFollowTrackingAndUnitCounting) {
  const struct {
    const char* name;
    bool tracks;
    bool phonesTemplate;
    std::string rowQuantityAndThreshold;
    std::string sentQuantityAndThreshold;
  } cases[] = {
      {"untracked: 0 whatever the hidden fields hold", false, false, "0 0", "0 0"},
      // The row starts at 0 and the first handset's intake counts it.
      {"counted one by one: the handsets count, not the leftover quantity", true, true, "1 8", "0 8"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = makeForm();
    // Both forms save to the same store, so the names must differ or the second would be refused
    // as already taken.
    fill(*form, ("Item " + std::to_string(++n)).c_str());
    form->setThreshold("8");
    form->setTracksStock(c.tracks);
    if (c.phonesTemplate) {
      choosePhones(*form, "490154203237518");
    }
    run(form->submit());
    EXPECT_EQ(cell("SELECT quantity || ' ' || low_stock_threshold FROM local_products WHERE id = ?",
                   {form->newProductId()}),
              c.rowQuantityAndThreshold);
    const Json payload = Json::parse(queuedPayload(form->newProductId()));
    EXPECT_EQ(std::to_string(payload["quantity"].get<int>()) + " " +
                  std::to_string(payload["lowStockThreshold"].get<int>()),
              c.sentQuantityAndThreshold);
  }
}

TEST_F(AddProductSaveTest, AUnitCountedCategoryOffersTheHandsetsSheetBeforeClosing) {
  auto form = makeForm();
  QSignalSpy wanted(form.get(), &AddProductState::handsetsWanted);
  QSignalSpy saved(form.get(), &AddProductState::saved);
  fill(*form, "  ");
  form->setName("Tecno Spark 20");
  choosePhones(*form, "356938035643809");

  // For the phones category, submit stores the product but does not close the form. It asks for
  // the sheet with the product id, store id and name, and leaves the saved signal and the pop to
  // handsetsSheetClosed, which has to be called for the form to close.
  run(form->submit());

  ASSERT_EQ(wanted.count(), 1);
  EXPECT_EQ(wanted[0][0].toString().toStdString(), form->newProductId());
  EXPECT_EQ(wanted[0][1].toString(), "s1");
  EXPECT_EQ(wanted[0][2].toString(), "Tecno Spark 20");
  EXPECT_EQ(saved.count(), 0);
  EXPECT_FALSE(poppedWithTrue());

  recordedHaptics.events.clear();
  form->handsetsSheetClosed(2);
  EXPECT_EQ(recordedHaptics.events, (std::vector<design::HapticKind>{design::HapticKind::medium}));
  EXPECT_EQ(saved.count(), 1);
  EXPECT_TRUE(poppedWithTrue());
}

// This template counts by quantity, and the IMEI typed in the intake is what makes the product
// counted by unit. That takes the first handset in but does not ask for the sheet, as the phones
// category does. The cost of 5000 belongs to one handset and is not divided by the leftover 10.
TEST_F(AddProductSaveTest, AnIntakeImeiWithABadCheckDigitTakesTheFirstHandsetInWithoutTheSheet) {
  auto form = makeForm();
  QSignalSpy wanted(form.get(), &AddProductState::handsetsWanted);
  fill(*form, "Used iPhone 11");
  form->applyTemplate(categoryChoiceOf(imeiTemplate()));
  form->intake()->setValue("imei", "490154203237519");
  const std::string id = form->newProductId();

  run(form->submit());

  EXPECT_EQ(Json::parse(queuedPayload(id))["quantity"], 0);
  EXPECT_EQ(cell("SELECT quantity FROM local_products WHERE id = ?", {id}), "1");  // the intake's movement
  EXPECT_EQ(column("SELECT imei || ' ' || status || ' ' || cost_price FROM product_units WHERE product_id = ?", {id}),
            (std::vector<std::string>{"490154203237519 in_stock 5000"}));
  EXPECT_EQ(run(db().products().ledgerBalance(id)), 1);
  EXPECT_EQ(wanted.count(), 0);
  EXPECT_TRUE(poppedWithTrue());
}

TEST_F(AddProductSaveTest, AFailedHandsetIntakeKeepsTheProduct) {
  // Another in-stock handset of the store carries the IMEI: the intake refuses.
  exec("INSERT INTO local_products (id, store_id, cost_price, selling_price, quantity) VALUES ('p0', 's1', 1, 2, 1)");
  // Asserted because, if this intake failed, the IMEI would be free and the save below would never
  // meet the refusal.
  ASSERT_TRUE(run(units.intake(UnitIntake{.imei = "490154203237518", .productId = "p0", .storeId = "s1"})));
  auto form = makeForm();
  fill(*form, "Used Galaxy");
  form->applyTemplate(categoryChoiceOf(imeiTemplate()));
  form->intake()->setValue("imei", "490154203237518");

  // The product is stored before the handset is taken in, so the refused intake does not take it
  // back, and the form closes without a banner.
  run(form->submit());

  EXPECT_EQ(count("local_products", "id = '" + form->newProductId() + "'"), 1);
  EXPECT_EQ(count("product_units", "product_id = '" + form->newProductId() + "'"), 0);
  EXPECT_TRUE(form->errorText().isEmpty());
  EXPECT_TRUE(poppedWithTrue());
}

TEST_F(AddProductSaveTest, ANameAnActiveProductAlreadyCarriesIsRefusedWhateverItsCase) {
  // One name is taken; the other three are free because the product is deleted, inactive or in
  // another store. Case and outer blanks are ignored, so "  rice 5kg " meets "Rice 5KG". The
  // banner repeats the trimmed text as typed, not the stored spelling.
  exec("INSERT INTO local_products (id, store_id, custom_name, cost_price, selling_price, quantity, is_active, "
       "deleted_at) VALUES ('p-active', 's1', 'Rice 5KG', 1, 2, 0, 1, NULL), "
       "('p-deleted', 's1', 'Sugar', 1, 2, 0, 1, 1700000000), ('p-inactive', 's1', 'Salt', 1, 2, 0, 0, NULL), "
       "('p-elsewhere', 's2', 'Flour', 1, 2, 0, 1, NULL)");
  const struct {
    const char* typed;
    Language language;
    QString banner;  // "" when accepted
  } cases[] = {
      {"  rice 5kg ", Language::english, R"(A product named "rice 5kg" already exists in this store.)"},
      {"RICE 5kg", Language::french, "Un produit nommé « RICE 5kg » existe déjà dans cette boutique."},
      {"sugar", Language::english, ""},
      {"SALT", Language::english, ""},
      {"flour", Language::english, ""},  // another store's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    language = c.language;
    navigator.clearCalls();
    auto form = makeForm();
    fill(*form, c.typed);
    run(form->submit());
    EXPECT_EQ(form->errorText(), c.banner);
    EXPECT_EQ(count("local_products", "id = '" + form->newProductId() + "'"), c.banner.isEmpty() ? 1 : 0);
    EXPECT_EQ(poppedWithTrue(), c.banner.isEmpty());
    EXPECT_FALSE(form->saving());
    EXPECT_EQ(form->nameText().toStdString(), c.typed);  // the fields stay
  }
}

TEST_F(AddProductSaveTest, AFailureWritingTheCreateEntryStoresNothingAndASecondSaveSucceeds) {
  // The trigger hits the create entry, whose id starts with sync_, and not the one for the
  // attributes. Product, attributes and queue entries have to stand or fall together: a row kept
  // without its create entry would be a product the backend never hears of. The handset intake and
  // the sync request must not happen either.
  exec("CREATE TRIGGER refuse_product_create BEFORE INSERT ON sync_queue WHEN NEW.id LIKE 'sync_%' "
       "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
  auto form = makeForm();
  fill(*form);
  form->applyTemplate(categoryChoiceOf(imeiTemplate()));
  form->intake()->setValue("imei", "490154203237518");

  run(form->submit());

  EXPECT_EQ(form->errorText(), "Failed to save product locally. Please try again.");
  EXPECT_FALSE(form->saving());
  EXPECT_EQ(count("local_products"), 0);
  EXPECT_EQ(count("product_attributes"), 0);
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_EQ(count("product_units"), 0);
  EXPECT_EQ(syncRequests, 0);
  EXPECT_FALSE(poppedWithTrue());

  exec("DROP TRIGGER refuse_product_create");
  // The same form is submitted again with no field touched, so the failed attempt must have left
  // its texts, intake and product id usable.
  run(form->submit());
  EXPECT_TRUE(form->errorText().isEmpty());
  EXPECT_EQ(count("local_products"), 1);
  EXPECT_EQ(count("product_units"), 1);
  EXPECT_TRUE(poppedWithTrue());
}

TEST_F(AddProductSaveTest, RefusalsWriteNothingAndKeepTheForm) {
  // Invalid fields: only their messages.
  {
    auto form = makeForm();
    run(form->submit());
    EXPECT_FALSE(form->fieldErrors().isEmpty());
    EXPECT_TRUE(form->errorText().isEmpty());
    EXPECT_TRUE(recordedHaptics.events.empty());
  }
  // Category fields left empty.
  {
    CategoryTemplate t = imeiTemplate();
    // The shared template leaves the IMEI optional; making it required lets the form pass its own
    // field checks and fail on the category. This refusal adds a banner, a heavy haptic and marks
    // on the intake.
    t.fields.front().isRequired = true;
    auto form = makeForm();
    fill(*form);
    form->applyTemplate(categoryChoiceOf(t));
    recordedHaptics.events.clear();
    run(form->submit());
    EXPECT_EQ(form->errorText(), "Fill the highlighted category fields first");
    EXPECT_EQ(recordedHaptics.events, (std::vector<design::HapticKind>{design::HapticKind::heavy}));
    EXPECT_FALSE(form->intake()->errorMarks().empty());
  }
  EXPECT_EQ(count("local_products"), 0);
  EXPECT_EQ(count("sync_queue"), 0);
  EXPECT_TRUE(navigator.calls().empty());
}

TEST_F(AddProductSaveTest, TheStoreComesFromTheStoreStateElseTheSecureStore) {
  // Undoes the loadStore from SetUp. With savedStoreId still unset, neither source names a store,
  // and a valid form is refused.
  stores.reset();
  {
    auto form = makeForm();
    fill(*form);
    run(form->submit());
    EXPECT_EQ(form->errorText(), "No store selected");
    EXPECT_EQ(count("local_products"), 0);
  }
  savedStoreId = "s9";
  auto form = makeForm();
  fill(*form);
  run(form->submit());
  EXPECT_EQ(form->errorText(), "");
  EXPECT_EQ(cell("SELECT store_id FROM local_products WHERE id = ?", {form->newProductId()}), "s9");
}

TEST_F(AddProductSaveTest, AStoreThatRefusesStockManagementShowsTheLockAndSavesNothing) {
  // Passing settings makes loadStore build a salesperson instead of an owner. The fields below are
  // valid, so the refusal comes from the permission, which submit checks itself.
  loadStore(Json::parse(R"({"can_manage_inventory": false})"));
  auto form = makeForm();
  EXPECT_FALSE(form->allowed());
  fill(*form);
  run(form->submit());
  EXPECT_EQ(form->errorText(), "No permission");
  EXPECT_EQ(count("local_products"), 0);

  loadStore(Json::parse(R"({"can_manage_inventory": true})"));
  EXPECT_TRUE(makeForm()->allowed());
}

}  // namespace
}  // namespace qiro::test
