/*
 * Checks how a receipt layout is read from JSON, written back, copied and compared, and how the
 * repository keeps it in step with a cache, a database row and a sync queue. The layout tests work
 * on plain values, mostly through tables of cases. The repository tests open a database in a
 * temporary directory and look at it from two sides: through the repository, whose cache may
 * answer, and directly through the store and the queue table. Order matters there, because a row
 * written behind the repository after its first read of that store stays unseen until the entry is
 * dropped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/receipt_template_store.h"
#include "features/settings/data/receipt_template_repository.h"
#include "features/settings/domain/receipt_template.h"
#include "support/test_support.h"

namespace qiro::settings {
namespace {

using B = ReceiptBlock;

// The list fromJson must give when it finds no usable block name. It is spelled out here instead
// of being taken from ReceiptTemplate::defaults(), so a changed default shows up as a failing
// test.
const std::vector<B> kDefaultBlocks{B::storeDetails, B::receiptMeta,   B::customerName, B::items,
                                    B::totals,       B::paymentMethod, B::thanks,       B::branding};

// Reading blocks is lenient: entries that are not strings or match no known name exactly are
// skipped. If a name is left, the missing always-printed blocks are appended in the order
// storeDetails, items, totals. So "thanks","items" already has items and gains only storeDetails
// and totals. If none is left, or the list is absent or not an array, the whole default list is
// used.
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
      // A repeated name keeps its first place.
      {R"({"blocks":["totals","logo","totals","logo"]})", {B::totals, B::logo, B::storeDetails, B::items}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The dereference needs the parse to have succeeded, so a literal added to the table must be
    // well-formed JSON, however odd its content.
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
  // An unknown paper name such as "80 mm" falls back to a4, and null counts as absent. An empty
  // note stays present as an empty string, which differs from nullopt. Among custom lines, an
  // entry that is not an object is dropped while {} counts as a line with empty text, so the three
  // entries below give two lines.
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

// The strict side of reading: apart from null, a value of the wrong JSON type in these fields
// fails the whole read instead of falling back. The number 80 as paper is an error, whereas the
// unknown string "80 mm" above is not. A list as the outermost value fails too.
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

// Oversized input is cut down and still reads successfully; exceeding a limit is not an error.
TEST(ReceiptTemplateReadingTest, LinesAndNotesAreBoundedAsTheEditorBoundsThem) {
  Json object = Json::object();
  Json blocks = Json::array();
  // Repeats collapse to the first one, so 100,000 entries come out as a single items block
  // followed by the two missing always-printed blocks.
  for (int i = 0; i < 100'000; ++i) blocks.push_back("items");
  object["blocks"] = blocks;
  Json lines = Json::array();
  for (int i = 0; i < 500; ++i) lines.push_back(Json{{"text", "Line " + std::to_string(i)}});
  object["customLines"] = lines;
  object["headerNote"] = std::string(10'000, 'h');
  // 200 emoji: a cut never splits one.
  std::string emoji;
  // One emoji is four bytes in UTF-8 but two units in a QString, so the full note is 800 bytes and
  // 400 units.
  for (int i = 0; i < 200; ++i) emoji += "\xF0\x9F\x98\x80";
  object["footerNote"] = emoji;

  const auto read = ReceiptTemplate::fromJson(object);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->blocks, (std::vector<B>{B::items, B::storeDetails, B::totals}));
  ASSERT_EQ(read->customLines.size(), ReceiptTemplate::kMaxCustomLines);
  EXPECT_EQ(read->customLines.front().text, "Line 0");
  // The header is plain ASCII, where bytes and UTF-16 units are the same in number, so its byte
  // size must meet the limit exactly.
  EXPECT_EQ(read->headerNote->size(), static_cast<std::size_t>(ReceiptTemplate::kMaxTextLength));
  const QString footer = QString::fromStdString(*read->footerNote);
  // At most, not equal: under an odd limit the cut has to stop one unit early to keep the last
  // pair whole. Ending on a high surrogate, or an odd number of units, would mean that half an
  // emoji was left.
  EXPECT_LE(footer.size(), ReceiptTemplate::kMaxTextLength);
  EXPECT_FALSE(footer.back().isHighSurrogate());
  EXPECT_EQ(footer.size() % 2, 0);
}

// Compares the dumped text and not parsed objects, so the order of the keys counts as well as
// their values.
TEST(ReceiptTemplateWritingTest, KeysInOrderNotesWhenPresentFlagsWhenTrue) {
  struct Case {
    const char* name;
    ReceiptTemplate layout;
    const char* json;
  };
  ReceiptTemplate full;
  full.blocks = {B::logo, B::storeDetails, B::items, B::customNotes, B::totals};
  // Covers each flag alone and a line with neither: a false flag writes no key, but text is
  // written even when empty.
  full.customLines = {{.text = "Returns within 7 days", .emphasise = true}, {.text = "Sign:", .isBlankToFill = true}, {}};
  full.headerNote = "NIU M0123";
  full.footerNote = "";
  full.paper = ReceiptPaper::mm58;
  // Set so that the expected text, which has no such key, proves the save time is left out.
  full.updatedAt = DateTime::now();
  const std::vector<Case> cases{
      {"default", ReceiptTemplate::defaults(),
       R"({"blocks":["storeDetails","receiptMeta","customerName","items","totals","paymentMethod","thanks","branding"],"customLines":[],"paper":"a4"})"},
      {"full", full,
       R"({"blocks":["logo","storeDetails","items","customNotes","totals"],"customLines":[{"text":"Returns within 7 days","emphasise":true},{"text":"Sign:","isBlankToFill":true},{"text":""}],"headerNote":"NIU M0123","footerNote":"","paper":"mm58"})"},
      {"mm80", ReceiptTemplate::defaults().copyWith({.paper = ReceiptPaper::mm80}),
       R"({"blocks":["storeDetails","receiptMeta","customerName","items","totals","paymentMethod","thanks","branding"],"customLines":[],"paper":"mm80"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(json::dump(c.layout.toJson()), c.json);
    // Read back: the same layout but for updatedAt, which is not written.
    const auto back = ReceiptTemplate::fromJson(c.layout.toJson());
    ASSERT_TRUE(back.has_value());
    ReceiptTemplate expected = c.layout;
    expected.updatedAt.reset();
    EXPECT_EQ(*back, expected);
  }
}

// An absent field in Changes means "keep", so it cannot also mean "remove"; the clear flags exist
// for that, and they win when a note is given as well.
TEST(ReceiptTemplateValueTest, CopyWithAndClearFlags) {
  const ReceiptTemplate base = ReceiptTemplate::defaults().copyWith({.headerNote = "Hi", .footerNote = "Bye"});
  struct Case {
    const char* name;
    ReceiptTemplate::Changes changes;
    std::optional<std::string> header;
    std::optional<std::string> footer;
  };
  const std::vector<Case> cases{
      {"nothing given keeps both", {}, "Hi", "Bye"},
      {"a note given replaces it", {.headerNote = "New"}, "New", "Bye"},
      {"an empty note is a note", {.footerNote = ""}, "Hi", ""},
      {"clear removes", {.clearHeaderNote = true}, std::nullopt, "Bye"},
      {"clear wins over a given note", {.headerNote = "New", .clearHeaderNote = true}, std::nullopt, "Bye"},
      {"both cleared", {.clearHeaderNote = true, .clearFooterNote = true}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReceiptTemplate out = base.copyWith(c.changes);
    EXPECT_EQ(out.headerNote, c.header);
    EXPECT_EQ(out.footerNote, c.footer);
    EXPECT_EQ(out.blocks, base.blocks);
  }
  // An empty header note is written as a key holding the empty text; a
  // cleared one writes no key.
  EXPECT_EQ(ReceiptTemplate::defaults().copyWith({.headerNote = ""}).toJson().at("headerNote"), "");
  EXPECT_FALSE(base.copyWith({.clearHeaderNote = true}).toJson().contains("headerNote"));
}

// The save time does not count towards being the default, but the order of the blocks does. A
// single empty custom line is enough to make a layout differ, even though the default blocks do
// not include customNotes.
TEST(ReceiptTemplateValueTest, IsDefault) {
  std::vector<B> reordered = kDefaultBlocks;
  std::swap(reordered[0], reordered[1]);
  struct Case {
    const char* name;
    ReceiptTemplate layout;
    bool isDefault;
  };
  const std::vector<Case> cases{
      {"the constant", ReceiptTemplate::defaults(), true},
      {"written and read back", *ReceiptTemplate::fromJson(ReceiptTemplate::defaults().toJson()), true},
      {"with a save time", ReceiptTemplate::defaults().copyWith({.updatedAt = DateTime::now()}), true},
      {"blocks in another order", ReceiptTemplate::defaults().copyWith({.blocks = reordered}), false},
      {"on 80 mm", ReceiptTemplate::defaults().copyWith({.paper = ReceiptPaper::mm80}), false},
      {"an empty header note", ReceiptTemplate::defaults().copyWith({.headerNote = ""}), false},
      {"a custom line", ReceiptTemplate::defaults().copyWith({.customLines = std::vector<ReceiptCustomLine>{{}}}),
       false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.layout.isDefault(), c.isDefault) << c.name;
}

TEST(ReceiptTemplateValueTest, SelectableBlocksAndLabels) {
  const std::vector<B> selectable = selectableReceiptBlocks();
  ASSERT_EQ(selectable.size(), 16u);
  EXPECT_EQ(selectable.front(), B::logo);
  EXPECT_EQ(selectable.back(), B::branding);
  // Each block's enum value must equal its place in the list, so a block inserted or moved in one
  // has to be inserted or moved in the other.
  for (std::size_t i = 0; i < selectable.size(); ++i) EXPECT_EQ(static_cast<std::size_t>(selectable[i]), i);
  struct Case {
    B block;
    const char* english;
    const char* french;
  };
  const std::vector<Case> cases{
      {B::logo, "Shop logo", "Logo de la boutique"},
      {B::receiptMeta, "Receipt number and date", "Numéro et date du reçu"},
      {B::itemIdentifiers, "Serial or IMEI per item", "Série ou IMEI par article"},
      {B::balanceDue, "Balance still owed", "Solde restant dû"},
      {B::branding, "Powered by Qiro", "Propulsé par Qiro"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(receiptBlockLabel(Language::english, c.block), QString::fromUtf8(c.english));
    EXPECT_EQ(receiptBlockLabel(Language::french, c.block), QString::fromUtf8(c.french));
  }
  for (B block : selectable) {
    EXPECT_FALSE(receiptBlockLabel(Language::english, block).isEmpty());
    // These three are the blocks that fromJson appends when a stored list lacks them.
    EXPECT_EQ(isAlwaysPrinted(block), block == B::storeDetails || block == B::items || block == B::totals);
  }
}

class ReceiptTemplateRepositoryTest : public ::testing::Test {
 protected:
  ReceiptTemplateRepositoryTest()
      : db_(std::make_unique<AppDatabase>(AppDatabase::_openConnection({dir_.path(), dir_.path()}),
                                          AppDatabaseOptions{.ladderFlag = &flag_})) {}

  // Goes straight to the database, past any repository and its cache.
  ReceiptTemplateStore& store() { return db_->receiptTemplates(); }
  ReceiptTemplate forStore(ReceiptTemplateRepository& repo, const std::string& id) {
    return test::run(repo.forStore(id));
  }

  // Reads the whole queue table without a filter, so the size checks below also catch stray
  // entries for other stores.
  std::vector<SyncQueueData> queue() { return test::run(db_->select(db_->syncQueue)); }
  std::optional<std::string> storedText(const std::string& id) {
    return test::run(store().loadReceiptTemplate(id));
  }

  // dir_ and flag_ must stay declared before db_. Members are built in declaration order and the
  // constructor hands both to the database; they are destroyed in reverse, so the database goes
  // first, while its directory and flag still exist.
  test::TempDir dir_;
  LadderFlag flag_;
  std::unique_ptr<AppDatabase> db_;
  // Counts calls of the callback that the saving tests pass to the repository.
  int syncKicks_ = 0;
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
  // Every read from the cache gives the whole kept layout.
  EXPECT_EQ(forStore(repo, "st-1"), first);
  // Until the store's entry is dropped (a newer layout saved): then the
  // stored one is read again.
  repo.forget("st-1");
  EXPECT_EQ(forStore(repo, "st-1").paper, ReceiptPaper::mm58);
}

// forStore does not pass on a read failure. No row, text that is not JSON, a list as the outermost
// value and a field of the wrong type all end in the default layout.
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

TEST_F(ReceiptTemplateRepositoryTest, SaveWritesRowCacheAndOneQueueEntryPerStore) {
  ReceiptTemplateRepository repo(*db_, [this] { ++syncKicks_; });
  // Differs from the second layout in paper and header note, so a row or queue entry left over
  // from the first save would be noticed.
  const ReceiptTemplate first = ReceiptTemplate::defaults().copyWith({.paper = ReceiptPaper::mm80});
  const DateTime savedAt = DateTime::now();
  const ReceiptTemplate second =
      ReceiptTemplate::defaults().copyWith({.headerNote = "NIU M0123", .paper = ReceiptPaper::mm58, .updatedAt = savedAt});
  test::run(repo.save("st-1", first));
  test::run(repo.save("st-1", second));

  // One kick per save, even though the second save leaves the queue with still only one entry.
  EXPECT_EQ(syncKicks_, 2);
  // The stored text holds no save time, so the updatedAt checked next can only come from the
  // cache.
  EXPECT_EQ(storedText("st-1"), json::dump(second.toJson()));
  // The very value given is kept, with its save time.
  EXPECT_EQ(forStore(repo, "st-1").updatedAt, std::optional<DateTime>(savedAt));
  const auto entries = queue();
  ASSERT_EQ(entries.size(), 1u);
  // The id is built from the store's id, which is how a later save lands on the same entry instead
  // of adding another.
  EXPECT_EQ(entries[0].id, "receipt_template_st-1");
  EXPECT_EQ(entries[0].entityType, "receipt_template");
  EXPECT_EQ(entries[0].operation, "update");
  EXPECT_EQ(entries[0].localId, "st-1");
  EXPECT_EQ(entries[0].status, "pending");
  EXPECT_EQ(entries[0].attempts, 0);
  const Json payload = Json::parse(entries[0].payload);
  EXPECT_EQ(payload.at("storeId"), "st-1");
  EXPECT_EQ(payload.at("receiptTemplate"), second.toJson());
}

// Resetting deletes the local row but still has something to send: the default layout takes the
// place of the queued "Bye" layout in the store's single entry.
TEST_F(ReceiptTemplateRepositoryTest, ResetDropsRowAndCacheAndQueuesTheDefault) {
  ReceiptTemplateRepository repo(*db_, [this] { ++syncKicks_; });
  test::run(repo.save("st-1", ReceiptTemplate::defaults().copyWith({.footerNote = "Bye"})));
  test::run(repo.resetToDefault("st-1"));

  EXPECT_EQ(storedText("st-1"), std::nullopt);
  EXPECT_TRUE(forStore(repo, "st-1").isDefault());
  const auto entries = queue();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(Json::parse(entries[0].payload).at("receiptTemplate"), ReceiptTemplate::defaults().toJson());
  EXPECT_EQ(syncKicks_, 2);
}

// The row and its queue entry go together: a row without its entry would be
// overwritten by the next store pull, which skips only queued stores.
TEST_F(ReceiptTemplateRepositoryTest, AFailedQueueWriteLeavesRowCacheAndQueueAsTheyWere) {
  // The first save has to succeed before the triggers exist, as it supplies the mm80 state that
  // both failing writes must leave untouched.
  ReceiptTemplateRepository repo(*db_, [this] { ++syncKicks_; });
  const ReceiptTemplate before = ReceiptTemplate::defaults().copyWith({.paper = ReceiptPaper::mm80});
  test::run(repo.save("st-1", before));
  const auto queuedBefore = queue();
  // With one trigger for updates and one for inserts, the queue write is refused whichever way it
  // is made. ABORT undoes only the statement that hit it, so an earlier change to the layout row
  // would survive unless the write as a whole is rolled back.
  test::run(db_->customStatement(
      "CREATE TRIGGER refuse_queue BEFORE UPDATE ON sync_queue BEGIN SELECT RAISE(ABORT, 'queue full'); END"));
  test::run(db_->customStatement(
      "CREATE TRIGGER refuse_queue_insert BEFORE INSERT ON sync_queue BEGIN SELECT RAISE(ABORT, 'queue full'); END"));

  struct Case {
    const char* name;
    std::function<Task<>()> write;
  };
  const std::vector<Case> cases{
      {"save", [&] { return repo.save("st-1", ReceiptTemplate::defaults().copyWith({.paper = ReceiptPaper::mm58})); }},
      {"reset", [&] { return repo.resetToDefault("st-1"); }},
  };
  // Both cases share one repository and database, so the reset starts from whatever the failed
  // save left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_ANY_THROW(test::run(c.write()));
    EXPECT_EQ(storedText("st-1"), json::dump(before.toJson()));
    // Asks the repository as well as the row: a cache already switched to mm58 or to the default
    // would show here.
    EXPECT_EQ(json::dump(forStore(repo, "st-1").toJson()), json::dump(before.toJson()));
    ASSERT_EQ(queue().size(), 1u);
    EXPECT_EQ(queue()[0].payload, queuedBefore[0].payload);
  }
  // Only the first save kicked the sync; a failed write must not.
  EXPECT_EQ(syncKicks_, 1);
}

}  // namespace
}  // namespace qiro::settings
