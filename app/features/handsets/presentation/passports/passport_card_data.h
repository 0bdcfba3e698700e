#pragma once
// What the device passport card shows of one passport, read at one moment:
// every value ready to draw (dates as "d MMM yyyy" with English month names
// whatever the language), the history newest first, and the keys of the
// texts that depend on the status and the warranty. The card lays it out.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <string_view>

#include "core/utils/clock.h"
#include "core/utils/language.h"
#include "features/handsets/domain/models/device_passport.h"

namespace qiro::inventory {

// The status's label in `language`: "With customer", "In stock", ...
QString passportStatusLabel(Language language, PassportStatus status);
// Its text key in the passport table.
std::string_view passportStatusTextKey(PassportStatus status);

// Keys of the map (all present; absent values are empty texts or lists):
//   imei, title (the model, empty when none), variantLabel,
//   blocked (bool), statusTextKey, statusColor (QColor),
//   warranty: "valid" | "none" | "expired", warrantyDays (int),
//   warrantyTextKey, warrantyColor, warrantySourceTextKey (empty for none),
//   external (bool), externalReceiptNote,
//   soldBy, soldOn, owner ("name  ·  phone", those present),
//   history: list of {title, subtitle, newest (bool)}, newest first.
QVariantMap passportCardData(const DevicePassport& passport, TimePoint now);

// "d MMM yyyy" with English month abbreviations, in local time.
QString passportDate(TimePoint at);

// The warranty row of a card (a passportCardData map) in `language`:
// "Warranty valid, N days left" for a valid warranty, else the text under
// its warrantyTextKey.
QString passportWarrantyText(const QVariantMap& card, Language language);

// The card's finished texts for its view: `PassportCardTexts.warranty(passport, french)`.
class PassportCardTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString warranty(const QVariantMap& card, bool french) {
    return passportWarrantyText(card, french ? Language::french : Language::english);
  }
};

}  // namespace qiro::inventory
