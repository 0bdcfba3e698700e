#pragma once
// What the employees screens' state classes reach: the member repository,
// the store state, the language and the signed-in user's role. Tests build
// one by hand; the screens take the registry's.
#include <QString>

#include <functional>
#include <string>

#include "core/utils/language.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
}  // namespace qiro

namespace qiro::employees {

class EmployeeRepository;
class EmployeeActivityRepository;

struct EmployeesServices {
  EmployeeRepository* repository = nullptr;
  EmployeeActivityRepository* activity = nullptr;
  StoreBloc* stores = nullptr;    // none: no current store
  LocaleCubit* locale = nullptr;  // none: English
  // The signed-in user's role ("owner", "salesperson", ...); empty when unknown.
  std::function<QString()> role;
  // Whether the store sells phones (false on any failure).
  std::function<Task<bool>(std::string storeId)> sellsPhones;

  static EmployeesServices fromRegistry();

  Language language() const;
  std::string currentStoreId() const;
  // Members are managed by anyone but a salesperson.
  bool managesMembers() const;
};

}  // namespace qiro::employees
