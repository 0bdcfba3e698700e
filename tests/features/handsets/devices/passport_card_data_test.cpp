// What the passport card shows of a passport: the rows that appear only with
// their values, the warranty row's three states, the status labels, the
// English dates and the timeline newest first.
#include <gtest/gtest.h>

#include <QColor>
#include <QDateTime>

#include "core/design/palette.h"
#include "features/handsets/presentation/passports/passport_card_data.h"
#include "features/handsets/presentation/passports/passport_texts.h"

namespace qiro::inventory {
namespace {

// Builds passports by hand and checks the string-keyed map that passportCardData makes of each.
// The data runs one way: a test takes the minimal passport from bare(), sets the fields it is
// about, passes it in with a fixed "now", and reads rows back by key. passportWarrantyText and
// passportStatusLabel are checked beside the map, since they give the visible words in each
// language. Nothing is shared between tests but constants and helpers, so they can run in any
// order.
constexpr std::chrono::hours kHour{1};
constexpr std::chrono::hours kDay{24};

// The fields are read as local wall-clock time, not UTC. A card that formats its dates in local
// time therefore shows the same day on a machine in any time zone.
TimePoint localTime(int y, int m, int d, int h = 0, int min = 0) {
  const QDateTime at(QDate(y, m, d), QTime(h, min));
  return TimePoint{std::chrono::milliseconds{at.toMSecsSinceEpoch()}};
}

// Carries no model, sale, owner, warranty or history, so a row that turns up in a test can only
// come from a field which that test set itself.
DevicePassport bare() {
  DevicePassport p;
  p.imei = "356938035643809";
  p.storeId = "s1";
  p.status = PassportStatus::InStock;
  return p;
}

TEST(PassportCard, ABarePassportShowsOnlyItsTitleStatusImeiAndWarranty) {
  const QVariantMap card = passportCardData(bare(), localTime(2026, 3, 15, 10));
  EXPECT_EQ(card["title"].toString(), "");  // the card shows "Device passport"
  EXPECT_EQ(card["imei"].toString(), "356938035643809");
  EXPECT_EQ(card["statusTextKey"].toString(), "passportStatusInStock");
  EXPECT_EQ(card["warranty"].toString(), "none");
  EXPECT_FALSE(card["blocked"].toBool());
  EXPECT_FALSE(card["external"].toBool());
  // Reading a missing key from a const QVariantMap gives an invalid QVariant, and its toString()
  // is empty. The loop therefore accepts both a row left out and a row holding an empty string.
  for (const char* row : {"variantLabel", "soldBy", "soldOn", "owner", "externalReceiptNote", "warrantySourceTextKey"}) {
    EXPECT_EQ(card[row].toString(), "") << row;
  }
  EXPECT_TRUE(card["history"].toList().isEmpty());
}

// Validity is judged by the instant, not by the number of days. With now at 10:00, an end five
// hours later is still "valid" though the count is 0, while an end 24 hours earlier is "expired".
// A source without an end counts as expired, and an end without a source counts as no warranty.
TEST(PassportCard, WarrantyRow) {
  const TimePoint now = localTime(2026, 3, 15, 10);
  struct Case {
    const char* name;
    WarrantySource source;
    std::optional<TimePoint> until;
    const char* state;
    int days;
    const char* sourceKey;
    QRgb colour;
    // A null pointer means that the text carries no day count, so the expected words are looked up
    // under the card's own warrantyTextKey.
    const char* english;  // the row's text
    const char* french;
  };
  const std::vector<Case> cases{
      {"thirty days ahead", WarrantySource::Network, now + kDay * 30, "valid", 30, "passportWarrantyNetwork",
       design::palette::success, "Warranty valid, 30 days left", "Garantie valide, 30 jours restants"},
      {"ends later today", WarrantySource::ShopHonoured, now + 5 * kHour, "valid", 0, "passportWarrantyShop",
       design::palette::success, "Warranty valid, 0 days left", "Garantie valide, 0 jours restants"},
      {"ended yesterday", WarrantySource::Network, now - kDay, "expired", 0, "passportWarrantyNetwork",
       design::palette::warning, nullptr, nullptr},
      {"a source without an end", WarrantySource::Network, std::nullopt, "expired", 0, "passportWarrantyNetwork",
       design::palette::warning, nullptr, nullptr},
      {"no source despite a future end", WarrantySource::None, now + kDay * 30, "none", 0, "",
       design::palette::grey, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DevicePassport p = bare();
    p.warrantySource = c.source;
    p.warrantyUntil = c.until;
    const QVariantMap card = passportCardData(p, now);
    EXPECT_EQ(card["warranty"].toString(), c.state);
    EXPECT_EQ(card["warrantyDays"].toInt(), c.days);
    EXPECT_EQ(card["warrantySourceTextKey"].toString(), c.sourceKey);
    EXPECT_EQ(card["warrantyColor"].value<QColor>(), QColor::fromRgba(c.colour));
    // Without a count the row reads its key's text as it stands.
    const std::string key = card["warrantyTextKey"].toString().toStdString();
    // The null case has to be sorted out here, because the lookup needs the key that the card has
    // just returned and so cannot be written into the table.
    const QString english = c.english ? QString::fromUtf8(c.english)
                                      : l10n::featureText(kPassportTexts, key, Language::english);
    const QString french = c.french ? QString::fromUtf8(c.french)
                                    : l10n::featureText(kPassportTexts, key, Language::french);
    // Without this check a key that has no text could make both sides of the next comparison
    // empty, and the test would pass with nothing to show.
    EXPECT_FALSE(english.isEmpty());
    EXPECT_EQ(passportWarrantyText(card, Language::english), english);
    EXPECT_EQ(passportWarrantyText(card, Language::french), french);
  }
}

TEST(PassportCard, StatusLabelsInBothLanguages) {
  struct Case {
    PassportStatus status;
    const char* english;
    const char* french;
  };
  const std::vector<Case> cases{
      {PassportStatus::Active, "With customer", "Chez le client"},
      {PassportStatus::InStock, "In stock", "En stock"},
      {PassportStatus::Swapped, "Swapped", "Échangé"},
      {PassportStatus::Resold, "Resold", "Revendu"},
      {PassportStatus::Blocked, "Blocked", "Bloqué"},
      {PassportStatus::WrittenOff, "Removed from stock", "Retiré du stock"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(passportStatusLabel(Language::english, c.status), QString::fromUtf8(c.english));
    EXPECT_EQ(passportStatusLabel(Language::french, c.status), QString::fromUtf8(c.french));
  }
  // The blocked flag and the error colour belong to the card map rather than to the label
  // function, so a whole card is built for this one status.
  DevicePassport blocked = bare();
  blocked.status = PassportStatus::Blocked;
  const QVariantMap card = passportCardData(blocked, localTime(2026, 1, 1));
  EXPECT_TRUE(card["blocked"].toBool());
  EXPECT_EQ(card["statusColor"].value<QColor>(), QColor::fromRgba(design::palette::error));
}

TEST(PassportCard, SaleOwnerOriginAndTimeline) {
  DevicePassport p = bare();
  p.model = "Samsung Galaxy A14";
  p.variantLabel = "128 GB · Black";
  p.origin = PassportOrigin::External;
  p.externalReceiptNote = "Receipt from Phone House";
  p.soldByStoreName = "Boutique Akwa";
  p.saleDate = localTime(2026, 3, 5, 18, 30);
  p.ownerPhone = "237699000000";
  // The events go in oldest first and must come out reversed: the last one, of 24 December,
  // becomes row 0. It also lies after the card's "now" of 15 March, which shows that an event
  // dated ahead is neither dropped nor moved down.
  p.history = {
      PassportEvent{.type = "intake", .at = localTime(2026, 2, 1, 9), .storeName = "Boutique Akwa",
                    .note = "Off-network intake, receipt unverified"},
      PassportEvent{.type = "sold", .at = localTime(2026, 3, 5, 18, 30), .storeName = "Boutique Akwa"},
      PassportEvent{.type = "unknown", .at = localTime(2026, 12, 24)},
  };
  const QVariantMap card = passportCardData(p, localTime(2026, 3, 15));
  EXPECT_EQ(card["title"].toString(), "Samsung Galaxy A14");
  EXPECT_TRUE(card["external"].toBool());
  EXPECT_EQ(card["externalReceiptNote"].toString(), "Receipt from Phone House");
  EXPECT_EQ(card["soldOn"].toString(), "5 Mar 2026");
  EXPECT_EQ(card["owner"].toString(), "237699000000");  // no name: the phone alone

  p.ownerName = "Awa";
  // The card is a snapshot of the passport at the time of the call. The name set above appears
  // only in a newly built card, while the earlier one keeps the phone alone.
  EXPECT_EQ(passportCardData(p, localTime(2026, 3, 15))["owner"].toString(), QString::fromUtf8("Awa  ·  237699000000"));

  const QVariantList history = card["history"].toList();
  // An assertion that stops the test, because the lines below index rows 0 to 2 and would read
  // past the end of a shorter list.
  ASSERT_EQ(history.size(), 3);
  // The plain auto return type makes a copy of the QVariant. A reference would point into the
  // temporary map made by toMap(), which is gone when the lambda returns.
  const auto row = [&](int i, const char* key) { return history[i].toMap()[key]; };
  // The title is the event type as it stands, and the store is joined to it only when there is
  // one: this event has no store, so no separator follows.
  EXPECT_EQ(row(0, "title").toString(), "unknown");
  EXPECT_EQ(row(0, "subtitle").toString(), "24 Dec 2026");
  EXPECT_TRUE(row(0, "newest").toBool());
  EXPECT_EQ(row(1, "title").toString(), QString::fromUtf8("sold  ·  Boutique Akwa"));
  EXPECT_FALSE(row(1, "newest").toBool());
  EXPECT_EQ(row(2, "subtitle").toString(), QString::fromUtf8("1 Feb 2026  ·  Off-network intake, receipt unverified"));
}

}  // namespace
}  // namespace qiro::inventory
