/*
 * Flattens one DevicePassport, seen at a given moment, into the map a card view draws.
 * passportCardData writes plain values directly, but stores the status and warranty wording as
 * text keys, so a card built once can be worded in either language. passportWarrantyText later
 * reads the warranty entries back out of that same map, so the two functions must agree on its key
 * names and on the word "valid". Nothing here keeps state between calls.
 */
#include "passport_card_data.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QVariantList>

#include "core/design/palette.h"
#include "passport_texts.h"

namespace qiro::inventory {

namespace passport_card_detail {

// The middle dot is not ASCII, so each use converts this with fromUtf8; read as Latin-1 it would
// show an extra character.
constexpr const char* kSeparator = "  ·  ";

// An empty string counts as missing, so a blank field adds no stray separator.
bool present(const std::optional<std::string>& text) { return text && !text->empty(); }
QString qs(const std::optional<std::string>& text) { return text ? QString::fromStdString(*text) : QString(); }

// Without a default case, a compiler that checks enum switches can report a status added later;
// the final return covers values outside the enum.
QRgb statusRgb(PassportStatus status) {
  switch (status) {
    case PassportStatus::Active: return design::palette::success;
    case PassportStatus::InStock: return design::palette::info;
    case PassportStatus::Swapped:
    case PassportStatus::Resold: return design::palette::warning;
    case PassportStatus::Blocked: return design::palette::error;
    case PassportStatus::WrittenOff: return design::palette::grey;
  }
  return design::palette::grey;
}

}  // namespace passport_card_detail

// The view points at a string literal, so it stays valid after the call.
std::string_view passportStatusTextKey(PassportStatus status) {
  switch (status) {
    case PassportStatus::Active: return "passportStatusActive";
    case PassportStatus::InStock: return "passportStatusInStock";
    case PassportStatus::Swapped: return "passportStatusSwapped";
    case PassportStatus::Resold: return "passportStatusResold";
    case PassportStatus::Blocked: return "passportStatusBlocked";
    case PassportStatus::WrittenOff: return "passportStatusWrittenOff";
  }
  return "passportStatusActive";
}

QString passportStatusLabel(Language language, PassportStatus status) {
  return l10n::featureText(kPassportTexts, passportStatusTextKey(status), language);
}

// The instant is read in the device's time zone, so the day can differ between devices: 23:30 UTC
// on 4 March prints as 5 Mar at UTC+1.
QString passportDate(TimePoint at) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  return QLocale(QLocale::English).toString(QDateTime::fromMSecsSinceEpoch(millis), QStringLiteral("d MMM yyyy"));
}

// Only the "valid" text has a %1 to fill, so the other texts return before arg(), which would warn
// about a missing place marker. With warrantyDays 12 the English result is "Warranty valid, 12
// days left".
QString passportWarrantyText(const QVariantMap& card, Language language) {
  const QString key = card.value(QStringLiteral("warrantyTextKey")).toString();
  const QString text = l10n::featureText(kPassportTexts, key.toStdString(), language);
  if (card.value(QStringLiteral("warranty")).toString() != QLatin1String("valid")) return text;
  return text.arg(card.value(QStringLiteral("warrantyDays")).toInt());
}

QVariantMap passportCardData(const DevicePassport& passport, TimePoint now) {
  using namespace passport_card_detail;
  QVariantMap card;
  card["imei"] = QString::fromStdString(passport.imei);
  card["title"] = present(passport.model) ? qs(passport.model) : QString();
  card["variantLabel"] = present(passport.variantLabel) ? qs(passport.variantLabel) : QString();
  card["blocked"] = passport.status == PassportStatus::Blocked;
  card["statusTextKey"] = QString::fromUtf8(passportStatusTextKey(passport.status));
  card["statusColor"] = QColor::fromRgba(statusRgb(passport.status));

  // Validity is tested first, so "expired" means a warranty with a source that does not hold at
  // `now`.
  if (passport.warrantyValid(now)) {
    card["warranty"] = QStringLiteral("valid");
    card["warrantyDays"] = static_cast<int>(passport.warrantyDaysLeft(now).value_or(0));
    card["warrantyTextKey"] = QStringLiteral("passportWarrantyValid");
    card["warrantyColor"] = QColor::fromRgba(design::palette::success);
  } else if (passport.warrantySource == WarrantySource::None) {
    card["warranty"] = QStringLiteral("none");
    card["warrantyDays"] = 0;
    card["warrantyTextKey"] = QStringLiteral("passportWarrantyNone");
    card["warrantyColor"] = QColor::fromRgba(design::palette::grey);
  } else {
    card["warranty"] = QStringLiteral("expired");
    card["warrantyDays"] = 0;
    card["warrantyTextKey"] = QStringLiteral("passportWarrantyExpired");
    card["warrantyColor"] = QColor::fromRgba(design::palette::warning);
  }
  // Set apart from validity, so an expired warranty still tells who gave it.
  switch (passport.warrantySource) {
    case WarrantySource::None: card["warrantySourceTextKey"] = QString(); break;
    case WarrantySource::Network: card["warrantySourceTextKey"] = QStringLiteral("passportWarrantyNetwork"); break;
    case WarrantySource::ShopHonoured: card["warrantySourceTextKey"] = QStringLiteral("passportWarrantyShop"); break;
  }

  card["external"] = passport.origin == PassportOrigin::External;
  card["externalReceiptNote"] = present(passport.externalReceiptNote) ? qs(passport.externalReceiptNote) : QString();
  card["soldBy"] = present(passport.soldByStoreName) ? qs(passport.soldByStoreName) : QString();
  card["soldOn"] = passport.saleDate ? passportDate(*passport.saleDate) : QString();
  // Joining a list puts the separator only between parts that exist: a name without a phone stands
  // alone.
  QStringList owner;
  if (present(passport.ownerName)) owner << qs(passport.ownerName);
  if (present(passport.ownerPhone)) owner << qs(passport.ownerPhone);
  card["owner"] = owner.join(QString::fromUtf8(kSeparator));

  QVariantList history;
  // Walks backwards without sorting by date, so newest first relies on the history being stored
  // oldest first. The list is still empty when the first entry is built, which marks that one
  // alone as newest.
  for (auto event = passport.history.rbegin(); event != passport.history.rend(); ++event) {
    QString title = QString::fromStdString(event->type);
    if (present(event->storeName)) title += QString::fromUtf8(kSeparator) + qs(event->storeName);
    QString subtitle = passportDate(event->at);
    if (present(event->note)) subtitle += QString::fromUtf8(kSeparator) + qs(event->note);
    history.push_back(QVariantMap{{"title", title}, {"subtitle", subtitle}, {"newest", history.isEmpty()}});
  }
  card["history"] = history;
  return card;
}

}  // namespace qiro::inventory
