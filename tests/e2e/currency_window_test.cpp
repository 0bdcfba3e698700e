// A change of currency reaching the pages already open in the real window:
// the owner has the dashboard and the point of sale open under the settings
// hub, picks the euro in the currency picker, and both pages, without being
// opened again, write their amounts in euros.
#include <QPointer>
#include <QQuickItem>

#include "app_window.h"

namespace qiro::e2e {
namespace {

class CurrencyWindowTest : public AppWindowTest {
 protected:
  // Every text shown inside `item`, its own included, one after the other.
  static QString textsIn(QQuickItem* item) {
    if (!item) return {};
    QString out = item->property("text").toString();
    for (QQuickItem* child : item->childItems()) out += QLatin1Char(' ') + textsIn(child);
    return out;
  }
  // The page of the router's stack that holds `item`.
  static QQuickItem* pageOf(QQuickItem* item) {
    while (item && item->parentItem() &&
           !QString::fromLatin1(item->parentItem()->metaObject()->className()).contains(QStringLiteral("StackView"))) {
      item = item->parentItem();
    }
    return item;
  }
  // The item named `name` inside `root`, shown or not (a covered page's
  // cards may be rebuilt meanwhile).
  static QQuickItem* inside(QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = inside(child, name)) return found;
    }
    return nullptr;
  }
};

TEST_F(CurrencyWindowTest, ThePickedCurrencyReachesTheOpenDashboardAndPointOfSale) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitUntil([&] { return textOf(QStringLiteral("heroRevenue")) == QStringLiteral("11,000 FCFA"); }, 20s))
      << textOf(QStringLiteral("heroRevenue")).toStdString();
  QPointer<QQuickItem> dashboard = pageOf(find(QStringLiteral("heroRevenue")));
  ASSERT_TRUE(dashboard);

  pushRoute(QStringLiteral("/pos"));
  QPointer<QQuickItem> pos = pageOf(waitFor(QStringLiteral("posTile_0"), 20s));
  ASSERT_TRUE(pos);
  const auto tileText = [&] { return textsIn(inside(pos, QStringLiteral("posTile_0"))); };
  ASSERT_TRUE(waitUntil([&] { return tileText().contains(QStringLiteral("FCFA")); })) << tileText().toStdString();

  pushRoute(QStringLiteral("/settings"));
  QQuickItem* row = waitFor(QStringLiteral("currencyRow"));
  ASSERT_NE(row, nullptr);
  settle(400ms);  // the page has entered
  scrollIntoView(row);
  click(row);
  QQuickItem* search = waitFor(QStringLiteral("currencySearch"));
  ASSERT_NE(search, nullptr);
  settle(400ms);  // the sheet has risen
  click(search);
  type("EUR");
  QQuickItem* euro = waitFor(QStringLiteral("currency_EUR"));
  ASSERT_NE(euro, nullptr);
  settle(400ms);  // the row has slid in
  click(euro);
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("snackMessage")) == QStringLiteral("Currency updated"); }))
      << textOf(QStringLiteral("snackMessage")).toStdString();

  // The pages below the hub, still the same pages, follow.
  ASSERT_TRUE(dashboard && pos) << "a page below the hub was closed";
  const auto inEuros = [](const QString& text) { return text.contains(QStringLiteral("€")) && !text.contains("FCFA"); };
  const auto shown = [&](const char* name) {
    QQuickItem* item = inside(dashboard, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("(none)");
  };
  for (const char* name : {"heroRevenue", "debtAmount"}) {
    EXPECT_TRUE(waitUntil([&] { return inEuros(shown(name)); })) << name << ": " << shown(name).toStdString();
  }
  EXPECT_TRUE(waitUntil([&] { return inEuros(tileText()); })) << tileText().toStdString();
}

}  // namespace
}  // namespace qiro::e2e
