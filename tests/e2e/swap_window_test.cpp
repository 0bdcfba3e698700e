// Swaps and trade-ins in the real window against the development backend.
//
// A swap: the owner opens "Swap" from the sidebar, checks the seeded
// blocked IMEI (red card), types another phone, values it, picks a seeded
// unit, answers the manual check and commits. The swap is recorded with its
// check note, the attestation opens in the document preview, and the upload
// posts the swap after both units.
//
// A trade-in: the owner fills the form for a phone a customer sells and
// sees what the shop pays and its margin; the salesperson, without the
// rights, gets the lock panels.
#include <QPointer>
#include <QQuickItem>
#include <QStandardPaths>

#include <SQLiteCpp/SQLiteCpp.h>

#include <X11/keysym.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app_window.h"

namespace qiro::e2e {
namespace {

// The development backend's seed: a blocked passport, and an IMEI that no
// passport knows (a valid check digit).
const std::string kBlockedImei = "356938035643809";
const std::string kUnknownImei = "490154203237518";

class SwapWindowTest : public AppWindowTest {
 protected:
  QObject* stateOf(const QString& screenName, const char* property) {
    QQuickItem* screen = find(screenName);
    return screen ? screen->property(property).value<QObject*>() : nullptr;
  }
  QObject* swapState() { return stateOf(QStringLiteral("swapScreen"), "swapState"); }
  QObject* tradeInState() { return stateOf(QStringLiteral("tradeInScreen"), "tradeInState"); }
  static QString read(QObject* state, const char* property) {
    return state ? state->property(property).toString() : QString();
  }

  // Clicks the field, empties it and types `text`, until the field shows it
  // (a busy machine delivers the last keys late).
  void typeInto(const QString& field, const std::string& text) {
    QQuickItem* item = waitFor(field);
    ASSERT_NE(item, nullptr);
    scrollIntoView(item);
    click(item);
    key(XK_End);
    for (int i = item->property("text").toString().size(); i > 0; --i) key(XK_BackSpace);
    type(text);
    const QPointer<QQuickItem> typedInto(item);
    EXPECT_TRUE(waitUntil([&] { return typedInto && typedInto->property("text").toString().toStdString() == text; }))
        << field.toStdString() << " shows " << (typedInto ? typedInto->property("text").toString().toStdString() : "");
  }
  void clickInView(const QString& name) {
    QQuickItem* item = waitFor(name);
    ASSERT_NE(item, nullptr);
    scrollIntoView(item);
    click(item);
  }
};

TEST_F(SwapWindowTest, TheOwnerSwapsAPhoneAndGetsTheAttestation) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());

  // The dashboard's sidebar offers "Swap" once the store's first pull has
  // brought its phones.
  QQuickItem* nav = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (nav = find(QStringLiteral("navItem:/swap"))) != nullptr; }, 20s));
  click(nav);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/swap"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("imeiField")), nullptr);
  // The units are loaded before anything is typed.
  ASSERT_TRUE(waitUntil([&] { return swapState() && !swapState()->property("loading").toBool(); }));

  // The seeded blocked phone: a red card.
  typeInto(QStringLiteral("imeiField"), kBlockedImei);
  ASSERT_EQ(read(swapState(), "imei").toStdString(), kBlockedImei);
  click(QStringLiteral("checkButton"));
  ASSERT_NE(waitFor(QStringLiteral("verdictCard")), nullptr);
  EXPECT_TRUE(waitUntil([&] { return read(swapState(), "verdict") == QStringLiteral("blocked"); }));
  captureScreens(QStringLiteral("SwapScreen-blocked"));

  // Another phone: the blocked verdict goes with its IMEI; no passport knows it.
  typeInto(QStringLiteral("imeiField"), kUnknownImei);
  EXPECT_EQ(read(swapState(), "imei").toStdString(), kUnknownImei);
  EXPECT_EQ(find(QStringLiteral("verdictCard")), nullptr);
  click(QStringLiteral("checkButton"));
  EXPECT_TRUE(waitUntil(
      [&] { return read(swapState(), "verdict") == QStringLiteral("unknown") && find(QStringLiteral("verdictCard")); }));

  typeInto(QStringLiteral("modelField"), "iPhone 11");
  typeInto(QStringLiteral("resaleField"), "180000");
  EXPECT_EQ(read(swapState(), "model"), QStringLiteral("iPhone 11"));
  EXPECT_EQ(read(swapState(), "resale"), QStringLiteral("180000"));
  // What was typed is still there once the valuation shows.
  ASSERT_TRUE(waitUntil([&] { return swapState() && swapState()->property("canGoOn").toBool(); }));
  EXPECT_EQ(read(swapState(), "imei").toStdString(), kUnknownImei);
  ASSERT_NE(waitFor(QStringLiteral("valuationSlot")), nullptr);
  captureScreens(QStringLiteral("SwapScreen-incoming"));
  click(QStringLiteral("nextButton"));

  // A seeded unit goes out.
  QQuickItem* unit = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (unit = findByPrefix(QStringLiteral("unit_"))) != nullptr; }));
  click(unit);
  ASSERT_TRUE(waitUntil([&] { return !read(swapState(), "selectedUnitId").isEmpty(); }));
  const std::string outgoingId = read(swapState(), "selectedUnitId").toStdString();
  captureScreens(QStringLiteral("SwapScreen-outgoing"));
  click(QStringLiteral("nextButton"));
  ASSERT_NE(waitFor(QStringLiteral("settlementCard")), nullptr);
  captureScreens(QStringLiteral("SwapScreen-settle"));

  // The check question is below the customer's fields.
  clickInView(QStringLiteral("checkedOkChip"));
  EXPECT_TRUE(waitUntil([&] { return read(swapState(), "checkAnswer") == QStringLiteral("yes"); }));
  click(QStringLiteral("nextButton"));

  // Recorded: the screen closes and the attestation opens in the preview.
  ASSERT_NE(waitFor(QStringLiteral("documentPreview"), 20s), nullptr);
  EXPECT_TRUE(textOf(QStringLiteral("previewTitle")).startsWith(QStringLiteral("attestation_")))
      << textOf(QStringLiteral("previewTitle")).toStdString();
  EXPECT_NE(location(), QStringLiteral("/swap"));

  const std::string file =
      QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() + "/qiro_app.sqlite";
  SQLite::Database local(file, SQLite::OPEN_READONLY);
  SQLite::Statement row(local,
                        "SELECT id, imei_check_note, outgoing_unit_id, incoming_unit_id FROM swap_transactions");
  ASSERT_TRUE(row.executeStep());
  const std::string swapId = row.getColumn(0).getString();
  EXPECT_EQ(row.getColumn(1).getString(), "Checked by the shop on *8044#: no problem reported.");
  EXPECT_EQ(row.getColumn(2).getString(), outgoingId);
  const std::string incomingId = row.getColumn(3).getString();
  EXPECT_FALSE(row.executeStep());

  // The upload posts the swap once both of its units are on the server.
  std::vector<devbackend::RecordedRequest> all;
  const auto isSwapPost = [](const devbackend::RecordedRequest& r) {
    return r.method == "POST" && r.path.ends_with("/swaps");
  };
  ASSERT_TRUE(waitUntil(
      [&] {
        all = backend().requests();
        return std::any_of(all.begin(), all.end(), isSwapPost);
      },
      90s));
  const auto post = std::find_if(all.begin(), all.end(), isSwapPost);
  EXPECT_NE(post->body.find(swapId), std::string::npos);
  const auto unitPutBefore = [&](const std::string& unitId) {
    return std::any_of(all.begin(), post, [&](const auto& r) {
      return r.method == "PUT" && r.path.find("/units/" + unitId) != std::string::npos;
    });
  };
  EXPECT_TRUE(unitPutBefore(outgoingId));
  EXPECT_TRUE(unitPutBefore(incomingId));
}

TEST_F(SwapWindowTest, TheOwnerValuesAPhoneToTakeIn) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/trade-in"));
  ASSERT_NE(waitFor(QStringLiteral("tradeInForm")), nullptr);

  // The blocked phone cuts the form after its IMEI.
  typeInto(QStringLiteral("imeiField"), kBlockedImei);
  click(QStringLiteral("checkButton"));
  ASSERT_TRUE(waitUntil([&] { return read(tradeInState(), "verdict") == QStringLiteral("blocked"); }));
  EXPECT_EQ(find(QStringLiteral("formRest")), nullptr);
  captureScreens(QStringLiteral("TradeInScreen-blocked"));

  typeInto(QStringLiteral("imeiField"), kUnknownImei);
  click(QStringLiteral("checkButton"));
  ASSERT_TRUE(waitUntil([&] { return read(tradeInState(), "verdict") == QStringLiteral("unknown"); }));
  ASSERT_NE(waitFor(QStringLiteral("formRest")), nullptr);
  // A digit typed into the full IMEI, the caret amid its digits, is refused
  // there: the IMEI stays whole and the caret stays where it was.
  QQuickItem* imei = waitFor(QStringLiteral("imeiField"));
  ASSERT_NE(imei, nullptr);
  QObject* caretHolder = imei->property("field").value<QObject*>();
  ASSERT_NE(caretHolder, nullptr);
  click(imei);
  caretHolder->setProperty("cursorPosition", 7);
  type("7");
  // One step right: the caret at 8 shows that the digit has been dealt with.
  key(XK_Right);
  EXPECT_TRUE(waitUntil([&] { return caretHolder->property("cursorPosition").toInt() == 8; }))
      << "caret at " << caretHolder->property("cursorPosition").toInt();
  EXPECT_EQ(imei->property("text").toString().toStdString(), kUnknownImei);
  EXPECT_EQ(read(tradeInState(), "imei").toStdString(), kUnknownImei);

  typeInto(QStringLiteral("modelField"), "iPhone 11");
  typeInto(QStringLiteral("resaleField"), "180000");
  EXPECT_EQ(read(tradeInState(), "imei").toStdString(), kUnknownImei);
  ASSERT_NE(waitFor(QStringLiteral("marginRow")), nullptr);
  EXPECT_FALSE(read(tradeInState(), "marginText").isEmpty());
  // No product picked yet: nothing to take in.
  EXPECT_FALSE(tradeInState()->property("canCommit").toBool());
  captureScreens(QStringLiteral("TradeInScreen"));
}

TEST_F(SwapWindowTest, TheSalespersonWithoutTheRightsGetsTheLockPanels) {
  startApp();
  signInAsSalesperson();
  for (const QString& route : {QStringLiteral("/swap"), QStringLiteral("/trade-in")}) {
    SCOPED_TRACE(route.toStdString());
    pushRoute(route);
    ASSERT_NE(waitFor(QStringLiteral("lockPanel")), nullptr);
    EXPECT_EQ(textOf(QStringLiteral("lockTitle")), QStringLiteral("No permission"));
    EXPECT_EQ(find(QStringLiteral("imeiField")), nullptr);
  }
}

}  // namespace
}  // namespace qiro::e2e
