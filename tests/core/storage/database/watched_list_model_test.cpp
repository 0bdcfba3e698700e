// The list model of the screens over a watch: rows appear, change, move and
// go as the table changes, with a model that stays consistent throughout.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/storage/database/stores/product_store.h"
#include "core/storage/database/watched_list_model.h"
#include "database_fixture.h"

namespace qiro::test {
namespace {

using namespace std::chrono_literals;

// Feeds new row lists to a list model and counts the row signals it sends, while a model tester
// watches for inconsistent signals or indexes. The fixture follows a real watch of store s1: put()
// writes a product, drainEvents() lets the re-read arrive, and only then does shown() give the new
// rows. The later tests use no database and call deliver() on a watch state they hold themselves,
// or hand rows straight to the model. Signal spies have to exist before the step they measure, as
// they count only what is sent after they are made.
class WatchedListModelTest : public DatabaseTest {
 protected:
  void SetUp() override {
    model.setWatch(db().products().watchProductsForStore("s1"));
    // Fatal mode ends the run at the first broken rule, so a faulty signal cannot hide behind rows
    // that come out right.
    tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  }

  // The strings are taken by value so that they live in the coroutine's own frame while the insert
  // is awaited.
  Task<> put(std::string id, std::string name, std::int64_t updatedAt) {
    const LocalProductsCompanion product{.id = std::move(id), .storeId = "s1", .customName = std::move(name),
                                         .costPrice = 1, .sellingPrice = 2, .quantity = 0,
                                         .updatedAt = TimePoint{std::chrono::seconds{updatedAt}}};
    // Putting an id that is already there overwrites its row, which is how the tests change or
    // move a product.
    co_await db().insert(product, InsertMode::InsertOrReplace);
  }

  // "id:name" per row, in the model's order, read through its roles.
  std::vector<std::string> shown() const {
    std::vector<std::string> out;
    const auto roles = model.roleNames();
    // Roles are looked up by name, so the tests do not depend on their numbers. key() gives 0 for
    // a name it does not find.
    const int idRole = roles.key("productId");
    const int nameRole = roles.key("name");
    for (int r = 0; r < model.rowCount(); ++r) {
      const auto i = model.index(r);
      out.push_back(model.data(i, idRole).toString().toStdString() + ":" +
                    model.data(i, nameRole).toString().toStdString());
    }
    return out;
  }

  // Declared before the tester, so that the tester, destroyed first, never outlives the model it
  // watches. The last function gives the key by which a row is recognised from one delivery to the
  // next.
  WatchedListModel<LocalProduct> model{
      {{"productId", [](const LocalProduct& p) { return QVariant(QString::fromStdString(p.id)); }},
       {"name", [](const LocalProduct& p) { return QVariant(QString::fromStdString(p.customName.value_or(""))); }}},
      [](const LocalProduct& p) { return p.id; }};
  std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(WatchedListModelTest, RowsAppearChangeMoveAndGoWithTheTable) {
  EXPECT_TRUE(shown().empty());
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

  // Newest update first.
  await(put("a", "Rice", 10));
  await(put("b", "Oil", 20));
  drainEvents();
  EXPECT_EQ(shown(), (std::vector<std::string>{"b:Oil", "a:Rice"}));
  EXPECT_EQ(inserted.count(), 2);

  // The time stays 20, so b keeps its place and only its data changes.
  await(put("b", "Palm oil", 20));
  drainEvents();
  EXPECT_EQ(shown(), (std::vector<std::string>{"b:Palm oil", "a:Rice"}));
  EXPECT_EQ(changed.count(), 1);

  await(put("a", "Rice 5kg", 30));  // now the newest: moves to the top
  drainEvents();
  EXPECT_EQ(shown(), (std::vector<std::string>{"a:Rice 5kg", "b:Palm oil"}));
  EXPECT_EQ(moved.count(), 1);

  const std::optional<Expr> gone = AppDatabase::localProducts.id.equals("b");
  await(db().deleteWhere(AppDatabase::localProducts, gone));
  drainEvents();
  EXPECT_EQ(shown(), (std::vector<std::string>{"a:Rice 5kg"}));
  // The spies live through the whole test, so these counts are totals: one removal, and no reset
  // in any of the steps.
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(reset.count(), 0);
}

TEST_F(WatchedListModelTest, ManyRowsComingOrGoingAtOnceAreOneReset) {
  // 100 rows arrive one by one as single insertions; 101 at once are one reset.
  struct Case {
    int rows;
    int inserted;
    int resets;
  };
  const Case cases[] = {{100, 100, 0}, {101, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    await(db().customStatement("DELETE FROM local_products"));
    // A new watch on the emptied table starts each case from no rows. The spies are made after the
    // drain, so this clearing is not counted.
    model.setWatch(db().products().watchProductsForStore("s1"));
    drainEvents();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // One transaction makes the rows arrive together. Committed singly, they could come in smaller
    // deliveries that never pass the limit.
    await(db().transaction([&]() -> Task<> {
      // Falling times give the expected order under newest first: p0 has 1000 and is on top, p100
      // has 900 and is last.
      for (int i = 0; i < c.rows; ++i) co_await put("p" + std::to_string(i), "P", 1000 - i);
    }));
    drainEvents();
    ASSERT_EQ(model.rowCount(), c.rows);
    EXPECT_EQ(shown().front(), "p0:P");
    EXPECT_EQ(shown().back(), "p" + std::to_string(c.rows - 1) + ":P");
    EXPECT_EQ(inserted.count(), c.inserted);
    EXPECT_EQ(reset.count(), c.resets);
  }
}

TEST_F(WatchedListModelTest, ANewWatchReplacesTheRowsAndTheOldOneStopsFeedingIt) {
  await(put("a", "Rice", 10));
  drainEvents();
  // Store s2 has no rows, and the list is checked before any event runs: the rows of s1 must go
  // within setWatch itself.
  model.setWatch(db().products().watchProductsForStore("s2"));
  EXPECT_TRUE(shown().empty());
  await(put("c", "Salt", 40));  // a row of s1, which the model no longer follows
  drainEvents();
  EXPECT_TRUE(shown().empty());
}

// Rows delivered by hand: an id and a value.
struct Item {
  std::string id;
  int value = 0;
  // Compares id and value, so comparing whole lists catches a stale value as well as a wrong
  // order.
  bool operator==(const Item&) const = default;
};

// Each value is its row number, so -1 is always a change. A shorter list is the start of a longer
// one: items(100) equals the first 100 rows of items(300).
std::vector<Item> items(int count) {
  std::vector<Item> out;
  for (int i = 0; i < count; ++i) out.push_back({"i" + std::to_string(i), i});
  return out;
}

// A reordered delivery takes the fewest single moves: a row moved from the
// top of a long list to its end is one move, not one for every row it
// passes. More than 100 rows coming, going or moving at once are one reset.
TEST(WatchedListModelMovesTest, AReorderedDeliveryTakesTheFewestMoves) {
  constexpr int kRows = 1000;
  struct Case {
    const char* name;
    std::function<void(std::vector<Item>&)> change;
    int moved;
    int inserted;
    int removed;
    int resets;
  };
  const Case cases[] = {
      {"the first row to the end",
       [](std::vector<Item>& v) { std::rotate(v.begin(), v.begin() + 1, v.end()); }, 1, 0, 0, 0},
      {"the last row to the top",
       [](std::vector<Item>& v) { std::rotate(v.begin(), v.end() - 1, v.end()); }, 1, 0, 0, 0},
      {"two far rows swapped", [](std::vector<Item>& v) { std::swap(v[3], v[900]); }, 2, 0, 0, 0},
      {"a row changed and moved, one gone, one new",
       [](std::vector<Item>& v) {
         v[10].value = -1;
         // Moves i10 up to row 5, and i5 to i9 each slip down one place without counting as moves.
         // Then i500 goes, and the new row lands at 700, between i700 and i701.
         std::rotate(v.begin() + 5, v.begin() + 10, v.begin() + 11);
         v.erase(v.begin() + 500);
         v.insert(v.begin() + 700, Item{"new", 7});
       },
       1, 1, 1, 0},
      {"the list reversed", [](std::vector<Item>& v) { std::reverse(v.begin(), v.end()); }, 0, 0, 0, 1},
      {"101 rows moved by one place each",
       [](std::vector<Item>& v) {
         // Swaps 101 neighbouring pairs, rows 0 to 201. Each pair needs one move, and 101 is just
         // over the limit of 100.
         for (int i = 0; i < 202; i += 2) std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(i) + 1]);
       },
       0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WatchedListModel<Item> model({{"value", [](const Item& i) { return QVariant(i.value); }}},
                                 [](const Item& i) { return i.id; });
    // The test shares this state with the watch, so deliver() stands in for a re-read.
    auto feed = std::make_shared<Watch<std::vector<Item>>::State>();
    model.setWatch(Watch<std::vector<Item>>(feed));
    // The starting rows go in before the spies exist, so the counts cover only the change.
    feed->deliver(items(kRows));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    std::vector<Item> next = items(kRows);
    c.change(next);
    feed->deliver(next);

    EXPECT_EQ(model.rows(), next);
    EXPECT_EQ(moved.count(), c.moved);
    EXPECT_EQ(inserted.count(), c.inserted);
    EXPECT_EQ(removed.count(), c.removed);
    EXPECT_EQ(reset.count(), c.resets);
  }
}

// Rows handed over by their owner, delivered by the watch or set whole, in
// turns on one model: each delivery takes the same single steps, or one
// reset, as from a watch alone, against the rows shown by whichever way.
TEST(WatchedListModelMovesTest, HandedOverAndResetRowsTakeTheSameStepsAsDeliveries) {
  enum class Way { handedOver, watch, resetRows };
  struct Step {
    const char* name;
    Way way;
    // Called twice a step, once to feed the model and once for the expected rows, so it must give
    // the same list each time.
    std::function<std::vector<Item>()> rows;
    int moved;
    int inserted;
    int removed;
    int changed;
    int resets;
  };
  const auto without = [](std::vector<Item> v, std::size_t at) {
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(at));
    return v;
  };
  // i0 i1 i3 i4, i4 moved to the top, a new row at the end.
  const auto reordered = [&] {
    std::vector<Item> v = without(items(5), 2);
    std::rotate(v.begin(), v.end() - 1, v.end());
    v.push_back(Item{"new", 7});
    return v;
  };
  // The order matters, as each count is relative to the rows the step before left. Going from 300
  // to 100 rows loses 200 and resets, then items(101) adds only i100, one insertion. Setting one
  // row whole after that drops exactly 100, within the limit, yet still resets because resetRows
  // was used.
  const Step steps[] = {
      {"five rows set whole", Way::resetRows, [] { return items(5); }, 0, 0, 0, 0, 1},
      {"one gone, handed over", Way::handedOver, [&] { return without(items(5), 2); }, 0, 0, 1, 0, 0},
      {"one moved and one new, delivered", Way::watch, reordered, 1, 1, 0, 0, 0},
      {"the same rows handed over", Way::handedOver, reordered, 0, 0, 0, 0, 0},
      {"one value changed, handed over", Way::handedOver,
       [&] {
         std::vector<Item> v = reordered();
         // Row 1 is i0 here, since i4 was moved above it, so its value goes from 0 to -1.
         v[1].value = -1;
         return v;
       },
       0, 0, 0, 1, 0},
      {"300 rows handed over", Way::handedOver, [] { return items(300); }, 0, 0, 0, 0, 1},
      {"one of them changed, delivered", Way::watch,
       [] {
         std::vector<Item> v = items(300);
         v[299].value = -1;
         return v;
       },
       0, 0, 0, 1, 0},
      {"200 gone, handed over", Way::handedOver, [] { return items(100); }, 0, 0, 0, 0, 1},
      {"one back at the end, handed over", Way::handedOver, [] { return items(101); }, 0, 1, 0, 0, 0},
      {"a row set whole", Way::resetRows, [] { return items(1); }, 0, 0, 0, 0, 1},
      {"two after it, delivered", Way::watch, [] { return items(3); }, 0, 2, 0, 0, 0},
  };
  WatchedListModel<Item> model({{"value", [](const Item& i) { return QVariant(i.value); }}},
                               [](const Item& i) { return i.id; });
  auto feed = std::make_shared<Watch<std::vector<Item>>::State>();
  model.setWatch(Watch<std::vector<Item>>(feed));
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Fresh spies for each step, so the counts never add up across steps.
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    switch (step.way) {
      case Way::handedOver:
        model.showRows(step.rows());
        break;
      case Way::watch:
        feed->deliver(step.rows());
        break;
      case Way::resetRows:
        model.resetRows(step.rows());
        break;
    }
    EXPECT_EQ(model.rows(), step.rows());
    EXPECT_EQ(moved.count(), step.moved);
    EXPECT_EQ(inserted.count(), step.inserted);
    EXPECT_EQ(removed.count(), step.removed);
    EXPECT_EQ(changed.count(), step.changed);
    EXPECT_EQ(reset.count(), step.resets);
  }
}

}  // namespace
}  // namespace qiro::test
