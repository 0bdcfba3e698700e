// Support in the real window: the salesperson starts a conversation from
// settings, sends a message, sees support's reply (added through the admin
// path) within the 10 s read, finds the ticket on the list, is taken straight
// to the chat while it is open and sees it closed once support closes it;
// the owner reports a bug, reads the FAQ and opens the terms of service.
#include <httplib.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <nlohmann/json.hpp>

#include "app_window.h"

namespace qiro::e2e {
namespace {

using SupportJson = nlohmann::ordered_json;

// The salesperson's settings page, as the More tab opens it.
const QString kSettingsPage = QStringLiteral("/salesperson/settings");

class SupportWindowTest : public AppWindowTest {
 protected:
  // The back button in the bar of the page `screen`.
  static QQuickItem* supportBackOf(QQuickItem* screen) {
    if (!screen) return nullptr;
    for (QQuickItem* child : screen->childItems()) {
      if (QString::fromUtf8(child->metaObject()->className()).startsWith(QStringLiteral("QiroBackButton"))) {
        return child;
      }
      if (QQuickItem* found = supportBackOf(child)) return found;
    }
    return nullptr;
  }
  void back(const QString& screenName) {
    QQuickItem* button = supportBackOf(waitFor(screenName));
    ASSERT_NE(button, nullptr) << screenName.toStdString();
    click(button);
  }
  // The admin path of the in-process backend.
  SupportJson admin(const std::string& method, const std::string& path, const SupportJson& body = SupportJson::object()) {
    httplib::Client client("127.0.0.1", backend().port());
    auto res = method == "GET" ? client.Get("/__admin/support" + path)
                               : client.Post("/__admin/support" + path, body.dump(), "application/json");
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? SupportJson::parse(res->body, nullptr, false) : SupportJson();
  }
  // A row of a settings page, scrolled into view and tapped.
  void tapSettingsRow(const QString& row) {
    QQuickItem* item = waitFor(row);
    ASSERT_NE(item, nullptr) << row.toStdString();
    scrollIntoView(item);
    settle(300ms);
    click(item);
  }
  // Clicks a text field and types into it.
  void typeInto(const QString& field, const std::string& text) {
    QQuickItem* item = waitFor(field);
    ASSERT_NE(item, nullptr) << field.toStdString();
    click(item);
    settle(150ms);
    type(text);
  }
};

TEST_F(SupportWindowTest, ASalespersonTalksWithSupportUntilTheConversationIsClosed) {
  startApp();
  signInAsSalesperson();
  window()->setWidth(850);
  ASSERT_NE(waitFor(QStringLiteral("salespersonBottomBar")), nullptr);
  settle(400ms);
  click(QStringLiteral("homeTab1"));
  QQuickItem* list = waitFor(QStringLiteral("salespersonMoreList"));
  ASSERT_NE(list, nullptr);
  QMetaObject::invokeMethod(list, "positionViewAtEnd");
  QQuickItem* settingsRow = waitFor(QStringLiteral("moreRow_/salesperson/settings"));
  ASSERT_NE(settingsRow, nullptr);
  settle(400ms);
  click(settingsRow);
  ASSERT_TRUE(waitForLocation(kSettingsPage)) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("salespersonSettings")), nullptr);
  settle(400ms);

  // No conversation yet: the empty panel.
  tapSettingsRow(QStringLiteral("contactRow"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/support/contact"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("supportEmpty")), nullptr);
  settle(500ms);
  captureScreens(QStringLiteral("ContactSupportScreen-empty"));

  // Start a conversation.
  click(QStringLiteral("emptyAction"));
  ASSERT_NE(waitFor(QStringLiteral("newTicketSubject")), nullptr);
  settle(500ms);
  typeInto(QStringLiteral("newTicketSubject"), "Printer");
  typeInto(QStringLiteral("newTicketMessage"), "It prints nothing");
  captureScreens(QStringLiteral("NewTicketSheet"));
  click(QStringLiteral("newTicketSend"));
  ASSERT_TRUE(waitUntil([&] { return location().startsWith(QStringLiteral("/support/chat/")); }))
      << location().toStdString();
  const QString chatLocation = location();
  const std::string ticketId = chatLocation.mid(QStringLiteral("/support/chat/").size()).toStdString();
  ASSERT_NE(waitFor(QStringLiteral("chatInput")), nullptr);
  EXPECT_TRUE(waitUntil([&] { return findByPrefixShowing(QStringLiteral("bubble_"), QStringLiteral("It prints nothing")); }));
  EXPECT_EQ(textOf(QStringLiteral("chatTitle")), QStringLiteral("Printer"));
  EXPECT_EQ(textOf(QStringLiteral("chatSubtitle")), QStringLiteral("Qiro Support"));

  // A message of the user's own.
  settle(400ms);
  typeInto(QStringLiteral("chatInput"), "Paper jam");
  click(QStringLiteral("chatSend"));
  const std::string messages = "/support/tickets/" + ticketId + "/messages";
  ASSERT_TRUE(waitUntil([&] { return requestsTo("POST", messages).size() == 1; }));
  EXPECT_TRUE(waitUntil([&] { return findByPrefixShowing(QStringLiteral("bubble_"), QStringLiteral("Paper jam")); }));
  EXPECT_EQ(textOf(QStringLiteral("chatInput")), QString());

  // Support answers: shown by the next read, within 10 s.
  admin("POST", "/tickets/" + ticketId + "/reply", SupportJson{{"content", "We are sending a technician"}});
  EXPECT_TRUE(waitUntil(
      [&] { return findByPrefixShowing(QStringLiteral("bubble_"), QStringLiteral("We are sending a technician")); },
      12s));
  settle(500ms);
  captureScreens(QStringLiteral("SupportChatScreen"));

  // Back on the list, which holds the ticket.
  back(QStringLiteral("supportChatScreen"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/support/contact"))) << location().toStdString();
  ASSERT_NE(waitFor(QString::fromStdString("ticket_" + ticketId)), nullptr);
  settle(500ms);
  captureScreens(QStringLiteral("ContactSupportScreen"));

  // Back to settings; support again goes straight to the open conversation.
  back(QStringLiteral("contactSupportScreen"));
  ASSERT_TRUE(waitForLocation(kSettingsPage)) << location().toStdString();
  settle(400ms);
  tapSettingsRow(QStringLiteral("contactRow"));
  ASSERT_TRUE(waitForLocation(chatLocation)) << location().toStdString();

  // Support closes it; leaving the chat lands on settings, and the ticket,
  // opened again from the list, is read-only.
  admin("POST", "/tickets/" + ticketId + "/close");
  ASSERT_NE(waitFor(QStringLiteral("chatInput")), nullptr);
  settle(500ms);
  back(QStringLiteral("supportChatScreen"));
  ASSERT_TRUE(waitForLocation(kSettingsPage)) << location().toStdString();
  settle(400ms);
  tapSettingsRow(QStringLiteral("contactRow"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/support/contact"))) << location().toStdString();
  QQuickItem* card = waitFor(QString::fromStdString("ticket_" + ticketId));
  ASSERT_NE(card, nullptr);
  settle(400ms);
  click(card);
  ASSERT_TRUE(waitForLocation(chatLocation)) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("chatClosedBanner")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("chatSubtitle")), QStringLiteral("Closed"));
  EXPECT_EQ(find(QStringLiteral("chatInput")), nullptr);
  settle(500ms);
  captureScreens(QStringLiteral("SupportChatScreen-closed"));
}

TEST_F(SupportWindowTest, TheOwnerReportsABugReadsTheFaqAndTheTerms) {
  startApp();
  signInAsOwner();
  pushRoute(QStringLiteral("/settings"));
  ASSERT_NE(waitFor(QStringLiteral("ownerSettings")), nullptr);
  settle(400ms);

  tapSettingsRow(QStringLiteral("bugRow"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/support/bug-report"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("bugReportScreen")), nullptr);
  settle(500ms);
  typeInto(QStringLiteral("bugSummary"), "Receipt cut short");
  typeInto(QStringLiteral("bugSteps"), "Sell one item");
  typeInto(QStringLiteral("bugActual"), "The last line is missing");
  captureScreens(QStringLiteral("BugReportScreen"));
  click(QStringLiteral("bugSubmit"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/settings"))) << location().toStdString();
  const SupportJson tickets = admin("GET", "/tickets")["data"]["tickets"];
  const SupportJson* bug = nullptr;
  for (const SupportJson& t : tickets) {
    if (t["type"] == "bug") bug = &t;
  }
  ASSERT_NE(bug, nullptr) << tickets.dump();
  EXPECT_EQ((*bug)["subject"], "Receipt cut short");
  EXPECT_EQ((*bug)["messages"][0]["content"],
            "Severity: major\n\nSteps to reproduce:\nSell one item\n\nExpected behavior:\nN/A\n\n"
            "Actual behavior:\nThe last line is missing\n");

  settle(400ms);
  tapSettingsRow(QStringLiteral("faqRow"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/support/faq"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("faqCard_0")), nullptr);
  settle(400ms);
  click(QStringLiteral("faqCard_0"));
  EXPECT_NE(waitFor(QStringLiteral("faqAnswer")), nullptr);
  settle(300ms);
  captureScreens(QStringLiteral("FaqScreen"));
  back(QStringLiteral("faqScreen"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/settings"))) << location().toStdString();

  settle(400ms);
  tapSettingsRow(QStringLiteral("termsRow"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/legal/terms"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("legalTitle")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("legalTitle")), QStringLiteral("Terms of Service"));
}

}  // namespace
}  // namespace qiro::e2e
