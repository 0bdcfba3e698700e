// The assistant orders screen's state against a fake backend: the query of
// each load, the cards (unknown statuses, broken orders, dates), the failure
// and the call link.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/services/url_launcher.h"
#include "features/pos/data/agent_orders.h"
#include "features/pos/presentation/agent/agent_orders_state.h"
#include "pos_fixture.h"
#include "support/snack_text.h"

namespace qiro::pos::test {
namespace {

// Checks how the screen's filters become request parameters, then how the state turns server
// answers into cards, failure flags and messages. The fixture supplies the API client, the store
// selection and a server that answers by method and path. Building the state starts a load by
// itself, so a test selects its store and sets the answer before calling open(). Later loads come
// from changing a filter or running loadTask(), each reading the answer last set for the path.
TEST(AgentOrderQuery, StatusAndReference) {
  struct Case {
    const char* status;
    const char* reference;
    QueryParams expected;
  };
  // "all" is never sent as a value, and the reference is trimmed first, so one made of spaces
  // drops out like an empty one.
  const std::vector<Case> cases = {
      {"all", "", {}},
      {"all", "   ", {}},
      {"awaiting_payment", "", {{"status", "awaiting_payment"}}},
      {"held", " AB12 ", {{"status", "held"}, {"reference", "AB12"}}},
      {"all", "PHONE-7K2Q", {{"reference", "PHONE-7K2Q"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(agentOrderQuery(c.status, c.reference), c.expected) << c.status;
}

class AgentOrdersTest : public PosTest {
 protected:
  static constexpr const char* kPath = "/api/v1/stores/s1/agent-orders";
  // Returns a settled state: the event loop spins until the load begun by construction is over.
  // With no store selected it also returns, without a request.
  std::unique_ptr<AgentOrdersState> open() {
    auto s = std::make_unique<AgentOrdersState>(
        AgentOrderServices{.api = &api, .stores = &bloc, .language = [] { return Language::english; }});
    spinUntil([&] { return !s->loading(); });
    return s;
  }
};

TEST_F(AgentOrdersTest, EachLoadSendsTheFiltersAndShowsTheCards) {
  loadStores({storeOf("s1")}, "s1");
  server.answer("GET", kPath, 200, R"({"data":{"orders":[
      {"reference":"PHONE-7K2Q","status":"held","model":"Galaxy A14","variantLabel":"128 GB","amount":95000,
       "shopPayout":90250,"commissionAmount":4750,"buyerName":"Brice","buyerPhone":"+237670112233",
       "paidAt":"2026-12-14T10:05:00","expiresAt":"2026-12-17T10:05:00"},
      {"reference":"PHONE-9T4X","status":"released","amount":120000,"paidAt":"2026-12-10T08:00:00",
       "collectedAt":"2026-12-11T09:30:00","expiresAt":"2026-12-12T09:30:00"},
      {"reference":"PHONE-4P7V","status":"on_review","amount":70000,"buyerName":"Hugo"},
      {"reference":"PHONE-0000","status":"held","amount":"lots"},
      "not an order"]}})");
  auto s = open();
  ASSERT_EQ(server.count("GET", kPath), 1u);
  EXPECT_TRUE(server.requests("GET", kPath)[0].params.empty());

  const QVariantList cards = s->cards();
  // Five entries give four cards: the bare string is dropped, while the order whose amount is text
  // stays as a broken card.
  ASSERT_EQ(cards.size(), 4);
  const QVariantMap held = cards[0].toMap();
  EXPECT_EQ(held["statusLabel"].toString(), "Paid, awaiting collection");
  EXPECT_EQ(held["statusTone"].toString(), "success");
  EXPECT_EQ(held["modelLine"].toString(), "Galaxy A14 128 GB");
  EXPECT_EQ(held["payoutText"].toString(), "You receive 90,250 FCFA");
  EXPECT_EQ(held["buyerLine"].toString(), QString::fromUtf8("Brice · +237670112233"));
  EXPECT_EQ(held["dateLines"].toStringList(), (QStringList{"Paid 14 Dec, 10:05", "Holds until 17 Dec, 10:05"}));
  // Once an order is collected its hold deadline no longer matters, so the expiresAt sent with it
  // gets no line.
  EXPECT_EQ(cards[1].toMap()["dateLines"].toStringList(),
            (QStringList{"Paid 10 Dec, 08:00", "Collected 11 Dec, 09:30"}));
  // A status the app doesn't know shows its raw text in grey instead of breaking the card.
  EXPECT_EQ(cards[2].toMap()["statusLabel"].toString(), "on_review");
  EXPECT_EQ(cards[2].toMap()["statusTone"].toString(), "grey");
  EXPECT_EQ(cards[2].toMap()["phone"].toString(), "");
  EXPECT_TRUE(cards[3].toMap()["broken"].toBool());

  s->setReference(" ab12 ");
  // The field's text is upper-cased but keeps its spaces; only the query trims it to AB12.
  EXPECT_EQ(s->reference(), " AB12 ");
  s->setStatus("awaiting_payment");
  // The second request must carry both filters, so changing the reference may not send one of its
  // own before the status is set.
  server.waitForCount("GET", kPath, 2);
  spinUntil([&] { return !s->loading(); });
  const auto params = server.requests("GET", kPath)[1].params;
  EXPECT_EQ(params.find("status")->second, "awaiting_payment");
  EXPECT_EQ(params.find("reference")->second, "AB12");
}

TEST_F(AgentOrdersTest, AFailureShowsThePanelAndKeepsTheOrders) {
  loadStores({storeOf("s1")}, "s1");
  server.answer("GET", kPath, 200, R"({"data":{"orders":[{"reference":"A","status":"held","amount":1}]}})");
  auto s = open();
  ASSERT_EQ(s->cards().size(), 1);
  server.answer("GET", kPath, 500, R"({"error":{"code":"INTERNAL","message":"boom"}})");
  run(s->loadTask());
  EXPECT_TRUE(s->failed());
  EXPECT_EQ(s->cards().size(), 1);
  // Cards kept from the earlier load suppress the empty state even though the last load failed.
  EXPECT_EQ(s->emptyKind(), "");

  // A success without an orders key reads as an empty list and clears the failure.
  server.answer("GET", kPath, 200, R"({"data":{}})");
  run(s->loadTask());
  EXPECT_FALSE(s->failed());
  EXPECT_EQ(s->emptyKind(), "empty");
  // The empty kind follows the filter as it stands now, so it changes before another load has
  // finished.
  s->setReference("zz");
  EXPECT_EQ(s->emptyKind(), "noMatch");
}

TEST_F(AgentOrdersTest, NoStoreAsksNobody) {
  auto s = open();
  EXPECT_EQ(server.count("GET", kPath), 0u);
  EXPECT_EQ(s->emptyKind(), "empty");
}

TEST_F(AgentOrdersTest, CallBuyerOpensATelLinkOrSaysTheNumber) {
  loadStores({storeOf("s1")}, "s1");
  server.answer("GET", kPath, 200, R"({"data":{"orders":[]}})");
  auto s = open();
  RecordingUrlLauncher launcher;
  // Declared after the launcher, so it is destroyed first and never outlives the object it refers
  // to.
  ScopedService<UrlLauncher> scoped{launcher};
  QSignalSpy messages(s.get(), &AgentOrdersState::message);

  s->callBuyer("+237670112233");
  ASSERT_EQ(launcher.launched.size(), 1u);
  EXPECT_EQ(launcher.launched[0].toString(), "tel:+237670112233");

  launcher.launchable = false;
  s->callBuyer("+237699445566");
  // The refused launch is not recorded, so the count stays at 1 and the number reaches the user in
  // a message instead.
  EXPECT_EQ(launcher.launched.size(), 1u);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(qiro::test::snackText(messages[0][0]).contains("+237699445566"));
}

}  // namespace
}  // namespace qiro::pos::test
