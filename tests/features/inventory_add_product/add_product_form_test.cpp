// The add-product form while it is filled in: the values computed from the
// texts, the catalogue search with its market card, the voice prefill, the
// expiry bounds and the validation run on save.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSignalSpy>

#include "add_product_fixture.h"
#include "features/categories/domain/catalog/built_in_categories.h"

namespace qiro::test {
namespace {

using inventory::AddProductState;

// Without a SetUp here, each test loads its own store before building a form, so one test can load
// it again with another currency.
class AddProductFormTest : public AddProductTest {};

// A tracked batch divides the cost of the whole batch by the quantity and rounds up: 1000 for 3
// units gives 334, and a profit of (500 - 334) x 3 = 498. An empty or zero quantity leaves nothing
// to divide by, so both stay 0. Otherwise the typed cost already is the unit cost. The untracked
// row still multiplies by the typed 3, (1500 - 1000) x 3 = 1500, while the phones row ignores it
// and expects 30000 for one unit.
TEST_F(AddProductFormTest, CostPerUnitProfitAndWordingFollowTrackingAndUnitCounting) {
  loadStore();
  const struct {
    const char* name;
    bool tracks;
    bool phonesTemplate;
    const char* quantity;
    const char* cost;
    const char* selling;
    std::int64_t costPerUnit;
    std::int64_t totalProfit;
    bool showsQuantity;
    bool costIsPerUnit;
    QString chip;
  } cases[] = {
      {"a batch rounds the unit cost up", true, false, "3", "1000", "500", 334, 498, true, false,
       "Cost per unit: 334 FCFA"},
      {"an exact batch", true, false, "10", "5 000", "700", 500, 2000, true, false, "Cost per unit: 500 FCFA"},
      {"no quantity yet", true, false, "", "1000", "500", 0, 0, true, false, ""},
      {"quantity 0", true, false, "0", "1000", "500", 0, 0, true, false, ""},
      {"untracked: the cost is the unit cost", false, false, "3", "1000", "1500", 1000, 1500, false, true, ""},
      {"counted one by one: the cost is the unit cost", true, true, "3", "90000", "120000", 90000, 30000, false,
       true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = makeForm();
    form->setTracksStock(c.tracks);
    if (c.phonesTemplate) form->applyTemplate(categoryChoiceOf(*builtInCategoryById(kPhonesCategoryId)));
    form->setQuantity(c.quantity);
    form->setCost(c.cost);
    form->setSelling(c.selling);
    EXPECT_EQ(form->costPerUnit(), c.costPerUnit);
    EXPECT_EQ(form->totalProfit(), c.totalProfit);
    EXPECT_EQ(form->showsQuantity(), c.showsQuantity);
    EXPECT_EQ(form->costIsPerUnit(), c.costIsPerUnit);
    EXPECT_EQ(form->costPerUnitText(), c.chip);
  }
}

// The card works from the rounded unit cost: 1000 over 3 units is 334, so a price of 300 loses 34
// a unit and 102 on the batch. The margin is taken on the selling price: -34 / 300 gives -11.3%,
// and later 100 / 500 gives 20.0%, where dividing by the cost of 400 would give 25.0%.
TEST_F(AddProductFormTest, TheProfitCardShowsOnlyWithACostAPriceAndForTrackedStockAQuantity) {
  loadStore();
  auto form = makeForm();
  form->setCost("1000");
  form->setSelling("300");
  EXPECT_TRUE(form->profit().isEmpty());  // tracked, no quantity

  form->setQuantity("3");
  QVariantMap card = form->profit();
  EXPECT_EQ(card["loss"], true);
  EXPECT_EQ(card["costText"], "334 FCFA");
  EXPECT_EQ(card["perUnitText"], "-34 FCFA");
  EXPECT_EQ(card["totalLabel"], "Total profit (3 units)");
  EXPECT_EQ(card["totalText"], "-102 FCFA");
  EXPECT_EQ(card["marginText"], "-11.3%");

  form->setTracksStock(false);  // the quantity no longer counts
  form->setQuantity("");
  form->setCost("400");
  form->setSelling("500");
  card = form->profit();
  EXPECT_EQ(card["loss"], false);
  EXPECT_EQ(card["perUnitText"], "+100 FCFA");
  EXPECT_EQ(card["showsTotal"], false);
  EXPECT_EQ(card["marginText"], "20.0%");
}

// What counts is the shape, not the validity: once blanks are dropped, the accepted values are 15
// digits. One row ends in 9 where the Luhn check digit is 8 and still passes, whereas a letter in
// the fifteenth place or a value of 13 digits leaves the product counted by quantity.
TEST_F(AddProductFormTest, AnIntakeImeiMakesTheProductCountedOneByOneUnlessItIsNoImeiAtAll) {
  loadStore();
  const struct {
    const char* imei;
    bool oneByOne;
  } cases[] = {
      {"490154203237518", true},      // valid
      {"490154203237519", true},      // wrong check digit: still a handset
      {" 49015420323751 8 ", true},   // blanks ignored
      {"49015420323751A", false},     // a letter
      {"4901542032375", false},       // too short
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.imei);
    auto form = makeForm();
    form->applyTemplate(categoryChoiceOf(imeiTemplate()));
    // applyTemplate builds the intake from the template's fields, so it must come first; the
    // assertion stops the test before the next line could go through a null pointer.
    ASSERT_NE(form->intake(), nullptr);
    form->intake()->setValue("imei", c.imei);
    EXPECT_EQ(form->willTrackUnits(), c.oneByOne);
    EXPECT_EQ(form->showsQuantity(), !c.oneByOne);
  }
}

// Cost and threshold accept 0, while quantity, price and minimum start at 1. The minimum is
// optional and may equal the price: 100 against 100 passes, 101 does not. Amounts stop at
// 1,000,000,000,000, so a price of 1000000000001 fails by one, and a minimum past that bound
// reports the bound, not its comparison with the price.
TEST_F(AddProductFormTest, ValidationRunsOnlyOnSaveOnTheFieldsShown) {
  loadStore();
  using Errors = std::map<QString, QString>;
  const struct {
    const char* name;
    bool tracks;
    const char* product;
    const char* cost;
    const char* quantity;
    const char* selling;
    const char* minimum;
    const char* threshold;
    Errors errors;
  } cases[] = {
      {"all required texts missing", true, "  ", "", "", "", "", "",
       {{"name", "Product name is required"},
        {"cost", "Required"},
        {"quantity", "Required"},
        {"selling", "Required"},
        {"threshold", "Required"}}},
      {"a cost and a threshold of 0 are fine", true, "Rice", "0", "2", "100", "", "0", {}},
      {"quantity and price must be above 0", true, "Rice", "10", "0", "0", "", "5",
       {{"quantity", "Must be > 0"}, {"selling", "Must be > 0"}}},
      {"minimum equal to the price", true, "Rice", "10", "1", "100", "100", "5", {}},
      {"minimum above the price", true, "Rice", "10", "1", "100", "101", "5",
       {{"minimum", "Cannot exceed selling price"}}},
      {"minimum 0", true, "Rice", "10", "1", "100", "0", "5", {{"minimum", "Must be > 0"}}},
      {"no price: the minimum is only checked for being at least 1", true, "Rice", "10", "1", "", "900", "5",
       {{"selling", "Required"}}},
      {"untracked: quantity and threshold are not shown", false, "Rice", "10", "", "100", "", "", {}},
      // A price of 9,223,372,036,854,775,807 was once saved; cents are never rounded away.
      {"amounts past the money bound", true, "Rice", "9223372036854775807", "1", "1000000000001",
       "9999999999999", "5",
       {{"cost", "Amounts above 1,000,000,000,000 are not accepted"},
        {"selling", "Amounts above 1,000,000,000,000 are not accepted"},
        {"minimum", "Amounts above 1,000,000,000,000 are not accepted"}}},
      {"the bound itself", true, "Rice", "1000000000000", "1", "1000000000000", "", "5", {}},
      {"cents", true, "Rice", "10,5", "1", "100", "", "5", {{"cost", "FCFA amounts have no cents: enter a whole amount."}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = makeForm();
    form->setTracksStock(c.tracks);
    form->setName(c.product);
    form->setCost(c.cost);
    form->setQuantity(c.quantity);
    form->setSelling(c.selling);
    form->setMinimum(c.minimum);
    form->setThreshold(c.threshold);
    EXPECT_TRUE(form->fieldErrors().isEmpty());  // typing shows nothing
    EXPECT_EQ(form->validate(), c.errors.empty());
    Errors shown;
    const QVariantMap errors = form->fieldErrors();
    // Comparing whole maps also catches a message on a field the case does not name, which a
    // lookup per expected key would miss.
    for (auto it = errors.begin(); it != errors.end(); ++it) shown[it.key()] = it.value().toString();
    EXPECT_EQ(shown, c.errors);
  }
}

// The queries are compared before events are drained, so the form has to ask within setName
// itself, without a typing delay. The text is not trimmed: two texts that differ by one trailing
// blank make two searches.
TEST_F(AddProductFormTest, TheSearchAsksWithTheTextAsTypedOnEveryChange) {
  loadStore();
  auto form = makeForm();
  catalogue = std::vector<Json>{Json::parse(R"({"id":"g1","nameEn":"Riz 5kg","category":"Food"})")};
  form->setName(" riz+5kg ");
  form->setName(" riz+5kg  ");
  form->setName("");
  EXPECT_EQ(searches, (std::vector<std::string>{" riz+5kg ", " riz+5kg  "}));  // an empty text asks nothing
  EXPECT_TRUE(form->suggestions().isEmpty());

  form->setName("ri");
  drainEvents();
  ASSERT_EQ(form->suggestions().size(), 1);
  EXPECT_EQ(form->suggestions()[0].toMap()["title"], "Riz 5kg");
  EXPECT_EQ(form->suggestions()[0].toMap()["subtitle"], "Food");

  // The list holds one match at this point, so an empty one shows that a failed search replaces
  // the old suggestions instead of leaving them under a new text.
  catalogue = std::unexpected(std::string("No internet connection"));
  form->setName("riz");
  drainEvents();
  EXPECT_TRUE(form->suggestions().isEmpty());  // a failure shows nothing
  EXPECT_TRUE(form->errorText().isEmpty());
}

// The first match has no nameEn, so its French name fills the field although the form runs in
// English. The second match makes the index count: chooseMatch(0) has to ask for g7, with the
// current store's city.
TEST_F(AddProductFormTest, ChoosingACatalogueProductFillsTheFormAndShowsTheMarketCardUntilTheNameChanges) {
  loadStore();
  auto form = makeForm();
  catalogue = std::vector<Json>{
      Json::parse(R"({"id":"g7","nameFr":"Huile 1L","category":"Épicerie","unit":"bottle"})"),
      Json::parse(R"({"id":"g8","nameEn":"Sugar"})")};
  marketAnswer = ServerMap{Json::parse(R"({"average":1500,"min":1200,"max":1900,"suggested":1600,"sampleSize":14})")};
  form->setName("hu");
  drainEvents();
  run(form->chooseMatch(0));

  EXPECT_EQ(form->nameText(), "Huile 1L");
  EXPECT_EQ(form->categoryText(), "Épicerie");
  EXPECT_EQ(form->unitText(), "bottle");
  EXPECT_EQ(form->globalProductId(), "g7");
  ASSERT_EQ(marketAsks.size(), 1u);
  EXPECT_EQ(marketAsks[0].first, "g7");
  EXPECT_EQ(marketAsks[0].second, "Douala");
  EXPECT_FALSE(form->marketLoading());
  const QVariantMap card = form->market();
  EXPECT_EQ(card["averageText"], "1,500 FCFA");
  EXPECT_EQ(card["suggestedText"], "1,600 FCFA");
  // Average and suggested price get a thousands separator, while the range prints its bounds as
  // plain numbers: 1,500 FCFA above, 1200 here.
  EXPECT_EQ(card["rangeText"], "Range: 1200 - 1900 FCFA (based on 14 records)");

  // The link is dropped when the text changes, not on each call of setName. Otherwise a field that
  // writes its own value back would lose g7 and the market card.
  form->setName("Huile 1L");  // the same text: still linked
  EXPECT_EQ(form->globalProductId(), "g7");
  form->setName("Huile 1L bio");
  EXPECT_FALSE(form->globalProductId());
  EXPECT_TRUE(form->market().isEmpty());
}

TEST_F(AddProductFormTest, TheMarketRangeNamesTheStoresCurrencyAndFailuresOnlyEndTheLoading) {
  const struct {
    const char* currency;
    Language language;
    QString range;
  } cases[] = {
      {"XAF", Language::english, "Range: 1200 - 1900 FCFA (based on 14 records)"},
      {"XAF", Language::french, "Fourchette : 1200 - 1900 FCFA (selon 14 relevés)"},
      {"EUR", Language::english, "Range: 1200 - 1900 € (based on 14 records)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currency);
    loadStore(std::nullopt, c.currency);
    language = c.language;
    auto form = makeForm();
    catalogue = std::vector<Json>{Json::parse(R"({"id":"g7","nameEn":"Oil"})")};
    marketAnswer = ServerMap{Json::parse(R"({"average":1500,"min":1200,"max":1900,"suggested":1600,"sampleSize":14})")};
    form->setName("o");
    drainEvents();
    run(form->chooseMatch(0));
    EXPECT_EQ(form->market()["rangeText"], c.range);
  }

  // Store, language and catalogue from the last case still hold, so typing offers g7 again. A
  // failed price request leaves the card empty but must not undo the choice: the product stays
  // linked.
  auto form = makeForm();
  form->setName("o");
  drainEvents();
  marketAnswer = std::unexpected(std::string("Server error"));
  run(form->chooseMatch(0));
  EXPECT_FALSE(form->marketLoading());
  EXPECT_TRUE(form->market().isEmpty());
  EXPECT_EQ(form->globalProductId(), "g7");

  form->setName("x");
  drainEvents();
  marketAnswer = ServerMap{Json::parse(R"({"average":0,"sampleSize":0})")};
  run(form->chooseMatch(0));
  EXPECT_TRUE(form->market().isEmpty());  // no samples: no card
}

VoicePrefill voiceLine(int index, int total, std::function<void(VoiceLine&)> shape) {
  VoicePrefill prefill;
  prefill.index = index;
  prefill.total = total;
  prefill.line.productName = "Malta Guinness";
  shape(prefill.line);
  return prefill;
}

// A purchase unit turns the spoken numbers into a batch: 3 cartons of 12 at 6000 each give a
// quantity of 3 x 12 = 36 and a cost of 3 x 6000 = 18000. Without a purchase unit, 3 and 6000 are
// taken over unchanged. With the unit but no quantity there is no batch to price, so both fields
// stay empty.
TEST_F(AddProductFormTest, AVoiceLineFillsQuantityCostPriceAndUnit) {
  loadStore();
  const struct {
    const char* name;
    std::function<void(VoiceLine&)> shape;
    QString quantity;
    QString cost;
  } cases[] = {
      {"cartons: the batch",
       [](VoiceLine& l) {
         l.purchaseUnit = "carton";
         l.purchaseQuantity = 3;
         l.unitsPerPurchaseUnit = 12;
         l.purchaseUnitCostXaf = 6000;
       },
       "36", "18000"},
      {"no purchase unit: as said",
       [](VoiceLine& l) {
         l.purchaseQuantity = 3;
         l.purchaseUnitCostXaf = 6000;
       },
       "3", "6000"},
      {"a purchase unit without a quantity leaves the cost", [](VoiceLine& l) {
         l.purchaseUnit = "carton";
         l.purchaseUnitCostXaf = 6000;
       },
       "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Selling unit and price are set after the case has shaped the line, so they are the same in
    // each row. Capturing by reference works because voiceLine calls the function before it
    // returns.
    auto form = makeForm(voiceLine(1, 1, [&](VoiceLine& l) {
      c.shape(l);
      l.sellingUnit = "bottle";
      l.sellingUnitPriceXaf = 650;
    }));
    EXPECT_EQ(form->nameText(), "Malta Guinness");
    EXPECT_EQ(form->quantityText(), c.quantity);
    EXPECT_EQ(form->costText(), c.cost);
    EXPECT_EQ(form->sellingText(), "650");
    EXPECT_EQ(form->unitText(), "bottle");
    EXPECT_EQ(form->progressText(), "");  // a single line
  }
  EXPECT_EQ(makeForm(voiceLine(2, 5, [](VoiceLine&) {}))->progressText(), "2 of 5");
  language = Language::french;
  EXPECT_EQ(makeForm(voiceLine(2, 5, [](VoiceLine&) {}))->progressText(), "2 sur 5");
}

TEST_F(AddProductFormTest, AVoiceLinesCategoryPicksATemplateOrFillsAnEmptyCategoryOnce) {
  loadStore();
  offeredTemplates.assign(builtInCategories().begin(), builtInCategories().end());

  auto phone = makeForm(voiceLine(1, 2, [](VoiceLine& l) {
    l.category = "phones";
    l.attributes = {{"imei", "490154203237518"}};
  }));
  ASSERT_TRUE(phone->chosenTemplate());
  EXPECT_EQ(phone->chosenTemplate()->id, kPhonesCategoryId);
  EXPECT_EQ(phone->categoryText().toStdString(), phone->chosenTemplate()->nameEn);
  ASSERT_NE(phone->intake(), nullptr);
  EXPECT_EQ(phone->intake()->textOf("imei"), "490154203237518");
  EXPECT_TRUE(phone->willTrackUnits());

  auto spoken = makeForm(voiceLine(1, 2, [](VoiceLine& l) { l.category = "  Boissons gazeuses "; }));
  EXPECT_FALSE(spoken->chosenTemplate());
  EXPECT_EQ(spoken->categoryText(), "Boissons gazeuses");

  // A category already typed stays; a second load does not apply it again.
  offeredTemplates.clear();
  // Built directly, because makeForm would drain the events and let the spoken category in first.
  // Here the typed text is in place before the load finishes, and the load has to respect it.
  auto typed = std::make_unique<AddProductState>(services(), voiceLine(1, 2, [](VoiceLine& l) {
    l.category = "Drinks";
  }), nullptr);
  typed->setCategory("Beverages");
  drainEvents();
  run(typed->loadTemplates());
  EXPECT_EQ(typed->categoryText(), "Beverages");
  // With the field empty again, a second load would fill in the spoken category if it looked at
  // nothing but the field. The form has to remember that it was already dealt with.
  typed->setCategory("");
  run(typed->loadTemplates());
  EXPECT_EQ(typed->categoryText(), "");
}

// The expected days are derived from kNow, so the form has to follow the same fixed clock and not
// the machine's. The last day depends on the year alone: a day in 2026 gives 1 January 2036.
TEST_F(AddProductFormTest, TheExpiryPickerRunsFromYesterdayToTheFirstOfJanuaryTenYearsOn) {
  loadStore();
  auto form = makeForm();
  const QDate today = QDateTime::fromMSecsSinceEpoch(kNow).date();
  EXPECT_EQ(form->expiryFirst(), today.addDays(-1));
  EXPECT_EQ(form->expiryInitial(), today.addDays(30));
  EXPECT_EQ(form->expiryLast(), QDate(today.year() + 10, 1, 1));
  EXPECT_EQ(form->expiryText(), "Not set");

  form->setExpiryDay(2026, 3, 7);
  EXPECT_EQ(form->expiryText(), "2026-03-07");
  EXPECT_EQ(form->expiryInitial(), QDate(2026, 3, 7));
  form->clearExpiry();
  EXPECT_FALSE(form->hasExpiry());
}

// Applying a template builds a new intake even when that template is already chosen. A pointer
// taken from intake() must therefore be fetched again after applyTemplate, and it is null for a
// template without fields.
TEST_F(AddProductFormTest, ChoosingATemplateReplacesTheIntakeAndNoneClearsTheCategory) {
  loadStore();
  auto form = makeForm();
  form->applyTemplate(categoryChoiceOf(imeiTemplate()));
  ASSERT_NE(form->intake(), nullptr);
  form->intake()->setValue("imei", "490154203237518");
  form->applyTemplate(categoryChoiceOf(imeiTemplate()));
  EXPECT_EQ(form->intake()->valueOf("imei"), nullptr);  // typed values are lost
  EXPECT_EQ(form->categoryText(), "Used phones");

  CategoryTemplate empty;
  empty.id = "tpl-plain";
  empty.nameEn = "Plain";
  form->applyTemplate(categoryChoiceOf(empty));
  EXPECT_EQ(form->intake(), nullptr);  // no fields, no intake
  form->applyTemplate(std::nullopt);
  EXPECT_EQ(form->categoryText(), "");
  EXPECT_TRUE(form->selectedTemplate().isEmpty());
}

// The request for the picker has to wait for the return from the manager: the count is still 0
// once the route is pushed. After popWith ends that route, the drain lets the form carry on to the
// reload and one request.
TEST_F(AddProductFormTest, BackFromTheCategoryManagerTheTemplatesReloadAndThePickerOpensAgain) {
  loadStore();
  auto form = makeForm();
  EXPECT_TRUE(form->templates().empty());
  QSignalSpy wanted(form.get(), &AddProductState::pickerWanted);
  offeredTemplates.assign(builtInCategories().begin(), builtInCategories().end());

  form->openCategoryManager();
  EXPECT_EQ(navigator.lastLocation(), "/categories");
  EXPECT_EQ(wanted.count(), 0);
  navigator.popWith();
  drainEvents();
  EXPECT_EQ(form->templates().size(), builtInCategories().size());
  EXPECT_EQ(wanted.count(), 1);

  form->pickTemplate(form->templateValues().front());
  EXPECT_EQ(form->chosenTemplate()->id, builtInCategories().front().id);
  form->pickTemplate(QVariant::fromValue(nullptr));
  EXPECT_FALSE(form->chosenTemplate());
}

}  // namespace
}  // namespace qiro::test
