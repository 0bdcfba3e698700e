// Services and a repair job in the real window: the owner adds a service
// (its price typed with a thousands separator, which the field refuses),
// finds it, edits it and deletes it; then opens a job, adds "Screen repair"
// at a typed price and a product twice, gives the service to the demo
// salesperson, grants a discount, takes the balance as a deposit and checks
// the job out. The backend receives the service, the job and the sale; the
// sale is in the transactions ledger. Every screen, sheet and dialog on the
// way is saved.
#include <QQuickItem>
#include <QQuickWindow>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using Json = nlohmann::ordered_json;

class ServicesWindowTest : public AppWindowTest {
 protected:
  // The bodies of the requests of this method whose path ends with `tail`.
  std::vector<Json> bodiesTo(const std::string& method, const std::string& tail) {
    std::vector<Json> out;
    for (const auto& r : backend().requests()) {
      if (r.method == method && r.path.ends_with(tail)) out.push_back(Json::parse(r.body, nullptr, false));
    }
    return out;
  }
  QObject* stateOf(const QString& screen, const QString& state) {
    QQuickItem* item = find(screen);
    return item ? item->findChild<QObject*>(state) : nullptr;
  }
  void typeInto(const QString& field, const std::string& text) {
    QQuickItem* item = waitFor(field);
    ASSERT_TRUE(item) << field.toStdString();
    click(item);
    settle(150ms);
    type(text);
    settle(150ms);
  }
};

TEST_F(ServicesWindowTest, AServiceIsAddedAndAJobWorkedFromIntakeToCheckout) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());

  // ---- the catalogue ----
  pushRoute(QStringLiteral("/services"));
  ASSERT_TRUE(waitFor(QStringLiteral("servicesScreen")));
  ASSERT_TRUE(waitUntil([&] { return findByPrefixShowing(QStringLiteral("serviceCard_"), QStringLiteral("Screen repair")); }, 15s));
  captureScreens(QStringLiteral("services"));
  click(QStringLiteral("servicesAdd"));
  ASSERT_TRUE(waitUntil([&] { QQuickItem* e = find(QStringLiteral("addServiceScreen")); return e && e->isVisible(); }));
  typeInto(QStringLiteral("serviceName"), "Battery swap");
  typeInto(QStringLiteral("servicePrice"), "7,500");
  typeInto(QStringLiteral("serviceDuration"), "30");
  captureScreens(QStringLiteral("service_editor"));
  click(QStringLiteral("serviceSave"));
  ASSERT_TRUE(waitFor(QStringLiteral("serviceCard_Battery swap"), 15s));
  EXPECT_TRUE(waitUntil([&] {
    for (const Json& b : bodiesTo("POST", "/services")) {
      if (b.is_object() && b.value("name", Json()) == "Battery swap" && b.value("price", Json()) == 7500) return true;
    }
    return false;
  }, 20s));

  typeInto(QStringLiteral("servicesSearch"), "batt");
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("serviceCard_Screen repair")) == nullptr; }));
  click(QStringLiteral("serviceCard_Battery swap"));
  ASSERT_TRUE(waitUntil([&] { QQuickItem* e = find(QStringLiteral("addServiceScreen")); return e && e->isVisible(); }));
  settle(300ms);
  captureScreens(QStringLiteral("service_editor_edit"));
  click(QStringLiteral("serviceSave"));
  ASSERT_TRUE(waitUntil([&] { QQuickItem* e = find(QStringLiteral("addServiceScreen")); return !e || !e->isVisible(); }));
  ASSERT_TRUE(waitFor(QStringLiteral("serviceDelete_Battery swap")));
  click(QStringLiteral("serviceDelete_Battery swap"));
  ASSERT_TRUE(waitFor(QStringLiteral("serviceDeleteDialogYes")));
  captureScreens(QStringLiteral("service_delete_dialog"));
  click(QStringLiteral("serviceDeleteDialogYes"));
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("serviceCard_Battery swap")) == nullptr; }));

  // ---- a new job ----
  pushRoute(QStringLiteral("/jobs"));
  ASSERT_TRUE(waitFor(QStringLiteral("jobsScreen")));
  captureScreens(QStringLiteral("jobs"));
  click(QStringLiteral("jobsNew"));
  typeInto(QStringLiteral("newJobLabel"), "Corolla - brakes");
  captureScreens(QStringLiteral("jobs_new_sheet"));
  click(QStringLiteral("newJobCreate"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/job-detail"))) << location().toStdString();
  ASSERT_TRUE(waitUntil([&] { QObject* s = stateOf(QStringLiteral("jobDetailScreen"), QStringLiteral("jobDetailState"));
                              return s && s->property("loaded").toBool(); }));
  QObject* detail = stateOf(QStringLiteral("jobDetailScreen"), QStringLiteral("jobDetailState"));
  ASSERT_TRUE(detail);
  captureScreens(QStringLiteral("job_detail"));

  // "Screen repair" at a typed price.
  click(QStringLiteral("jobAddItem"));
  ASSERT_TRUE(waitFor(QStringLiteral("jobCatalogSheetRow_0")));
  captureScreens(QStringLiteral("job_catalog_sheet"));
  click(QStringLiteral("jobCatalogSheetRow_0"));
  ASSERT_TRUE(waitFor(QStringLiteral("jobAmountPromptField")));
  type("15000.00");  // read with its decimal point, not as 1,500,000
  captureScreens(QStringLiteral("job_price_prompt"));
  click(QStringLiteral("jobAmountPromptOk"));
  QObject* quantity = find(QStringLiteral("jobDetailScreen"))->findChild<QObject*>(QStringLiteral("jobQuantitySheet"));
  ASSERT_TRUE(quantity);
  ASSERT_TRUE(waitUntil([&] { return quantity->property("opened").toBool(); }));
  captureScreens(QStringLiteral("job_quantity_sheet"));
  QMetaObject::invokeMethod(quantity, "finish", Q_ARG(QVariant, QVariant(1)));
  ASSERT_TRUE(waitFor(QStringLiteral("jobItem_Screen repair")));
  EXPECT_EQ(detail->property("items").toList().value(0).toMap().value("quantityLine").toString(),
            QStringLiteral("1 × 15,000 FCFA"));

  // A product, two of them.
  const QVariantList items0 = detail->property("items").toList();
  click(QStringLiteral("jobAddItem"));
  QQuickItem* earphones = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    earphones = findByPrefixShowing(QStringLiteral("jobCatalogSheetRow_"), QStringLiteral("Wired earphones"));
    return earphones != nullptr;
  }));
  scrollIntoView(earphones);
  click(earphones);
  if (waitUntil([&] { return quantity->property("opened").toBool(); }, 3s)) {
    QMetaObject::invokeMethod(quantity, "finish", Q_ARG(QVariant, QVariant(2)));
  }
  EXPECT_TRUE(waitUntil([&] { return detail->property("items").toList().size() == items0.size() + 1; }));

  // The service's worker: the demo salesperson when the members are known, else me.
  click(QStringLiteral("jobWorker_Screen repair"));
  if (waitFor(QStringLiteral("jobWorkerSheetRow_0"), 3s)) {
    captureScreens(QStringLiteral("job_worker_sheet"));
    click(QStringLiteral("jobWorkerSheetRow_0"));
    settle(500ms);
  }

  // A discount of 1,000, then the whole balance as a deposit.
  click(QStringLiteral("jobDiscountEdit"));
  ASSERT_TRUE(waitFor(QStringLiteral("jobAmountPromptField")));
  type("1000");
  click(QStringLiteral("jobAmountPromptOk"));
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("jobDiscountText")).contains(QStringLiteral("1,000")); }));
  click(QStringLiteral("jobDeposit"));
  ASSERT_TRUE(waitFor(QStringLiteral("jobAmountPromptField")));
  captureScreens(QStringLiteral("job_deposit_prompt"));
  click(QStringLiteral("jobAmountPromptOk"));
  ASSERT_TRUE(waitUntil([&] { return detail->property("canComplete").toBool(); }));

  click(QStringLiteral("jobComplete"));
  ASSERT_TRUE(waitFor(QStringLiteral("jobCompleteDialogYes")));
  captureScreens(QStringLiteral("job_complete_dialog"));
  click(QStringLiteral("jobCompleteDialogYes"));
  ASSERT_TRUE(waitUntil([&] { return detail->property("isCompleted").toBool(); }));
  captureScreens(QStringLiteral("job_completed"));

  EXPECT_TRUE(waitUntil([&] { return !bodiesTo("POST", "/sales").empty(); }, 30s));
  EXPECT_TRUE(waitUntil([&] {
    for (const Json& b : bodiesTo("POST", "/jobs")) {
      if (b.is_object() && b.value("label", Json()) == "Corolla - brakes" && b.value("status", Json()) == "completed" &&
          b["items"].size() == 2 && b["payments"].size() == 1) {
        return true;
      }
    }
    return false;
  }, 30s));

  // The list no longer holds it; the sale is in the ledger.
  pushRoute(QStringLiteral("/jobs"));
  EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("jobCard_Corolla - brakes")) == nullptr; }));
  pushRoute(QStringLiteral("/transactions"));
  ASSERT_TRUE(waitFor(QStringLiteral("transactionsScreen")));
  captureScreens(QStringLiteral("job_sale_in_ledger"));
}

}  // namespace
}  // namespace qiro::e2e
