// The tables created by SQL: their unique indexes, and the swallowing
// statement runners that work on them.
#include <gtest/gtest.h>

#include "database_fixture.h"

namespace qiro::test {
namespace {

using SqlTablesTest = DatabaseTest;

// Each case runs its accepted statements in order on one database, so the refused one collides
// with rows that they left behind. Every case works on a table of its own, which keeps one case's
// rows out of the next.
TEST_F(SqlTablesTest, UniqueIndexesRefuseOnlyTheDuplicatesTheyDescribe) {
  struct Case {
    const char* name;
    std::vector<std::string> accepted;  // run in order, each must succeed
    std::string refused;                // then this one must fail
  };
  const std::string unit = "INSERT INTO product_units (id, product_id, store_id, imei, status, created_at, updated_at) VALUES ";
  const std::string move = "INSERT INTO stock_movements (id, store_id, product_id, unit_id, delta, reason, ref_id, created_at) VALUES ";
  const std::string photo = "INSERT INTO pending_photo_uploads (id, store_id, product_id, field_key, slot, local_path, created_at) VALUES ";
  const std::string invoice = "INSERT INTO invoices (id, store_id, number, issued_at, updated_at) VALUES ";
  // In the IMEI case u2 differs by store, u3 is not in stock, and u4 and u5 have a NULL IMEI,
  // which SQLite's unique indexes treat as distinct. Selling u1 frees the IMEI for u6, and u7 then
  // collides with u6. In the movement case m2 and m3 share a NULL unit, m4 and m5 a NULL
  // reference, while m6 repeats m1 in everything but id and created_at.
  const std::vector<Case> cases{
      {"one live unit per IMEI and store",
       {unit + "('u1', 'p', 's1', '356', 'in_stock', 1, 1)", unit + "('u2', 'p', 's2', '356', 'in_stock', 1, 1)",
        unit + "('u3', 'p', 's1', '356', 'sold', 1, 1)", unit + "('u4', 'p', 's1', NULL, 'in_stock', 1, 1)",
        unit + "('u5', 'p', 's1', NULL, 'in_stock', 1, 1)",
        // Once the first is sold, a new in-stock unit may carry the IMEI.
        "UPDATE product_units SET status = 'sold' WHERE id = 'u1'", unit + "('u6', 'p', 's1', '356', 'in_stock', 1, 1)"},
       unit + "('u7', 'p', 's1', '356', 'in_stock', 1, 1)"},
      {"one movement per product, reason, reference and unit",
       {move + "('m1', 's', 'p', 'u', -1, 'swap_out', 'x', 1)", move + "('m2', 's', 'p', NULL, -1, 'sale', 'x', 1)",
        move + "('m3', 's', 'p', NULL, -1, 'sale', 'x', 1)", move + "('m4', 's', 'p', 'u', 1, 'opening', NULL, 1)",
        move + "('m5', 's', 'p', 'u', 1, 'opening', NULL, 1)"},
       move + "('m6', 's', 'p', 'u', -1, 'swap_out', 'x', 2)"},
      {"one waiting photo per slot",
       {photo + "('f1', 's', 'p', 'front', '0', '/a', 1)", photo + "('f2', 's', 'p', 'front', '1', '/b', 1)"},
       photo + "('f3', 's', 'p', 'front', '0', '/c', 1)"},
      {"one invoice number per store",
       {invoice + "('i1', 's1', 'INV-1', 1, 1)", invoice + "('i2', 's2', 'INV-1', 1, 1)"},
       invoice + "('i3', 's1', 'INV-1', 1, 1)"},
  };
  for (const auto& c : cases) {
    for (const auto& sql : c.accepted) EXPECT_EQ(failureOf(db().customStatement(sql)), "") << c.name << ": " << sql;
    // The refused rows carry ids not used before (u7, m6, f3, i3), so the collision cannot come
    // from the id. Matching SQLite's message also tells it from other errors, such as a missing
    // column.
    EXPECT_NE(failureOf(db().customStatement(c.refused)).find("UNIQUE constraint failed"), std::string::npos)
        << c.name;
  }
}

// There is no assertion in the loop: an exception leaving either runner would fail the test at its
// await.
TEST_F(SqlTablesTest, SafeStatementsSwallowEveryFailure) {
  const std::vector<std::pair<std::string, SqlArgs>> failing{
      {"ALTER TABLE local_products ADD COLUMN quantity INTEGER", {}},                 // duplicate column
      {"UPDATE no_such_table SET x = 1", {}},                                        // missing table
      {"INSERT INTO invoices (id, store_id, number) VALUES (?, ?, ?)", {"i", "s", "n"}},  // NOT NULL
      {"not even sql", {}},
  };
  for (const auto& [sql, args] : failing) {
    await(db()._safeSql2(sql, args));
    // The same text goes through without arguments, so the invoices row reaches this runner with
    // its placeholders unfilled, and that must be swallowed too.
    await(db()._safeSql(sql));
  }
  // and the bound form does its work when it can
  await(db()._safeSql2("UPDATE product_attributes SET product_id = ? WHERE product_id = ?", {"new", "old"}));
  // The row is set up through customStatement, which reports its errors, so a broken setup cannot
  // hide behind a swallowing runner.
  await(db().customStatement(
      "INSERT INTO receipt_templates (store_id, template_json, updated_at) VALUES (?, ?, ?)", {"s", "{}", 1}));
  await(db()._safeSql2("UPDATE receipt_templates SET template_json = ? WHERE store_id = ?", {"{\"a\":1}", "s"}));
  // Since _safeSql2 reports nothing, reading the row back is the way to see that it worked. The
  // update named only template_json, so updated_at must still be 1.
  const auto rows = await(db().customSelect("SELECT template_json, updated_at FROM receipt_templates WHERE store_id = ?",
                                            {"s"}, {"receipt_templates"}));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].readText("template_json"), "{\"a\":1}");
  EXPECT_EQ(rows[0].readInt("updated_at"), 1);
  // An unknown column reads as empty through the optional reader but throws through the plain one.
  EXPECT_EQ(rows[0].readOptionalText("missing"), std::nullopt);
  EXPECT_THROW(rows[0].readInt("missing"), DatabaseError);
}

TEST_F(SqlTablesTest, RawUpdateReturnsTheAffectedRows) {
  for (const char* id : {"a", "b", "c"}) {
    await(db().customInsert("INSERT INTO store_members (id, store_id, cached_at) VALUES (?, ?, ?)", {id, "s", 1},
                            {"store_members"}));
  }
  // The condition leaves out a, so b and c are changed and the count is 2.
  EXPECT_EQ(await(db().customUpdate("UPDATE store_members SET status = ? WHERE id <> ?", {"inactive", "a"},
                                    {"store_members"})),
            2);
  // With no WHERE the count still has to cover a, b and c, whatever their status.
  EXPECT_EQ(await(db().customUpdate("DELETE FROM store_members", {}, {"store_members"}, UpdateKind::Delete)), 3);
}

}  // namespace
}  // namespace qiro::test
