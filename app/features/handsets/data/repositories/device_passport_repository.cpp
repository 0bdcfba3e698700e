/*
 * Keeps device passports in the app database, keyed by normalised IMEI, with a history of events.
 * openOnIntake, recordSale and setStatus take the same path: read the stored passport through
 * byImei, build a changed version with one more event, and pass it to save, which also queues it
 * for upload. Only openOnIntake creates a passport; the other two return nothing and write nothing
 * for an unknown IMEI.
 */
#include "features/handsets/data/repositories/device_passport_repository.h"

#include <algorithm>

#include <utility>

#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/handset_store.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/storage/database/sync_vocabulary.h"
#include "core/utils/date_time.h"
#include "features/inventory/domain/identity/imei.h"

namespace qiro {

DevicePassportRepository::DevicePassportRepository(AppDatabase& db) : db_(db) {}

// The month may run past 12 and is left to DateTime::local to carry over: a sale on November 10,
// 2025 with 3 months asks for month 14 of 2025, that is February 10, 2026. The sale's time of day
// is not copied.
TimePoint DevicePassportRepository::warrantyEnd(TimePoint sale, std::int64_t months) {
  const DateTime::Parts day = DateTime::fromTimePoint(sale, false).parts();
  DateTime::Parts end;
  end.year = day.year;
  end.month = day.month + static_cast<int>(months);
  end.day = day.day;
  return DateTime::local(end).toTimePoint();
}

Task<std::optional<DevicePassport>> DevicePassportRepository::byImei(std::string imei) {
  // Normalising here lets recordSale and setStatus pass the IMEI as they were given it.
  const std::optional<QueryRow> row = co_await db_.handsets().loadPassport(Imei::normalise(imei));
  if (!row) co_return std::nullopt;
  co_return DevicePassport::fromRow(*row);
}

Task<std::vector<DevicePassport>> DevicePassportRepository::findBy(std::optional<std::string> ownerPhone,
                                                                   std::optional<std::string> saleId) {
  // Rows are converted in the order the store returns them; no match gives an empty vector.
  const std::vector<QueryRow> rows = co_await db_.handsets().findPassportsBy(std::move(ownerPhone), std::move(saleId));
  std::vector<DevicePassport> passports;
  passports.reserve(rows.size());
  for (const QueryRow& row : rows) passports.push_back(DevicePassport::fromRow(row));
  co_return passports;
}

Task<DevicePassport> DevicePassportRepository::openOnIntake(PassportIntake intake) {
  const std::string imei = Imei::normalise(intake.imei);
  const std::optional<DevicePassport> existing = co_await byImei(imei);

  PassportOrigin origin = PassportOrigin::InNetwork;
  // A stored origin wins over the intake, so an External device stays External even when it
  // returns with a network warranty.
  if (existing) {
    origin = existing->origin;
  } else if (intake.externalReceiptNote || !intake.warrantyFromNetwork) {
    origin = PassportOrigin::External;
  }

  // Starting from the stored passport keeps its history as stored.
  DevicePassport p = existing.value_or(DevicePassport{});
  p.imei = imei;
  p.storeId = intake.storeId;
  p.unitId = intake.unit.id;
  p.productId = intake.unit.productId;
  // Model and variant label change only if the intake brings them, so an intake without them keeps
  // the stored ones.
  if (intake.model) p.model = intake.model;
  if (intake.unit.variantLabel) p.variantLabel = intake.unit.variantLabel;
  // A device back in stock has no owner, so the previous one's details must not stay on the
  // passport.
  p.ownerCustomerId.reset();
  p.ownerName.reset();
  p.ownerPhone.reset();
  // The term waits for the sale, which sets its end and its source.
  p.warrantyMonths = std::max<std::int64_t>(0, intake.warrantyMonths);
  p.warrantySource = WarrantySource::None;
  p.status = PassportStatus::InStock;
  p.origin = origin;
  if (intake.externalReceiptNote) p.externalReceiptNote = intake.externalReceiptNote;
  // An empty object replaces attributes of another JSON type, so condition is an object after each
  // intake.
  p.condition = intake.unit.attributes.is_object() ? intake.unit.attributes : Json::object();
  if (!existing) p.createdAt = intake.now;

  PassportEvent event{.type = "intake", .at = intake.now, .storeId = intake.storeId, .storeName = intake.storeName};
  if (origin == PassportOrigin::External) event.note = std::string(DevicePassport::kOffNetworkNote);
  DevicePassport opened = p.withEvent(std::move(event));
  co_await save(opened);
  co_return opened;
}

Task<std::optional<DevicePassport>> DevicePassportRepository::recordSale(PassportSale sale) {
  // One instant serves the sale date, the warranty end and the event, so the three agree.
  const TimePoint now = sale.now.value_or(clock().now());
  const std::optional<DevicePassport> existing = co_await byImei(sale.imei);
  if (!existing) co_return std::nullopt;

  const std::int64_t months = existing->warrantyMonths;
  DevicePassport::Changes changes;
  changes.storeId = sale.storeId;
  // The first recorded seller is kept: if store A sold the device and store B resells it,
  // soldByStoreId stays A while storeId becomes B.
  changes.soldByStoreId = existing->soldByStoreId.value_or(sale.storeId);
  changes.soldByStoreName = existing->soldByStoreName.value_or(sale.storeName);
  changes.saleId = sale.saleId;
  changes.saleDate = now;
  changes.ownerName = sale.customerName;
  changes.ownerPhone = sale.customerPhone;
  changes.warrantyMonths = months;
  if (months >= 1) changes.warrantyUntil = warrantyEnd(now, months);
  const bool inNetwork = existing->origin == PassportOrigin::InNetwork;
  // A term of 0 months gives None; 12 months give Network for an in-network device and
  // ShopHonoured for an External one.
  changes.warrantySource = months < 1 ? WarrantySource::None
                                      : (inNetwork ? WarrantySource::Network : WarrantySource::ShopHonoured);
  changes.status = inNetwork ? PassportStatus::Active : PassportStatus::Resold;

  PassportEvent event{.type = "sold", .at = now, .storeId = sale.storeId, .storeName = sale.storeName};
  DevicePassport sold = existing->copyWith(changes).withEvent(std::move(event));
  co_await save(sold);
  co_return sold;
}

Task<std::optional<DevicePassport>> DevicePassportRepository::setStatus(PassportStatusChange change) {
  const std::optional<DevicePassport> existing = co_await byImei(change.imei);
  if (!existing) co_return std::nullopt;
  DevicePassport::Changes changes;
  changes.status = change.status;
  // The event takes the new status's text as its type, so the history names the status reached.
  PassportEvent event{.type = std::string(toText(change.status)),
                      .at = change.now,
                      .storeId = change.storeId,
                      .storeName = change.storeName,
                      .note = change.note};
  DevicePassport changed = existing->copyWith(changes).withEvent(std::move(event));
  co_await save(changed);
  co_return changed;
}

Task<> DevicePassportRepository::save(DevicePassport passport) {
  // The row is written first, so a write that throws leaves no upload queued for it.
  co_await db_.handsets().upsertPassport(passport.toRow());
  Json payload = Json::object();
  payload["storeId"] = passport.storeId;
  // The entry names the passport by IMEI and is an Update even when the passport has just been
  // opened.
  co_await db_.sync().enqueueEntity(sync::EntityType::DevicePassport, passport.imei, sync::Operation::Update,
                                    std::move(payload));
}

}  // namespace qiro
