// What the category views read from their state classes: the form
// controller's helpers for the inputs (digit filters, percent display, the
// date picker's days, photo maps, identifier errors), the severity colours,
// and the details card over a real database (rows by kind, the handset
// notice, tracking, saving an edit, the rights).
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/services/clipboard.h"
#include "core/storage/database/stores/product_store.h"
#include "features/categories/data/repositories/category_template_repository.h"
#include "features/categories/domain/catalog/built_in_categories.h"
#include "features/categories/presentation/categories/category_colors.h"
#include "features/categories/presentation/categories/category_details_state.h"
#include "features/categories/presentation/categories/category_intake_controller.h"
#include "features/categories/presentation/categories/category_intake_form.h"
#include "features/handsets/data/repositories/product_handset_units.h"
#include "features/handsets/core/inventory_fixture.h"
#include "features/inventory/data/repositories/product_attributes_repository.h"

namespace qiro::test {
namespace {

// The bounds here are what the tests below count on. The percent field "wear" names none and is
// treated as 0 to 100, "load" is 1000 wide, and "tiny" has no width at all. The maxValue of 60 on
// "minutes" is a value bound, while the 8 on "serial" is a length.
CategoryTemplate sampleCategory() {
  CategoryTemplate t;
  t.id = "t1";
  t.nameEn = "Spare parts";
  CategoryField money{.key = "price", .labelEn = "Price", .type = CategoryFieldType::Money};
  CategoryField number{.key = "minutes", .labelEn = "Minutes", .type = CategoryFieldType::Number, .maxValue = 60};
  CategoryField serial{.key = "serial", .labelEn = "Serial", .type = CategoryFieldType::Identifier, .maxValue = 8};
  CategoryField note{.key = "note", .labelEn = "Note", .type = CategoryFieldType::Text};
  CategoryField wear{.key = "wear", .labelEn = "Wear", .type = CategoryFieldType::Percent};
  CategoryField load{.key = "load", .labelEn = "Load", .type = CategoryFieldType::Percent, .minValue = 0, .maxValue = 1000};
  CategoryField tiny{.key = "tiny", .labelEn = "Tiny", .type = CategoryFieldType::Percent, .minValue = 0, .maxValue = 0};
  CategoryField day{.key = "day", .labelEn = "Day", .type = CategoryFieldType::Date};
  t.fields = {money, number, serial, note, wear, load, tiny, day};
  return t;
}

// The filter goes by the field's type. Money and number fields lose every character that is not a
// digit, an identifier is also cut to its length, and text fields and unknown keys come back
// untouched, outer spaces included.
TEST(CategoryFormViews, DigitBoxesKeepDigitsOnlyFromTypedAndPastedText) {
  CategoryIntakeController form(sampleCategory());
  struct Case {
    const char* key;
    const char* typed;
    const char* kept;
  };
  // The digits are picked out before the length is cut: "AB-1234 5678 90" gives 1234567890, then
  // its first eight, 12345678. Cutting first would leave only 1234. "-7.5" becomes 75 although the
  // field's maximum is 60, so the filter cannot stand in for a range check.
  const Case cases[] = {
      {"price", "12 500 FCFA", "12500"},
      {"minutes", "-7.5", "75"},          // no sign, no decimal point; the bound is not applied
      {"serial", "AB-1234 5678 90", "12345678"},  // at most maxValue characters
      {"note", "  Free text 12 ", "  Free text 12 "},
      {"unknown", "a1", "a1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(form.filteredText(c.key, QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.key;
  }
  // The built-in phone category goes through the same identifier rule: separators and the letter
  // drop out, and the six digits left are kept because a partly typed IMEI must stay editable.
  CategoryIntakeController phones(*builtInCategoryById("qiro.builtin.phones"));
  EXPECT_EQ(phones.filteredText("imei", "35-69 38 A"), "356938");
}

// With no stored value, or one that is no number, the view shows the upper bound: 100 for "wear"
// and 0 for "tiny". The colour comes from the clamped value before rounding, so 59.5 reads 60 but
// keeps the colour below 60, and 84.5 reads 85 but is still a warning.
TEST(CategoryFormViews, PercentShowsTheClampedValueRoundedWithItsColourAndSteps) {
  struct Case {
    const char* key;
    Json stored;  // null: no value
    double value;
    qlonglong shown;
    QRgb color;
    int divisions;
  };
  const Case cases[] = {
      {"wear", nullptr, 100, 100, kCategoryGood, 100},
      {"wear", "55.6", 55.6, 56, kCategoryError, 100},
      {"wear", "59.5", 59.5, 60, kCategoryError, 100},   // colour from the unrounded value
      {"wear", "84.5", 84.5, 85, kCategoryWarning, 100},
      {"wear", 150, 100, 100, kCategoryGood, 100},        // held at the bound, stored as it is
      {"wear", "abc", 100, 100, kCategoryGood, 100},
      {"load", "700", 700, 700, kCategoryGood, 100},      // 1000 wide: 100 steps of 10
      {"tiny", nullptr, 0, 0, kCategoryError, 1},         // never fewer than one step
  };
  for (const Case& c : cases) {
    Json initial = Json::object();
    // A null case leaves the key out altogether, so the form sees a field never filled in and not
    // one holding JSON null.
    if (!c.stored.is_null()) initial[c.key] = c.stored;
    CategoryIntakeController form(sampleCategory(), initial);
    const QVariantMap p = form.percentOf(c.key);
    // The stored value is printed with the key because "wear" appears in several rows, and the key
    // alone would not tell which one failed.
    EXPECT_DOUBLE_EQ(p.value("value").toDouble(), c.value) << c.key << " " << c.stored.dump();
    EXPECT_EQ(p.value("shown").toLongLong(), c.shown) << c.key << " " << c.stored.dump();
    EXPECT_EQ(p.value("color").value<QColor>().rgba(), c.color) << c.key << " " << c.stored.dump();
    EXPECT_EQ(p.value("divisions").toInt(), c.divisions) << c.key;
    // The bound shown for an empty field is for display only. If reading it stored it, saving an
    // untouched form would record 100 % wear that nobody entered.
    if (c.stored.is_null()) {
      EXPECT_EQ(form.valueOf(c.key), nullptr) << "showing the bound stores nothing";
    }
  }
  CategoryIntakeController form(sampleCategory());
  // Setting a percent rounds it to a whole number and stores it as text, half going up: 86.5
  // becomes "87" and 12.4 becomes "12".
  form.setPercent("wear", 86.5);
  EXPECT_EQ(*form.valueOf("wear"), "87");
  form.setPercent("wear", 12.4);
  EXPECT_EQ(*form.valueOf("wear"), "12");
}

// The picker needs a day to open on even when the field is empty or unreadable, and then takes it
// from the clock. The fake clock is installed before any form is made, so "today" is the same on
// every run.
TEST(CategoryFormViews, TheDatePickerOpensOnTheStoredDayOrTodayAndStoresIsoDays) {
  FakeClock fake{TimePoint{std::chrono::milliseconds{1'750'000'000'000}}};  // June 2025
  ScopedClock scoped{fake};
  struct Case {
    Json stored;
    QDate opens;
  };
  // Built from the same instant in the machine's local zone. 15:06 UTC is already the next day in
  // zones nine or more hours ahead, so a fixed date here would fail on such machines.
  const QDate today = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000).date();
  // A stored date with a time opens on its date part. The day-first "31/12/2024" is not an ISO
  // date, so the picker falls back to today and does not guess the order of day and month.
  const Case cases[] = {
      {nullptr, today},
      {"2024-02-29", QDate(2024, 2, 29)},
      {"2023-11-05T10:30:00", QDate(2023, 11, 5)},
      {"31/12/2024", today},
  };
  for (const Case& c : cases) {
    Json initial = Json::object();
    if (!c.stored.is_null()) initial["day"] = c.stored;
    CategoryIntakeController form(sampleCategory(), initial);
    EXPECT_EQ(form.pickerDateOf("day"), c.opens) << c.stored.dump();
  }
  CategoryIntakeController form(sampleCategory());
  EXPECT_EQ(form.firstPickerDate(), QDate(2005, 1, 1));
  EXPECT_EQ(form.lastPickerDate(), QDate(2045, 1, 1));
  // Months count from one and both parts are padded to two digits, so the stored text also sorts
  // by date.
  form.setDay("day", 2025, 3, 7);
  EXPECT_EQ(*form.valueOf("day"), "2025-03-07");
  // An invalid QVariant clears the field: the key then has no value, which differs from holding an
  // empty text.
  form.setValueFrom("day", QVariant());
  EXPECT_EQ(form.valueOf("day"), nullptr);
}

// Photos are kept as a map from slot name to path or address. Identifier errors come back as
// message keys, not as text, so the view can show them in its own language.
TEST(CategoryFormViews, PhotoMapsAndIdentifierErrors) {
  CategoryIntakeController form(*builtInCategoryById("qiro.builtin.phones"));
  form.setPhotoMap("photos", QVariantMap{{"front", "/tmp/a.jpg"}});
  EXPECT_EQ(form.values()["photos"], Json::parse(R"({"front":"/tmp/a.jpg"})"));
  EXPECT_EQ(form.photoMapOf("photos").value("front").toString(), "/tmp/a.jpg");
  // An empty map removes the key and leaves no {} behind, so a field whose photos were all taken
  // out counts as not filled in.
  form.setPhotoMap("photos", {});
  EXPECT_FALSE(form.values().contains("photos"));

  struct Case {
    const char* imei;
    const char* key;
  };
  // Each case passes the checks before the one it names. "--" is empty once separators are gone,
  // "49015420323751A" has fifteen characters but one is a letter, and the next is a digit short.
  // In the last one the first fourteen digits give a Luhn sum of 52, so the check digit has to be
  // 8 and not 9.
  const Case cases[] = {
      {"", "catRequired"},
      {"--", "catRequired"},
      {"49015420323751A", "catImeiDigitsOnly"},
      {"49015420323751", "catImeiLength"},
      {"490154203237519", "catImeiCheckDigit"},
  };
  for (const Case& c : cases) {
    // One form serves all the cases, since each call replaces the IMEI set before it.
    form.setValueFrom("imei", QString::fromUtf8(c.imei));
    EXPECT_EQ(form.identifierErrorKey("imei"), QString::fromUtf8(c.key)) << c.imei;
  }
}

// The host builds a controller from whichever template it was given and builds a new one when an
// input changes. A pointer taken from form() earlier is no longer the current controller after a
// setter, so callers must ask again.
TEST(CategoryFormViews, AFormFromQmlRebuildsItsControllerAndReadsJsonTemplates) {
  CategoryIntakeForm host;
  EXPECT_EQ(host.controller(), nullptr);
  host.setTemplateId("qiro.builtin.phones");
  auto* first = host.form();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->categoryTemplate().id, "qiro.builtin.phones");
  // New initial values replace the whole controller. The old pointer is only compared here, never
  // read through.
  host.setInitialValues(QVariantMap{{"warranty_months", "6"}});
  ASSERT_NE(host.form(), first);
  EXPECT_EQ(host.form()->textOf("warranty_months"), "6");
  // The template id set earlier is never cleared, so this also shows that a template passed by
  // value wins over the id.
  host.setTemplateValue(QVariantMap{{"id", "t9"}, {"nameEn", "Tyres"}, {"fields", QVariantList{}}});
  ASSERT_NE(host.form(), nullptr);
  EXPECT_EQ(host.form()->categoryTemplate().nameEn, "Tyres");
  // The numeric id makes the map unreadable as a template. The result is no form at all: neither
  // the "Tyres" form nor the phone category still named by the id comes back.
  host.setTemplateValue(QVariantMap{{"id", 12}});  // not a template: no form
  EXPECT_EQ(host.form(), nullptr);
}

// Severity 0, 1 and 2 have colours of their own, and every other number tried, negative included,
// gets the red of the worst state.
TEST(CategoryColours, SeverityAndConditionScales) {
  struct Case {
    int severity;
    QColor color;
  };
  // The blend for severity 2 is worked out channel by channel from (245, 158, 11) to (239, 68,
  // 68). Green is 158 - 0.55 * 90 = 108.5, rounded to 109, and blue is 11 + 0.55 * 57 = 42.35,
  // rounded to 42.
  const Case cases[] = {
      {0, QColor(0x10, 0xB9, 0x81)}, {1, QColor(0xF5, 0x9E, 0x0B)},
      {2, QColor(242, 109, 42)},  // amber 55 % of the way to red
      {3, QColor(0xEF, 0x44, 0x44)}, {4, QColor(0xEF, 0x44, 0x44)}, {-1, QColor(0xEF, 0x44, 0x44)},
  };
  for (const Case& c : cases) EXPECT_EQ(categorySeverityColor(c.severity), c.color) << c.severity;
  // Both limits belong to the better colour: exactly 85 is good and exactly 60 is a warning, while
  // a tenth less falls to the next one down.
  EXPECT_EQ(conditionPercentColor(85).rgba(), kCategoryGood);
  EXPECT_EQ(conditionPercentColor(84.9).rgba(), kCategoryWarning);
  EXPECT_EQ(conditionPercentColor(60).rgba(), kCategoryWarning);
  EXPECT_EQ(conditionPercentColor(59.9).rgba(), kCategoryError);
}

// Tests store attribute values for product p1 first and then open a card on them, because the card
// reads the database when it loads. The services handed to the card point into this fixture, so a
// card must not outlive its test.
class CategoryDetailsTest : public InventoryTest {
 protected:
  // The base set-up has to run first, since the update changes nothing unless the p1 row is there.
  // The tracking test expects these two prices on the unit it creates.
  void SetUp() override {
    InventoryTest::SetUp();
    exec("UPDATE local_products SET cost_price = 60000, selling_price = 85000 WHERE id = 'p1'");
  }
  ProductHandsetUnits handsetUnits{units};
  // The product lookup is a coroutine that takes its id by value, so the text is still alive after
  // a suspension. A missing row gives nullopt and no error, which the test with the deleted
  // product relies on.
  CategoryDetailsServices services() {
    return {.attributes = &attributes,
            .templates = &templates,
            .units = &handsetUnits,
            .product = [this](std::string id) -> Task<std::optional<CategoryProductPrices>> {
              const auto row = co_await db().products().getProduct(std::move(id));
              if (!row) co_return std::nullopt;
              co_return CategoryProductPrices{
                  .costPrice = row->costPrice, .sellingPrice = row->sellingPrice, .quantity = row->quantity};
            },
            .stores = nullptr};
  }
  // Values are always saved for product p1 in store s1, the pair that card() opens.
  void store(const char* categoryId, const char* values) {
    await(attributes.save(std::string(categoryId), "p1", "s1", Json::parse(values)));
  }
  // Product, store and right are set before load(), and await() runs it to its end, so the card
  // returned has already read what was stored. Values stored later do not show in it.
  std::unique_ptr<CategoryDetailsState> card(bool canManage = true) {
    auto state = std::make_unique<CategoryDetailsState>(services(), nullptr);
    state->setProductId("p1");
    state->setStoreId("s1");
    state->setCanManage(canManage);
    await(state->load());
    return state;
  }
  // Walks the groups in order and returns the first row with that key. A missing row gives an
  // empty map, whose fields read as empty text, so a test expecting empty text must first check
  // that the row exists.
  static QVariantMap rowNamed(const CategoryDetailsState& state, const QString& key) {
    for (const QVariant& g : state.groups()) {
      for (const QVariant& r : g.toMap().value("rows").toList()) {
        if (r.toMap().value("key").toString() == key) return r.toMap();
      }
    }
    return {};
  }

  // The callbacks given to both repositories do nothing here, as no test of this card looks at
  // them.
  ProductAttributesRepository attributes{db(), [] {}};
  CategoryTemplateRepository templates{db(), [] {}};
  RecordingClipboard board;
  // Declared after the recording clipboard it refers to. Members are destroyed in reverse order,
  // so the registration ends before the clipboard goes away.
  ScopedService<Clipboard> scopedBoard{board};
};

// A single product holds a value of each kind, and the table tells how each is drawn. The kind
// depends on the value as well as on the field: an option value the template does not know falls
// back to plain text and is not hidden.
TEST_F(CategoryDetailsTest, EachValueIsDrawnByItsKind) {
  store("qiro.builtin.phones",
        R"({"imei":"490154203237518","model":"Tecno Spark 10","color":"Blue","cond_screen":"perfect",
            "cond_back":"scratched","cond_frame":"bent","cond_camera":"unknown-value","battery_health":"59.5",
            "water_damage":"true","network_lock":"unlocked","accessories":["box","cable"],"warranty_months":"12",
            "photos":{"front":"https://cdn.test/f.jpg","back":"/tmp/b.jpg","screen_on":""}})");
  const auto state = card();
  ASSERT_TRUE(state->shown());
  struct Case {
    const char* key;
    const char* kind;
    const char* text;
    QColor color;  // invalid: not checked
    const char* mark;
  };
  // The battery row shows both percent rules at once: 59.5 is written "60%" yet coloured as below
  // 60. List and number values are put into words, so the stored "box" reads "Original box" and 12
  // gets its unit.
  const Case cases[] = {
      {"imei", "text", "490154203237518", {}, ""},          // an identifier is plain
      {"model", "copy", "Tecno Spark 10", {}, ""},           // identity text of 6 or more
      {"color", "text", "Blue", {}, ""},                     // shorter: plain
      {"cond_screen", "pill", "Perfect", QColor(0x10, 0xB9, 0x81), "check"},
      {"cond_back", "pill", "Scratched", QColor(0xF5, 0x9E, 0x0B), "dot"},
      {"cond_frame", "pill", "Bent", QColor(0xEF, 0x44, 0x44), "dot"},
      {"cond_camera", "text", "unknown-value", {}, ""},      // no option matches
      {"battery_health", "percent", "60%", QColor(0xEF, 0x44, 0x44), ""},
      {"water_damage", "pill", "Yes", QColor(0x10, 0xB9, 0x81), "check"},
      {"accessories", "text", "Original box, Cable", {}, ""},
      {"warranty_months", "text", "12 months", {}, ""},
  };
  for (const Case& c : cases) {
    const QVariantMap row = rowNamed(*state, c.key);
    // Without this stop a missing row would read as empty text and report several misleading
    // mismatches.
    ASSERT_FALSE(row.isEmpty()) << c.key;
    EXPECT_EQ(row.value("kind").toString(), c.kind) << c.key;
    EXPECT_EQ(row.value("text").toString(), QString::fromUtf8(c.text)) << c.key;
    if (c.color.isValid()) {
      EXPECT_EQ(row.value("color").value<QColor>(), c.color) << c.key;
    }
    EXPECT_EQ(row.value("mark").toString(), c.mark) << c.key;
  }
  // Three slots are stored, but "screen_on" has an empty address and is left out, so two images
  // remain. Each carries a readable label beside its address.
  const QVariantList images = rowNamed(*state, "photos").value("images").toList();
  ASSERT_EQ(images.size(), 2);
  EXPECT_EQ(images[0].toMap().value("label").toString(), "Front");
  EXPECT_EQ(images[1].toMap().value("url").toString(), "/tmp/b.jpg");
}

// A card with nothing to draw still counts as loaded, so the view can tell "no details" from
// "still reading". One drawable row is enough to show it.
TEST_F(CategoryDetailsTest, WhatShowsNoCardOrNoRow) {
  struct Case {
    const char* name;
    const char* category;
    const char* values;  // null: nothing stored
    bool shown;
  };
  const Case cases[] = {
      {"nothing stored", "qiro.builtin.phones", nullptr, false},
      {"an empty map", "qiro.builtin.phones", "{}", false},
      {"no key is a field", "qiro.builtin.phones", R"({"nickname":"x"})", false},
      {"a deleted category", "gone", R"({"imei":"490154203237518"})", false},
      {"blank text only", "qiro.builtin.phones", R"({"model":"   "})", false},
      {"a photos value that is no map", "qiro.builtin.phones", R"({"photos":"x"})", false},
      {"one value", "qiro.builtin.phones", R"({"model":"A14"})", true},
  };
  for (const Case& c : cases) {
    // All cases use the same product, so the values of the round before must go first, above all
    // for the case that stores nothing.
    exec("DELETE FROM product_attributes");
    if (c.values) store(c.category, c.values);
    const auto state = card();
    EXPECT_TRUE(state->loaded()) << c.name;
    EXPECT_EQ(state->shown(), c.shown) << c.name;
  }
  // A percent that cannot be read is drawn as plain text, and false is a real answer that gets its
  // own row with "No" and a dash. Groups left without a row are not listed, hence just two here.
  store("qiro.builtin.phones", R"({"model":"A14","battery_health":"abc","water_damage":false})");
  const auto state = card();
  EXPECT_EQ(rowNamed(*state, "battery_health").value("kind").toString(), "text");
  EXPECT_EQ(rowNamed(*state, "water_damage").value("text").toString(), "No");
  EXPECT_EQ(rowNamed(*state, "water_damage").value("mark").toString(), "dash");
  QStringList groups;
  for (const QVariant& g : state->groups()) groups << g.toMap().value("group").toString();
  EXPECT_EQ(groups, (QStringList{"identity", "functional"}));
}

// An IMEI is usable here when fifteen digits remain after the separators are removed; a wrong
// check digit does not matter. Any unit of the product silences the notice, even a sold one, and
// the inserted unit has no IMEI, so it is matched by product.
TEST_F(CategoryDetailsTest, TheHandsetNoticeNeedsAUsableImeiAndNoUnitAtAll) {
  struct Case {
    const char* name;
    const char* category;
    const char* imei;
    const char* unitStatus;  // null: no unit
    bool missing;
  };
  const Case cases[] = {
      {"valid, no unit", "qiro.builtin.phones", "490154203237518", nullptr, true},
      {"wrong check digit only", "qiro.builtin.phones", "490154203237519", nullptr, true},
      {"with separators", "qiro.builtin.phones", "49-0154-2032-37518", nullptr, true},
      {"14 digits", "qiro.builtin.phones", "49015420323751", nullptr, false},
      {"no IMEI", "qiro.builtin.phones", "", nullptr, false},
      {"a sold unit", "qiro.builtin.phones", "490154203237518", "sold", false},
      {"a category without units", "qiro.builtin.accessories", "490154203237518", nullptr, false},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM product_attributes");
    // Without this the sold unit would stay for the accessories case, which would then show no
    // notice for the wrong reason.
    exec("DELETE FROM product_units");
    store(c.category, (std::string(R"({"model":"Spark","imei":")") + c.imei + "\"}").c_str());
    if (c.unitStatus) {
      exec("INSERT INTO product_units (id, product_id, store_id, status, attributes_json, variant_key, "
           "created_at, updated_at) VALUES ('u0', 'p1', 's1', ?, '{}', '', 0, 0)",
           SqlArgs{std::string(c.unitStatus)});
    }
    const auto state = card();
    EXPECT_EQ(state->handsetMissing(), c.missing) << c.name;
  }
}

// The phone tracked is one of the product's stock when it has any: the
// count stays; a product with none gains it.
TEST_F(CategoryDetailsTest, TrackingCountsTheHandsetOnlyWhenTheStockDidNot) {
  // With 8 in stock the handset is taken as one of the eight and the count stays 8. With 0 it
  // cannot have been counted yet, so tracking raises the count to 1.
  for (const auto& [before, after] : std::vector<std::pair<int, int>>{{8, 8}, {0, 1}}) {
    SCOPED_TRACE(before);
    // A unit left from the first round would mean the product already has a handset, and the
    // second round would not start from an untracked one.
    exec("DELETE FROM product_units");
    exec("DELETE FROM stock_movements");
    exec("UPDATE local_products SET quantity = ? WHERE id = 'p1'", SqlArgs{before});
    store("qiro.builtin.phones", R"({"imei":"490154203237518"})");
    const auto state = card();
    await(state->trackHandset());
    EXPECT_EQ(count("product_units"), 1);
    EXPECT_EQ(column("SELECT quantity FROM local_products WHERE id = 'p1'"),
              std::vector<std::string>{std::to_string(after)});
  }
}

// The tracked unit's tile reads its variant, not its machine key.
TEST_F(CategoryDetailsTest, TrackingLabelsTheUnitByItsVariant) {
  struct Case {
    const char* name;
    const char* values;
    bool french;
    const char* key;    // "-": none
    const char* label;  // "-": none
  };
  // The key joins name=value pairs with "|" and is the same in both languages, while the label is
  // translated, GB or Go. When "__varies" names the fields, only those count: storage 64 is left
  // out and "cond_screen" alone makes the key. A model does not vary, so both columns stay NULL.
  const Case cases[] = {
      {"storage and colour", R"({"imei":"490154203237518","storage":"128","color":"Meta Blue"})", false,
       "storage=128|color=Meta Blue", "128 GB · Meta Blue"},
      {"in French", R"({"imei":"490154203237518","storage":"128","color":"Meta Blue"})", true,
       "storage=128|color=Meta Blue", "128 Go · Meta Blue"},
      {"what varies, when the values say", R"({"imei":"490154203237518","storage":"64","cond_screen":"perfect",)"
       R"("__varies":["cond_screen"]})", false, "cond_screen=perfect", "Perfect"},
      {"nothing that varies", R"({"imei":"490154203237518","model":"Spark"})", false, "-", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM product_units");
    store("qiro.builtin.phones", c.values);
    const auto state = card();
    // The language is set after loading and before tracking, because the label is written in it
    // when the unit is made.
    state->setFrench(c.french);
    await(state->trackHandset());
    // In SQL, joining text with NULL gives NULL, so each column is turned into "-" first to keep
    // the two halves readable.
    EXPECT_EQ(column("SELECT IFNULL(variant_key, '-') || '/' || IFNULL(variant_label, '-') FROM product_units"),
              std::vector<std::string>{std::string(c.key) + "/" + c.label});
  }
}

// The signal, the notice and the row have to agree: success is reported once, the notice goes
// without a new load by the caller, and the unit takes its prices from the product and its IMEI
// from the stored values.
TEST_F(CategoryDetailsTest, TrackingMakesTheUnitAndOnlyThenSaysTracked) {
  store("qiro.builtin.phones", R"({"imei":"490154203237518","model":"Tecno Spark 10","cond_screen":"perfect"})");
  const auto state = card();
  ASSERT_TRUE(state->handsetMissing());
  QSignalSpy tracked(state.get(), &CategoryDetailsState::tracked);
  QSignalSpy failed(state.get(), &CategoryDetailsState::trackFailed);
  await(state->trackHandset());
  EXPECT_EQ(tracked.size(), 1);
  EXPECT_EQ(failed.size(), 0);
  EXPECT_FALSE(state->handsetMissing());
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(column("SELECT status || ' ' || cost_price || ' ' || selling_price || ' ' || imei FROM product_units"),
            (std::vector<std::string>{"in_stock 60000 85000 490154203237518"}));
}

// The product is deleted only after the card has loaded, so the failure happens inside
// trackHandset(). The busy flag must drop on this path too, and the notice stays because there is
// still no unit.
TEST_F(CategoryDetailsTest, TrackingThatMakesNoUnitKeepsTheNoticeAndSaysSo) {
  // The product row is gone: no unit can be made.
  store("qiro.builtin.phones", R"({"imei":"490154203237518"})");
  const auto state = card();
  ASSERT_TRUE(state->handsetMissing());
  exec("DELETE FROM local_products");
  QSignalSpy tracked(state.get(), &CategoryDetailsState::tracked);
  QSignalSpy failed(state.get(), &CategoryDetailsState::trackFailed);
  await(state->trackHandset());
  EXPECT_EQ(tracked.size(), 0);
  EXPECT_EQ(failed.size(), 1);
  EXPECT_TRUE(state->handsetMissing());
  EXPECT_FALSE(state->busy());
  EXPECT_EQ(count("product_units"), 0);
}

// An edit may leave required fields empty, so that a product can be completed bit by bit. Saving
// closes the editor, reloads the card and creates the unit the new IMEI calls for, without the
// tracking signal.
TEST_F(CategoryDetailsTest, SavingAnEditStoresUnvalidatedValuesAndMakesTheMissingUnit) {
  store("qiro.builtin.phones", R"({"model":"Spark"})");
  const auto state = card();
  // beginEdit() hands out a plain QObject, and the cast gives null both when no edit was opened
  // and when the type is another one.
  auto* form = qobject_cast<CategoryIntakeController*>(state->beginEdit());
  ASSERT_NE(form, nullptr);
  form->setValueFrom("imei", "490154203237518");  // required photos and conditions left empty
  QSignalSpy tracked(state.get(), &CategoryDetailsState::tracked);
  await(state->saveEdit());
  EXPECT_EQ(state->editController(), nullptr);
  EXPECT_EQ(tracked.size(), 0) << "an edit says nothing about tracking";
  EXPECT_EQ(count("product_units"), 1);
  EXPECT_TRUE(state->loaded());
  EXPECT_EQ(rowNamed(*state, "imei").value("text").toString(), "490154203237518");
  // Read back through the repository, so the check covers what reached the database and not just
  // what the card shows.
  const auto stored = await(attributes.forProduct("p1"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->attributes["imei"], "490154203237518");
  EXPECT_EQ(stored->attributes["source"], "new") << "the form's seeds are saved with the rest";
}

// The right limits writing, not reading: the notice still shows, but no editor opens and tracking
// leaves the table empty. The state class enforces this itself, so a view that forgets to hide a
// button cannot write.
TEST_F(CategoryDetailsTest, WithoutTheRightNothingIsWritten) {
  store("qiro.builtin.phones", R"({"imei":"490154203237518"})");
  const auto state = card(false);
  EXPECT_TRUE(state->handsetMissing());
  EXPECT_EQ(state->beginEdit(), nullptr);
  await(state->trackHandset());
  EXPECT_EQ(count("product_units"), 0);
}

// Copying takes the text it is given and needs no stored values, so it works on this card that has
// no rows. The signal lets the view confirm the copy.
TEST_F(CategoryDetailsTest, CopyingAValuePutsItOnTheClipboard) {
  const auto state = card();
  QSignalSpy copied(state.get(), &CategoryDetailsState::copied);
  state->copyText("Tecno Spark 10");
  EXPECT_EQ(board.texts, (std::vector<QString>{"Tecno Spark 10"}));
  EXPECT_EQ(copied.size(), 1);
}

}  // namespace
}  // namespace qiro::test
