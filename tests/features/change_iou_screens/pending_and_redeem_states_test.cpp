// The pending list's state (store, total, rights, settling) and the redeem
// screen's state (prefill, boxes, lookups old and new, settling, closing).
#include <gtest/gtest.h>

#include "core/l10n/snack_text.h"
#include "features/change_iou/presentation/screens/pending_change_ious_state.h"
#include "features/change_iou/presentation/screens/redeem_change_iou_state.h"
#include "features/change_iou_screens/change_iou_screens_fixture.h"

namespace qiro::change_iou::test {
namespace {

// ---- pending list --------------------------------------------------------------------

class PendingStateTest : public ChangeIouScreensTest {
 protected:
  // The slots are connected after construction, so messages and givenBack hold only what is
  // emitted from then on. Both lists outlive the state and keep growing when a test opens another
  // one.
  PendingChangeIousState& open() {
    state = std::make_unique<PendingChangeIousState>(services());
    QObject::connect(state.get(), &PendingChangeIousState::message,
                     [this](const qiro::l10n::SnackText& text, const QString& tone) {
                       messages.emplace_back(text.in(qiro::Language::english), tone);
                     });
    QObject::connect(state.get(), &PendingChangeIousState::settleFailed,
                     [this](const QString& id) { givenBack.push_back(id); });
    return *state;
  }
  // Reads the model's rows in their order, so a comparison checks the sorting as well as the
  // content.
  std::vector<QString> codes() {
    std::vector<QString> out;
    for (const auto& iou : state->iouModel().rows()) out.push_back(QString::fromStdString(iou.code));
    return out;
  }

  std::unique_ptr<PendingChangeIousState> state;
  std::vector<std::pair<QString, QString>> messages;
  std::vector<QString> givenBack;
};

// Sorted by issue time, newest first, the times 300, 200 and 100 give 2222, 3333, 1111. The total
// is 200 + 100 + 300 = 600, because the settled 900 and the 700 of s2 are left out.
TEST_F(PendingStateTest, WithoutAStoreOnlyTheLoaderThenTheStoresListAndTotal) {
  addIou("a", "s1", "1111", 300, 100);
  addIou("b", "s1", "2222", 200, 300, "pending", "Jean");
  addIou("c", "s1", "3333", 100, 200);
  addIou("settled", "s1", "4444", 900, 400, "settled");
  addIou("other", "s2", "5555", 700, 500);
  // The state is opened before any store is loaded, so what follows also shows that it picks up a
  // current store that arrives later.
  auto& pending = open();
  EXPECT_FALSE(pending.hasStore());

  loadStores({iouStore("s1"), iouStore("s2")}, "s1");
  ASSERT_TRUE(pending.hasStore());
  EXPECT_TRUE(pending.loaded());
  EXPECT_EQ(codes(), (std::vector<QString>{"2222", "3333", "1111"}));
  EXPECT_EQ(pending.totalText(), "600 FCFA");

  run(pending.settleTask("b"));
  // The list follows the database through queued events, so they must be drained before the rows
  // and the total are read.
  qiro::test::drainEvents();
  EXPECT_EQ(codes(), (std::vector<QString>{"3333", "1111"}));
  // Settling b takes its 200 off the 600.
  EXPECT_EQ(pending.total(), 400);
  EXPECT_EQ(messages, (std::vector<std::pair<QString, QString>>{{"Settled Jean's change", "success"}}));
  EXPECT_EQ(cell("SELECT IFNULL(settled_by_employee_id, 'NULL') FROM change_ious_table WHERE id = 'b'"), "e1");

  // Another store: its own list.
  run(bloc.handle(SwitchStore{"s2"}));
  qiro::test::drainEvents();
  EXPECT_EQ(codes(), (std::vector<QString>{"5555"}));
  EXPECT_EQ(pending.total(), 700);
}

// An empty list must still give a formatted total of 0 and not an empty text.
TEST_F(PendingStateTest, AnEmptyStoreOwesZero) {
  loadStores({iouStore("s1")}, "s1");
  auto& pending = open();
  EXPECT_EQ(pending.count(), 0);
  EXPECT_EQ(pending.totalText(), "0 FCFA");
}

TEST_F(PendingStateTest, RightsDecideSettlingAndAdding) {
  struct Case {
    const char* name;
    std::optional<Json> rights;  // none: the owner
    bool settle, issue;
  };
  // The owner has no rights object and may do both. For a salesperson a right that is missing
  // counts as refused, as the empty object in the last row shows.
  const std::vector<Case> cases{
      {"owner", std::nullopt, true, true},
      {"both", Json{{"can_settle_iou", true}, {"can_issue_iou", true}}, true, true},
      {"issue only", Json{{"can_issue_iou", true}}, false, true},
      {"neither", Json::object(), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(db.customStatement("DELETE FROM change_ious_table"));
    addIou("a", "s1", "1111", 300, 100);
    // The store is loaded again under the same id in each round, so the new rights must replace
    // those of the round before.
    loadStores({c.rights ? iouStore("s1", "salesperson", *c.rights) : iouStore("s1")}, "s1");
    auto& pending = open();
    EXPECT_EQ(pending.canSettle(), c.settle);
    EXPECT_EQ(pending.canIssue(), c.issue);
    run(pending.settleTask("a"));
    // A refused settlement must leave the row pending and also give the card back, which is why
    // givenBack is expected to be empty exactly when settling is allowed.
    EXPECT_EQ(cell("SELECT status FROM change_ious_table WHERE id = 'a'"), c.settle ? "settled" : "pending");
    EXPECT_EQ(givenBack.empty(), c.settle);
    // The list belongs to the fixture class, so an id left here would make the next round's check
    // on givenBack wrong.
    givenBack.clear();
    // A tap opens the redeem screen whatever the rights.
    pending.openRedeem("a", "1111");
    EXPECT_EQ(nav.calls().back().location, "/change-iou/redeem/a");
    EXPECT_EQ(nav.calls().back().value.toString(), "1111");
    // Closes the screen that the tap pushed, so the next round does not start on top of it.
    nav.popWith();
  }
}

TEST_F(PendingStateTest, AFailedSettlementSaysSoInRedAndGivesTheCardBack) {
  addIou("a", "s1", "1111", 300, 100);
  loadStores({iouStore("s1")}, "s1");
  auto& pending = open();
  // Settled elsewhere in the meantime.
  run(db.customStatement("UPDATE change_ious_table SET status = 'settled' WHERE id = 'a'"));
  // The settlement must depend on the status in the database at this moment and not on the card
  // that was listed when the screen opened.
  run(pending.settleTask("a"));
  EXPECT_EQ(messages, (std::vector<std::pair<QString, QString>>{{"Something went wrong. Try again", "error"}}));
  EXPECT_EQ(givenBack, std::vector<QString>{"a"});
  // A settlement that changes no row must not queue anything for the server either.
  EXPECT_EQ(cell("SELECT COUNT(*) FROM sync_queue"), "0");
}

// Two devices gave one code: each card settles, and opens, its own IOU.
TEST_F(PendingStateTest, CardsOfOneCodeActOnTheirOwnIou) {
  addIou("jean", "s1", "3581", 1500, 100, "pending", "Jean Mbarga");
  addIou("marie", "s1", "3581", 4200, 200, "pending", "Marie Atangana");
  loadStores({iouStore("s1")}, "s1");
  auto& pending = open();
  // The question is looked up by the IOU's id. With the code 3581 it could not tell the 1,500 of
  // one customer from the 4,200 of the other.
  EXPECT_EQ(pending.settleQuestion("marie"),
            "Pay 4,200 FCFA to Marie Atangana and mark the IOU as settled? This cannot be undone.");
  pending.setFrench(true);
  // The French sentence keeps the amount in the same form, with a comma between the thousands.
  EXPECT_EQ(pending.settleQuestion("marie"),
            "Remettre 4,200 FCFA à Marie Atangana et marquer la dette comme réglée ? Cette action est définitive.");
  pending.setFrench(false);
  // An id that is not in the list gives an empty question, not a sentence with gaps in it.
  EXPECT_EQ(pending.settleQuestion("gone"), "");

  pending.openRedeem("marie", "3581");
  // The route carries the id and the code travels as the extra value, so the redeem screen can
  // open this very IOU and still show its code.
  EXPECT_EQ(nav.calls().back().location, "/change-iou/redeem/marie");
  EXPECT_EQ(nav.calls().back().value.toString(), "3581");

  run(pending.settleTask("marie"));
  qiro::test::drainEvents();
  // The inner query sorts the rows first so that the joined text has a fixed order to compare
  // with.
  EXPECT_EQ(cell("SELECT group_concat(id || '=' || status, ',') FROM (SELECT * FROM change_ious_table ORDER BY id)"),
            "jean=pending,marie=settled");
  // The two IOUs came to 5,700; paying Marie's 4,200 leaves Jean's 1,500.
  EXPECT_EQ(pending.total(), 1500);
  EXPECT_EQ(messages.back(), (std::pair<QString, QString>{"Settled Marie Atangana's change", "success"}));
}

TEST_F(PendingStateTest, AddOpensTheManualForm) {
  loadStores({iouStore("s1")}, "s1");
  open().addIou();
  EXPECT_EQ(nav.calls().back().location, "/change-iou/issue");
  // An amount of 0 makes the issue screen the manual form, with no upper bound on what is typed.
  EXPECT_EQ(nav.calls().back().value.toMap().value("changeAmount").toInt(), 0);
}

TEST_F(PendingStateTest, IssueTimesReadInTheLanguage) {
  addIou("a", "s1", "1111", 300, 1'750'000'000);
  loadStores({iouStore("s1")}, "s1");
  auto& pending = open();
  const auto issued = [&] {
    const auto& model = pending.iouModel();
    // The role is found by its name, so the test does not depend on the number the model gives it.
    const int role = model.roleNames().key("issuedText");
    return model.data(model.index(0), role).toString();
  };
  // The label shows local time, so the expected hour is worked out in the zone of the machine that
  // runs the test.
  const QString local = QDateTime::fromSecsSinceEpoch(1'750'000'000).toString("HH:mm");
  EXPECT_EQ(issued(), "Issued: 15 Jun 2025 \u2022 " + local);
  // The language is changed on the open state, and the model must give the new text for a row it
  // already holds.
  pending.setFrench(true);
  EXPECT_EQ(issued(), "Émis : 15 juin 2025 \u2022 " + local);
}

// ---- redeem --------------------------------------------------------------------------

class RedeemStateTest : public ChangeIouScreensTest {
 protected:
  // The default argument is a null string and means that no code is set at all. An empty string is
  // not null, so it does go through setCode, which one of the prefill cases needs.
  RedeemChangeIouState& open(QString code = {}) {
    state = std::make_unique<RedeemChangeIouState>(services());
    if (!code.isNull()) state->setCode(code);
    return *state;
  }
  // Enters one character per box as a user would, so typing a fourth character starts a lookup by
  // itself.
  void type(const QString& code) {
    for (int i = 0; i < code.size(); ++i) state->enter(i, code.mid(i, 1));
  }
  // A lookup goes through several asynchronous steps, the secure store and then the database, so
  // one pass over the event queue may not finish it.
  void settleAll() {
    for (int i = 0; i < 20; ++i) qiro::test::drainEvents();
  }

  std::unique_ptr<RedeemChangeIouState> state;
};

TEST_F(RedeemStateTest, OnlyAPrefilledCodeOfFourLooksUpByItself) {
  addIou("a", "s1", "1234", 500, 1'750'000'000, "pending", "Awa");
  struct Case {
    QString code;
    bool looked;
  };
  // A code of three or five characters is dropped whole: the boxes stay empty and are not filled
  // with part of it. The empty string is the route without a code.
  for (const Case& c : std::vector<Case>{{"1234", true}, {"123", false}, {"12345", false}, {"", false}}) {
    SCOPED_TRACE(c.code.toStdString());
    auto& redeem = open(c.code);
    redeem.start();
    settleAll();
    EXPECT_EQ(redeem.currentCode(), c.looked ? c.code : "");
    EXPECT_EQ(redeem.found(), c.looked);
    if (c.looked) {
      EXPECT_EQ(redeem.customerName(), "Awa");
      EXPECT_EQ(redeem.amountText(), "500 FCFA");
    }
  }
}

TEST_F(RedeemStateTest, BoxesMoveTheFocusAndTheFourthCharacterLooksUp) {
  addIou("a", "s1", "1234", 500, 100);
  auto& redeem = open();
  // The return value is the box that should take the focus next; -1 means there is none to go to,
  // as after the last box.
  EXPECT_EQ(redeem.enter(0, "1"), 1);
  EXPECT_EQ(redeem.enter(1, "2"), 2);
  EXPECT_EQ(redeem.enter(2, "3"), 3);
  EXPECT_FALSE(redeem.loading());
  // The boxes now read 1239, which no IOU has. The lookup starts with this character, without a
  // button.
  EXPECT_EQ(redeem.enter(3, "9"), -1);
  settleAll();
  EXPECT_FALSE(redeem.found());
  EXPECT_EQ(redeem.errorText(), "No pending code found. Check the number and try again.");
  EXPECT_TRUE(redeem.shake());
  EXPECT_EQ(haptics.events.back(), design::HapticKind::heavy);
  // The shake stays on until the screen reports that it has played, so that the next wrong code
  // can start it anew.
  redeem.shakeDone();
  EXPECT_FALSE(redeem.shake());
  // Deleting goes back one box and clears the text.
  EXPECT_EQ(redeem.enter(3, ""), 2);
  EXPECT_EQ(redeem.errorText(), "");
  // The first three boxes still hold 123, so this character completes 1234 and starts a second
  // lookup.
  EXPECT_EQ(redeem.enter(3, "4"), -1);
  settleAll();
  EXPECT_TRUE(redeem.found());
  // Any character goes in a box.
  EXPECT_EQ(redeem.enter(0, "A"), 1);
  EXPECT_EQ(redeem.currentCode(), "A234");
}

TEST_F(RedeemStateTest, OnlyTheLatestLookupsAnswerApplies) {
  addIou("a", "s1", "1111", 100, 100, "pending", "Awa");
  addIou("b", "s1", "2222", 900, 100, "pending", "Jean");
  auto& redeem = open();
  // The gate closes before the first character, so no lookup can get its answer early.
  gated->holding = true;
  // 1111, then 2111, 2211, 2221 and 2222 as the boxes are overtyped: five
  // lookups, each waiting on the secure store.
  type("1111");
  // Each of these characters replaces one box of a full code, so each one completes a new code:
  // 2111, 2211, 2221, 2222. Only 1111 and 2222 exist.
  type("2222");
  ASSERT_EQ(gated->held.size(), 5u);
  // The latest answers first; the older ones after it.
  gated->release(4);
  settleAll();
  ASSERT_TRUE(redeem.found());
  EXPECT_EQ(redeem.customerName(), "Jean");
  // The older answers come in the order 3, 2, 1, 0. Three of them find nothing and would set the
  // error and the shake; the last belongs to 1111 and would put Awa in Jean's place.
  for (std::size_t i = 0; i < 4; ++i) gated->release(3 - i);
  settleAll();
  ASSERT_TRUE(redeem.found());
  EXPECT_EQ(redeem.customerName(), "Jean");
  EXPECT_EQ(redeem.errorText(), "");
  EXPECT_FALSE(redeem.shake());
  // The late answers must not leave the loading flag on either.
  EXPECT_FALSE(redeem.loading());
}

// Two pending IOUs of one code (two devices drew it). Opened from a card,
// the screen finds that card's IOU; typed, the code lists both and the user
// picks one; either way the one shown is the one settled.
TEST_F(RedeemStateTest, ACodeOfTwoIousSettlesTheOneChosen) {
  addIou("jean", "s1", "3581", 1500, 100, "pending", "Jean Mbarga");
  addIou("marie", "s1", "3581", 4200, 200, "pending", "Marie Atangana");
  struct Case {
    const char* how;
    QString routeIou;  // the card's IOU, or none when typed
    QString pick;      // the choice tapped when the screen asks
    QString name;
  };
  for (const Case& c : std::vector<Case>{{"Jean's card", "jean", "", "Jean Mbarga"},
                                         {"Marie's card", "marie", "", "Marie Atangana"},
                                         {"typed, Marie picked", "", "marie", "Marie Atangana"},
                                         {"typed, Jean picked", "", "jean", "Jean Mbarga"}}) {
    SCOPED_TRACE(c.how);
    // The rounds share the two rows, so both become pending again and the queue is emptied;
    // otherwise a later round would find just one IOU and have nothing to choose from.
    run(db.customStatement("UPDATE change_ious_table SET status = 'pending', settled_at = NULL"));
    run(db.customStatement("DELETE FROM sync_queue"));
    // A typed round passes a null string, so open() leaves the boxes empty for type() to fill.
    auto& redeem = open(c.routeIou.isEmpty() ? QString() : QStringLiteral("3581"));
    // The id must be set before start(), because the lookup that start() makes needs it to tell
    // the two IOUs of code 3581 apart.
    redeem.setIouId(c.routeIou);
    if (c.routeIou.isEmpty()) type("3581");
    redeem.start();
    settleAll();
    if (!c.pick.isEmpty()) {
      // With two matches nothing counts as found yet, so the button stays off until one of them is
      // chosen.
      ASSERT_FALSE(redeem.found());
      const QVariantList choices = redeem.choices();
      ASSERT_EQ(choices.size(), 2);
      // Newest first.
      EXPECT_EQ(choices[0].toMap()["customerName"].toString(), "Marie Atangana");
      EXPECT_EQ(choices[0].toMap()["amountText"].toString(), "4,200 FCFA");
      EXPECT_EQ(choices[1].toMap()["customerName"].toString(), "Jean Mbarga");
      EXPECT_FALSE(redeem.settleEnabled());
      // The choice is made by id, since both entries have the same code.
      redeem.choose(c.pick);
    }
    ASSERT_TRUE(redeem.found());
    EXPECT_TRUE(redeem.choices().isEmpty());
    EXPECT_EQ(redeem.customerName(), c.name);
    run(redeem.settleTask());
    EXPECT_TRUE(redeem.settled());
    // The names of the settled rows are joined, so the text matches only if the chosen IOU was
    // settled and the other was not.
    EXPECT_EQ(cell("SELECT group_concat(customer_name, ',') FROM change_ious_table WHERE status = 'settled'"),
              c.name.toStdString());
  }
}

// "Mark as Settled" follows the code in the boxes: once edited away from the
// found IOU's code it does nothing until that code shows again.
TEST_F(RedeemStateTest, MarkAsSettledFollowsTheCodeShown) {
  addIou("a", "s1", "1234", 500, 100);
  auto& redeem = open("1234");
  redeem.start();
  settleAll();
  ASSERT_TRUE(redeem.settleEnabled());
  EXPECT_EQ(redeem.settleBlockedText(), "");
  // Emptying the last box leaves 123. The IOU found before stays on show, but it no longer matches
  // the boxes.
  redeem.enter(3, "");
  EXPECT_TRUE(redeem.found());
  EXPECT_FALSE(redeem.settleEnabled());
  EXPECT_EQ(redeem.settleBlockedText(), "The code was changed. Complete it to look it up again.");
  // The task is called although the button is off, which shows that it compares the codes again
  // itself.
  run(redeem.settleTask());
  EXPECT_FALSE(redeem.settled());
  EXPECT_EQ(cell("SELECT status FROM change_ious_table"), "pending");
  // With the character back, the boxes read 1234 and the lookup runs again, so the button comes
  // back on.
  redeem.enter(3, "4");
  settleAll();
  EXPECT_TRUE(redeem.settleEnabled());
}

// The boxes read as one field: a paste fills them from the one it lands in,
// over what that box held; a character typed after a box's character goes on
// in the next box, one typed in front of it or over it takes its place;
// backspace in an empty box empties the one before.
TEST_F(RedeemStateTest, BoxesTakePastesAndCorrections) {
  addIou("a", "s1", "4821", 500, 100, "pending", "Awa");
  struct Case {
    const char* what;
    int index;
    QString typed;
    QString before;  // the boxes before, joined
    QString after;
    int focus;
  };
  // A paste of 8219 into the second box has room for three characters: 8, 2 and 1 go in and the 9
  // is dropped. In a box that holds 8, "87" reads as a 7 typed after it and goes to the next box,
  // while "78" reads as a 7 typed before it and replaces it. In the last box there is no next one,
  // so "12" replaces the 1 with 2.
  const std::vector<Case> cases{
      {"a paste in the first box", 0, "4821", "", "4821", 3},
      {"a paste with blanks", 0, " 48 21 ", "", "4821", 3},
      {"a paste from the second box", 1, "8219", "4", "4821", 3},
      {"a paste of two", 0, "48", "", "48", 2},
      {"a paste over a box's character", 0, " 6204", "3", "6204", 3},
      {"typed after the character", 1, "87", "48", "487", 3},
      {"typed after a character, the next box full", 1, "87", "4821", "4871", 3},
      {"typed after the last box's character", 3, "12", "4821", "4822", -1},
      {"typed before the character", 1, "78", "48", "47", 2},
      {"typed over the selected character", 1, "7", "48", "47", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh state for each row keeps the boxes of one case out of the next.
    auto& redeem = open();
    for (int i = 0; i < c.before.size(); ++i) redeem.enter(i, c.before.mid(i, 1));
    // A paste that reaches the end puts the focus on the last box, 3, while a character typed into
    // the last box gives -1.
    EXPECT_EQ(redeem.enter(c.index, c.typed), c.focus);
    EXPECT_EQ(redeem.currentCode(), c.after);
  }
  auto& redeem = open();
  // A full paste must start the lookup just as the fourth typed character does.
  redeem.enter(0, "4821");
  settleAll();
  EXPECT_TRUE(redeem.found());
  redeem.enter(3, "");
  // The last box is already empty, so the step back clears the third box and moves there, leaving
  // 48. In the first box there is nothing before it, hence -1.
  EXPECT_EQ(redeem.eraseBefore(3), 2);
  EXPECT_EQ(redeem.currentCode(), "48");
  EXPECT_EQ(redeem.eraseBefore(0), -1);
}

TEST_F(RedeemStateTest, SettlingPaysTheIouThenClosesAfterTwoSeconds) {
  addIou("a", "s1", "1234", 500, 100);
  auto& redeem = open("1234");
  nav.go("/change-iou/pending");
  // The push is detached instead of run to its end, because the screen it opens stays up until the
  // timer closes it. The stack then holds two routes, so closing has a list to go back to.
  detach(nav.push("/change-iou/redeem", QVariant("1234")));
  redeem.start();
  settleAll();
  ASSERT_TRUE(redeem.found());
  run(redeem.settleTask());
  EXPECT_TRUE(redeem.settled());
  EXPECT_EQ(cell("SELECT status || '|' || settled_by_employee_id FROM change_ious_table"), "settled|e1");
  // The closing delay is tested at its edge: after 1999 ms both routes are still there, and one
  // millisecond more makes the two seconds and pops the screen.
  fake.advance(std::chrono::milliseconds(1999));
  EXPECT_EQ(nav.stack().size(), 2u);
  fake.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(nav.stack(), std::vector<std::string>{"/change-iou/pending"});
}

TEST_F(RedeemStateTest, AnIouSettledMeanwhileReadsAsNotFoundAndShakes) {
  addIou("a", "s1", "1234", 500, 100);
  auto& redeem = open("1234");
  redeem.start();
  settleAll();
  ASSERT_TRUE(redeem.found());
  // The row changes behind the state, which still holds the IOU it found, so the settlement has to
  // check the status again.
  run(db.customStatement("UPDATE change_ious_table SET status = 'settled' WHERE id = 'a'"));
  run(redeem.settleTask());
  EXPECT_FALSE(redeem.settled());
  EXPECT_FALSE(redeem.found());
  EXPECT_TRUE(redeem.shake());
  EXPECT_EQ(redeem.errorText(), "No pending code found. Check the number and try again.");
  EXPECT_EQ(cell("SELECT COUNT(*) FROM sync_queue"), "0");
  // Moves beyond the two-second closing delay, so a timer started by mistake after the failed
  // settlement would show up as a navigator call.
  fake.advance(std::chrono::seconds(3));
  EXPECT_TRUE(nav.calls().empty());
}

TEST_F(RedeemStateTest, WithoutTheRightToSettleNothingIsSettled) {
  // The rights are loaded before the state is opened. The right to settle is not needed for a
  // lookup, so the IOU is still found and shown.
  salesperson(Json{{"can_issue_iou", true}});
  addIou("a", "s1", "1234", 500, 100);
  auto& redeem = open("1234");
  redeem.start();
  settleAll();
  ASSERT_TRUE(redeem.found());
  EXPECT_FALSE(redeem.canSettle());
  // The unavailable button says why.
  EXPECT_EQ(redeem.settleBlockedText(), "You are not allowed to settle change. Ask the owner.");
  run(redeem.settleTask());
  EXPECT_FALSE(redeem.settled());
  EXPECT_EQ(cell("SELECT status FROM change_ious_table"), "pending");
}

TEST_F(RedeemStateTest, WithoutAStoreTheGenericTextShows) {
  // The key is removed before start(), so the lookup has no store to search in.
  run(secure.deleteKey("current_store_id"));
  addIou("a", "s1", "1234", 500, 100);
  auto& redeem = open("1234");
  redeem.start();
  settleAll();
  EXPECT_FALSE(redeem.found());
  // The shake belongs to a wrong code. A failure of another kind shows its text without it.
  EXPECT_FALSE(redeem.shake());
  EXPECT_EQ(redeem.errorText(), "Something went wrong. Try again");
}

}  // namespace
}  // namespace qiro::change_iou::test
