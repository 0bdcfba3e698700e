/*
 * Runs the passport search as a detached coroutine and publishes its outcome to the view. search()
 * trims the query and starts runSearch, which gathers passports in a local vector and touches the
 * shown results only at the end. The object may be destroyed while a look-up is suspended, so the
 * shared alive_ flag must be checked after each co_await before any member is used.
 */
#include "passport_lookup_state.h"

#include <exception>

#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "core/di/service_registry.h"
#include "core/router/app_router.h"
#include "core/utils/task.h"
#include "features/handsets/data/repositories/device_passport_repository.h"
#include "features/inventory/domain/identity/imei.h"
#include "passport_card_data.h"

namespace qiro::inventory {

namespace passport_lookup_detail {

DevicePassportRepository* passportRepositoryInForce() { return serviceInForce<DevicePassportRepository>(); }

// Adds a passport found, or replaces the copy already listed in its place.
void keepFound(std::vector<DevicePassport>& found, DevicePassport passport) {
  // The IMEI identifies a passport; replacing in place keeps the order in which they were first
  // found.
  for (DevicePassport& listed : found) {
    if (listed.imei == passport.imei) {
      listed = std::move(passport);
      return;
    }
  }
  found.push_back(std::move(passport));
}

}  // namespace passport_lookup_detail

// The repository is looked up once, here; one registered later is not picked up by this object.
PassportLookupState::PassportLookupState(QObject* parent)
    : PassportLookupState(passport_lookup_detail::passportRepositoryInForce(), parent) {}

// The vector is allocated here because found() dereferences it unchecked, even before the first
// search.
PassportLookupState::PassportLookupState(DevicePassportRepository* passports, QObject* parent)
    : QObject(parent), passports_(passports), found_(std::make_unique<std::vector<DevicePassport>>()) {}

PassportLookupState::~PassportLookupState() { *alive_ = false; }

const std::vector<DevicePassport>& PassportLookupState::found() const { return *found_; }

void PassportLookupState::setQuery(const QString& query) {
  if (query_ == query) return;
  query_ = query;
  emit changed();
}

void PassportLookupState::search() {
  const QString trimmed = query_.trimmed();
  if (trimmed.isEmpty()) return;
  design::haptics().perform(design::HapticKind::light);
  detach(runSearch(trimmed));
}

// The query is taken by value: the coroutine outlives search(), whose local string a reference
// would leave dangling.
Task<> PassportLookupState::runSearch(QString trimmed) {
  // This copy lives in the coroutine's frame, so the flag can still be read after the object is
  // gone.
  const std::shared_ptr<bool> alive = alive_;
  loading_ = true;
  searched_ = true;
  emit changed();

  std::vector<DevicePassport> found;
  const std::string typed = trimmed.toStdString();
  const std::string digits = Imei::normalise(typed);
  try {
    // Thrown inside the try, so a missing repository ends like a failed look-up, with no results.
    if (!passports_) throw std::runtime_error("no passport repository");
    if (digits.size() == 15) {
      std::optional<DevicePassport> byImei = co_await passports_->byImei(digits);
      if (!*alive) co_return;
      if (byImei) passport_lookup_detail::keepFound(found, std::move(*byImei));
    }
    if (found.empty()) {
      std::vector<DevicePassport> byPhone = co_await passports_->findBy(digits, std::nullopt);
      if (!*alive) co_return;
      for (DevicePassport& p : byPhone) passport_lookup_detail::keepFound(found, std::move(p));
      std::vector<DevicePassport> bySale = co_await passports_->findBy(std::nullopt, typed);
      if (!*alive) co_return;
      for (DevicePassport& p : bySale) passport_lookup_detail::keepFound(found, std::move(p));
    }
  } catch (const std::exception&) {
    // The search ends with what it found before the failure.
  }
  // Needed after the catch too, since a look-up may fail after the object was destroyed.
  if (!*alive) co_return;

  // One moment for all cards, so their warranty days agree. The cards are built before `found` is
  // moved from.
  const TimePoint now = clock().now();
  results_.clear();
  for (const DevicePassport& passport : found) results_.push_back(passportCardData(passport, now));
  *found_ = std::move(found);
  loading_ = false;
  emit changed();
}

void PassportLookupState::back() {
  if (Navigator* nav = ServiceRegistry::current().find<Navigator>()) nav->pop();
}

}  // namespace qiro::inventory
