#include <gtest/gtest.h>

#include <memory>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "features/settings/data/receipt_template_repository.h"
#include "features/settings/domain/receipt_template.h"
#include "support/test_support.h"

namespace qiro::settings {
namespace {

using B = ReceiptBlock;

const std::vector<B> kDefaultBlocks{B::storeDetails, B::receiptMeta,   B::customerName, B::items,
                                    B::totals,       B::paymentMethod, B::thanks,       B::branding};

TEST(ReceiptTemplateReadingTest, Blocks) {
  struct Case {
    const char* json;
    std::vector<B> blocks;
  };
  const std::vector<Case> cases{
      {R"({"blocks":["thanks","items"]})", {B::thanks, B::items, B::storeDetails, B::totals}},
      {R"({"blocks":["Items"]})", kDefaultBlocks},
      {R"({"paper":"mm58"})", kDefaultBlocks},
      {R"({"blocks":[]})", kDefaultBlocks},
      {R"({"blocks":"items"})", kDefaultBlocks},
      {R"({"blocks":[null, 3, true, {"a":1}, "logo"]})", {B::logo, B::storeDetails, B::items, B::totals}},
      {R"({"blocks":["totals","logo","totals"]})", {B::totals, B::logo, B::totals, B::storeDetails, B::items}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto read = ReceiptTemplate::fromJson(*json::tryParse(c.json));
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(read->blocks, c.blocks);
  }
}

TEST(ReceiptTemplateReadingTest, PaperNotesAndLines) {
  struct Case {
    const char* json;
    ReceiptPaper paper;
    std::optional<std::string> header;
    std::vector<ReceiptCustomLine> lines;
  };
  const std::vector<Case> cases{
      {R"({"paper":"mm58"})", ReceiptPaper::mm58, std::nullopt, {}},
      {R"({"paper":"mm80"})", ReceiptPaper::mm80, std::nullopt, {}},
      {R"({"paper":"A4"})", ReceiptPaper::a4, std::nullopt, {}},
      {R"({"paper":"80 mm"})", ReceiptPaper::a4, std::nullopt, {}},
      {R"({"paper":null,"headerNote":""})", ReceiptPaper::a4, std::string(), {}},
      {R"({"customLines":null,"headerNote":null})", ReceiptPaper::a4, std::nullopt, {}},
      {R"({"customLines":["text", {"text":"Hi","emphasise":true}, {}]})",
       ReceiptPaper::a4,
       std::nullopt,
       {{.text = "Hi", .emphasise = true}, {}}},
      {R"({"customLines":[{"text":null,"isBlankToFill":true}]})",
       ReceiptPaper::a4,
       std::nullopt,
       {{.text = "", .isBlankToFill = true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const auto read = ReceiptTemplate::fromJson(*json::tryParse(c.json));
    ASSERT_TRUE(read.has_value()) << read.error().message;
    EXPECT_EQ(read->paper, c.paper);
    EXPECT_EQ(read->headerNote, c.header);
    EXPECT_EQ(read->customLines, c.lines);
  }
}

TEST(ReceiptTemplateReadingTest, ValuesOfTheWrongTypeFailTheRead) {
  for (const char* json : {R"({"customLines":"thanks"})", R"({"customLines":{}})", R"({"headerNote":3})",
                           R"({"footerNote":false})", R"({"paper":80})", R"({"customLines":[{"text":1}]})",
                           R"({"customLines":[{"emphasise":"yes"}]})", R"(["items"])"}) {
    SCOPED_TRACE(json);
    const auto read = ReceiptTemplate::fromJson(*json::tryParse(json));
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error().kind, ErrorKind::InvalidInput);
  }
}

class ReceiptTemplateRepositoryTest : public ::testing::Test {
 protected:
  ReceiptTemplateRepositoryTest()
      : db_(std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir_.path(), dir_.path()}),
                                          AppDatabaseOptions{.ladderFlag = &flag_})) {}

  ReceiptTemplateStore& store() { return db_->receiptTemplates(); }
  ReceiptTemplate forStore(ReceiptTemplateRepository& repo, const std::string& id) {
    return test::run(repo.forStore(id));
  }

  test::TempDir dir_;
  LadderFlag flag_;
  std::unique_ptr<AppDatabase> db_;
};

TEST_F(ReceiptTemplateRepositoryTest, StoredLayoutIsReadOnceAndKept) {
  test::run(store().saveReceiptTemplate("st-1", R"({"blocks":["items"],"paper":"mm80","footerNote":"Bye"})"));
  ReceiptTemplateRepository repo(store());
  const auto first = forStore(repo, "st-1");
  EXPECT_EQ(first.paper, ReceiptPaper::mm80);
  EXPECT_EQ(first.footerNote, std::optional<std::string>("Bye"));
  EXPECT_EQ(first.blocks, (std::vector<B>{B::items, B::storeDetails, B::totals}));

  // The cache answers; the database is not read again.
  test::run(store().saveReceiptTemplate("st-1", R"({"paper":"mm58"})"));
  EXPECT_EQ(forStore(repo, "st-1"), first);
  // Until the store's entry is dropped (a newer layout saved): then the
  // stored one is read again.
  repo.forget("st-1");
  EXPECT_EQ(forStore(repo, "st-1").paper, ReceiptPaper::mm58);
}

TEST_F(ReceiptTemplateRepositoryTest, MissingOrUnreadableGivesTheDefaultAndKeepsIt) {
  test::run(store().saveReceiptTemplate("not-json", "{blocks"));
  test::run(store().saveReceiptTemplate("array", R"(["items"])"));
  test::run(store().saveReceiptTemplate("bad-lines", R"({"customLines":"hello"})"));
  ReceiptTemplateRepository repo(store());
  for (const char* id : {"none", "not-json", "array", "bad-lines"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(forStore(repo, id), ReceiptTemplate::defaults());
  }
  // A layout stored later is not seen while the default is kept.
  test::run(store().saveReceiptTemplate("none", R"({"paper":"mm58"})"));
  EXPECT_EQ(forStore(repo, "none"), ReceiptTemplate::defaults());
}

}  // namespace
}  // namespace qiro::settings
