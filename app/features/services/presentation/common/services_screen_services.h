#pragma once
// What the service and job screens' state classes work with, found once when
// a state class is created: the store state and language, the catalogue, the
// job book, the secure store (the signed-in user) and the navigator. Tests
// hand in their own; a view shown without them gets nulls, and every step
// then does nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "core/utils/currency.h"
#include "core/utils/language.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class LocaleCubit;
class Navigator;
class SecureStorageService;
class StoreBloc;
}  // namespace qiro

namespace qiro::employees {
class EmployeeRepository;
}

namespace qiro::services {

class JobRepository;
class ServiceRepository;

// A member of the store as a job's worker list names it.
struct WorkerMember {
  std::string id;
  std::string fullName;
  std::optional<std::string> email;
};

// The store's members as the member directory lists them (its local roster
// when the backend cannot be reached); none when the directory fails.
Task<std::optional<std::vector<WorkerMember>>> workerMembersOf(employees::EmployeeRepository& directory,
                                                                std::string storeId);

struct ServicesScreenServices {
  StoreBloc* stores = nullptr;
  LocaleCubit* locale = nullptr;
  ServiceRepository* catalogue = nullptr;
  JobRepository* jobs = nullptr;
  SecureStorageService* secure = nullptr;
  Navigator* navigator = nullptr;
  // The store's members, or none when they cannot be read (the workers then
  // hold the signed-in user alone). Empty without a member directory.
  std::function<Task<std::optional<std::vector<WorkerMember>>>(std::string storeId)> members;

  // The registry's services (a test's ScopedService first, else the service
  // locator's singletons); null for what neither has.
  static ServicesScreenServices inForce();

  // The current store's id; empty when no store is current.
  std::string currentStoreId() const;
  // Whether the signed-in member may change the catalogue: the owner, or a
  // salesperson allowed to manage the inventory.
  bool managesCatalogue() const;
  // The current store's currency (XAF without a store).
  const QiroCurrency& currency() const;
  Language language() const;
  QString text(std::string_view key) const;
  // An amount in the current store's currency, such as "2,500 FCFA".
  QString money(std::int64_t amount) const;
  // A sum: marked as exceeded when it passed the money bound.
  QString money(const money::Total& total) const;
};

}  // namespace qiro::services
